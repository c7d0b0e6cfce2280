// The identification dialog fed by the USB reader: the project's reader library with libfprint's
// virtual image device, a real print sent to it, automatic identification on.
#include "VirtualReader.h"
#include "PrintSamples.h"
#include "ViewFixture.h"

#include "capture/UareUReader.h"
#include "image/GIA.h"
#include "search/IdentificationDlg.h"
#include "search/ResultDlg.h"

#include <QApplication>
#include <QMetaObject>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

class VirtualReaderIdentificationTest : public QObject {
    Q_OBJECT

private slots:
    void aPlacedFingerIsIdentifiedWithoutAClick();
};

void VirtualReaderIdentificationTest::aPlacedFingerIsIdentifiedWithoutAClick()
{
    if (WorkflowPrints().empty())
        QSKIP("fvc2002-db1b is not present");
    CViewFixture fixture;
    QVERIFY(fixture.IsOpen());
    fixture.settings.scannerType = kScannerUareU;
    fixture.settings.automaticIdentification = true;
    PersonRecord person;
    person.NAME = QStringLiteral("John");
    person.SURNAME = QStringLiteral("Smith");
    fixture.database.AddPerson(person);
    CFingerSample sample;
    QVERIFY(ExtractPrint("101_1.tif", sample));
    FingerprintRecord record;
    record.PERID = person.PERID;
    record.HAND = 1;
    record.FINGER = 2;
    record.FPDESC = QStringLiteral("index");
    QVERIFY(fixture.database.AddFingerprint(record, sample) >= 0);
    CGIA probe;
    QCOMPARE(LoadImageFile((WorkflowPrints() / "101_2.tif").string(), probe), ImageLoad::Loaded);

    QTemporaryDir folder;
    const QString socketPath = folder.filePath(QStringLiteral("reader.sock"));
    qputenv("FP_VIRTUAL_IMAGE", socketPath.toLocal8Bit());
    CScriptedCaptureTarget& capture = fixture.services.capture;
    CUareUReader reader(
        fixture.services.prompter, fixture.services.progress,
        [&capture](const std::uint8_t* rows, std::int32_t w, std::int32_t h) { capture.DeliverImage(rows, w, h); },
        QStringLiteral(FPRINT_READER));
    QVERIFY(reader.Start());

    CIdentificationDlg dialog(fixture.app);
    dialog.show();
    QStringList results;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* result = qobject_cast<CResultDlg*>(QApplication::activeModalWidget())) {
            results << result->Text();
            result->Confirm();
        }
    });
    poll.start(5);
    QVERIFY(SendPrint(socketPath, probe));
    QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, 20000);
    QVERIFY2(results[0].startsWith(QStringLiteral("Person found.")), qPrintable(results[0]));
    reader.Stop();
}

QTEST_MAIN(VirtualReaderIdentificationTest)
#include "VirtualReaderIdentificationTest.moc"
