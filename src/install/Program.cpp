#include "install/Program.h"

#include <QtGlobal>

// The resources live in a static library; their registration is pulled in explicitly. It has to
// happen outside any namespace.
static void RegisterProgramResources()
{
    Q_INIT_RESOURCE(install);
}

QString ProgramTitle()
{
    return QStringLiteral("Install");
}

QIcon ProgramIcon()
{
    static const bool registered = (RegisterProgramResources(), true);
    Q_UNUSED(registered);
    return QIcon(QStringLiteral(":/install/ProgramIcon.png"));
}
