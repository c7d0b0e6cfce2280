// The candidate searches on both engines, with drawn minutia sets whose similarities to the
// probe are known beforehand through the sample's own Match.

#include "RecordTestFixture.h"

#include "../match/MatchTestSets.h"
#include "app/TextIds.h"
#include "db/DatabaseSchema.h"
#include "db/MatchList.h"
#include "match/MatchFeatures.h"
#include "match/Thresholds.h"

#include <QSqlQuery>

#include <algorithm>
#include <vector>

namespace {


// The sample as the database would load it from these features.
void LoadFeatures(CFingerSample& sample, const MinutiaSet& minutiae, const SingularSet& singular, int g)
{
    CFeatureBlobs blobs;
    blobs.stored.minutiae = WriteMinutiaBlob(minutiae);
    blobs.stored.singular = WriteSingularBlob(singular);
    blobs.stored.g = g;
    ASSERT_TRUE(sample.Load(&blobs, 1));
}

struct Features {
    std::unique_ptr<MinutiaSet> minutiae;
    SingularSet singular;
    int g = 0;
};

Features Drawn(std::uint32_t seed, int count, int g)
{
    return {RandomSet(seed, count), OneCore(150, 150, 90), g};
}

// The first `count` minutiae of the set, grid kept.
Features PartOf(const Features& whole, int count, int g)
{
    Features part{CopyOf(*whole.minutiae), whole.singular, g};
    part.minutiae->count = count;
    return part;
}

std::vector<std::uint32_t> Fpids(const MatchList& list) { return list.FPID; }

} // namespace

TEST(MatchList, BestIsTheFirstHighestThroughAppendsAndRemovals)
{
    MatchList list;
    for (const std::uint32_t similarity : {5u, 9u, 9u, 3u})
        list.Append(similarity, 1, similarity, QStringLiteral("d"));
    EXPECT_EQ(list.count, 4);
    EXPECT_EQ(list.best, 1); // the later 9 is not strictly greater
    list.Remove(1);
    EXPECT_EQ(list.best, 1); // the other 9, now at index 1
    list.Remove(1);
    EXPECT_EQ(list.best, 0);
    EXPECT_EQ(list.similarity, (std::vector<std::uint32_t>{5, 3}));
    list.Remove(7); // outside: nothing
    list.Remove(0);
    list.Remove(0);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.best, 0);
    EXPECT_TRUE(list.NAME.empty() && list.FPDESC.empty());
}

class SearchTest : public RecordTest {
protected:
    void SetUp() override
    {
        RecordTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_savedSettings = CurrentSampleSettings();
        CreateProcessMatchContext();
        m_person = AddPersonNamed(QStringLiteral("Owner"));
        LoadFeatures(m_probe, *m_probeFeatures.minutiae, m_probeFeatures.singular, m_probeFeatures.g);
    }
    void TearDown() override
    {
        SetSampleSettings(m_savedSettings);
        FreeProcessMatchContext();
        RecordTest::TearDown();
    }

    void SetThreshold(std::int32_t threshold)
    {
        SampleSettings settings = m_savedSettings;
        settings.matchingThreshold = threshold;
        SetSampleSettings(settings);
    }
    void SetSearch(bool fullSearch, std::int32_t threads = 1, std::int32_t perBatch = 256)
    {
        SearchSettings search;
        search.fullSearch = fullSearch;
        search.threads = threads;
        search.candidatesPerBatch = perBatch;
        db.SetSearchSettings(search);
    }

    // The probe's similarity to the features through the sample's Match.
    std::int32_t SimilarityTo(const Features& features)
    {
        CFingerSample probe;
        CFingerSample candidate;
        LoadFeatures(probe, *m_probeFeatures.minutiae, m_probeFeatures.singular, m_probeFeatures.g);
        LoadFeatures(candidate, *features.minutiae, features.singular, features.g);
        return probe.Match(candidate, 360);
    }

    int Store(const Features& features, int hand = 1, int finger = 2, int perid = 0)
    {
        CFingerSample sample;
        LoadFeatures(sample, *features.minutiae, features.singular, features.g);
        return AddFingerprintOf(perid != 0 ? perid : m_person, sample, hand, finger);
    }

    MatchList Identify(int hand = 0, int finger = 0)
    {
        MatchList list;
        EXPECT_EQ(db.Identify(m_probe, list, hand, finger), 0);
        return list;
    }

