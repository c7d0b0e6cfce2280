// Division through a prepared multiplier must give the truncated quotient for every dividend
// the weighting can produce (0..2^31 - 1), whatever the divisor.
#include "match/MatchSettings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

// Compares Divide with the built-in unsigned division, mostly on dividends at or just below a
// multiple of the divisor, where a slightly inexact multiplier shows first. The second test then
// compares the two ScaleWeight overloads with each other.
TEST(ExactDivisor, GivesTheTruncatedQuotientAcrossDivisorsAndDividends)
{
    constexpr std::uint32_t kLargest = 0x7fffffffu;
    const std::vector<std::int32_t> divisors{1, 2, 3, 5, 7, 30, 641, 899, 900, 901, 1000, 1024, 6700417, 1 << 30,
                                             (1 << 30) + 1, 0x7ffffffe, 0x7fffffff};
    // One fixed-seed engine serves all divisors in turn, so reordering the list changes the
    // dividends later ones get.
    std::mt19937 random(21);
    for (const std::int32_t d : divisors) {
        const ExactDivisor divisor(d);
        const auto u = static_cast<std::uint32_t>(d);
        // The last two straddle the highest quotient step in range: for 1000 they are 2147483000
        // and 2147482999.
        std::vector<std::uint32_t> dividends{0, 1, u - 1, u, kLargest, kLargest - 1, kLargest - kLargest % u, kLargest - kLargest % u - 1};
        // Keeps 2u - 1 within 31 bits; for 1 << 30 it would equal kLargest, already listed.
        if (u <= kLargest / 2)
            dividends.push_back(2 * u - 1);
        for (int i = 0; i < 20000; ++i)
            dividends.push_back(static_cast<std::uint32_t>(random()) & kLargest);
        // Small divisors get 2000 steps, 1 << 30 only k = 1.
        for (std::uint32_t k = 1; k <= 2000 && std::uint64_t{k} * u <= kLargest; ++k) {
            dividends.push_back(k * u - 1);
            dividends.push_back(k * u);
        }
        for (const std::uint32_t n : dividends)
            ASSERT_EQ(divisor.Divide(n), n / u) << n << " / " << d;
    }
}

// Expected values come from the plain integer overload, so this proves agreement, not absolute
// results.
TEST(ExactDivisor, ScalesWeightsAsTheDirectDivisionDoes)
{
    // Products beyond 31 bits take the wide path; both must agree everywhere.
    for (const std::int32_t scale : {1, 7, 900, 1000000})
        for (const std::int32_t weight : {0, 1, 12, 1200, 70000})
            for (const std::int32_t a : {0, 1, 29, 30, 1000})
                for (const std::int32_t b : {0, 1, 30, 1000, 46341})
                    ASSERT_EQ(ScaleWeight(weight, a, b, ExactDivisor(scale)), ScaleWeight(weight, a, b, scale))
                        << weight << " " << a << " " << b << " / " << scale;
}
