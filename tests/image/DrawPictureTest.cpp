/*
 * Renders synthetic prints through DrawPicture and inspects the resulting pixels. Some tests draw
 * into a Screen the size of kPanel by way of Draw; those concerned only with the canvas pass no
 * painter and read the canvas itself. MakeImage supplies the print, AddMinutia the features, and
 * CountRed or IsMarkRed finds the marks. The expected places rest on the picture being turned by
 * 180 degrees: image pixel (0, 0) appears at the bottom right of kDrawn.
 */
#include "DisplayFixtures.h"
#include "image/DrawPicture.h"
#include "match/FingerSample.h"

#include <QPainter>
#include <QTest>

#include <algorithm>

Q_DECLARE_METATYPE(QList<QPoint>)

namespace {

const QColor kFace(212, 208, 200);
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kGreen = qRgb(0, 255, 0);

// The enrolment panel: a 360 x 364 print in 178 x 166 pixels. The height limits (r = 166 / 364),
// the fitted width is 164, centred from x 6, and the canvas 160 wide.
const QRect kPanel(0, 0, 178, 166);
// 164 is cut to the multiple of 8 below it, 160, and the columns left over stay background.
// QRect's right() is left + width - 1, so the picture covers columns 6 to 165.
const QRect kDrawn(6, 0, 160, 166);

struct Screen {
    QImage pixels{kPanel.size(), QImage::Format_RGB32};
    Screen() { pixels.fill(qRgb(1, 2, 3)); }
};

void Draw(Screen& screen, const CGIA& image, CImageCanvas& canvas, const CFingerSample* sample, PictureStyle style)
{
    style.background = kFace;
    // The painter ends with this function, so the drawing is complete before a test reads the
    // pixels.
    QPainter painter(&screen.pixels);
    DrawPicture(&painter, kPanel, sample, image, canvas, style);
}

PictureStyle Features()
{
    PictureStyle style;
    style.showFeatures = true;
    return style;
}

void AddMinutia(CFingerSample& sample, std::int32_t x, std::int32_t y, std::int32_t angle)
{
    MinutiaSet& minutiae = sample.Minutiae();
    minutiae.x[minutiae.count] = x;
    minutiae.y[minutiae.count] = y;
    minutiae.angle[minutiae.count] = angle;
    ++minutiae.count;
}

} // namespace

class DrawPictureTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs the private slots as tests, in this order. A slot whose name ends in _data is
    // not a test: it fills the table for the slot it is named after, which then runs once for each
    // row, so the two must be renamed together.
    void fitsAndCentres_data();
    void fitsAndCentres();
    void topLeftImagePixelAtBottomRight();
    void featuresWithoutSampleDrawGrayOnly();
    void minutiaDrawnOnlyWhenWhollyInside_data();
    void minutiaDrawnOnlyWhenWhollyInside();
    void marksSitOnTheirPixels_data();
    void marksSitOnTheirPixels();
    void singularPointsAreNotClipped();
    void compaqBands_data();
    void compaqBands();
    void emptyImageDrawsNothing();
};

void DrawPictureTest::fitsAndCentres_data()
{
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QSize>("imageSize");
    QTest::addColumn<QRect>("canvas");

    QTest::newRow("height limits, centred horizontally") << kPanel << QSize(360, 364) << kDrawn;
    // 176 / 360 gives a height of 177.96, cut to 177; half of the space left over, 61, is added to
    // the top of 20.
    QTest::newRow("width limits, centred vertically") << QRect(10, 20, 176, 300) << QSize(360, 364)
                                                      << QRect(10, 81, 176, 177);
    QTest::newRow("same shape") << QRect(3, 4, 80, 40) << QSize(160, 80) << QRect(3, 4, 80, 40);
}

void DrawPictureTest::fitsAndCentres()
{
    QFETCH(QRect, rect);
    QFETCH(QSize, imageSize);
    QFETCH(QRect, canvas);

    const CGIA image = MakeImage(imageSize.width(), imageSize.height(), [](auto, auto) { return 77; });
    CImageCanvas drawn;
    // A capture thread draws without a painter.
    DrawPicture(nullptr, rect, nullptr, image, drawn, PictureStyle{});
    QVERIFY(drawn.IsReady());
    QCOMPARE(QRect(drawn.Position(), QSize(drawn.Width(), drawn.Height())), canvas);
}

