#pragma once

#include "enroll/FingerprintDlg.h"

// "New Fingerprint": a finger not stored yet, started on the manager's current person.
class CNewFingerprintDlg final : public CFingerprintDlg {
    Q_OBJECT
public:
    CNewFingerprintDlg(CAppContext& app, std::int32_t perid, QWidget* parent = nullptr)
        : CFingerprintDlg(app, Kind::New, FingerprintStart{perid, 0, 0, 0, QString()}, false, parent)
    {
    }
};
