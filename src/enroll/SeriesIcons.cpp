#include "enroll/SeriesIcons.h"

#include <QFont>
#include <QPainter>
#include <QPen>

namespace {

QPixmap Blank(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace

QPixmap SampleIcon(int sample, int size)
{
    QPixmap pixmap = Blank(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 70, 160), 2));
    painter.setBrush(QColor(210, 228, 255));
    painter.drawEllipse(QRectF(1.5, 1.5, size - 3, size - 3));
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(size * 6 / 10);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString::number(sample));
    return pixmap;
}

QPixmap EvaluationIcon(bool succeeded, int size)
{
    QPixmap pixmap = Blank(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    painter.setPen(QPen(succeeded ? QColor(0, 140, 40) : QColor(200, 20, 20), s / 7, Qt::SolidLine, Qt::RoundCap,
                        Qt::RoundJoin));
    if (succeeded) {
        const QPointF tick[] = {{s * 0.18, s * 0.55}, {s * 0.42, s * 0.78}, {s * 0.84, s * 0.24}};
        painter.drawPolyline(tick, 3);
    } else {
        painter.drawLine(QPointF(s * 0.22, s * 0.22), QPointF(s * 0.78, s * 0.78));
        painter.drawLine(QPointF(s * 0.78, s * 0.22), QPointF(s * 0.22, s * 0.78));
    }
    return pixmap;
}
