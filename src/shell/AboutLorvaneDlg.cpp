#include "shell/AboutLorvaneDlg.h"

#include "app/DialogTable.h"
#include "shell/ProgramIcon.h"
#include "app/TextIds.h"

#include <QFrame>
#include <QLabel>

namespace {

constexpr int kIconPixels = 32;

constexpr ControlEntry kControls[] = {
    {ControlKind::Picture, "iconLabel", 0, QRect(11, 7, 20, 20)},
    {ControlKind::Label, "versionLabel", 0, QRect(40, 13, 119, 8)},
    {ControlKind::DefaultButton, "okButton", TextId::kOK, QRect(178, 7, 50, 14)},
};

constexpr DialogLayout kDialog{TextId::kAboutLorvane5077, QSize(235, 34), kControls};

} // namespace

CAboutLorvaneDlg::CAboutLorvaneDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("aboutDialog"));
    const CDialogControls controls = BuildDialog(*this, kDialog);
    // The version line is the program's own, not a text of the language file.
    auto* version = controls.Get<QLabel>("versionLabel");
    version->setText(QStringLiteral("Lorvane Version " LORVANE_VERSION));
    version->setAccessibleName(version->text());
    auto* picture = controls.Get<QFrame>("iconLabel");
    picture->setFrameShape(QFrame::NoFrame);
    auto* icon = new QLabel(picture);
    icon->setPixmap(LorvaneIcon().pixmap(kIconPixels, kIconPixels));
    icon->setAccessibleName(QStringLiteral("Lorvane"));
    icon->resize(picture->size());
    icon->setAlignment(Qt::AlignCenter);
}
