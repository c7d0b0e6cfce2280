/*
 * Runs the conversion of old fingerprint blobs from datafp into datafp4 and checks the rows,
 * decoded minutiae, progress texts and change flags. SetUp builds the old state through the
 * fixture's db. A test then either opens the database again, which converts by itself when datafp4
 * is empty, or calls ImportVersion13 directly. The progress callback adds its texts to one list,
 * which has to be cleared before a second run is judged.
 */
#include "BlobBytes.h"
#include "RecordTestFixture.h"
#include "db/TemplateColumns.h"

#include <QByteArray>
#include <QSqlQuery>
#include <QVariant>

namespace {

// A database as version 1.3 left it: fingerprints whose templates are old blobs in datafp and
// an empty datafp4.
class ImportTest : public RecordTest {
protected:
    void SetUp() override
    {
        RecordTest::SetUp();
        // A skip or fatal failure inside the base SetUp returns only from that function, so it has
        // to be asked for here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        CFingerSample sample;
        MakeSample(sample, 5);
        const int perid = AddPersonNamed("Old");
        for (int& fpid : fpids)
            fpid = AddFingerprintOf(perid, sample);
        // Enrolling has just written datafp4 rows; while they exist, opening would not start the
        // conversion.
        Exec("delete from datafp4");
        // With the last argument true the angles are bytes in which 255 stands for the full
        // circle; with false, as in the next blob, they are degrees.
        PutOld(fpids[0], BlobValue(LegacyBlob({1, 2, 3}, {4, 5, 6}, {0, 64, 255}, true)));
        PutOld(fpids[1], BlobValue(LegacyBlob({100, 200}, {50, 60}, {359, 90}, false)));
        // fpids[2] has no old template; fpids[3] a null one.
        PutOld(fpids[3], QVariant(QMetaType(QMetaType::QByteArray)));
        db.SetProgress([this](const QString& text) { progress << text; });
    }

    void Exec(const QString& sql)
    {
        QSqlQuery query(db.Connection());
        ASSERT_TRUE(query.exec(sql)) << sql.toStdString();
    }
    void PutOld(int fpid, const QVariant& blob)
    {
        QSqlQuery insert(db.Connection());
        ASSERT_TRUE(insert.prepare("insert into datafp (fpid, hand, finger, fpdata) values (?, 1, 2, ?)"));
        insert.addBindValue(fpid);
        insert.addBindValue(blob);
        ASSERT_TRUE(insert.exec());
    }
    QStringList ImportProgress() const { return progress.filter("Importing"); }
    QStringList TemplateRows() { return Rows("select fpid, g from datafp4 order by fpid"); }
    QString Row(int fpid, int g) const { return QStringLiteral("%1|%2").arg(fpid).arg(g); }

