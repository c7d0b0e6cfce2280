/*
 * Checks the drawing of gray images and masks into a CImageCanvas, and the canvas's own painting
 * and line drawing. DrawGray and DrawMask cut the width down to a multiple of 8, turn the image by
 * 180 degrees and pick one source pixel for each canvas pixel, with no blending. Success leaves
 * the canvas ready and failure hides it, and Paint obeys that state. Code gives the pixels
 * recognisable values, so a canvas pixel reveals which image pixel it came from.
 */
#include "DisplayFixtures.h"
#include "image/DrawPicture.h"
#include "image/ImageCanvas.h"

#include <QPainter>
#include <QTest>

#include <climits>

Q_DECLARE_METATYPE(QList<QPoint>)

class ImageCanvasTest : public QObject {
    Q_OBJECT

private slots:
    void resamplesTurned_data();
    void resamplesTurned();
    void maskColoursZeroAndWhitensTheRest();
    void nothingToDrawHidesTheCanvas_data();
    void nothingToDrawHidesTheCanvas();
    void paintsOneToOneOnlyWhenReady();
    void linesAreClipped();
};

// Byte (c, r) = 16 r + c, so a 16 x 16 image names every pixel; wider images wrap.
int Code(std::int32_t c, std::int32_t r)
{
    return (16 * r + c) & 255;
}

void ImageCanvasTest::resamplesTurned_data()
{
    QTest::addColumn<QSize>("imageSize");
    QTest::addColumn<QSize>("requested"); // width, height (0: derived)
    QTest::addColumn<int>("firstColumn");
    QTest::addColumn<QSize>("canvasSize");
    QTest::addColumn<QList<QPoint>>("at");        // canvas pixels ...
    QTest::addColumn<QList<QPoint>>("sourcePixel"); // ... and the image pixel each shows

    QTest::newRow("turned by 180 degrees") << QSize(16, 16) << QSize(16, 16) << 0 << QSize(16, 16)
                                           << QList<QPoint>{{15, 15}, {0, 0}, {12, 13}}
                                           << QList<QPoint>{{0, 0}, {15, 15}, {3, 2}};
    // 15 is cut to 8 before the height is derived: 16 * 8 / 16 = 8. Both steps are then 2, so
    // canvas (6, 7), one from the right, shows column 2.
    QTest::newRow("width down to 8, height derived") << QSize(16, 16) << QSize(15, 0) << 0 << QSize(8, 8)
                                                     << QList<QPoint>{{7, 7}, {0, 0}, {6, 7}}
                                                     << QList<QPoint>{{0, 0}, {14, 14}, {2, 0}};
    // Skipping 8 of 16 columns leaves 8 for 8 canvas pixels, a step of 1.
    QTest::newRow("first column") << QSize(16, 16) << QSize(8, 16) << 8 << QSize(8, 16)
                                  << QList<QPoint>{{7, 15}, {0, 0}} << QList<QPoint>{{8, 0}, {15, 15}};
    // 100 / 24 in single precision, added 6 times, falls just short of 25.
    QTest::newRow("columns step by float addition") << QSize(100, 1) << QSize(24, 1) << 0 << QSize(24, 1)
                                                    << QList<QPoint>{{17, 0}, {0, 0}, {23, 0}}
                                                    << QList<QPoint>{{24, 0}, {95, 0}, {0, 0}};
    QTest::newRow("rows step by float addition") << QSize(1, 100) << QSize(8, 24) << 0 << QSize(8, 24)
                                                 << QList<QPoint>{{7, 17}, {7, 0}} << QList<QPoint>{{0, 24}, {0, 95}};
    // Enlarging many times over must not read past the last column or row.
    QTest::newRow("enlarged") << QSize(3, 2) << QSize(1024, 1000) << 0 << QSize(1024, 1000)
                              << QList<QPoint>{{0, 0}, {1023, 999}} << QList<QPoint>{{2, 1}, {0, 0}};
}

void ImageCanvasTest::resamplesTurned()
{
    QFETCH(QSize, imageSize);
    QFETCH(QSize, requested);
    QFETCH(int, firstColumn);
    QFETCH(QSize, canvasSize);
    QFETCH(QList<QPoint>, at);
    QFETCH(QList<QPoint>, sourcePixel);

    const CGIA image = MakeImage(imageSize.width(), imageSize.height(), Code);
    CImageCanvas canvas;
    DrawGray(image, canvas, 5, 7, requested.width(), requested.height(), firstColumn);

    QVERIFY(canvas.IsReady());
    QCOMPARE(canvas.Position(), QPoint(5, 7));
    QCOMPARE(QSize(canvas.Width(), canvas.Height()), canvasSize);
    for (qsizetype i = 0; i < at.size(); ++i) {
        const int g = Code(sourcePixel[i].x(), sourcePixel[i].y());
        QCOMPARE(canvas.Picture().pixel(at[i]), qRgb(g, g, g));
    }
}