    SampleSettings m_savedSettings;
    Features m_probeFeatures = Drawn(1, 40, 100);
    CFingerSample m_probe;
    int m_person = 0;
};

LORVANE_RECORD_TEST_ENGINES(SearchTest);

TEST_P(SearchTest, FirstMatchEndsAtTheNearestInDensityAndFullSearchFindsAllWithThresholdIncluded)
{
    const Features nearUnrelated = Drawn(2, 40, 100); // distance 0
    const Features nearPart = PartOf(m_probeFeatures, 22, 101); // distance 1, the lower score
    const Features farCopy = PartOf(m_probeFeatures, 40, 95); // distance 5, the higher score
    const std::int32_t unrelated = SimilarityTo(nearUnrelated);
    const std::int32_t part = SimilarityTo(nearPart);
    const std::int32_t copy = SimilarityTo(farCopy);
    ASSERT_LT(unrelated, part);
    ASSERT_LT(part, copy);
    const int farFpid = Store(farCopy);
    const int nearFpid = Store(nearPart);
    Store(nearUnrelated);

    SetThreshold(part); // equal to the threshold is a match
    SetSearch(false);
    MatchList first = Identify();
    EXPECT_EQ(Fpids(first), (std::vector<std::uint32_t>{std::uint32_t(nearFpid)}));
    ASSERT_EQ(first.count, 1);
    EXPECT_EQ(first.similarity[0], std::uint32_t(part));
    EXPECT_EQ(first.NAME[0], QStringLiteral("Owner"));
    EXPECT_EQ(first.SURNAME[0], QStringLiteral(" ")); // stored as one space
    EXPECT_EQ(first.FPDESC[0], QStringLiteral("d"));
    EXPECT_TRUE(m_probe.NeedsRefresh());

    SetSearch(true);
    MatchList full = Identify();
    EXPECT_EQ(Fpids(full), (std::vector<std::uint32_t>{std::uint32_t(nearFpid), std::uint32_t(farFpid)}));
    EXPECT_EQ(full.best, 1);

    SetThreshold(part + 1);
    EXPECT_EQ(Fpids(Identify()), (std::vector<std::uint32_t>{std::uint32_t(farFpid)}));
}

TEST_P(SearchTest, FiltersAdmitTheUnknownHandAndFingerAndEqualDistancesGoByFpid)
{
    struct Stored {
        int hand, finger;
    };
    const std::vector<Stored> gallery = {{1, 2}, {3, 2}, {2, 2}, {1, 6}, {1, 4}, {2, 6}, {3, 6}};
    std::vector<std::uint32_t> fpids;
    for (const Stored& s : gallery)
        fpids.push_back(std::uint32_t(Store(PartOf(m_probeFeatures, 40, 100), s.hand, s.finger)));
    const auto of = [&](std::initializer_list<int> indices) {
        std::vector<std::uint32_t> expected;
        for (const int i : indices)
            expected.push_back(fpids[std::size_t(i)]);
        return expected;
    };
    struct Case {
        int hand, finger;
        std::vector<std::uint32_t> expected;
    };
    const std::vector<Case> cases = {
        {0, 0, of({0, 1, 2, 3, 4, 5, 6})},
        {1, 0, of({0, 1, 3, 4, 6})},
        {0, 2, of({0, 1, 2, 3, 5, 6})},
        {1, 2, of({0, 1, 3, 6})},
        {2, 4, of({5, 6})},
        {3, 6, of({6})}, // filtering by the unknown codes admits only them
    };
    SetThreshold(0);
    SetSearch(true);
    for (const Case& c : cases)
        EXPECT_EQ(Fpids(Identify(c.hand, c.finger)), c.expected) << "hand " << c.hand << " finger " << c.finger;
    SetSearch(false);
    EXPECT_EQ(Fpids(Identify(2, 0)), of({1})); // the lowest FPID among the equally near
}

