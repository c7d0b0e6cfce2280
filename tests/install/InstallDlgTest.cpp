// Dialog tests run on the offscreen platform (QT_QPA_PLATFORM=offscreen, set by
// lorvane_add_qtest), and every dialog test follows the same pattern:
//
// - Build the dialog with its services: a CScriptedPrompter (tests/support; records each message
//   box and question, answers from a script) and fakes for whatever else it reaches (here the
//   function that starts a setup program, which records its calls and returns a scripted result).
// - Find controls by objectName (findChild<QPushButton*>("exitButton")), never by position, and
//   drive them with QTest: mouse clicks on buttons; keys through dialog.windowHandle() after
//   show() and qWaitForWindowActive, so focus, default buttons and shortcuts take part as they
//   would for an operator.
// - Check what the operator would see: the prompter's record (ShowedOnlyMessage, with the
//   Transcript as the failure text), the calls of the fakes, and whether the dialog is still open.
// - A nested modal dialog or popup menu runs its own event loop: arrange what to do with it
//   before opening it, with WhenOpened<T>(Opened::Modal or Opened::Popup, act) from
//   tests/support/ModalDialogs.h; read its controls in `act`, close it there, then verify the
//   returned flag.

#include "install/InstallDlg.h"
#include "ModalDialogs.h"
#include "ScriptedPrompter.h"
#include "app/DialogUnits.h"
#include "install/AboutDlg.h"
#include "install/ShellResult.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QStyle>
#include <QFontMetrics>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

Q_DECLARE_METATYPE(ShowMode)

namespace {

const QString kProgramTitle = QStringLiteral("Install");
const QString kDataAccessButton = QStringLiteral("installDataAccessButton");
const QString kProductButton = QStringLiteral("installProductButton");
const QString kExitButton = QStringLiteral("exitButton");
const QString kPathNotFound = QStringLiteral("The specified path was not found.");

struct StartCall {
    std::string file;
    ShowMode mode;
};

// Stands in for starting a program: records each start and answers with `result`.
class CFakeStarter {
public:
    CInstallDlg::StartFunction Function()
    {
        return [this](const std::string& file, ShowMode mode) {
            calls.push_back({file, mode});
            return result;
        };
    }

    std::vector<StartCall> calls;
    int result = ShellResult::kStarted;
};

QPushButton* Button(const QWidget& dialog, const QString& name)
{
    return dialog.findChild<QPushButton*>(name);
}

} // namespace

class InstallDlgTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showsItsCaptionButtonsAndSize();
    void buttonStartsItsSetup_data();
    void buttonStartsItsSetup();
    void failedStartShowsOneMessage_data();
    void failedStartShowsOneMessage();
    void enterStartsDataAccessSetup();
    void exitEscapeAndCloseEndTheDialog_data();
    void exitEscapeAndCloseEndTheDialog();
    void aboutOpensTheAboutBox_data();
    void aboutOpensTheAboutBox();
    void realStartWithoutDataFolderReportsMissingPath_data();
    void realStartWithoutDataFolderReportsMissingPath();

private:
    CScriptedPrompter m_prompter;
    CFakeStarter m_starter;
    std::unique_ptr<CInstallDlg> m_dialog;
};

void InstallDlgTest::init()
{
    m_prompter = CScriptedPrompter();
    m_starter = CFakeStarter();
    m_dialog = std::make_unique<CInstallDlg>(m_prompter, m_starter.Function());
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
}

void InstallDlgTest::cleanup()
{
    m_dialog.reset();
}

