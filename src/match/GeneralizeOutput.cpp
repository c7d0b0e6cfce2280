/*
 * Builds the minutia list of a template from labelled conflict groups and one-to-one pairs. Groups
 * come first, copied unchanged from one owning sample; then the pairs are averaged link by link,
 * and a pair already covered by an earlier mean is taken out of the later lists. Averaging
 * positions across samples works only because the three sets share the base's frame. All means use
 * integer division, which truncates toward zero.
 */
#include "match/GeneralizeOutput.h"

#include <algorithm>

namespace {

constexpr std::int32_t kHalfTurn = 180;
constexpr std::int32_t kFullTurn = 360;

// Expects angles within one turn from 0. The item type is generic so that plain angles and whole
// minutiae share the same wrap-around rule.
template <typename Item, typename AngleOf>
std::int32_t CircularMean(std::span<const Item> items, AngleOf angleOf)
{
    if (items.empty())
        return 0;
    const auto n = static_cast<std::int32_t>(items.size());
    std::int32_t low = angleOf(items.front());
    std::int32_t high = low;
    std::int32_t sum = 0;
    for (const Item& item : items) {
        const std::int32_t angle = angleOf(item);
        low = std::min(low, angle);
        high = std::max(high, angle);
        sum += angle;
    }
    // A span of exactly 180 still takes the plain mean, so 0 and 180 give 90.
    if (high - low <= kHalfTurn)
        return sum / n;
    // The angles lie on both sides of 0, where a plain mean would point the wrong way. For 350 and
    // 4 the sum is -10 + 4 = -6, the mean -3, and the result 357.
    sum = 0;
    for (const Item& item : items) {
        const std::int32_t angle = angleOf(item);
        sum += angle > kHalfTurn ? angle - kFullTurn : angle;
    }
    const std::int32_t mean = sum / n;
    return mean < 0 ? mean + kFullTurn : mean;
}

const MinutiaSet& SetOf(const TemplateSources& sources, std::size_t role) { return *sources.sets[role]; }

// A pair holds only two indices; the link decides which role's set each is looked up in.
TemplateMinutia PairMean(const TemplateSources& sources, std::size_t link, const MinutiaPair& pair)
{
    const std::array<TemplateMinutia, 2> both{
        MinutiaOf(SetOf(sources, static_cast<std::size_t>(kLinkRoles[link][0])), pair.first),
        MinutiaOf(SetOf(sources, static_cast<std::size_t>(kLinkRoles[link][1])), pair.second),
    };
    return MeanMinutia(both);
}

// The role holding most minutiae of the label; the earlier sample on ties.
std::size_t GroupOwner(const TemplateSources& sources, const ConflictLabels& labels, std::int16_t label)
{
    std::array<std::int32_t, kTemplateSamples> held{};
    for (std::size_t role = 0; role < held.size(); ++role)
        held[role] = static_cast<std::int32_t>(std::ranges::count(labels.byRole[role], label));
    std::size_t owner = 0;
    // Ties go by sample number, not by role: with sample 2 as base, the base loses a tie to sample
    // 0 although its role comes first.
    for (std::size_t role = 1; role < held.size(); ++role)
        if (held[role] > held[owner] || (held[role] == held[owner] && sources.sample[role] < sources.sample[owner]))
            owner = role;
    return owner;
}

void AppendGroups(const TemplateSources& sources, const ConflictLabels& labels, std::vector<TemplateMinutia>& out)
{
    for (std::int32_t label = 0; label < labels.count; ++label) {
        const auto value = static_cast<std::int16_t>(label);
        const std::size_t owner = GroupOwner(sources, labels, value);
        const auto& owned = labels.byRole[owner];
        // Only the owner's minutiae go out, so the group's minutiae in the other two samples add
        // nothing to the template.
        for (std::size_t index = 0; index < owned.size(); ++index)
            if (owned[index] == value)
                out.push_back(MinutiaOf(SetOf(sources, owner), index));
    }
}

// Removes the pair whose first (or else second) minutia is `minutia`; a one-to-one list holds
// at most one.
bool TakePair(PairList& list, std::uint8_t minutia, bool onFirst, MinutiaPair& taken)
{
    const auto found = std::ranges::find_if(
        list, [&](const MinutiaPair& pair) { return (onFirst ? pair.first : pair.second) == minutia; });
    if (found == list.end())
        return false;
    // Copied before the erase, which invalidates the iterator. When nothing is found, taken keeps
    // its old value, so it is meaningful only after a true result.
    taken = *found;
    list.erase(found);
    return true;
}

} // namespace

TemplateMinutia MinutiaOf(const MinutiaSet& set, std::size_t index)
{
    return {set.x[index], set.y[index], set.angle[index], set.deviation[index]};
}

std::int32_t CircularMeanAngle(std::span<const std::int32_t> angles)
{
    return CircularMean(angles, [](std::int32_t angle) { return angle; });
}

TemplateMinutia MeanMinutia(std::span<const TemplateMinutia> minutiae)
{
    if (minutiae.empty())
        return {};
    const auto n = static_cast<std::int32_t>(minutiae.size());
    TemplateMinutia mean;
    for (const TemplateMinutia& m : minutiae) {
        mean.x += m.x;
        mean.y += m.y;
        mean.deviation += m.deviation;
    }
    mean.x /= n;
    mean.y /= n;
    mean.deviation /= n;
    mean.angle = CircularMean(minutiae, [](const TemplateMinutia& m) { return m.angle; });
    return mean;
}

std::vector<TemplateMinutia> AssembleTemplate(const TemplateSources& sources,
                                              std::array<PairList, kTemplateSamples> oneToOne,
                                              const ConflictLabels& labels)
{
    std::vector<TemplateMinutia> out;
    out.reserve(static_cast<std::size_t>(kTemplateSamples * kPairIndexRange));
    AppendGroups(sources, labels, out);

    PairList& baseSecond = oneToOne[kBaseSecondOther];
    PairList& firstSecond = oneToOne[kFirstOtherSecondOther];
    MinutiaPair taken;
    for (const MinutiaPair& pair : oneToOne[kBaseFirstOther]) {
        // Taking the base-second pair out here keeps the second loop from putting out the same
        // base minutia again.
        if (TakePair(baseSecond, pair.first, true, taken)) {
            const std::array<TemplateMinutia, kTemplateSamples> three{
                MinutiaOf(SetOf(sources, kBaseRole), pair.first),
                MinutiaOf(SetOf(sources, kFirstOtherRole), pair.second),
                MinutiaOf(SetOf(sources, kSecondOtherRole), taken.second),
            };
            out.push_back(MeanMinutia(three));
        } else {
            out.push_back(PairMean(sources, kBaseFirstOther, pair));
        }
        // This first-other minutia is now covered, so its first-second pair must not yield another
        // mean, whichever second-other minutia it names. With {4, 9}, {4, 2} and {9, 2} the
        // outcome is one mean of three. The result is ignored because there may be no such pair.
        TakePair(firstSecond, pair.second, true, taken);
    }
    // What is left here are pairs whose base minutia has no base-first partner.
    for (const MinutiaPair& pair : baseSecond) {
        out.push_back(PairMean(sources, kBaseSecondOther, pair));
        // The second-other minutia stands second in both links, hence the search on the second
        // side.
        TakePair(firstSecond, pair.second, false, taken);
    }
    // These pairs have a first-other minutia without a base partner, and no base-second mean from
    // the loop above has claimed their second-other minutia.
    for (const MinutiaPair& pair : firstSecond)
        out.push_back(PairMean(sources, kFirstOtherSecondOther, pair));
    return out;
}
