/*
 * Checks the correction of a scanned frame and the rule that freezes a live picture, on made-up
 * images whose pixel values name their own row or column, so a result tells where a pixel came
 * from. The correction tapers the rows, stretches 292 of them to 364 and shifts columns up.
 * StretchSources recomputes the expected row mapping by repeated addition, because a closed
 * formula could round to another row where the product is truncated. The later tests cover the
 * gradient measure of a picture, which setting turns freezing on, and the threshold comparison.
 */
#include "capture/CompaqScanner.h"
#include "capture/FrameCorrection.h"
#include "capture/FreezeMeasure.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A frame whose pixels tell their row: row y holds y % 251 in every column.
CGIA RowCodedFrame()
{
    CGIA frame;
    frame.SetSize(kFrameWidth, kFrameHeight);
    const auto rows = frame.GetRows();
    // Taking the remainder of 251 keeps the code within a byte; rows 251 to 291 repeat the codes 0
    // to 40.
    for (int y = 0; y < kFrameHeight; ++y)
        for (int x = 0; x < kFrameWidth; ++x)
            rows[std::size_t(y)][x] = std::uint8_t(y % 251);
    return frame;
}

// The source row of each stretched row, accumulating the factor as documented; -1 past the end.
std::vector<int> StretchSources()
{
    std::vector<int> sources(kCorrectedHeight, -1);
    // The factor grows after each row. Row 2 uses 0.650915 and reads source row trunc(1.30) = 1;
    // row 358 uses 0.813785 and reads row 291, the last one; row 359 would read row 292, so the
    // loop ends and the rest stays -1.
    double v = 0.65;
    for (int i = 0; i < kCorrectedHeight; ++i) {
        const int from = int(i * v);
        if (from >= kFrameHeight)
            break;
        sources[std::size_t(i)] = from;
        v += 0.0004575;
    }
    return sources;
}

} // namespace

TEST(CompaqCorrect, TaperWithFactorOnePointOneCopiesFromFurtherOut)
{
    std::vector<std::uint8_t> row(360);
    for (int x = 0; x < 360; ++x)
        row[std::size_t(x)] = std::uint8_t(x % 256);
    // TaperRow works in place, so the expected values need a copy of the row from before the call.
    const std::vector<std::uint8_t> before = row;
    TaperRow(row, 1.1);
    EXPECT_EQ(row[180 + 90], before[180 + 99]);
    EXPECT_EQ(row[180 - 90], before[180 - 99]);
    EXPECT_EQ(row[180 + 163], before[180 + 179]); // trunc(163 * 1.1) = 179, still inside
    EXPECT_EQ(row[180 + 164], 0);                 // trunc(164 * 1.1) = 180, beyond the row
    EXPECT_EQ(row[359], 0);
    // Column 1 lies 179 left of the centre: trunc(179 * 1.1) = 196 is outside the row, so it turns
    // 0.
    EXPECT_EQ(row[1], 0);
    EXPECT_EQ(row[0], before[0]); // column 0 is never touched

    std::vector<std::uint8_t> unchanged = before;
    TaperRow(unchanged, 1.0);
    EXPECT_EQ(unchanged, before);
}

TEST(CompaqCorrect, StretchesToThePictureHeightAndShiftsColumnsUp)
{
    CGIA image = RowCodedFrame();
    CCompaqScanner::Correct(image);
    ASSERT_EQ(image.GetWidth(), 360);
    ASSERT_EQ(image.GetHeight(), 364);

    const std::vector<int> source = StretchSources();
    EXPECT_EQ(source[358], 291);
    EXPECT_EQ(source[359], -1); // the stretch ends with output row 359
    const auto rows = image.GetRows();
    // Gives the code a stretched row should hold: row 358 comes from source row 291 and holds 291
    // % 251 = 40, while rows from 359 on have no source and hold 0.
    const auto coded = [&](int stretchedRow) {
        const int from = source[std::size_t(stretchedRow)];
        return from < 0 ? 0 : from % 251;
    };
    // Column 0 (shift 11, no taper) and column 180 (shift 0, taper centre).
    for (int y = 0; y < 364; ++y) {
        // A shift of 11 can be filled down to output row 352, which takes stretched row 363. Row
        // 347 shows stretched row 358, and row 348 already shows the black row 359.
        const int shifted = y + 11 < 364 ? coded(y + 11) : coded(y); // the bottom 11 rows keep theirs
        ASSERT_EQ(rows[std::size_t(y)][0], shifted) << y;
        ASSERT_EQ(rows[std::size_t(y)][180], coded(y)) << y;
    }
}

