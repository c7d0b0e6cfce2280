// Identification and verification as the programs run them: the search, the report and the
// entry in the events log, on a SQLite database with real prints and a fixed clock.

#include "FixedClock.h"
#include "WorkflowTest.h"

#include "enroll/Enrollment.h"
#include "match/EngineSettings.h"
#include "search/Identification.h"
#include "search/Verification.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

const QDateTime kNow(QDate(2026, 12, 15), QTime(9, 8, 7, 654));
const QDateTime kLogged(QDate(2026, 12, 15), QTime(9, 8, 7));

class SearchWorkflowTest : public WorkflowTest {
protected:
    void SetUp() override
    {
        WorkflowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_savedParams = CurrentAlgorithmParams();
        m_savedSample = CurrentSampleSettings();
        m_perid = AddPerson(QStringLiteral("John"), QStringLiteral("Smith"));
        m_fpid = Enroll(m_perid, "101_1.tif", QStringLiteral("index"));
    }
    void TearDown() override
    {
        SetAlgorithmParams(m_savedParams);
        SetSampleSettings(m_savedSample);
        WorkflowTest::TearDown();
    }

    std::int32_t Enroll(std::int32_t perid, const std::string& print, const QString& description)
    {
        CFingerSample sample;
        EXPECT_TRUE(ExtractPrint(print, sample));
        const std::array<const CFingerSample*, 1> samples{&sample};
        const EnrollOutcome outcome =
            EnrollFingerprint(db, EnrollTarget{perid, 1, 2, description}, samples, CurrentEngineSettings());
        EXPECT_EQ(outcome.result, EnrollResult::Enrolled);
        return outcome.FPID;
    }
    CFingerSample& Probe(const std::string& print, const EngineSettings& engine = CurrentEngineSettings())
    {
        EXPECT_TRUE(ExtractPrint(print, m_probe, engine));
        return m_probe;
    }
    std::vector<EventRow> Events()
    {
        std::vector<EventRow> rows;
        EXPECT_GE(db.EnumerateEvents([&](const EventRow& row) {
            rows.push_back(row);
            return 0;
        }), 0);
        return rows;
    }

    CFixedClock m_clock{kNow};
    CFingerSample m_probe;
    std::int32_t m_perid = 0;
    std::int32_t m_fpid = 0;
    AlgorithmParams m_savedParams;
    SampleSettings m_savedSample;
};

} // namespace

TEST_F(SearchWorkflowTest, IdentifiedPersonIsReportedAndLoggedAtTheClocksTime)
{
    const IdentificationOutcome outcome =
        IdentifyFingerprint(db, Probe("101_2.tif"), 0, 0, m_clock, CurrentEngineSettings());
    ASSERT_EQ(outcome.result, IdentifyResult::Found);
    ASSERT_EQ(outcome.list.count, 1);
    const std::uint32_t similarity = outcome.list.similarity[0];
    EXPECT_EQ(outcome.threshold, 60);
    EXPECT_EQ(outcome.report, QStringLiteral("Smith John (PERID = %1) fingerprint:  index(FPID = %2), SIMILARITY = %3/60 \n")
                                  .arg(m_perid)
                                  .arg(m_fpid)
                                  .arg(similarity));
    EXPECT_EQ(outcome.personFound, QStringLiteral("Person found.\nSmith John"));
    EXPECT_FALSE(outcome.duplicates);
    EXPECT_EQ(outcome.event, EventResult::Written);

    const std::vector<EventRow> events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].PERID, m_perid);
    EXPECT_EQ(events[0].FPID, m_fpid);
    EXPECT_EQ(events[0].SIMILARITY, static_cast<std::int32_t>(similarity));
    EXPECT_EQ(events[0].DATE, kLogged);
}

TEST_F(SearchWorkflowTest, SecondMatchIsReportedAsDuplicate)
{
    const std::int32_t other = AddPerson(QStringLiteral("Jane"), QStringLiteral("Doe"));
    Enroll(other, "101_3.tif", QStringLiteral("again"));
    EngineSettings full = CurrentEngineSettings();
    full.fullSearch = true;
    const IdentificationOutcome outcome = IdentifyFingerprint(db, Probe("101_2.tif"), 0, 0, m_clock, full);
    ASSERT_EQ(outcome.result, IdentifyResult::Found);
    ASSERT_EQ(outcome.list.count, 2);
    EXPECT_TRUE(outcome.duplicates);
    EXPECT_EQ(outcome.report.count(QLatin1Char('\n')), 2);
    const auto best = static_cast<std::size_t>(outcome.list.best);
    const std::vector<EventRow> events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].FPID, static_cast<std::int32_t>(outcome.list.FPID[best]));
}

TEST_F(SearchWorkflowTest, UnknownPrintIsNotFoundAndNotLogged)
{
    const IdentificationOutcome outcome =
        IdentifyFingerprint(db, Probe("105_1.tif"), 0, 0, m_clock, CurrentEngineSettings());
    EXPECT_EQ(outcome.result, IdentifyResult::NotFound);
    EXPECT_EQ(outcome.list.count, 0);
    EXPECT_TRUE(outcome.report.isEmpty());
    EXPECT_EQ(outcome.event, EventResult::NotDue);
    EXPECT_TRUE(Events().empty());
}

