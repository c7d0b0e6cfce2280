#pragma once

#include "match/MatchFeatures.h"
#include "match/MatchGeometry.h"
#include "match/MatchSettings.h"

#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

// The matcher's working store: the prepared probe, the current candidate's segments and
// histograms, and the two lists of matches. Everything a comparison needs lives here, so a
// comparison obtains no memory except when a list has to grow.

inline constexpr std::int32_t kListGrowth = 500;
inline constexpr std::int32_t kRotationBins = kByteCircle + 1; // 0..256
inline constexpr std::int32_t kShiftBins = 1000;
inline constexpr std::int32_t kShiftOffset = kShiftBins / 2; // bin b votes for a shift of b - 500

// A list that keeps its storage from one comparison to the next. When it fills it grows in
// whole steps of 500 entries, about half its size at a time, so its capacity is always the
// initial one plus a multiple of 500 and a very long list still costs linear time.
template <typename T>
class CGrowableList {
public:
    bool Reserve(std::int32_t capacity)
    {
        std::unique_ptr<T[]> items(new (std::nothrow) T[static_cast<std::size_t>(capacity > 0 ? capacity : 1)]);
        if (!items)
            return false;
        m_items = std::move(items);
        m_capacity = capacity > 0 ? capacity : 0;
        m_size = 0;
        return true;
    }
    void Clear() { m_size = 0; }
    // False when the list was full and could not grow; the list is then unchanged.
    bool Append(const T& item)
    {
        if (m_size == m_capacity && !Grow())
            return false;
        m_items[static_cast<std::size_t>(m_size++)] = item;
        return true;
    }
    std::int32_t Size() const { return m_size; }
    std::int32_t Capacity() const { return m_capacity; }
    T& operator[](std::int32_t i) { return m_items[static_cast<std::size_t>(i)]; }
    void Swap(CGrowableList& other) noexcept
    {
        std::swap(m_items, other.m_items);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
    }
    // Makes room for `size` entries and sets the size to it; false when it cannot grow.
    bool Resize(std::int32_t size)
    {
        while (m_capacity < size)
            if (!Grow())
                return false;
        m_size = size;
        return true;
    }
    const T& operator[](std::int32_t i) const { return m_items[static_cast<std::size_t>(i)]; }

private:
    bool Grow()
    {
        const std::int32_t steps = m_capacity / (2 * kListGrowth) > 1 ? m_capacity / (2 * kListGrowth) : 1;
        const std::int64_t wanted = std::int64_t{m_capacity} + std::int64_t{steps} * kListGrowth;
        if (wanted > INT32_MAX)
            return false;
        const auto capacity = static_cast<std::int32_t>(wanted);
        std::unique_ptr<T[]> items(new (std::nothrow) T[static_cast<std::size_t>(capacity)]);
        if (!items)
            return false;
        for (std::int32_t i = 0; i < m_size; ++i)
            items[static_cast<std::size_t>(i)] = m_items[static_cast<std::size_t>(i)];
        m_items = std::move(items);
        m_capacity = capacity;
        return true;
    }

    std::unique_ptr<T[]> m_items;
    std::int32_t m_size = 0;
    std::int32_t m_capacity = 0;
};

// Segment lengths fall into rows of 16 from the shortest length on (the last row holds all
// longer ones), for the indexes that look only at lengths near a segment's own.
inline constexpr std::int32_t kLengthRowWidth = 16;
inline constexpr std::int32_t kLengthRows = 16;

// One segment: two minutiae, its length, its direction (byte angle of the vector from the
// second minutia to the first) and the two relative angles (direction minus each minutia's).
struct MatchSegment {
    std::int16_t length;
    std::uint8_t relA;
    std::uint8_t relB;
    std::uint8_t direction;
    std::uint16_t first;
    std::uint16_t second;
};

// A similar pair of segments: its weight, the candidate segment and the probe segment (indices
// into the sorted lists).
struct SegmentMatch {
    std::int32_t weight;
    std::uint16_t candidate;
    std::uint16_t probe;
};