TEST(CompaqCorrect, TaperWidensRowByRowDownTheFrame)
{
    // Every row of the frame holds its column: x % 251.
    CGIA image;
    image.SetSize(kFrameWidth, kFrameHeight);
    for (std::uint8_t* row : image.GetRows())
        for (int x = 0; x < kFrameWidth; ++x)
            row[x] = std::uint8_t(x % 251);
    CCompaqScanner::Correct(image);

    // The taper factor of each frame row, accumulated from 1.0.
    std::vector<double> factor(kFrameHeight);
    double k = 1.0;
    for (double& f : factor) {
        f = k;
        k += 0.00035234621124191677;
    }
    const std::vector<int> source = StretchSources();
    const auto& shifts = CorrectionShifts();
    const auto rows = image.GetRows();
    // The bound 359 keeps to output rows that still have a source after the shift; beyond it
    // source would give -1, which is no index into factor.
    for (int c = 0; c < kFrameWidth; ++c)
        for (int y = 0; y + shifts[std::size_t(c)] < 359; ++y) {
            // Traces a pixel backwards through the three steps: undo the column shift, then the
            // stretch, then take the taper factor of the source row found.
            const double f = factor[std::size_t(source[std::size_t(y + shifts[std::size_t(c)])])];
            const int j = c >= 180 ? c - 180 : 180 - c;
            const int q = int(j * f);
            const int from = c == 0 ? 0 : c >= 180 ? 180 + q : 180 - q;
            // Column 0 is exempt from the taper and keeps its own value. Elsewhere a distance of
            // 180 or more is cut to 0 on both sides, although on the left 180 would still point at
            // column 0.
            const int expected = c != 0 && q >= 180 ? 0 : from % 251;
            ASSERT_EQ(rows[std::size_t(y)][c], expected) << "row " << y << " column " << c;
        }
    // Near the bottom the outer columns are cut: factor about 1.1 reaches past the edge.
    EXPECT_EQ(rows[340][359], 0);
    // Column 270 lies 90 right of the centre. The factor here is about 1.097, and trunc(90 *
    // 1.097) = 98 leads to column 278, coded 27.
    EXPECT_EQ(rows[340][270], 278 % 251);
}

TEST(CompaqCorrect, OnlyADecodedFrameIsCorrected)
{
    // The sizes include an empty image, a picture already corrected to 360 x 364, which must not
    // be corrected twice, and a frame one column too narrow.
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{0, 0}, {360, 364}, {359, 292}, {10, 10}}) {
        CGIA image;
        image.SetSize(width, height);
        for (std::uint8_t& p : image.Pixels())
            p = 42;
        CCompaqScanner::Correct(image);
        EXPECT_EQ(image.GetWidth(), width);
        EXPECT_EQ(image.GetHeight(), height);
        for (const std::uint8_t p : image.Pixels())
            ASSERT_EQ(p, 42);
    }
}

