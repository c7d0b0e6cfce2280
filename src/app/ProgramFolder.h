#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Where the system's files live: one folder holding the database folder, the language file and
// the small settings files, each under its fixed name.

// The places the folder may come from, most binding first. An empty value counts as not given.
struct ProgramFolderSources {
    QString homeOption;  // --home DIR of the command line
    QString lorvaneHome; // $LORVANE_HOME
    QString xdgDataHome; // $XDG_DATA_HOME
    QString home;        // the user's home folder
};

// The first source given: --home, $LORVANE_HOME, $XDG_DATA_HOME/lorvane, home/.local/share/lorvane.
// An XDG_DATA_HOME that is not an absolute path is ignored, as the XDG rules require. Empty
// when no source is given (no home folder either).
QString ResolveProgramFolder(const ProgramFolderSources& sources);
// The same with the environment of this process; homeOption is the --home value or empty.
QString ResolveProgramFolder(const QString& homeOption);

// The user's home folder: $HOME, or when that is unset or empty the user database's entry of
// this user; empty when neither names one.
QString HomeFolder();

// A file name's bytes as a text that names the same file again (QFile::encodeName gives the
// bytes back); none when the bytes are not valid in the file-name encoding, so that such a
// name is refused instead of naming another file.
std::optional<QString> DecodeFileName(const QByteArray& bytes);

// The folder of this run; empty until set, and then no file of the folder is read or written.
void SetProgramFolder(const QString& folder);
QString ProgramFolder();

// A file of the program folder by its name ("prp", "DataBase/dbf.sqlite"); empty while the
// folder is not set, so that nothing is looked for in the current or root folder instead.
QString ProgramFile(const QString& name);

// Creates the folder (with its parents) when it does not exist: part of installing on a new
// folder; reading the settings never creates it. False when it is not set or cannot be made.
bool EnsureProgramFolder();

// Creates a folder and its missing parents; the last one, when it is new, for this user only
// (0700, whatever the umask): fingerprints are personal data, and whoever may write the
// program folder may remove the modification password. An existing folder is left as it is,
// so that a folder shared on purpose stays shared.
bool MakePrivateFolder(const QString& path);

// The program folder and the password record when users other than the owner may write them
// (group or others): any of them could remove the password or point the workstation at
// another database.
QStringList WritableByOthers();

// Removes the temporary files (".prp.new-1a2b") that a run ended while replacing a small file
// left behind, once they are older than any write in progress could be.
void RemoveStaleReplacements();
