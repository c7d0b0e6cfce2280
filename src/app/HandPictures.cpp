#include "app/HandPictures.h"

#include "app/ProgramFolder.h"
#include "app/SmallFile.h"

#include <QFile>
#include <QFileInfo>

bool InstallHandPictures()
{
    // The pictures are built into the store library; a static library's resources are made
    // known by hand (outside any namespace, where the resource compiler defines them).
    Q_INIT_RESOURCE(handpictures);
    bool all = true;
    for (const char* name : kHandPictureNames) {
        const QString path = ProgramFile(QString::fromLatin1(name));
        if (path.isEmpty())
            return false;
        // A broken link or anything else at the name counts as there: only a free name is filled.
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            continue;
        QFile built(QStringLiteral(":/lorvane/hands/") + QString::fromLatin1(name));
        if (!built.open(QIODevice::ReadOnly) || WriteSmallFile(path, built.readAll()) != SmallFileWrite::Written)
            all = false;
    }
    return all;
}
