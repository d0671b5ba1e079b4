#pragma once

#include "UResourceUtils.h"

#include <QImage>
#include <QList>

// Image lists from one bitmap: the bitmap is cut into Size x Size cells, row by row and left to
// right, and fuchsia (#FF00FF) pixels become transparent. The images are what a widget's icon or
// image list is made from.
QList<QImage> CutImageCells(const QImage& bitmap, int size);
// The cells of a bitmap among the program's resources; EResNotFound when it is missing or is not
// an image.
QList<QImage> LoadImageListFromResource(const TResIdent& resType, const TResIdent& resName,
                                        int size);
