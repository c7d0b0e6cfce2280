#pragma once

#include "app/EnrolmentDialogs.h"

#include <cstdint>
#include <optional>

class QWidget;
struct CAppContext;
struct FingerprintStart;
class CFingerprintDatabase;

// The enrolment dialogs as the database manager opens them: what to store after OK, nothing
// after Cancel.
std::optional<EnrolledFingerprint> RunNewFingerprint(CAppContext& app, QWidget* owner, std::int32_t perid);
std::optional<EnrolledFingerprint> RunModifyFingerprint(CAppContext& app, QWidget* owner, std::int32_t fpid,
                                                        const QString& fpdesc);

// The owner, hand and finger of a stored fingerprint, for the Modify dialog's start; false
// when no such fingerprint can be read.
bool ReadFingerprintStart(CFingerprintDatabase& database, std::int32_t fpid, FingerprintStart& start);
