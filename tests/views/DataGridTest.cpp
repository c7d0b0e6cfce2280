// The grid over a record source: rows read in batches as they are needed, the current row
// kept across a new read, the removed column, the width units, the two signals and editing in
// place. Grids run on a fresh SQLite database of the program's schema.

#include "ViewFixture.h"
#include "app/LangText.h"
#include "views/DataGrid.h"
#include "views/RecordSource.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

// The order by PERID fixes which person stands in which row. The tests count on it: with PERIDs
// running from 1, row n shows the person with PERID n + 1.
const QString kSelectPersons = QStringLiteral("select * from Persons order by PERID");

// Reads through the model of the table, so the column number is the one the model has now. After
// RemoveColumn(0), column 0 is the former column 1.
QString Cell(const CDataGrid& grid, int row, int column)
{
    return grid.Table()->model()->index(row, column).data().toString();
}

} // namespace

// Qt Test runs the private slots in order of declaration and calls a slot once per row of the slot
// with the same name and "_data". The tests build their own fixture, source and grid, so rows
// deleted or edited in one are not seen by the next.
class DataGridTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InitLangText(QString()); }

    void opensLargeTableWithoutReadingAllRows()
    {
        // Far above the limits of 1000 and 2000 checked below, so a grid that read the whole table
        // at once would fail clearly.
        constexpr int kPersons = 20000;
        CViewFixture fixture;
        QVERIFY(fixture.IsOpen());
        QVERIFY(fixture.AddManyPersons(kPersons));
        // The grid is given a pointer to the source. Declaring the source first makes it outlive
        // the grid, because locals are destroyed in reverse order.
        CRecordSource source;
        QVERIFY(source.Open(fixture.database.Connection(), fixture.database.Engine(), kSelectPersons));
        CDataGrid grid;
        grid.resize(600, 400);
        grid.SetSource(&source);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // rowCount() is the number of rows read so far, not the size of the table. The second
        // argument prints that number when the check fails.
        QVERIFY2(source.rowCount() < 1000, qPrintable(QString::number(source.rowCount())));
        QCOMPARE(grid.CurrentRow(), 0);

        // Scrolling to the bottom of what was read reads the next batch only.
        QScrollBar* bar = grid.Table()->verticalScrollBar();
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        QVERIFY(source.rowCount() < 2000);

        // Row 5000 lies beyond what has been read, so the source has to read on up to it before it
        // can become current, yet stop short of the table's end.
        grid.SetCurrentRow(5000);
        QCOMPARE(grid.CurrentRow(), 5000);
        QVERIFY(source.rowCount() < kPersons);
        QCOMPARE(Cell(grid, 5000, 2), QStringLiteral("Surname5000"));

        // The last row is known once everything has been read, so this step brings rowCount() to
        // the full 20000 and the current row to 19999.
        grid.MoveToLastRow();
        QCOMPARE(source.rowCount(), kPersons);
        QCOMPARE(grid.CurrentRow(), kPersons - 1);
    }

    void removedColumnStaysRemovedAfterRequery()
    {
        CViewFixture fixture;
        fixture.AddPerson(QStringLiteral("John"), QStringLiteral("Smith"), QStringLiteral("d"));
        CRecordSource source;
        QVERIFY(source.Open(fixture.database.Connection(), fixture.database.Engine(), kSelectPersons));
        CDataGrid grid;
        grid.SetSource(&source);
        QCOMPARE(GridHeaders(grid), (QStringList{"PERID", "NAME", "SURNAME", "PERDESC"}));
        grid.RemoveColumn(0);
        QCOMPARE(GridHeaders(grid), (QStringList{"NAME", "SURNAME", "PERDESC"}));
        QCOMPARE(Cell(grid, 0, 0), QStringLiteral("John"));
        // The new read runs "select *" again, which yields all four columns. The removal has to be
        // applied again after it, or PERID would come back as column 0.
        QVERIFY(source.Requery());
        QCOMPARE(GridHeaders(grid), (QStringList{"NAME", "SURNAME", "PERDESC"}));
        grid.RemoveColumn(7); // no such column: nothing happens
        QCOMPARE(GridHeaders(grid).size(), 3);
    }

    void boundValuesSelectRows()
    {
        CViewFixture fixture;
        const auto smith = fixture.AddPerson(QStringLiteral("John"), QStringLiteral("Smith"));
        const auto brown = fixture.AddPerson(QStringLiteral("Ann"), QStringLiteral("Brown"));
        fixture.AddFingerprint(smith, QStringLiteral("thumb"));
        fixture.AddFingerprint(brown, QStringLiteral("index"));
        fixture.AddFingerprint(brown, QStringLiteral("ring"));
        CRecordSource source;
        // The id takes the place of the question mark as a bound value. Ordering by FPID lists
        // Brown's fingerprints as they were added, so "ring" is row 1.
        QVERIFY(source.Open(fixture.database.Connection(), fixture.database.Engine(),
                            QStringLiteral("select FPDESC from Fingerprints where PERID = ? order by FPID"), {brown}));
        QCOMPARE(source.rowCount(), 2);
        QCOMPARE(source.index(1, 0).data().toString(), QStringLiteral("ring"));
        // Reopen takes values without a statement: the one given to Open runs again, now for
        // Smith, who has a single fingerprint.
        QVERIFY(source.Reopen({smith}));
        QCOMPARE(source.rowCount(), 1);
        // Text bound where a number is compared is a value, never SQL: SQLite finds no row,
        // PostgreSQL refuses the value.
        source.Reopen({QStringLiteral("1 or 1=1")});
        // Both outcomes leave no rows, which is why the result of Reopen is not checked. Pasted
        // into the SQL, the text would have matched all three fingerprints.
        QCOMPARE(source.rowCount(), 0);
        // An Open that fails leaves the source closed and without rows, so rows of the earlier
        // statement cannot be taken for its result.
        QVERIFY(!source.Open(fixture.database.Connection(), fixture.database.Engine(),
                             QStringLiteral("select * from NoSuchTable")));
        QCOMPARE(source.rowCount(), 0);
        QVERIFY(!source.IsOpen());
    }

    void requeryKeepsCurrentRow_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("deleteFrom"); // PERIDs from here on are deleted before the new read
        QTest::addColumn<int>("expected");
        QTest::newRow("first batch") << 3 << 0 << 3;
        QTest::newRow("beyond the first batch") << 700 << 0 << 700;
        // Of PERIDs 1 to 1000, those from 401 on are deleted. That leaves 400 rows numbered 0 to
        // 399, so the wanted row 700 becomes row 399.
        QTest::newRow("row gone: the last row") << 700 << 401 << 399;
    }

    void requeryKeepsCurrentRow()
    {
        QFETCH(int, row);
        QFETCH(int, deleteFrom);
        QFETCH(int, expected);
        CViewFixture fixture;
        QVERIFY(fixture.AddManyPersons(1000));
        CRecordSource source;
        QVERIFY(source.Open(fixture.database.Connection(), fixture.database.Engine(), kSelectPersons));
        CDataGrid grid;
        grid.SetSource(&source);
        grid.SetCurrentRow(row);
        // The spy starts after SetSource and SetCurrentRow, so it counts the signals of the new
        // read alone. One is expected even when the row number stays the same, since the record
        // behind it may have changed.
        QSignalSpy rows(&grid, &CDataGrid::currentRowChanged);
        if (deleteFrom > 0)
            QVERIFY(fixture.Execute(QStringLiteral("delete from Persons where PERID >= %1").arg(deleteFrom)));
        QVERIFY(source.Requery());
        QCOMPARE(grid.CurrentRow(), expected);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).at(0).toInt(), expected);
    }

    void reportsCurrentRowChanges()
    {
        CViewFixture fixture;
        QVERIFY(fixture.AddManyPersons(5));
        CRecordSource source;
        QVERIFY(source.Open(fixture.database.Connection(), fixture.database.Engine(), kSelectPersons));
        CDataGrid grid;
        // Connected before SetSource, so that the first signal, for row 0 becoming current, is
        // recorded too. Down then gives row 1, and Ctrl+End gives row 4, the last of five.
        QSignalSpy rows(&grid, &CDataGrid::currentRowChanged);
        grid.SetSource(&source);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.Table()->setFocus();
        QTest::keyClick(grid.Table(), Qt::Key_Down);
        QTest::keyClick(grid.Table(), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).at(0).toInt(), 0);
        QCOMPARE(rows.at(1).at(0).toInt(), 1);
        QCOMPARE(rows.at(2).at(0).toInt(), 4);
    }

    void reportsOnlyTheOperatorsResizes()
    {
        CViewFixture fixture;
        QVERIFY(fixture.AddManyPersons(3));
        CRecordSource source;
        QVERIFY(source.Open(fixture.database.Connection(), fixture.database.Engine(), kSelectPersons));
        CDataGrid grid;
        // The spy is in place before the source is set, the width is set and the rows are read
        // again. A signal caused by any of these would make the count of 0 below fail.
        QSignalSpy resized(&grid, &CDataGrid::columnResized);
        grid.SetSource(&source);
        grid.SetColumnWidth(2, 90);
        QVERIFY(source.Requery());
        QCOMPARE(resized.size(), 0);
        const int dpi = grid.Table()->logicalDpiX();
        QCOMPARE(grid.Table()->columnWidth(2), ColumnWidthToPixels(90, dpi));
        // Resizing the section on the header itself is what a drag with the mouse leads to, and it
        // bypasses SetColumnWidth. The grid has to report it, with the column as first argument.
        grid.Table()->horizontalHeader()->resizeSection(1, 150);
        QCOMPARE(resized.size(), 1);
        QCOMPARE(resized.at(0).at(0).toInt(), 1);
        QCOMPARE(ColumnWidthToPixels(grid.ColumnWidth(1), dpi), 150);
    }

    // A width is in units of 1/72 inch, so pixels are width * dpi / 72, rounded: 50 * 96 / 72 =
    // 66.7 gives 67, and 400 * 96 / 72 = 533.3 gives 533. Results stay within 0 and 100000; a
    // negative width, one that is not a number and a dpi of 0 give 0.
    void widthUnits_data()
    {
        QTest::addColumn<float>("width");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("pixels");
        QTest::newRow("one inch at 96") << 72.0f << 96 << 96;
        QTest::newRow("default id column") << 50.0f << 96 << 67;
        QTest::newRow("default text column") << 400.0f << 96 << 533;
        QTest::newRow("at 144 dpi") << 100.0f << 144 << 200;
        QTest::newRow("zero") << 0.0f << 96 << 0;
        QTest::newRow("negative") << -20.0f << 96 << 0;
        QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << 96 << 0;
        QTest::newRow("huge") << 3.0e38f << 96 << 100000;
        QTest::newRow("no resolution") << 100.0f << 0 << 0;
    }

    void widthUnits()
    {
        QFETCH(float, width);
        QFETCH(int, dpi);
        QFETCH(int, pixels);
        QCOMPARE(ColumnWidthToPixels(width, dpi), pixels);
    }

    // A width saved in units and loaded again must not drift by a pixel. At 192 dpi one pixel is
    // 72 / 192 = 0.375 units, so widths rounded to whole units would fail here.
    void widthsSurviveTheRoundTrip()
    {
        for (int dpi : {72, 96, 120, 144, 192})
            for (int pixels = 1; pixels <= 2000; ++pixels)
                QCOMPARE(ColumnWidthToPixels(PixelsToColumnWidth(pixels, dpi), dpi), pixels);
    }

    void editsInPlaceThroughBoundValues()
    {
        CViewFixture fixture;
        CRecordSource source;
        QVERIFY(source.Open(fixture.database.Connection(), fixture.database.Engine(),
                            QStringLiteral("select * from HANDS order by HAND")));
        // Names the table to write to and the column that identifies a row. That key column itself
        // stays read-only, as the flags of column 0 show below.
        source.SetEditable(QStringLiteral("HANDS"), QStringLiteral("HAND"));
        CDataGrid grid;
        grid.SetSource(&source);
        grid.SetEditInPlace(true);
        grid.show();
        // Waits for an active window, not just a visible one, because the editor is found below
        // through the application's focus widget.
        QVERIFY(QTest::qWaitForWindowActive(&grid));
        QTableView* table = grid.Table();
        QVERIFY(!(source.flags(source.index(1, 0)) & Qt::ItemIsEditable));
        table->setFocus();
        table->setCurrentIndex(source.index(1, 1));
        // A quote and a statement separator are text like any other.
        const QString typed = QStringLiteral("Left'; drop table HANDS; --");
        // F2 opens the editor on the current cell and moves the focus to it. Ctrl+A then selects
        // the old text, so that typing replaces it.
        QTest::keyClick(table, Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor && editor != table);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits from the event loop.
        QTRY_COMPARE(source.index(1, 1).data().toString(), typed);
        QCOMPARE(grid.CurrentRow(), 1);

        // Reads the hands from the database, past the grid, to show that the edit was stored.
        // Three hands also show that the table is still there and that no other row was lost.
        QStringList hands;
        QCOMPARE(fixture.database.EnumerateHands([&](std::int32_t, const QString& text) {
            hands << text;
            return 0;
        }), 0);
        QCOMPARE(hands.size(), 3);
        QCOMPARE(hands.at(1), typed);
        QVERIFY(source.Requery());
        QCOMPARE(source.index(1, 1).data().toString(), typed);
    }

    void readOnlyGridTakesNoEdits()
    {
        CViewFixture fixture;
        CRecordSource source;
        QVERIFY(source.Open(fixture.database.Connection(), fixture.database.Engine(),
                            QStringLiteral("select * from HANDS order by HAND")));
        // SetEditable was not called on this source. The flag keeps a view from opening an editor,
        // and setData refuses a direct call as well, leaving the stored text as it was.
        QVERIFY(!(source.flags(source.index(0, 1)) & Qt::ItemIsEditable));
        QVERIFY(!source.setData(source.index(0, 1), QStringLiteral("x")));
        QCOMPARE(source.index(0, 1).data().toString(), QStringLiteral("0"));
    }
};

// Supplies main() with the application object that widgets need. The .moc file is included after
// it because a class with Q_OBJECT is defined in this .cpp file.
QTEST_MAIN(DataGridTest)
#include "DataGridTest.moc"
