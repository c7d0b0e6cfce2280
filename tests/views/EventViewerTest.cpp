// The event viewer's filters, its refresh, its printed report and the print commands' place in
// the menus.

#include "ModalDialogs.h"
#include "ViewFixture.h"
#include "app/LangText.h"
#include "shell/MainFrame.h"
#include "app/PersonCombo.h"
#include "views/DataGrid.h"
#include "views/ViewEvent.h"

#include <QAction>
#include <QDateEdit>
#include <QHeaderView>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A moment in March 2026. The tests name just the day and the time, so the distance from a day
// edge can be read off the call.
QDateTime At(int day, int hour, int minute = 0, int second = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute, second));
}

// Two persons' events around the day edges (the similarity names the event), and events whose
// fingerprint or person is gone.
struct CEventData {
    // Builds the rows that the filter tests count on. The similarities 1 to 6 number the listed
    // events by time; 90 marks an event whose fingerprint is deleted afterwards and 91 one that
    // loses fingerprint and person. These two are expected in none of the lists.
    explicit CEventData(CViewFixture& fixture)
    {
        smith = fixture.AddPerson(QStringLiteral("John"), QStringLiteral("Smith"));
        brown = fixture.AddPerson(QStringLiteral("Ann"), QStringLiteral("Brown"));
        gone = fixture.AddPerson(QStringLiteral("Max"), QStringLiteral("Gone"));
        const std::int32_t smithThumb = fixture.AddFingerprint(smith, QStringLiteral("thumb"));
        const std::int32_t brownIndex = fixture.AddFingerprint(brown, QStringLiteral("index"));
        const std::int32_t smithLost = fixture.AddFingerprint(smith, QStringLiteral("lost"));
        const std::int32_t goneThumb = fixture.AddFingerprint(gone, QStringLiteral("thumb"));
        // The events go in out of order, 5, 1, 3, 2, 4, 6, so a list that reads 1 to 6 must have
        // been sorted by date. Events 1 and 2 lie one second apart around the start of the 10th,
        // events 4 and 5 around the end of the 11th. The chain stops at the first failure and
        // leaves ok false.
        ok = fixture.AddEvent(smith, smithThumb, At(12, 0), 5) && fixture.AddEvent(smith, smithThumb, At(9, 23, 59, 59), 1) &&
             fixture.AddEvent(brown, brownIndex, At(10, 12), 3) && fixture.AddEvent(smith, smithThumb, At(10, 0), 2) &&
             fixture.AddEvent(smith, smithThumb, At(11, 23, 59, 59), 4) &&
             fixture.AddEvent(brown, brownIndex, At(12, 8), 6) && fixture.AddEvent(smith, smithLost, At(10, 10), 90) &&
             fixture.AddEvent(gone, goneThumb, At(10, 11), 91) &&
             fixture.Execute(QStringLiteral("delete from Fingerprints where FPID = %1").arg(smithLost)) &&
             fixture.Execute(QStringLiteral("delete from Fingerprints where FPID = %1").arg(goneThumb)) &&
             fixture.Execute(QStringLiteral("delete from Persons where PERID = %1").arg(gone)) &&
             fixture.AddFingerprint(smith, QStringLiteral("spare")) > 0;
    }
    // The ids as the fixture returned them. SetFilters needs Smith's to find his entry in the
    // person list.
    std::int32_t smith = 0, brown = 0, gone = 0;
    // Stays false until the whole chain has succeeded. A test that compares listed events should
    // check it first, or a failed insert would look like a filter error.
    bool ok = false;
};

// The similarities of the grid's rows, in their order: which events are listed.
QList<int> ListedEvents(const CDataGrid& grid)
{
    // Section 3, counted from 0, is the fourth column, the similarity. Since it names the event, a
    // list of numbers is enough to compare both the choice and the order of the rows.
    QList<int> similarities;
    for (const QString& row : GridRows(grid))
        similarities << row.section(QLatin1Char('|'), 3, 3).toInt();
    return similarities;
}

// The state of the three filters for one test row. The defaults mean no filter at all, so
// Filters{} is what the tests use to list everything again.
struct Filters {
    // NoneChosen differs from NoPerson: the person box is checked, but no person is selected in
    // the list.
    enum Person { NoPerson, Smith, NoneChosen } person = NoPerson;
    int from = 0; // day of March 2026; 0: box not checked
    int to = 0;
};

