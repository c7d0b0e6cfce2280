#pragma once

#include <QWidget>

struct CAppContext;
class CDataGrid;
class CRecordSource;

// The event viewer: the verifications and identifications of the events log whose person and
// fingerprint still exist, oldest first.
class CViewEvent : public QWidget {
    Q_OBJECT
public:
    explicit CViewEvent(CAppContext& app, QWidget* parent = nullptr);

    // Reads the events again, staying on the current row.
    void UpdateView();

    CDataGrid& Grid() const { return *m_grid; }

private:
    // Opens the events; false (the view stays empty) when the database gives none.
    bool Initialise();

    CAppContext& m_app;
    CRecordSource* m_events;
    CDataGrid* m_grid;
    bool m_initialized = false;
};
