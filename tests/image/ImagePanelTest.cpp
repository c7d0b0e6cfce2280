/*
 * Checks CImagePanel as a widget: its name, the size PanelRect works out for it and what it
 * paints. PanelRect converts dialog units to pixels with the dialog's font and cuts the width to a
 * multiple of 8. The painting test changes picture and style in turn and grabs the widget after
 * each round of changes.
 */
#include "DisplayFixtures.h"
#include "app/DialogUnits.h"
#include "image/ImagePanel.h"
#include "match/FingerSample.h"

#include <QTest>

class ImagePanelTest : public QObject {
    Q_OBJECT

private slots:
    void foundByNameAndScreenReaders();
    void panelRectWidthIsAMultipleOf8_data();
    void panelRectWidthIsAMultipleOf8();
    void paintsThePictureItIsGiven();
};

void ImagePanelTest::foundByNameAndScreenReaders()
{
    CImagePanel panel;
    QCOMPARE(panel.objectName(), QStringLiteral("imagePanel"));
    QVERIFY(!panel.accessibleName().isEmpty());
}

void ImagePanelTest::panelRectWidthIsAMultipleOf8_data()
{
    QTest::addColumn<int>("fontPixels");
    QTest::addColumn<QRect>("units");

    QTest::newRow("enrolment picture, small font") << 11 << QRect(23, 11, 178, 166);
    QTest::newRow("enrolment picture, large font") << 17 << QRect(23, 11, 178, 166);
    QTest::newRow("narrower than 8 pixels") << 11 << QRect(0, 0, 3, 10);
}

void ImagePanelTest::panelRectWidthIsAMultipleOf8()
{
    QFETCH(int, fontPixels);
    QFETCH(QRect, units);

    QWidget dialog;
    QFont font = dialog.font();
    font.setPixelSize(fontPixels);
    dialog.setFont(font);
    // Uses the same font as the dialog, since the conversion depends on it.
    const QRect converted = CDialogUnits(font).ToPixels(units);

    const QRect panel = CImagePanel::PanelRect(dialog, units);
    QCOMPARE(panel.topLeft(), converted.topLeft());
    QCOMPARE(panel.height(), converted.height());
    QCOMPARE(panel.width() % 8, 0);
    // Exactly one multiple of 8 lies in this range, so 0 is right for a width below 8.
    QVERIFY(panel.width() <= converted.width() && panel.width() > converted.width() - 8);
}

void ImagePanelTest::paintsThePictureItIsGiven()
{
    const CGIA image = MakeImage(360, 364, [](std::int32_t c, std::int32_t r) { return (c / 20 + r / 20) % 2 ? 0 : 255; });
    CFingerSample sample;
    sample.Minutiae().count = 1;
    sample.Minutiae().x[0] = 180;
    sample.Minutiae().y[0] = 182;
    // Declared after the image and the sample, the panel is destroyed before them, so the pointers
    // it is given stay valid.
    CImagePanel panel;
    panel.resize(176, 166);
    const QRgb face = panel.palette().color(QPalette::Window).rgb();

    panel.SetPicture(&image, &sample);
    panel.SetStyle(false, false);
    QImage shown = panel.grab().toImage();
    QCOMPARE(CountRed(shown, shown.rect()), 0);
    // Without display scaling this point shows about column 171 and row 357: 171 / 20 + 357 / 20 =
    // 8 + 17 = 25, odd, hence black.
    QCOMPARE(shown.pixel(shown.width() / 2, 2), qRgb(0, 0, 0)); // a black square of the gray picture

    panel.SetStyle(true, false);
    shown = panel.grab().toImage();
    QVERIFY(CountRed(shown, shown.rect()) > 0);
    QCOMPARE(shown.pixel(shown.width() / 2, 2), qRgb(0, 255, 0));

    panel.SetPicture(nullptr, nullptr);
    // Without a picture the earlier one must vanish too, leaving the window colour.
    shown = panel.grab().toImage();
    QCOMPARE(shown.pixel(shown.width() / 2, 2), face);
    QCOMPARE(CountRed(shown, shown.rect()), 0);
}

QTEST_MAIN(ImagePanelTest)
#include "ImagePanelTest.moc"
