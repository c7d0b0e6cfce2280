#pragma once

#include <cstdint>
#include <vector>

// Error rates of a matcher over genuine and impostor scores (higher = more alike; a pair is
// accepted at threshold t when its score is at least t). Rates are fractions 0..1.
struct ErrorRates {
    double eer = 0;     // where the false match and false non-match rates meet
    double fmr100 = 0;  // lowest false non-match rate with a false match rate of at most 1 %
    double fmr1000 = 0; // ... of at most 0.1 %
    double zeroFmr = 0; // ... with no false match at all
};

// The rates over every threshold that separates the scores (each distinct score and one above
// the largest). EER is the mean of the two rates at the threshold where they are closest, the
// first such threshold on ties.
ErrorRates ComputeErrorRates(const std::vector<std::int32_t>& genuine, const std::vector<std::int32_t>& impostor);

// The two rates at one threshold: impostor scores at least t, genuine scores below t.
struct ErrorRatesAt {
    double fmr = 0;
    double fnmr = 0;
};
ErrorRatesAt ComputeErrorRatesAt(const std::vector<std::int32_t>& genuine,
                                 const std::vector<std::int32_t>& impostor, std::int32_t threshold);