struct PreparedProbe {
    std::int32_t segmentCount = 0;
    std::int32_t longestPlusOne = 0; // the longest segment's length plus one
    bool coreSwitch = false;
    std::int32_t coreAngle = 0; // degrees; kept so reuse needs no singular set
    std::array<MatchSegment, kProbeSegmentRoom> segments{}; // sorted by relA
    std::array<std::uint8_t, kMaxMinutiae> byteAngles{};
    std::array<std::int32_t, kMaxMinutiae> coreDistances{};
    std::array<bool, kRotationBins> allowed{};
    // The segments by cells of 4 x 4 (relA, relB) and by row of length: each cell lists the
    // segments whose tolerance box (relA within the angle tolerance without going round, relB
    // within it on the circle, the length within the length tolerance) reaches into it, so a
    // candidate segment finds its partners in the one cell it lies in. Built for angle
    // tolerances 1..kMaxIndexedTolerance and length tolerances 1..kMaxIndexedLengthTolerance
    // only (indexedTolerance, else 0; the tolerances and the shortest length it was built for
    // are kept), and only from the probe's second comparison on (comparisons counts them).
    static constexpr std::int32_t kCellWidth = 4;
    static constexpr std::int32_t kCellsPerSide = kByteCircle / kCellWidth;
    static constexpr std::int32_t kMaxIndexedTolerance = 12;
    static constexpr std::int32_t kMaxCellsPerSegment = 49; // 7 x 7 cells at the widest tolerance
    // A length box of 2 x 17 - 1 values spans at most three rows of 16.
    static constexpr std::int32_t kMaxIndexedLengthTolerance = 17;
    static constexpr std::int32_t kMaxLengthRowsPerSegment = 3;
    static constexpr std::int32_t kCells = kCellsPerSide * kLengthRows * kCellsPerSide; // relA, length, relB
    std::int32_t indexedTolerance = 0;
    std::int32_t indexedLengthTolerance = 0;
    std::int32_t indexedShortest = 0;
    std::int32_t indexedRows = 1; // length rows in use: cell (relA / 4, row, relB / 4)
    // The relB cells each relB reaches, for the angle tolerance relBCellsTolerance (0: none yet).
    std::int32_t relBCellsTolerance = 0;
    std::array<std::uint64_t, kByteCircle> relBCells{};
    std::int32_t comparisons = 0;
    std::array<std::uint32_t, kCells + 1> cellStart{};
    // A segment of a cell with what the test of a pair reads, so the cell is read in one sweep.
    struct CellEntry {
        std::uint16_t segment;
        std::int16_t length;
        std::uint8_t relA;
        std::uint8_t relB;
    };
    std::array<CellEntry, kProbeSegmentRoom * kMaxCellsPerSegment * kMaxLengthRowsPerSegment> cellSegments{};
};

struct CandidateWork {
    std::int32_t segmentCount = 0;
    std::int32_t pivotX = 0;
    std::int32_t pivotY = 0;
    bool coreWeighting = false;
    std::array<MatchSegment, kCandidateSegmentRoom> segments{};  // sorted by relA
    std::array<MatchSegment, kCandidateSegmentRoom> generated{}; // in the order they were found
    // The sorted segments by relB / 16, one bit per segment: a probe segment looks only at the
    // window's segments in the few rows of relB near its own.
    static constexpr std::int32_t kRelBRowWidth = 16;
    static constexpr std::int32_t kRelBRows = kByteCircle / kRelBRowWidth;
    static constexpr std::int32_t kSegmentWords = (kCandidateSegmentRoom + 63) / 64;
    std::array<std::array<std::uint64_t, kSegmentWords>, kRelBRows> relBRows{};
    // Likewise by length row, and the lengths and relB side by side for the exact test.
    std::array<std::array<std::uint64_t, kSegmentWords>, kLengthRows> lengthRows{};
    std::array<std::int16_t, kCandidateSegmentRoom> lengths{};
    std::array<std::uint8_t, kCandidateSegmentRoom> relBs{};
    std::array<std::int32_t, kByteCircle + 1> relAStart{};      // first sorted segment of each relA
    std::array<std::uint8_t, kMaxMinutiae> byteAngles{};
    std::array<std::int32_t, kMaxMinutiae> coreDistances{};
    std::array<std::int64_t, kRotationBins> rotationVotes{};
    // Both translation histograms are all zero outside [shiftLow, shiftHigh], the bins the
    // last vote reached (empty when shiftLow > shiftHigh): clearing and reading them looks there.
    std::array<std::int64_t, kShiftBins> votesX{};
    std::array<std::int64_t, kShiftBins> votesY{};
    std::int32_t shiftLow = kShiftBins;
    std::int32_t shiftHigh = -1;
};

