/*
 * Turns the pair lists of three samples into a base choice, cleaned one-to-one lists and numbered
 * groups of conflicts. Lists are indexed by link and labels by role; kLinkRoles tells which role
 * each side of a pair belongs to. The clean-up reads the conflict lists, so it has to run before
 * they are moved into the labelling, which empties its own copy.
 */
#include "match/GeneralizeMerge.h"

#include <bitset>
#include <utility>

namespace {

std::uint8_t Side(const MinutiaPair& pair, std::size_t side) { return side == 0 ? pair.first : pair.second; }

// The link other than `link` in which `role` takes part, and the role's side in it.
std::pair<std::size_t, std::size_t> OtherLinkOf(TemplateRole role, std::size_t link)
{
    for (std::size_t other = 0; other < kLinkRoles.size(); ++other) {
        if (other == link)
            continue;
        for (std::size_t side = 0; side < 2; ++side)
            if (kLinkRoles[other][side] == role)
                return {other, side};
    }
    return {link, 0}; // every role takes part in exactly two links
}

std::int16_t& LabelOf(ConflictLabels& labels, std::size_t link, std::size_t side, const MinutiaPair& pair)
{
    return labels.byRole[static_cast<std::size_t>(kLinkRoles[link][side])][Side(pair, side)];
}

// Spreads `label` over every conflict pair reachable from the minutiae that already carry it.
void SpreadLabel(std::array<PairList, kTemplateSamples>& conflicts, std::int16_t label, ConflictLabels& labels)
{
    // A pair labelled late can make one passed over earlier reachable, even in another link, so
    // the passes repeat until one erases nothing. Each repeat follows at least one erased pair, so
    // the loop ends.
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t link = 0; link < conflicts.size(); ++link) {
            PairList& list = conflicts[link];
            for (std::size_t p = 0; p < list.size();) {
                std::int16_t& a = LabelOf(labels, link, 0, list[p]);
                std::int16_t& b = LabelOf(labels, link, 1, list[p]);
                if (a == label || b == label) {
                    a = b = label;
                    // The next pair slides into position p, so p must not advance.
                    list.erase(list.begin() + static_cast<std::ptrdiff_t>(p));
                    changed = true;
                } else {
                    ++p;
                }
            }
        }
    }
}

} // namespace

std::int32_t ChooseBase(const std::array<std::size_t, kTemplateSamples>& oneToOneCounts)
{
    const std::array<std::size_t, kTemplateSamples> bySample{
        oneToOneCounts[0] + oneToOneCounts[1], // {0, 1} and {0, 2}
        oneToOneCounts[0] + oneToOneCounts[2], // {0, 1} and {1, 2}
        oneToOneCounts[1] + oneToOneCounts[2], // {0, 2} and {1, 2}
    };
    std::int32_t base = 0;
    // The strict comparison keeps the lower sample on ties: counts 10, 12, 12 give sums 22, 22, 24
    // and base 2, while 10, 10, 10 gives base 0.
    for (std::int32_t sample = 1; sample < kTemplateSamples; ++sample)
        if (bySample[static_cast<std::size_t>(sample)] > bySample[static_cast<std::size_t>(base)])
            base = sample;
    return base;
}

bool RemoveConflictingPairs(TemplatePairs& pairs)
{
    bool removed = false;
    for (std::size_t link = 0; link < pairs.conflicts.size(); ++link) {
        for (std::size_t side = 0; side < 2; ++side) {
            std::bitset<kPairIndexRange> competing;
            for (const MinutiaPair& pair : pairs.conflicts[link])
                competing.set(Side(pair, side));
            // Plain variables: a lambda may not capture structured bindings in every compiler.
            const std::pair<std::size_t, std::size_t> other = OtherLinkOf(kLinkRoles[link][side], link);
            const std::size_t otherLink = other.first;
            const std::size_t otherSide = other.second;
            // A conflict {4, 9} between base and first other removes the base-second pair of base
            // minutia 4 and the first-second pair of first-other minutia 9. The |= does not
            // short-circuit, so the erase runs even once removed is true.
            removed |= std::erase_if(pairs.oneToOne[otherLink], [&](const MinutiaPair& pair) {
                           return competing.test(Side(pair, otherSide));
                       }) > 0;
        }
    }
    return removed;
}

ConflictLabels LabelConflictGroups(std::array<PairList, kTemplateSamples> conflicts)
{
    ConflictLabels labels;
    // Zero is a real label, so the zero-initialised slots must be reset before a group is
    // numbered.
    for (auto& role : labels.byRole)
        role.fill(kNoLabel);
    for (;;) {
        std::size_t link = 0;
        while (link < conflicts.size() && conflicts[link].empty())
            ++link;
        if (link == conflicts.size())
            break;
        // At most one label per two minutiae of the three samples, so the label always fits.
        const auto label = static_cast<std::int16_t>(labels.count++);
        const MinutiaPair seed = conflicts[link].front();
        conflicts[link].erase(conflicts[link].begin());
        // Earlier groups took every pair they could reach, so neither minutia of the seed carries
        // a label yet.
        LabelOf(labels, link, 0, seed) = label;
        LabelOf(labels, link, 1, seed) = label;
        SpreadLabel(conflicts, label, labels);
    }
    return labels;
}
