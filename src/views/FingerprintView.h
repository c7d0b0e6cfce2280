#pragma once

#include <QWidget>

struct CAppContext;
class CDataGrid;
class CRecordSource;

// The database manager: the persons on the left, the fingerprints of the current person on
// the right, following the current person.
class CFingerprintView : public QWidget {
    Q_OBJECT
public:
    explicit CFingerprintView(CAppContext& app, QWidget* parent = nullptr);

    // Reads persons and fingerprints again, staying on the current person.
    void UpdateView();

    CDataGrid& PersonsGrid() const { return *m_personsGrid; }
    CDataGrid& FingerprintsGrid() const { return *m_fingerprintsGrid; }
    // The PERID of the current person, or -1 when there is none.
    int CurrentPerson() const;

private:
    bool Initialise();
    void FilterFingerprints();
    void ApplyColumnWidths();

    CAppContext& m_app;
    CRecordSource* m_persons;
    CRecordSource* m_fingerprints;
    CDataGrid* m_personsGrid;
    CDataGrid* m_fingerprintsGrid;
    bool m_initialized = false;
    bool m_followPerson = true;
};
