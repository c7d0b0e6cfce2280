// The identification over the gallery in memory: brought up to date with the database's change
// log, then walked from the probe's g outwards in growing groups that the search pool compares
// on every core. A first-match search ends with the group that holds its match; a full search
// compares the whole gallery at once.

#include "db/FingerprintDatabase.h"

#include "app/LangText.h"
#include "app/TextIds.h"
#include "db/GalleryWalk.h"
#include "db/SearchBatch.h"
#include "db/SearchPool.h"
#include "db/TemplateGallery.h"
#include "match/EngineSettings.h"
#include "match/FingerSample.h"

#include <algorithm>

namespace {

// The first groups of a first-match search are small, so that a match among the nearest
// candidates is found after a few comparisons; each following group is twice as large, up to
// the groups of a full search, which let the status bar count between them.
constexpr std::size_t kFirstGroup = 64;
constexpr std::size_t kLargestGroup = 16384;
// The candidates a thread takes at least: waking a thread costs about as much as a comparison.
constexpr std::size_t kCandidatesPerThread = 16;

} // namespace

int CFingerprintDatabase::UpdateGallery()
{
    if (!m_gallery)
        m_gallery = std::make_unique<CTemplateGallery>();
    GalleryProgress progress;
    if (m_progress)
        progress = [this](std::size_t rows) {
            m_progress(QStringLiteral("%1 %2").arg(LangText(TextId::kInProgress)).arg(rows));
        };
    return m_gallery->Update(Connection(), m_engine, m_keepsTemplateOrigin, progress);
}

int CFingerprintDatabase::IdentifyInMemory(CFingerSample& probe, MatchList& list, std::int32_t hand,
                                           std::int32_t finger, const EngineSettings& engine,
                                           std::int32_t excludedFpid)
{
    SearchWorkers workers;
    if (!MakeSearchWorkers(probe, engine, SearchThreads(m_searchSettings.threads), workers))
        return kRecordFailed;
    const std::vector<GalleryEntry>& entries = m_gallery->Entries();
    CGalleryWalk walk(entries, std::int64_t{probe.Singular().g}, m_engine, {hand, finger, excludedFpid});
    const bool stopAtFirstMatch = !engine.fullSearch;
    // A full search goes in the largest groups: between them the progress is told.
    std::size_t groupSize = stopAtFirstMatch ? kFirstGroup : kLargestGroup;
    std::vector<std::uint32_t> group;
    SearchResults results;
    std::size_t compared = 0;
    bool matched = false;
    while (!(matched && stopAtFirstMatch)) {
        group.clear();
        if (!walk.Next(groupSize, group))
            break;
        groupSize = std::min(groupSize * 2, kLargestGroup);
        CompareInOrder(
            workers, group.size(),
            [&](CSearchWorker& worker, std::size_t i) {
                const GalleryEntry& entry = entries[group[i]];
                return worker.Compare(entry.Minutiae(), entry.Singular(),
                                      entry.hasG ? std::optional<std::int32_t>(static_cast<std::int32_t>(entry.g))
                                                 : std::nullopt,
                                      entry.imported);
            },
            [&](const CSearchWorker& worker, std::size_t i) { return worker.ThresholdFor(entries[group[i]].imported); },
            stopAtFirstMatch, results, {}, kCandidatesPerThread);
        for (std::size_t i = 0; i < group.size() && !(matched && stopAtFirstMatch); ++i) {
            const GalleryEntry& entry = entries[group[i]];
            if (!results[i] || !ReachesThreshold(*results[i], workers.front()->ThresholdFor(entry.imported)))
                continue;
            list.Append(static_cast<std::uint32_t>(entry.fpid), static_cast<std::uint32_t>(entry.perid), *results[i],
                        entry.Description(), entry.imported);
            matched = true;
        }
        compared += group.size();
        if (m_progress)
            m_progress(QStringLiteral("%1 %2").arg(LangText(TextId::kInProgress)).arg(compared));
    }
    probe.RequestRefresh();
    return FillInOwners(list);
}
