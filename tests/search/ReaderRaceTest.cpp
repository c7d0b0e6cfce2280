// The reader's acquisition thread delivering a frame every millisecond while the operator loads
// files into the verification dialog and the picture is painted: the picture the dialog works
// on is only ever written on the GUI thread. Built with ThreadSanitizer as well (LORVANE_TSAN).
#include "FindControl.h"
#include "PrintSamples.h"
#include "ViewFixture.h"

#include "app/AppSettings.h"
#include "image/GIA.h"
#include "image/ImageFile.h"
#include "image/ImagePanel.h"
#include "search/VerificationDlg.h"

#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

constexpr std::int32_t kFrameSide = 400;
constexpr int kFileLoads = 6;

// A ridged frame unlike any file, so a torn copy would show as a mix of both.
std::vector<std::uint8_t> Frame(std::uint8_t phase)
{
    std::vector<std::uint8_t> rows(std::size_t(kFrameSide) * kFrameSide);
    for (std::int32_t y = 0; y < kFrameSide; ++y)
        for (std::int32_t x = 0; x < kFrameSide; ++x)
            rows[std::size_t(y) * kFrameSide + std::size_t(x)] = std::uint8_t((x + y + phase) / 5 % 2 == 0 ? 30 : 225);
    return rows;
}

} // namespace

class ReaderRaceTest : public QObject {
    Q_OBJECT

private slots:
    void framesArrivingWhileFilesLoadNeverTouchTheDialogsPicture();
};

void ReaderRaceTest::framesArrivingWhileFilesLoadNeverTouchTheDialogsPicture()
{
    if (WorkflowPrints().empty())
        QSKIP("fvc2002-db1b is not present");
    CViewFixture fixture;
    QVERIFY(fixture.IsOpen());
    fixture.settings.scannerType = kScannerUareU;
    const QString files[] = {QString::fromStdString((WorkflowPrints() / "101_1.tif").string()),
                             QString::fromStdString((WorkflowPrints() / "102_3.tif").string())};
    CGIA lastFile;
    QCOMPARE(LoadImageFile(files[(kFileLoads - 1) % 2].toStdString(), lastFile), ImageLoad::Loaded);

    CVerificationDlg dialog(fixture.app);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QWidget* panel = &dialog.ImagePanel();

    std::atomic<bool> done{false};
    std::atomic<int> delivered{0};
    std::thread reader([&] {
        const std::vector<std::uint8_t> frames[] = {Frame(0), Frame(3)};
        for (int n = 0; !done; ++n) {
            if (fixture.services.capture.DeliverImage(frames[n % 2].data(), kFrameSide, kFrameSide))
                ++delivered;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    for (int load = 0; load < kFileLoads; ++load) {
        fixture.services.files.QueueAnswer(files[load % 2]);
        QTest::mouseClick(Control<QPushButton>(dialog, "loadButton"), Qt::LeftButton);
        panel->repaint();
        // The frames queued meanwhile are taken, extracted and painted.
        QTest::qWait(2);
        panel->repaint();
    }
    done = true;
    reader.join();
    QTest::qWait(5);
    QVERIFY(delivered > kFileLoads);
    // The last frame handed over is whole in the dialog's picture.
    const CGIA& picture = dialog.CaptureImage();
    QCOMPARE(picture.GetWidth(), kFrameSide);
    QCOMPARE(picture.GetHeight(), kFrameSide);
    bool whole[2] = {true, true};
    const std::vector<std::uint8_t> frames[] = {Frame(0), Frame(3)};
    for (std::int32_t y = 0; y < kFrameSide; ++y)
        for (int f = 0; f < 2; ++f)
            whole[f] = whole[f] && std::equal(picture.GetRows()[std::size_t(y)], picture.GetRows()[std::size_t(y)] + kFrameSide,
                                              frames[f].begin() + std::ptrdiff_t(y) * kFrameSide);
    QVERIFY(whole[0] || whole[1]);
    // With the reader quiet, a file loaded stays as it was read.
    fixture.services.files.QueueAnswer(files[(kFileLoads - 1) % 2]);
    QTest::mouseClick(Control<QPushButton>(dialog, "loadButton"), Qt::LeftButton);
    QTest::qWait(5);
    QCOMPARE(picture.GetWidth(), lastFile.GetWidth());
    for (std::int32_t y = 0; y < lastFile.GetHeight(); ++y)
        QVERIFY(std::equal(picture.GetRows()[std::size_t(y)], picture.GetRows()[std::size_t(y)] + lastFile.GetWidth(),
                           lastFile.GetRows()[std::size_t(y)]));
    QVERIFY(fixture.app.search.LiveSample.IsValid());
    dialog.close();
}

QTEST_MAIN(ReaderRaceTest)
#include "ReaderRaceTest.moc"
