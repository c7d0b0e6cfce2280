// The project's reader library over libfprint, with libfprint's virtual image device as the
// reader: a real print sent to its socket reaches the registered dialog.
#include "VirtualReader.h"
#include "ScriptedServices.h"
#include "TestData.h"

#include "capture/CaptureTarget.h"
#include "capture/UareUReader.h"
#include "image/GIA.h"
#include "image/ImageFile.h"

#include <QTemporaryDir>
#include <QTest>

#include <vector>

namespace {

// Stands in for the dialog: it counts the announcements, so the test can wait for the first one,
// and offers a bare QObject as its window because no widget is needed.
class CCountingSink final : public CImageSink {
public:
    QObject* GetWindow() override { return &window; }
    void ImageReady() override { ++ready; }
    QObject window;
    int ready = 0;
};

} // namespace

class FprintReaderTest : public QObject {
    Q_OBJECT

private slots:
    void aPrintSentToTheVirtualReaderReachesTheDialog();
};

void FprintReaderTest::aPrintSentToTheVirtualReaderReachesTheDialog()
{
    const auto set = SharedDataSet("fvc2002-db1b");
    if (set.empty())
        QSKIP("no shared prints");
    CGIA print;
    QVERIFY(LoadImageFile((set / "101_1.tif").string(), print) == ImageLoad::Loaded);
    QTemporaryDir folder;
    const QString socketPath = folder.filePath(QStringLiteral("reader.sock"));
    // libfprint offers its virtual image device when this variable names a socket, so it must be
    // set before the reader looks for devices in Start.
    qputenv("FP_VIRTUAL_IMAGE", socketPath.toLocal8Bit());

    CScriptedServices services;
    CCaptureTarget target;
    // The callback holds target by reference; target is declared first and therefore outlives the
    // reader.
    CUareUReader reader(
        services.prompter, services.progress,
        [&target](const std::uint8_t* rows, std::int32_t w, std::int32_t h) { target.DeliverImage(rows, w, h); },
        QStringLiteral(FPRINT_READER));
    CCountingSink sink;
    CGIA image;
    // The sink is registered before Start, so no image can arrive while nobody is there to take
    // it.
    target.SetCaptureTarget(&image, &sink);
    QVERIFY2(reader.Start(), qPrintable(services.prompter.Transcript()));
    QVERIFY(services.prompter.Calls().isEmpty());
    QVERIFY(SendPrint(socketPath, print));
    QTRY_COMPARE_WITH_TIMEOUT(sink.ready, 1, 10000);
    QCOMPARE(image.GetWidth(), 400);
    QCOMPARE(image.GetHeight(), 400);
    // The print lies centred in the frame, unchanged; white around it.
    const int left = (400 - print.GetWidth()) / 2;
    // Integer division: a print 375 rows high would start at row 12, with 12 white rows above and
    // 13 below.
    const int top = (400 - print.GetHeight()) / 2;
    // Steps of 37 and 41 sample the whole print without comparing each pixel.
    for (int y = 0; y < print.GetHeight(); y += 37)
        for (int x = 0; x < print.GetWidth(); x += 41)
            QCOMPARE(image.GetRows()[std::size_t(top + y)][std::size_t(left + x)], print.GetRows()[std::size_t(y)][std::size_t(x)]);
    QCOMPARE(int(image.GetRows()[0][0]), 255);
    reader.Stop();
    QVERIFY(!reader.IsCapturing());
}

QTEST_MAIN(FprintReaderTest)
#include "FprintReaderTest.moc"
