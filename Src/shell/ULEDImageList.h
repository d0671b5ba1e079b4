#pragma once

#include "Compilers.UGlobals.h"

#include <QList>
#include <QPixmap>

class QPainter;
class QPoint;

// The lamps that show a compile result, 18 x 18 pixels, one per result in the results' order:
// success green, warning amber, error red, query (not tested) grey with a question mark.
class TLEDImageList
{
public:
    static constexpr int Size = 18;

    TLEDImageList();

    // One picture per compile result, in the results' order.
    const QList<QPixmap>& Images() const { return fImages; }
    const QPixmap& Image(TCompileResult compRes) const;
    void Draw(QPainter& painter, const QPoint& topLeft, TCompileResult compRes) const;

private:
    QList<QPixmap> fImages;
};