void InstallDlgTest::showsItsCaptionButtonsAndSize()
{
    const CInstallDlg& dialog = *m_dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Install Lorvane"));
    QVERIFY(!dialog.windowIcon().isNull());

    const QSize size = CDialogUnits(dialog.font()).ToPixels(QSize(195, 70));
    QCOMPARE(dialog.size(), size);
    QCOMPARE(dialog.minimumSize(), size);
    QCOMPARE(dialog.maximumSize(), size);

    const QList<std::pair<QString, QString>> buttons{
        {kDataAccessButton, QStringLiteral("Install MS &Data Access 2.1 (MUST BE installed)")},
        {kProductButton, QStringLiteral("Install &Lorvane")},
        {kExitButton, QStringLiteral("E&xit")},
    };
    for (const auto& [name, text] : buttons) {
        const QPushButton* button = Button(dialog, name);
        QVERIFY2(button != nullptr, qPrintable(name));
        QCOMPARE(button->text(), text);
        QVERIFY2(dialog.rect().contains(button->geometry()), qPrintable(name));
        QVERIFY2(button->sizeHint().width() <= button->width(),
                 qPrintable(name + " is too narrow for its text"));
        QCOMPARE(button->isDefault(), name == kDataAccessButton);
    }
}

void InstallDlgTest::buttonStartsItsSetup_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("file");
    QTest::addColumn<ShowMode>("mode");

    QTest::newRow("data access") << kDataAccessButton << "DATA/mdac_typ.exe" << ShowMode::Normal;
    QTest::newRow("product") << kProductButton << "DATA/prodinst.exe" << ShowMode::Hidden;
}

void InstallDlgTest::buttonStartsItsSetup()
{
    QFETCH(QString, button);
    QFETCH(QString, file);
    QFETCH(ShowMode, mode);

    QTest::mouseClick(Button(*m_dialog, button), Qt::LeftButton);

    QCOMPARE(m_starter.calls.size(), 1u);
    QCOMPARE(QString::fromStdString(m_starter.calls[0].file), file);
    QCOMPARE(m_starter.calls[0].mode, mode);
    QVERIFY2(m_prompter.Calls().isEmpty(), qPrintable(m_prompter.Transcript()));
    QVERIFY(m_dialog->isVisible());
}

void InstallDlgTest::failedStartShowsOneMessage_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("text");

    QTest::newRow("out of resources")
        << kDataAccessButton << 0 << "The operating system is out of memory or resources.";
    QTest::newRow("file not found") << kProductButton << 2 << "The specified file was not found.";
    QTest::newRow("path not found") << kDataAccessButton << 3 << "The specified path was not found.";
    QTest::newRow("access denied") << kProductButton << 5
                                   << "The operating system denied access to the specified file.";
    QTest::newRow("bad program")
        << kDataAccessButton << 11
        << QStringLiteral("The .exe file is invalid (non-Win32\u00AE .exe or error in .exe image).");
    QTest::newRow("sharing violation") << kProductButton << 26 << "A sharing violation occurred.";
    QTest::newRow("library not found")
        << kDataAccessButton << 32 << "The specified dynamic-link library was not found.";
    QTest::newRow("other error") << kProductButton << 17 << "Error executing program";
}

void InstallDlgTest::failedStartShowsOneMessage()
{
    QFETCH(QString, button);
    QFETCH(int, result);
    QFETCH(QString, text);
    m_starter.result = result;

    QTest::mouseClick(Button(*m_dialog, button), Qt::LeftButton);

    QVERIFY2(m_prompter.ShowedOnlyMessage(kProgramTitle, text), qPrintable(m_prompter.Transcript()));
    QCOMPARE(m_prompter.Calls()[0].owner, m_dialog.get());
    QVERIFY(m_dialog->isVisible());
}

void InstallDlgTest::enterStartsDataAccessSetup()
{
    QTest::keyClick(m_dialog->windowHandle(), Qt::Key_Return);
    QTest::keyClick(m_dialog->windowHandle(), Qt::Key_Enter);

    QCOMPARE(m_starter.calls.size(), 2u);
    for (const StartCall& call : m_starter.calls)
        QCOMPARE(call.file, std::string("DATA/mdac_typ.exe"));
    QVERIFY(m_dialog->isVisible());
}