void DrawPictureTest::topLeftImagePixelAtBottomRight()
{
    // One canvas pixel spans 360 / 160 = 2.25 image columns, so a dark corner 3 pixels wide cannot
    // fall between two samples.
    const CGIA image = MakeImage(360, 364, [](std::int32_t c, std::int32_t r) { return c < 3 && r < 3 ? 0 : 200; });
    CImageCanvas canvas;
    Screen screen;
    Draw(screen, image, canvas, nullptr, PictureStyle{});

    QCOMPARE(screen.pixels.pixel(kDrawn.right(), kDrawn.bottom()), kBlack);
    QCOMPARE(screen.pixels.pixel(kDrawn.left(), kDrawn.top()), qRgb(200, 200, 200));
    QCOMPARE(screen.pixels.pixel(kDrawn.left(), kDrawn.bottom()), qRgb(200, 200, 200));
    QCOMPARE(screen.pixels.pixel(kDrawn.right(), kDrawn.top()), qRgb(200, 200, 200));
    // Either side of the picture: the dialog face.
    QCOMPARE(screen.pixels.pixel(kDrawn.left() - 1, 80), kFace.rgb());
    QCOMPARE(screen.pixels.pixel(kDrawn.right() + 1, 80), kFace.rgb());
}

void DrawPictureTest::featuresWithoutSampleDrawGrayOnly()
{
    const CGIA image = MakeImage(360, 364, [](auto, auto) { return 0; });
    CImageCanvas canvas;
    Screen screen;
    Draw(screen, image, canvas, nullptr, Features());

    QCOMPARE(screen.pixels.pixel(kDrawn.center()), kBlack); // gray, not the green mask
    QCOMPARE(CountRed(screen.pixels, kPanel), 0);
}

void DrawPictureTest::minutiaDrawnOnlyWhenWhollyInside_data()
{
    QTest::addColumn<QPoint>("minutia");
    QTest::addColumn<int>("angle");
    QTest::addColumn<bool>("drawn");

    // 5 units from an edge: the circle's box still fits, a tail pointing out does not.
    QTest::newRow("centre") << QPoint(100, 100) << 0 << true;
    // Angle 0 points the tail towards lower columns and 90 towards higher rows; on the turned
    // picture that is right and up.
    QTest::newRow("near column 0, tail inward") << QPoint(5, 100) << 180 << true;
    QTest::newRow("near column 0, tail out") << QPoint(5, 100) << 0 << false;
    QTest::newRow("near row 0, tail inward") << QPoint(100, 5) << 90 << true;
    QTest::newRow("near row 0, tail out") << QPoint(100, 5) << 270 << false;
    QTest::newRow("near the last column, tail out") << QPoint(355, 100) << 180 << false;
    // The tail points inward here, so the circle's box alone, crossing column 0, keeps the mark
    // from being drawn.
    QTest::newRow("box out") << QPoint(0, 100) << 180 << false;
}

void DrawPictureTest::minutiaDrawnOnlyWhenWhollyInside()
{
    QFETCH(QPoint, minutia);
    QFETCH(int, angle);
    QFETCH(bool, drawn);

    const CGIA image = MakeImage(360, 364, [](auto, auto) { return 255; });
    CFingerSample sample;
    AddMinutia(sample, minutia.x(), minutia.y(), angle);
    CImageCanvas canvas;
    Screen screen;
    Draw(screen, image, canvas, &sample, Features());

    // Mapped onto the drawn picture: x' = 166 - trunc(160 / 360 * x), y' = 166 - trunc(166 / 364 * y).
    const QPoint centre(166 - static_cast<int>(160.0f / 360.0f * static_cast<float>(minutia.x())),
                        166 - static_cast<int>(166.0f / 364.0f * static_cast<float>(minutia.y())));
    QCOMPARE(IsMarkRed(screen.pixels.pixel(centre)), drawn);
    // The count covers the whole panel, so a mark refused for its tail may not leave its circle
    // behind.
    QCOMPARE(CountRed(screen.pixels, kPanel) > 0, drawn);
}

void DrawPictureTest::marksSitOnTheirPixels_data()
{
    QTest::addColumn<QSize>("imageSize");
    QTest::addColumn<QPoint>("dot");

    // Fitted widths 164 and 172 are cut to canvases of 160 and 168: marks follow the canvas.
    QTest::newRow("360 x 364, right part") << QSize(360, 364) << QPoint(30, 60);
    // Scaling by 164 instead of 160 would put column 320 at 145 rather than 142 from the right
    // edge; near column 30 both give 13, so the left part is where a wrong scale shows.
    QTest::newRow("360 x 364, left part") << QSize(360, 364) << QPoint(320, 300);
    QTest::newRow("388 x 374, right part") << QSize(388, 374) << QPoint(24, 180);
    QTest::newRow("388 x 374, left part") << QSize(388, 374) << QPoint(360, 40);
}

