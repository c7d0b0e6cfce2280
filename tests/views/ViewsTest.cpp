// The two windows' grids: the event viewer's events and the database manager's persons with
// the current person's fingerprints, their column widths and their refresh.

#include "ViewFixture.h"
#include "app/LangText.h"
#include "views/DataGrid.h"
#include "views/FingerprintView.h"
#include "views/ViewEvent.h"

#include <QHeaderView>
#include <QTableView>
#include <QTest>

namespace {

QDateTime At(int day, int hour)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, 0));
}

} // namespace

class ViewsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InitLangText(QString()); }

    void eventViewerListsEventsOfExistingPersonsAndFingerprintsOldestFirst()
    {
        CViewFixture fixture;
        QVERIFY(fixture.IsOpen());
        CManagerData data(fixture);
        QVERIFY(fixture.AddEvent(data.smith, data.smithRing, At(5, 10), 70));
        QVERIFY(fixture.AddEvent(data.brown, data.brownIndex, At(2, 9), 55));
        QVERIFY(fixture.AddEvent(data.smith, 999, At(3, 9), 40));       // fingerprint gone
        QVERIFY(fixture.AddEvent(999, data.smithThumb, At(4, 9), 41));  // person gone
        QVERIFY(fixture.AddEvent(data.green, data.smithThumb, At(1, 8), 12));
        CViewEvent view(fixture.app);
        QCOMPARE(GridHeaders(view.Grid()), (QStringList{"DATE", "NAME", "SURNAME", "SIMILARITY", "FPID", "FPDESC"}));
        QCOMPARE(GridRows(view.Grid()),
                 (QStringList{QStringLiteral("2026-03-01 08:00:00|Eve|Green|12|%1|thumb").arg(data.smithThumb),
                              QStringLiteral("2026-03-02 09:00:00|Ann|Brown|55|%1|index").arg(data.brownIndex),
                              QStringLiteral("2026-03-05 10:00:00|John|Smith|70|%1|ring").arg(data.smithRing)}));
    }

    void eventViewerRefreshKeepsRowColumnsAndWidths()
    {
        CViewFixture fixture;
        CManagerData data(fixture);
        for (int day = 1; day <= 4; ++day)
            QVERIFY(fixture.AddEvent(data.smith, data.smithThumb, At(day, 10), day));
        fixture.eventColumns.widths = {60, 70, 80, 90, 100, 110};
        CViewEvent view(fixture.app);
        CDataGrid& grid = view.Grid();
        const int dpi = grid.Table()->logicalDpiX();
        for (int column = 0; column < 6; ++column)
            QCOMPARE(grid.Table()->columnWidth(column), ColumnWidthToPixels(fixture.eventColumns.widths[column], dpi));
        grid.SetCurrentRow(2);
        grid.Table()->horizontalHeader()->resizeSection(3, 150);
        QCOMPARE(fixture.eventColumns.widths[3], PixelsToColumnWidth(150, dpi));

        QVERIFY(fixture.AddEvent(data.brown, data.brownIndex, At(9, 10), 99));
        view.UpdateView();
        QCOMPARE(GridRows(grid).size(), 5);
        QCOMPARE(GridHeaders(grid).first(), QStringLiteral("DATE"));
        QCOMPARE(grid.CurrentRow(), 2);
        QCOMPARE(grid.Table()->columnWidth(3), 150);
        QCOMPARE(grid.Table()->columnWidth(5), ColumnWidthToPixels(110, dpi));
    }

    void eventViewerWithoutDatabaseStaysEmpty()
    {
        CViewFixture fixture;
        fixture.database.CloseDatabase();
        CViewEvent view(fixture.app);
        view.UpdateView();
        QCOMPARE(view.Grid().Table()->model(), nullptr);
    }

    void managerFollowsTheCurrentPerson()
    {
        CViewFixture fixture;
        CManagerData data(fixture);
        CFingerprintView view(fixture.app);
        CDataGrid& persons = view.PersonsGrid();
        CDataGrid& prints = view.FingerprintsGrid();
        QCOMPARE(persons.Caption(), QStringLiteral("Persons"));
        QCOMPARE(prints.Caption(), QStringLiteral("Person fingerprints"));
        QCOMPARE(GridHeaders(persons), (QStringList{"PERID", "NAME", "SURNAME", "PERDESC"}));
        QCOMPARE(GridHeaders(prints), (QStringList{"FPID", "FPDESC", "HAND", "FINGER"}));
        QCOMPARE(persons.CurrentRow(), 0);
        QCOMPARE(view.CurrentPerson(), data.smith);
        QCOMPARE(GridRows(prints), (QStringList{QStringLiteral("%1|thumb|1|1").arg(data.smithThumb),
                                            QStringLiteral("%1|ring|1|4").arg(data.smithRing)}));

        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        persons.Table()->setFocus();
        QTest::keyClick(persons.Table(), Qt::Key_Down);
        QCOMPARE(view.CurrentPerson(), data.brown);
        QCOMPARE(GridRows(prints), (QStringList{QStringLiteral("%1|index|2|2").arg(data.brownIndex)}));
        QTest::keyClick(persons.Table(), Qt::Key_Down);
        QCOMPARE(view.CurrentPerson(), data.green);
        QVERIFY(GridRows(prints).isEmpty());
        QCOMPARE(GridHeaders(prints).size(), 4);
    }

    void managerWithoutPersonsShowsNoFingerprints()
    {
        CViewFixture fixture;
        CFingerprintView view(fixture.app);
        QCOMPARE(view.CurrentPerson(), -1);
        QVERIFY(GridRows(view.PersonsGrid()).isEmpty());
        QVERIFY(GridRows(view.FingerprintsGrid()).isEmpty());
        view.UpdateView();
        QCOMPARE(view.CurrentPerson(), -1);
    }

    void managerShowsNoFingerprintOnceAnotherProgramDeletedEveryPerson()
    {
        CViewFixture fixture;
        CManagerData data(fixture);
        CFingerprintView view(fixture.app);
        QCOMPARE(GridRows(view.FingerprintsGrid()).size(), 2);
        for (const char* table : {"Events", "datafp4", "Fingerprints", "Persons"})
            QVERIFY(fixture.Execute(QStringLiteral("delete from %1").arg(QLatin1String(table))));
        view.UpdateView();
        QVERIFY(GridRows(view.PersonsGrid()).isEmpty());
        QVERIFY(GridRows(view.FingerprintsGrid()).isEmpty());
        QCOMPARE(view.CurrentPerson(), -1);
    }

    void managerWidthsAppliedRememberedAndKeptOverRefresh()
    {
        CViewFixture fixture;
        CManagerData data(fixture);
        fixture.managerColumns.personWidths = {30, 40, 50, 60};
        fixture.managerColumns.fingerprintWidths = {35, 45};
        CFingerprintView view(fixture.app);
        QTableView* persons = view.PersonsGrid().Table();
        QTableView* prints = view.FingerprintsGrid().Table();
        const int dpi = persons->logicalDpiX();
        for (int column = 0; column < 4; ++column)
            QCOMPARE(persons->columnWidth(column), ColumnWidthToPixels(fixture.managerColumns.personWidths[column], dpi));
        QCOMPARE(prints->columnWidth(0), ColumnWidthToPixels(35, dpi));
        QCOMPARE(prints->columnWidth(1), ColumnWidthToPixels(45, dpi));

        persons->horizontalHeader()->resizeSection(2, 170);
        prints->horizontalHeader()->resizeSection(1, 210);
        prints->horizontalHeader()->resizeSection(3, 99); // not a remembered column
        const ManagerColumns expected{{35, PixelsToColumnWidth(210, dpi)}, {30, 40, PixelsToColumnWidth(170, dpi), 60}};
        QVERIFY(fixture.managerColumns.personWidths == expected.personWidths);
        QVERIFY(fixture.managerColumns.fingerprintWidths == expected.fingerprintWidths);

        // Moving to another person and refreshing keep the operator's widths.
        view.PersonsGrid().SetCurrentRow(1);
        view.UpdateView();
        QCOMPARE(persons->columnWidth(2), 170);
        QCOMPARE(prints->columnWidth(1), 210);
        QCOMPARE(view.CurrentPerson(), data.brown);
    }

    // Without a width file the remembered columns keep the default widths where the text fits
    // and grow where it does not (the time of a date, a nine-letter name), also for rows a
    // refresh brings; a width file's widths, and a column the operator sized, are kept.
    void firstStartWidensColumnsWhoseTextIsCut_data()
    {
        QTest::addColumn<bool>("fit");
        QTest::newRow("no width file") << true;
        QTest::newRow("width file") << false;
    }

    void firstStartWidensColumnsWhoseTextIsCut()
    {
        QFETCH(bool, fit);
        CViewFixture fixture;
        fixture.app.fitEventColumns = fit;
        fixture.app.fitManagerColumns = fit;
        const std::int32_t perid = fixture.AddPerson(QStringLiteral("Bartholomew"), QStringLiteral("Abernathy"));
        QVERIFY(fixture.AddEvent(perid, fixture.AddFingerprint(perid, QStringLiteral("thumb")), At(5, 10), 70));
        CViewEvent events(fixture.app);
        CFingerprintView manager(fixture.app);
        const auto cut = [](CDataGrid& grid, int column) {
            const QAbstractItemView* view = grid.Table();
            return grid.Table()->columnWidth(column) < view->sizeHintForColumn(column);
        };
        const int dpi = events.Grid().Table()->logicalDpiX();
        const EventColumns eventDefaults;
        const ManagerColumns managerDefaults;
        // DATE, NAME and SURNAME of the events; NAME and SURNAME of the persons.
        QCOMPARE(cut(events.Grid(), 0), !fit);
        QCOMPARE(cut(manager.PersonsGrid(), 1), !fit);
        QCOMPARE(cut(manager.PersonsGrid(), 2), !fit);
        if (!fit) {
            QVERIFY(fixture.eventColumns == eventDefaults);
            QVERIFY(fixture.managerColumns == managerDefaults);
            return;
        }
        // The wider widths are remembered; a column wide enough keeps its default.
        QCOMPARE(ColumnWidthToPixels(fixture.eventColumns.widths[0], dpi), events.Grid().Table()->columnWidth(0));
        QVERIFY(fixture.eventColumns.widths[0] > eventDefaults.widths[0]);
        QCOMPARE(fixture.eventColumns.widths[5], eventDefaults.widths[5]);
        QCOMPARE(fixture.managerColumns.personWidths[3], managerDefaults.personWidths[3]);

        // The operator narrows the surname; a longer name comes with the refresh.
        manager.PersonsGrid().Table()->horizontalHeader()->resizeSection(2, 40);
        fixture.AddPerson(QStringLiteral("Maximilianus Octavius"), QStringLiteral("Vanderbilt-Smythe"));
        manager.UpdateView();
        QCOMPARE(manager.PersonsGrid().Table()->columnWidth(2), 40);
        QCOMPARE(cut(manager.PersonsGrid(), 1), false);
    }

    // Tab leaves a grid for the next control, as everywhere else in a window.
    void tabLeavesTheGrids()
    {
        CViewFixture fixture;
        CManagerData data(fixture);
        QVERIFY(fixture.AddEvent(data.smith, data.smithThumb, At(5, 10), 70));
        CFingerprintView manager(fixture.app);
        CViewEvent events(fixture.app);
        for (QWidget* window : {static_cast<QWidget*>(&manager), static_cast<QWidget*>(&events)}) {
            window->show();
            QVERIFY(QTest::qWaitForWindowActive(window));
            for (CDataGrid* grid : window->findChildren<CDataGrid*>()) {
                grid->Table()->setFocus();
                const QModelIndex before = grid->Table()->currentIndex();
                QTest::keyClick(grid->Table(), Qt::Key_Tab);
                QVERIFY2(!grid->Table()->hasFocus(), qPrintable(grid->Caption()));
                QCOMPARE(grid->Table()->currentIndex(), before);
            }
            window->hide();
        }
    }

    void managerRefreshKeepsThePersonAndReadsChanges()
    {
        CViewFixture fixture;
        CManagerData data(fixture);
        CFingerprintView view(fixture.app);
        view.PersonsGrid().SetCurrentRow(1);
        const auto added = fixture.AddFingerprint(data.brown, QStringLiteral("little"), 2, 5);
        fixture.AddPerson(QStringLiteral("Zed"), QStringLiteral("Last"));
        view.UpdateView();
        QCOMPARE(view.PersonsGrid().CurrentRow(), 1);
        QCOMPARE(view.CurrentPerson(), data.brown);
        QCOMPARE(GridRows(view.PersonsGrid()).size(), 4);
        QCOMPARE(GridRows(view.FingerprintsGrid()), (QStringList{QStringLiteral("%1|index|2|2").arg(data.brownIndex),
                                                             QStringLiteral("%1|little|2|5").arg(added)}));
        QCOMPARE(GridHeaders(view.FingerprintsGrid()), (QStringList{"FPID", "FPDESC", "HAND", "FINGER"}));
    }
};

QTEST_MAIN(ViewsTest)
#include "ViewsTest.moc"
