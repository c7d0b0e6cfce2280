// The events log on both engines.

#include "RecordTestFixture.h"

#include <QDateTime>

namespace {

// Rows are read back with a plain select instead of EnumerateEvents, because that listing leaves
// some stored events out.
class EventsTest : public RecordTest {
protected:
    // The rows as "PERID|DATE|SIMILARITY|FPID", the date to whole seconds in one form for both
    // engines.
    QStringList Events()
    {
        QStringList rows;
        // Sorting by PERID, FPID and SIMILARITY keeps the expected lists independent of the order
        // in which an engine returns rows.
        for (const QString& row : Rows(QStringLiteral("select PERID, \"DATE\", SIMILARITY, FPID from Events "
                                                      "order by PERID, FPID, SIMILARITY"))) {
            QStringList columns = row.split(QLatin1Char('|'));
            // Column 1 is the date: 2026-03-04T05:06:07.000 becomes 2026-03-04 05:06:07, which is
            // 19 characters. A fraction would be cut off here unseen, so the tests check EventTime
            // itself for milliseconds.
            columns[1] = columns[1].replace(QLatin1Char('T'), QLatin1Char(' ')).left(19);
            rows << columns.join(QLatin1Char('|'));
        }
        return rows;
    }
    int Add(int perid, int similarity, int fpid)
    {
        // The date comes from EventTime, so the clock given to SetEventClock decides it.
        return db.AddEvent(EventRecord{perid, db.EventTime(), similarity, fpid});
    }
};

LORVANE_RECORD_TEST_ENGINES(EventsTest);

TEST_P(EventsTest, AddedWithTheClockTimeToWholeSeconds)
{
    // The 890 milliseconds must be dropped, not rounded up to second 8.
    db.SetEventClock([] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 890)); });
    EXPECT_EQ(db.EventTime(), QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    ASSERT_EQ(Add(4, 0, 9), 0);
    ASSERT_EQ(Add(4, 0, 9), 0); // a repeated event is a new row
    EXPECT_EQ(Events(), (QStringList{QStringLiteral("4|2026-03-04 05:06:07|0|9"),
                                     QStringLiteral("4|2026-03-04 05:06:07|0|9")}));
    // An empty function brings back the system clock. The two seconds allowed below cover the
    // dropped milliseconds and a tick between the two readings.
    db.SetEventClock({});
    const QDateTime now = db.EventTime();
    EXPECT_LE(std::llabs(now.secsTo(QDateTime::currentDateTime())), 2);
    EXPECT_EQ(now.time().msec(), 0);
}

TEST_P(EventsTest, DeletedByFpidWhenGivenElseByPerid)
{
    db.SetEventClock([] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)); });
    // Person 1's fingerprint 11 was later given to person 2.
    for (const auto& [perid, fpid] : {std::pair{1, 10}, std::pair{1, 11}, std::pair{2, 11}, std::pair{2, 12},
                                      std::pair{3, 13}})
        ASSERT_EQ(Add(perid, 70, fpid), 0);
    const QString date = QStringLiteral("|2026-01-02 03:04:05|70|");

    // FPID 11 takes the rows of both person 1 and person 2, while person 2's row with FPID 12
    // stays.
    EXPECT_EQ(db.DeleteEvents(2, 11), 0); // both given: by FPID only
    EXPECT_EQ(Events(), (QStringList{"1" + date + "10", "2" + date + "12", "3" + date + "13"}));
    EXPECT_EQ(db.DeleteEvents(0, 99), 0); // none to delete
    // FPID 0 counts as not given, so PERID decides and person 1's last row goes.
    EXPECT_EQ(db.DeleteEvents(1, 0), 0);
    EXPECT_EQ(Events(), (QStringList{"2" + date + "12", "3" + date + "13"}));
    // With neither number given the call must fail and leave both remaining rows, not empty the
    // table.
    EXPECT_LT(db.DeleteEvents(0, 0), 0);
    EXPECT_EQ(Events().size(), 2);

    db.CloseDatabase();
    EXPECT_LT(db.DeleteEvents(3, 0), 0);
    EXPECT_LT(Add(3, 0, 13), 0);
}

} // namespace

namespace {

TEST_P(EventsTest, ListedWithPersonAndFingerprintInDateOrder)
{
    CFingerSample sample;
    MakeSample(sample, 3);
    const int kept = AddPersonNamed("Ann");
    const int fpid = AddFingerprintOf(kept, sample);
    const int gone = AddPersonNamed("Bob");
    const int goneFpid = AddFingerprintOf(gone, sample);
    int second = 9;
    // The clock captures the variable by reference, so changing it moves the time of later events.
    db.SetEventClock([&] { return QDateTime(QDate(2026, 5, 6), QTime(7, 8, second)); });
    ASSERT_EQ(Add(kept, 80, fpid), 0);
    second = 8;
    ASSERT_EQ(Add(kept, 0, 0), 0);         // no fingerprint
    ASSERT_EQ(Add(gone, 90, goneFpid), 0); // person and fingerprint deleted below
    ASSERT_EQ(Add(kept, 95, goneFpid), 0); // fingerprint deleted below
    PersonRecord person;
    person.PERID = gone;
    ASSERT_EQ(db.DeletePerson(person), 0);
    ASSERT_EQ(Add(kept, 97, fpid), 0); // earlier than the first event

    QStringList rows;
    ASSERT_EQ(db.EnumerateEvents([&](const EventRow& row) {
        rows << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                    .arg(row.PERID)
                    .arg(row.DATE.toString("HH:mm:ss"), row.NAME, row.SURNAME)
                    .arg(row.SIMILARITY)
                    .arg(row.FPID)
                    .arg(row.FPDESC);
        return 0;
    }), 0);
    // Of five events two are listed: those without an existing person and fingerprint are left
    // out. The one added last comes first because its clock time is a second earlier.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("%1|07:08:08|Ann| |97|%2|d").arg(kept).arg(fpid),
                                 QStringLiteral("%1|07:08:09|Ann| |80|%2|d").arg(kept).arg(fpid)}));
}

} // namespace
