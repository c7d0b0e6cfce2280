#include "capture/SimulatedFrame.h"

#include "capture/CompaqScanner.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::uint8_t kWhite = 255;
// Raw bytes stay below FF, so that no run of picture bytes reads as a marker.
constexpr std::uint8_t kLargestRawByte = 0xFE;
// What Decode stores in the first two columns of every line: the line marker's last bytes.
constexpr std::uint8_t kLineColumn0 = 0x00;
constexpr std::uint8_t kLineColumn1 = 0xB6;
constexpr std::int32_t kFirstScannerColumn = 2;

constexpr std::array<std::uint8_t, 4> kFrameStart = {0xFF, 0xFF, 0x00, 0xC7};
constexpr std::array<std::uint8_t, 4> kFrameEnd = {0xFF, 0xFF, 0x00, 0xDA};
constexpr std::array<std::uint8_t, 4> kLineStart = {0xFF, 0xFF, 0x00, 0xB6};
constexpr std::array<std::uint8_t, 4> kLineEnd = {0xFF, 0xFF, 0x00, 0x80};

constexpr std::int32_t kFramePixels = kFrameWidth * kFrameHeight;
constexpr int kIndexPlanes = 3; // 8 bits each hold a frame pixel's number + 1

// Where every pixel of the corrected picture comes from: the number of the frame pixel
// (row * width + column), or -1 for a pixel the correction sets to 0. Found by running the
// correction itself on frames whose pixels hold their own numbers, 8 bits at a time, so the
// inverse can never drift from the correction.
std::vector<std::int32_t> CorrectionSources()
{
    std::vector<std::int32_t> sources(static_cast<std::size_t>(kFrameWidth) * kCorrectedHeight, 0);
    for (int plane = 0; plane < kIndexPlanes; ++plane) {
        CGIA frame;
        frame.SetSize(kFrameWidth, kFrameHeight);
        auto pixels = frame.Pixels();
        for (std::int32_t i = 0; i < kFramePixels; ++i)
            pixels[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((i + 1) >> (8 * plane));
        CCompaqScanner::Correct(frame);
        const auto corrected = frame.Pixels();
        for (std::size_t i = 0; i < sources.size() && i < corrected.size(); ++i)
            sources[i] |= static_cast<std::int32_t>(corrected[i]) << (8 * plane);
    }
    for (std::int32_t& source : sources)
        source -= 1;
    return sources;
}

} // namespace

CGIA FitPrintToPicture(const CGIA& print)
{
    CGIA picture;
    picture.SetSize(kFrameWidth, kCorrectedHeight);
    std::ranges::fill(picture.Pixels(), kWhite);
    if (print.IsEmpty())
        return picture;
    const std::int32_t left = (kFrameWidth - print.GetWidth()) / 2;
    const std::int32_t top = (kCorrectedHeight - print.GetHeight()) / 2;
    const auto from = print.GetRows();
    const auto to = picture.GetRows();
    for (std::int32_t y = std::max(0, top); y < std::min(kCorrectedHeight, top + print.GetHeight()); ++y)
        for (std::int32_t x = std::max(0, left); x < std::min(kFrameWidth, left + print.GetWidth()); ++x)
            to[static_cast<std::size_t>(y)][x] = from[static_cast<std::size_t>(y - top)][x - left];
    return picture;
}

CGIA RawFrameFromPrint(const CGIA& print)
{
    static const std::vector<std::int32_t> sources = CorrectionSources();
    const CGIA picture = FitPrintToPicture(print);
    const auto wanted = picture.Pixels();

    std::vector<std::uint32_t> sum(static_cast<std::size_t>(kFramePixels), 0);
    std::vector<std::uint32_t> count(static_cast<std::size_t>(kFramePixels), 0);
    for (std::size_t i = 0; i < sources.size() && i < wanted.size(); ++i) {
        if (sources[i] < 0)
            continue;
        sum[static_cast<std::size_t>(sources[i])] += wanted[i];
        ++count[static_cast<std::size_t>(sources[i])];
    }

    CGIA frame;
    frame.SetSize(kFrameWidth, kFrameHeight);
    const auto rows = frame.GetRows();
    for (std::int32_t y = 0; y < kFrameHeight; ++y) {
        std::uint8_t* row = rows[static_cast<std::size_t>(y)];
        // Inverted values; a pixel nothing is copied from repeats its left neighbour (or, at
        // the start of the line, the first one that is copied).
        std::int32_t firstKnown = -1;
        for (std::int32_t x = kFirstScannerColumn; x < kFrameWidth; ++x) {
            const std::size_t at = static_cast<std::size_t>(y * kFrameWidth + x);
            if (count[at] != 0) {
                row[x] = static_cast<std::uint8_t>((sum[at] + count[at] / 2) / count[at]);
                if (firstKnown < 0)
                    firstKnown = x;
            } else if (firstKnown >= 0) {
                row[x] = row[x - 1];
            }
        }
        const std::uint8_t lead = firstKnown >= 0 ? row[firstKnown] : kWhite;
        for (std::int32_t x = kFirstScannerColumn; x < (firstKnown >= 0 ? firstKnown : kFrameWidth); ++x)
            row[x] = lead;
        for (std::int32_t x = kFirstScannerColumn; x < kFrameWidth; ++x)
            row[x] = std::min<std::uint8_t>(static_cast<std::uint8_t>(kWhite - row[x]), kLargestRawByte);
        row[0] = kLineColumn0;
        row[1] = kLineColumn1;
    }
    return frame;
}

std::vector<std::uint8_t> FrameStream(const CGIA& rawFrame)
{
    std::vector<std::uint8_t> stream;
    const auto append = [&stream](const auto& bytes) { stream.insert(stream.end(), bytes.begin(), bytes.end()); };
    append(kFrameStart);
    for (const std::uint8_t* row : rawFrame.GetRows()) {
        append(kLineStart);
        for (std::int32_t x = kFirstScannerColumn; x < rawFrame.GetWidth(); ++x)
            stream.push_back(std::min(row[x], kLargestRawByte));
        append(kLineEnd);
    }
    append(kFrameEnd);
    return stream;
}

std::vector<std::uint8_t> ShiftStream(const std::vector<std::uint8_t>& aligned, std::uint8_t next)
{
    std::vector<std::uint8_t> shifted(aligned.size());
    for (std::size_t i = 0; i < aligned.size(); ++i) {
        const std::uint8_t following = i + 1 < aligned.size() ? aligned[i + 1] : next;
        shifted[i] = static_cast<std::uint8_t>((aligned[i] << 4) | (following >> 4));
    }
    return shifted;
}
