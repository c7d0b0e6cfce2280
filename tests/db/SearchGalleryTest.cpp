// The parallel identification against the one-by-one one on a gallery of real prints.

#include "RecordTestFixture.h"

#include "../match/MatchTestSets.h"
#include "db/MatchList.h"
#include "match/Thresholds.h"
#include "db/TemplateColumns.h"

#include <QSqlQuery>

#include <algorithm>

namespace {

class SearchGalleryTest : public RecordTest {};

LORVANE_RECORD_TEST_ENGINES(SearchGalleryTest);

void LoadPrint(CFingerSample& sample, const FeatureSet& features)
{
    CFeatureBlobs blobs;
    blobs.stored = {WriteMinutiaBlob(features.minutiae), WriteSingularBlob(features.singular), features.singular.g};
    ASSERT_TRUE(sample.Load(&blobs, 1));
}

TEST_P(SearchGalleryTest, ParallelIdentifyEqualsSequential)
{
    static const std::vector<RealPrint> prints = RealPrints("fvc2002-db1b");
    if (prints.empty())
        GTEST_SKIP() << "fvc2002-db1b is not in the shared data folder";
    const CMatchParamsScope defaults;
    // Impressions 1 to 6 of every finger are stored, the other ones are the probes.
    const int perid = AddPersonNamed(QStringLiteral("Gallery"));
    std::vector<const RealPrint*> probes;
    for (const RealPrint& print : prints) {
        if (print.name.back() >= '7') {
            probes.push_back(&print);
            continue;
        }
        CFingerSample sample;
        LoadPrint(sample, print.features);
        AddFingerprintOf(perid, sample);
    }
    int matches = 0;
    for (const bool fullSearch : {true, false}) {
        for (const RealPrint* print : probes) {
            SCOPED_TRACE(print->name + (fullSearch ? " full" : " first match"));
            CFingerSample probe;
            LoadPrint(probe, print->features);
            SearchSettings search;
            search.fullSearch = fullSearch;
            search.threads = 1;
            db.SetSearchSettings(search);
            MatchList sequential;
            ASSERT_EQ(db.Identify(probe, sequential, 0, 0), 0);
            search.threads = 2;
            search.candidatesPerBatch = 5;
            db.SetSearchSettings(search);
            MatchList parallel;
            ASSERT_EQ(db.Identify(probe, parallel, 0, 0), 0);
            EXPECT_EQ(parallel.FPID, sequential.FPID);
            EXPECT_EQ(parallel.similarity, sequential.similarity);
            EXPECT_EQ(parallel.best, sequential.best);
            matches += sequential.count;
        }
    }
    EXPECT_GT(matches, 0) << "no probe found its finger: the comparison proves nothing";
}

} // namespace

namespace {

// Forces one way of the identification for the scope (the environment variable the program
// reads before every search).
class CSearchPathScope {
public:
    explicit CSearchPathScope(const char* path) { qputenv(kVariable, path); }
    ~CSearchPathScope() { qunsetenv(kVariable); }
    CSearchPathScope(const CSearchPathScope&) = delete;
    CSearchPathScope& operator=(const CSearchPathScope&) = delete;

private:
    static constexpr const char* kVariable = "LORVANE_SEARCH_PATH";
};

void ExpectSameMatches(const MatchList& memory, const MatchList& stream)
{
    EXPECT_EQ(memory.FPID, stream.FPID);
    EXPECT_EQ(memory.PERID, stream.PERID);
    EXPECT_EQ(memory.similarity, stream.similarity);
    EXPECT_EQ(memory.FPDESC, stream.FPDESC);
    EXPECT_EQ(memory.NAME, stream.NAME);
    EXPECT_EQ(memory.best, stream.best);
}

class GalleryPathsTest : public RecordTest {
protected:
    static constexpr int kGallerySize = 10000;

