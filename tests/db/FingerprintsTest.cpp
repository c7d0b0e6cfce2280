/*
 * Checks that a fingerprint row and its template are stored, changed and deleted together, and
 * that the change flags follow. SetUp adds two persons without fingerprints and a valid sample.
 * Tests of the flags first bring them to a known state with RefreshChanged or MarkChanged, then
 * act and look at IsChanged. The tables are read back with plain SQL, so the results do not rest
 * on the class under test.
 */
#include "RecordTestFixture.h"

namespace {

class FingerprintsTest : public RecordTest {
protected:
    void SetUp() override
    {
        RecordTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it must be
        // asked for here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        MakeSample(m_sample, 40);
        m_owner = AddPersonNamed("owner");
        m_other = AddPersonNamed("other");
    }
    QStringList Prints() const
    {
        // The column order differs from FingerprintRecord, which starts with HAND and FINGER: {3,
        // 6, owner, 0, text} reads back as 1|owner|text|3|6.
        return Rows("select FPID, PERID, FPDESC, HAND, FINGER from Fingerprints order by FPID");
    }
    // Column g holds the number given to MakeSample, so 1|40 tells which sample is stored for
    // fingerprint 1.
    QStringList Templates() const { return Rows("select fpid, g from datafp4 order by fpid"); }