// A black dot of the features image and a minutia at the dot: the mark's centre lands on the
// green pixels that show the dot (resampling moves it by at most a pixel or two).
void DrawPictureTest::marksSitOnTheirPixels()
{
    QFETCH(QSize, imageSize);
    QFETCH(QPoint, dot);

    const CGIA image = MakeImage(imageSize.width(), imageSize.height(), [&dot](std::int32_t c, std::int32_t r) {
        return std::abs(c - dot.x()) <= 2 && std::abs(r - dot.y()) <= 2 ? 0 : 255;
    });
    // The tail runs along one screen axis: with it upright the mark's red pixels are centred
    // across, with it level they are centred up and down.
    const auto redBounds = [&](std::int32_t angle) {
        CFingerSample sample;
        AddMinutia(sample, dot.x(), dot.y(), angle);
        CImageCanvas canvas;
        Screen screen;
        Draw(screen, image, canvas, &sample, Features());
        // Uniting a null QRect with a pixel gives that pixel, so both boxes grow from nothing and
        // stay empty if no pixel matches.
        QRect red;
        QRect green;
        for (int y = 0; y < screen.pixels.height(); ++y)
            for (int x = 0; x < screen.pixels.width(); ++x) {
                if (IsMarkRed(screen.pixels.pixel(x, y)))
                    red |= QRect(x, y, 1, 1);
                if (screen.pixels.pixel(x, y) == kGreen)
                    green |= QRect(x, y, 1, 1);
            }
        return std::pair(red, green);
    };
    const auto [upright, green] = redBounds(90);
    const QRect level = redBounds(0).first;
    QVERIFY(!green.isEmpty() && !upright.isEmpty() && !level.isEmpty());
    // Each drawing supplies the coordinate its tail does not shift: x from the upright one, y from
    // the level one.
    const QPoint mark(upright.center().x(), level.center().y());
    QVERIFY2(green.adjusted(-2, -2, 2, 2).contains(mark),
             qPrintable(QStringLiteral("mark at %1,%2, dot from %3,%4 to %5,%6")
                            .arg(mark.x()).arg(mark.y()).arg(green.left()).arg(green.top())
                            .arg(green.right()).arg(green.bottom())));
}

void DrawPictureTest::singularPointsAreNotClipped()
{
    const CGIA image = MakeImage(360, 364, [](auto, auto) { return 255; });
    CFingerSample sample;
    SingularSet& singular = sample.Singular();
    singular.count = 1;
    singular.x[0] = 0; // at the right edge of the picture
    singular.y[0] = 180;
    singular.type[0] = kCore;
    CImageCanvas canvas;
    Screen screen;
    Draw(screen, image, canvas, &sample, Features());

    // By the mapping used for minutiae, column 0 falls on x 166, one past the last picture column,
    // so the red counted here lies on the dialog face. CountRed cuts the 20 columns to the 12 the
    // panel still has.
    QVERIFY(CountRed(screen.pixels, QRect(kDrawn.right() + 1, 0, 20, kPanel.height())) > 0);
}

void DrawPictureTest::compaqBands_data()
{
    QTest::addColumn<bool>("bands");
    QTest::addColumn<bool>("features");
    QTest::addColumn<QList<QPoint>>("white"); // canvas pixels
    QTest::addColumn<QList<QPoint>>("notWhite");

    // r = 166 / 364: 15 r = 6.8 rows and 25 r = 11.4 columns at each edge.
    const QList<QPoint> band{{80, 0}, {80, 6}, {80, 159}, {80, 165}, {0, 80}, {11, 80}, {148, 80}, {159, 80}};
    const QList<QPoint> inside{{80, 7}, {80, 158}, {12, 80}, {147, 80}};
    QTest::newRow("Compaq") << true << false << band << inside;
    QTest::newRow("other sources") << false << false << QList<QPoint>{} << band + inside;
    QTest::newRow("features image") << true << true << QList<QPoint>{} << band + inside;
}

void DrawPictureTest::compaqBands()
{
    QFETCH(bool, bands);
    QFETCH(bool, features);
    QFETCH(QList<QPoint>, white);
    QFETCH(QList<QPoint>, notWhite);

    // A black print, so white can come only from a band.
    const CGIA image = MakeImage(360, 364, [](auto, auto) { return 0; });
    CFingerSample sample;
    PictureStyle style;
    style.compaqBands = bands;
    style.showFeatures = features;
    CImageCanvas canvas;
    DrawPicture(nullptr, kPanel, &sample, image, canvas, style);

    for (const QPoint& at : white)
        QCOMPARE(canvas.Picture().pixel(at), kWhite);
    for (const QPoint& at : notWhite)
        QVERIFY(canvas.Picture().pixel(at) != kWhite);
}

void DrawPictureTest::emptyImageDrawsNothing()
{
    const CGIA empty;
    CFingerSample sample;
    AddMinutia(sample, 10, 10, 0);
    CImageCanvas canvas;
    Screen screen;
    // Even the background colour must not be painted, so the whole screen is compared.
    const QImage before = screen.pixels;
    Draw(screen, empty, canvas, &sample, Features());
    QCOMPARE(screen.pixels, before);
    QVERIFY(!canvas.IsReady());
}

// Supplies main and the application object. The .moc include below is needed because a Q_OBJECT
// class defined in a .cpp file has its meta-object code compiled along with it.
QTEST_MAIN(DrawPictureTest)
#include "DrawPictureTest.moc"
