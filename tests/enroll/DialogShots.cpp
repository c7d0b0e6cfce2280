// Pictures of the enrolment dialogs at every state of a series, with and without quality
// control, for a person to look at: DialogShots FOLDER (run under a real display or offscreen).
// The prints come from the shared set; the database is a temporary one.

#include "ViewFixture.h"
#include "TestData.h"
#include "app/LangText.h"
#include "enroll/DuplicatesDlg.h"
#include "enroll/ModifyFingerprintDlg.h"
#include "enroll/NewFingerprintDlg.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

#include <cstdio>

namespace {

void Save(QWidget& dialog, const QString& folder, const QString& name)
{
    dialog.show();
    QApplication::processEvents();
    dialog.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    dialog.hide();
}

// The dialog after each of the given prints (from files), one picture per state.
void Series(CViewFixture& fixture, CFingerprintDlg& dialog, const QString& folder, const QString& name,
            std::initializer_list<const char*> prints)
{
    Save(dialog, folder, name + QStringLiteral("-0-start"));
    int step = 0;
    for (const char* print : prints) {
        fixture.services.files.QueueAnswer(
            QString::fromStdString((SharedDataSet("fvc2002-db1b") / print).string()));
        dialog.LoadFromFile();
        Save(dialog, folder, name + QStringLiteral("-%1-%2").arg(++step).arg(QString::fromLatin1(print).section('.', 0, 0)));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 2 || SharedDataSet("fvc2002-db1b").empty()) {
        std::fprintf(stderr, "usage: DialogShots FOLDER (needs the shared prints)\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    InitLangText(QString());
    for (const bool quality : {true, false}) {
        const QString suffix = quality ? QStringLiteral("-qc") : QStringLiteral("-plain");
        CViewFixture fixture;
        fixture.settings.qualityControlEnrollment = quality;
        const std::int32_t perid = fixture.AddPerson(QStringLiteral("John"), QStringLiteral("Smith"));
        fixture.AddPerson(QStringLiteral("Ann"), QStringLiteral("Brown"));
        const std::int32_t fpid = fixture.AddFingerprint(perid, QStringLiteral("left thumb"), 1, 1);
        {
            CNewFingerprintDlg dialog(fixture.app, perid);
            if (quality)
                Series(fixture, dialog, folder, QStringLiteral("new") + suffix,
                       {"101_1.tif", "101_2.tif", "101_3.tif", "101_4.tif"});
            else
                Series(fixture, dialog, folder, QStringLiteral("new") + suffix, {"101_1.tif"});
        }
        if (quality) {
            // This series shows the ridges and minutiae instead of the gray picture.
            fixture.settings.showFeatures = true;
            CNewFingerprintDlg dialog(fixture.app, perid);
            Series(fixture, dialog, folder, QStringLiteral("new-failed") + suffix,
                   {"101_1.tif", "102_1.tif", "103_1.tif", "101_1.tif"});
            fixture.settings.showFeatures = false;
        }
        FingerprintStart start{perid, fpid, 1, 1, QStringLiteral("left thumb")};
        CModifyFingerprintDlg dialog(fixture.app, start);
        if (quality)
            Series(fixture, dialog, folder, QStringLiteral("modify") + suffix, {"102_1.tif", "102_2.tif", "102_3.tif"});
        else
            Series(fixture, dialog, folder, QStringLiteral("modify") + suffix, {"102_1.tif"});
    }
    MatchList list;
    list.Append(12, 7, 143, QStringLiteral("right thumb"));
    list.NAME[0] = QStringLiteral("John");
    list.SURNAME[0] = QStringLiteral("Smith");
    CDuplicatesDlg duplicates(list, 60);
    Save(duplicates, folder, QStringLiteral("duplicates"));
    return 0;
}
