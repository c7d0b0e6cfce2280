#include "match/GeneralizePairs.h"

#include <gtest/gtest.h>

TEST(GeneralizePairs, UnionDropsPairsBothDirectionsHoldAndTurnsTheRestRound)
{
    // forward: i -> j (i's minutia first); backward: j -> i. (3, 7) is also found as (7, 3).
    const PairList forward{{3, 7}, {4, 8}, {5, 9}};
    const PairList backward{{7, 3}, {9, 1}};
    EXPECT_EQ(UnitePairs(forward, backward), (PairList{{7, 3}, {9, 1}, {8, 4}, {9, 5}}));

    // j's minutia 9 is paired with i's 1 and i's 5: both pairs compete.
    const PairConsolidation split = ConsolidatePairs(forward, backward);
    EXPECT_EQ(split.oneToOne, (PairList{{7, 3}, {8, 4}}));
    EXPECT_EQ(split.conflicts, (PairList{{9, 5}, {9, 1}}));
}

TEST(GeneralizePairs, ConflictsMoveCompetitorsInOrderThenThePairTheyCompeteWith)
{
    struct Case {
        const char* name;
        PairList united;
        PairList conflicts;
        PairList oneToOne;
    };
    const Case cases[] = {
        {"first and second minutia shared", {{1, 10}, {2, 20}, {1, 11}, {3, 10}}, {{1, 11}, {3, 10}, {1, 10}}, {{2, 20}}},
        // After a move the next pair slides into position p and must be looked at as well.
        {"position looked at again",
         {{1, 10}, {1, 11}, {2, 20}, {2, 21}, {3, 30}},
         {{1, 11}, {1, 10}, {2, 21}, {2, 20}},
         {{3, 30}}},
        // (2, 11) competes only with (1, 11), which moved with (1, 10).
        {"linked through a conflict", {{1, 10}, {1, 11}, {2, 11}, {3, 30}}, {{1, 11}, {1, 10}, {2, 11}}, {{3, 30}}},
        {"nothing shared", {{1, 10}, {2, 11}}, {}, {{1, 10}, {2, 11}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PairConsolidation split = SplitConflicts(c.united);
        EXPECT_EQ(split.conflicts, c.conflicts);
        EXPECT_EQ(split.oneToOne, c.oneToOne);
    }
}

TEST(GeneralizePairs, FullListsOfBothDirectionsLoseNoPair)
{
    // Two matches of 255 pairs each that agree on nothing: the union holds all 510 and every one
    // ends in one of the two lists, minutia 255 included.
    PairList forward;
    PairList backward;
    for (int k = 0; k < 255; ++k) {
        backward.push_back({static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(k)});
        forward.push_back({static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(k + 1)});
    }
    const PairList united = UnitePairs(forward, backward);
    ASSERT_EQ(united.size(), 510u);
    EXPECT_EQ(united.back(), (MinutiaPair{255, 254}));
    const PairConsolidation split = SplitConflicts(united);
    EXPECT_EQ(split.oneToOne.size() + split.conflicts.size(), 510u);
    EXPECT_TRUE(split.oneToOne.empty());
}