void ImageCanvasTest::maskColoursZeroAndWhitensTheRest()
{
    // Columns 0, 1, 128, 255 repeated.
    const CGIA image = MakeImage(8, 1, [](std::int32_t c, std::int32_t) { return (c % 4) == 0 ? 0 : (c % 4) == 1 ? 1 : (c % 4) == 2 ? 128 : 255; });
    CImageCanvas canvas;
    const QRgb colour = qRgb(10, 200, 30);
    // Height 0 asks for the derived one, 1 * 8 / 8 = 1.
    DrawMask(image, canvas, 0, 0, 8, 0, colour);

    QCOMPARE(QSize(canvas.Width(), canvas.Height()), QSize(8, 1));
    const QRgb white = qRgb(255, 255, 255);
    // Image columns 0 and 4 hold the zeros; turned, they appear at 7 - 0 = 7 and 7 - 4 = 3. Value
    // 1 is already white, so the mask has no threshold above zero.
    const QRgb expected[] = {white, white, white, colour, white, white, white, colour}; // turned
    for (int x = 0; x < 8; ++x)
        QCOMPARE(canvas.Picture().pixel(x, 0), expected[x]);
}

void ImageCanvasTest::nothingToDrawHidesTheCanvas_data()
{
    QTest::addColumn<QSize>("imageSize");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("firstColumn");

    QTest::newRow("empty image") << QSize(0, 0) << 16 << 16 << 0;
    // 7 is cut to 0, which leaves no column to draw.
    QTest::newRow("narrower than 8") << QSize(16, 16) << 7 << 16 << 0;
    QTest::newRow("negative width") << QSize(16, 16) << -16 << 16 << 0;
    QTest::newRow("negative height") << QSize(16, 16) << 16 << -1 << 0;
    QTest::newRow("first column at the width") << QSize(16, 16) << 16 << 16 << 16;
    QTest::newRow("negative first column") << QSize(16, 16) << 16 << 16 << -1;
    // The height would be 16 * 2,000,000,000 = 32,000,000,000, beyond 32 bits.
    QTest::newRow("derived height beyond any picture") << QSize(1, 16) << 2'000'000'000 << 0 << 0;
    QTest::newRow("canvas beyond any picture") << QSize(16, 16) << 2'000'000'000 << 2'000'000'000 << 0;
}

void ImageCanvasTest::nothingToDrawHidesTheCanvas()
{
    QFETCH(QSize, imageSize);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, firstColumn);

    const CGIA image = MakeImage(imageSize.width(), imageSize.height(), Code);
    CImageCanvas canvas;
    // The canvas starts out shown, so DrawGray has to hide it; a fresh canvas would pass without
    // any action.
    canvas.Resize(8, 8);
    canvas.Show();
    DrawGray(image, canvas, 0, 0, width, height, firstColumn);
    QVERIFY(!canvas.IsReady());
}

void ImageCanvasTest::paintsOneToOneOnlyWhenReady()
{
    CImageCanvas canvas;
    canvas.Resize(8, 2);
    canvas.Clear();
    // Drawing works while the canvas is hidden, and Show later reveals this same picture.
    canvas.DrawLine(0, 1, 7, 1, qRgb(1, 2, 3));
    canvas.SetPosition(3, 4);

    QImage target(16, 8, QImage::Format_RGB32);
    const QRgb backdrop = qRgb(90, 90, 90);
    target.fill(backdrop);
    {
        // The inner scope ends the painter before the target is read and before a second painter
        // begins on it; an image takes one painter at a time.
        QPainter painter(&target);
        canvas.Paint(painter); // hidden
    }
    QCOMPARE(target.pixel(3, 4), backdrop);

    canvas.Show();
    {
        QPainter painter(&target);
        canvas.Paint(painter);
    }
    QCOMPARE(target.pixel(3, 4), qRgb(0, 0, 0));
    // At position (3, 4) the 8 x 2 canvas covers columns 3 to 10 and rows 4 to 5, so this is the
    // line's last pixel, end point included, and the next two checks lie just outside.
    QCOMPARE(target.pixel(10, 5), qRgb(1, 2, 3));
    QCOMPARE(target.pixel(11, 5), backdrop);
    QCOMPARE(target.pixel(3, 6), backdrop);
}

void ImageCanvasTest::linesAreClipped()
{
    CImageCanvas canvas;
    canvas.Resize(8, 4);
    canvas.Clear();
    const QRgb white = qRgb(255, 255, 255);
    canvas.DrawLine(-100, 2, 100, 2, white);
    // INT_MAX - INT_MIN is 2^32 - 1, more than a 32-bit int holds, so such lengths need a wider
    // type.
    canvas.DrawLine(5, INT_MIN, 5, INT_MAX, white);
    canvas.DrawLine(INT_MIN, INT_MIN, INT_MAX, INT_MAX - 1, white);
    // This line follows x + y = -1 and passes just outside the corner (0, 0).
    canvas.DrawLine(INT_MAX, INT_MIN, INT_MIN, INT_MAX, white);

    for (int x = 0; x < 8; ++x)
        QCOMPARE(canvas.Picture().pixel(x, 2), white);
    for (int y = 0; y < 4; ++y)
        QCOMPARE(canvas.Picture().pixel(5, y), white);
    QCOMPARE(canvas.Picture().pixel(0, 0), qRgb(0, 0, 0));
}

QTEST_MAIN(ImageCanvasTest)
#include "ImageCanvasTest.moc"
