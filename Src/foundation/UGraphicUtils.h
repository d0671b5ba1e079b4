#pragma once

#include "UStructs.h"

#include <QFont>
#include <QSize>
#include <QString>

// Measuring text as it will appear on the screen.

// Width and height of Str drawn on one line in Font.
QSize StringExtent(const QString& str, const QFont& font);
// Width and height of the rectangle Str needs when word-wrapped within MaxWidth in Font.
QSize StringExtent(const QString& str, const QFont& font, int maxWidth);
// Rect resized to what Text needs when laid out in Font with Flags (Qt::AlignmentFlag and
// Qt::TextFlag values, e.g. Qt::TextWordWrap, wrapping within Rect's width): same top left corner,
// the width of the widest line and the height of all lines.
TRectEx CalcTextRect(const QString& text, const QFont& font, const TRectEx& rect, int flags);