// The weight of a segment pair before the core and deviation factors, by its length difference
// M, relA distance L and relB distance N; rebuilt when the tolerances change.
struct WeightTable {
    static constexpr std::int32_t kMaxEntries = 4096;
    std::int32_t lengthTolerance = -1;
    std::int32_t angleTolerance = -1;
    std::int32_t baseWeight = -1;
    bool usable = false; // false: the tolerances are too wide for the table; weights are computed
    std::array<std::int16_t, kMaxEntries> weights{}; // base weights stay below 2 x 1000 x 600 / 1000
    // For each relB, the rows of CandidateWork::relBRows holding a relB within the angle
    // tolerance of it, one bit per row.
    std::array<std::uint16_t, kByteCircle> relBRowsNear{};
};

// Scratch of the final scoring: groups of verified matches joined through shared segments,
// and the matched pairs already listed in an extended request.
struct ScoringWork {
    static constexpr std::int32_t kNodes = kProbeSegmentRoom + kCandidateSegmentRoom;
    std::array<std::int32_t, kNodes> parent{};
    std::array<std::int32_t, kNodes> bestWeight{}; // best verified weight of a segment
    std::array<std::int32_t, kNodes> touched{};   // nodes in use, to reset them afterwards
    std::array<std::int64_t, kNodes> probeSum{};  // per group root
    std::array<std::int64_t, kNodes> candidateSum{};
    std::array<std::int32_t, kNodes> probeKeys{};
    std::array<std::int32_t, kNodes> candidateKeys{};
    std::array<std::int32_t, kNodes> members{};
    std::array<std::int32_t, kNodes> groupBest{};
    std::array<std::uint64_t, 256 * 256 / 64> listedPairs{};
};

// Scratch of the pairing through the probe's cell index: which probe segments take it and the
// best weight of each, and a second match list into which the matches are put in probe order.
struct PairingWork {
    // True for every probe segment but the unindexedCount listed in unindexed, those the last
    // comparison paired one by one. best is 0 for every probe segment outside a pairing; the
    // bestCount segments in bestOf are those it raised.
    std::array<bool, kProbeSegmentRoom> indexed{};
    std::array<std::uint16_t, kProbeSegmentRoom> unindexed{};
    std::int32_t unindexedCount = 0;
    std::array<std::int32_t, kProbeSegmentRoom> best{};
    std::array<std::uint16_t, kProbeSegmentRoom> bestOf{};
    std::int32_t bestCount = 0;
    std::array<std::int32_t, kProbeSegmentRoom + 1> next{};
    // The candidate segments are taken in runs whose cells hold at most kRunTests entries
    // together (a cell holds at most one entry per probe segment, so one always fits). A run's
    // tests are laid out in one row: test t reads entry t + entryOffset[o] of run member o, and
    // owner[t] is o; startsAt marks where each member's tests begin (all zero between runs).
    // One loop over the row then tests every pair, with no loop per cell.
    static constexpr std::int32_t kRunTests = 4096;
    static_assert(kRunTests >= kProbeSegmentRoom, "a run must hold any one cell");
    std::array<std::uint16_t, kRunTests + 1> startsAt{};
    std::array<std::uint16_t, kRunTests> owner{};
    // The close tests of a run: the entry read and the run member.
    std::array<std::uint32_t, kRunTests> closeEntry{};
    std::array<std::uint16_t, kRunTests> closeMember{};
    std::array<SegmentMatch, kRunTests> staged{};
    std::array<std::int32_t, kCandidateSegmentRoom> entryOffset{};
    // Per run member: the lower ends of its relA, relB and length windows, as the test reads them.
    std::array<std::uint32_t, kCandidateSegmentRoom> relALow{};
    std::array<std::uint32_t, kCandidateSegmentRoom> relBLow{};
    std::array<std::uint32_t, kCandidateSegmentRoom> lengthLow{};
};

struct MatchContext {
    CGrowableList<SegmentMatch> matches;
    CGrowableList<SegmentMatch> ordered; // the matches sorted by probe segment, then swapped in
    PairingWork pairing;
    CGrowableList<std::uint32_t> consistent; // indices of the matches whose directions agree
    PreparedProbe probe;
    CandidateWork candidate;
    WeightTable weightTable;
    ScoringWork scoring;
    MinutiaSet copy; // the symmetric mode's copy of one set
};

// The context of requests that name none; nullptr before CreateProcessMatchContext.
MatchContext* ProcessMatchContext();
