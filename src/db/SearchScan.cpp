// The full identification by streaming: every candidate must be compared, so the templates are
// read once in the table's order (one statement, nothing sorted, no temporary space), in
// batches that the search pool compares while the next one is read, and only the matches are
// put in the search's order at the end.

#include "db/FingerprintDatabase.h"

#include "app/LangText.h"
#include "app/TextIds.h"
#include "db/CandidateOrder.h"
#include "db/CandidateQueries.h"
#include "db/SearchBatch.h"
#include "db/SearchPool.h"
#include "match/EngineSettings.h"
#include "match/FingerSample.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

struct FoundMatch {
    CandidateKey key;
    std::uint32_t perid = 0;
    std::uint32_t similarity = 0;
    QString description;
    bool imported = false;
};

} // namespace

int CFingerprintDatabase::IdentifyByScanning(CFingerSample& probe, MatchList& list, std::int32_t hand,
                                             std::int32_t finger, const EngineSettings& engine,
                                             std::int32_t excludedFpid)
{
    const std::int32_t probeG = probe.Singular().g;
    QSqlQuery query;
    query.setForwardOnly(true);
    if (!Prepare(query, CandidateRowsQuery(m_keepsTemplateOrigin) + CandidateFilter(hand, finger)) || !query.exec())
        return kRecordFailed;
    SearchWorkers workers;
    if (!MakeSearchWorkers(probe, engine, SearchThreads(m_searchSettings.threads), workers))
        return kRecordFailed;

    // The next candidates with their distances, at most `size`; false when the rows cannot be
    // read on.
    struct Batch {
        std::vector<SearchCandidate> candidates;
        std::vector<std::int64_t> distances;
    };
    const auto batchSize = static_cast<std::size_t>(std::max(1, m_searchSettings.candidatesPerBatch));
    const auto readBatch = [&](Batch& batch) {
        batch.candidates.clear();
        batch.distances.clear();
        while (batch.candidates.size() < batchSize && query.next()) {
            SearchCandidate candidate = ReadCandidateRow(query);
            if (excludedFpid != 0 && candidate.FPID == excludedFpid)
                continue;
            batch.distances.push_back(CandidateDistance(ReadCandidateG(query), probeG, m_engine));
            batch.candidates.push_back(std::move(candidate));
        }
        return !query.lastError().isValid();
    };
    Batch batch;
    Batch following;
    SearchResults results;
    std::vector<FoundMatch> found;
    bool readable = readBatch(batch);
    std::size_t compared = 0;
    while (readable && !batch.candidates.empty()) {
        CompareBatch(workers, batch.candidates, false, results, [&] { readable = readBatch(following); });
        for (std::size_t i = 0; i < batch.candidates.size(); ++i) {
            const SearchCandidate& candidate = batch.candidates[i];
            if (!results[i] || !ReachesThreshold(*results[i], workers.front()->ThresholdFor(candidate)))
                continue;
            found.push_back({{batch.distances[i], candidate.FPID}, static_cast<std::uint32_t>(candidate.PERID),
                             *results[i], candidate.FPDESC, candidate.imported});
        }
        compared += batch.candidates.size();
        if (m_progress)
            m_progress(QStringLiteral("%1 %2").arg(LangText(TextId::kInProgress)).arg(compared));
        std::swap(batch, following);
    }
    if (!readable)
        return kRecordFailed;
    query.finish();
    std::stable_sort(found.begin(), found.end(),
                     [](const FoundMatch& a, const FoundMatch& b) { return a.key < b.key; });
    for (const FoundMatch& match : found)
        list.Append(static_cast<std::uint32_t>(match.key.fpid), match.perid, match.similarity, match.description,
                    match.imported);
    probe.RequestRefresh();
    return FillInOwners(list);
}
