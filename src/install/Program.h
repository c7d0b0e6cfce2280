#pragma once

#include <QIcon>
#include <QString>

// The launcher's own identity: its title (the caption of its message boxes) and its icon (the
// window icon of all its windows).
QString ProgramTitle();
QIcon ProgramIcon();
