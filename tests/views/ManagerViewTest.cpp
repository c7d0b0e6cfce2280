// The database manager's buttons and commands: navigation with the current person in the status
// bar, new, edit, delete and go to person, the fingerprint commands and add modes, read-only
// mode, the add menu and the layout; and the two dialogs it opens for persons.

#include "FindControl.h"
#include "ModalDialogs.h"
#include "PrintSamples.h"
#include "ViewFixture.h"
#include "app/DialogUnits.h"
#include "app/LangText.h"
#include "app/PersonCombo.h"
#include "app/TextIds.h"
#include "views/DataGrid.h"
#include "views/FingerprintView.h"
#include "views/PersonPickerDlg.h"
#include "views/PersonsDataDlg.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

namespace {

using Move = CFingerprintView::Move;
using Answer = IPrompter::Answer;

// Event times differ only by day of one month, at a fixed hour, so a higher day is a later event.
// The day has to be a real day of that month, else the date is invalid.
QDateTime At(int day) { return QDateTime(QDate(2026, 3, day), QTime(10, 0)); }

// The persons of CManagerData with an event for each fingerprint.
struct CManagerEvents : CManagerData {
    // The base part is built first, so the ids used here already exist. Smith gets two events and
    // Brown one: deleting Smith must leave one event, while deleting just the ring fingerprint
    // must leave two.
    explicit CManagerEvents(CViewFixture& fixture) : CManagerData(fixture)
    {
        fixture.AddEvent(smith, smithThumb, At(1), 70);
        fixture.AddEvent(smith, smithRing, At(2), 71);
        fixture.AddEvent(brown, brownIndex, At(3), 72);
    }
};

// Gives the first column of the first row, or -1 when the statement fails or has no row. A
// count(*) is not negative, so a misspelt statement fails the comparison instead of passing for an
// expected 0. The value is read only after next() has stepped onto a row.
int Count(CViewFixture& fixture, const QString& sql)
{
    QSqlQuery query(fixture.database.Connection());
    return query.exec(sql) && query.next() ? query.value(0).toInt() : -1;
}

// A run of the view with the refresh callbacks counted.
struct CManagerRun {
    // The options go into fixture.app before a test builds its view from it, so the view starts
    // with them.
    CManagerRun(bool modificationAllowed = true)
    {
        fixture.app.modificationAllowed = modificationAllowed;
        // The callback holds the address of this run, so a run must not be copied or moved once
        // built. The tests declare it before the view, and locals are destroyed in reverse order,
        // so the counter outlives the view.
        fixture.app.refreshEventViews = [this] { ++eventRefreshes; };
    }
    CViewFixture fixture;
    int eventRefreshes = 0;
};

QString Status(CViewFixture& fixture) { return fixture.services.progress.StatusText(); }

// Call this before the command that opens the dialog, as that command returns only once the dialog
// is closed. The flag it returns has to be checked afterwards: without that check, a command that
// opened nothing could go unnoticed.
std::shared_ptr<bool> AnswerPersonsData(const QString& name, const QString& surname, const QString& description,
                                        bool ok = true)
{
    // The texts are captured by value because the handler runs after this function has returned,
    // when the arguments behind its reference parameters may be gone.
    return WhenOpened<CPersonsDataDlg>(Opened::Modal, [=](CPersonsDataDlg* dialog) {
        dialog->SetTexts(name, surname, description);
        ok ? dialog->accept() : dialog->reject();
    });
}

} // namespace

class ManagerViewTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test. The tests compare literal texts, so the
    // language has to be set up before a view is built.
    void initTestCase() { InitLangText(QString()); }
    // Qt Test calls this before each test function. Person combos share state that outlives one
    // fixture, and the reset keeps a result from depending on which test ran before.
    void init() { CPersonCombo::ResetSharedState(); }

    void buttonsCarryTheirTextsAndTheLastAddMode()
    {
        CManagerRun run;
        // The mode has to be stored before the view is built, since the add button takes its first
        // text from it.
        run.fixture.settings.addFingerprintsMode = kAddRightHand;
        CFingerprintView view(run.fixture.app);
        const QStringList expected = {"&New", "&Edit", "&Delete", "|<", "<", ">", ">|", "&Go to...",
                                      "Add &right hand", "Ed&it", "De&lete", "|<", "<", ">", ">|"};
        QStringList texts;
        for (const char* name : {"newPersonButton", "editPersonButton", "deletePersonButton", "firstPersonButton",
                                 "previousPersonButton", "nextPersonButton", "lastPersonButton", "goToPersonButton",
                                 "addFingerprintsButton", "editFingerprintButton", "deleteFingerprintButton",
                                 "firstFingerprintButton", "previousFingerprintButton", "nextFingerprintButton",
                                 "lastFingerprintButton"})
            texts << view.Button(name)->text();
        QCOMPARE(texts, expected);
        // The symbol on the button means little when read aloud, so the button carries a name in
        // words for screen readers.
        QCOMPARE(view.Button("lastPersonButton")->accessibleName(), QStringLiteral("Last person"));
    }

    void emptyTableMakesNavigationEditAndDeleteDoNothing()
    {
        CManagerRun run;
        CFingerprintView view(run.fixture.app);
        for (Move move : {Move::First, Move::Previous, Move::Next, Move::Last}) {
            view.MovePerson(move);
            view.MoveFingerprint(move);
        }
        // With no current row these commands have to return early. No handler is waiting to close
        // a dialog here, so a modal one opened by mistake would block the test.
        view.EditPerson();
        view.DeletePerson();
        view.EditFingerprint();
        view.DeleteFingerprint();
        // Not even a question or an error message may appear. A failure prints the transcript,
        // which shows what was asked.
        QVERIFY2(run.fixture.services.prompter.Calls().isEmpty(), qPrintable(run.fixture.services.prompter.Transcript()));
        QCOMPARE(view.CurrentPerson(), -1);
    }

    void navigationShowsTheCurrentPersonInBothForms()
    {
        CManagerRun run;
        CManagerData data(run.fixture);
        CFingerprintView view(run.fixture.app);
        view.show();
        // The key click further down needs a window that is on screen and can give its table the
        // focus.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        struct Step {
            Move move;
            std::int32_t person;
            const char* status;
        };
        // The steps build on each other. The view opens on the first person, so the first Next
        // already leads from Smith to Brown. Next on the last person and Previous on the first
        // stay where they are and still show the name.
        const Step steps[] = {
            {Move::Next, data.brown, "Current person: Ann Brown."},
            {Move::Next, data.green, "Current person: Eve Green."},
            {Move::Next, data.green, "Current person: Eve Green."}, // past the end stays last
            {Move::First, data.smith, "Current person: John Smith."},
            {Move::Previous, data.smith, "Current person: John Smith."},
            {Move::Last, data.green, "Current person: Eve Green."},
            {Move::Previous, data.brown, "Current person: Ann Brown."},
        };
        for (const Step& step : steps) {
            view.MovePerson(step.move);
            QCOMPARE(view.CurrentPerson(), step.person);
            QCOMPARE(Status(run.fixture), QString::fromLatin1(step.status));
        }
        // The fingerprints grid follows the current person: the last step ended on Brown, so that
        // person's single row is all it holds.
        QCOMPARE(GridRows(view.FingerprintsGrid()), QStringList{QStringLiteral("%1|index|2|2").arg(data.brownIndex)});

        // Moving in the grid itself uses the form without a space.
        view.PersonsGrid().Table()->setFocus();
        // The key goes straight to the table and bypasses MovePerson, so the view has to react to
        // the grid's own change of row. Up leads from row 1 to Smith in row 0, and the other grid
        // then holds Smith's two fingerprints.
        QTest::keyClick(view.PersonsGrid().Table(), Qt::Key_Up);
        QCOMPARE(Status(run.fixture), QStringLiteral("Current person:John Smith."));
        QCOMPARE(GridRows(view.FingerprintsGrid()).size(), 2);

        // Smith's fingerprints lie in rows 0 and 1: Last gives 1, Next stays at 1 and Previous
        // gives 0. The status text about the person must not change meanwhile.
        view.MoveFingerprint(Move::Last);
        QCOMPARE(view.FingerprintsGrid().CurrentRow(), 1);
        view.MoveFingerprint(Move::Next);
        QCOMPARE(view.FingerprintsGrid().CurrentRow(), 1);
        view.MoveFingerprint(Move::Previous);
        QCOMPARE(view.FingerprintsGrid().CurrentRow(), 0);
        QCOMPARE(Status(run.fixture), QStringLiteral("Current person:John Smith."));
    }

    void newPersonComesLastAndRefreshesEveryView()
    {
        CManagerRun run;
        CManagerData data(run.fixture);
        CFingerprintView view(run.fixture.app);
        // One call prepares one dialog, so the second NewPerson below needs its own. The cancelled
        // one must not refresh the event views, or the count after the second would be 2.
        auto cancelled = AnswerPersonsData(QString(), QString(), QString(), false);
        view.NewPerson();
        QVERIFY(*cancelled);
        QCOMPARE(run.eventRefreshes, 0);

        auto answered = AnswerPersonsData(QStringLiteral("Zoe"), QStringLiteral("Young"), QString());
        view.NewPerson();
        QVERIFY(*answered);
        QCOMPARE(run.eventRefreshes, 1);
        // The fixture's three persons fill rows 0 to 2, so the new one is in row 3 and is also
        // made current.
        QCOMPARE(view.PersonsGrid().CurrentRow(), 3);
        // No exact id is assumed, just one above Green's; the expected row below is then put
        // together from the id the view reports.
        QVERIFY(view.CurrentPerson() > data.green);
        // The description was left empty and appears in the grid as a single space.
        QCOMPARE(GridRows(view.PersonsGrid()).last(), QStringLiteral("%1|Zoe|Young| ").arg(view.CurrentPerson()));
        QCOMPARE(Status(run.fixture), QStringLiteral("Current person:Zoe Young."));
        QVERIFY(GridRows(view.FingerprintsGrid()).isEmpty());
    }

    void editPersonShowsNullFieldsAndStoresTheChange()
    {
        CManagerRun run;
        CManagerData data(run.fixture);
        // The null has to be in the table before the view is built, so that the view's first read
        // already meets it.
        QVERIFY(run.fixture.Execute(QStringLiteral("update Persons set PERDESC = null where PERID = %1").arg(data.smith)));
        CFingerprintView view(run.fixture.app);
        QStringList shown;
        // Capturing by reference works here because EditPerson returns only after the dialog has
        // closed, while the locals still exist.
        auto edited = WhenOpened<CPersonsDataDlg>(Opened::Modal, [&](CPersonsDataDlg* dialog) {
            // Read before SetTexts overwrites them, to keep what the dialog was opened with. The
            // null description arrives as the text <NULL>, not as an empty one.
            shown = QStringList{dialog->Name(), dialog->Surname(), dialog->Description()};
            dialog->SetTexts(QStringLiteral("Jon"), QString(), QStringLiteral("left-handed"));
            dialog->accept();
        });
        view.EditPerson();
        QVERIFY(*edited);
        QCOMPARE(shown, (QStringList{"John", "Smith", "<NULL>"}));
        // The emptied surname comes back as one space, just as an empty description does for a new
        // person.
        QCOMPARE(GridRows(view.PersonsGrid()).first(), QStringLiteral("%1|Jon| |left-handed").arg(data.smith));
        QCOMPARE(run.eventRefreshes, 1);
    }

    void deletePersonAsksOnceAndTakesFingerprintsAndEvents()
    {
        CManagerRun run;
        CManagerEvents data(run.fixture);
        CFingerprintView view(run.fixture.app);
        auto& prompter = run.fixture.services.prompter;
        // The answer is queued before the command, since the prompter hands it out when the
        // question is asked. A No must leave all three persons in place.
        prompter.QueueAnswer(Answer::No);
        view.DeletePerson();
        QCOMPARE(Count(run.fixture, QStringLiteral("select count(*) from Persons")), 3);

        // Drops the question answered with No, so that the size checked below counts the second
        // deletion alone.
        prompter.ClearCalls();
        prompter.QueueAnswer(Answer::Yes);
        view.DeletePerson();
        QCOMPARE(prompter.Calls().size(), 1);
        const auto& question = prompter.Calls().first();
        QCOMPARE(question.caption, QStringLiteral("Delete current person"));
        // The comparison is exact, down to the line breaks. The person stands here surname first,
        // while the status bar puts the first name in front.
        QCOMPARE(question.text, QStringLiteral("Deleting current person  causes all person fingerprints\nand associated "
                                               "events in the events database to be deleted\nDo you really want to "
                                               "delete?Smith John records?"));
        QCOMPARE(question.icon, IPrompter::Icon::Error);
        // With No as the default, a hasty Enter deletes nothing.
        QCOMPARE(question.defaultAnswer, Answer::No);
        QCOMPARE(Count(run.fixture, QStringLiteral("select count(*) from Persons where PERID = %1").arg(data.smith)), 0);
        // Of three fingerprints Smith owned two, so one is left; of three events two were Smith's,
        // so one is left there too.
        QCOMPARE(Count(run.fixture, QStringLiteral("select count(*) from Fingerprints")), 1);
        QCOMPARE(Count(run.fixture, QStringLiteral("select count(*) from Events")), 1);
        // The person after the deleted one becomes current, not the last or none.
        QCOMPARE(view.CurrentPerson(), data.brown);
        // Counts both deletions: the refused one must not refresh, the confirmed one refreshes
        // once.
        QCOMPARE(run.eventRefreshes, 1);
    }

    void deleteFingerprintTakesItsEvents()
    {
        CManagerRun run;
        CManagerEvents data(run.fixture);
        CFingerprintView view(run.fixture.app);
        auto& prompter = run.fixture.services.prompter;
        // Leads from Smith's thumb to the ring fingerprint, so the delete has to act on the
        // current row and not on the first.
        view.MoveFingerprint(Move::Last);
        prompter.QueueAnswer(Answer::Yes);
        view.DeleteFingerprint();
        QCOMPARE(prompter.Calls().first().caption, QStringLiteral("Delete current Fingerprint"));
        QCOMPARE(prompter.Calls().first().text,
                 QStringLiteral("Operation causes associated events to be deleted\nDo you really want to delete record?"));
        QCOMPARE(Count(run.fixture, QStringLiteral("select count(*) from Fingerprints where FPID = %1").arg(data.smithRing)), 0);
        QCOMPARE(Count(run.fixture, QStringLiteral("select count(*) from Events where FPID = %1").arg(data.smithRing)), 0);
        // One of three events belonged to the ring fingerprint. Smith's other event stays, so the
        // deletion goes by fingerprint and not by person.
        QCOMPARE(Count(run.fixture, QStringLiteral("select count(*) from Events")), 2);
        QCOMPARE(GridRows(view.FingerprintsGrid()), QStringList{QStringLiteral("%1|thumb|1|1").arg(data.smithThumb)});
    }

    void goToMovesToThePickedPerson()
    {
        CManagerRun run;
        CManagerData data(run.fixture);
        CFingerprintView view(run.fixture.app);
        auto picked = WhenOpened<CPersonPickerDlg>(Opened::Modal, [](CPersonPickerDlg* picker) {
            // Part of a name is enough: on accept the picker completes "Gre" to Green, the one
            // person here that it fits.
            picker->Chooser().setEditText(QStringLiteral("Gre"));
            picker->accept();
        });
        view.GoToPerson();
        QVERIFY(*picked);
        QCOMPARE(view.CurrentPerson(), data.green);
        // Go to person uses the form with a space, like the navigation buttons and unlike a move
        // in the grid.
        QCOMPARE(Status(run.fixture), QStringLiteral("Current person: Eve Green."));
    }

    void addModesNameTheButtonAndStoreWhatTheDialogsGive()
    {
        CManagerRun run;
        CManagerData data(run.fixture);
        CFingerprintView view(run.fixture.app);
        auto& prompter = run.fixture.services.prompter;
        // A wizard that captured nothing: the mode is kept, nothing stored, nothing to tell.
        std::int32_t startedOn = 0;
        run.fixture.app.enrolment.enrolHand = [&](QWidget*, std::uint8_t mode, std::int32_t) {
            startedOn = mode;
            return std::vector<EnrolledFingerprint>{};
        };
        view.AddFingerprints(kAddBothHands);
        QCOMPARE(startedOn, kAddBothHands);
        QCOMPARE(view.Button("addFingerprintsButton")->text(), QStringLiteral("Add &both hands"));
        QCOMPARE(run.fixture.settings.addFingerprintsMode, kAddBothHands);
        QVERIFY2(prompter.Calls().isEmpty(), qPrintable(prompter.Transcript()));

        // A hand: each fingerprint is stored on its own, a failed one does not stop the next.
        auto sample = std::make_shared<CFingerSample>();
        const bool realPrint = ExtractPrint("101_1.tif", *sample);
        run.fixture.app.enrolment.enrolHand = [&](QWidget*, std::uint8_t mode, std::int32_t) {
            startedOn = mode;
            const FingerprintRecord left{1, 2, data.green, 0, QStringLiteral("left index")};
            const FingerprintRecord right{2, 2, data.green, 0, QString()};
            return std::vector<EnrolledFingerprint>{{left, nullptr}, {right, sample}};
        };
        prompter.ClearCalls();
        view.AddFingerprints(kAddRightHand);
        QCOMPARE(startedOn, kAddRightHand);
        QCOMPARE(view.Button("addFingerprintsButton")->text(), QStringLiteral("Add &right hand"));
        QCOMPARE(SpokenName(*view.Button("addFingerprintsButton")), QStringLiteral("Add right hand"));
        const int failures = realPrint ? 1 : 2;
        QCOMPARE(prompter.Calls().size(), failures);
        QCOMPARE(prompter.Calls().first().text, QStringLiteral("Fingerprint insertion failed"));
        QCOMPARE(prompter.Calls().first().caption, QStringLiteral("Error"));
        QCOMPARE(run.eventRefreshes, 1);
        if (realPrint)
            QCOMPARE(Count(run.fixture, QStringLiteral("select count(*) from Fingerprints where PERID = %1 and FPDESC = ' '")
                                            .arg(data.green)),
                     1);
    }

    void editFingerprintStoresTheChangeAndKeepsTheTemplateWithoutNewImage()
    {
        CManagerRun run;
        CManagerData data(run.fixture);
        CFingerprintView view(run.fixture.app);
        view.MoveFingerprint(Move::Last);
        std::int32_t editedFpid = 0;
        QString shownDescription;
        run.fixture.app.enrolment.modifyFingerprint = [&](QWidget*, std::int32_t fpid, const QString& fpdesc) {
            editedFpid = fpid;
            shownDescription = fpdesc;
            // The null sample says that no new image was taken, so only the record is to be
            // changed. It also names Brown as the owner, which moves the fingerprint to another
            // person.
            return std::optional<EnrolledFingerprint>({FingerprintRecord{2, 3, data.brown, 0, QString()}, nullptr});
        };
        view.EditFingerprint();
        QCOMPARE(editedFpid, data.smithRing);
        QCOMPARE(shownDescription, QStringLiteral("ring"));
        // One query tests all the columns together, so the single row proves that the fingerprint
        // kept its id while owner, hand, finger and description changed.
        QCOMPARE(Count(run.fixture, QStringLiteral("select count(*) from Fingerprints where FPID = %1 and PERID = %2 and "
                                                   "HAND = 2 and FINGER = 3 and FPDESC = ' '")
                                        .arg(data.smithRing)
                                        .arg(data.brown)),
                 1);
        QCOMPARE(run.eventRefreshes, 1);
        QVERIFY(run.fixture.services.prompter.Calls().isEmpty());
    }

    void readOnlyModeDisablesTheSixModifyingButtons()
    {
        // Modification is switched off in the constructor, before the view is built and sets up
        // its buttons.
        CManagerRun run(false);
        CFingerprintView view(run.fixture.app);
        QStringList enabled;
        // Collecting the enabled buttons catches a mistake in both directions: one left on by
        // error and one wrongly switched off. Nine of the fifteen remain, those that only move
        // about.
        for (QPushButton* button : view.findChildren<QPushButton*>())
            if (button->isEnabled())
                enabled << button->objectName();
        // Child order follows how the view was built, so the names are sorted. The expected list
        // must be kept in alphabetical order too.
        enabled.sort();
        QCOMPARE(enabled, (QStringList{"firstFingerprintButton", "firstPersonButton", "goToPersonButton",
                                       "lastFingerprintButton", "lastPersonButton", "nextFingerprintButton",
                                       "nextPersonButton", "previousFingerprintButton", "previousPersonButton"}));
    }

    void rightClickOpensTheAddMenuAtTheButtonsTopRight()
    {
        CManagerRun run;
        CFingerprintView view(run.fixture.app);
        QMenu menu;
        menu.addAction(QStringLiteral("Add single &finger"));
        // The view gets a pointer to a menu that belongs to the test, so the menu has to exist for
        // as long as a right click can open it.
        view.SetAddMenu(&menu);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QPushButton* add = view.Button("addFingerprintsButton");
        QPoint shownAt;
        // Prepared before the signal, since the popup may open while the signal is being handled.
        // The position is noted before closing; a popup left open would hold on to mouse and
        // keyboard.
        auto opened = WhenOpened<QMenu>(Opened::Popup, [&](QMenu* popup) {
            shownAt = popup->pos();
            popup->close();
        });
        // The signal stands in for a real right click. The menu must appear at the button's corner
        // whatever point is passed, so (2, 2) must have no effect.
        emit add->customContextMenuRequested(QPoint(2, 2));
        QTRY_VERIFY(*opened);
        QCOMPARE(shownAt, add->mapToGlobal(add->rect().topRight()));
    }

    void gridsShareTheWidthOnceTheWindowIsWide()
    {
        CManagerRun run;
        CFingerprintView view(run.fixture.app);
        const CDialogUnits units(view.font());
        // Half of 300 units is 150, less than the fixed left edge of 200, so the second grid stays
        // at 200. The persons grid ends 7 units before it, at a width of 193.
        view.resize(units.ToPixelsX(300), units.ToPixelsY(200));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.FingerprintsGrid().x(), units.ToPixelsX(200));
        QCOMPARE(view.PersonsGrid().width(), units.ToPixelsX(193));
        // Edit keeps its place after the add button, which grows only as far as its text needs.
        QPushButton* add = view.Button("addFingerprintsButton");
        QCOMPARE(add->x(), units.ToPixelsX(200));
        QVERIFY(add->width() > add->fontMetrics().horizontalAdvance(QStringLiteral("Add single finger")));
        // The add button is nominally 54 units wide and Edit starts 56 units after its left edge,
        // a gap of 2. What the add button has grown beyond 54 pushes Edit right, so that growth is
        // taken off before comparing.
        QCOMPARE(view.Button("editFingerprintButton")->x() - (add->width() - units.ToPixelsX(54)),
                 units.ToPixelsX(200) + units.ToPixelsX(56));

        view.resize(units.ToPixelsX(600), units.ToPixelsY(200));
        // Half of 600 units is 300, past the fixed 200, so the grids now split the width. The new
        // layout may come only with later events, hence the retry; the plain comparisons below
        // rely on it having passed.
        QTRY_COMPARE(view.FingerprintsGrid().x(), view.viewport()->width() / 2);
        QCOMPARE(view.PersonsGrid().width(), view.viewport()->width() / 2 - units.ToPixelsX(7));
        QCOMPARE(view.FingerprintsGrid().height(), view.viewport()->height() - units.ToPixelsY(21));
        QCOMPARE(view.Button("addFingerprintsButton")->x(), view.viewport()->width() / 2);
    }

    void personPickerTakesTypedTextOrRefusesIt()
    {
        CViewFixture fixture;
        CManagerData data(fixture);
        CPersonPickerDlg picker(fixture.database, fixture.services.Services());
        // Shown without exec, so the test goes on running and can call accept itself.
        picker.show();
        QCOMPARE(picker.Chooser().count(), 3);
        picker.Chooser().setEditText(QStringLiteral("Nobody"));
        picker.accept();
        // A refused accept leaves the dialog open, so the same dialog can be tried again below.
        QVERIFY(picker.isVisible());
        QVERIFY(fixture.services.prompter.ShowedOnlyMessage(QString(), QStringLiteral("Select or enter valid person")));
        // An empty text picks the first person of the list.
        picker.Chooser().setEditText(QString());
        picker.accept();
        QCOMPARE(picker.result(), int(QDialog::Accepted));
        // Compared with the list's own first entry, so the test does not depend on how the persons
        // are sorted.
        QCOMPARE(picker.Perid(), picker.Chooser().itemData(0).toInt());
    }

    void personsDataRefusesTextsLongerThanTheirColumns()
    {
        CViewFixture fixture;
        CPersonsDataDlg dialog(fixture.services.Services());
        // The caller sets the title, and the dialog reuses it as the caption of its message.
        dialog.setWindowTitle(QStringLiteral("Persons data"));
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Persons data"));
        // The surname is one character over its limit of 50. SetTexts lets it in although typing
        // would not, so accept has to check the length again. The description of 255 fits, as the
        // last accept shows.
        dialog.SetTexts(QStringLiteral("John"), QString(51, QLatin1Char('s')), QString(255, QLatin1Char('d')));
        dialog.accept();
        QVERIFY(dialog.isVisible());
        QVERIFY(fixture.services.prompter.ShowedOnlyMessage(QStringLiteral("Persons data"),
                                                            QStringLiteral("Please enter no more than 50 characters.")));
        // A widget has the focus only in an active window, and some platforms do not activate a
        // test's window; the second condition lets the test pass there.
        QVERIFY(dialog.findChild<QLineEdit*>(QStringLiteral("surnameEdit"))->hasFocus() || !dialog.isActiveWindow());
        // Typing stops at the limit; shortening is allowed.
        auto* surname = dialog.findChild<QLineEdit*>(QStringLiteral("surnameEdit"));
        surname->setFocus();
        // Puts the cursor at the end without selecting, so Backspace removes one character, 51 to
        // 50, and not the whole text. The X that follows is dropped because the text is already
        // full.
        surname->end(false);
        QTest::keyClick(surname, Qt::Key_Backspace);
        QCOMPARE(surname->text().size(), 50);
        QTest::keyClick(surname, Qt::Key_X);
        QCOMPARE(surname->text().size(), 50);
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
};

// Supplies main with the QApplication that widgets need. The include after it brings in the
// meta-object code, which a Q_OBJECT class defined in a source file requires.
QTEST_MAIN(ManagerViewTest)
#include "ManagerViewTest.moc"
