/*
 * Paints one lamp per compile result when the list is constructed and afterwards only hands out or
 * draws the finished pixmaps. The table's row order becomes the list order, and Image uses the
 * enum value as index, so the two orders must agree. Qt needs its GUI application object before a
 * pixmap can be made, so the list must be created after it.
 */
#include "ULEDImageList.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRadialGradient>

namespace
{
struct TLEDLook
{
    // Read only to decide on the question mark; the row's place in the table decides which result
    // gets the picture.
    TCompileResult Result;
    QColor Lit;
    QColor Rim;
};

// In the order of TCompileResult.
const TLEDLook kLooks[] = {
    {TCompileResult::crSuccess, QColor(0x3C, 0xD0, 0x4A), QColor(0x1B, 0x6E, 0x22)},
    {TCompileResult::crWarning, QColor(0xFF, 0xB4, 0x20), QColor(0x9A, 0x5E, 0x00)},
    {TCompileResult::crError, QColor(0xF0, 0x3A, 0x2E), QColor(0x86, 0x14, 0x0E)},
    {TCompileResult::crQuery, QColor(0xC8, 0xC8, 0xC8), QColor(0x70, 0x70, 0x70)},
};

QPixmap DrawLED(const TLEDLook& look)
{
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // At a ratio of 2 the pixmap has 36 x 36 device pixels, while the painting below still uses 18
    // x 18 coordinates.
    QPixmap pm(QSize(TLEDImageList::Size, TLEDImageList::Size) * ratio);
    pm.setDevicePixelRatio(ratio);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Runs from 2.5 to 15.5, so the outline, one unit wide, covers 2 to 16 and falls on whole
    // pixels at a ratio of 1.
    const QRectF lamp(2.5, 2.5, 13, 13);
    // A glass lamp: lit from the upper left, darker towards its rim.
    QRadialGradient glow(QPointF(7.0, 6.5), 9.0);
    glow.setColorAt(0.0, look.Lit.lighter(160));
    glow.setColorAt(0.45, look.Lit);
    glow.setColorAt(1.0, look.Rim);
    p.setPen(QPen(look.Rim.darker(130), 1.0));
    p.setBrush(glow);
    p.drawEllipse(lamp);
    if (look.Result == TCompileResult::crQuery) {
        QFont font = p.font();
        font.setPixelSize(10);
        font.setBold(true);
        p.setFont(font);
        p.setPen(QColor(0x30, 0x30, 0x30));
        p.drawText(lamp, Qt::AlignCenter, QStringLiteral("?"));
    }
    return pm;
}
} // namespace

TLEDImageList::TLEDImageList()
{
    for (const TLEDLook& look : kLooks)
        fImages.append(DrawLED(look));
}

const QPixmap& TLEDImageList::Image(TCompileResult compRes) const
{
    return fImages.at(static_cast<int>(compRes));
}

void TLEDImageList::Draw(QPainter& painter, const QPoint& topLeft, TCompileResult compRes) const
{
    painter.drawPixmap(topLeft, Image(compRes));
}
