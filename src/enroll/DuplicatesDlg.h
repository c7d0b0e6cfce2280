#pragma once

#include "app/DialogTable.h"

#include <QDialog>

#include <cstdint>

struct MatchList;

// The fingerprints of the database that match the one being enrolled, as text the operator can
// copy whole to the clipboard.
class CDuplicatesDlg : public QDialog {
    Q_OBJECT
public:
    CDuplicatesDlg(const MatchList& list, std::int32_t matchingThreshold, QWidget* parent = nullptr);

    QString Text() const;
    // The whole text goes to the clipboard as plain text; the view stays where it was.
    void CopyAll();

private:
    CDialogControls m_controls;
};
