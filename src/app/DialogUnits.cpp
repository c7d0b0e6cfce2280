#include "app/DialogUnits.h"

#include <QFont>
#include <QFontMetrics>

#include <cstdint>

namespace {

constexpr int kXUnitsPerCharacter = 4;
constexpr int kYUnitsPerCharacter = 8;

// The average advance of the 52 Latin letters, rounded: the customary average character width
// of dialog layouts. The font's own average width field varies too much between fonts.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int kLettersPerCase = 26;

// units * base / divisor rounded half away from zero.
int Scale(int units, int base, int divisor)
{
    const std::int64_t product = std::int64_t{units} * base;
    const std::int64_t half = divisor / 2;
    return static_cast<int>((product >= 0 ? product + half : product - half) / divisor);
}

int AverageCharacterWidth(const QFontMetrics& metrics)
{
    return (metrics.horizontalAdvance(QString::fromLatin1(kAlphabet)) / kLettersPerCase + 1) / 2;
}

} // namespace

CDialogUnits::CDialogUnits(const QFont& font)
    : CDialogUnits(AverageCharacterWidth(QFontMetrics(font)), QFontMetrics(font).height())
{
}

CDialogUnits::CDialogUnits(int baseWidth, int baseHeight) : m_baseWidth(baseWidth), m_baseHeight(baseHeight)
{
}

int CDialogUnits::ToPixelsX(int units) const
{
    return Scale(units, m_baseWidth, kXUnitsPerCharacter);
}

int CDialogUnits::ToPixelsY(int units) const
{
    return Scale(units, m_baseHeight, kYUnitsPerCharacter);
}

QSize CDialogUnits::ToPixels(QSize units) const
{
    return {ToPixelsX(units.width()), ToPixelsY(units.height())};
}

QRect CDialogUnits::ToPixels(QRect units) const
{
    const int left = ToPixelsX(units.x());
    const int top = ToPixelsY(units.y());
    const int right = ToPixelsX(units.x() + units.width());
    const int bottom = ToPixelsY(units.y() + units.height());
    return {left, top, right - left, bottom - top};
}
