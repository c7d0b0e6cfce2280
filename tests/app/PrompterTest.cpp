// The prompter service: the message boxes of the running program (what an operator sees and
// what each answer returns; the boxes are modal, so each test arranges the operator's action
// before asking), and the scripted prompter that dialog tests answer with.

#include "app/Prompter.h"
#include "ModalDialogs.h"
#include "ScriptedPrompter.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

Q_DECLARE_METATYPE(IPrompter::Answer)
Q_DECLARE_METATYPE(IPrompter::Icon)
Q_DECLARE_METATYPE(QMessageBox::Icon)

namespace {

struct SeenBox {
    QString caption;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    bool ownerMatches = false;
};

// Records the prompter's message box, then lets `act` answer it.
std::shared_ptr<bool> WhenBoxOpens(SeenBox& seen, const QWidget* owner, std::function<void(QMessageBox*)> act)
{
    return WhenOpened<QMessageBox>(Opened::Modal, [&seen, owner, act](QMessageBox* box) {
        seen = {box->windowTitle(),          box->text(),
                box->textFormat(),           box->icon(),
                box->standardButtons(),      box->standardButton(box->defaultButton()),
                box->parentWidget() == owner};
        act(box);
    });
}

} // namespace

class PrompterTest : public QObject {
    Q_OBJECT

private slots:
    void messageShowsPlainTextWithOk_data();
    void messageShowsPlainTextWithOk();
    void questionReturnsTheOperatorsAnswer_data();
    void questionReturnsTheOperatorsAnswer();
    void scriptedPrompterAnswersInOrderThenByDefault();
};

void PrompterTest::messageShowsPlainTextWithOk_data()
{
    QTest::addColumn<IPrompter::Icon>("icon");
    QTest::addColumn<QMessageBox::Icon>("shown");

    QTest::newRow("none") << IPrompter::Icon::None << QMessageBox::NoIcon;
    QTest::newRow("information") << IPrompter::Icon::Information << QMessageBox::Information;
    QTest::newRow("warning") << IPrompter::Icon::Warning << QMessageBox::Warning;
    QTest::newRow("error") << IPrompter::Icon::Error << QMessageBox::Critical;
}

void PrompterTest::messageShowsPlainTextWithOk()
{
    QFETCH(IPrompter::Icon, icon);
    QFETCH(QMessageBox::Icon, shown);
    QWidget owner;
    CMessageBoxPrompter prompter;
    SeenBox seen;
    // Operator text that looks like markup must appear as typed.
    const QString text = QStringLiteral("<b>Smith</b> <NULL>\nsecond line");
    auto answered =
        WhenBoxOpens(seen, &owner, [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });

    prompter.ShowMessage(&owner, QStringLiteral("Error"), text, icon);

    QVERIFY(*answered);
    QCOMPARE(seen.caption, QStringLiteral("Error"));
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.format, Qt::PlainText);
    QCOMPARE(seen.icon, shown);
    QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(seen.ownerMatches);
}

void PrompterTest::questionReturnsTheOperatorsAnswer_data()
{
    QTest::addColumn<IPrompter::Answer>("defaultAnswer");
    QTest::addColumn<int>("key");
    QTest::addColumn<IPrompter::Answer>("answer");

    QTest::newRow("Enter, default Yes")
        << IPrompter::Answer::Yes << int(Qt::Key_Return) << IPrompter::Answer::Yes;
    QTest::newRow("Enter, default No")
        << IPrompter::Answer::No << int(Qt::Key_Return) << IPrompter::Answer::No;
    QTest::newRow("Escape") << IPrompter::Answer::Yes << int(Qt::Key_Escape) << IPrompter::Answer::No;
}

void PrompterTest::questionReturnsTheOperatorsAnswer()
{
    QFETCH(IPrompter::Answer, defaultAnswer);
    QFETCH(int, key);
    QFETCH(IPrompter::Answer, answer);
    CMessageBoxPrompter prompter;
    SeenBox seen;
    auto answered =
        WhenBoxOpens(seen, nullptr, [key](QMessageBox* box) { QTest::keyClick(box, Qt::Key(key)); });

    const IPrompter::Answer given = prompter.AskYesNo(nullptr, QStringLiteral("Delete current person"),
                                                      QStringLiteral("Do you really want to delete?"),
                                                      IPrompter::Icon::Error, defaultAnswer);

    QVERIFY(*answered);
    QCOMPARE(given, answer);
    QCOMPARE(seen.caption, QStringLiteral("Delete current person"));
    QCOMPARE(seen.text, QStringLiteral("Do you really want to delete?"));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(seen.defaultButton,
             defaultAnswer == IPrompter::Answer::Yes ? QMessageBox::Yes : QMessageBox::No);
    QVERIFY(seen.ownerMatches);
}

void PrompterTest::scriptedPrompterAnswersInOrderThenByDefault()
{
    using Answer = IPrompter::Answer;
    CScriptedPrompter prompter;
    IPrompter& asked = prompter;
    prompter.QueueAnswer(Answer::No);
    prompter.QueueAnswer(Answer::Yes);

    QCOMPARE(asked.AskYesNo(nullptr, "1", "first", IPrompter::Icon::Question, Answer::Yes), Answer::No);
    asked.ShowMessage(nullptr, "2", "between", IPrompter::Icon::Warning);
    QCOMPARE(asked.AskYesNo(nullptr, "3", "second", IPrompter::Icon::Question, Answer::No), Answer::Yes);
    // Unscripted: the question's default button, as if Enter was pressed.
    QCOMPARE(asked.AskYesNo(nullptr, "4", "third", IPrompter::Icon::Error, Answer::No), Answer::No);
    prompter.SetUnscriptedAnswer(Answer::Yes);
    QCOMPARE(asked.AskYesNo(nullptr, "5", "fourth", IPrompter::Icon::Error, Answer::No), Answer::Yes);

    QCOMPARE(prompter.PendingAnswers(), 0);
    QStringList captions;
    for (const CScriptedPrompter::Call& call : prompter.Calls())
        captions << call.caption;
    QCOMPARE(captions, (QStringList{"1", "2", "3", "4", "5"}));
    QCOMPARE(prompter.Calls()[1].kind, CScriptedPrompter::Kind::Message);
    QCOMPARE(prompter.Calls()[1].icon, IPrompter::Icon::Warning);
    QVERIFY(!prompter.ShowedOnlyMessage("2", "between"));

    prompter.ClearCalls();
    asked.ShowMessage(nullptr, "Install", "The specified file was not found.", IPrompter::Icon::None);
    QVERIFY2(prompter.ShowedOnlyMessage("Install", "The specified file was not found."),
             qPrintable(prompter.Transcript()));
    QVERIFY(!prompter.ShowedOnlyMessage("Install", "The specified path was not found."));
}

QTEST_MAIN(PrompterTest)
#include "PrompterTest.moc"