TEST(CompaqCorrect, ColumnShiftsFollowTheDocumentedRuns)
{
    // Many samples sit on both sides of a step, such as 3 and 4 for the change from 11 to 10. The
    // shift does not fall steadily towards the centre: from column 44 to 45 it rises from 5 to 6.
    const std::vector<std::pair<int, int>> samples = {
        {0, 11},   {3, 11},   {4, 10},  {14, 10}, {15, 9},   {44, 5},   {45, 6},   {99, 2},
        {127, 0},  {130, 0},  {131, 1}, {180, 0}, {211, 0},  {212, 1},  {230, 0},  {253, 1},
        {315, 5},  {316, 6},  {343, 9}, {355, 10}, {356, 11}, {359, 11},
    };
    const auto& shifts = CorrectionShifts();
    for (const auto& [column, shift] : samples)
        EXPECT_EQ(shifts[std::size_t(column)], shift) << column;
    for (const std::uint8_t s : shifts)
        EXPECT_LE(s, 11);
}

TEST(CompaqFreezeMeasure, GradientCases)
{
    CGIA uniform;
    uniform.SetSize(360, 364);
    for (std::uint8_t& p : uniform.Pixels())
        p = 123;
    EXPECT_EQ(FreezeMeasure(uniform), 0u);

    CGIA stripes;
    stripes.SetSize(360, 364);
    for (std::uint8_t* row : stripes.GetRows())
        for (int x = 0; x < 360; ++x)
            row[x] = x % 2 == 0 ? 0 : 255;
    // 359 * 363 pixels have both a left and a lower neighbour; each adds 255 across and 0 down.
    // The two integer divisions follow one another: 33230835 / 360 = 92307, then / 364 = 253.
    EXPECT_EQ(FreezeMeasure(stripes), 255u * 359u * 363u / 360u / 364u);

    // By hand: x = 1: |5-5| + |5-10|; x = 2: |5-5| + |5-30|; 30 / 3 / 2.
    CGIA small;
    small.SetSize(3, 2);
    const std::uint8_t values[] = {0, 10, 30, 5, 5, 5};
    std::copy(std::begin(values), std::end(values), small.Pixels().begin());
    EXPECT_EQ(FreezeMeasure(small), 5u);

    // An empty picture must give 0 instead of dividing by its zero size.
    EXPECT_EQ(FreezeMeasure(CGIA()), 0u);
}

TEST(CompaqFreezing, WhichSettingAppliesAndTheThreshold)
{
    struct Case {
        CaptureLoopKind loop;
        bool enrollmentFlag;
        bool qualityControlEnrollment;
        bool expectedFollowsQualityControlFreezing;
    };
    // The scan dialog follows quality control freezing only with both its enrolment flag and
    // quality control enrolment on. In the hand wizard rows the flag is set against the outcome,
    // to show that it has no say there.
    const std::vector<Case> cases = {
        {CaptureLoopKind::ScanDialog, false, true, false}, {CaptureLoopKind::ScanDialog, false, false, false},
        {CaptureLoopKind::ScanDialog, true, true, true},   {CaptureLoopKind::ScanDialog, true, false, false},
        {CaptureLoopKind::HandWizard, false, true, true},  {CaptureLoopKind::HandWizard, true, false, false},
    };
    // All four combinations are tried; the two in which the settings differ show which one was
    // used.
    for (const Case& c : cases)
        for (const bool automatic : {false, true})
            for (const bool qualityControl : {false, true}) {
                FreezingSettings s;
                s.automaticFreezing = automatic;
                s.qualityControlFreezing = qualityControl;
                s.qualityControlEnrollment = c.qualityControlEnrollment;
                EXPECT_EQ(FreezingOn(s, c.loop, c.enrollmentFlag),
                          c.expectedFollowsQualityControlFreezing ? qualityControl : automatic);
            }

    // Reaching the threshold is enough, so a threshold of 0 freezes even a picture without any
    // gradient.
    EXPECT_TRUE(PictureFreezes(0, 0));
    EXPECT_TRUE(PictureFreezes(6, 6));
    EXPECT_FALSE(PictureFreezes(5, 6));
    EXPECT_FALSE(PictureFreezes(4000000000u, -1)); // unsigned: a negative threshold is out of reach
}
