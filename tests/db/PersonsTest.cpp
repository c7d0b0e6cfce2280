/*
 * Exercises adding, updating, finding, listing and deleting persons through db, on each engine.
 * Rows are set up with the fixture's helpers or with raw SQL, and results are read back through
 * Rows, which works from the connection string and so does not depend on db being open. The change
 * flags are state shared by the operations: writes mark them, while RefreshChanged or a listing
 * clears them, so a test clears them before the call whose marks it checks. Status 0 means success
 * and a negative one failure.
 */
#include "RecordTestFixture.h"

#include <QSqlQuery>

#include <fstream>
#include <vector>

namespace {

class PersonsTest : public RecordTest {
protected:
    // Collects the persons in the order the database lists them. The sink returns 0 to go on; a
    // negative value would end the listing with a failure. Listing also clears kPersonsChanged, so
    // that flag has to be checked before this call.
    std::vector<PersonRecord> Persons()
    {
        std::vector<PersonRecord> persons;
        EXPECT_EQ(db.EnumeratePersons([&](const PersonRecord& p) {
            persons.push_back(p);
            return 0;
        }),
                  0);
        return persons;
    }
};
LORVANE_RECORD_TEST_ENGINES(PersonsTest);

TEST_P(PersonsTest, TextsAreCutEmptyOnesStoredAsASpaceAndQuotesKeptAsTyped)
{
    const QString hostile = QStringLiteral("O'Brien'); DROP TABLE Persons;--");
    // The cut counts characters, not bytes: left(50) keeps the 49 letters and the é, 51 bytes in
    // UTF-8, and drops the € and the z.
    const QString accented = QString(49, QLatin1Char('a')) + QStringLiteral("é€z"); // 52 characters
    const struct {
        QString name, surname, desc;
        QString storedName, storedSurname, storedDesc;
    } cases[] = {
        {"", "", "", " ", " ", " "},
        {hostile, "x\"y", "%_*?", hostile, "x\"y", "%_*?"},
        {accented, QString(51, QLatin1Char('b')), QString(300, QLatin1Char('c')), accented.left(50), QString(50, QLatin1Char('b')),
         QString(255, QLatin1Char('c'))},
    };
    std::vector<int> perids;
    db.RefreshChanged(kAllChanged); // opening refreshes every view
    for (const auto& c : cases) {
        PersonRecord person{0, c.name, c.surname, c.desc};
        // AddPerson fills in PERID, so the key is read from the record after the call.
        ASSERT_EQ(db.AddPerson(person), 0);
        perids.push_back(person.PERID);
    }
    EXPECT_TRUE(db.IsChanged(kPersonsChanged));
    EXPECT_FALSE(db.IsChanged(kFingerprintsChanged));
    EXPECT_EQ(perids, (std::vector<int>{1, 2, 3}));

    const auto persons = Persons();
    ASSERT_EQ(persons.size(), 3u);
    for (std::size_t i = 0; i < persons.size(); ++i) {
        EXPECT_EQ(persons[i].PERID, perids[i]);
        EXPECT_EQ(persons[i].NAME, cases[i].storedName);
        EXPECT_EQ(persons[i].SURNAME, cases[i].storedSurname);
        EXPECT_EQ(persons[i].PERDESC, cases[i].storedDesc);
    }
    EXPECT_FALSE(db.IsChanged(kPersonsChanged)); // the listing brought the persons up to date
    // SQL writes a quote inside a literal as two. One row found means that the text went in as
    // plain data and the table still exists.
    EXPECT_EQ(Rows("select count(*) from Persons where NAME = 'O''Brien''); DROP TABLE Persons;--'"),
              QStringList{"1"});
}

TEST_P(PersonsTest, NullColumnsReadAsTheNullTextAndZero)
{
    // Inserted past db, because AddPerson stores an empty text as a space and would not leave
    // SURNAME and PERDESC NULL. The flags are then marked by hand, so that the listing reads the
    // new row.
    ASSERT_TRUE(QSqlQuery(db.Connection()).exec("insert into Persons (NAME) values ('only a name')"));
    db.MarkChanged(kAllChanged);
    const auto persons = Persons();
    ASSERT_EQ(persons.size(), 1u);
    EXPECT_EQ(persons[0].NAME, "only a name");
    EXPECT_EQ(persons[0].SURNAME, "<NULL>");
    EXPECT_EQ(persons[0].PERDESC, "<NULL>");
}

TEST_P(PersonsTest, UpdateRewritesTheTextsOfThatPersonOnly)
{
    const int first = AddPersonNamed("first");
    const int second = AddPersonNamed("second");
    // Clears the marks left by the two additions; otherwise the flag check below would pass
    // without UpdatePerson doing anything.
    ASSERT_EQ(db.RefreshChanged(kAllChanged), 0);
    ASSERT_EQ(db.UpdatePerson(PersonRecord{second, "Anne", "", "it's me"}), 0);
    EXPECT_TRUE(db.IsChanged(kPersonsChanged));
    // The empty surname becomes one space, as in AddPerson, and the first person's row is
    // unchanged.
    EXPECT_EQ(Rows("select PERID, NAME, SURNAME, PERDESC from Persons order by PERID"),
              (QStringList{QString::number(first) + "|first| | ", QString::number(second) + "|Anne| |it's me"}));
    // No row has these keys: an update that hits nothing is a failure, not a silent success.
    for (const int missing : {0, 99, -1})
        EXPECT_LT(db.UpdatePerson(PersonRecord{missing, "x", "y", "z"}), 0) << missing;
}

TEST_P(PersonsTest, UnknownPersonIsCreatedOnceAndFoundAfterwards)
{
    // Takes PERID 1, so the unknown person must get 2 and cannot pass by being the first row.
    AddPersonNamed("someone");
    PersonRecord first;
    ASSERT_EQ(db.FindOrAddUnknownPerson(first), 0);
    PersonRecord second;
    ASSERT_EQ(db.FindOrAddUnknownPerson(second), 0);
    EXPECT_EQ(first.PERID, 2);
    EXPECT_EQ(second.PERID, first.PERID);
    EXPECT_EQ(second.NAME, "UNKNOWN");
    EXPECT_EQ(second.SURNAME, "UNKNOWN");
    EXPECT_EQ(second.PERDESC, "UNKNOWN");
    EXPECT_EQ(Rows("select NAME, SURNAME, PERDESC from Persons where PERID = 2"),
              QStringList{"UNKNOWN|UNKNOWN|UNKNOWN"});
    EXPECT_EQ(Rows("select count(*) from Persons"), QStringList{"2"});
}

TEST_P(PersonsTest, TranslatedUnknownTextWithAQuoteBeyondTheColumnIsStillFoundOnce)
{
    CTempDir language;
    // 17 characters and 40 more make 57, so the column keeps the first 50. The second call has to
    // look for the cut text to find the row again, yet the record it returns carries the full
    // text.
    const QString unknown = QStringLiteral("INCONNU l'a dit, ") + QString(40, QLatin1Char('x'));
    // The temporary stream closes at the end of this statement, so the file is complete before
    // InitLangText reads it.
    std::ofstream(language / "language.txt") << "5252 " << unknown.toStdString() << "\n";
    InitLangText(QString::fromStdString(language.Path().string()));
    PersonRecord first, second;
    ASSERT_EQ(db.FindOrAddUnknownPerson(first), 0);
    ASSERT_EQ(db.FindOrAddUnknownPerson(second), 0);
    EXPECT_EQ(second.PERID, first.PERID);
    EXPECT_EQ(second.NAME, unknown);
    EXPECT_EQ(Rows("select NAME from Persons"), QStringList{unknown.left(50)});
}

TEST_P(PersonsTest, DeletePersonTakesItsFingerprintsAndTemplatesOnly)
{
    CFingerSample sample;
    MakeSample(sample, 5);
    const int kept = AddPersonNamed("kept");
    const int gone = AddPersonNamed("gone");
    const int bare = AddPersonNamed("bare");
    const int keptPrint = AddFingerprintOf(kept, sample);
    AddFingerprintOf(gone, sample);
    AddFingerprintOf(gone, sample);

    ASSERT_EQ(db.RefreshChanged(kAllChanged), 0);
    // The key alone selects the person; the texts are left empty and play no part.
    ASSERT_EQ(db.DeletePerson(PersonRecord{gone, {}, {}, {}}), 0);
    EXPECT_TRUE(db.IsChanged(kPersonsChanged));
    EXPECT_TRUE(db.IsChanged(kFingerprintsChanged));
    EXPECT_TRUE(db.IsChanged(kTemplatesChanged));
    const QString keptRow = QString::number(keptPrint);
    EXPECT_EQ(Rows("select FPID from Fingerprints"), QStringList{keptRow});
    EXPECT_EQ(Rows("select fpid from datafp4"), QStringList{keptRow});

    // A person without fingerprints: only the person's row, only the persons flag.
    ASSERT_EQ(db.RefreshChanged(kAllChanged), 0);
    ASSERT_EQ(db.DeletePerson(PersonRecord{bare, {}, {}, {}}), 0);
    EXPECT_TRUE(db.IsChanged(kPersonsChanged));
    EXPECT_FALSE(db.IsChanged(kFingerprintsChanged));
    EXPECT_FALSE(db.IsChanged(kTemplatesChanged));
    EXPECT_EQ(Rows("select NAME from Persons"), QStringList{"kept"});

    // Deleted above, so a second deletion finds no row and fails, leaving the kept fingerprint in
    // place.
    EXPECT_LT(db.DeletePerson(PersonRecord{gone, {}, {}, {}}), 0);
    EXPECT_LT(db.DeletePerson(PersonRecord{}), 0);
    EXPECT_EQ(Rows("select count(*) from Fingerprints"), QStringList{"1"});
}

TEST_P(PersonsTest, HandsAndFingersAreListedInCodeOrderEvenWhenClosed)
{
    // Gives one finger a NULL description, which the listing must show as the null text in its
    // place in the order instead of leaving it out.
    ASSERT_EQ(QueryRows(m_database->ConnectionString(), "update FINGERS set DESCRIPTION = NULL where FINGER = 2"),
              QStringList());
    // Unlike the person operations, the hand and finger listings still succeed after the close.
    db.CloseDatabase();
    QStringList hands;
    ASSERT_EQ(db.EnumerateHands([&](std::int32_t code, const QString& text) {
        hands << QString::number(code) + "=" + text;
        return 0;
    }),
              0);
    EXPECT_EQ(hands, (QStringList{"1=0", "2=1", "3=UNKNOWN"}));
    QStringList fingers;
    ASSERT_EQ(db.EnumerateFingers([&](std::int32_t code, const QString& text) {
        fingers << QString::number(code) + "=" + text;
        return 0;
    }),
              0);
    EXPECT_EQ(fingers, (QStringList{"1=1", "2=<NULL>", "3=3", "4=4", "5=5", "6=UNKNOWN"}));
}

TEST_P(PersonsTest, NegativeSinkStatusEndsTheListingWithFailure)
{
    AddPersonNamed("a");
    AddPersonNamed("b");
    int calls = 0;
    // The first call returns -1, so the second person must not reach the sink.
    EXPECT_LT(db.EnumeratePersons([&](const PersonRecord&) { return ++calls == 1 ? -1 : 0; }), 0);
    EXPECT_EQ(calls, 1);
    calls = 0;
    // Here the second call fails: the first entry is delivered, and the count stops at 2 of the
    // six fingers.
    EXPECT_LT(db.EnumerateFingers([&](std::int32_t, const QString&) { return ++calls == 2 ? -5 : 0; }), 0);
    EXPECT_EQ(calls, 2);
}

TEST_P(PersonsTest, ClosedDatabaseRefusesThePersonOperations)
{
    const int perid = AddPersonNamed("a");
    db.CloseDatabase();
    PersonRecord person{perid, "b", "c", "d"};
    EXPECT_LT(db.AddPerson(person), 0);
    EXPECT_LT(db.UpdatePerson(person), 0);
    EXPECT_LT(db.DeletePerson(person), 0);
    EXPECT_LT(db.FindOrAddUnknownPerson(person), 0);
    EXPECT_LT(db.EnumeratePersons([](const PersonRecord&) { return 0; }), 0);
    // Rows can still read although db is closed, which shows that none of the refused calls
    // changed the table.
    EXPECT_EQ(Rows("select NAME from Persons"), QStringList{"a"});
}

} // namespace
