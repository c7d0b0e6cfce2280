// The project's reader library over libfprint, with libfprint's virtual image device as the
// reader: a real print sent to its socket reaches the registered dialog.
#include "VirtualReader.h"
#include "ScriptedServices.h"
#include "TestData.h"

#include "app/LangText.h"
#include "app/TextIds.h"
#include "capture/CaptureTarget.h"
#include "capture/UareUReader.h"
#include "image/GIA.h"
#include "image/ImageFile.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <vector>

namespace {

class CCountingSink final : public CImageSink {
public:
    QObject* GetWindow() override { return &window; }
    // A plain int is enough, since the target tells the sink on its window's thread, the one the
    // test runs on.
    void ImageReady() override { ++ready; }
    QObject window;
    int ready = 0;
};

// The print lies centred in the 400 x 400 frame, unchanged.
bool HoldsPrint(const CGIA& image, const CGIA& print)
{
    // A picture of another size, such as one not filled yet, gives false before any pixel is read,
    // so the function can be polled while waiting.
    if (image.GetWidth() != 400 || image.GetHeight() != 400)
        return false;
    // The print must not exceed 400 either way, or the start would be negative. A print of 388 x
    // 374 starts at column 6 and row 13; an odd remainder is rounded down.
    const int left = (400 - print.GetWidth()) / 2;
    const int top = (400 - print.GetHeight()) / 2;
    // A sample of the pixels is enough to notice a shifted or altered print: for 388 x 374 it
    // takes 11 rows and 10 columns, 110 points. The margin around the print is not looked at.
    for (int y = 0; y < print.GetHeight(); y += 37)
        for (int x = 0; x < print.GetWidth(); x += 41)
            if (image.GetRows()[std::size_t(top + y)][std::size_t(left + x)] != print.GetRows()[std::size_t(y)][std::size_t(x)])
                return false;
    return true;
}

CGIA Uniform(std::int32_t width, std::int32_t height, std::uint8_t gray)
{
    CGIA picture;
    picture.SetSize(width, height);
    // Filled row by row through the row pointers, because stored rows can be padded beyond the
    // width.
    for (std::int32_t y = 0; y < height; ++y)
        std::fill_n(picture.GetRows()[std::size_t(y)], width, gray);
    return picture;
}

// The reader library over the virtual reader, wired as the program wires it.
struct CVirtualRig {
    // The callback keeps a pointer to this rig, so the rig must stay where it was built.
    CVirtualRig()
        : socketPath(folder.filePath(QStringLiteral("reader.sock"))),
          reader(services.prompter, services.progress,
                 [this](const std::uint8_t* rows, std::int32_t w, std::int32_t h) { target.DeliverImage(rows, w, h); },
                 QStringLiteral(FPRINT_READER))
    {
        // libfprint finds its virtual image device through this variable, so it has to be set
        // before Start looks for readers. The temporary folder gives each rig a socket of its own.
        qputenv("FP_VIRTUAL_IMAGE", socketPath.toLocal8Bit());
    }
    // The order of the members matters: the socket path is built from the folder, and the reader
    // comes last so that it is destroyed before the target and the services it calls.
    QTemporaryDir folder;
    QString socketPath;
    CScriptedServices services;
    CCaptureTarget target;
    CUareUReader reader;
};

} // namespace

class FprintReaderTest : public QObject {
    Q_OBJECT

private slots:
    void aPrintSentToTheVirtualReaderReachesTheDialog();
    void aPoorTouchIsRetriedAndTheNextPrintIsFound_data();
    void aPoorTouchIsRetriedAndTheNextPrintIsFound();
    void aDeviceErrorStopsCaptureAndTellsTheOperator();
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
    qputenv("FP_VIRTUAL_IMAGE", socketPath.toLocal8Bit());

    CScriptedServices services;
    CCaptureTarget target;
    CUareUReader reader(
        services.prompter, services.progress,
        [&target](const std::uint8_t* rows, std::int32_t w, std::int32_t h) { target.DeliverImage(rows, w, h); },
        QStringLiteral(FPRINT_READER));
    CCountingSink sink;
    CGIA image;
    // Registered before the reader starts, since a picture that arrives without a target is
    // dropped.
    target.SetCaptureTarget(&image, &sink);
    QVERIFY2(reader.Start(), qPrintable(services.prompter.Transcript()));
    // A successful start must not bother the operator with a message.
    QVERIFY(services.prompter.Calls().isEmpty());
    QVERIFY(SendPrint(socketPath, print));
    QTRY_COMPARE_WITH_TIMEOUT(sink.ready, 1, 10000);
    QCOMPARE(image.GetWidth(), 400);
    QCOMPARE(image.GetHeight(), 400);
    // The print lies centred in the frame, unchanged; white around it.
    const int left = (400 - print.GetWidth()) / 2;
    const int top = (400 - print.GetHeight()) / 2;
    // The same sampling as in HoldsPrint, but a mismatch here reports the two gray values.
    for (int y = 0; y < print.GetHeight(); y += 37)
        for (int x = 0; x < print.GetWidth(); x += 41)
            QCOMPARE(image.GetRows()[std::size_t(top + y)][std::size_t(left + x)], print.GetRows()[std::size_t(y)][std::size_t(x)]);
    QCOMPARE(int(image.GetRows()[0][0]), 255);
    reader.Stop();
    QVERIFY(!reader.IsCapturing());
}

