/*
 * Checks the conversion from dialog units to pixels, where a horizontal unit is a quarter of the
 * base width and a vertical one an eighth of the base height. A table of sizes fixes the rounding,
 * and further tests cover shared edges and base sizes measured from a font.
 */
#include "app/DialogUnits.h"

#include <QFont>
#include <QFontMetrics>
#include <QTest>

class DialogUnitsTest : public QObject {
    Q_OBJECT

private slots:
    void convertsWithRounding_data();
    void convertsWithRounding();
    void touchingRectanglesStayTouching();
    void followsTheFont();
};

void DialogUnitsTest::convertsWithRounding_data()
{
    QTest::addColumn<int>("baseWidth");
    QTest::addColumn<int>("baseHeight");
    QTest::addColumn<QSize>("units");
    QTest::addColumn<QSize>("pixels");

    QTest::newRow("one character") << 6 << 13 << QSize(4, 8) << QSize(6, 13);
    // 195 * 6 / 4 = 292.5 becomes 293, and 70 * 13 / 8 = 113.75 becomes 114.
    QTest::newRow("launcher dialog") << 6 << 13 << QSize(195, 70) << QSize(293, 114);
    QTest::newRow("half rounds up") << 6 << 12 << QSize(1, 1) << QSize(2, 2);
    QTest::newRow("below half rounds down") << 5 << 11 << QSize(1, 1) << QSize(1, 1);
    QTest::newRow("zero") << 7 << 16 << QSize(0, 0) << QSize(0, 0);
    // Both values are -1.5; adding a half and rounding down would give -1.
    QTest::newRow("negative rounds away from zero") << 6 << 12 << QSize(-1, -1) << QSize(-2, -2);
}

void DialogUnitsTest::convertsWithRounding()
{
    QFETCH(int, baseWidth);
    QFETCH(int, baseHeight);
    QFETCH(QSize, units);
    QFETCH(QSize, pixels);
    QCOMPARE(CDialogUnits(baseWidth, baseHeight).ToPixels(units), pixels);
}

// Adjacent controls of a layout share an edge; rounding each size on its own would open gaps
// or overlaps between them.
void DialogUnitsTest::touchingRectanglesStayTouching()
{
    // The shared corner is at 12 * 7 / 4 = 21 and 12 * 15 / 8 = 22.5, rounded to 23. The height
    // rounded alone would be 13, ending at 9 + 13 = 22 and leaving a gap of one row.
    const CDialogUnits units(7, 15);
    const QRect left = units.ToPixels(QRect(3, 5, 9, 7));
    const QRect right = units.ToPixels(QRect(12, 12, 9, 7));
    QCOMPARE(left.x() + left.width(), right.x());
    QCOMPARE(left.y() + left.height(), right.y());
    QCOMPARE(left.topLeft(), QPoint(5, 9));
}

void DialogUnitsTest::followsTheFont()
{
    QFont font;
    // Pixel sizes keep the comparison independent of the screen's resolution.
    font.setPixelSize(12);
    QFont larger = font;
    larger.setPixelSize(24);

    const CDialogUnits small(font);
    const CDialogUnits large(larger);
    QCOMPARE(small.BaseHeight(), QFontMetrics(font).height());
    QVERIFY(small.BaseWidth() > 0);
    QVERIFY(large.BaseWidth() > small.BaseWidth());
    QVERIFY(large.BaseHeight() > small.BaseHeight());
}

QTEST_MAIN(DialogUnitsTest)
#include "DialogUnitsTest.moc"
