#include "match/GeneralizePairs.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace {

bool SharesMinutia(const MinutiaPair& a, const MinutiaPair& b) { return a.first == b.first || a.second == b.second; }

bool SharesMinutiaWithAny(const MinutiaPair& pair, const PairList& list)
{
    return std::ranges::any_of(list, [&](const MinutiaPair& other) { return SharesMinutia(pair, other); });
}

// Moves the pairs after position p that compete with the pair at p, in order, then the pair at
// p itself. Returns whether anything moved.
bool MoveCompetitors(PairList& united, std::size_t p, PairList& conflicts)
{
    const MinutiaPair pair = united[p];
    const std::size_t before = conflicts.size();
    auto kept = united.begin() + static_cast<std::ptrdiff_t>(p) + 1;
    for (auto later = kept; later != united.end(); ++later) {
        if (SharesMinutia(pair, *later))
            conflicts.push_back(*later);
        else
            *kept++ = *later;
    }
    united.erase(kept, united.end());
    if (conflicts.size() == before)
        return false;
    conflicts.push_back(pair);
    united.erase(united.begin() + static_cast<std::ptrdiff_t>(p));
    return true;
}

// A pair that shares a minutia with a conflict competes with it too, however indirectly.
void MoveLinkedPairs(PairList& united, PairList& conflicts)
{
    for (bool moved = true; moved;) {
        moved = false;
        for (std::size_t p = 0; p < united.size();) {
            if (SharesMinutiaWithAny(united[p], conflicts)) {
                conflicts.push_back(united[p]);
                united.erase(united.begin() + static_cast<std::ptrdiff_t>(p));
                moved = true;
            } else {
                ++p;
            }
        }
    }
}

} // namespace

PairList TurnedRound(const PairList& pairs)
{
    PairList turned;
    turned.reserve(pairs.size());
    for (const MinutiaPair& pair : pairs)
        turned.push_back({pair.second, pair.first});
    return turned;
}

PairList UnitePairs(const PairList& forward, const PairList& backward)
{
    PairList united = backward;
    united.reserve(backward.size() + forward.size());
    for (const MinutiaPair& pair : forward) {
        const MinutiaPair turned{pair.second, pair.first};
        if (std::ranges::find(backward, turned) == backward.end())
            united.push_back(turned);
    }
    return united;
}

PairConsolidation SplitConflicts(PairList united)
{
    PairConsolidation result;
    // After a move the pair that slid into position p has not been looked at yet.
    for (std::size_t p = 0; p < united.size();) {
        if (!MoveCompetitors(united, p, result.conflicts))
            ++p;
    }
    MoveLinkedPairs(united, result.conflicts);
    result.oneToOne = std::move(united);
    return result;
}
