// Pictures of the Fingerprints dialog over both hands of real prints, for a person to look at:
// FingerprintsShots FOLDER (run under a real display or offscreen). The prints come from the
// shared set; the database is a temporary one.

#include "PrintSamples.h"
#include "ViewFixture.h"
#include "app/LangText.h"
#include "enroll/FingerprintsDlg.h"
#include "enroll/HandEnrollResult.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPixmap>

#include <cstdio>
#include <string>

namespace {

void Save(QWidget& dialog, const QString& folder, const QString& name)
{
    dialog.show();
    QApplication::processEvents();
    dialog.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 2 || WorkflowPrints().empty()) {
        std::fprintf(stderr, "usage: FingerprintsShots FOLDER (needs the shared prints)\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    InitLangText(QString());
    AppSettings defaults;
    MakeProcessWide(EngineSettingsFrom(defaults));
    CViewFixture fixture;
    const char* hands[] = {"Left", "Right"};
    for (int i = 0; i < 2; ++i)
        fixture.Execute(QStringLiteral("update HANDS set DESRIPTION = '%1' where HAND = %2").arg(QLatin1String(hands[i])).arg(i + 1));
    const char* fingers[] = {"Thumb", "Index", "Middle", "Ring", "Little"};
    for (int i = 0; i < 5; ++i)
        fixture.Execute(
            QStringLiteral("update FINGERS set DESCRIPTION = '%1' where FINGER = %2").arg(QLatin1String(fingers[i])).arg(i + 1));
    const std::int32_t perid = fixture.AddPerson(QStringLiteral("John"), QStringLiteral("Smith"));
    fixture.AddPerson(QStringLiteral("Ann"), QStringLiteral("Brown"));

    // Both hands: fingers 1..5 of the left, then of the right.
    HandEnrollResult result;
    result.SetCount(10);
    for (std::size_t i = 0; i < 10; ++i) {
        result.attributes[i].hand = i < 5 ? 1 : 2;
        result.attributes[i].finger = std::int32_t(i % 5) + 1;
        LoadImageFile((WorkflowPrints() / (std::to_string(101 + i) + "_1.tif")).string(), result.images[i]);
        result.samples[i]->Extract(result.images[i], kSourceCompaq, &result.featuresImages[i]);
    }
    result.attributes[1].description = QStringLiteral("small scar near the tip");

    fixture.settings.pictureShown = false;
    {
        CFingerprintsDlg dialog(fixture.app, perid, result);
        Save(dialog, folder, QStringLiteral("fingerprints-narrow"));
        dialog.findChild<QAbstractButton*>(QStringLiteral("pictureBox"))->toggle();
        Save(dialog, folder, QStringLiteral("fingerprints-picture"));
        dialog.findChild<QListWidget*>(QStringLiteral("entryList"))->setCurrentRow(1);
        dialog.findChild<QAbstractButton*>(QStringLiteral("featuresBox"))->toggle();
        Save(dialog, folder, QStringLiteral("fingerprints-features"));
        dialog.findChild<QListWidget*>(QStringLiteral("entryList"))->setCurrentRow(9);
        Save(dialog, folder, QStringLiteral("fingerprints-last-finger"));
    }
    return 0;
}
