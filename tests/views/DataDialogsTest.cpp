// The hand and finger lists, the two data dialogs of a new fingerprint found by identification
// and the fingerprint types dialog that renames hands and fingers in place.

#include "FindControl.h"
#include "ModalDialogs.h"
#include "ViewFixture.h"
#include "app/LangText.h"
#include "app/TextIds.h"
#include "db/DatabaseSchema.h"
#include "views/DataGrid.h"
#include "views/FingerCombo.h"
#include "views/FingerprintDescriptionDlg.h"
#include "views/FingerprintTypesDlg.h"
#include "views/HandCombo.h"
#include "views/PersonFingerprintDataDlg.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

enum class Codes { Hands, Fingers };

} // namespace

Q_DECLARE_METATYPE(Codes)

namespace {

// A chooser of the kind on a list of its own; the chooser lives as long as the list.
struct CChooser {
    explicit CChooser(Codes codes)
    {
        if (codes == Codes::Hands)
            chooser = new CHandCombo(*list);
        else
            chooser = new CFingerCombo(*list);
    }
    QStringList Texts() const
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->itemText(i);
        return texts;
    }
    QList<int> Data() const
    {
        QList<int> codes;
        for (int i = 0; i < list->count(); ++i)
            codes << list->itemData(i).toInt();
        return codes;
    }

    std::unique_ptr<QComboBox> list = std::make_unique<QComboBox>();
    CCodeCombo* chooser = nullptr;
};

void ClickOk(const QWidget& dialog)
{
    Click(dialog, "okButton");
}

// The operator moves a drop-down list one entry down with the keyboard.
void PickNextEntry(QComboBox& list)
{
    QTest::keyClick(&list, Qt::Key_Down);
}

QString Unknown()
{
    return LangText(TextId::kUNKNOWN);
}

QString Sql(CViewFixture& fixture, const QString& text)
{
    QSqlQuery query(fixture.database.Connection());
    if (!query.exec(text) || !query.next())
        return QStringLiteral("<no row>");
    return query.value(0).toString();
}

// Types `text` into the cell of a grid as the operator does: start editing, replace the text,
// press Enter. False when the cell opens no editor.
bool TypeIntoCell(CDataGrid& grid, int row, int column, const QString& text)
{
    QTableView* table = grid.Table();
    const QModelIndex index = table->model()->index(row, column);
    // The view would try, and complain.
    if (table->editTriggers() == QAbstractItemView::NoEditTriggers || !(index.flags() & Qt::ItemIsEditable))
        return false;
    table->setCurrentIndex(index);
    table->edit(index);
    auto* editor = qobject_cast<QLineEdit*>(table->indexWidget(index));
    if (editor == nullptr)
        return false;
    editor->selectAll();
    if (text.isEmpty())
        QTest::keyClick(editor, Qt::Key_Delete);
    else
        QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The view takes the text from the editor once the key press is over.
    QCoreApplication::processEvents();
    return true;
}

// Counts the context's refresh calls.
struct CRefreshCount {
    explicit CRefreshCount(CAppContext& app)
    {
        app.refreshEventViews = [this] { ++events; };
        app.refreshManagerViews = [this] { ++managers; };
    }
    int events = 0;
    int managers = 0;
};

} // namespace

class DataDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InitLangText(QString()); }

    void listsFillInCodeOrderWithCodesAsData_data()
    {
        QTest::addColumn<Codes>("codes");
        QTest::addColumn<QString>("rename");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<int>>("codeData");
        // Renaming the first row moves it behind the others on PostgreSQL's heap; the lists
        // keep the order of the codes.
        QTest::newRow("hands") << Codes::Hands << QStringLiteral("update HANDS set DESRIPTION = 'Right' where HAND = 1")
                               << QStringList{"Right", "1", Unknown()} << QList<int>{1, 2, 3};
        QTest::newRow("fingers") << Codes::Fingers
                                 << QStringLiteral("update FINGERS set DESCRIPTION = 'Thumb' where FINGER = 1")
                                 << QStringList{"Thumb", "2", "3", "4", "5", Unknown()} << QList<int>{1, 2, 3, 4, 5, 6};
    }

    void listsFillInCodeOrderWithCodesAsData()
    {
        QFETCH(Codes, codes);
        QFETCH(QString, rename);
        QFETCH(QStringList, texts);
        QFETCH(QList<int>, codeData);
        CViewFixture fixture;
        QVERIFY(fixture.IsOpen());
        QVERIFY(fixture.Execute(rename));
        CChooser chooser(codes);
        chooser.list->addItem(QStringLiteral("left over"), 99);
        QCOMPARE(chooser.chooser->Fill(fixture.database), 0);
        QCOMPARE(chooser.Texts(), texts);
        QCOMPARE(chooser.Data(), codeData);
        // Filling selects nothing, and a second filling starts from an empty list.
        QCOMPARE(chooser.list->currentIndex(), -1);
        QCOMPARE(chooser.chooser->Fill(fixture.database), 0);
        QCOMPARE(chooser.Texts(), texts);
    }

    void fillWithoutTheTableFails()
    {
        CViewFixture fixture;
        QVERIFY(fixture.Execute(QStringLiteral("drop table HANDS")));
        CChooser chooser(Codes::Hands);
        QVERIFY(chooser.chooser->Fill(fixture.database) < 0);
        QCOMPARE(chooser.list->count(), 0);
    }

    void findCodeGivesTheEntryOrMinusOne_data()
    {
        QTest::addColumn<Codes>("codes");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("index");
        QTest::newRow("hand 1") << Codes::Hands << 1 << 0;
        QTest::newRow("unknown hand") << Codes::Hands << kUnknownHand << kUnknownHandIndex;
        QTest::newRow("unknown finger") << Codes::Fingers << kUnknownFinger << kUnknownFingerIndex;
        QTest::newRow("finger 6 among hands") << Codes::Hands << 6 << -1;
        QTest::newRow("code 0") << Codes::Fingers << 0 << -1;
        QTest::newRow("absent code") << Codes::Fingers << 77 << -1;
    }

    void findCodeGivesTheEntryOrMinusOne()
    {
        QFETCH(Codes, codes);
        QFETCH(int, code);
        QFETCH(int, index);
        CViewFixture fixture;
        CChooser chooser(codes);
        QCOMPARE(chooser.chooser->Fill(fixture.database), 0);
        QCOMPARE(chooser.chooser->FindCode(code), index);
    }

    void selectionChangesOnlyWhenTakenOverOrChosen()
    {
        CViewFixture fixture;
        CChooser chooser(Codes::Fingers);
        CCodeCombo& fingers = *chooser.chooser;
        QCOMPARE(fingers.Fill(fixture.database), 0);
        QCOMPARE(fingers.SelectedCode(), 0);

        // The program's selection is not the chooser's until it is taken over.
        fingers.SelectIndex(3);
        QCOMPARE(chooser.list->currentIndex(), 3);
        QCOMPARE(fingers.SelectedCode(), 0);
        QCOMPARE(fingers.SelectedText(), QString());
        fingers.TakeSelection();
        QCOMPARE(fingers.SelectedCode(), 4);
        QCOMPARE(fingers.SelectedText(), QStringLiteral("4"));

        // Refilling keeps the chooser's record; so does selecting nothing.
        QCOMPARE(fingers.Fill(fixture.database), 0);
        fingers.SelectIndex(-1);
        QCOMPARE(fingers.SelectedCode(), 4);
        fingers.TakeSelection();
        QCOMPARE(fingers.SelectedCode(), 0);
        QCOMPARE(fingers.SelectedText(), QString());

        // The operator's choice is taken at once.
        fingers.SelectIndex(kUnknownFingerIndex - 1);
        PickNextEntry(*chooser.list);
        QCOMPARE(fingers.SelectedCode(), kUnknownFinger);
        QCOMPARE(fingers.SelectedText(), Unknown());

        // An index outside the list selects nothing.
        fingers.SelectIndex(chooser.list->count());
        QCOMPARE(chooser.list->currentIndex(), -1);
    }

    void dialogsStartWithTheUnknownHandAndFinger_data()
    {
        QTest::addColumn<bool>("description");
        QTest::newRow("person and fingerprint data") << false;
        QTest::newRow("fingerprint description") << true;
    }

    void dialogsStartWithTheUnknownHandAndFinger()
    {
        QFETCH(bool, description);
        CViewFixture fixture;
        std::unique_ptr<QDialog> dialog;
        CHandCombo* hands = nullptr;
        CFingerCombo* fingers = nullptr;
        if (description) {
            auto* opened = new CFingerprintDescriptionDlg(fixture.app);
            hands = &opened->Hands();
            fingers = &opened->Fingers();
            dialog.reset(opened);
        } else {
            auto* opened = new CPersonFingerprintDataDlg(fixture.app);
            hands = &opened->Hands();
            fingers = &opened->Fingers();
            dialog.reset(opened);
        }
        QCOMPARE(&hands->List(), Control<QComboBox>(*dialog, "handList"));
        QCOMPARE(&fingers->List(), Control<QComboBox>(*dialog, "fingerList"));
        QCOMPARE(hands->List().count(), 3);
        QCOMPARE(fingers->List().count(), 6);
        QCOMPARE(hands->List().currentIndex(), 2);
        QCOMPARE(fingers->List().currentIndex(), 5);
        QCOMPARE(hands->SelectedCode(), 3);
        QCOMPARE(fingers->SelectedCode(), 6);
        QCOMPARE(hands->SelectedText(), Unknown());
        QCOMPARE(fingers->SelectedText(), Unknown());
    }

    void personFingerprintDataShowsItsTexts()
    {
        CViewFixture fixture;
        CPersonFingerprintDataDlg dialog(fixture.app);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Person and fingerprint data"));
        const QList<std::pair<const char*, const char*>> labels = {
            {"nameLabel", "&Name:"},
            {"surnameLabel", "&Surname:"},
            {"descriptionLabel", "&Description:"},
            {"handLabel", "&Hand:"},
            {"fingerLabel", "&Finger:"},
            {"fingerprintDescriptionLabel", "Fingerprint d&escription:"},
            {"okButton", "OK"},
            {"cancelButton", "Cancel"},
        };
        for (const auto& [name, text] : labels)
            QCOMPARE(Control<QWidget>(dialog, name)->property("text").toString(), QString::fromLatin1(text));
        for (const auto& [edit, limit] : {std::pair{"nameEdit", 50}, std::pair{"surnameEdit", 50},
                                          std::pair{"descriptionEdit", 255}, std::pair{"fingerprintDescriptionEdit", 255}}) {
            auto* field = Control<QLineEdit>(dialog, edit);
            QCOMPARE(field->text(), QString());
            QTest::keyClicks(field, QString(limit + 1, QLatin1Char('a')));
            QCOMPARE(field->text().size(), limit);
        }
        QCOMPARE(Control<QComboBox>(dialog, "handList")->accessibleName(), QStringLiteral("Hand:"));
    }

    void personFingerprintDataReturnsWhatWasEntered()
    {
        CViewFixture fixture;
        QVERIFY(fixture.Execute(QStringLiteral("update HANDS set DESRIPTION = 'Left' where HAND = 1")));
        CPersonFingerprintDataDlg dialog(fixture.app);
        dialog.show();
        QTest::keyClicks(Control<QLineEdit>(dialog, "nameEdit"), QStringLiteral("John"));
        QTest::keyClicks(Control<QLineEdit>(dialog, "surnameEdit"), QStringLiteral("Smith"));
        QTest::keyClicks(Control<QLineEdit>(dialog, "descriptionEdit"), QStringLiteral("night guard"));
        QTest::keyClicks(Control<QLineEdit>(dialog, "fingerprintDescriptionEdit"), QStringLiteral("left thumb"));
        auto* hands = Control<QComboBox>(dialog, "handList");
        hands->setCurrentIndex(-1);
        PickNextEntry(*hands);
        ClickOk(dialog);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const PersonFingerprintData& data = dialog.Data();
        QCOMPARE(data.person.NAME, QStringLiteral("John"));
        QCOMPARE(data.person.SURNAME, QStringLiteral("Smith"));
        QCOMPARE(data.person.PERDESC, QStringLiteral("night guard"));
        QCOMPARE(data.fingerprint.HAND, 1);
        QCOMPARE(dialog.Hands().SelectedText(), QStringLiteral("Left"));
        QCOMPARE(data.fingerprint.FINGER, kUnknownFinger);
        QCOMPARE(data.fingerprint.FPDESC, QStringLiteral("left thumb"));
        QVERIFY2(fixture.services.prompter.Calls().isEmpty(), qPrintable(fixture.services.prompter.Transcript()));
    }

    void typingStopsAtTheLimit()
    {
        CViewFixture fixture;
        CPersonFingerprintDataDlg dialog(fixture.app);
        dialog.show();
        auto* surname = Control<QLineEdit>(dialog, "surnameEdit");
        QTest::keyClicks(surname, QString(51, QLatin1Char('s')));
        QCOMPARE(surname->text(), QString(50, QLatin1Char('s')));
        ClickOk(dialog);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.Data().person.SURNAME.size(), 50);
    }

    // A paste takes what fits of the pasted text at the caret (Ctrl+V, as the operator pastes).
    void pasteInsertsWhatFits_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("selected"); // characters selected from the caret on
        QTest::addColumn<QString>("after");
        const QString pasted = QString(30, QLatin1Char('p')) + QString(30, QLatin1Char('q'));
        QTest::newRow("empty field") << QString() << 0 << 0 << pasted.left(50);
        QTest::newRow("inside a text") << QStringLiteral("abcd") << 2 << 0
                                       << QStringLiteral("ab") + pasted.left(46) + QStringLiteral("cd");
        QTest::newRow("over a selection") << QStringLiteral("abcd") << 1 << 2
                                          << QStringLiteral("a") + pasted.left(48) + QStringLiteral("d");
        QTest::newRow("full field") << QString(50, QLatin1Char('f')) << 50 << 0 << QString(50, QLatin1Char('f'));
        QTest::newRow("after a text") << QStringLiteral("ab") << 2 << 0 << QStringLiteral("ab") + pasted.left(48);
    }

    void pasteInsertsWhatFits()
    {
        QFETCH(QString, before);
        QFETCH(int, caret);
        QFETCH(int, selected);
        QFETCH(QString, after);
        CViewFixture fixture;
        CPersonFingerprintDataDlg dialog(fixture.app);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto* surname = Control<QLineEdit>(dialog, "surnameEdit");
        surname->setFocus();
        QTest::keyClicks(surname, before);
        surname->setCursorPosition(caret);
        if (selected > 0)
            surname->cursorForward(true, selected);
        QGuiApplication::clipboard()->setText(QString(30, QLatin1Char('p')) + QString(30, QLatin1Char('q')));
        QTest::keyClick(surname, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(surname->text(), after);
        if (after != before)
            QCOMPARE(surname->cursorPosition(), after.size() - (before.size() - caret - selected));
    }

    void tooLongTextIsRefusedAndTheDialogStaysOpen_data()
    {
        QTest::addColumn<bool>("description");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("caption");
        const QString data = QStringLiteral("Person and fingerprint data");
        QTest::newRow("name") << false << QStringLiteral("nameEdit") << 50 << data;
        QTest::newRow("surname") << false << QStringLiteral("surnameEdit") << 50 << data;
        QTest::newRow("person description") << false << QStringLiteral("descriptionEdit") << 255 << data;
        QTest::newRow("fingerprint description") << false << QStringLiteral("fingerprintDescriptionEdit") << 255 << data;
        QTest::newRow("description dialog") << true << QStringLiteral("descriptionEdit") << 255
                                            << QStringLiteral("Fingerprint description");
    }

    void tooLongTextIsRefusedAndTheDialogStaysOpen()
    {
        QFETCH(bool, description);
        QFETCH(QString, edit);
        QFETCH(int, limit);
        QFETCH(QString, caption);
        CViewFixture fixture;
        std::unique_ptr<QDialog> dialog;
        if (description)
            dialog = std::make_unique<CFingerprintDescriptionDlg>(fixture.app);
        else
            dialog = std::make_unique<CPersonFingerprintDataDlg>(fixture.app);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        auto* field = Control<QLineEdit>(*dialog, edit.toLatin1().constData());
        // Typing stops at the limit; a longer text comes only from the program, and OK refuses it.
        field->setText(QString(limit + 1, QLatin1Char('x')));
        QCOMPARE(field->text().size(), limit + 1);
        ClickOk(*dialog);
        QVERIFY2(fixture.services.prompter.ShowedOnlyMessage(
                     caption, QStringLiteral("Please enter no more than %1 characters.").arg(limit)),
                 qPrintable(fixture.services.prompter.Transcript()));
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QCOMPARE(QApplication::focusWidget(), field);
        QCOMPARE(field->selectedText().size(), limit + 1);

        fixture.services.prompter.ClearCalls();
        field->end(false);
        field->backspace();
        ClickOk(*dialog);
        QVERIFY2(fixture.services.prompter.Calls().isEmpty(), qPrintable(fixture.services.prompter.Transcript()));
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
    }

    void descriptionStartsAsASingleSpace()
    {
        CViewFixture fixture;
        CFingerprintDescriptionDlg dialog(fixture.app);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Fingerprint description"));
        auto* description = Control<QLineEdit>(dialog, "descriptionEdit");
        QCOMPARE(description->text(), QStringLiteral(" "));
        description->end(false);
        QTest::keyClicks(description, QString(255, QLatin1Char('a')));
        QCOMPARE(description->text().size(), 255);
        description->setText(QStringLiteral(" "));
        QCOMPARE(Control<QWidget>(dialog, "descriptionLabel")->property("text").toString(),
                 QStringLiteral("&Fingerprint description:"));
        QCOMPARE(Control<QWidget>(dialog, "handLabel")->property("text").toString(), QStringLiteral("&Hand:"));
        QCOMPARE(Control<QWidget>(dialog, "fingerLabel")->property("text").toString(), QStringLiteral("&Finger:"));
        QVERIFY(dialog.findChild<QPushButton*>(QStringLiteral("cancelButton")) == nullptr);
        ClickOk(dialog);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.Fingerprint().FPDESC, QStringLiteral(" "));
        QCOMPARE(dialog.Fingerprint().HAND, kUnknownHand);
        QCOMPARE(dialog.Fingerprint().FINGER, kUnknownFinger);
    }

    void descriptionReturnsTheChoice()
    {
        CViewFixture fixture;
        CFingerprintDescriptionDlg dialog(fixture.app);
        dialog.show();
        auto* description = Control<QLineEdit>(dialog, "descriptionEdit");
        description->selectAll();
        QTest::keyClicks(description, QStringLiteral("found at the door"));
        auto* fingers = Control<QComboBox>(dialog, "fingerList");
        fingers->setCurrentIndex(0);
        PickNextEntry(*fingers);
        ClickOk(dialog);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.Fingerprint().FPDESC, QStringLiteral("found at the door"));
        QCOMPARE(dialog.Fingerprint().HAND, kUnknownHand);
        QCOMPARE(dialog.Fingerprint().FINGER, 2);
    }

    void descriptionIsCancelledByEscapeAndTheCloseBox_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Esc") << true;
        QTest::newRow("close box") << false;
    }

    void descriptionIsCancelledByEscapeAndTheCloseBox()
    {
        QFETCH(bool, escape);
        CViewFixture fixture;
        CFingerprintDescriptionDlg dialog(fixture.app);
        auto closed = WhenOpened<CFingerprintDescriptionDlg>(Opened::Modal, [escape](CFingerprintDescriptionDlg* opened) {
            if (escape)
                QTest::keyClick(opened, Qt::Key_Escape);
            else
                opened->close();
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QVERIFY(*closed);
    }

    void typesDialogShowsBothTablesInCodeOrder()
    {
        CViewFixture fixture;
        QVERIFY(fixture.Execute(QStringLiteral("update FINGERS set DESCRIPTION = 'Thumb' where FINGER = 1")));
        CFingerprintTypesDlg dialog(fixture.app);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Fingerprints types"));
        CDataGrid& fingers = dialog.FingersGrid();
        CDataGrid& hands = dialog.HandsGrid();
        QCOMPARE(fingers.objectName(), QStringLiteral("fingersGrid"));
        QCOMPARE(hands.objectName(), QStringLiteral("handsGrid"));
        QCOMPARE(fingers.Caption(), QStringLiteral("Fingers"));
        QCOMPARE(hands.Caption(), QStringLiteral("Hands"));
        QCOMPARE(GridHeaders(fingers), (QStringList{"FINGER", "DESCRIPTION"}));
        QCOMPARE(GridHeaders(hands), (QStringList{"HAND", "DESRIPTION"}));
        QCOMPARE(GridRows(fingers), (QStringList{"1|Thumb", "2|2", "3|3", "4|4", "5|5", "6|" + Unknown()}));
        QCOMPARE(GridRows(hands), (QStringList{"1|0", "2|1", "3|" + Unknown()}));
        // The grids sit side by side, fingers first.
        QVERIFY(fingers.geometry().right() < hands.geometry().left());
        QCOMPARE(Control<QPushButton>(dialog, "okButton")->text(), QStringLiteral("OK"));
    }

    void typesDialogRenamesAFingerInTheDatabaseAndRefreshesTheViews()
    {
        CViewFixture fixture;
        fixture.app.modificationAllowed = true;
        CRefreshCount refreshed(fixture.app);
        // What the operator met in the dialog; the dialog is closed whatever happened.
        bool editable = false;
        bool codeEdited = true;
        bool descriptionEdited = false;
        QString shown;
        auto closed = WhenOpened<CFingerprintTypesDlg>(Opened::Modal, [&](CFingerprintTypesDlg* dialog) {
            editable = dialog->Editable();
            CDataGrid& fingers = dialog->FingersGrid();
            codeEdited = TypeIntoCell(fingers, 1, 0, QStringLiteral("9"));
            descriptionEdited = TypeIntoCell(fingers, 1, 1, QStringLiteral("Index"));
            shown = GridRows(fingers).value(1);
            ClickOk(*dialog);
        });
        RunFingerprintTypes(nullptr, fixture.app);
        QVERIFY(*closed);
        QVERIFY(editable);
        // The codes stay as they are.
        QVERIFY(!codeEdited);
        QVERIFY(descriptionEdited);
        QCOMPARE(shown, QStringLiteral("2|Index"));
        QCOMPARE(Sql(fixture, QStringLiteral("select DESCRIPTION from FINGERS where FINGER = 2")), QStringLiteral("Index"));
        QCOMPARE(Sql(fixture, QStringLiteral("select count(*) from FINGERS where FINGER = 9")), QStringLiteral("0"));
        QCOMPARE(refreshed.events, 1);
        QCOMPARE(refreshed.managers, 1);
    }

    void typesDialogWithoutEditsRefreshesNothing()
    {
        CViewFixture fixture;
        fixture.app.modificationAllowed = true;
        CRefreshCount refreshed(fixture.app);
        auto closed = WhenOpened<CFingerprintTypesDlg>(Opened::Modal, [](CFingerprintTypesDlg* dialog) { ClickOk(*dialog); });
        RunFingerprintTypes(nullptr, fixture.app);
        QVERIFY(*closed);
        QCOMPARE(refreshed.events, 0);
        QCOMPARE(refreshed.managers, 0);
    }

    void renamedHandShowsInAFreshlyFilledList()
    {
        CViewFixture fixture;
        fixture.app.modificationAllowed = true;
        // No refresh callbacks are set: the command must do without them.
        bool edited = false;
        auto closed = WhenOpened<CFingerprintTypesDlg>(Opened::Modal, [&edited](CFingerprintTypesDlg* dialog) {
            edited = TypeIntoCell(dialog->HandsGrid(), 0, 1, QStringLiteral("Left"));
            ClickOk(*dialog);
        });
        RunFingerprintTypes(nullptr, fixture.app);
        QVERIFY(*closed);
        QVERIFY(edited);
        CChooser hands(Codes::Hands);
        QCOMPARE(hands.chooser->Fill(fixture.database), 0);
        QCOMPARE(hands.Texts(), (QStringList{"Left", "1", Unknown()}));
    }

    void emptiedDescriptionIsStoredAsASpace()
    {
        CViewFixture fixture;
        fixture.app.modificationAllowed = true;
        CFingerprintTypesDlg dialog(fixture.app);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QVERIFY(TypeIntoCell(dialog.HandsGrid(), 1, 1, QString()));
        QCOMPARE(Sql(fixture, QStringLiteral("select DESRIPTION from HANDS where HAND = 2")), QStringLiteral(" "));
        // Longer texts stop at the column's width.
        QVERIFY(TypeIntoCell(dialog.HandsGrid(), 1, 1, QString(60, QLatin1Char('h'))));
        QCOMPARE(Sql(fixture, QStringLiteral("select DESRIPTION from HANDS where HAND = 2")), QString(50, QLatin1Char('h')));
        QVERIFY(dialog.Edited());
    }

    void readOnlyModeEditsNothing()
    {
        CViewFixture fixture;
        fixture.app.modificationAllowed = false;
        CRefreshCount refreshed(fixture.app);
        bool editable = true;
        QStringList refused;
        auto closed = WhenOpened<CFingerprintTypesDlg>(Opened::Modal, [&](CFingerprintTypesDlg* dialog) {
            editable = dialog->Editable();
            for (CDataGrid* grid : {&dialog->FingersGrid(), &dialog->HandsGrid()}) {
                QAbstractItemModel* model = grid->Table()->model();
                const QModelIndex cell = model->index(0, 1);
                if (!TypeIntoCell(*grid, 0, 1, QStringLiteral("Changed")) && !(model->flags(cell) & Qt::ItemIsEditable) &&
                    !model->setData(cell, QStringLiteral("Changed")))
                    refused << grid->objectName();
            }
            ClickOk(*dialog);
        });
        RunFingerprintTypes(nullptr, fixture.app);
        QVERIFY(*closed);
        QVERIFY(!editable);
        QCOMPARE(refused, (QStringList{"fingersGrid", "handsGrid"}));
        QCOMPARE(Sql(fixture, QStringLiteral("select DESCRIPTION from FINGERS where FINGER = 1")), QStringLiteral("1"));
        QCOMPARE(Sql(fixture, QStringLiteral("select DESRIPTION from HANDS where HAND = 1")), QStringLiteral("0"));
        QCOMPARE(refreshed.events, 0);
        QCOMPARE(refreshed.managers, 0);
    }
};

QTEST_MAIN(DataDialogsTest)
#include "DataDialogsTest.moc"
