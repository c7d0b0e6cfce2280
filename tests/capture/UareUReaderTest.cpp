#include "ScriptedReader.h"
#include "ScriptedServices.h"

#include "app/AppSettings.h"
#include "app/LangText.h"
#include "app/TextIds.h"
#include "capture/CaptureTarget.h"
#include "capture/UareUReader.h"
#include "image/GIA.h"

#include <QObject>
#include <QTest>

#include <vector>

namespace {

class CCountingSink final : public CImageSink {
public:
    QObject* GetWindow() override { return &window; }
    void ImageReady() override { ++ready; }
    QObject window;
    int ready = 0;
};

// The reader as the program wires it: scripted messages, the real capture target.
struct Rig {
    explicit Rig(const char* library = SCRIPTED_READER)
        : reader(services.prompter, services.progress,
                 [this](const std::uint8_t* rows, std::int32_t w, std::int32_t h) { target.DeliverImage(rows, w, h); },
                 QString::fromLatin1(library))
    {
    }
    CScriptedServices services;
    CCaptureTarget target;
    CUareUReader reader;
};

std::vector<std::uint8_t> Pixels(std::size_t count, std::uint8_t first, std::uint8_t second)
{
    std::vector<std::uint8_t> pixels(count, 0);
    pixels[0] = first;
    pixels[1] = second;
    return pixels;
}

} // namespace

class UareUReaderTest : public QObject {
    Q_OBJECT

private slots:
    void init() { m_library.Reset(1); }
    void aPlacedFingerReachesTheDialogScaledToFullGray_data();
    void aPlacedFingerReachesTheDialogScaledToFullGray();
    void withoutDialogNothingIsDeliveredAndNothingFails();
    void twoReadersWarnAndCaptureNothing();
    void noReaderFailsToStart();
    void aMissingLibraryOrEntryPointFailsEveryStart_data();
    void aMissingLibraryOrEntryPointFailsEveryStart();
    void unplugStopsAndPlugRestartsCapture();
    void anAcquisitionFailureStopsCaptureAndTellsTheOperator();
    void theScannerTypeStartsAndStopsCapture();

private:
    ScriptedLibrary m_library;
};

void UareUReaderTest::aPlacedFingerReachesTheDialogScaledToFullGray_data()
{
    QTest::addColumn<int>("gray");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // 4 × 3 reader; the orientation flag turns it into 3 × 4.
    QTest::newRow("gray maximum 15") << 15 << 0 << 255 << 17 << 4 << 3;
    QTest::newRow("gray maximum 255, turned") << 255 << 1 << 15 << 1 << 3 << 4;
}

void UareUReaderTest::aPlacedFingerReachesTheDialogScaledToFullGray()
{
    QFETCH(int, gray);
    QFETCH(int, orientation);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(int, width);
    QFETCH(int, height);
    m_library.Reset(1, gray, 4, 3, orientation);
    Rig rig;
    CCountingSink sink;
    CGIA image;
    rig.target.SetCaptureTarget(&image, &sink);
    QVERIFY(rig.reader.Start());
    QVERIFY2(rig.services.prompter.Calls().isEmpty(), qPrintable(rig.services.prompter.Transcript()));
    QCOMPARE(rig.services.progress.StatusText(), QStringLiteral("Ready"));
    m_library.Place(Pixels(12, 15, 1));
    QTRY_COMPARE(sink.ready, 1);
    QCOMPARE(image.GetWidth(), width);
    QCOMPARE(image.GetHeight(), height);
    QCOMPARE(int(image.GetRows()[0][0]), first);
    QCOMPARE(int(image.GetRows()[0][1]), second);
    QCOMPARE(int(image.GetRows()[std::size_t(height - 1)][std::size_t(width - 1)]), 0);
    // Each image is followed by dropping the reader's queue.
    QTRY_COMPARE(m_library.Count("FT_flushFpImages"), 1);
    // A second finger reaches the dialog too.
    m_library.Place(Pixels(12, 0, std::uint8_t(gray)));
    QTRY_COMPARE(sink.ready, 2);
    QCOMPARE(int(image.GetRows()[0][1]), 255);
    rig.reader.Stop();
    QVERIFY(!rig.reader.IsCapturing());
    QCOMPARE(m_library.Count("FT_terminate"), 1);
}

void UareUReaderTest::withoutDialogNothingIsDeliveredAndNothingFails()
{
    Rig rig;
    QVERIFY(rig.reader.Start());
    m_library.Place(Pixels(12, 200, 100));
    QTRY_COMPARE(m_library.Count("FT_flushFpImages"), 1);
    QTest::qWait(20);
    QVERIFY(rig.reader.IsCapturing());
    QVERIFY(rig.services.prompter.Calls().isEmpty());
    // A dialog registered afterwards gets only the fingers placed from then on.
    CCountingSink sink;
    CGIA image;
    rig.target.SetCaptureTarget(&image, &sink);
    QCOMPARE(sink.ready, 0);
    m_library.Place(Pixels(12, 7, 8));
    QTRY_COMPARE(sink.ready, 1);
    QCOMPARE(int(image.GetRows()[0][0]), 7);
}

