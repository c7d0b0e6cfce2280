// What keeps the rows of the database consistent while several programs use it at once: the
// foreign keys, the one-transaction deletion of a person, the code rows seeded once, and the
// refusal of databases that would keep nothing.

#include "RecordTestFixture.h"

#include "db/ConnectionString.h"
#include "db/DatabaseSchema.h"

#include <QSqlQuery>
#include <QStringList>

#include <barrier>
#include <thread>
#include <vector>

namespace {

using IntegrityTest = RecordTest;
LORVANE_RECORD_TEST_ENGINES(IntegrityTest);

QString Count(const char* table, const char* where, int id)
{
    return QStringLiteral("select count(*) from %1 where %2 = %3")
        .arg(QString::fromLatin1(table), QString::fromLatin1(where))
        .arg(id);
}

// A second program on the same database deletes the person between the enrolment's check of
// the person and its insert: the fingerprint is refused, not left without an owner.
TEST_P(IntegrityTest, AFingerprintOrTemplateOfNothingIsRefusedWhoeverDeletedTheOwner)
{
    CFingerprintDatabase other;
    ASSERT_EQ(other.OpenDatabase(m_database->ConnectionString()), kDatabaseOpen);
    CFingerSample sample;
    MakeSample(sample, 40);
    const int kept = AddPersonNamed(QStringLiteral("Kept"));
    const int gone = AddPersonNamed(QStringLiteral("Gone"));
    PersonRecord person;
    person.PERID = gone;
    ASSERT_EQ(other.DeletePerson(person), 0);

    FingerprintRecord fingerprint;
    fingerprint.PERID = gone;
    fingerprint.HAND = 1;
    fingerprint.FINGER = 2;
    EXPECT_LT(db.AddFingerprint(fingerprint, sample), 0);
    EXPECT_EQ(Rows(QStringLiteral("select count(*) from Fingerprints")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(Rows(QStringLiteral("select count(*) from datafp4")), QStringList{QStringLiteral("0")});

    // Moving a fingerprint to a person that is gone is refused too.
    const int fpid = AddFingerprintOf(kept, sample);
    fingerprint.FPID = fpid;
    EXPECT_LT(db.UpdateFingerprint(fingerprint, nullptr), 0);
    EXPECT_EQ(Rows(Count("Fingerprints", "PERID", kept)), QStringList{QStringLiteral("1")});

    // The engine itself refuses what the operations would not write: a template of no
    // fingerprint, and a person removed from under its fingerprints.
    StoredTemplate stored{WriteMinutiaBlob(sample.Minutiae()), WriteSingularBlob(sample.Singular()), 40};
    EXPECT_FALSE(db.WriteTemplate(fpid + 1000, stored));
    QSqlQuery removeOwner(other.Connection());
    EXPECT_FALSE(removeOwner.exec(QStringLiteral("delete from Persons where PERID = %1").arg(kept)));
    removeOwner.finish();
    QSqlQuery removeFingerprint(other.Connection());
    EXPECT_FALSE(removeFingerprint.exec(QStringLiteral("delete from Fingerprints where FPID = %1").arg(fpid)));
    removeFingerprint.finish();
    EXPECT_EQ(Rows(Count("datafp4", "fpid", fpid)), QStringList{QStringLiteral("1")});

    // The documented order of the deletions is the one the keys allow.
    FingerprintRecord criteria;
    criteria.FPID = fpid;
    EXPECT_EQ(db.DeleteFingerprints(criteria), 0);
    EXPECT_EQ(db.DeletePerson(PersonRecord{kept, {}, {}, {}}), 0);
}

// Only codes with their rows in HANDS and FINGERS are taken for a fingerprint.
TEST_P(IntegrityTest, EnrolmentTakesOnlyHandAndFingerCodesThatExist)
{
    CFingerSample sample;
    MakeSample(sample, 40);
    const int perid = AddPersonNamed(QStringLiteral("Coded"));
    const int fpid = AddFingerprintOf(perid, sample, 1, 1);
    struct Case {
        int hand, finger;
        bool taken;
    };
    const Case cases[] = {
        {1, 1, true}, {2, 5, true}, {3, 6, true}, // every seeded code
        {0, 2, false}, {4, 2, false}, {6, 2, false}, {-1, 2, false},
        {1, 0, false}, {1, 7, false}, {1, 12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hand " << c.hand << " finger " << c.finger);
        FingerprintRecord fingerprint;
        fingerprint.PERID = perid;
        fingerprint.HAND = c.hand;
        fingerprint.FINGER = c.finger;
        EXPECT_EQ(db.AddFingerprint(fingerprint, sample) == 0, c.taken);
        fingerprint.FPID = fpid;
        fingerprint.PERID = 0;
        EXPECT_EQ(db.UpdateFingerprint(fingerprint, &sample) == 0, c.taken);
    }
    EXPECT_EQ(Rows(QStringLiteral("select count(*) from Fingerprints where HAND not in (1, 2, 3) or FINGER "
                                  "not in (1, 2, 3, 4, 5, 6)")),
              QStringList{QStringLiteral("0")});
}

// A person goes with its fingerprints, templates and events in one transaction: when one step
// fails (here a second program keeps the events), nothing of the person is gone.
TEST_P(IntegrityTest, DeletingAPersonTakesEverythingOrNothing)
{
    CFingerSample sample;
    MakeSample(sample, 40);
    const int perid = AddPersonNamed(QStringLiteral("Whole"));
    const int other = AddPersonNamed(QStringLiteral("Other"));
    const int fpid = AddFingerprintOf(perid, sample);
    const int othersFpid = AddFingerprintOf(other, sample);
    for (const int id : {perid, perid, other})
        ASSERT_EQ(db.AddEvent(EventRecord{id, db.EventTime(), 7, id == perid ? fpid : othersFpid}), 0);

    const QStringList counts = {Count("Persons", "PERID", perid), Count("Fingerprints", "PERID", perid),
                                Count("datafp4", "fpid", fpid), Count("Events", "PERID", perid)};
    const auto rowsOfThePerson = [&] {
        QStringList rows;
        for (const QString& sql : counts)
            rows << Rows(sql);
        return rows;
    };
    const bool server = GetParam() == SqlEngine::Postgres;
    const QStringList keepEvents =
        server ? QStringList{QStringLiteral("create function keep_events() returns trigger as $$ begin "
                                            "raise exception 'kept'; end $$ language plpgsql"),
                             QStringLiteral("create trigger keep_events before delete on Events for each row "
                                            "execute function keep_events()")}
               : QStringList{QStringLiteral("create trigger keep_events before delete on Events begin "
                                            "select raise(abort, 'kept'); end")};
    for (const QString& sql : keepEvents)
        ASSERT_TRUE(Rows(sql).isEmpty()) << sql.toStdString();

    EXPECT_LT(db.DeletePerson(PersonRecord{perid, {}, {}, {}}), 0);
    EXPECT_EQ(rowsOfThePerson(), (QStringList{"1", "1", "1", "2"}));

    ASSERT_TRUE(Rows(server ? QStringLiteral("drop trigger keep_events on Events")
                            : QStringLiteral("drop trigger keep_events"))
                    .isEmpty());
    EXPECT_EQ(db.DeletePerson(PersonRecord{perid, {}, {}, {}}), 0);
    EXPECT_EQ(rowsOfThePerson(), (QStringList{"0", "0", "0", "0"}));
    EXPECT_TRUE(db.IsChanged(kPersonsChanged) && db.IsChanged(kFingerprintsChanged));
    // The other person keeps everything; a caller deleting the events afterwards finds none.
    EXPECT_EQ(Rows(Count("Events", "PERID", other)), QStringList{QStringLiteral("1")});
    EXPECT_EQ(db.DeleteEvents(perid, 0), 0);
    EXPECT_LT(db.DeletePerson(PersonRecord{perid, {}, {}, {}}), 0); // no longer there
}

// Programs that open a new, empty database at the same moment, each on its own connection:
// the code rows are written once.
TEST_P(IntegrityTest, ConnectionsOpeningAnEmptyDatabaseAtOnceSeedTheCodesOnce)
{
    constexpr int kRounds = 3;
    constexpr std::size_t kConnections = 6;
    for (int round = 0; round < kRounds; ++round) {
        CTestDatabase fresh(GetParam());
        ASSERT_TRUE(fresh.Available());
        std::barrier start(static_cast<std::ptrdiff_t>(kConnections));
        std::vector<int> results(kConnections, -99);
        {
            std::vector<std::jthread> openers;
            for (std::size_t i = 0; i < kConnections; ++i)
                openers.emplace_back([&, i] {
                    CFingerprintDatabase opener;
                    start.arrive_and_wait();
                    results[i] = opener.OpenDatabase(fresh.ConnectionString());
                });
        }
        EXPECT_EQ(results, std::vector<int>(kConnections, kDatabaseOpen));
        EXPECT_EQ(QueryRows(fresh.ConnectionString(), QStringLiteral("select HAND from HANDS order by HAND")),
                  (QStringList{"1", "2", "3"}));
        EXPECT_EQ(QueryRows(fresh.ConnectionString(), QStringLiteral("select FINGER from FINGERS order by FINGER")),
                  (QStringList{"1", "2", "3", "4", "5", "6"}));
    }
}

// A connection string that names no file, or SQLite's in-memory database, would report every
// change as done and keep none of it.
TEST(ConnectionStrings, InMemoryDatabasesAreRefusedWithAReason)
{
    EnsureCoreApplication();
    const char* refused[] = {
        "Driver=QSQLITE;Database=:memory:",
        "Driver=QSQLITE;Database=",
        "Driver=QSQLITE",
        "Driver=QSQLITE;Database=file::memory:",
        "Driver=QSQLITE;Database=file:lorvane?mode=memory&cache=shared",
        "Driver=QSQLITE;Database=FILE:x?MODE=MEMORY",
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        QString problem;
        EXPECT_FALSE(ParseConnectionString(QString::fromLatin1(text), &problem));
        EXPECT_TRUE(problem.contains(QLatin1String("in-memory")) || problem.contains(QLatin1String("no database")))
            << problem.toStdString();
        CFingerprintDatabase database;
        EXPECT_EQ(database.OpenDatabase(QString::fromLatin1(text)), kConnectFailed);
        EXPECT_FALSE(database.IsDatabaseOpen());
    }
    // A file whose name merely mentions memory is a file.
    CTempDir folder;
    const QString path = QString::fromStdString((folder / "memory.sqlite").string());
    ASSERT_TRUE(ParseConnectionString(SqliteConnectionString(path)));
}

// SQLite gets its keys with the tables (it cannot add them later); PostgreSQL adds them to the
// tables that exist.
TEST(ForeignKeys, SqliteDeclaresThemWithTheirTables)
{
    struct Case {
        const char* statement;
        const char* sqlite;
    };
    const Case cases[] = {
        {kSchemaStatements[2],
         "CREATE TABLE Fingerprints (FPID counter NOT NULL,\tPERID int NULL, FPDESC varchar (255) NULL, "
         "HAND int NULL, FINGER int NULL, FOREIGN KEY (PERID) REFERENCES Persons (PERID))"},
        {kSchemaStatements[6],
         "CREATE TABLE datafp4 (fpid int NULL, fpdata image NULL, fpclass image NULL, g int NULL, "
         "FOREIGN KEY (fpid) REFERENCES Fingerprints (FPID))"},
        {kSchemaStatements[5], kSchemaStatements[5]},
        {kSchemaStatements[11], kSchemaStatements[11]},
    };
    for (const Case& c : cases) {
        const QString statement = QString::fromLatin1(c.statement);
        EXPECT_EQ(WithForeignKeys(statement, SqlEngine::Sqlite).toStdString(), std::string(c.sqlite));
        EXPECT_EQ(WithForeignKeys(statement, SqlEngine::Postgres), statement);
    }
    EXPECT_EQ(ServerForeignKeyStatement(kForeignKeys[0]).toStdString(),
              "ALTER TABLE Fingerprints ADD CONSTRAINT Fingerprints_PERID_fkey FOREIGN KEY (PERID) "
              "REFERENCES Persons (PERID) NOT VALID");
}

} // namespace
