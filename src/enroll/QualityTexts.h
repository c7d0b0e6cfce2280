#pragma once

#include "db/MatchList.h"

#include <QString>

#include <cstdint>

// What "Validate quality" tells the operator: good only when the similarity of the second
// image is above the enrolment threshold, then the similarity itself on a second line.
QString QualityMessage(std::int32_t similarity, std::int32_t enrollmentThreshold);

// The list of the duplicates dialog: one line per match, in list order, such as
// "Smith John (PERID = 7) fingerprint: right thumb(FPID = 12), SIMILARITY = 143/60 ". It differs
// from the identification report only in the fixed word before the description.
QString DuplicatesText(const MatchList& list, std::int32_t matchingThreshold);
