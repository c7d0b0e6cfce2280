/*
 * Builds the About box entirely in its constructor: icon and version text in one row, the OK
 * button below. The widgets are children of the dialog, which deletes them.
 */
#include "install/AboutDlg.h"

#include "install/Program.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kIconSize = 32;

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
    // Enter presses OK.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* text = new QHBoxLayout;
    text->addWidget(icon);
    text->addWidget(version, 1);
    auto* buttons = new QHBoxLayout;
    // The stretch takes the spare width and pushes OK to the right.
    buttons->addStretch(1);
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(text);
    layout->addLayout(buttons);
    // Holds the dialog at the size its contents need, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
