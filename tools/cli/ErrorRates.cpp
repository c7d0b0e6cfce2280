/*
 * Turns lists of genuine and impostor scores into error rates by counting the scores on either
 * side of a threshold. One function sweeps the useful thresholds for summary figures, the other
 * measures a single threshold given by the caller. Both sort copies of their own first, because
 * the shared counting helper uses a binary search that is right only on ascending scores.
 */
#include "ErrorRates.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Fraction of sorted scores at least t, and below t.
double ShareAtLeast(const std::vector<std::int32_t>& sorted, std::int32_t t)
{
    // An empty list counts as a share of 0, which also avoids a division by zero.
    if (sorted.empty())
        return 0;
    // lower_bound stops at the first score not below t, so a score equal to t counts as accepted:
    // for 10, 20, 20, 30 and t = 20, below is 1 and the share 3/4.
    const auto below = std::lower_bound(sorted.begin(), sorted.end(), t) - sorted.begin();
    return static_cast<double>(static_cast<std::int64_t>(sorted.size()) - below) / static_cast<double>(sorted.size());
}

} // namespace

ErrorRates ComputeErrorRates(const std::vector<std::int32_t>& genuine, const std::vector<std::int32_t>& impostor)
{
    std::vector<std::int32_t> g = genuine, i = impostor;
    std::ranges::sort(g);
    std::ranges::sort(i);
    std::vector<std::int32_t> thresholds = g;
    thresholds.insert(thresholds.end(), i.begin(), i.end());
    const std::int32_t top = thresholds.empty() ? 0 : *std::ranges::max_element(thresholds);
    // This extra threshold accepts no score, so at least one step of the sweep has an fmr of 0.
    thresholds.push_back(top + 1);
    std::ranges::sort(thresholds);
    thresholds.erase(std::unique(thresholds.begin(), thresholds.end()), thresholds.end());

    ErrorRates rates;
    // The minimums below can only lower these, so they start at the worst rate.
    rates.fmr100 = rates.fmr1000 = rates.zeroFmr = 1.0;
    double closest = std::numeric_limits<double>::max();
    for (const std::int32_t t : thresholds) {
        const double fmr = ShareAtLeast(i, t);
        const double fnmr = 1.0 - ShareAtLeast(g, t);
        // Genuine 5, 8 and impostor 3, 6 give the smallest gap at t = 6, where both rates are 0.5,
        // so eer is 0.5; zeroFmr is also 0.5, reached at t = 8.
        if (std::abs(fmr - fnmr) < closest) {
            closest = std::abs(fmr - fnmr);
            rates.eer = (fmr + fnmr) / 2;
        }
        if (fmr <= 0.01)
            rates.fmr100 = std::min(rates.fmr100, fnmr);
        if (fmr <= 0.001)
            rates.fmr1000 = std::min(rates.fmr1000, fnmr);
        if (fmr == 0)
            rates.zeroFmr = std::min(rates.zeroFmr, fnmr);
    }
    return rates;
}

ErrorRatesAt ComputeErrorRatesAt(const std::vector<std::int32_t>& genuine,
                                 const std::vector<std::int32_t>& impostor, std::int32_t threshold)
{
    std::vector<std::int32_t> g = genuine, i = impostor;
    std::ranges::sort(g);
    std::ranges::sort(i);
    ErrorRatesAt rates;
    rates.fmr = ShareAtLeast(i, threshold);
    // Without genuine scores the subtraction would report 1.0, so that case is set to 0.
    rates.fnmr = g.empty() ? 0 : 1.0 - ShareAtLeast(g, threshold);
    return rates;
}
