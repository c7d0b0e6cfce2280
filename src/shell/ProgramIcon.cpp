#include "shell/ProgramIcon.h"

#include <QtGlobal>

// The resources live in a static library; their registration is pulled in explicitly. It has to
// happen outside any namespace.
static void RegisterLorvaneResources()
{
    Q_INIT_RESOURCE(lorvane);
}

namespace {

void EnsureResources()
{
    static const bool registered = (RegisterLorvaneResources(), true);
    Q_UNUSED(registered);
}

} // namespace

QIcon LorvaneIcon()
{
    EnsureResources();
    return QIcon(QStringLiteral(":/lorvane/ProgramIcon.png"));
}

QPixmap LorvaneSplashPicture()
{
    EnsureResources();
    return QPixmap(QStringLiteral(":/lorvane/Splash.png"));
}
