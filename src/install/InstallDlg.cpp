#include "install/InstallDlg.h"

#include "app/DialogUnits.h"
#include "app/Prompter.h"
#include "install/AboutDlg.h"
#include "install/Program.h"
#include "install/ShellResultText.h"

#include <QAction>
#include <QPushButton>

#include <utility>

namespace {

// Relative to the current directory: the launcher is started from the folder that holds DATA.
const std::string kDataAccessSetup = "DATA/mdac_typ.exe";
const std::string kProductSetup = "DATA/prodinst.exe";

constexpr QSize kDialogSize(195, 70);
constexpr QRect kDataAccessRect(7, 7, 181, 16);
constexpr QRect kProductRect(7, 27, 181, 16);
constexpr QRect kExitRect(68, 48, 60, 16);

QPushButton* AddButton(QWidget* dialog, const CDialogUnits& units, const QString& text,
                       const char* objectName, QRect rect)
{
    auto* button = new QPushButton(text, dialog);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setGeometry(units.ToPixels(rect));
    return button;
}

} // namespace

CInstallDlg::CInstallDlg(IPrompter& prompter, StartFunction start, QWidget* parent)
    : QDialog(parent), m_prompter(prompter), m_start(std::move(start))
{
    setWindowTitle(QStringLiteral("Install Lorvane"));
    setWindowIcon(ProgramIcon());
    const CDialogUnits units(font());
    setFixedSize(units.ToPixels(kDialogSize));

    // Created in tab order; the data access setup comes first because the product needs it.
    auto* dataAccess =
        AddButton(this, units, QStringLiteral("Install MS &Data Access 2.1 (MUST BE installed)"),
                  "installDataAccessButton", kDataAccessRect);
    auto* product =
        AddButton(this, units, QStringLiteral("Install &Lorvane"), "installProductButton", kProductRect);
    auto* exit = AddButton(this, units, QStringLiteral("E&xit"), "exitButton", kExitRect);
    dataAccess->setDefault(true);
    dataAccess->setFocus();

    connect(dataAccess, &QPushButton::clicked, this,
            [this] { StartAndReport(kDataAccessSetup, ShowMode::Normal); });
    // The product's setup opens its own windows.
    connect(product, &QPushButton::clicked, this,
            [this] { StartAndReport(kProductSetup, ShowMode::Hidden); });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    // The window manager's menu cannot be extended, so About sits in the dialog's context menu,
    // and F1 reaches it from the keyboard.
    auto* about = new QAction(QStringLiteral("&About Install..."), this);
    about->setObjectName(QStringLiteral("aboutAction"));
    about->setShortcut(QKeySequence(Qt::Key_F1));
    connect(about, &QAction::triggered, this, &CInstallDlg::ShowAbout);
    addAction(about);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void CInstallDlg::StartAndReport(const std::string& file, ShowMode mode)
{
    const std::string_view text = ShellResultText(m_start(file, mode));
    if (text.empty())
        return;
    m_prompter.ShowMessage(this, ProgramTitle(), QString::fromUtf8(text.data(), qsizetype(text.size())),
                           IPrompter::Icon::Warning);
}

void CInstallDlg::ShowAbout()
{
    CAboutDlg about(this);
    about.exec();
}
