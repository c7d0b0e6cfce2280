#include "ModalDialogs.h"

#include "capture/CaptureTarget.h"
#include "capture/UareUCaptureDlg.h"
#include "image/GIA.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QStyle>
#include <QPixmap>
#include <QPushButton>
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

const std::vector<std::uint8_t> kPicture = {10, 20, 30, 40, 50, 60};

} // namespace

class UareUCaptureDlgTest : public QObject {
    Q_OBJECT

private slots:
    void aPlacedFingerClosesItWithThePictureInTheCallersImage();
    void cancelledItRestoresTheCallersTargetAndTakesNoPicture();
};

void UareUCaptureDlgTest::aPlacedFingerClosesItWithThePictureInTheCallersImage()
{
    CCaptureTarget capture;
    CCountingSink caller;
    CGIA callerImage;
    capture.SetCaptureTarget(&callerImage, &caller);
    CGIA validation;
    QString title;
    QString prompt;
    bool okEnabled = true;
    int width = 0;
    int titleNeeds = 0;
    const auto opened = WhenOpened<CUareUCaptureDlg>(Opened::Modal, [&](CUareUCaptureDlg* dialog) {
        title = dialog->windowTitle();
        prompt = dialog->findChild<QLabel*>(QStringLiteral("promptLabel"))->text();
        okEnabled = dialog->findChild<QPushButton*>(QStringLiteral("okButton"))->isEnabled();
        // The window frame shows the whole title beside its icon and three buttons.
        width = dialog->frameGeometry().width();
        titleNeeds = QFontMetrics(QApplication::font()).horizontalAdvance(title) +
                     4 * dialog->style()->pixelMetric(QStyle::PM_TitleBarHeight);
        // For looking at the dialog: LORVANE_SHOT_DIR=DIR keeps its picture there.
        if (const QString shots = qEnvironmentVariable("LORVANE_SHOT_DIR"); !shots.isEmpty())
            dialog->grab().save(shots + QStringLiteral("/uareu-capture-dialog.png"));
        // The reader's thread delivers; the dialog closes itself when told.
        QVERIFY(capture.DeliverImage(kPicture.data(), 3, 2));
    });
    QVERIFY(RunUareUCapture(capture, nullptr, validation));
    QVERIFY(*opened);
    QCOMPARE(title, QStringLiteral("Getting image from U. are U. scanner..."));
    QCOMPARE(prompt, QStringLiteral("Put finger on U. are U. scanner"));
    QVERIFY(!okEnabled);
    QVERIFY2(width >= titleNeeds, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(titleNeeds)));
    QCOMPARE(validation.GetWidth(), 3);
    QCOMPARE(int(validation.GetRows()[1][2]), 60);
    QCOMPARE(caller.ready, 0);
    QCOMPARE(capture.TargetImage(), &callerImage);
    QCOMPARE(capture.TargetSink(), &caller);
}

void UareUCaptureDlgTest::cancelledItRestoresTheCallersTargetAndTakesNoPicture()
{
    CCaptureTarget capture;
    CCountingSink caller;
    CGIA callerImage;
    capture.SetCaptureTarget(&callerImage, &caller);
    CGIA validation;
    const auto opened = WhenOpened<CUareUCaptureDlg>(Opened::Modal, [&](CUareUCaptureDlg* dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
    });
    QVERIFY(!RunUareUCapture(capture, nullptr, validation));
    QVERIFY(*opened);
    QCOMPARE(capture.TargetImage(), &callerImage);
    QCOMPARE(capture.TargetSink(), &caller);
    // The next finger goes to the caller, not into the cancelled dialog's picture.
    QVERIFY(capture.DeliverImage(kPicture.data(), 3, 2));
    QTRY_COMPARE(caller.ready, 1);
    QCOMPARE(validation.GetWidth(), 0);
    QCOMPARE(int(callerImage.GetRows()[0][0]), 10);
}

QTEST_MAIN(UareUCaptureDlgTest)
#include "UareUCaptureDlgTest.moc"
