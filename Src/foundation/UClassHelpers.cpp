/*
 * Cuts a bitmap into equal square images and makes one key colour transparent. The loader turns a
 * resource into a file path, throws when no image loads from it, and hands the rest to the cutter.
 */
#include "UClassHelpers.h"

#include "UFormat.h"

QList<QImage> CutImageCells(const QImage& bitmap, int size)
{
    QList<QImage> cells;
    if (size <= 0 || bitmap.isNull())
        return cells;
    const QImage argb = bitmap.convertToFormat(QImage::Format_ARGB32);
    // Only whole cells are taken: a 50 x 16 bitmap with size 16 gives cells at left 0, 16 and 32,
    // and the last two columns are dropped.
    for (int top = 0; top + size <= argb.height(); top += size) {
        for (int left = 0; left + size <= argb.width(); left += size) {
            QImage cell = argb.copy(left, top, size, size);
            for (int y = 0; y < size; ++y) {
                auto* row = reinterpret_cast<QRgb*>(cell.scanLine(y));
                for (int x = 0; x < size; ++x)
                    if ((row[x] & 0xFFFFFF) == 0xFF00FF)
                        row[x] = qRgba(0, 0, 0, 0);
            }
            cells.append(cell);
        }
    }
    return cells;
}

QList<QImage> LoadImageListFromResource(const TResIdent& resType, const TResIdent& resName,
                                        int size)
{
    const QImage bitmap(ResourceFilePath(resName, resType));
    if (bitmap.isNull())
        throw EResNotFound(Format(QStringLiteral("Resource %s not found"), {resName.Text()}));
    return CutImageCells(bitmap, size);
}
