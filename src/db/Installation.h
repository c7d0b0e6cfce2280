#pragma once

#include <QString>

// Installing on a new program folder: the first start of the desktop program on a folder that
// does not exist, and `lorvane-cli init`, share these steps.

// The program folder with its language file (the built-in texts) and the hand pictures; files
// already there are kept. False with the reason in `problem` when the folder cannot be made.
bool PrepareProgramFolder(QString* problem = nullptr);

// PrepareProgramFolder, then the database of the folder, DataBase/dbf.sqlite, with its tables
// and code rows. An existing database is opened as it is and never emptied. False with the
// reason in `problem` when a step fails; the steps done so far stay.
bool InstallProgramFolder(QString* problem = nullptr);