void UareUReaderTest::twoReadersWarnAndCaptureNothing()
{
    m_library.Reset(2);
    Rig rig;
    QVERIFY(!rig.reader.Start());
    const auto& calls = rig.services.prompter.Calls();
    QVERIFY2(calls.size() == 2, qPrintable(rig.services.prompter.Transcript()));
    QCOMPARE(calls[0].caption, kReaderWarning);
    QCOMPARE(calls[0].text, kMoreThanOneReader);
    QCOMPARE(calls[0].owner, nullptr);
    QCOMPARE(calls[1].caption, QString());
    QCOMPARE(calls[1].text, kCanNotAccessReader);
    QVERIFY(!rig.reader.IsCapturing());
    QCOMPARE(m_library.Count("FT_connectDevice"), 0);
    QCOMPARE(m_library.Count("FT_terminate"), 1);
    QCOMPARE(rig.services.progress.StatusText(), QStringLiteral("Ready"));
}

void UareUReaderTest::noReaderFailsToStart()
{
    m_library.Reset(0);
    Rig rig;
    QVERIFY(!rig.reader.Start());
    QVERIFY(rig.services.prompter.ShowedOnlyMessage(QString(), kCanNotAccessReader));
    QCOMPARE(m_library.Count("FT_terminate"), 1);
}

void UareUReaderTest::aMissingLibraryOrEntryPointFailsEveryStart_data()
{
    QTest::addColumn<QString>("library");
    QTest::newRow("no such file") << QStringLiteral("/nonexistent/liblorvane-reader.so");
    QTest::newRow("one entry point missing") << QStringLiteral(INCOMPLETE_READER);
}

void UareUReaderTest::aMissingLibraryOrEntryPointFailsEveryStart()
{
    QFETCH(QString, library);
    const QByteArray path = library.toLocal8Bit();
    Rig rig(path.constData());
    QVERIFY(!rig.reader.Start());
    QVERIFY2(rig.services.prompter.ShowedOnlyMessage(QString(), kCanNotAccessReader),
             qPrintable(rig.services.prompter.Transcript()));
    QVERIFY(!rig.reader.Start());
    QCOMPARE(rig.services.prompter.Calls().size(), 2);
    // Nothing of the incomplete library was called.
    QCOMPARE(m_library.Calls(), QString());
}

void UareUReaderTest::unplugStopsAndPlugRestartsCapture()
{
    Rig rig;
    CCountingSink sink;
    CGIA image;
    rig.target.SetCaptureTarget(&image, &sink);
    QVERIFY(rig.reader.Start());
    QCOMPARE(m_library.Count("FT_setupPlugAndPlayMonitor"), 1);
    m_library.SetReaders(0, kFtReaderRemoved);
    QTRY_VERIFY(!rig.reader.IsCapturing());
    QVERIFY(rig.services.prompter.ShowedOnlyMessage(kReaderWarning, kReaderDisconnected));
    m_library.Place(Pixels(12, 9, 9));
    QTest::qWait(30);
    QCOMPARE(sink.ready, 0);

    rig.services.prompter.ClearCalls();
    m_library.SetReaders(1, kFtReaderArrived);
    QTRY_VERIFY(rig.reader.IsCapturing());
    QVERIFY2(rig.services.prompter.ShowedOnlyMessage(kReaderWarning, kReaderConnected), qPrintable(rig.services.prompter.Transcript()));
    QTRY_COMPARE(sink.ready, 1);
    QCOMPARE(int(image.GetRows()[0][0]), 9);

    // Any other event kind is a removal too.
    rig.services.prompter.ClearCalls();
    m_library.SetReaders(0, 7);
    QTRY_VERIFY(!rig.reader.IsCapturing());
    QVERIFY(rig.services.prompter.ShowedOnlyMessage(kReaderWarning, kReaderDisconnected));
}

void UareUReaderTest::anAcquisitionFailureStopsCaptureAndTellsTheOperator()
{
    Rig rig;
    CCountingSink sink;
    CGIA image;
    rig.target.SetCaptureTarget(&image, &sink);
    QVERIFY(rig.reader.Start());
    m_library.Get<Scripted_FailAcquisition_t>("Scripted_FailAcquisition")();
    // The desk is not left waiting for a finger the reader can no longer take.
    QTRY_VERIFY(!rig.reader.IsCapturing());
    QVERIFY2(rig.services.prompter.ShowedOnlyMessage(QString(), LangText(TextId::kCanNotAccessUAreU)),
             qPrintable(rig.services.prompter.Transcript()));
    QCOMPARE(m_library.Count("FT_disconnectDevice"), 2); // the listing's and the monitor's
    QCOMPARE(m_library.Count("FT_closeContext"), 2);
    QCOMPARE(m_library.Count("FT_terminate"), 1);
    // The next start (Properties, a plug event) opens the reader anew and captures again.
    m_library.Reset(1);
    QVERIFY(rig.reader.Start());
    m_library.Place(Pixels(12, 9, 1));
    QTRY_COMPARE(sink.ready, 1);
    QCOMPARE(int(image.GetRows()[0][0]), 9);
    rig.reader.Stop();
}

void UareUReaderTest::theScannerTypeStartsAndStopsCapture()
{
    Rig rig;
    rig.reader.ApplyScannerType(kScannerUareU);
    QVERIFY(rig.reader.IsCapturing());
    // Applying it again while capturing does not open the reader a second time.
    rig.reader.ApplyScannerType(kScannerUareU);
    QCOMPARE(m_library.Count("FT_init"), 1);
    rig.reader.ApplyScannerType(kScannerCompaq);
    QVERIFY(!rig.reader.IsCapturing());
    QVERIFY(rig.services.prompter.Calls().isEmpty());
}

QTEST_MAIN(UareUReaderTest)
#include "UareUReaderTest.moc"
