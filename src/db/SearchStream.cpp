// The first-match identification that reads the candidates from the database as it compares
// them: first the keys of every candidate (FPID and g, no blob), put in order here, then the
// templates in batches of that order, each read while the one before is compared on every core.
// The engine sorts nothing, so a search needs no temporary space however many templates there
// are, and it reads the templates of its first batches only. (A full search reads them all in
// the table's order: SearchScan.cpp.)

#include "db/FingerprintDatabase.h"

#include "app/LangText.h"
#include "app/TextIds.h"
#include "db/CandidateOrder.h"
#include "db/CandidateQueries.h"
#include "db/ReadSnapshot.h"
#include "db/SearchBatch.h"
#include "db/SearchPool.h"
#include "db/StoredText.h"
#include "db/TemplateColumns.h"
#include "match/EngineSettings.h"
#include "match/FingerSample.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <span>
#include <unordered_map>

namespace {

constexpr const char* kKeyColumns = "SELECT b.FPID, c.g";

std::optional<std::int64_t> ReadG(const QVariant& value)
{
    return value.isNull() ? std::nullopt : std::optional<std::int64_t>(value.toLongLong());
}

} // namespace

// The candidates of the filters in search order; false when they cannot be read.
bool CFingerprintDatabase::ReadCandidateKeys(std::vector<CandidateKey>& keys, const QString& filter,
                                             std::int32_t probeG, std::int32_t excludedFpid)
{
    QSqlQuery query;
    query.setForwardOnly(true);
    const QString sql = QString::fromLatin1(kKeyColumns) + QString::fromLatin1(kCandidateTables) +
                        QString::fromLatin1(kCandidateCondition) + filter;
    if (!Prepare(query, sql) || !query.exec())
        return false;
    while (query.next()) {
        const std::int32_t fpid = ReadNumber(query.value(0));
        if (excludedFpid == 0 || fpid != excludedFpid)
            keys.push_back({CandidateDistance(ReadG(query.value(1)), probeG, m_engine), fpid});
    }
    if (query.lastError().isValid())
        return false;
    query.finish();
    std::sort(keys.begin(), keys.end());
    return true;
}

// The candidates of `keys` with their templates, in the keys' order; one that is gone is left
// out. False when the rows cannot be read.
bool CFingerprintDatabase::ReadCandidates(std::span<const CandidateKey> keys, const QString& filter,
                                          std::int32_t probeG, std::vector<SearchCandidate>& batch)
{
    batch.clear();
    if (keys.empty())
        return true;
    std::vector<std::int32_t> fpids;
    for (const CandidateKey& key : keys)
        fpids.push_back(key.fpid);
    std::sort(fpids.begin(), fpids.end());
    fpids.erase(std::unique(fpids.begin(), fpids.end()), fpids.end());
    QSqlQuery query;
    query.setForwardOnly(true);
    const QString sql = CandidateRowsQuery(m_keepsTemplateOrigin) + filter + QString::fromLatin1(kFpidSelection).arg(NumberList(fpids));
    if (!Prepare(query, sql) || !query.exec())
        return false;
    // A fingerprint with two template rows (written around the program) is two candidates; each
    // key takes the row of its own distance.
    struct Fetched {
        std::int64_t distance;
        SearchCandidate candidate;
        bool taken = false;
    };
    std::unordered_multimap<std::int32_t, Fetched> fetched;
    while (query.next()) {
        SearchCandidate candidate = ReadCandidateRow(query);
        const std::int64_t distance = CandidateDistance(ReadCandidateG(query), probeG, m_engine);
        const std::int32_t fpid = candidate.FPID;
        fetched.emplace(fpid, Fetched{distance, std::move(candidate)});
    }
    if (query.lastError().isValid())
        return false;
    query.finish();
    for (const CandidateKey& key : keys) {
        const auto [first, last] = fetched.equal_range(key.fpid);
        for (auto row = first; row != last; ++row) {
            if (row->second.taken || row->second.distance != key.distance)
                continue;
            row->second.taken = true;
            batch.push_back(std::move(row->second.candidate));
            break;
        }
    }
    return true;
}

int CFingerprintDatabase::IdentifyByStreaming(CFingerSample& probe, MatchList& list, std::int32_t hand,
                                              std::int32_t finger, const EngineSettings& engine,
                                              std::int32_t excludedFpid)
{
    if (engine.fullSearch)
        return IdentifyByScanning(probe, list, hand, finger, engine, excludedFpid);
    const std::int32_t probeG = probe.Singular().g;
    const QString filter = CandidateFilter(hand, finger);
    CReadSnapshot snapshot(Connection(), m_engine);
    std::vector<CandidateKey> keys;
    if (!ReadCandidateKeys(keys, filter, probeG, excludedFpid))
        return kRecordFailed;

    SearchWorkers workers;
    if (!MakeSearchWorkers(probe, engine, SearchThreads(m_searchSettings.threads), workers))
        return kRecordFailed;

    const auto batchSize = static_cast<std::size_t>(std::max(1, m_searchSettings.candidatesPerBatch));
    const bool stopAtFirstMatch = !engine.fullSearch;
    std::size_t read = 0;
    const auto readBatch = [&](std::vector<SearchCandidate>& batch) {
        const std::size_t count = std::min(batchSize, keys.size() - read);
        const bool readable = ReadCandidates(std::span(keys).subspan(read, count), filter, probeG, batch);
        read += count;
        return readable;
    };
    std::vector<SearchCandidate> batch;
    std::vector<SearchCandidate> following;
    SearchResults results;
    bool readable = readBatch(batch);
    std::size_t compared = 0;
    bool matched = false;
    while (readable && read > compared && !(matched && stopAtFirstMatch)) {
        const std::size_t batchKeys = read - compared;
        // The next batch is read while this one is compared.
        CompareBatch(workers, batch, stopAtFirstMatch, results, [&] { readable = readBatch(following); });
        for (std::size_t i = 0; i < batch.size() && !(matched && stopAtFirstMatch); ++i) {
            const SearchCandidate& candidate = batch[i];
            if (!results[i] || !ReachesThreshold(*results[i], workers.front()->ThresholdFor(candidate)))
                continue;
            list.Append(static_cast<std::uint32_t>(candidate.FPID), static_cast<std::uint32_t>(candidate.PERID),
                        *results[i], candidate.FPDESC, candidate.imported);
            matched = true;
        }
        compared += batchKeys;
        if (m_progress)
            m_progress(QStringLiteral("%1 %2").arg(LangText(TextId::kInProgress)).arg(compared));
        std::swap(batch, following);
    }
    // A first-match search that found its match does not care whether the rows read ahead
    // after it could be read.
    if (!readable && !(matched && stopAtFirstMatch))
        return kRecordFailed;
    snapshot.End();
    probe.RequestRefresh();
    return FillInOwners(list);
}
