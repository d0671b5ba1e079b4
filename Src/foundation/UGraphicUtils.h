#pragma once

#include "UStructs.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <memory>

// Measuring text as it will appear on the screen.

// A painter on a scratch surface of the screen's resolution, with its own copy of a font, for
// measuring and trial drawing before any window exists. It frees its surface when destroyed.
class TDisplayCanvas
{
public:
    explicit TDisplayCanvas(const QFont& font);
    ~TDisplayCanvas();
    TDisplayCanvas(const TDisplayCanvas&) = delete;
    TDisplayCanvas& operator=(const TDisplayCanvas&) = delete;

    QPainter& Painter() { return fPainter; }
    const QFont& Font() const { return fFont; }
    // Metrics of the font as the screen shows it.
    QFontMetrics FontMetrics() const { return QFontMetrics(fFont, &fSurface); }

private:
    QFont fFont;
    QPixmap fSurface;
    QPainter fPainter;
};

std::unique_ptr<TDisplayCanvas> CreateDisplayCanvas(const QFont& font);

// Width and height of Str drawn on one line in Font.
QSize StringExtent(const QString& str, const QFont& font);
// Width and height of the rectangle Str needs when word-wrapped within MaxWidth in Font.
QSize StringExtent(const QString& str, const QFont& font, int maxWidth);
// Rect resized to what Text needs when laid out in Font with Flags (Qt::AlignmentFlag and
// Qt::TextFlag values, e.g. Qt::TextWordWrap, wrapping within Rect's width): same top left corner,
// the width of the widest line and the height of all lines.
TRectEx CalcTextRect(const QString& text, const QFont& font, const TRectEx& rect, int flags);