    // kGallerySize fingerprints of three persons: the stored impressions repeated under new
    // FPIDs with their g moved by up to 3 either way (many equal distances), some without g or
    // description, hands 1 to 3 and fingers 1 to 6; written straight into the tables.
    void FillGallery(const std::vector<const RealPrint*>& stored)
    {
        for (const char* name : {"Ann", "Bob", "Cy"})
            m_persons.push_back(AddPersonNamed(QString::fromLatin1(name)));
        QSqlDatabase connection = db.Connection();
        ASSERT_TRUE(connection.transaction());
        QSqlQuery row(connection);
        QSqlQuery stored4(connection);
        ASSERT_TRUE(row.prepare(QStringLiteral(
            "insert into Fingerprints (PERID, FPDESC, HAND, FINGER) values (?, ?, ?, ?)")));
        ASSERT_TRUE(stored4.prepare(QStringLiteral(
            "insert into datafp4 (fpid, fpdata, fpclass, g) values ((select max(FPID) from Fingerprints), ?, ?, ?)")));
        for (int i = 0; i < kGallerySize; ++i) {
            const FeatureSet& features = stored[static_cast<std::size_t>(i) % stored.size()]->features;
            row.addBindValue(m_persons[static_cast<std::size_t>(i % 3)]);
            row.addBindValue(i % 97 == 0 ? QVariant() : QVariant(QStringLiteral("f%1").arg(i)));
            row.addBindValue(i % 3 + 1);
            row.addBindValue(i % 6 + 1);
            stored4.addBindValue(BlobValue(WriteMinutiaBlob(features.minutiae)));
            stored4.addBindValue(BlobValue(WriteSingularBlob(features.singular)));
            stored4.addBindValue(i % 211 == 0 ? QVariant() : QVariant(features.singular.g + i / 60 % 7 - 3));
            ASSERT_TRUE(row.exec() && stored4.exec()) << i;
        }
        ASSERT_TRUE(connection.commit());
    }

    MatchList Search(const char* path, const RealPrint& print, bool fullSearch, int hand, int finger)
    {
        const CSearchPathScope forced(path);
        CFingerSample probe;
        LoadPrint(probe, print.features);
        SearchSettings search;
        search.fullSearch = fullSearch;
        search.threads = 3;
        db.SetSearchSettings(search);
        MatchList list;
        EXPECT_EQ(db.Identify(probe, list, hand, finger), 0) << path;
        return list;
    }

    // Both ways over every probe, mode and filter; the number of matches found.
    int ExpectPathsAgree(const std::vector<const RealPrint*>& probes)
    {
        int matches = 0;
        for (const RealPrint* print : probes) {
            for (const bool fullSearch : {true, false}) {
                for (const auto& [hand, finger] : {std::pair{0, 0}, std::pair{1, 2}}) {
                    SCOPED_TRACE(print->name + (fullSearch ? " full" : " first match") +
                                 (hand != 0 ? " filtered" : ""));
                    const MatchList memory = Search("memory", *print, fullSearch, hand, finger);
                    const MatchList stream = Search("stream", *print, fullSearch, hand, finger);
                    ExpectSameMatches(memory, stream);
                    matches += stream.count;
                }
            }
        }
        return matches;
    }

    std::vector<int> m_persons;
};

LORVANE_RECORD_TEST_ENGINES(GalleryPathsTest);

TEST_P(GalleryPathsTest, MemoryAndStreamingFindTheSameThroughChangesOfAnotherConnection)
{
    static const std::vector<RealPrint> prints = RealPrints("fvc2002-db1b");
    if (prints.empty())
        GTEST_SKIP() << "fvc2002-db1b is not in the shared data folder";
    const CMatchParamsScope defaults;
    std::vector<const RealPrint*> stored;
    std::vector<const RealPrint*> probes;
    for (const RealPrint& print : prints) {
        if (print.name.back() <= '6')
            stored.push_back(&print);
        else if (print.name.back() == '8' && probes.size() < 2)
            probes.push_back(&print);
    }
    FillGallery(stored);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_GT(ExpectPathsAgree(probes), 0) << "no probe found its finger: the comparison proves nothing";

    // Another program on the same database adds the probe itself twice (once for an unknown
    // hand and finger), removes fingerprints, a whole person, and moves templates in g.
    CFingerprintDatabase other;
    ASSERT_EQ(other.OpenDatabase(m_database->ConnectionString()), kDatabaseOpen);
    CFingerSample copy;
    LoadPrint(copy, probes[0]->features);
    std::vector<std::uint32_t> added;
    for (const auto& [hand, finger] : {std::pair{1, 2}, std::pair{3, 6}}) {
        FingerprintRecord fingerprint;
        fingerprint.PERID = m_persons[0];
        fingerprint.HAND = hand;
        fingerprint.FINGER = finger;
        fingerprint.FPDESC = QStringLiteral("added");
        ASSERT_EQ(other.AddFingerprint(fingerprint, copy), 0);
        added.push_back(static_cast<std::uint32_t>(fingerprint.FPID));
    }
    const MatchList before = Search("memory", *probes[0], true, 0, 0);
    ASSERT_GE(before.count, 2);
    FingerprintRecord gone;
    gone.FPID = static_cast<std::int32_t>(before.FPID[0] == added[0] ? before.FPID[1] : before.FPID[0]);
    ASSERT_EQ(other.DeleteFingerprints(gone), 0);
    PersonRecord person;
    person.PERID = m_persons[2];
    ASSERT_EQ(other.DeletePerson(person), 0);
    ASSERT_TRUE(QSqlQuery(other.Connection()).exec(QStringLiteral("update datafp4 set g = g + 5 where fpid % 13 = 0")));

    EXPECT_GT(ExpectPathsAgree(probes), 0);
    const MatchList after = Search("memory", *probes[0], true, 0, 0);
    for (const std::uint32_t fpid : added)
        EXPECT_NE(std::find(after.FPID.begin(), after.FPID.end(), fpid), after.FPID.end()) << fpid;
    EXPECT_EQ(std::find(after.FPID.begin(), after.FPID.end(), static_cast<std::uint32_t>(gone.FPID)), after.FPID.end());
    EXPECT_EQ(std::find(after.PERID.begin(), after.PERID.end(), static_cast<std::uint32_t>(m_persons[2])),
              after.PERID.end());
}

} // namespace