TEST_P(SearchTest, OwnerDeletedDuringTheScanIsDroppedAndBestFollows)
{
    const int gone = AddPersonNamed(QStringLiteral("Gone"));
    const int kept = Store(PartOf(m_probeFeatures, 22, 100));
    Store(PartOf(m_probeFeatures, 40, 101), 1, 2, gone); // the best, until its owner goes
    Store(Drawn(3, 40, 102)); // a later batch
    SetThreshold(SimilarityTo(PartOf(m_probeFeatures, 22, 100)));
    SetSearch(true, 2, 1);
    bool deleted = false;
    db.SetProgress([&](const QString&) {
        // As another program's DeletePerson would, in the order the keys allow.
        if (!deleted) {
            Rows(QStringLiteral("delete from datafp4 where fpid in (select FPID from Fingerprints where PERID = %1)")
                     .arg(gone));
            Rows(QStringLiteral("delete from Fingerprints where PERID = %1").arg(gone));
            Rows(QStringLiteral("delete from Persons where PERID = %1").arg(gone));
        }
        deleted = true;
    });
    const MatchList list = Identify();
    db.SetProgress({});
    EXPECT_TRUE(deleted);
    EXPECT_EQ(Fpids(list), (std::vector<std::uint32_t>{std::uint32_t(kept)}));
    EXPECT_EQ(list.best, 0);
    EXPECT_EQ(list.NAME, (std::vector<QString>{QStringLiteral("Owner")}));
}

TEST_P(SearchTest, DamagedTemplatesAreSkippedByIdentifyAndFailVerify)
{
    const int damagedOwner = AddPersonNamed(QStringLiteral("Damaged"));
    const Features copy = PartOf(m_probeFeatures, 40, 90);
    const int good = Store(copy);
    Blob absurdCount = WriteMinutiaBlob(*copy.minutiae);
    std::fill_n(absurdCount.begin(), 4, std::uint8_t{0xFF});
    Features outOfRange = PartOf(m_probeFeatures, 40, 100);
    outOfRange.minutiae->angle[3] = 5000;
    struct Damage {
        const char* what;
        Blob minutiae;
        const char* afterwards; // SQL run on the row, "%1" the FPID
    };
    const std::vector<Damage> damages = {
        {"null blob", WriteMinutiaBlob(*copy.minutiae), "update datafp4 set fpdata = null where fpid = %1"},
        {"short blob", Blob{1, 2}, nullptr},
        {"absurd count", absurdCount, nullptr},
        {"angle out of range", WriteMinutiaBlob(*outOfRange.minutiae), nullptr},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        // Nearer in density than the good one, so the first-match search meets it first.
        const int fpid = Store(PartOf(m_probeFeatures, 40, 100), 1, 2, damagedOwner);
        ASSERT_EQ(db.DeleteTemplates(fpid), 0);
        StoredTemplate stored{damage.minutiae, WriteSingularBlob(copy.singular), 100};
        ASSERT_TRUE(db.WriteTemplate(fpid, stored));
        if (damage.afterwards != nullptr)
            Rows(QString::fromLatin1(damage.afterwards).arg(fpid));

        SetThreshold(1);
        for (const bool fullSearch : {false, true}) {
            SetSearch(fullSearch);
            EXPECT_EQ(Fpids(Identify()), (std::vector<std::uint32_t>{std::uint32_t(good)}));
        }
        MatchList verified;
        FingerprintRecord criteria;
        criteria.PERID = damagedOwner;
        EXPECT_LT(db.Verify(m_probe, verified, criteria), 0);
        ASSERT_EQ(db.DeleteFingerprints(criteria), 0);
    }
}

TEST_P(SearchTest, VerifyComparesEveryFingerprintOfTheCriteria)
{
    const int other = AddPersonNamed(QStringLiteral("Other"));
    const int part = Store(PartOf(m_probeFeatures, 22, 100));
    const int unrelated = Store(Drawn(4, 40, 100));
    const int copy = Store(PartOf(m_probeFeatures, 40, 100));
    const int othersCopy = Store(PartOf(m_probeFeatures, 40, 100), 1, 2, other);
    const int lonely = AddPersonNamed(QStringLiteral("Lonely"));
    SetThreshold(SimilarityTo(PartOf(m_probeFeatures, 22, 100)));
    SetSearch(false); // no early end in a verification

    struct Case {
        int perid, fpid;
        int result;
        std::vector<std::uint32_t> expected;
    };
    const std::vector<Case> cases = {
        {m_person, 0, 0, {std::uint32_t(part), std::uint32_t(copy)}},
        {m_person, unrelated, 0, {}},
        {m_person, copy, 0, {std::uint32_t(copy)}},
        {0, othersCopy, 0, {std::uint32_t(othersCopy)}},
        {m_person, othersCopy, kRecordFailed, {}}, // both criteria must hold
        {lonely, 0, kRecordFailed, {}},
        {0, 0, kRecordFailed, {}}, // no person, no fingerprint: not a one-to-one check
    };
    for (const Case& c : cases) {
        MatchList list;
        FingerprintRecord criteria;
        criteria.PERID = c.perid;
        criteria.FPID = c.fpid;
        EXPECT_EQ(db.Verify(m_probe, list, criteria), c.result) << c.perid << " " << c.fpid;
        EXPECT_EQ(Fpids(list), c.expected) << c.perid << " " << c.fpid;
    }
    MatchList list;
    FingerprintRecord criteria;
    criteria.PERID = m_person;
    ASSERT_EQ(db.Verify(m_probe, list, criteria), 0);
    EXPECT_EQ(list.best, 1);
    EXPECT_TRUE(m_probe.NeedsRefresh());
}