// Qt Test calls this first and then runs the test of the same name once for each of the six rows,
// every row being one message sent ahead of the good print.
void FprintReaderTest::aPoorTouchIsRetriedAndTheNextPrintIsFound_data()
{
    QTest::addColumn<QByteArray>("touch");
    // The size is passed along because the messages contain zero bytes, at which a plain C string
    // would end.
    const auto bytes = [](const std::vector<std::uint8_t>& message) {
        return QByteArray(reinterpret_cast<const char*>(message.data()), qsizetype(message.size()));
    };
    // A -1 where the width would stand asks for a retry instead of announcing a picture; the
    // second number tells the kind of retry.
    QTest::newRow("retry") << bytes(ReaderHeader(-1, 0));
    QTest::newRow("retry, too short") << bytes(ReaderHeader(-1, 1));
    // Of full size, but without a single ridge to find.
    QTest::newRow("blank") << bytes(PrintMessage(Uniform(400, 400, 255)));
    // This one and the next are far smaller than the 400 x 400 frame.
    QTest::newRow("1 x 1") << bytes(PrintMessage(Uniform(1, 1, 0)));
    QTest::newRow("100 x 100") << bytes(PrintMessage(Uniform(100, 100, 128)));
    std::vector<std::uint8_t> shortPayload = ReaderHeader(400, 400);
    // The header announces 400 x 400, or 160000 bytes, but only 1000 follow before the connection
    // ends.
    shortPayload.resize(shortPayload.size() + 1000, 90);
    QTest::newRow("short payload") << bytes(shortPayload);
}

void FprintReaderTest::aPoorTouchIsRetriedAndTheNextPrintIsFound()
{
    QFETCH(QByteArray, touch);
    const auto set = SharedDataSet("fvc2002-db1b");
    if (set.empty())
        QSKIP("no shared prints");
    CGIA print;
    QVERIFY(LoadImageFile((set / "101_1.tif").string(), print) == ImageLoad::Loaded);
    CVirtualRig rig;
    CCountingSink sink;
    CGIA image;
    rig.target.SetCaptureTarget(&image, &sink);
    QVERIFY2(rig.reader.Start(), qPrintable(rig.services.prompter.Transcript()));
    QVERIFY(SendToReader(rig.socketPath, std::vector<std::uint8_t>(touch.begin(), touch.end())));
    // The reader takes the next connection once it has read the last one to its end.
    QTest::qWait(300);
    QVERIFY(SendPrint(rig.socketPath, print));
    // The picture is polled, not the number of deliveries, so the check holds whether or not the
    // poor touch brought a picture of its own.
    QTRY_VERIFY_WITH_TIMEOUT(HoldsPrint(image, print), 10000);
    QVERIFY2(rig.services.prompter.Calls().isEmpty(), qPrintable(rig.services.prompter.Transcript()));
    // Start was called only once, so the reader must have gone on by itself after the poor touch.
    QVERIFY(rig.reader.IsCapturing());
    rig.reader.Stop();
}

void FprintReaderTest::aDeviceErrorStopsCaptureAndTellsTheOperator()
{
    const auto set = SharedDataSet("fvc2002-db1b");
    if (set.empty())
        QSKIP("no shared prints");
    CGIA print;
    QVERIFY(LoadImageFile((set / "101_1.tif").string(), print) == ImageLoad::Loaded);
    CVirtualRig rig;
    CCountingSink sink;
    CGIA image;
    rig.target.SetCaptureTarget(&image, &sink);
    QVERIFY(rig.reader.Start());
    // Where -1 only asks for another touch, -2 reports that the device itself failed, which has to
    // end the capture.
    QVERIFY(SendToReader(rig.socketPath, ReaderHeader(-2, 0)));
    QTRY_VERIFY_WITH_TIMEOUT(!rig.reader.IsCapturing(), 10000);
    // Exactly one message may appear: a failure told twice would fail here too.
    QVERIFY2(rig.services.prompter.ShowedOnlyMessage(QString(), LangText(TextId::kCanNotAccessUAreU)),
             qPrintable(rig.services.prompter.Transcript()));
    // Started again (as OK in Properties does), the reader takes the next print.
    QVERIFY2(rig.reader.Start(), qPrintable(rig.services.prompter.Transcript()));
    // Gives the restarted reader time to take up its socket again before the print is sent.
    QTest::qWait(300);
    QVERIFY(SendPrint(rig.socketPath, print));
    // The image and sink registered before the error still serve, so a restart needs no new
    // registration.
    QTRY_VERIFY_WITH_TIMEOUT(HoldsPrint(image, print), 10000);
    rig.reader.Stop();
}

QTEST_MAIN(FprintReaderTest)
#include "FprintReaderTest.moc"
