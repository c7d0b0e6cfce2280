// The Fingerprints dialog after the hand wizard: every finger starts on the manager's person,
// New gives all of them a new person, the person check when another finger is chosen and on OK,
// what OK and Cancel keep, taking a finger again, its quality check, the list's texts, and the
// manager storing a reviewed hand.

#include "FindControl.h"
#include "ModalDialogs.h"
#include "PrintSamples.h"
#include "ViewFixture.h"
#include "app/LangText.h"
#include "app/PersonCombo.h"
#include "app/TextIds.h"
#include "enroll/FingerprintsDlg.h"
#include "enroll/HandEnrollResult.h"
#include "enroll/HandEnrolment.h"
#include "enroll/ModifyFingerprintDlg.h"
#include "image/ImagePanel.h"
#include "match/MatchFeatures.h"
#include "views/FingerprintView.h"
#include "views/PersonsDataDlg.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QSqlQuery>
#include <QTest>

#include <vector>

namespace {

using Answer = IPrompter::Answer;
using namespace TextId;

// One finger as the tables code it: hand 1 or 2, finger 1 to 5. NameHandsAndFingers names the same
// codes, so {2, 5} shows up in the list as "Right hand Little finger".
struct Finger {
    std::int32_t hand;
    std::int32_t finger;
};

std::filesystem::path Print(const std::string& name)
{
    return WorkflowPrints() / name;
}

// An empty directory path means the sample prints are not installed. Tests that need real ridges
// call this first and skip themselves, so a machine without the prints does not report failures.
bool HavePrints()
{
    return !WorkflowPrints().empty();
}

// What the wizard hands over: one entry per finger with its codes; with prints, each entry's
// picture, ridges and sample as a Compaq scan of that print would give them.
HandEnrollResult Captured(const std::vector<Finger>& fingers, const std::vector<std::string>& prints = {})
{
    HandEnrollResult result;
    // The count has to be set before the loop, which writes to attributes, images and
    // featuresImages by index and calls through samples[i] without creating it.
    result.SetCount(std::int32_t(fingers.size()));
    for (std::size_t i = 0; i < fingers.size(); ++i) {
        result.attributes[i].hand = fingers[i].hand;
        result.attributes[i].finger = fingers[i].finger;
        // Whatever the wizard left there is the manager's to replace.
        result.attributes[i].perid = 999;
        // The list of prints may be shorter than the list of fingers. An entry past its end, or
        // one whose file does not load, keeps its codes but gets no ridges. The result of Extract
        // is dropped here, so a test that depends on a usable sample checks IsValid itself.
        if (i < prints.size() && LoadImageFile(Print(prints[i]).string(), result.images[i]) == ImageLoad::Loaded)
            result.samples[i]->Extract(result.images[i], kSourceCompaq, &result.featuresImages[i]);
    }
    return result;
}

// The hand and finger tables with the names an operator gives them.
void NameHandsAndFingers(CViewFixture& fixture)
{
    // Array index plus one is the code in the table, so "Left" goes to HAND 1 and "Right" to HAND
    // 2. A failing QVERIFY in a helper leaves just the helper: the test is marked failed, yet its
    // body carries on.
    const char* hands[] = {"Left", "Right"};
    for (int i = 0; i < 2; ++i)
        QVERIFY(fixture.Execute(QStringLiteral("update HANDS set DESRIPTION = '%1' where HAND = %2")
                                    .arg(QLatin1String(hands[i]))
                                    .arg(i + 1)));
    const char* fingers[] = {"Thumb", "Index", "Middle", "Ring", "Little"};
    for (int i = 0; i < 5; ++i)
        QVERIFY(fixture.Execute(QStringLiteral("update FINGERS set DESCRIPTION = '%1' where FINGER = %2")
                                    .arg(QLatin1String(fingers[i]))
                                    .arg(i + 1)));
}

// Two pictures are the same when their sizes and all their pixels agree. The four-iterator form of
// std::equal also compares the lengths of the ranges, so it does not read past the shorter one.
bool SamePixels(const CGIA& a, const CGIA& b)
{
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
           std::equal(a.Pixels().begin(), a.Pixels().end(), b.Pixels().begin(), b.Pixels().end());
}

// Runs a query and returns the first column of its first row. A failed statement or an empty
// answer gives -1, which a comparison with an expected count of 0 cannot mistake for success.
int Count(CViewFixture& fixture, const QString& sql)
{
    QSqlQuery query(fixture.database.Connection());
    return query.exec(sql) && query.next() ? query.value(0).toInt() : -1;
}

// The texts come in row order, so a comparison with a QStringList checks the order of the fingers
// as well as their names.
QStringList ListTexts(const QWidget& dialog)
{
    QStringList texts;
    const auto* list = Control<QListWidget>(dialog, "entryList");
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Gathers the persons of all entries in order, so that one comparison shows every entry at once,
// including one that should have been left alone.
std::vector<std::int32_t> Perids(const HandEnrollResult& result)
{
    std::vector<std::int32_t> perids;
    for (const HandEnrollAttributes& entry : result.attributes)
        perids.push_back(entry.perid);
    return perids;
}

// The operator replaces the chooser's text by typing, as completion sees it.
void TypePerson(const QWidget& dialog, const QString& text)
{
    auto* persons = Control<CPersonCombo>(dialog, "personList");
    // Selecting everything makes the first key replace the old text. For an empty text keyClicks
    // would send no key at all and the old name would stay, hence the Delete key in that case.
    persons->lineEdit()->selectAll();
    if (text.isEmpty())
        QTest::keyClick(persons->lineEdit(), Qt::Key_Delete);
    else
        QTest::keyClicks(persons->lineEdit(), text);
}

// The persons data dialog the check opens, answered with a new person or cancelled.
std::shared_ptr<bool> PersonsDialogAnswers(bool ok, QString* surname = nullptr, QString* name = nullptr)
{
    // Call this before the action that opens the dialog: a modal dialog blocks that action until
    // it is closed, so the answer must already be waiting. The lambda runs after this function has
    // returned and therefore captures by copy; the strings behind surname and name must live until
    // then. Tests read the returned flag to learn whether the dialog was opened.
    return WhenOpened<CPersonsDataDlg>(Opened::Modal, [=](CPersonsDataDlg* data) {
        // The offered texts are read before the dialog is answered, so a caller gets them for a
        // cancelled dialog too.
        if (surname != nullptr)
            *surname = data->Surname();
        if (name != nullptr)
            *name = data->Name();
        if (!ok) {
            data->reject();
            return;
        }
        // Texts are filled in just when no surname was offered. With "Green Mary" typed in the
        // chooser the dialog arrives prefilled, and accepting it as it stands tests that
        // splitting. SetTexts takes the name before the surname, so both ways end in a person with
        // the surname Green.
        if (data->Surname().isEmpty())
            data->SetTexts(QStringLiteral("Mary"), QStringLiteral("Green"), QString());
        data->accept();
    });
}

// Looks the key up by surname through Count, so a person who does not exist gives -1. The tests
// use surnames that occur once in their database.
std::int32_t PersonId(CViewFixture& fixture, const QString& surname)
{
    return Count(fixture, QStringLiteral("select PERID from Persons where SURNAME = '%1'").arg(surname));
}

} // namespace

// Qt Test runs the private slots, and a slot ending in _data supplies the rows for the slot of the
// same name. Tests build their own CViewFixture, so database, settings and recorded prompts do not
// carry over from one to the next; what is process-wide is handled in initTestCase,
// cleanupTestCase and init.
class FingerprintsDlgTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The texts are set up first because tests compare prompts with LangText. The engine
        // settings are made process-wide before the match context is created, and cleanupTestCase
        // frees that context after the last test.
        InitLangText(QString());
        AppSettings defaults;
        MakeProcessWide(EngineSettingsFrom(defaults));
        CreateProcessMatchContext();
    }
    void cleanupTestCase() { FreeProcessMatchContext(); }
    // Qt Test calls init before each test function and again before each data row, so state shared
    // among the person choosers does not leak from one row into the next.
    void init() { CPersonCombo::ResetSharedState(); }

    void everyFingerStartsOnTheManagersPerson_data()
    {
        QTest::addColumn<bool>("managerHasPerson");
        QTest::newRow("the manager's current person") << true;
        QTest::newRow("no current person") << false;
    }

    void everyFingerStartsOnTheManagersPerson()
    {
        QFETCH(bool, managerHasPerson);
        CViewFixture fixture;
        QVERIFY(fixture.IsOpen());
        NameHandsAndFingers(fixture);
        fixture.AddPerson(QStringLiteral("Ann"), QStringLiteral("Brown"));
        const std::int32_t smith = fixture.AddPerson(QStringLiteral("John"), QStringLiteral("Smith"));
        // Captured leaves 999 as the person of each entry. Finding smith or 0 there after the
        // dialog is constructed therefore proves that the dialog replaced it.
        HandEnrollResult result = Captured({{1, 1}, {1, 2}, {2, 5}});
        result.attributes[2].description = QStringLiteral("scarred");
        CFingerprintsDlg dialog(fixture.app, managerHasPerson ? smith : -1, result);
        // The manager passes -1 when it has no current person, but the entries then hold 0. The
        // chooser in turn reports -1 for the same state, as checked below.
        const std::int32_t expected = managerHasPerson ? smith : 0;
        // The dialog works directly on the caller's result: the persons are already in place after
        // construction, before anything is clicked.
        QCOMPARE(Perids(result), (std::vector<std::int32_t>{expected, expected, expected}));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Fingerprints"));
        QCOMPARE(ListTexts(dialog), (QStringList{QStringLiteral("Left hand Thumb finger"), QStringLiteral("Left hand Index finger"),
                                                 QStringLiteral("Right hand Little finger")}));
        const auto* list = Control<QListWidget>(dialog, "entryList");
        for (int i = 0; i < list->count(); ++i)
            QCOMPARE(list->item(i)->data(Qt::UserRole).toInt(), i);
        // The first finger is shown.
        QCOMPARE(dialog.ShownEntry(), 0);
        QCOMPARE(list->currentRow(), 0);
        const auto* persons = Control<CPersonCombo>(dialog, "personList");
        QCOMPARE(persons->SelectedPerson(), managerHasPerson ? smith : -1);
        QCOMPARE(persons->currentText(), managerHasPerson ? QStringLiteral("Smith John") : QString());
        QCOMPARE(Control<QComboBox>(dialog, "handList")->currentText(), QStringLiteral("Left"));
        QCOMPARE(Control<QComboBox>(dialog, "fingerList")->currentText(), QStringLiteral("Thumb"));
        // Choosing a finger shows its own values.
        if (managerHasPerson) {
            // This needs a person in the chooser. With an empty one, leaving the first finger
            // would run the person check and put up a question, which the final check for no
            // prompts would catch. Row 2 is the entry {2, 5} with its own description.
            Control<QListWidget>(dialog, "entryList")->setCurrentRow(2);
            QCOMPARE(dialog.ShownEntry(), 2);
            QCOMPARE(Control<QComboBox>(dialog, "handList")->currentText(), QStringLiteral("Right"));
            QCOMPARE(Control<QComboBox>(dialog, "fingerList")->currentText(), QStringLiteral("Little"));
            QCOMPARE(Control<QLineEdit>(dialog, "descriptionEdit")->text(), QStringLiteral("scarred"));
        }
        QVERIFY2(fixture.services.prompter.Calls().isEmpty(), qPrintable(fixture.services.prompter.Transcript()));
    }

    void anEmptyResultLeavesTheListEmpty()
    {
        CViewFixture fixture;
        HandEnrollResult result;
        CFingerprintsDlg dialog(fixture.app, 0, result);
        QCOMPARE(Control<QListWidget>(dialog, "entryList")->count(), 0);
        QCOMPARE(dialog.ShownEntry(), -1);
        // With no entries ShownEntry is -1, and each of these calls has to cope with that instead
        // of indexing the result. Accepting must also skip the person check, since there is no
        // finger to give a person to; a prompt would fail the last line.
        dialog.Rescan();
        dialog.ValidateQualityOfEntry();
        dialog.VerifyDuplicatesOfEntry();
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY2(fixture.services.prompter.Calls().isEmpty(), qPrintable(fixture.services.prompter.Transcript()));
    }

    // A finger whose hand or finger changed is listed under its new name.
    void listFollowsTheFingerStored()
    {
        CViewFixture fixture;
        NameHandsAndFingers(fixture);
        const std::int32_t smith = fixture.AddPerson(QStringLiteral("John"), QStringLiteral("Smith"));
        HandEnrollResult result = Captured({{1, 1}, {1, 2}});
        CFingerprintsDlg dialog(fixture.app, smith, result);
        auto* hands = Control<QComboBox>(dialog, "handList");
        // setCurrentIndex does not emit activated, which Qt sends for a choice made by the user.
        // The test emits it itself so that the dialog sees the change as an operator's choice.
        hands->setCurrentIndex(hands->findText(QStringLiteral("Right")));
        emit hands->activated(hands->currentIndex());
        // Leaving a finger is what stores it. Choosing row 1 writes the changed hand into entry 0
        // and renames its row from "Left hand" to "Right hand".
        Control<QListWidget>(dialog, "entryList")->setCurrentRow(1);
        QCOMPARE(result.attributes[0].hand, 2);
        QCOMPARE(ListTexts(dialog).first(), QStringLiteral("Right hand Thumb finger"));
    }

    void newGivesEveryFingerTheNewPerson_data()
    {
        QTest::addColumn<bool>("added");
        QTest::newRow("person added") << true;
        QTest::newRow("persons dialog cancelled: the manager's person") << false;
    }

    void newGivesEveryFingerTheNewPerson()
    {
        QFETCH(bool, added);
        CViewFixture fixture;
        const std::int32_t smith = fixture.AddPerson(QStringLiteral("John"), QStringLiteral("Smith"));
        const std::int32_t brown = fixture.AddPerson(QStringLiteral("Ann"), QStringLiteral("Brown"));
        int refreshes = 0;
        fixture.app.refreshManagerViews = [&refreshes] { ++refreshes; };
        HandEnrollResult result = Captured({{1, 1}, {1, 2}, {1, 3}});
        CFingerprintsDlg dialog(fixture.app, smith, result);
        // The first finger is given to someone else first.
        auto* persons = Control<CPersonCombo>(dialog, "personList");
        // The first finger gets Brown, stored by moving to row 1. The entries now differ, so the
        // test can tell whether New reaches all fingers or just the shown one.
        persons->setCurrentIndex(persons->FindPersonById(brown));
        Control<QListWidget>(dialog, "entryList")->setCurrentRow(1);
        QCOMPARE(result.attributes[0].perid, brown);
        const auto answered = PersonsDialogAnswers(added);
        Click(dialog, "newPersonButton");
        QVERIFY(*answered);
        // Cancelling the persons dialog is not without effect: the fingers go back to the
        // manager's person, so the first one loses Brown and becomes Smith again.
        const std::int32_t expected = added ? PersonId(fixture, QStringLiteral("Green")) : smith;
        // PersonId gives -1 if Green was not stored. Without this check a dialog that put -1
        // everywhere would pass the comparisons below.
        QVERIFY(expected > 0);
        QCOMPARE(Perids(result), (std::vector<std::int32_t>{expected, expected, expected}));
        QCOMPARE(persons->SelectedPerson(), expected);
        // The manager's views are refreshed once when a person was added and not at all after a
        // cancel, because the table of persons did not change then.
        QCOMPARE(refreshes, added ? 1 : 0);
        // The shown finger keeps it on OK.
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(Perids(result), (std::vector<std::int32_t>{expected, expected, expected}));
    }

    // What the chooser holds when another finger is chosen: the change goes ahead (and the
    // shown finger keeps the person) or is refused and the shown finger stays.
    void personCheckOnChangingTheFinger_data()
    {
        QTest::addColumn<bool>("directAddOnly");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("answer");       // the question's answer: 0 none asked, 1 Yes, 2 No
        QTest::addColumn<int>("personsData");  // the persons data dialog: 0 not opened, 1 OK, 2 Cancel
        QTest::addColumn<int>("message");      // the first text shown; 0 none
        QTest::addColumn<QString>("person");   // surname of the shown finger's person afterwards; empty: refused
        // Two persons exist, Smith and Brown, so "bro" in lower case matches one of them by its
        // beginning. The check takes that person without asking anything.
        QTest::newRow("name found by its beginning") << false << QStringLiteral("bro") << 0 << 0 << 0 << QStringLiteral("Brown");
        QTest::newRow("unknown name, direct add only") << true << QStringLiteral("Nobody") << 0 << 0
                                                       << int(kSelectOrEnterValidPersonsName) << QString();
        QTest::newRow("no name, direct add only") << true << QString() << 0 << 0 << int(kSelectOrEnterPersonsNameAnd)
                                                  << QString();
        QTest::newRow("unknown name, No") << false << QStringLiteral("Nobody") << 2 << 0 << int(kDoYouWantToAddNew)
                                          << QString();
        // Traced through: the text matches nobody, the question is answered Yes, the persons
        // dialog opens with surname Green and name Mary, it is accepted, and the first finger ends
        // up with the new person Green.
        QTest::newRow("unknown name, Yes, added") << false << QStringLiteral("Green Mary") << 1 << 1
                                                  << int(kDoYouWantToAddNew) << QStringLiteral("Green");
        QTest::newRow("unknown name, Yes, cancelled") << false << QStringLiteral("Green Mary") << 1 << 2
                                                      << int(kDoYouWantToAddNew) << QString();
        QTest::newRow("no name, No") << false << QString() << 2 << 0 << int(kDoYouWantToAddNew5126) << QString();
        QTest::newRow("no name, Yes, added") << false << QString() << 1 << 1 << int(kDoYouWantToAddNew5126)
                                             << QStringLiteral("Green");
        QTest::newRow("no name, Yes, cancelled") << false << QString() << 1 << 2 << int(kDoYouWantToAddNew5126)
                                                 << QString();
    }

    // Types a text, then tries to move from the first finger to the second, which runs the person
    // check. An accepted person lets the move go ahead and stores the first finger; otherwise the
    // dialog stays on it with its edits unsaved. The rows with directAddOnly get a plain message
    // in place of a question.
    void personCheckOnChangingTheFinger()
    {
        QFETCH(bool, directAddOnly);
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(int, personsData);
        QFETCH(int, message);
        QFETCH(QString, person);
        CViewFixture fixture;
        fixture.settings.directAddOnly = directAddOnly;
        // Without completion a typed beginning stays as typed, for the check to look it up.
        fixture.settings.checkNameWhileWriting = false;
        const std::int32_t smith = fixture.AddPerson(QStringLiteral("John"), QStringLiteral("Smith"));
        fixture.AddPerson(QStringLiteral("Ann"), QStringLiteral("Brown"));
        int refreshes = 0;
        fixture.app.refreshManagerViews = [&refreshes] { ++refreshes; };
        HandEnrollResult result = Captured({{1, 1}, {1, 2}});
        CFingerprintsDlg dialog(fixture.app, smith, result);
        Control<QLineEdit>(dialog, "descriptionEdit")->setText(QStringLiteral("first"));
        TypePerson(dialog, typed);
        // Typing alone selects nobody, even for "bro". This shows that the person found later
        // comes from the check and not from the chooser.
        QCOMPARE(Control<CPersonCombo>(dialog, "personList")->SelectedPerson(), -1);
        // The question is put while setCurrentRow below is still running, so its answer has to be
        // queued beforehand.
        if (answer != 0)
            fixture.services.prompter.QueueAnswer(answer == 1 ? Answer::Yes : Answer::No);
        QString offeredSurname;
        QString offeredName;
        // Where no persons dialog is expected a plain false flag stands in, so the comparison
        // after the move works for all rows. If a dialog opened all the same, nothing here would
        // answer it.
        const auto opened = personsData != 0 ? PersonsDialogAnswers(personsData == 1, &offeredSurname, &offeredName)
                                             : std::make_shared<bool>(false);
        Control<QListWidget>(dialog, "entryList")->setCurrentRow(1);
        QCOMPARE(*opened, personsData != 0);
        const auto& calls = fixture.services.prompter.Calls();
        if (message == 0) {
            QVERIFY2(calls.isEmpty(), qPrintable(fixture.services.prompter.Transcript()));
        } else {
            QVERIFY2(!calls.isEmpty(), "nothing was shown");
            QCOMPARE(calls[0].text, LangText(message));
            // An answer of 0 together with a message means a plain message without caption. A
            // question instead carries a caption that tells an empty text from an unknown one, and
            // No is its default, so a hasty Enter adds nobody.
            if (answer == 0) {
                QCOMPARE(calls[0].caption, QString());
            } else {
                QCOMPARE(calls[0].caption, LangText(typed.isEmpty() ? kNoTextInPersonsListDetected : kCurrentTextIsNotValidPerson));
                QCOMPARE(calls[0].defaultAnswer, Answer::No);
                QCOMPARE(calls[0].icon, IPrompter::Icon::Question);
            }
        }
        if (personsData != 0 && !typed.isEmpty()) {
            // The typed text is split into surname and name for the new person.
            QCOMPARE(offeredSurname, QStringLiteral("Green"));
            QCOMPARE(offeredName, QStringLiteral("Mary"));
        }
        const auto* list = Control<QListWidget>(dialog, "entryList");
        if (person.isEmpty()) {
            // Refused: the first finger stays shown and keeps what it had.
            QCOMPARE(dialog.ShownEntry(), 0);
            // The list may be put back on the first row only after the selection change has
            // finished, so this comparison keeps retrying while events are processed. ShownEntry
            // is compared at once, because it must not have moved.
            QTRY_COMPARE(list->currentRow(), 0);
            // The description is still in its edit field but not in the entry: nothing of the
            // shown finger is stored until the person check has passed.
            QCOMPARE(result.attributes[0].description, QString());
            QCOMPARE(Control<QLineEdit>(dialog, "descriptionEdit")->text(), QStringLiteral("first"));
        } else {
            QCOMPARE(dialog.ShownEntry(), 1);
            QCOMPARE(result.attributes[0].perid, PersonId(fixture, person));
            QCOMPARE(result.attributes[0].description, QStringLiteral("first"));
        }
        // Green appears as the expected person just in the rows where one was added, so this ties
        // the refresh to a real change of the persons table. Finding Brown, who already existed,
        // needs none.
        QCOMPARE(refreshes, person == QStringLiteral("Green") ? 1 : 0);
    }

    // A change of finger refused by a click or an arrow key: the list shows the finger whose
    // values the controls hold, highlighted alone, once the view is done with the click or key.
    void refusedChangeKeepsTheShownFingerHighlighted_data()
    {
        QTest::addColumn<bool>("byClick");
        QTest::newRow("click") << true;
        QTest::newRow("arrow key") << false;
    }

    void refusedChangeKeepsTheShownFingerHighlighted()
    {
        QFETCH(bool, byClick);
        CViewFixture fixture;
        const std::int32_t smith = fixture.AddPerson(QStringLiteral("John"), QStringLiteral("Smith"));
        HandEnrollResult result = Captured({{1, 1}, {1, 2}, {1, 3}});
        CFingerprintsDlg dialog(fixture.app, smith, result);
        // Mouse positions and keyboard focus need a real, exposed window; the other tests of the
        // list work without showing the dialog.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        TypePerson(dialog, QString());
        fixture.services.prompter.QueueAnswer(Answer::No);
        auto* list = Control<QListWidget>(dialog, "entryList");
        if (byClick) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        } else {
            // The first row is current at this point, so one Down key asks for row 1, the same row
            // the click aims at.
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Down);
        }
        // Lets the event loop run, since the row may be restored after the view has handled the
        // click or key. Checking at once could see the refused row still highlighted.
        QTest::qWait(50);
        // Exactly one question: putting the list back on the shown finger is itself a change of
        // row and must not start the person check a second time.
        QCOMPARE(fixture.services.prompter.Calls().size(), 1);
        QCOMPARE(fixture.services.prompter.Calls()[0].caption, LangText(kNoTextInPersonsListDetected));
        QCOMPARE(dialog.ShownEntry(), 0);
        QCOMPARE(list->currentRow(), 0);
        QCOMPARE(list->selectedItems(), QList<QListWidgetItem*>{list->item(0)});
        // The next choice is checked against the finger shown, and goes ahead once a person is named.
        QTest::keyClicks(Control<CPersonCombo>(dialog, "personList")->lineEdit(), QStringLiteral("smi"));
        // Goes to row 2 rather than row 1, so that success cannot be a leftover of the refused
        // attempt. Smith is stored for entry 0, which shows that the check was made for the finger
        // shown.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
        QTest::qWait(50);
        QCOMPARE(dialog.ShownEntry(), 2);
        QCOMPARE(list->selectedItems(), QList<QListWidgetItem*>{list->item(2)});
        QCOMPARE(result.attributes[0].perid, smith);
    }

    void okKeepsTheShownFingerCancelDropsIt_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }

    void okKeepsTheShownFingerCancelDropsIt()
    {
        QFETCH(bool, ok);
        CViewFixture fixture;
        const std::int32_t smith = fixture.AddPerson(QStringLiteral("John"), QStringLiteral("Smith"));
        const std::int32_t brown = fixture.AddPerson(QStringLiteral("Ann"), QStringLiteral("Brown"));
        HandEnrollResult result = Captured({{1, 1}, {1, 2}});
        CFingerprintsDlg dialog(fixture.app, smith, result);
        // The first finger: another person, finger and description, kept by choosing the second.
        auto* persons = Control<CPersonCombo>(dialog, "personList");
        auto* fingers = Control<QComboBox>(dialog, "fingerList");
        persons->setCurrentIndex(persons->FindPersonById(brown));
        // findData looks for the finger's code, not its position in the list or its name, so the
        // test does not depend on the order of the rows. The activated signal is emitted by hand
        // because setCurrentIndex does not send it.
        fingers->setCurrentIndex(fingers->findData(4));
        emit fingers->activated(fingers->currentIndex());
        Control<QLineEdit>(dialog, "descriptionEdit")->setText(QStringLiteral("ring, not thumb"));
        // This move stores the first finger's edits in the result, before it is known whether the
        // dialog will end with OK or Cancel.
        Control<QListWidget>(dialog, "entryList")->setCurrentRow(1);
        // The second: edits left in the controls when the dialog ends.
        persons->setCurrentIndex(persons->FindPersonById(brown));
        Control<QLineEdit>(dialog, "descriptionEdit")->setText(QStringLiteral("second"));
        if (ok)
            Click(dialog, "okButton");
        else
            Click(dialog, "cancelButton");
        QCOMPARE(dialog.result(), int(ok ? QDialog::Accepted : QDialog::Rejected));
        // The first finger keeps its changes in both rows: Cancel drops the edits still in the
        // controls but does not undo fingers stored by an earlier move. A caller that wants
        // nothing kept after Cancel has to disregard the result.
        QCOMPARE(result.attributes[0].perid, brown);
        QCOMPARE(result.attributes[0].finger, 4);
        QCOMPARE(result.attributes[0].description, QStringLiteral("ring, not thumb"));
        QCOMPARE(result.attributes[1].perid, ok ? brown : smith);
        // The first finger was changed to code 4 and the second still has code 2, so one finger's
        // choice does not spill over into the next one shown.
        QCOMPARE(result.attributes[1].finger, 2);
        QCOMPARE(result.attributes[1].description, ok ? QStringLiteral("second") : QString());
    }

    void okRunsThePersonCheck()
    {
        CViewFixture fixture;
        fixture.settings.directAddOnly = true;
        const std::int32_t smith = fixture.AddPerson(QStringLiteral("John"), QStringLiteral("Smith"));
        HandEnrollResult result = Captured({{1, 1}});
        CFingerprintsDlg dialog(fixture.app, smith, result);
        TypePerson(dialog, QStringLiteral("Nobody"));
        Click(dialog, "okButton");
        // The dialog was not run with exec, and its result differs from Accepted until accept goes
        // through. The comparison therefore shows that the check held OK back, and the entry keeps
        // Smith.
        QVERIFY(dialog.result() != QDialog::Accepted);
        QVERIFY(fixture.services.prompter.ShowedOnlyMessage(QString(), LangText(kSelectOrEnterValidPersonsName)));
        QCOMPARE(result.attributes[0].perid, smith);
    }

    // The threshold is set to the very similarity of the two impressions: not above it, so bad.
    void validateQualityAtTheThresholdIsBad()
    {
        if (!HavePrints())
            QSKIP("fvc2002-db1b is not present");
        // The first entry holds another finger's print and the second the one to be compared. The
        // test moves to row 1, so using the wrong entry would give a different similarity.
        HandEnrollResult result = Captured({{1, 1}, {1, 2}}, {"102_1.tif", "101_1.tif"});
        QVERIFY(result.samples[1]->IsValid());
        CFingerSample second;
        CGIA image;
        QCOMPARE(LoadImageFile(Print("101_2.tif").string(), image), ImageLoad::Loaded);
        QVERIFY(second.Extract(image, kSourceCompaq));
        // Matched with a rotation of 360, the same value the engine gets below. With a different
        // allowance the dialog could arrive at another number than the one expected in its text.
        const std::int32_t similarity = result.samples[1]->Match(second, 360);
        QVERIFY(similarity > 0);
        // If the similarity were 700, the first pass would set the threshold to 700 and report
        // bad, since 700 is not above it; the second would set 699 and report good. The two passes
        // pin the comparison down to a single step.
        for (const int offset : {0, -1}) {
            // A new fixture for each pass keeps the recorded prompts apart. ShowedOnlyMessage
            // would fail in the second pass if the first pass's message were still there.
            CViewFixture fixture;
            fixture.app.engine.allowedRotation = 360;
            fixture.app.engine.sample.enrollmentThreshold = similarity + offset;
            // Starts as true so that finding it false afterwards proves two things: the scan was
            // run, and it was asked for as a check and not as an enrolment.
            bool enrolmentFlag = true;
            fixture.app.captureDialogs.scanFingerprint = [&](QWidget*, CGIA& target, bool enrollment, bool) {
                enrolmentFlag = enrollment;
                return LoadImageFile(Print("101_2.tif").string(), target) == ImageLoad::Loaded;
            };
            const std::int32_t smith = fixture.AddPerson(QStringLiteral("John"), QStringLiteral("Smith"));
            CFingerprintsDlg dialog(fixture.app, smith, result);
            Control<QListWidget>(dialog, "entryList")->setCurrentRow(1);
            QCOMPARE(dialog.ShownEntry(), 1);
            Click(dialog, "qualityButton");
            QVERIFY(!enrolmentFlag);
            const QString expected = (offset == 0 ? QStringLiteral("Fingerprint image quality is bad.")
                                                  : QStringLiteral("Fingerprint image quality is good.")) +
                                     QStringLiteral("\nSimilarity result is %1.").arg(similarity);
            QVERIFY2(fixture.services.prompter.ShowedOnlyMessage(QString(), expected),
                     qPrintable(fixture.services.prompter.Transcript()));
            QCOMPARE(fixture.services.prompter.Calls()[0].icon, IPrompter::Icon::Warning);
            // The next match prepares the finger's sample anew.
            QVERIFY(result.samples[1]->NeedsRefresh());
        }
    }

    void verifyDuplicatesSearchesForTheChosenFinger()
    {
        if (!HavePrints())
            QSKIP("fvc2002-db1b is not present");
        CViewFixture fixture;
        const std::int32_t smith = fixture.AddPerson(QStringLiteral("John"), QStringLiteral("Smith"));
        CFingerSample stored;
        // The database holds one impression of a finger. The first entry is another impression of
        // that finger and must be found; the second comes from a different finger and must not.
        QVERIFY(ExtractPrint("101_1.tif", stored));
        FingerprintRecord record{1, 1, smith, 0, QStringLiteral("stored thumb")};
        QVERIFY(fixture.database.AddFingerprint(record, stored) >= 0);
        HandEnrollResult result = Captured({{1, 1}, {1, 2}}, {"101_2.tif", "103_1.tif"});
        CFingerprintsDlg dialog(fixture.app, smith, result);
        QString shown;
        // Catches any modal dialog and notes its title, as the duplicates list is not looked up by
        // its own class here. Reading the title before accepting matters because the dialog may be
        // gone once it is closed.
        const auto answered = WhenOpened<QDialog>(Opened::Modal, [&shown](QDialog* duplicates) {
            shown = duplicates->windowTitle();
            duplicates->accept();
        });
        Click(dialog, "duplicatesButton");
        QVERIFY(*answered);
        QCOMPARE(shown, QStringLiteral("Fingerprint duplicates found"));
        Control<QListWidget>(dialog, "entryList")->setCurrentRow(1);
        QCOMPARE(dialog.ShownEntry(), 1);
        Click(dialog, "duplicatesButton");
        // This also covers the first search: had it shown a message besides its dialog, there
        // would now be more than this one.
        QVERIFY2(fixture.services.prompter.ShowedOnlyMessage(QString(), QStringLiteral("No duplicates detected")),
                 qPrintable(fixture.services.prompter.Transcript()));
    }

    void rescanWithoutQualityControl_data()
    {
        QTest::addColumn<int>("scanner");
        QTest::addColumn<bool>("captured");
        QTest::newRow("Compaq scan") << int(kScannerCompaq) << true;
        QTest::newRow("Compaq scan cancelled") << int(kScannerCompaq) << false;
        QTest::newRow("reader") << int(kScannerUareU) << true;
        QTest::newRow("reader cancelled") << int(kScannerUareU) << false;
    }

    void rescanWithoutQualityControl()
    {
        QFETCH(int, scanner);
        QFETCH(bool, captured);
        if (!HavePrints())
            QSKIP("fvc2002-db1b is not present");
        CViewFixture fixture;
        fixture.settings.qualityControlEnrollment = false;
        fixture.settings.scannerType = scanner;
        HandEnrollResult result = Captured({{1, 1}, {1, 2}}, {"101_1.tif", "102_1.tif"});
        // Copies of the minutiae and the picture, taken before the scan. A reference would follow
        // the sample and compare the new state with itself.
        const MinutiaSet before = result.samples[1]->Minutiae();
        CGIA pictureBefore;
        QVERIFY(result.images[1].CopyTo(&pictureBefore));
        std::vector<bool> scanFlags;
        int readerCaptures = 0;
        // A cancelled capture dialog may have drawn into its target all the same.
        fixture.app.captureDialogs.scanFingerprint = [&](QWidget*, CGIA& target, bool enrollment, bool) {
            scanFlags.push_back(enrollment);
            // The picture is loaded before captured is looked at, so the target is overwritten
            // even in the cancelled rows. A dialog that handed the stored picture itself to the
            // capture would lose it and fail below.
            return LoadImageFile(Print("103_1.tif").string(), target) == ImageLoad::Loaded && captured;
        };
        fixture.app.captureDialogs.captureUareU = [&](QWidget*, CGIA& target) {
            ++readerCaptures;
            return LoadImageFile(Print("103_1.tif").string(), target) == ImageLoad::Loaded && captured;
        };
        const std::int32_t smith = fixture.AddPerson(QStringLiteral("John"), QStringLiteral("Smith"));
        CFingerprintsDlg dialog(fixture.app, smith, result);
        Control<QListWidget>(dialog, "entryList")->setCurrentRow(1);
        QCOMPARE(dialog.ShownEntry(), 1);
        Click(dialog, "rescanButton");
        // The Compaq scan must be asked for as an enrolment, unlike the one for the quality check,
        // and exactly once.
        if (scanner == kScannerCompaq)
            QCOMPARE(scanFlags, std::vector<bool>{true});
        else
            QCOMPARE(readerCaptures, 1);
        CGIA third;
        QCOMPARE(LoadImageFile(Print("103_1.tif").string(), third), ImageLoad::Loaded);
        CFingerSample expected;
        CGIA ridges;
        // The expected template is extracted with the same source as the chosen scanner. Another
        // source could give other minutiae from the same picture, and the comparison would fail
        // without a fault in the dialog.
        QVERIFY(expected.Extract(third, scanner == kScannerCompaq ? kSourceCompaq : kSourceUareU, &ridges));
        const MinutiaSet& now = result.samples[1]->Minutiae();
        if (captured) {
            QVERIFY(SamePixels(result.images[1], third));
            QCOMPARE(now.count, expected.Minutiae().count);
            // Compares just the first count places, as those are the ones in use. The counts are
            // compared on the line before, so both ranges have the same length.
            QVERIFY(std::equal(now.x.begin(), now.x.begin() + now.count, expected.Minutiae().x.begin()));
            QVERIFY(SamePixels(result.featuresImages[1], ridges));
        } else {
            // A capture that does not end with OK changes nothing.
            QVERIFY(SamePixels(result.images[1], pictureBefore));
            QCOMPARE(now.count, before.count);
        }
        // The other finger is untouched either way.
        QVERIFY(result.samples[0]->IsValid());
    }

    void rescanWithQualityControlTakesTheSeriesTemplate()
    {
        if (!HavePrints())
            QSKIP("fvc2002-db1b is not present");
        CViewFixture fixture;
        fixture.settings.qualityControlEnrollment = true;
        HandEnrollResult result = Captured({{1, 1}, {1, 2}}, {"102_1.tif", "103_1.tif"});
        // One file name for each LoadFromFile call below, queued in the order in which the series
        // takes the impressions.
        for (const char* print : {"101_1.tif", "101_2.tif", "101_3.tif"})
            fixture.services.files.QueueAnswer(QString::fromStdString(Print(print).string()));
        CFingerprintsDlg dialog(fixture.app, 0, result);
        MinutiaSet merged;
        CGIA best;
        bool rescanOnly = false;
        // Capturing by reference works here because the click below does not return until the
        // modal dialog is closed, so the locals are still alive.
        const auto answered = WhenOpened<CModifyFingerprintDlg>(Opened::Modal, [&](CModifyFingerprintDlg* modify) {
            // Person, finger and description stay this dialog's.
            rescanOnly = !Control<QWidget>(*modify, "personList")->isEnabled();
            for (int i = 0; i < 3; ++i)
                modify->LoadFromFile();
            // Template and picture are copied while the dialog is open. After OK it may no longer
            // exist, and these copies are what the entry is compared with.
            merged = modify->Series().Template().Minutiae();
            modify->Image().CopyTo(&best);
            Click(*modify, "okButton");
        });
        Click(dialog, "rescanButton");
        QVERIFY(*answered);
        QVERIFY(rescanOnly);
        const MinutiaSet& now = result.samples[0]->Minutiae();
        QVERIFY(merged.count > 0);
        QCOMPARE(now.count, merged.count);
        QVERIFY(std::equal(now.x.begin(), now.x.begin() + now.count, merged.x.begin()));
        QVERIFY(SamePixels(result.images[0], best));
        // Cancelled, the finger keeps it.
        const auto cancelled = WhenOpened<CModifyFingerprintDlg>(Opened::Modal, [](CModifyFingerprintDlg* modify) {
            Click(*modify, "cancelButton");
        });
        Click(dialog, "rescanButton");
        QVERIFY(*cancelled);
        // The second run changes nothing because it is cancelled: the entry still holds the
        // template merged from the three impressions, not an emptied one.
        QCOMPARE(result.samples[0]->Minutiae().count, merged.count);
    }

    void pictureAndFeaturesBoxesKeepTheirFlags()
    {
        CViewFixture fixture;
        fixture.settings.pictureShown = false;
        fixture.settings.showFeatures = true;
        HandEnrollResult result = Captured({{1, 1}});
        CFingerprintsDlg dialog(fixture.app, 0, result);
        auto* picture = Control<QAbstractButton>(dialog, "pictureBox");
        auto* features = Control<QAbstractButton>(dialog, "featuresBox");
        QVERIFY(picture->isCheckable() && !picture->isChecked());
        QVERIFY(features->isChecked());
        // The width without the picture, kept as the measure for the rest of the test: the window
        // has to grow beyond it and come back to exactly this value.
        const int narrow = dialog.width();
        const auto* panel = dialog.findChild<CImagePanel*>();
        QVERIFY(panel != nullptr);
        // The dialog is not shown, so isVisible would be false whatever the box says. isVisibleTo
        // tells whether the panel would appear if the dialog did.
        QVERIFY(!panel->isVisibleTo(&dialog));
        // The picture lies beyond the narrow window.
        QVERIFY(panel->geometry().left() >= narrow);
        picture->toggle();
        // The box writes to the settings as soon as it is toggled, without waiting for OK.
        QVERIFY(fixture.settings.pictureShown);
        QVERIFY(dialog.width() > panel->geometry().right());
        QVERIFY(panel->isVisibleTo(&dialog) && features->isVisibleTo(&dialog));
        QCOMPARE(panel->width() % 8, 0);
        QCOMPARE(dialog.height(), CImagePanel::PanelRect(dialog, QRect(0, 0, 8, 190)).height());
        features->toggle();
        QVERIFY(!fixture.settings.showFeatures);
        picture->toggle();
        QVERIFY(!fixture.settings.pictureShown);
        QCOMPARE(dialog.width(), narrow);
        // The next dialog opens as these were left.
        fixture.settings.pictureShown = true;
        CFingerprintsDlg wide(fixture.app, 0, result);
        // Picture on and features off are the opposite of what the first dialog started with, so
        // the second can have them only from the settings. The features flag was left off by the
        // toggle above.
        QVERIFY(wide.width() > narrow);
        QVERIFY(Control<QAbstractButton>(wide, "pictureBox")->isChecked());
        QVERIFY(!Control<QAbstractButton>(wide, "featuresBox")->isChecked());
    }

    void handFingerNumbers_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("hand");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        // Fingers are counted through both hands: 1 to 5 on the left and 6 to 10 on the right, so
        // both hands make 1 to 10.
        QTest::newRow("left hand") << int(::kAddLeftHand) << true << 1 << 5;
        QTest::newRow("right hand") << int(::kAddRightHand) << true << 6 << 10;
        QTest::newRow("both hands") << int(::kAddBothHands) << true << 1 << 10;
        QTest::newRow("single finger") << int(::kAddSingleFinger) << false << 0 << 0;
        // A mode outside the known ones is answered with false, just like the single finger. The
        // zeros in these rows are not compared, because the range counts only when a hand is
        // meant.
        QTest::newRow("unknown mode") << 4 << false << 0 << 0;
    }

    void handFingerNumbers()
    {
        QFETCH(int, mode);
        QFETCH(bool, hand);
        QFETCH(int, first);
        QFETCH(int, last);
        std::int32_t from = 0;
        std::int32_t to = 0;
        QCOMPARE(HandFingerNumbers(std::uint8_t(mode), from, to), hand);
        if (hand) {
            QCOMPARE(from, first);
            QCOMPARE(to, last);
        }
    }

    void reviewedFingersAsTheManagerStoresThem()
    {
        HandEnrollResult result = Captured({{1, 2}, {2, 5}});
        result.attributes[0] = {1, 2, 7, QStringLiteral("left index")};
        result.attributes[1] = {2, 5, 8, QString()};
        // The addresses are noted before the entries are taken over. The same addresses afterwards
        // prove that the samples were moved and not copied, and that no entry was mixed up with
        // another.
        const CFingerSample* first = result.samples[0].get();
        const CFingerSample* second = result.samples[1].get();
        const std::vector<EnrolledFingerprint> fingers = TakeEnrolledFingers(result);
        QCOMPARE(fingers.size(), std::size_t(2));
        const auto check = [](const EnrolledFingerprint& finger, int hand, int code, int perid, const QString& text) {
            QCOMPARE(finger.fingerprint.HAND, hand);
            QCOMPARE(finger.fingerprint.FINGER, code);
            QCOMPARE(finger.fingerprint.PERID, perid);
            // The fingerprint's own number is still 0, as these fingers have not been stored in
            // the database yet.
            QCOMPARE(finger.fingerprint.FPID, 0);
            QCOMPARE(finger.fingerprint.FPDESC, text);
        };
        check(fingers[0], 1, 2, 7, QStringLiteral("left index"));
        check(fingers[1], 2, 5, 8, QString());
        // Each template moves over as it is, and the result is left empty.
        QVERIFY(fingers[0].sample.get() == first);
        QVERIFY(fingers[1].sample.get() == second);
        // An empty result cannot be stored twice, and nobody is tempted to use entries whose
        // samples have moved away.
        QCOMPARE(result.Count(), 0);
    }

    // The manager runs the wizard over the mode's fingers and the review over what it captured,
    // and stores every finger with its person; an empty description is stored as one space.
    void managerStoresAReviewedHand_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("captured");
        QTest::addColumn<bool>("reviewed"); // OK in the review
        QTest::newRow("left hand, OK") << int(::kAddLeftHand) << 5 << true;
        QTest::newRow("right hand, two fingers, OK") << int(::kAddRightHand) << 2 << true;
        QTest::newRow("both hands, review cancelled") << int(::kAddBothHands) << 3 << false;
        QTest::newRow("nothing captured: no review") << int(::kAddLeftHand) << 0 << false;
    }

    void managerStoresAReviewedHand()
    {
        QFETCH(int, mode);
        QFETCH(int, captured);
        QFETCH(bool, reviewed);
        if (!HavePrints())
            QSKIP("fvc2002-db1b is not present");
        CViewFixture fixture;
        fixture.app.modificationAllowed = true;
        fixture.AddPerson(QStringLiteral("Ann"), QStringLiteral("Brown"));
        const std::int32_t smith = fixture.AddPerson(QStringLiteral("John"), QStringLiteral("Smith"));
        std::int32_t first = 0;
        std::int32_t last = 0;
        // Stands in for the wizard: it notes the range it was asked for and hands over the first
        // captured fingers of that range, each with a print of its own.
        const HandWizard wizard = [&](CAppContext&, QWidget*, std::int32_t from, std::int32_t to, HandEnrollResult& result) {
            first = from;
            last = to;
            std::vector<Finger> fingers;
            std::vector<std::string> prints;
            for (int i = 0; i < captured; ++i) {
                const int number = from + i;
                // Turns the running number into the table's codes. Number 7 lies past the left
                // hand, so the hand is 2, and (7 - 1) % 5 + 1 gives finger 2; number 5 gives hand
                // 1 and finger 5.
                fingers.push_back({number <= kLastLeftFinger ? 1 : 2, (number - 1) % 5 + 1});
                prints.push_back(std::to_string(101 + i) + "_1.tif");
            }
            result = Captured(fingers, prints);
            return false; // ended with Exit: what was captured still counts
        };
        // The manager's view calls this hook. The real EnrolHand runs behind it with the wizard
        // above, so the review dialog and the storing are tested as they are.
        fixture.app.enrolment.enrolHand = [&](QWidget* owner, std::uint8_t chosen, std::int32_t perid) {
            return EnrolHand(fixture.app, owner, chosen, perid, wizard);
        };
        CFingerprintView view(fixture.app);
        // Moves to Smith, who is not the only person in the table. Fingerprints stored under a
        // fixed or first person would be noticed in the counts below.
        view.MovePerson(CFingerprintView::Move::Last);
        QCOMPARE(view.CurrentPerson(), smith);
        const auto answered = WhenOpened<CFingerprintsDlg>(Opened::Modal, [reviewed](CFingerprintsDlg* review) {
            Click(*review, reviewed ? "okButton" : "cancelButton");
        });
        view.AddFingerprints(std::uint8_t(mode));
        std::int32_t from = 0;
        std::int32_t to = 0;
        QVERIFY(HandFingerNumbers(std::uint8_t(mode), from, to));
        QCOMPARE(first, from);
        QCOMPARE(last, to);
        // With nothing captured the review must not open, so the waiting answer stays unused and
        // the flag stays false.
        QCOMPARE(*answered, captured > 0);
        QVERIFY2(fixture.services.prompter.Calls().isEmpty(), qPrintable(fixture.services.prompter.Transcript()));
        const int stored = reviewed ? captured : 0;
        QCOMPARE(Count(fixture, QStringLiteral("select count(*) from Fingerprints")), stored);
        // All three conditions in one count: each stored finger belongs to Smith, has a single
        // space as its description, and none is missing.
        QCOMPARE(Count(fixture, QStringLiteral("select count(*) from Fingerprints where PERID = %1 and FPDESC = ' '")
                                    .arg(smith)),
                 stored);
        // The templates are kept in a table of their own, with one row for each fingerprint. A
        // cancelled review must leave none behind here either.
        QCOMPARE(Count(fixture, QStringLiteral("select count(*) from datafp4")), stored);
        if (stored > 0) {
            const int hand = from <= kLastLeftFinger ? 1 : 2;
            // Looks for the last finger stored. For the right hand with two captured, numbers 6
            // and 7 become fingers 1 and 2 of hand 2, so FINGER equals the number stored. This
            // holds while the stored fingers belong to one hand, as they do in the rows with OK.
            QCOMPARE(Count(fixture, QStringLiteral("select count(*) from Fingerprints where HAND = %1 and FINGER = %2")
                                        .arg(hand)
                                        .arg(stored)),
                     1);
        }
    }
};

// Provides main with the application object that widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(FingerprintsDlgTest)
#include "FingerprintsDlgTest.moc"
