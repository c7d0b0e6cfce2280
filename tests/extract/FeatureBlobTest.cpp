/*
 * Pins down the byte layouts of minutia sets, singular-point sets and the legacy minutia form.
 * Writer tests compare with blobs built by hand from 32-bit words and 16-bit values, and round
 * trips feed a writer's output to its reader. Many reads start from sets that already hold nonzero
 * values, so that what a call clears, fills or leaves alone becomes visible.
 */
#include "BlobBytes.h"
#include "extract/FeatureBlob.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The sets are large (about 17 KB); keep them off the stack.
std::unique_ptr<MinutiaSet> NewMinutiaSet() { return std::make_unique<MinutiaSet>(); }

} // namespace

TEST(MinutiaBlob, EmptySetIsTwoZeroCounts)
{
    const auto set = NewMinutiaSet();
    EXPECT_EQ(WriteMinutiaBlob(*set), Le32({0, 0}));
}

TEST(MinutiaBlob, RoundTripKeepsMinutiaeAndTheUsedGrid)
{
    auto set = NewMinutiaSet();
    set->count = 3;
    for (int i = 0; i < 3; ++i) {
        set->x[i] = 100 + i;
        set->y[i] = 60000 + i; // 16-bit unsigned, zero-extended
        // The angles are 0, 90 and 360; 360 has to come back as it is and not folded to 0.
        set->angle[i] = i == 2 ? 360 : 90 * i;
        set->deviation[i] = 255 - i;
    }
    // 18 block columns by 25 block rows: grid size 25, columns 18..24 background
    set->gridSize = 25;
    for (auto& row : set->grid)
        row.fill(kOrientationBackground);
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 18; ++c)
            set->grid[r][c] = static_cast<std::uint8_t>((r * 7 + c) % 120);

    const Blob blob = WriteMinutiaBlob(*set);
    // A header of two 32-bit words, four 16-bit values per minutia, then 25 * 25 grid bytes: 8 +
    // 24 + 625 = 657.
    ASSERT_EQ(blob.size(), 8u + 8 * 3 + 625);
    // Grid rows are packed at a stride of gridSize, not of the wider array in memory, so cell (r,
    // c) sits at 32 + 25 * r + c: byte 50 here and byte 74 below.
    EXPECT_EQ(blob[8 + 24 + 18], kOrientationBackground); // row 0, column 18
    EXPECT_EQ(blob[8 + 24 + 25 + 17], (7 + 17) % 120);    // row 1, column 17

    auto back = NewMinutiaSet();
    back->grid[29][29] = 42; // outside the stored square: left as it was
    ASSERT_TRUE(ReadMinutiaBlob(blob, *back));
    EXPECT_EQ(back->count, 3);
    EXPECT_EQ(back->gridSize, 25);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back->x[i], set->x[i]);
        EXPECT_EQ(back->y[i], set->y[i]);
        EXPECT_EQ(back->angle[i], set->angle[i]);
        EXPECT_EQ(back->deviation[i], set->deviation[i]);
    }
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 25; ++c)
            ASSERT_EQ(back->grid[r][c], set->grid[r][c]);
    EXPECT_EQ(back->grid[29][29], 42);
}

TEST(MinutiaBlob, ValuesAreStoredAsTheirLowSixteenBits)
{
    auto set = NewMinutiaSet();
    set->count = 1;
    // Minutia coordinates are read back zero-extended, so -1 returns as 65535, whereas a singular
    // point's x keeps its sign.
    set->x[0] = 0x12345;
    set->y[0] = -1;
    const Blob blob = WriteMinutiaBlob(*set);
    auto back = NewMinutiaSet();
    ASSERT_TRUE(ReadMinutiaBlob(blob, *back));
    EXPECT_EQ(back->x[0], 0x2345);
    EXPECT_EQ(back->y[0], 0xFFFF);
}

TEST(MinutiaBlob, DamagedBlobs)
{
    // A grid size outside 0..30 reads as 0 and is no error.
    for (int m : {-1, 31, 1000}) {
        auto set = NewMinutiaSet();
        // The blob holds no grid bytes. Reading succeeds only if the bad size becomes 0 before the
        // length check; 31 taken literally would ask for 961 more bytes.
        Blob blob = Le32({1, m});
        Append16(blob, {1, 2, 3, 4});
        ASSERT_TRUE(ReadMinutiaBlob(blob, *set)) << m;
        EXPECT_EQ(set->gridSize, 0);
        EXPECT_EQ(set->count, 1);
    }
    // Counts outside 0..1000 and blobs shorter than their counts fail and leave the set empty.
    Blob oneMinutiaNoGrid = Le32({1, 2});
    // One minutia and a 2 by 2 grid need 8 + 8 + 4 = 20 bytes, and this blob stops at 16.
    Append16(oneMinutiaNoGrid, {1, 2, 3, 4});
    const std::pair<const char*, Blob> failures[] = {
        {"empty", {}},
        {"short header", {0, 0, 0, 0, 0, 0, 0}},
        {"negative count", Le32({-1, 0})},
        {"count 1001", Le32({1001, 0})},
        {"count without minutiae", Le32({2, 0})},
        {"grid missing", oneMinutiaNoGrid},
    };
    for (const auto& [what, blob] : failures) {
        auto set = NewMinutiaSet();
        set->count = 5;
        set->gridSize = 5;
        EXPECT_FALSE(ReadMinutiaBlob(blob, *set)) << what;
        EXPECT_EQ(set->count, 0) << what;
        EXPECT_EQ(set->gridSize, 0) << what;
    }
}