TEST_P(SearchTest, PersonFingerprintsComeWithTheirCodeTexts)
{
    const int listed = Store(PartOf(m_probeFeatures, 40, 100), 3, 6);
    // Hand 9 has no row: enrolment refuses it, an edited database may hold it.
    const int unlisted = Store(PartOf(m_probeFeatures, 40, 100));
    Rows(QStringLiteral("update Fingerprints set HAND = 9 where FPID = %1").arg(unlisted));
    std::vector<PersonFingerprintRow> rows;
    ASSERT_EQ(db.ListPersonFingerprints(m_person, [&](const PersonFingerprintRow& row) {
        rows.push_back(row);
        return 0;
    }), 0);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].FPID, listed);
    EXPECT_EQ(rows[0].HAND, 3);
    EXPECT_EQ(rows[0].FINGER, 6);
    EXPECT_EQ(rows[0].HDESC, LangText(TextId::kUNKNOWN));
    EXPECT_EQ(rows[0].FDESC, LangText(TextId::kUNKNOWN));
    EXPECT_EQ(rows[0].FPDESC, QStringLiteral("d"));
    EXPECT_LT(db.ListPersonFingerprints(m_person, [](const PersonFingerprintRow&) { return -1; }), 0);
}

// The searches compared on every core give exactly the list of the one-by-one search.
TEST_P(SearchTest, ParallelIdentifyEqualsSequentialOnDrawnGallery)
{
    for (std::uint32_t i = 0; i < 30; ++i) {
        const int g = 80 + int(i % 9) * 5;
        Store(i % 4 == 0 ? PartOf(m_probeFeatures, 18 + int(i % 20), g) : Drawn(10 + i, 35, g), 1 + int(i % 3),
              1 + int(i % 6));
    }
    SetThreshold(SimilarityTo(PartOf(m_probeFeatures, 20, 100)));
    for (const bool fullSearch : {true, false}) {
        for (const std::pair<int, int>& filter : {std::pair{0, 0}, std::pair{1, 1}}) {
            SetSearch(fullSearch);
            const MatchList sequential = Identify(filter.first, filter.second);
            ASSERT_GT(sequential.count, 0);
            for (const std::pair<int, int>& threadsAndBatch : {std::pair{2, 4}, std::pair{3, 7}, std::pair{2, 256}}) {
                SetSearch(fullSearch, threadsAndBatch.first, threadsAndBatch.second);
                const MatchList parallel = Identify(filter.first, filter.second);
                EXPECT_EQ(parallel.FPID, sequential.FPID);
                EXPECT_EQ(parallel.similarity, sequential.similarity);
                EXPECT_EQ(parallel.best, sequential.best);
            }
        }
    }
}

