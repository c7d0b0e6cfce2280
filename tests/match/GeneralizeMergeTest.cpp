#include "match/GeneralizeMerge.h"
#include "match/GeneralizeOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

TEST(GeneralizeMerge, BaseHasMostOneToOnePairsFirstOnTies)
{
    struct Case {
        std::array<std::size_t, 3> counts; // {0, 1}, {0, 2}, {1, 2}
        std::int32_t base;
    };
    const Case cases[] = {
        {{0, 0, 0}, 0}, // nothing agrees: sample 0
        {{1, 2, 3}, 2}, // 3, 4, 5
        {{5, 0, 0}, 0}, // 5, 5, 0
        {{0, 0, 5}, 1}, // 0, 5, 5
        {{3, 1, 1}, 0}, // 4, 4, 2
        {{1, 1, 4}, 1}, // 2, 5, 5
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseBase(c.counts), c.base) << c.counts[0] << ' ' << c.counts[1] << ' ' << c.counts[2];
}

TEST(GeneralizeMerge, CleanupRemovesPairsThatShareARoleMinutiaWithAnotherLinksConflicts)
{
    TemplatePairs pairs;
    // Base 1 and first-other 11, 12 compete; base 2, 3 and second-other 21; first-other 13, 14
    // and second-other 23.
    pairs.conflicts[kBaseFirstOther] = {{1, 11}, {1, 12}};
    pairs.conflicts[kBaseSecondOther] = {{2, 21}, {3, 21}};
    pairs.conflicts[kFirstOtherSecondOther] = {{13, 23}, {14, 23}};
    // (11, 30) and (1, 31) name competing numbers in the other role: they stay.
    pairs.oneToOne[kBaseFirstOther] = {{2, 15}, {4, 13}, {5, 16}, {11, 30}};
    pairs.oneToOne[kBaseSecondOther] = {{1, 25}, {6, 23}, {7, 26}};
    pairs.oneToOne[kFirstOtherSecondOther] = {{11, 27}, {17, 21}, {18, 28}, {12, 29}, {1, 31}};

    EXPECT_TRUE(RemoveConflictingPairs(pairs));
    EXPECT_FALSE(RemoveConflictingPairs(pairs));
    EXPECT_EQ(pairs.oneToOne[kBaseFirstOther], (PairList{{5, 16}, {11, 30}}));
    EXPECT_EQ(pairs.oneToOne[kBaseSecondOther], (PairList{{7, 26}}));
    EXPECT_EQ(pairs.oneToOne[kFirstOtherSecondOther], (PairList{{18, 28}, {1, 31}}));
    EXPECT_EQ(pairs.conflicts[kBaseFirstOther].size(), 2u);
}

TEST(GeneralizeMerge, ConflictGroupsSpreadOverAllThreeLinksInListOrder)
{
    std::array<PairList, 3> conflicts;
    conflicts[kBaseFirstOther] = {{1, 10}, {1, 11}};
    conflicts[kBaseSecondOther] = {{5, 50}, {1, 51}};
    conflicts[kFirstOtherSecondOther] = {{11, 52}, {12, 53}, {255, 53}};

    const ConflictLabels labels = LabelConflictGroups(conflicts);
    ASSERT_EQ(labels.count, 3);
    const auto& base = labels.byRole[kBaseRole];
    const auto& first = labels.byRole[kFirstOtherRole];
    const auto& second = labels.byRole[kSecondOtherRole];
    // Label 0 from the first base-first pair reaches base 1, first 10 and 11, second 51 and 52.
    EXPECT_EQ(base[1], 0);
    EXPECT_EQ(first[10], 0);
    EXPECT_EQ(first[11], 0);
    EXPECT_EQ(second[51], 0);
    EXPECT_EQ(second[52], 0);
    // Label 1: the base-first list is empty, so the base-second list gives the seed.
    EXPECT_EQ(base[5], 1);
    EXPECT_EQ(second[50], 1);
    EXPECT_EQ(first[12], 2);
    EXPECT_EQ(first[255], 2);
    EXPECT_EQ(second[53], 2);
    EXPECT_EQ(base[0], kNoLabel);
    EXPECT_EQ(first[1], kNoLabel);
    EXPECT_EQ(std::ranges::count(base, kNoLabel) + std::ranges::count(first, kNoLabel) +
                  std::ranges::count(second, kNoLabel),
              3 * 256 - 10);
}

