#include "match/MatchGeometry.h"

#include <cmath>
#include <numbers>

const TrigTables& MatchTrigTables()
{
    static const TrigTables tables = [] {
        TrigTables t{};
        for (int degree = 0; degree < 360; ++degree) {
            const double radians = degree * std::numbers::pi / 180.0;
            // lround rounds halves away from zero.
            t.sine[static_cast<std::size_t>(degree)] = static_cast<std::int32_t>(std::lround(std::sin(radians) * kTrigScale));
            t.cosine[static_cast<std::size_t>(degree)] = static_cast<std::int32_t>(std::lround(std::cos(radians) * kTrigScale));
        }
        return t;
    }();
    return tables;
}