TEST(MinutiaBlob, WritingAnOutOfRangeCountWritesNothingBeyondTheArrays)
{
    auto set = NewMinutiaSet();
    // Bad counts are written as 0, not clamped to the limit, so the header still matches the bytes
    // that follow it.
    set->count = 5000;
    set->gridSize = 99;
    EXPECT_EQ(WriteMinutiaBlob(*set), Le32({0, 0}));
}

TEST(SingularBlob, CoreAndDeltaRoundTrip)
{
    SingularSet set;
    set.g = 77;
    set.count = 2;
    set.x[0] = 120, set.y[0] = 95, set.angle[0] = 270, set.type[0] = kCore;
    set.x[1] = -3, set.y[1] = 40, set.angle[1] = 0, set.type[1] = kDelta;
    const Blob blob = WriteSingularBlob(set);
    ASSERT_EQ(blob.size(), 20u);
    // Points are stored field by field, not point by point: both x values, both y values, both
    // angles, then both types, with kCore as 1 and kDelta as -1.
    Blob expected = Le32({2});
    Append16(expected, {120, -3, 95, 40, 270, 0, 1, -1});
    EXPECT_EQ(blob, expected);

    SingularSet back;
    back.g = 9;
    ASSERT_TRUE(ReadSingularBlob(blob, back));
    EXPECT_EQ(back.g, 9); // g lives in its own column
    EXPECT_EQ(back.count, 2);
    EXPECT_EQ(back.type[0], kCore);
    EXPECT_EQ(back.type[1], kDelta);
    EXPECT_EQ(back.x[1], -3);
    EXPECT_EQ(back.angle[0], 270);
}

TEST(SingularBlob, CountsOutOfRange)
{
    SingularSet negative;
    negative.count = -4;
    EXPECT_EQ(WriteSingularBlob(negative), Le32({0}));

    // Unlike the minutia reader, this one accepts an out-of-range count and reports an empty set;
    // false is kept for blobs too short for their header or points.
    for (std::int32_t k : {-1, 101, 0x7FFFFFFF}) {
        SingularSet set;
        set.count = 3;
        EXPECT_TRUE(ReadSingularBlob(Le32({k}), set)) << k;
        EXPECT_EQ(set.count, 0) << k;
    }
    const std::pair<const char*, Blob> failures[] = {
        {"empty", {}}, {"short header", {1, 0}}, {"count without points", Le32({1})}};
    for (const auto& [what, blob] : failures) {
        SingularSet set;
        set.count = 3;
        EXPECT_FALSE(ReadSingularBlob(blob, set)) << what;
        EXPECT_EQ(set.count, 0) << what;
    }
}


TEST(LegacyMinutiaBlob, DegreeAnglesReadUnchanged)
{
    auto set = NewMinutiaSet();
    set->gridSize = 12;
    set->deviation[0] = 9;
    int form = -1;
    ASSERT_TRUE(ReadLegacyMinutiaBlob(LegacyBlob({10, 20}, {30, 40}, {359, 90}, false), *set, form));
    EXPECT_EQ(form, kLegacyAnglesInDegrees);
    EXPECT_EQ(set->count, 2);
    EXPECT_EQ(set->x[1], 20);
    EXPECT_EQ(set->y[0], 30);
    EXPECT_EQ(set->angle[0], 359);
    EXPECT_EQ(set->deviation[0], 0);
    EXPECT_EQ(set->gridSize, 0);
}

TEST(LegacyMinutiaBlob, ByteAnglesAreTurnsOf255)
{
    auto set = NewMinutiaSet();
    int form = -1;
    // The scale is 360 / 255: 64 gives 90.35, stored as 90, and 255 gives exactly 360. A divisor
    // of 256 would turn 255 into about 358.6.
    ASSERT_TRUE(ReadLegacyMinutiaBlob(LegacyBlob({1, 2, 3}, {4, 5, 6}, {64, 255, 0}, true), *set, form));
    EXPECT_EQ(form, kLegacyAnglesInBytes);
    EXPECT_EQ(set->angle[0], 90);
    EXPECT_EQ(set->angle[1], 360);
    EXPECT_EQ(set->angle[2], 0);
}

TEST(LegacyMinutiaBlob, ArraysOutsideTheBlobFail)
{
    const Blob good = LegacyBlob({1, 2}, {3, 4}, {5, 6}, false);
    // Overwrites one 32-bit header word in a copy, so that a failure has a single cause. Word 3 is
    // the count and words 4 to 6 place the x, y and angle arrays.
    auto patched = [&](std::size_t word, std::int32_t value) {
        Blob b = good;
        const Blob w = Le32({value});
        std::copy(w.begin(), w.end(), b.begin() + static_cast<long>(4 * word));
        return b;
    };
    // The header is 28 bytes, so 27 is one short. 0x7FFFFFF0 lies 15 below the largest signed
    // 32-bit value, so bounds arithmetic done in 32 bits can overflow on it.
    const std::pair<const char*, Blob> failures[] = {
        {"empty", {}},
        {"header only in part", Blob(good.begin(), good.begin() + 27)},
        {"truncated angles", Blob(good.begin(), good.end() - 1)},
        {"count 1001", patched(3, 1001)},
        {"negative count", patched(3, -1)},
        {"x beyond the end", patched(4, 40)},
        {"y offset wraps", patched(5, -2)},
        {"angle offset huge", patched(6, 0x7FFFFFF0)},
    };
    for (const auto& [what, blob] : failures) {
        auto set = NewMinutiaSet();
        set->count = 4;
        int form = -1;
        EXPECT_FALSE(ReadLegacyMinutiaBlob(blob, *set, form)) << what;
        EXPECT_EQ(set->count, 0) << what;
    }
}
