#pragma once

#include "enroll/FingerprintDlg.h"

// "Modify Fingerprint": a stored fingerprint's person, finger, description or template. In
// rescan-only mode it only takes a new template for the caller.
class CModifyFingerprintDlg final : public CFingerprintDlg {
    Q_OBJECT
public:
    CModifyFingerprintDlg(CAppContext& app, const FingerprintStart& start, bool rescanOnly = false,
                          QWidget* parent = nullptr)
        : CFingerprintDlg(app, Kind::Modify, start, rescanOnly, parent)
    {
    }
};
