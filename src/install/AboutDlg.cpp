#include "install/AboutDlg.h"

#include "install/Program.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QFontMetrics>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int kIconSize = 32;
// The window manager's title bar holds the window's icon and its buttons beside the caption,
// each about as wide as the bar is high, with room between them.
constexpr int kTitleBarControls = 6;

// A fixed-size box as narrow as its contents would have its caption cut short.
int CaptionWidth(const QWidget& window)
{
    QFont title = window.font();
    title.setBold(true);
    const int bar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    return QFontMetrics(title).horizontalAdvance(window.windowTitle()) + kTitleBarControls * bar;
}

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About Install"));
    setWindowIcon(ProgramIcon());

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("iconLabel"));
    icon->setPixmap(ProgramIcon().pixmap(kIconSize, kIconSize));

    auto* version = new QLabel(QStringLiteral("Install Version 1.0"), this);
    version->setObjectName(QStringLiteral("versionLabel"));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* text = new QHBoxLayout;
    text->addWidget(icon);
    text->addWidget(version, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(text);
    layout->addLayout(buttons);
    layout->addStrut(CaptionWidth(*this));
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