TEST(GeneralizeOutput, CircularMeanOfAngles)
{
    struct Case {
        std::vector<std::int32_t> angles;
        std::int32_t mean;
    };
    const Case cases[] = {
        {{350, 10}, 0},
        {{350, 10, 20}, 6},   // (-10 + 10 + 20) / 3
        {{10, 21}, 15},       // within 180: plain mean, truncated
        {{0, 180}, 90},       // exactly 180 apart counts as within
        {{350, 170}, 260},    // likewise
        {{181, 0}, 271},      // -179 / 2 = -89, + 360
        {{340, 350, 10}, 354}, // -20 / 3 = -6, + 360
        {{359, 0}, 0},        // -1 / 2 truncates toward zero
        {{360, 360}, 360},    // a bifurcation's 360 survives when nothing straddles 0
        {{360, 0, 90}, 30},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CircularMeanAngle(c.angles), c.mean) << testing::PrintToString(c.angles);
}

TEST(GeneralizeOutput, MeanMinutiaTruncatesTowardZero)
{
    const std::vector<TemplateMinutia> three{{-1, 7, 350, 10}, {-2, 8, 10, 11}, {0, 8, 20, 13}};
    EXPECT_EQ(MeanMinutia(three), (TemplateMinutia{-1, 7, 6, 11}));
    const std::vector<TemplateMinutia> two{{-1, 5, 90, 0}, {-2, 6, 100, 1}};
    EXPECT_EQ(MeanMinutia(two), (TemplateMinutia{-1, 5, 95, 0}));
}

namespace {

// Minutia i of role r sits at x = 1000 r + i, so every output tells where it came from.
std::unique_ptr<MinutiaSet> RoleSet(std::int32_t role)
{
    auto set = std::make_unique<MinutiaSet>();
    set->count = 256;
    for (std::int32_t i = 0; i < 256; ++i) {
        const auto k = static_cast<std::size_t>(i);
        set->x[k] = 1000 * role + i;
        set->y[k] = 10 * role - i;
        set->angle[k] = (350 + 11 * role + 3 * i) % 360;
        set->deviation[k] = role + i;
    }
    return set;
}

} // namespace

TEST(GeneralizeOutput, GroupsFirstThenPairsThroughTheBaseThenTheRest)
{
    const auto base = RoleSet(0);
    const auto first = RoleSet(1);
    const auto second = RoleSet(2);
    // The base is sample 2, the others samples 0 and 1: a tie between base and second-other goes
    // to the second-other.
    const TemplateSources sources{{base.get(), first.get(), second.get()}, {2, 0, 1}};

    std::array<PairList, 3> conflicts;
    conflicts[kBaseFirstOther] = {{1, 10}, {1, 11}};                  // first-other holds 2 of 3
    conflicts[kBaseSecondOther] = {{5, 50}, {5, 51}, {6, 51}};       // 2 against 2
    conflicts[kFirstOtherSecondOther] = {{13, 53}, {12, 53}};        // first-other 12, 13
    const ConflictLabels labels = LabelConflictGroups(conflicts);

    std::array<PairList, 3> oneToOne;
    oneToOne[kBaseFirstOther] = {{20, 30}, {21, 31}};
    oneToOne[kBaseSecondOther] = {{22, 42}, {20, 40}};
    oneToOne[kFirstOtherSecondOther] = {{31, 43}, {32, 44}, {34, 42}};

    auto at = [](const std::unique_ptr<MinutiaSet>& set, std::size_t i) { return MinutiaOf(*set, i); };
    auto mean = [](std::vector<TemplateMinutia> m) { return MeanMinutia(m); };
    const std::vector<TemplateMinutia> expected{
        at(first, 10), at(first, 11),                     // label 0
        at(second, 50), at(second, 51),                   // label 1
        at(first, 12), at(first, 13),                     // label 2, in index order
        mean({at(base, 20), at(first, 30), at(second, 40)}), // takes (20, 40) out of base-second
        mean({at(base, 21), at(first, 31)}),              // takes (31, 43) out of first-second
        mean({at(base, 22), at(second, 42)}),             // takes (34, 42) out of first-second
        mean({at(first, 32), at(second, 44)}),
    };
    EXPECT_EQ(AssembleTemplate(sources, oneToOne, labels), expected);
    EXPECT_EQ(expected[6], (TemplateMinutia{1030, -20, 91, 31})); // angles 50, 91, 132
}
