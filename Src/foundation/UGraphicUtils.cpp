#include "UGraphicUtils.h"

#include <QFontMetrics>

TDisplayCanvas::TDisplayCanvas(const QFont& font) : fFont(font), fSurface(1, 1)
{
    fSurface.fill(Qt::transparent);
    fPainter.begin(&fSurface);
    fPainter.setFont(fFont);
}

TDisplayCanvas::~TDisplayCanvas()
{
    fPainter.end();
}

std::unique_ptr<TDisplayCanvas> CreateDisplayCanvas(const QFont& font)
{
    return std::make_unique<TDisplayCanvas>(font);
}

QSize StringExtent(const QString& str, const QFont& font)
{
    const QFontMetrics fm(font);
    return QSize(fm.horizontalAdvance(str), fm.height());
}

QSize StringExtent(const QString& str, const QFont& font, int maxWidth)
{
    const TRectEx r = CalcTextRect(str, font, TRectEx(0, 0, maxWidth, 0), Qt::TextWordWrap);
    return QSize(r.GetWidth(), r.GetHeight());
}

TRectEx CalcTextRect(const QString& text, const QFont& font, const TRectEx& rect, int flags)
{
    const QFontMetrics fm(font);
    // The height is what the text needs, so the given one does not limit it.
    const QRect bounds(rect.Left, rect.Top, std::max(0, rect.Right - rect.Left), 1 << 20);
    const QRect needed = fm.boundingRect(bounds, flags, text);
    // As a calculating text draw does: the rectangle keeps its top left corner and becomes as wide
    // as the widest line and as high as all lines.
    TRectEx result = rect;
    result.Right = rect.Left + needed.width();
    result.Bottom = rect.Top + needed.height();
    return result;
}