// A database made before the foreign keys may hold a fingerprint whose owner is gone: the
// first-match search goes on past it to a match it can report, on every core as one by one.
TEST_P(SearchTest, FirstMatchGoesPastAFingerprintWhoseOwnerIsGone)
{
    const int gone = AddPersonNamed(QStringLiteral("Gone"));
    const int kept = Store(PartOf(m_probeFeatures, 40, 95));
    Store(PartOf(m_probeFeatures, 40, 100), 1, 2, gone); // nearest in density
    if (GetParam() == SqlEngine::Postgres)
        Rows(QStringLiteral("alter table Fingerprints drop constraint Fingerprints_PERID_fkey"));
    Rows(QStringLiteral("delete from Persons where PERID = %1").arg(gone)); // SQLite: keys off here
    ASSERT_EQ(Rows(QStringLiteral("select count(*) from Fingerprints where PERID = %1").arg(gone)),
              QStringList{QStringLiteral("1")});
    SetThreshold(SimilarityTo(PartOf(m_probeFeatures, 40, 95)));
    for (const std::pair<int, int>& threadsAndBatch : {std::pair{1, 256}, std::pair{2, 1}, std::pair{3, 7}}) {
        SetSearch(false, threadsAndBatch.first, threadsAndBatch.second);
        const MatchList list = Identify();
        EXPECT_EQ(Fpids(list), (std::vector<std::uint32_t>{std::uint32_t(kept)})) << threadsAndBatch.first;
    }
}

// g is 0..255 as the system writes it; a row edited to an extreme value (PostgreSQL's int holds
// INT_MIN, SQLite's integer 64 bits) is only far away, and the search goes on.
TEST_P(SearchTest, ExtremeDensitiesOfStoredRowsDoNotFailTheSearch)
{
    const int good = Store(PartOf(m_probeFeatures, 40, 100));
    const int edited = Store(PartOf(m_probeFeatures, 40, 100));
    std::vector<QString> values = {QStringLiteral("-2147483648"), QStringLiteral("2147483647")};
    if (GetParam() == SqlEngine::Sqlite)
        values.insert(values.end(), {QStringLiteral("-9223372036854775808"), QStringLiteral("9223372036854775807")});
    SetThreshold(1);
    SetSearch(true);
    for (const QString& g : values) {
        ASSERT_TRUE(Rows(QStringLiteral("update datafp4 set g = %1 where fpid = %2").arg(g).arg(edited)).isEmpty());
        for (const int probeG : {0, 100, 255}) {
            SCOPED_TRACE(testing::Message() << "g " << g.toStdString() << " probe g " << probeG);
            CFingerSample probe;
            LoadFeatures(probe, *m_probeFeatures.minutiae, m_probeFeatures.singular, probeG);
            MatchList list;
            ASSERT_EQ(db.Identify(probe, list, 0, 0), 0);
            EXPECT_NE(std::find(list.FPID.begin(), list.FPID.end(), std::uint32_t(good)), list.FPID.end());
        }
    }
}

// A blob longer than its column (a minutia blob of the largest feature set is 8908 bytes) is
// damaged: both searches treat it so, and the search does not fetch it.
TEST_P(SearchTest, BlobsLongerThanTheirColumnAreSkippedLikeDamagedOnes)
{
    const int owner = AddPersonNamed(QStringLiteral("Long"));
    const Features copy = PartOf(m_probeFeatures, 40, 100);
    const int good = Store(PartOf(m_probeFeatures, 40, 90));
    struct Case {
        std::size_t minutiaBytes, singularBytes; // padded to, 0: as written
        bool usable;
    };
    const Case cases[] = {
        {32000, 0, true}, {32001, 0, false}, {1 << 20, 0, false},
        {0, 2020, true}, {0, 2021, false}, {32000, 2020, true},
    };
    SetThreshold(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minutiaBytes << " " << c.singularBytes);
        const int fpid = Store(copy, 1, 2, owner);
        StoredTemplate stored{WriteMinutiaBlob(*copy.minutiae), WriteSingularBlob(copy.singular), 100};
        stored.minutiae.resize(std::max(stored.minutiae.size(), c.minutiaBytes));
        stored.singular.resize(std::max(stored.singular.size(), c.singularBytes));
        ASSERT_EQ(db.DeleteTemplates(fpid), 0);
        ASSERT_TRUE(db.WriteTemplate(fpid, stored));

        std::vector<std::uint32_t> expected = {std::uint32_t(good)};
        if (c.usable)
            expected.insert(expected.begin(), std::uint32_t(fpid)); // nearer in density
        SetSearch(true);
        EXPECT_EQ(Fpids(Identify()), expected);
        SetSearch(false);
        EXPECT_EQ(Fpids(Identify()), (std::vector<std::uint32_t>{expected.front()}));
        MatchList verified;
        FingerprintRecord criteria;
        criteria.PERID = owner;
        EXPECT_EQ(db.Verify(m_probe, verified, criteria) == 0, c.usable);
        ASSERT_EQ(db.DeleteFingerprints(criteria), 0);
    }
}