    int fpids[4] = {};
    QStringList progress;
};
LORVANE_RECORD_TEST_ENGINES(ImportTest);

TEST_P(ImportTest, OpeningConvertsTheOldTemplatesOnceWithProgress)
{
    ASSERT_EQ(db.OpenDatabase(m_database->ConnectionString()), kDatabaseOpen);
    EXPECT_EQ(db.LastImportResult(), 0);
    // The total counts the fingerprints, including fpids[2] and fpids[3], which end up without a
    // template.
    EXPECT_EQ(ImportProgress(), (QStringList{"Importing... 1/4 please wait", "Importing... 2/4 please wait",
                                             "Importing... 3/4 please wait", "Importing... 4/4 please wait"}));
    EXPECT_EQ(progress.last(), "Ready");
    // Only the fingerprints with a readable old blob get a template, with g 0.
    EXPECT_EQ(TemplateRows(), (QStringList{Row(fpids[0], 0), Row(fpids[1], 0)}));

    CFingerSample bytes;
    ASSERT_TRUE(bytes.Load(&db, fpids[0]));
    const MinutiaSet& m = bytes.Minutiae();
    ASSERT_EQ(m.count, 3);
    // The stored byte 64 becomes 64 * 360 / 255 = 90.35, hence 90, and 255 becomes 360, not 0.
    EXPECT_EQ((std::vector<int>{m.angle[0], m.angle[1], m.angle[2]}), (std::vector<int>{0, 90, 360}));
    EXPECT_EQ((std::vector<int>{m.x[2], m.y[2], m.deviation[0], m.deviation[2]}), (std::vector<int>{3, 6, 0, 0}));
    EXPECT_EQ(m.gridSize, 0);
    EXPECT_EQ(bytes.Singular().count, 0);
    EXPECT_EQ(bytes.Singular().g, 0);

    CFingerSample degrees;
    ASSERT_TRUE(degrees.Load(&db, fpids[1]));
    ASSERT_EQ(degrees.Minutiae().count, 2);
    EXPECT_EQ(degrees.Minutiae().angle[0], 359);
    EXPECT_EQ(degrees.Minutiae().x[1], 200);

    // The next opening finds datafp4 filled: a changed old blob is not converted again.
    Exec(QStringLiteral("delete from datafp where fpid = %1").arg(fpids[0]));
    PutOld(fpids[0], BlobValue(LegacyBlob({9}, {9}, {9}, false)));
    progress.clear();
    ASSERT_EQ(db.OpenDatabase(m_database->ConnectionString()), kDatabaseOpen);
    EXPECT_TRUE(ImportProgress().isEmpty());
    ASSERT_TRUE(bytes.Load(&db, fpids[0]));
    // Three minutiae are the first blob's; the replacement would have given one.
    EXPECT_EQ(bytes.Minutiae().count, 3);
}

TEST_P(ImportTest, TheCommandRewritesConvertedTemplatesAndLeavesNewOnesAlone)
{
    ASSERT_EQ(db.OpenDatabase(m_database->ConnectionString()), kDatabaseOpen);
    CFingerSample current;
    MakeSample(current, 77);
    const int enrolled = AddFingerprintOf(AddPersonNamed("New"), current);
    // Resets the change flags left by the enrolment, so the flags checked below come from the
    // import.
    db.RefreshChanged(kAllChanged);

    progress.clear();
    EXPECT_EQ(db.ImportVersion13(false), 0);
    // Four fingerprints from SetUp and the new one, which is counted although it has no old blob.
    EXPECT_EQ(ImportProgress().size(), 5);
    EXPECT_EQ(TemplateRows(), (QStringList{Row(fpids[0], 0), Row(fpids[1], 0), Row(enrolled, 77)}));
    EXPECT_TRUE(db.IsChanged(kPersonsChanged) && db.IsChanged(kFingerprintsChanged) &&
                db.IsChanged(kTemplatesChanged));
}

TEST_P(ImportTest, NothingToImport)
{
    // A current database: the automatic import leaves it alone, the command converts nothing
    // that has no old template.
    Exec("delete from datafp");
    CFingerSample current;
    MakeSample(current, 8);
    const int enrolled = AddFingerprintOf(AddPersonNamed("New"), current);
    ASSERT_EQ(db.OpenDatabase(m_database->ConnectionString()), kDatabaseOpen);
    EXPECT_TRUE(ImportProgress().isEmpty());
    EXPECT_EQ(db.ImportVersion13(false), 0);
    EXPECT_EQ(TemplateRows(), QStringList{Row(enrolled, 8)});

    // Without a readable table of old templates the import stops silently.
    Exec("drop table datafp");
    progress.clear();
    db.RefreshChanged(kAllChanged);
    // The result is 0 here as after a normal import; the missing progress and the unset flag tell
    // the two apart.
    EXPECT_EQ(db.ImportVersion13(false), 0);
    EXPECT_TRUE(progress.isEmpty());
    EXPECT_FALSE(db.IsChanged(kTemplatesChanged));
}

TEST_P(ImportTest, EmptyDatabaseImportsZeroFingerprintsAndRefreshes)
{
    Exec("delete from datafp");
    // Templates go before their fingerprints because the foreign key of datafp4 refuses the other
    // order.
    Exec("delete from datafp4");
    Exec("delete from Fingerprints");
    db.RefreshChanged(kAllChanged);
    EXPECT_EQ(db.ImportVersion13(false), 0);
    EXPECT_TRUE(ImportProgress().isEmpty());
    // Zero fingerprints still count as a completed import, so the change is announced.
    EXPECT_TRUE(db.IsChanged(kFingerprintsChanged));
}

} // namespace