namespace {

TEST_P(GalleryPathsTest, StreamingSearchNeedsNoRoomToSortTheTemplates)
{
    if (GetParam() != SqlEngine::Sqlite)
        GTEST_SKIP() << "the engine's memory limit is SQLite's";
    static const std::vector<RealPrint> prints = RealPrints("fvc2002-db1b");
    if (prints.empty())
        GTEST_SKIP() << "fvc2002-db1b is not in the shared data folder";
    const CMatchParamsScope defaults;
    std::vector<const RealPrint*> stored;
    for (const RealPrint& print : prints)
        if (print.name.back() <= '6')
            stored.push_back(&print);
    FillGallery(stored);
    ASSERT_FALSE(HasFatalFailure());
    // Some 9 MB of templates, and SQLite's temporary space in memory under a limit of 6 MB for
    // everything it holds: a search that sorted the templates would run out of room.
    QSqlQuery pragma(db.Connection());
    ASSERT_TRUE(pragma.exec(QStringLiteral("PRAGMA temp_store = MEMORY")));
    ASSERT_TRUE(pragma.exec(QStringLiteral("PRAGMA hard_heap_limit = 6000000")));
    for (const bool fullSearch : {true, false}) {
        const MatchList found = Search("stream", prints.back(), fullSearch, 0, 0);
        EXPECT_GT(found.count, 0) << fullSearch;
    }
    ASSERT_TRUE(pragma.exec(QStringLiteral("PRAGMA hard_heap_limit = 0")));
}

} // namespace

namespace {

// Programs opening a new database on the server at once each wrote a row of the change counter,
// after which every logged change failed: no person or fingerprint could be added any more.
// Such a database is mended on the next opening, to its highest version.
TEST_P(SearchGalleryTest, AChangeCounterOfSeveralRowsIsMendedOnOpening)
{
    if (GetParam() != SqlEngine::Postgres)
        GTEST_SKIP() << "SQLite writes one statement at a time: the rows cannot arise there";
    ASSERT_TRUE(QSqlQuery(db.Connection()).exec(QStringLiteral("update GalleryVersion set VERSION = 7")));
    ASSERT_TRUE(QSqlQuery(db.Connection()).exec(QStringLiteral("insert into GalleryVersion values (3), (0)")));
    PersonRecord refused;
    refused.NAME = QStringLiteral("Refused");
    ASSERT_NE(db.AddPerson(refused), 0) << "the damage this test mends is not there";

    CFingerprintDatabase reopened;
    ASSERT_EQ(reopened.OpenDatabase(m_database->ConnectionString()), kDatabaseOpen);
    PersonRecord person;
    person.NAME = QStringLiteral("Ann");
    EXPECT_EQ(reopened.AddPerson(person), 0);
    EXPECT_EQ(Rows(QStringLiteral("select VERSION from GalleryVersion")), QStringList{QStringLiteral("8")});
}

} // namespace