    CFingerSample m_sample;
    int m_owner = 0;
    int m_other = 0;
};
LORVANE_RECORD_TEST_ENGINES(FingerprintsTest);

TEST_P(FingerprintsTest, AddedFingerprintComesWithItsTemplateAndSetsBothFlags)
{
    // Clears the flags left from SetUp, so those seen below come from AddFingerprint.
    ASSERT_EQ(db.RefreshChanged(kAllChanged), 0);
    FingerprintRecord fingerprint{3, 6, m_owner, 0, QString(300, QLatin1Char('d'))};
    ASSERT_EQ(db.AddFingerprint(fingerprint, m_sample), 0);
    // The record went in with FPID 0; AddFingerprint writes the new number back into it.
    EXPECT_EQ(fingerprint.FPID, 1);
    // The description of 300 characters is cut to 255 without an error.
    EXPECT_EQ(Prints(), QStringList{QStringLiteral("1|%1|%2|3|6").arg(m_owner).arg(QString(255, QLatin1Char('d')))});
    EXPECT_EQ(Templates(), QStringList{"1|40"});
    EXPECT_FALSE(db.IsChanged(kPersonsChanged));
    EXPECT_TRUE(db.IsChanged(kFingerprintsChanged));
    EXPECT_TRUE(db.IsChanged(kTemplatesChanged));

    FingerprintRecord empty{1, 1, m_other, 0, QString()};
    ASSERT_EQ(db.AddFingerprint(empty, m_sample), 0);
    EXPECT_EQ(empty.FPID, 2);
    // An empty description is stored as a single space.
    EXPECT_EQ(Rows("select FPDESC from Fingerprints where FPID = 2"), QStringList{" "});
}

TEST_P(FingerprintsTest, FingerprintWhoseTemplateCannotBeStoredIsNotLeftBehind)
{
    // A sample that MakeSample has not filled cannot be stored.
    CFingerSample invalid;
    FingerprintRecord fingerprint{1, 1, m_owner, 0, "x"};
    EXPECT_LT(db.AddFingerprint(fingerprint, invalid), 0);
    EXPECT_EQ(fingerprint.FPID, 0);
    // Without its template table the store fails after the row went in.
    ASSERT_EQ(Rows("drop table datafp4"), QStringList());
    // The sample is valid this time, so the failure comes from the missing table, and the row
    // already inserted must be gone again.
    EXPECT_LT(db.AddFingerprint(fingerprint, m_sample), 0);
    EXPECT_EQ(Prints(), QStringList());
}

TEST_P(FingerprintsTest, UpdateKeepsTheOwnerForPeridZeroAndReplacesTheTemplate)
{
    const int fpid = AddFingerprintOf(m_owner, m_sample);
    ASSERT_EQ(db.RefreshChanged(kAllChanged), 0);
    // PERID 0 keeps the owner, and a null sample leaves the template and its flag alone.
    ASSERT_EQ(db.UpdateFingerprint(FingerprintRecord{2, 4, 0, fpid, "it's new"}, nullptr), 0);
    EXPECT_EQ(Prints(), QStringList{QStringLiteral("%1|%2|it's new|2|4").arg(fpid).arg(m_owner)});
    EXPECT_TRUE(db.IsChanged(kFingerprintsChanged));
    EXPECT_FALSE(db.IsChanged(kTemplatesChanged));

    CFingerSample replacement;
    MakeSample(replacement, 77);
    ASSERT_EQ(db.UpdateFingerprint(FingerprintRecord{3, 6, m_other, fpid, ""}, &replacement), 0);
    EXPECT_EQ(Prints(), QStringList{QStringLiteral("%1|%2| |3|6").arg(fpid).arg(m_other)});
    EXPECT_EQ(Templates(), QStringList{QStringLiteral("%1|77").arg(fpid)});
    EXPECT_TRUE(db.IsChanged(kTemplatesChanged));

    // A sample that cannot be stored fails and keeps the old template; the row stays updated.
    CFingerSample invalid;
    EXPECT_LT(db.UpdateFingerprint(FingerprintRecord{1, 1, 0, fpid, "z"}, &invalid), 0);
    EXPECT_EQ(Prints(), QStringList{QStringLiteral("%1|%2|z|1|1").arg(fpid).arg(m_other)});
    EXPECT_EQ(Templates(), QStringList{QStringLiteral("%1|77").arg(fpid)});

    // No fingerprint has this number; an update that finds no row is an error.
    EXPECT_LT(db.UpdateFingerprint(FingerprintRecord{1, 1, 0, fpid + 1, "none"}, nullptr), 0);
}

TEST_P(FingerprintsTest, DeleteTakesExactlyTheFingerprintsMatchingTheCriteria)
{
    // byOwner and byPrint choose which criteria are filled in, and otherOwnersPrint picks print 3
    // instead of 1. A result of -1 stands for any negative value.
    const struct {
        const char* what;
        bool byOwner, byPrint, otherOwnersPrint;
        int result;
        QStringList left; // of the prints owner-1, owner-2, other-3
    } cases[] = {
        {"owner only", true, false, false, 0, {"3"}},
        {"print only", false, true, false, 0, {"2", "3"}},
        {"owner and its print", true, true, false, 0, {"2", "3"}},
        {"owner and another's print", true, true, true, 0, {"1", "2", "3"}},
        {"neither", false, false, false, -1, {"1", "2", "3"}},
    };
    for (const auto& c : cases) {
        // A new database for each case makes the numbers start at 1 again and keeps deletions from
        // reaching the next case.
        CTestDatabase fresh(GetParam());
        CFingerprintDatabase database;
        ASSERT_EQ(database.OpenDatabase(fresh.ConnectionString()), kDatabaseOpen);
        PersonRecord owner, other;
        ASSERT_EQ(database.AddPerson(owner), 0);
        ASSERT_EQ(database.AddPerson(other), 0);
        for (const int perid : {owner.PERID, owner.PERID, other.PERID}) {
            FingerprintRecord print{1, 1, perid, 0, "p"};
            ASSERT_EQ(database.AddFingerprint(print, m_sample), 0);
        }
        ASSERT_EQ(database.RefreshChanged(kAllChanged), 0);
        // Criteria given together must both match: the owner with print 3, which belongs to the
        // other person, deletes nothing and still returns 0.
        const FingerprintRecord criteria{0, 0, c.byOwner ? owner.PERID : 0,
                                         c.byPrint ? (c.otherOwnersPrint ? 3 : 1) : 0, {}};
        EXPECT_EQ(database.DeleteFingerprints(criteria) < 0 ? -1 : 0, c.result) << c.what;
        // Fewer than three prints left means that something was deleted, and only then may the
        // flags be set.
        const bool deleted = c.left.size() < 3;
        EXPECT_EQ(database.IsChanged(kFingerprintsChanged), deleted) << c.what;
        EXPECT_EQ(database.IsChanged(kTemplatesChanged), deleted) << c.what;
        EXPECT_EQ(QueryRows(fresh.ConnectionString(), "select FPID from Fingerprints order by FPID"), c.left)
            << c.what;
        // The same list as for the prints: each template goes with its fingerprint.
        EXPECT_EQ(QueryRows(fresh.ConnectionString(), "select fpid from datafp4 order by fpid"), c.left) << c.what;
    }
}

TEST_P(FingerprintsTest, RefreshClearsOnlyTheNamedFlagsAndFailsWhenTheTableIsGone)
{
    db.MarkChanged(kAllChanged);
    // Flags combine with |, and the fingerprints flag is left out here so that it must survive.
    ASSERT_EQ(db.RefreshChanged(kPersonsChanged | kTemplatesChanged), 0);
    EXPECT_FALSE(db.IsChanged(kPersonsChanged));
    EXPECT_TRUE(db.IsChanged(kFingerprintsChanged));
    EXPECT_FALSE(db.IsChanged(kTemplatesChanged));
    // PostgreSQL drops the templates' key to the table with it.
    ASSERT_EQ(Rows(GetParam() == SqlEngine::Postgres ? "drop table Fingerprints cascade" : "drop table Fingerprints"),
              QStringList());
    EXPECT_LT(db.RefreshChanged(kAllChanged), 0);
    // A failed refresh must leave the flag set, so the change is not lost.
    EXPECT_TRUE(db.IsChanged(kFingerprintsChanged));
}

} // namespace
