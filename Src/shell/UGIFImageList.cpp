/*
 * Turns GIF resources into icons of an image list and remembers the index each name received. A
 * request first looks the name up; only an unknown one is loaded, masked, added and recorded.
 */
#include "UGIFImageList.h"

#include "UFormat.h"
#include "UPlatformErrors.h"
#include "UResourceUtils.h"
#include "UUtils.h"

#include <QImage>
#include <QImageReader>
#include <QPixmap>

namespace
{
QImage LoadGIF(const QString& gifResName)
{
    // The name comes from a page: it may only name a file of the HTML resources themselves.
    if (IsBareFileName(gifResName)) {
        QImageReader reader(ResourceFilePath(TResIdent(gifResName), TResIdent(RT_HTML)),
                            QByteArrayLiteral("gif"));
        QImage image = reader.read();
        if (!image.isNull())
            return image;
    }
    // Reached both for a refused name and for a picture that could not be read, so callers get one
    // exception for either.
    throw EResNotFound(Format(QStringLiteral("Resource %s not found"), {gifResName}));
}

// The picture with every pixel of its top-left pixel's colour made transparent.
QPixmap MaskedWithTopLeftColour(const QImage& gif)
{
    // The conversion gives every pixel 32 bits, which the QRgb access to the scan lines below
    // depends on.
    QImage image = gif.convertToFormat(QImage::Format_ARGB32);
    const QRgb transparent = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] == transparent)
                line[x] = qRgba(0, 0, 0, 0);
    }
    return QPixmap::fromImage(image);
}
} // namespace

int TGIFImageList::AddGIFImage(const QString& gifResName)
{
    const int known = ImageIndex(gifResName);
    if (known >= 0)
        return known;
    // Loading may throw, and does so before the list or the name table changes.
    const int index = Add(QIcon(MaskedWithTopLeftColour(LoadGIF(gifResName))));
    fGIFResNames.insert(Key(gifResName), index);
    return index;
}

int TGIFImageList::ImageIndex(const QString& gifResName) const
{
    return fGIFResNames.value(Key(gifResName), -1);
}

void TGIFImageList::Clear()
{
    // Names must go together with the pictures, or AddGIFImage would return indexes of images no
    // longer held.
    fGIFResNames.clear();
    TImageList::Clear();
}
