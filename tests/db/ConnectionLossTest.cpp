// A database that goes away under an open database object: every operation reports failure.

#include "RecordTestFixture.h"

#include <QSqlDatabase>

namespace {

class ConnectionLossTest : public RecordTest {
protected:
    // The server ends the session (PostgreSQL), or the connection is closed beneath the object.
    void LoseConnection()
    {
        if (GetParam() == SqlEngine::Postgres) {
            // No new session either: the object tries one on its next operations, and must fail.
            m_name = Rows("select current_database()").value(0);
            QueryRows(TestServerConnectionString(), QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(m_name));
            QueryRows(TestServerConnectionString(),
                      QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity where datname = '%1'")
                          .arg(m_name));
        } else {
            QSqlDatabase connection = db.Connection();
            connection.close();
        }
    }
    void RestoreConnection()
    {
        if (!m_name.isEmpty())
            QueryRows(TestServerConnectionString(), QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(m_name));
    }
    QString m_name;
};
LORVANE_RECORD_TEST_ENGINES(ConnectionLossTest);

TEST_P(ConnectionLossTest, EveryOperationFailsAndNoFingerprintIsLeftWithoutItsTemplate)
{
    CFingerSample sample;
    MakeSample(sample, 4);
    const int perid = AddPersonNamed("Kept");
    const int fpid = AddFingerprintOf(perid, sample);
    LoseConnection();

    PersonRecord person;
    person.NAME = "Lost";
    EXPECT_LT(db.AddPerson(person), 0);
    FingerprintRecord fingerprint{1, 2, perid, 0, "lost"};
    EXPECT_LT(db.AddFingerprint(fingerprint, sample), 0);
    EXPECT_LT(db.EnumeratePersons([](const PersonRecord&) { return 0; }), 0);
    MatchList list;
    EXPECT_LT(db.Identify(sample, list, 0, 0), 0);
    FingerprintRecord criteria;
    criteria.PERID = perid;
    EXPECT_LT(db.Verify(sample, list, criteria), 0);
    EXPECT_LT(db.AddEvent(EventRecord{perid, db.EventTime(), 80, fpid}), 0);
    EXPECT_LT(db.EnumerateEvents([](const EventRow&) { return 0; }), 0);
    EXPECT_LT(db.ImportVersion13(false), 0);
    EXPECT_EQ(list.count, 0);
    RestoreConnection();

    EXPECT_EQ(Rows("select count(*) from Fingerprints b where not exists "
                   "(select 1 from datafp4 c where c.fpid = b.FPID)"),
              QStringList{"0"});
    EXPECT_EQ(Rows("select count(*) from Fingerprints"), QStringList{"1"});
    // Opening again brings the database back.
    ASSERT_EQ(db.OpenDatabase(m_database->ConnectionString()), kDatabaseOpen);
    EXPECT_EQ(db.AddPerson(person), 0);
}

} // namespace
