#include "capture/CaptureTarget.h"
#include "capture/CaptureTargetScope.h"
#include "image/GIA.h"

#include <QObject>
#include <QTest>

#include <thread>
#include <vector>

namespace {

class CCountingSink final : public CImageSink {
public:
    QObject* GetWindow() override { return &window; }
    void ImageReady() override
    {
        ++ready;
        onGuiThread = QThread::currentThread() == window.thread();
    }
    QObject window;
    int ready = 0;
    bool onGuiThread = false;
};

std::vector<std::uint8_t> Picture(std::int32_t width, std::int32_t height)
{
    std::vector<std::uint8_t> rows(std::size_t(width) * std::size_t(height));
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = std::uint8_t(i * 7);
    return rows;
}

} // namespace

class CaptureTargetTest : public QObject {
    Q_OBJECT

private slots:
    void deliveryFromAnotherThreadReachesTheGuiThread();
    void withoutTargetTheImageIsDropped();
    void aReplacedSinkIsNotTold();
    void nestedHoldsGiveTheTargetBackToTheDialogBelow();
    void aHoldTakenOverByAnotherIsNotUndone();
};

void CaptureTargetTest::deliveryFromAnotherThreadReachesTheGuiThread()
{
    CCaptureTarget target;
    CCountingSink sink;
    CGIA image;
    target.SetCaptureTarget(&image, &sink);
    // Width 5 is stored padded: the rows must land at their row starts, not packed.
    const auto rows = Picture(5, 3);
    bool delivered = false;
    std::thread reader([&] { delivered = target.DeliverImage(rows.data(), 5, 3); });
    reader.join();
    QVERIFY(delivered);
    QCOMPARE(sink.ready, 0); // told by a queued call, not from the reader's thread
    QTRY_COMPARE(sink.ready, 1);
    QVERIFY(sink.onGuiThread);
    QCOMPARE(image.GetWidth(), 5);
    QCOMPARE(image.GetHeight(), 3);
    for (std::int32_t y = 0; y < 3; ++y)
        for (std::int32_t x = 0; x < 5; ++x)
            QCOMPARE(image.GetRows()[std::size_t(y)][x], rows[std::size_t(y * 5 + x)]);
}

void CaptureTargetTest::withoutTargetTheImageIsDropped()
{
    CCaptureTarget target;
    CCountingSink sink;
    CGIA image;
    const auto rows = Picture(4, 4);
    QVERIFY(!target.DeliverImage(rows.data(), 4, 4));
    target.SetCaptureTarget(nullptr, &sink);
    QVERIFY(!target.DeliverImage(rows.data(), 4, 4));
    target.SetCaptureTarget(&image, &sink);
    QVERIFY(!target.DeliverImage(rows.data(), 0, 4));
    QVERIFY(!target.DeliverImage(nullptr, 4, 4));
    QTest::qWait(20);
    QCOMPARE(sink.ready, 0);
}

void CaptureTargetTest::aReplacedSinkIsNotTold()
{
    CCaptureTarget target;
    CCountingSink first;
    CCountingSink second;
    CGIA image;
    target.SetCaptureTarget(&image, &first);
    const auto rows = Picture(4, 4);
    QVERIFY(target.DeliverImage(rows.data(), 4, 4));
    // The dialog closes before the queued call runs.
    target.SetCaptureTarget(&image, &second);
    QTest::qWait(20);
    QCOMPARE(first.ready, 0);
    QCOMPARE(second.ready, 0);
}

void CaptureTargetTest::nestedHoldsGiveTheTargetBackToTheDialogBelow()
{
    CCaptureTarget target;
    CCountingSink below, above;
    CGIA belowImage, aboveImage;
    {
        CCaptureTargetScope outer(target);
        outer.Hold(&belowImage, &below);
        {
            CCaptureTargetScope inner(target);
            inner.Hold(&aboveImage, &above);
            QCOMPARE(target.TargetSink(), &above);
            // Held again (after a dialog of its own came and went): still gives back the one below.
            inner.Hold(&aboveImage, &above);
        }
        QCOMPARE(target.TargetSink(), &below);
        QCOMPARE(target.TargetImage(), &belowImage);
        outer.Release();
        QVERIFY(!outer.Holds());
        QCOMPARE(target.TargetSink(), nullptr);
        // A second release, and the scope's end, change nothing.
        target.SetCaptureTarget(&aboveImage, &above);
        outer.Release();
    }
    QCOMPARE(target.TargetSink(), &above);
    QCOMPARE(target.TargetImage(), &aboveImage);
}

void CaptureTargetTest::aHoldTakenOverByAnotherIsNotUndone()
{
    CCaptureTarget target;
    CCountingSink held, other;
    CGIA heldImage, otherImage;
    CCaptureTargetScope scope(target);
    scope.Hold(&heldImage, &held);
    target.SetCaptureTarget(&otherImage, &other);
    scope.Release();
    QCOMPARE(target.TargetSink(), &other);
    QCOMPARE(target.TargetImage(), &otherImage);
}

QTEST_MAIN(CaptureTargetTest)
#include "CaptureTargetTest.moc"
