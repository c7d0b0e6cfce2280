#include "extract/skeleton/BifurcationRepair.h"

#include "extract/DigitalLine.h"
#include "extract/IntegerGeometry.h"

#include <algorithm>

namespace {

constexpr std::int32_t kBorderMargin = 21;
constexpr std::int32_t kShortBranch = 10;    // pixels, for the triangle
constexpr std::int32_t kBridgeLength = 15;   // a bridge has fewer pixels
constexpr std::int32_t kLinkLength = 5;      // a short link has at most this many pixels
constexpr std::int32_t kMinLinkLength = 3;   // ... and at least this many
constexpr std::int32_t kLinkArmsAngle = 60;  // the arms on either side of a link run alike
constexpr std::int32_t kFirstPixelsKept = 3; // of the junction's other branches, after a bridge

void TraceBranch(Raster& skeleton, Junction& junction, std::int32_t k)
{
    Branch& branch = junction.branches[static_cast<std::size_t>(k)];
    branch.pixels.Clear();
    branch.status = kBranchEnding;
    SkeletonPoint current = junction.at;
    if (!TraceStep(skeleton, current, branch.pixels)) {
        branch.angle = VectorAngle(junction.at.x, junction.at.y, junction.at.x, junction.at.y);
        return; // no black neighbour left to start from: an empty branch
    }
    SideNeighbours sides;
    for (;;) {
        const std::int32_t index = branch.pixels.Size(); // of `current`, the junction being 0
        // Is `current` pixel 2 or later of an earlier branch? Every pixel an earlier branch left
        // is white and a trace steps on black pixels only, so only an earlier branch's last
        // pixel, which stays black where that branch stopped, can be met again.
        bool loop = false;
        for (std::int32_t e = 0; e < k && !loop; ++e) {
            const Branch& earlier = junction.branches[static_cast<std::size_t>(e)];
            loop = earlier.Length() >= 2 && earlier.pixels.Last() == current;
        }
        if (loop) {
            branch.pixels.Push(current);
            Paint(skeleton, current, kWhite);
            branch.status = kBranchJunction;
            break;
        }
        if (index >= 2) {
            const std::int32_t crossing = CrossingNumber(skeleton, current);
            if (crossing != 1) {
                branch.pixels.Push(current);
                branch.status = crossing == 0   ? kBranchEnding
                                : crossing == 2 ? kBranchJunction
                                                : kBranchOther;
                break;
            }
        }
        if (index + 1 == kBranchPixels) {
            branch.pixels.Push(current);
            branch.status = kBranchFull;
            break;
        }
        if (index == 1)
            sides.Hide(skeleton, junction.at, current);
        const bool moved = TraceStep(skeleton, current, branch.pixels);
        sides.Restore(skeleton);
        if (!moved) {
            // Only the first step's pixel can be a dead end: the line ends right there.
            branch.pixels.Push(current);
            branch.status = kBranchEnding;
            break;
        }
    }
    const SkeletonPoint last = branch.pixels.Last();
    branch.angle = VectorAngle(junction.at.x, junction.at.y, last.x, last.y);
}

void PaintBranches(Raster& skeleton, const Junction& junction, std::uint8_t value)
{
    for (const Branch& b : junction.branches)
        b.pixels.Paint(skeleton, value);
}

bool SameEnd(const Branch& a, const Branch& b)
{
    return !a.pixels.Empty() && !b.pixels.Empty() && a.pixels.Last() == b.pixels.Last();
}

void DrawLine(Raster& skeleton, SkeletonPoint from, SkeletonPoint to)
{
    WalkDigitalLine(from.x, from.y, to.x, to.y, 0, DigitalLineSteps(from.x, from.y, to.x, to.y),
                    [&](std::int32_t x, std::int32_t y) {
                        Paint(skeleton, {x, y}, kBlack);
                        return true;
                    });
}

// The two branches of a junction other than `k`, in order.
std::array<std::int32_t, 2> OtherBranches(std::int32_t k)
{
    return k == 0 ? std::array<std::int32_t, 2>{1, 2}
                  : (k == 1 ? std::array<std::int32_t, 2>{0, 2} : std::array<std::int32_t, 2>{0, 1});
}

const Branch& BranchOf(const Junction& j, std::int32_t k)
{
    return j.branches[static_cast<std::size_t>(k)];
}

// A branch of J that closes a small triangle with D and a branch of H: the three corners J, H
// and the common end X become a star of lines from their centroid.
bool ReplaceTriangle(Raster& skeleton, const Junction& j, std::int32_t d, const Junction& h)
{
    for (const std::int32_t o : OtherBranches(d)) {
        for (const Branch& hb : h.branches) {
            const Branch& jb = BranchOf(j, o);
            if (!SameEnd(jb, hb))
                continue;
            const Branch& link = BranchOf(j, d);
            link.pixels.Paint(skeleton, kWhite);
            jb.pixels.Paint(skeleton, kWhite);
            hb.pixels.Paint(skeleton, kWhite);
            const SkeletonPoint a = link.pixels.Last();
            const SkeletonPoint b = jb.pixels.Last();
            const SkeletonPoint c = j.at;
            const SkeletonPoint centre{(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3};
            DrawLine(skeleton, centre, a);
            DrawLine(skeleton, centre, b);
            DrawLine(skeleton, centre, c);
            return true;
        }
    }
    return false;
}

// Handles J's branch d that reached the junction H; true when J is done.
bool RepairLink(Raster& skeleton, const Junction& j, std::int32_t d, std::int32_t shortBranches, Junction& h)
{
    const Branch& link = BranchOf(j, d);
    TraceJunction(skeleton, link.pixels.Last(), h);
    PaintBranches(skeleton, h, kBlack);
    if (shortBranches >= 2 && ReplaceTriangle(skeleton, j, d, h))
        return true;

    // H's branch that runs back along the link.
    const SkeletonPoint middle = link.pixels[link.Length() / 2];
    std::int32_t back = 0;
    for (std::int32_t k = 0; k < 3; ++k)
        if (BranchOf(h, k).pixels.Contains(middle, 0)) {
            back = k;
            break;
        }
    const std::array<std::int32_t, 2> jOthers = OtherBranches(d);
    const std::array<std::int32_t, 2> hOthers = OtherBranches(back);

    if (link.Length() < kBridgeLength && j.kind == kJunctionOpen && h.kind == kJunctionOpen) {
        link.pixels.Paint(skeleton, kWhite);
        for (const std::int32_t o : jOthers) {
            const Branch& b = BranchOf(j, o);
            for (std::int32_t i = 0; i < std::min(kFirstPixelsKept, b.Length()); ++i)
                Paint(skeleton, b.pixels[i], kBlack);
        }
        for (const std::int32_t o : hOthers)
            BranchOf(h, o).pixels.Paint(skeleton, kBlack);
        return true;
    }

    if (link.Length() <= kLinkLength &&
        AngleDifference(BranchOf(j, jOthers[0]).angle, BranchOf(j, jOthers[1]).angle) <= kLinkArmsAngle &&
        AngleDifference(BranchOf(h, hOthers[0]).angle, BranchOf(h, hOthers[1]).angle) <= kLinkArmsAngle &&
        link.Length() >= kMinLinkLength) {
        for (std::int32_t i = 1; i < link.Length() - 1; ++i)
            Paint(skeleton, link.pixels[i], kWhite);
    }
    return false;
}

void RepairJunction(Raster& skeleton, SkeletonPoint at, Junction& j, Junction& h)
{
    TraceJunction(skeleton, at, j);
    const bool reachesJunction =
        std::ranges::any_of(j.branches, [](const Branch& b) { return b.status == kBranchJunction; });
    if (!reachesJunction) {
        PaintBranches(skeleton, j, kBlack);
        return;
    }

    // A loop: two branches meet again. Its longer side goes.
    std::int32_t pair = -1;
    for (std::int32_t k = 0; k < 3; ++k)
        if (SameEnd(BranchOf(j, k), BranchOf(j, (k + 1) % 3)))
            pair = k;
    if (pair >= 0) {
        const std::int32_t next = (pair + 1) % 3;
        const std::int32_t removed = BranchOf(j, pair).Length() >= BranchOf(j, next).Length() ? pair : next;
        for (std::int32_t k = 0; k < 3; ++k)
            if (k != removed)
                BranchOf(j, k).pixels.Paint(skeleton, kBlack);
        return;
    }

    PaintBranches(skeleton, j, kBlack);
    const auto shortBranches = static_cast<std::int32_t>(
        std::ranges::count_if(j.branches, [](const Branch& b) { return b.Length() <= kShortBranch; }));
    for (std::int32_t d = 0; d < 3; ++d)
        if (BranchOf(j, d).status == kBranchJunction && RepairLink(skeleton, j, d, shortBranches, h))
            return;
}

} // namespace

std::int32_t ClassifyJunction(std::int32_t a0, std::int32_t a1, std::int32_t a2)
{
    const std::array<std::int32_t, 3> d{AngleDifference(a0, a1), AngleDifference(a1, a2),
                                        AngleDifference(a0, a2)};
    std::size_t largest = 0;
    for (std::size_t i = 1; i < 3; ++i)
        if (d[i] > d[largest])
            largest = i;
    const std::int32_t m = d[largest];
    const std::int32_t u = d[(largest + 1) % 3];
    const std::int32_t v = d[(largest + 2) % 3];
    const auto within = [&](std::int32_t low, std::int32_t high) {
        return u > low && u < high && v > low && v < high;
    };
    if (m > 165 && within(75, 105))
        return kJunctionStraight;
    if (m > 140 && within(45, 140))
        return kJunctionOpen;
    return kJunctionUnclassified;
}

void TraceJunction(Raster& skeleton, SkeletonPoint at, Junction& junction)
{
    junction.at = at;
    for (std::int32_t k = 0; k < 3; ++k)
        TraceBranch(skeleton, junction, k);
    junction.kind =
        ClassifyJunction(junction.branches[0].angle, junction.branches[1].angle, junction.branches[2].angle);
}

void RepairBifurcations(Raster& skeleton, const Raster& orientation)
{
    const std::int32_t w = skeleton.Width();
    const std::int32_t h = skeleton.Height();
    if (orientation.Width() != w || orientation.Height() != h)
        return;
    Junction j;
    Junction other;
    for (std::int32_t y = kBorderMargin; y <= h - 1 - kBorderMargin; ++y)
        for (std::int32_t x = kBorderMargin; x <= w - 1 - kBorderMargin; ++x)
            if (skeleton.At(x, y) == kBlack && !(orientation.At(x, y) & kBackgroundBit) &&
                CrossingNumber(skeleton, x, y) == 3)
                RepairJunction(skeleton, {x, y}, j, other);
}
