#pragma once

#include "db/MatchList.h"

#include <QString>

#include <cstdint>

// The search report of an identification: one line per match, in list order, such as
// "Smith John (PERID = 7) fingerprint:  right thumb(FPID = 12), SIMILARITY = 143/60 ".
QString IdentificationReportLine(const MatchList& list, std::int32_t i, std::int32_t threshold);
// Every line, each ended by a line break; empty for an empty list.
QString IdentificationReport(const MatchList& list, std::int32_t threshold);

// The announcement of the best match: "Person found.", a line break, then at most 20
// characters of the surname, a space and the name together.
QString PersonFoundText(const MatchList& list);
