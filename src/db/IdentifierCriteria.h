#pragma once

#include "db/DatabaseRecords.h"

#include <QString>

// "PERID = p" and "FPID = f": the criteria that name one person or one fingerprint.
QString PeridCriteria(std::int32_t perid);
QString FpidCriteria(std::int32_t fpid);

// "PERID = p", "FPID = f" or "PERID = p and FPID = f" for the identifiers a record names (0 names
// none); empty when it names neither. Numbers only: no operator text enters these criteria.
QString IdentifierCriteria(const FingerprintRecord& criteria);