// Puts the state into the controls and stops there. The rows change once the filter button is
// clicked or ApplyFilters is called.
void SetFilters(CViewEvent& view, const CEventData& data, const Filters& filters)
{
    const CDialogControls& controls = view.Controls();
    auto* chooser = controls.Get<CPersonCombo>("personCombo");
    // The box is checked for Smith and for NoneChosen alike; the next line makes the difference,
    // with index -1 for nobody.
    controls.Get<QPushButton>("personBox")->setChecked(filters.person != Filters::NoPerson);
    chooser->setCurrentIndex(filters.person == Filters::Smith ? chooser->FindPersonById(data.smith) : -1);
    controls.Get<QPushButton>("fromBox")->setChecked(filters.from != 0);
    controls.Get<QPushButton>("toBox")->setChecked(filters.to != 0);
    // A date is set only for a checked box. An unchecked box leaves the old date standing, which
    // must then have no effect on the list.
    if (filters.from != 0)
        controls.Get<QDateEdit>("fromDate")->setDate(QDate(2026, 3, filters.from));
    if (filters.to != 0)
        controls.Get<QDateEdit>("toDate")->setDate(QDate(2026, 3, filters.to));
}

void ClickFilterButton(CViewEvent& view)
{
    QTest::mouseClick(view.Controls().Get<QPushButton>("filterButton"), Qt::LeftButton);
}

// Waits up to 30 seconds and returns what the program wrote to standard output. A program that
// does not start yields an empty string, so callers that look for a text or a page count in it
// fail there.
QString Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

constexpr double kPointsPerMm = 72.0 / 25.4;

// The left edges (in millimetres) of the words of one page of a PDF, word by word.
QList<std::pair<QString, double>> WordsOfPage(const QString& pdf, int page)
{
    // The -bbox option writes each word with its box in points. The same page as first and last
    // page limits the output to that page, and the final dash sends it to standard output.
    const QString html = Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"),
                                                           QString::number(page), QStringLiteral("-l"),
                                                           QString::number(page), pdf, QStringLiteral("-")});
    // The first group is the left edge, the second the word; they are swapped when the pair is
    // built. Being static, the expression is compiled once.
    static const QRegularExpression word(QStringLiteral("<word xMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    QList<std::pair<QString, double>> words;
    for (auto match = word.globalMatch(html); match.hasNext();) {
        const auto found = match.next();
        words.append({found.captured(2), found.captured(1).toDouble() / kPointsPerMm});
    }
    return words;
}

// The right edges (in millimetres) of the words of one page of a PDF.
QList<std::pair<QString, double>> RightEdgesOfPage(const QString& pdf, int page)
{
    const QString html = Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"),
                                                           QString::number(page), QStringLiteral("-l"),
                                                           QString::number(page), pdf, QStringLiteral("-")});
    // Same output as in WordsOfPage, but the captured number is xMax, the right edge of the word.
    static const QRegularExpression word(QStringLiteral("<word xMin=\"[0-9.]+\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    QList<std::pair<QString, double>> words;
    for (auto match = word.globalMatch(html); match.hasNext();) {
        const auto found = match.next();
        words.append({found.captured(2), found.captured(1).toDouble() / kPointsPerMm});
    }
    return words;
}

// Takes the first word that matches exactly. A missing word gives -1, which is at least 5 mm away
// from the positions the report test expects, so it can't pass as a small deviation.
double LeftOf(const QList<std::pair<QString, double>>& words, const QString& text)
{
    for (const auto& [word, left] : words)
        if (word == text)
            return left;
    return -1;
}

} // namespace

class EventViewerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InitLangText(QString()); }
    // Runs after each test function and data row, also after a failed one. Without it a test that
    // sets the German locale would change how dates are written in the tests after it.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // The two locales write dates differently, in the order of day and month among other things.
    // Each row is run in both, with the same expected events, so the selection must not depend on
    // how a date is written.
    void filtersSelectWholeDaysAndPersonsInEveryLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("person");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QList<int>>("listed");
        // Leaves out 90 and 91, the events without their fingerprint or person.
        const QList<int> all{1, 2, 3, 4, 5, 6};
        for (const char* locale : {"en_US", "de_DE"}) {
            // Names the row after locale and case and already fills in the first column, so the
            // rows below go on with the person. The return type is spelled out because the row has
            // to come back by reference; QTestData can't be copied.
            const auto row = [locale](const char* name) -> QTestData& { return QTest::addRow("%s %s", locale, name) << QString::fromLatin1(locale); };
            row("no box") << int(Filters::NoPerson) << 0 << 0 << all;
            // Event 2 happens at 00:00:00 on the 10th and belongs to the day; event 1, a second
            // earlier, does not.
            row("from a day at midnight") << int(Filters::NoPerson) << 10 << 0 << QList<int>{2, 3, 4, 5, 6};
            // Event 4 at 23:59:59 on the 11th is still in, event 5 a second later is out. A
            // comparison with midnight at the start of the 11th would lose event 4.
            row("to a day's last second") << int(Filters::NoPerson) << 0 << 11 << QList<int>{1, 2, 3, 4};
            row("one day") << int(Filters::NoPerson) << 10 << 10 << QList<int>{2, 3};
            row("from and to") << int(Filters::NoPerson) << 10 << 11 << QList<int>{2, 3, 4};
            // Events 3 and 6 are Brown's.
            row("person") << int(Filters::Smith) << 0 << 0 << QList<int>{1, 2, 4, 5};
            row("person and days") << int(Filters::Smith) << 10 << 11 << QList<int>{2, 4};
            // A checked box without a person lists nothing; it must not be treated like an
            // unchecked box.
            row("person box, nobody chosen") << int(Filters::NoneChosen) << 0 << 0 << QList<int>{};
            // Dates in the wrong order give an empty list.
            row("to before from") << int(Filters::NoPerson) << 11 << 10 << QList<int>{};
        }
    }

    // The view is tested in three steps: unfiltered after opening, filtered by the row's settings,
    // and unfiltered again.
    void filtersSelectWholeDaysAndPersonsInEveryLocale()
    {
        QFETCH(QString, locale);
        QFETCH(int, person);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QList<int>, listed);
        // Set before the view is created, because widgets take the default locale when they are
        // built.
        QLocale::setDefault(QLocale(locale));
        CViewFixture fixture;
        QVERIFY(fixture.IsOpen());
        CEventData data(fixture);
        QVERIFY(data.ok);
        CViewEvent view(fixture.app);
        QCOMPARE(ListedEvents(view.Grid()), (QList<int>{1, 2, 3, 4, 5, 6}));
        // The person travels through the test table as an int and is turned back into the
        // enumeration here.
        SetFilters(view, data, Filters{Filters::Person(person), from, to});
        ClickFilterButton(view);
        QCOMPARE(ListedEvents(view.Grid()), listed);
        // Applying a filter must leave the columns in place, even when no row is left.
        QCOMPARE(GridHeaders(view.Grid()).first(), QStringLiteral("DATE"));

        // Unchecking every box lists every event again, oldest first.
        SetFilters(view, data, Filters{});
        ClickFilterButton(view);
        QCOMPARE(ListedEvents(view.Grid()), (QList<int>{1, 2, 3, 4, 5, 6}));
    }

    // The expected text has the weekday and the month written out in German, so a short or a fixed
    // date format would fail. The locale is set before the view, and with it the picker, is built.
    void pickersShowLongDatesOfTheLocale()
    {
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
        CViewFixture fixture;
        CViewEvent view(fixture.app);
        auto* from = view.Controls().Get<QDateEdit>("fromDate");
        from->setDate(QDate(2026, 3, 10));
        QCOMPARE(from->text(), QStringLiteral("Dienstag, 10. März 2026"));
    }

    void filterControlsAreEnabledExactlyWhileTheirBoxIsChecked()
    {
        CViewFixture fixture;
        CViewEvent view(fixture.app);
        const CDialogControls& controls = view.Controls();
        const std::pair<const char*, const char*> pairs[] = {
            {"personBox", "personCombo"}, {"fromBox", "fromDate"}, {"toBox", "toDate"}};
        // Reads the three controls in the order of the pairs, so one comparison covers the control
        // that should change and the two that should not.
        const auto enabled = [&] {
            QList<bool> states;
            for (const auto& [box, control] : pairs)
                states << controls.Find(QString::fromLatin1(control))->isEnabled();
            return states;
        };
        QCOMPARE(enabled(), (QList<bool>{false, false, false}));
        QList<bool> expected{false, false, false};
        // The first round checks the boxes one after the other, the second unchecks them. The
        // states go from true, false, false up to all true, then through false, true, true back to
        // all false, so a control that depends on a neighbour's box is noticed.
        for (int round = 0; round < 2; ++round) {
            for (std::size_t i = 0; i < std::size(pairs); ++i) {
                auto* box = controls.Get<QPushButton>(pairs[i].first);
                QVERIFY(box->isCheckable());
                QTest::mouseClick(box, Qt::LeftButton);
                expected[qsizetype(i)] = !expected[qsizetype(i)];
                QCOMPARE(box->isChecked(), expected[qsizetype(i)]);
                QCOMPARE(enabled(), expected);
            }
        }
    }

    // Sets a filter, changes a column width, adds rows behind the view's back and then calls
    // UpdateView. The new rows are chosen so that just one of the three events passes the filter.
    void refreshKeepsTheFilterAndTheWidthsAndListsNewPersons()
    {
        CViewFixture fixture;
        CEventData data(fixture);
        QVERIFY(data.ok);
        // Must be set before the view is built, as the widths are handed over with the application
        // context.
        fixture.eventColumns.widths = {60, 70, 80, 90, 100, 110};
        CViewEvent view(fixture.app);
        CDataGrid& grid = view.Grid();
        auto* chooser = view.Controls().Get<CPersonCombo>("personCombo");
        SetFilters(view, data, Filters{Filters::Smith, 10, 0});
        ClickFilterButton(view);
        QCOMPARE(ListedEvents(grid), (QList<int>{2, 4, 5}));
        grid.Table()->horizontalHeader()->resizeSection(2, 150);
        // Remembered as a starting value, so the check below needs no knowledge of how many
        // entries the list has.
        const int persons = chooser->count();

        const std::int32_t thumb = fixture.AddFingerprint(data.smith, QStringLiteral("index"));
        QVERIFY(fixture.AddEvent(data.smith, thumb, At(20, 9), 7));
        QVERIFY(fixture.AddEvent(data.brown, thumb, At(20, 10), 8)); // not Smith's event
        QVERIFY(fixture.AddEvent(data.smith, thumb, At(1, 10), 9));  // before the from date
        QVERIFY(fixture.AddPerson(QStringLiteral("Eve"), QStringLiteral("Green")) > 0);
        view.UpdateView();
        // Event 7 on the 20th passes both filters and comes last by date. Event 8 fails on the
        // person and event 9 on the day.
        QCOMPARE(ListedEvents(grid), (QList<int>{2, 4, 5, 7}));
        QCOMPARE(chooser->count(), persons + 1);
        // The list of persons has grown by one entry, which may shift positions, so the selection
        // is compared by person id and not by index.
        QCOMPARE(chooser->SelectedPerson(), data.smith);
        // Column 2 keeps the width it was dragged to, in pixels.
        QCOMPARE(grid.Table()->columnWidth(2), 150);
        // Column 5 was not touched and still has its configured width. The configured numbers are
        // not pixels, so 110 is converted with the resolution of the table before the comparison.
        QCOMPARE(grid.Table()->columnWidth(5), ColumnWidthToPixels(110, grid.Table()->logicalDpiX()));
        QCOMPARE(GridHeaders(grid).size(), 6);
    }

    // Here the width is changed before the first filter is applied. Reading the rows anew must not
    // bring the columns back to their configured widths.
    void widthsSurviveApplyingFilters()
    {
        CViewFixture fixture;
        CEventData data(fixture);
        CViewEvent view(fixture.app);
        CDataGrid& grid = view.Grid();
        grid.Table()->horizontalHeader()->resizeSection(0, 222);
        SetFilters(view, data, Filters{Filters::NoPerson, 10, 10});
        ClickFilterButton(view);
        QCOMPARE(grid.Table()->columnWidth(0), 222);
        QCOMPARE(GridHeaders(grid).size(), 6);
    }

    void navigationBarMovesTheCurrentRow()
    {
        CViewFixture fixture;
        CEventData data(fixture);
        QVERIFY(data.ok);
        CViewEvent view(fixture.app);
        CDataGrid& grid = view.Grid();
        // The buttons are looked up inside the navigation bar, by their object names.
        const auto press = [&view](const char* button) {
            QTest::mouseClick(view.Controls().Find(QStringLiteral("eventsNavigator"))->findChild<QWidget*>(QString::fromLatin1(button)),
                              Qt::LeftButton);
        };
        // Six events give the rows 0 to 5. The list visits both ends: next on row 5 stays at 5,
        // and previous on row 0 stays at 0, with no jump to the other end.
        const std::pair<const char*, int> steps[] = {
            {"nextRowButton", 1}, {"nextRowButton", 2}, {"lastRowButton", 5}, {"nextRowButton", 5},
            {"previousRowButton", 4}, {"firstRowButton", 0}, {"previousRowButton", 0}};
        QCOMPARE(grid.CurrentRow(), 0);
        for (const auto& [button, row] : steps) {
            press(button);
            QCOMPARE(grid.CurrentRow(), row);
        }
    }

    void gridFillsTheWindowBelowTheFilters()
    {
        CViewFixture fixture;
        CViewEvent view(fixture.app);
        view.resize(900, 700);
        view.show();
        // The positions are read after the window has been shown, when the layout has been worked
        // out.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QWidget* navigator = view.Controls().Find(QStringLiteral("eventsNavigator"));
        const QRect grid = view.Grid().geometry();
        QCOMPARE(grid.left(), 0);
        QCOMPARE(grid.width(), view.viewport()->width());
        // QRect counts the last pixel row as part of the rectangle, so the bottom of a grid that
        // reaches the edge is the height less one.
        QCOMPARE(grid.bottom(), view.viewport()->height() - 1);
        QVERIFY(grid.top() > navigator->geometry().bottom());
        const int top = grid.top();
        view.resize(120, 90); // smaller than the form: it scrolls, the grid keeps its place and least size
        // Tries again for a while, since the new layout may arrive with later events.
        QTRY_COMPARE(view.Grid().geometry().top(), top);
        // Wider than the window, so the grid kept its least size and the view has to scroll.
        QVERIFY(view.Grid().width() > 120);
    }

    // Prints to a PDF file and reads it back with the poppler tools. It checks the page count, the
    // texts, the column positions in millimetres and a page range.
    void reportOfThirtyFourEventsHasTwoPagesWithTheirTextsInColumns()
    {
        // Without the two tools nothing could be read back, so the test is skipped and not failed.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
            QSKIP("poppler-utils are not installed (scripts/install-deps)");
        CViewFixture fixture;
        const std::int32_t smith = fixture.AddPerson(QStringLiteral("John"), QStringLiteral("Smith"));
        const std::int32_t brown = fixture.AddPerson(QStringLiteral("Ann"), QStringLiteral("Brown"));
        const std::int32_t thumb = fixture.AddFingerprint(smith, QStringLiteral("thumb"));
        const std::int32_t index = fixture.AddFingerprint(brown, QStringLiteral("index"));
        // One event a minute from 8:00 on, with the similarities 100 to 133. A page takes 33 rows,
        // so 34 is the smallest number that needs a second page.
        for (int i = 0; i < 34; ++i)
            QVERIFY(fixture.AddEvent(smith, thumb, QDateTime(QDate(2026, 4, 1), QTime(8, 0)).addSecs(i * 60), 100 + i));
        QVERIFY(fixture.AddEvent(brown, index, At(2, 8), 7)); // filtered away: not printed
        CViewEvent view(fixture.app);
        view.Controls().Get<QPushButton>("personBox")->setChecked(true);
        auto* chooser = view.Controls().Get<CPersonCombo>("personCombo");
        chooser->setCurrentIndex(chooser->FindPersonById(smith));
        // The report prints the rows that are listed, so the filter has to be applied before
        // printing. Checking the box and choosing the person does not do that by itself.
        view.ApplyFilters();

        // Removes itself and the PDF files in it at the end of the test.
        QTemporaryDir folder;
        const QString pdf = folder.filePath(QStringLiteral("events.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        QVERIFY(view.PrintReport(printer));

        QVERIFY(Run(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))));
        const QString second = Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"),
                                                                QStringLiteral("2"), pdf, QStringLiteral("-")});
        // One row is left for page 2, the last event, with the similarity 100 + 33 = 133.
        QCOMPARE(second.count(QStringLiteral("John Smith")), 1);
        QVERIFY(second.contains(QStringLiteral("133")));
        QVERIFY(second.contains(QStringLiteral("Page number 2.")));
        const QString all = Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // Each printed event shows the name once, so 34 means that no row was lost or doubled at
        // the page break.
        QCOMPARE(all.count(QStringLiteral("John Smith")), 34);
        QVERIFY(!all.contains(QStringLiteral("Brown")));
        // The clock of the services, as the user's locale writes it.
        QVERIFY(all.contains(QStringLiteral("Printed: %1.").arg(QLocale().toString(fixture.services.clock.Now(), QLocale::ShortFormat))));

        const auto first = WordsOfPage(pdf, 1);
        // Distances from the left edge of the paper. The headings and the first row's values are
        // measured separately, so a heading that does not stand above its column is noticed. The
        // page number starts 40 mm before the right edge of an A4 sheet, at 210 - 40 = 170 mm.
        const double columns[][2] = {{LeftOf(first, QStringLiteral("DATE")), 15},
                                     {LeftOf(first, QStringLiteral("SIMILARITY")), 65},
                                     {LeftOf(first, QStringLiteral("PERSON")), 100},
                                     {LeftOf(first, QStringLiteral("100")), 65},
                                     {LeftOf(first, QStringLiteral("John")), 100},
                                     {LeftOf(first, QStringLiteral("Printed:")), 4},
                                     {LeftOf(first, QStringLiteral("Page")), 210 - 40}};
        // Less than 1 mm of deviation is allowed, which leaves room for rounding and for the space
        // in front of a letter.
        for (const auto& [left, expected] : columns)
            QVERIFY2(qAbs(left - expected) < 1, qPrintable(QStringLiteral("%1 mm, not %2 mm").arg(left).arg(expected)));

        // A page range of the print dialog prints only its pages.
        const QString rangePdf = folder.filePath(QStringLiteral("page2.pdf"));
        // A new file name, because the same printer object would otherwise write over the first
        // PDF.
        printer.setOutputFileName(rangePdf);
        printer.setFromTo(2, 2);
        QVERIFY(view.PrintReport(printer));
        QVERIFY(Run(QStringLiteral("pdfinfo"), {rangePdf}).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
        const QString range = Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), rangePdf, QStringLiteral("-")});
        QCOMPARE(range.count(QStringLiteral("John Smith")), 1);
        // The single page still calls itself number 2: the range picks pages out of the report and
        // does not count them anew.
        QVERIFY(range.contains(QStringLiteral("Page number 2.")));
    }

    // The longest name and surname the persons table takes: the name gives way with an
    // ellipsis, the surname is printed whole, and nothing runs off the paper.
    void reportCutsALongNameAndKeepsTheSurname()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("poppler-utils are not installed (scripts/install-deps)");
        CViewFixture fixture;
        // Both texts are without blanks, so pdftotext returns each of them as one word that can be
        // compared as a whole.
        const QString name = QStringLiteral("Wolfeschlegelsteinhausenbergerdorffvoralternwaren");
        const QString surname = QStringLiteral("Featherstonehaugh-Cholmondeley");
        const std::int32_t perid = fixture.AddPerson(name, surname);
        QVERIFY(fixture.AddEvent(perid, fixture.AddFingerprint(perid, QStringLiteral("thumb")), At(2, 8), 7));
        CViewEvent view(fixture.app);
        QTemporaryDir folder;
        const QString pdf = folder.filePath(QStringLiteral("long.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        QVERIFY(view.PrintReport(printer));
        const auto words = RightEdgesOfPage(pdf, 1);
        QStringList texts;
        for (const auto& [word, right] : words) {
            texts << word;
            // The paper is 210 mm wide and 4 mm are kept free at the right; with half a millimetre
            // of tolerance no word may end beyond 206.5 mm.
            QVERIFY2(right <= 210 - 4 + 0.5, qPrintable(QStringLiteral("%1 ends at %2 mm").arg(word).arg(right)));
        }
        QVERIFY2(texts.contains(surname), qPrintable(texts.join(QLatin1Char(' '))));
        QVERIFY(!texts.contains(name));
        // Looks for the shortened name: a word that ends in the ellipsis character and, without
        // it, is the beginning of the name. More than two characters are required, so at least two
        // letters of the name must have been kept.
        QVERIFY(std::any_of(texts.begin(), texts.end(), [&name](const QString& word) {
            return word.endsWith(QChar(0x2026)) && name.startsWith(word.chopped(1)) && word.size() > 2;
        }));
    }

    void previewShowsThePagesOfTheFilteredRows()
    {
        CViewFixture fixture;
        const std::int32_t smith = fixture.AddPerson(QStringLiteral("John"), QStringLiteral("Smith"));
        const std::int32_t thumb = fixture.AddFingerprint(smith, QStringLiteral("thumb"));
        // One event an hour, 24 to a day: event 30 falls on the 2nd at 6:00, and the last one, 66,
        // on the 3rd at 18:00.
        for (int i = 0; i < 67; ++i) // 33 + 33 + 1
            QVERIFY(fixture.AddEvent(smith, thumb, At(1 + i / 24, i % 24), i));
        CViewEvent view(fixture.app);
        QPrinter printer;
        // No page count can be -1, so a preview that did not open is noticed.
        int pages = -1;
        // Registered before the preview is opened, because PreviewReport waits for the dialog.
        // Rejecting it in here lets the call return.
        const auto seen = WhenOpened<QPrintPreviewDialog>(Opened::Modal, [&pages](QPrintPreviewDialog* preview) {
            pages = preview->findChild<QPrintPreviewWidget*>()->pageCount();
            preview->reject();
        });
        view.PreviewReport(printer);
        QVERIFY(*seen);
        QCOMPARE(pages, 3);

        // The first day's 24 events only.
        for (const char* box : {"fromBox", "toBox"})
            view.Controls().Get<QPushButton>(box)->setChecked(true);
        for (const char* date : {"fromDate", "toDate"})
            view.Controls().Get<QDateEdit>(date)->setDate(QDate(2026, 3, 1));
        // Needed for the new dates to take effect; without it the preview would still show all 67
        // events on three pages.
        view.ApplyFilters();
        const auto again = WhenOpened<QPrintPreviewDialog>(Opened::Modal, [&pages](QPrintPreviewDialog* preview) {
            pages = preview->findChild<QPrintPreviewWidget*>()->pageCount();
            preview->reject();
        });
        view.PreviewReport(printer);
        QVERIFY(*again);
        // The 24 events of the 1st fit on one page. The variable still held 3 from the first
        // preview, so the 1 comes from the second.
        QCOMPARE(pages, 1);
    }

    void printCommandsAreOfferedOnlyForAnEventViewer()
    {
        // Declared before the frame and so destroyed after it, since the event viewer placed in
        // the frame works with the fixture's context.
        CViewFixture fixture;
        CMainFrame frame;
        const char* const commands[] = {"printAction", "printPreviewAction", "printSetupAction"};
        // A command counts as offered when it is both enabled and visible, so one that is merely
        // greyed out does not.
        const auto offered = [&] {
            QList<bool> states;
            for (const char* name : commands)
                states << (frame.Action(name)->isEnabled() && frame.Action(name)->isVisible());
            return states;
        };
        QCOMPARE(offered(), (QList<bool>{false, false, false}));
        frame.show();
        // The new window becomes the active one, and with an event viewer in front all three
        // commands appear.
        QMdiSubWindow* events = frame.AddDocumentWindow(new CViewEvent(fixture.app), WindowKind::EventViewer, 0);
        QCOMPARE(offered(), (QList<bool>{true, true, true}));
        // The event viewer is still open, but a manager window is now in front. What counts is the
        // active window, not whether an event viewer exists.
        frame.AddDocumentWindow(new QWidget, WindowKind::Manager, 0);
        QCOMPARE(offered(), (QList<bool>{false, false, false}));
        // Going back to the first window must bring the commands back without opening anything
        // new.
        frame.MdiArea()->setActiveSubWindow(events);
        QCOMPARE(offered(), (QList<bool>{true, true, true}));
    }
};

// Creates the application object and runs the slots. The moc output is included below because the
// class is declared in this source file.
QTEST_MAIN(EventViewerTest)
#include "EventViewerTest.moc"