void InstallDlgTest::exitEscapeAndCloseEndTheDialog_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("exit button") << "exit";
    QTest::newRow("escape") << "escape";
    QTest::newRow("close box") << "close";
}

void InstallDlgTest::exitEscapeAndCloseEndTheDialog()
{
    QFETCH(QString, way);
    if (way == "exit")
        QTest::mouseClick(Button(*m_dialog, kExitButton), Qt::LeftButton);
    else if (way == "escape")
        QTest::keyClick(m_dialog->windowHandle(), Qt::Key_Escape);
    else
        QVERIFY(m_dialog->close());

    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
    QVERIFY(m_starter.calls.empty());
    QVERIFY(m_prompter.Calls().isEmpty());
}

void InstallDlgTest::aboutOpensTheAboutBox_data()
{
    QTest::addColumn<bool>("fromMenu");
    QTest::newRow("F1") << false;
    QTest::newRow("context menu") << true;
}

void InstallDlgTest::aboutOpensTheAboutBox()
{
    QFETCH(bool, fromMenu);

    QString caption, text;
    bool hasIcon = false;
    int width = 0, captionRoom = 0;
    auto aboutSeen = WhenOpened<CAboutDlg>(Opened::Modal, [&](CAboutDlg* about) {
        caption = about->windowTitle();
        width = about->width();
        // The caption in the title bar's bold font, beside the window's icon and three buttons.
        QFont title = about->font();
        title.setBold(true);
        captionRoom = QFontMetrics(title).horizontalAdvance(caption) +
                      4 * about->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, about);
        text = about->findChild<QLabel*>(QStringLiteral("versionLabel"))->text();
        hasIcon = !about->findChild<QLabel*>(QStringLiteral("iconLabel"))->pixmap().isNull();
        QPushButton* ok = about->findChild<QPushButton*>(QStringLiteral("okButton"));
        QCOMPARE(ok->text(), QStringLiteral("OK"));
        QTest::mouseClick(ok, Qt::LeftButton);
    });

    if (fromMenu) {
        QStringList items;
        auto menuSeen = WhenOpened<QMenu>(Opened::Popup, [&](QMenu* menu) {
            for (const QAction* action : menu->actions())
                items << action->text();
            QTest::keyClick(menu, Qt::Key_A); // the item's access key
        });
        const QPoint inside(5, 5);
        QContextMenuEvent event(QContextMenuEvent::Mouse, inside, m_dialog->mapToGlobal(inside));
        QApplication::sendEvent(m_dialog.get(), &event);
        QVERIFY(*menuSeen);
        QCOMPARE(items, QStringList{QStringLiteral("&About Install...")});
    } else {
        QTest::keyClick(m_dialog->windowHandle(), Qt::Key_F1);
    }

    QTRY_VERIFY(*aboutSeen);
    QCOMPARE(caption, QStringLiteral("About Install"));
    QVERIFY2(width >= captionRoom, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(captionRoom)));
    QCOMPARE(text, QStringLiteral("Install Version 1.0"));
    QVERIFY(hasIcon);
    QVERIFY(m_dialog->isVisible());
    QVERIFY(m_starter.calls.empty());
}

void InstallDlgTest::realStartWithoutDataFolderReportsMissingPath_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("data access") << kDataAccessButton;
    QTest::newRow("product") << kProductButton;
}

void InstallDlgTest::realStartWithoutDataFolderReportsMissingPath()
{
    QFETCH(QString, button);
    QTemporaryDir empty;
    const QString startFolder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(empty.path()));
    CInstallDlg dialog(m_prompter);
    dialog.show();

    QTest::mouseClick(Button(dialog, button), Qt::LeftButton);

    QDir::setCurrent(startFolder);
    QVERIFY2(m_prompter.ShowedOnlyMessage(kProgramTitle, kPathNotFound), qPrintable(m_prompter.Transcript()));
    QVERIFY(dialog.isVisible());
}

QTEST_MAIN(InstallDlgTest)
#include "InstallDlgTest.moc"