TEST_F(SearchWorkflowTest, VerificationsAreLoggedWhetherVerifiedOrNot)
{
    const std::int32_t nobody = AddPerson(QStringLiteral("No"), QStringLiteral("Prints"));
    struct Case {
        const char* what;
        std::string print;
        std::int32_t perid; // 0: the fixture's person
        bool askFpid;
        VerifyResult result;
        bool logged;
    };
    const std::vector<Case> cases{
        {"the person's fingerprints", "101_2.tif", 0, false, VerifyResult::Verified, true},
        {"one fingerprint", "101_4.tif", 0, true, VerifyResult::Verified, true},
        {"another finger", "105_1.tif", 0, true, VerifyResult::NotVerified, true},
        {"another finger, any fingerprint", "105_1.tif", 0, false, VerifyResult::NotVerified, true},
        {"a person without fingerprints", "101_2.tif", nobody, false, VerifyResult::Failed, false},
    };
    for (const Case& c : cases) {
        const std::size_t before = Events().size();
        const std::int32_t perid = c.perid != 0 ? c.perid : m_perid;
        const std::int32_t fpid = c.askFpid ? m_fpid : 0;
        m_clock.Set(kNow.addSecs(static_cast<qint64>(before)));
        const VerificationOutcome outcome =
            VerifyFingerprint(db, Probe(c.print), perid, fpid, m_clock, CurrentEngineSettings());
        EXPECT_EQ(outcome.result, c.result) << c.what;
        const std::vector<EventRow> events = Events();
        ASSERT_EQ(events.size(), before + (c.logged ? 1 : 0)) << c.what;
        if (!c.logged) {
            EXPECT_EQ(outcome.event, EventResult::NotDue) << c.what;
            continue;
        }
        EXPECT_EQ(outcome.event, EventResult::Written) << c.what;
        const EventRow& event = events.back();
        EXPECT_EQ(event.PERID, perid) << c.what;
        EXPECT_EQ(event.DATE, kLogged.addSecs(static_cast<qint64>(before))) << c.what;
        if (c.result == VerifyResult::Verified) {
            EXPECT_EQ(event.FPID, m_fpid) << c.what;
            EXPECT_GE(event.SIMILARITY, 60) << c.what;
            EXPECT_EQ(event.SIMILARITY, outcome.similarity) << c.what;
        } else {
            // A refused probe is logged with similarity 0 and the fingerprint asked for, else the
            // person's own that came closest (here the only one): never FPID 0.
            EXPECT_EQ(event.FPID, m_fpid) << c.what;
            EXPECT_EQ(event.SIMILARITY, 0) << c.what;
        }
    }
}

TEST_F(SearchWorkflowTest, SearchesWithASnapshotIgnoreSettingsAppliedMeanwhile)
{
    const EngineSettings snapshot = CurrentEngineSettings();
    const IdentificationOutcome before = IdentifyFingerprint(db, Probe("101_2.tif"), 0, 0, m_clock, snapshot);
    ASSERT_EQ(before.result, IdentifyResult::Found);
    // The settings are applied at the highest thresholds and the speed end of the matcher
    // while a search thread still holds the snapshot.
    ApplyAlgorithmChoices(1.0f, 1.0f, 1.0f, 1.0f, 0, 3, 0, 3);
    const IdentificationOutcome after =
        IdentifyFingerprint(db, Probe("101_2.tif", snapshot), 0, 0, m_clock, snapshot);
    ASSERT_EQ(after.result, IdentifyResult::Found);
    EXPECT_EQ(after.threshold, before.threshold);
    EXPECT_EQ(after.list.similarity, before.list.similarity);
    const VerificationOutcome verified =
        VerifyFingerprint(db, Probe("101_2.tif", snapshot), m_perid, 0, m_clock, snapshot);
    EXPECT_EQ(verified.result, VerifyResult::Verified);
    EXPECT_EQ(static_cast<std::uint32_t>(verified.similarity), before.list.similarity[0]);
    // The process-wide settings did change: their threshold is the table's highest.
    EXPECT_EQ(CurrentEngineSettings().sample.matchingThreshold, 150);
    EXPECT_NE(CurrentEngineSettings().params, snapshot.params);
}

namespace {

// Runs in a child process that cannot write the database: as the user nobody when the tests
// run as root (to whom no file permission applies). Exits 0 when the identification worked
// and was reported as not logged.
[[noreturn]] void IdentifyReadOnly(const QString& connectionString)
{
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
        std::_Exit(3);
    CFingerprintDatabase readOnly;
    if (readOnly.OpenDatabase(connectionString) != kDatabaseOpen || !readOnly.IsReadOnly())
        std::_Exit(4);
    CFingerSample probe;
    if (!ExtractPrint("101_2.tif", probe))
        std::_Exit(5);
    const CFixedClock clock(kNow);
    const IdentificationOutcome outcome = IdentifyFingerprint(readOnly, probe, 0, 0, clock, CurrentEngineSettings());
    if (outcome.result != IdentifyResult::Found)
        std::_Exit(6);
    std::_Exit(outcome.event == EventResult::ReadOnly ? 0 : 7);
}

} // namespace

TEST_F(SearchWorkflowTest, ReadOnlyDatabaseIsSearchedButTheEventIsReportedAsNotLogged)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    namespace fs = std::filesystem;
    const fs::path folder = m_file.Folder().Path();
    const fs::path file = folder / "dbf.sqlite";
    ASSERT_TRUE(fs::exists(file));
    db.CloseDatabase();
    // Readable by everyone, writable by no one but root.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The log files SQLite keeps beside the file were made for their owner only, as the file was.
    for (const char* suffix : {"-wal", "-shm"})
        if (fs::exists(folder / (std::string("dbf.sqlite") + suffix)))
            fs::permissions(folder / (std::string("dbf.sqlite") + suffix),
                            fs::perms::group_read | fs::perms::others_read, fs::perm_options::add);
    const QString connectionString = m_file.ConnectionString();
    EXPECT_EXIT(IdentifyReadOnly(connectionString), ::testing::ExitedWithCode(0), "");
    fs::permissions(folder, fs::perms::owner_all);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(db.OpenDatabase(m_file.ConnectionString()), kDatabaseOpen);
    EXPECT_TRUE(Events().empty());
}
