// The one-to-one search over the fingerprints of one person, the owners' texts of a search's
// matches, and the listing of a person's fingerprints.

#include "db/FingerprintDatabase.h"

#include "db/IdentifierCriteria.h"
#include "db/RowListing.h"
#include "db/SearchWorker.h"
#include "db/StoredText.h"
#include "match/FingerSample.h"
#include "match/EngineSettings.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <optional>
#include <unordered_map>

namespace {

constexpr const char* kCriteriaFingerprints = "select FPID, PERID, FPDESC from Fingerprints";
constexpr const char* kWhere = " where ";
constexpr const char* kFingerprintOrder = " order by FPID";
constexpr const char* kOwnerQuery = "select NAME, SURNAME, PERDESC from Persons where PERID = %d";
constexpr const char* kPersonFingerprints =
    "Select Fingerprints.PERID, Fingerprints.FPID, Fingerprints.HAND, Fingerprints.FINGER, "
    "HANDS.DESRIPTION as HDESC, FINGERS.DESCRIPTION as FDESC,Fingerprints.FPDESC from Fingerprints, "
    "HANDS,FINGERS where HANDS.HAND = Fingerprints.HAND and FINGERS.FINGER = Fingerprints.FINGER and "
    "Fingerprints.PERID = %d";


} // namespace

int CFingerprintDatabase::Verify(CFingerSample& probe, MatchList& list, const FingerprintRecord& criteria)
{
    return Verify(probe, list, criteria, ProcessEngineSettings());
}

int CFingerprintDatabase::Verify(CFingerSample& probe, MatchList& list, const FingerprintRecord& criteria,
                                 const EngineSettings& engine, std::int32_t* closestFpid)
{
    if (!m_open || RefreshChanged(kPersonsChanged) < 0 || RefreshChanged(kTemplatesChanged) < 0 ||
        RefreshChanged(kFingerprintsChanged) < 0)
        return kRecordFailed;
    // Without a person or a fingerprint the one-to-one check would compare with every stored
    // fingerprint: a verification that a one-to-many search silently replaced.
    const QString where = IdentifierCriteria(criteria);
    if (where.isEmpty())
        return kRecordFailed;
    const QString sql = QString::fromLatin1(kCriteriaFingerprints) + QString::fromLatin1(kWhere) + where;
    QSqlQuery query;
    if (!Prepare(query, sql + QString::fromLatin1(kFingerprintOrder)) || !query.exec())
        return kRecordFailed;
    std::vector<SearchCandidate> candidates;
    const int read = ForEachRow(query, [&](const QSqlQuery& row) {
        SearchCandidate candidate;
        candidate.FPID = ReadNumber(row.value(0));
        candidate.PERID = ReadNumber(row.value(1));
        candidate.FPDESC = ReadText(row.value(2));
        candidates.push_back(std::move(candidate));
        return 0;
    });
    if (read < 0 || candidates.empty())
        return kRecordFailed;
    query.finish();

    // Every fingerprint of the person is expected to have a template: one that cannot be
    // loaded, or that the matcher refuses, fails the whole verification.
    const std::int32_t threshold = engine.sample.matchingThreshold;
    CSearchWorker worker(probe, engine.allowedRotation, threshold, engine.params);
    std::optional<std::uint32_t> closest;
    for (SearchCandidate& candidate : candidates) {
        candidate.hasTemplate = ReadTemplate(candidate.FPID, candidate.stored);
        candidate.imported = IsTemplateImported(candidate.FPID);
        // A picture that gave no features is compared as nothing alike: the verification is
        // refused, not failed, since the person does have fingerprints.
        const auto similarity = probe.IsValid() ? worker.Compare(candidate) : std::optional<std::uint32_t>(0);
        if (!similarity)
            return kRecordFailed;
        if (!closest || *similarity > *closest) {
            closest = similarity;
            if (closestFpid)
                *closestFpid = candidate.FPID;
        }
        if (ReachesThreshold(*similarity, worker.ThresholdFor(candidate)))
            list.Append(static_cast<std::uint32_t>(candidate.FPID), static_cast<std::uint32_t>(candidate.PERID),
                        *similarity, candidate.FPDESC, candidate.imported);
    }
    probe.RequestRefresh();
    return FillInOwners(list);
}

int CFingerprintDatabase::FillInOwners(MatchList& list)
{
    // Each owner is read once, however many of its fingerprints matched; nullopt: deleted.
    struct Owner {
        QString NAME, SURNAME, PERDESC;
    };
    std::unordered_map<std::uint32_t, std::optional<Owner>> owners;
    for (std::int32_t i = 0; i < list.count;) {
        const auto index = static_cast<std::size_t>(i);
        const std::uint32_t perid = list.PERID[index];
        auto known = owners.find(perid);
        if (known == owners.end()) {
            QSqlQuery query;
            if (!Prepare(query, QString::asprintf(kOwnerQuery, static_cast<std::int32_t>(perid))) || !query.exec())
                return kRecordFailed;
            std::optional<Owner> owner;
            if (query.next())
                owner = Owner{ReadText(query.value(0)), ReadText(query.value(1)), ReadText(query.value(2))};
            else if (query.lastError().isValid())
                return kRecordFailed;
            known = owners.emplace(perid, std::move(owner)).first;
        }
        if (!known->second) {
            // The owner was deleted since the fingerprint was read.
            list.Remove(i);
            continue;
        }
        list.NAME[index] = known->second->NAME;
        list.SURNAME[index] = known->second->SURNAME;
        list.PERDESC[index] = known->second->PERDESC;
        ++i;
    }
    return 0;
}

int CFingerprintDatabase::ListPersonFingerprints(std::int32_t perid, const PersonFingerprintSink& sink)
{
    QSqlQuery query;
    if (!Prepare(query, QString::asprintf(kPersonFingerprints, perid)) || !query.exec())
        return kRecordFailed;
    return ForEachRow(query, [&](const QSqlQuery& row) {
        return sink(PersonFingerprintRow{ReadNumber(row.value(1)), ReadNumber(row.value(2)), ReadNumber(row.value(3)),
                                         ReadText(row.value(4)), ReadText(row.value(5)), ReadText(row.value(6))});
    });
}
