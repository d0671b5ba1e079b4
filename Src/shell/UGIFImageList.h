#pragma once

#include "UImageList.h"

#include <QHash>
#include <QString>

// An image list that also holds the GIF pictures of our HTML resources, each added once however
// often it is asked for, so that a page's pictures can be shown beside the program's own. A GIF
// has no alpha channel: the colour of its top-left pixel is taken as transparent.
class TGIFImageList : public TImageList
{
public:
    using TImageList::TImageList;

    // The index of the picture added under GIFResName (compared ignoring case); otherwise loads
    // it from the HTML resources, adds it and returns its new index. EResNotFound when the name
    // is not a bare file name or no GIF picture of that name is among the resources.
    int AddGIFImage(const QString& gifResName);
    // The index of the picture added under GIFResName, -1 when none was.
    int ImageIndex(const QString& gifResName) const;
    // Forgets the pictures and their names.
    void Clear() override;

private:
    static QString Key(const QString& gifResName) { return gifResName.toLower(); }

    QHash<QString, int> fGIFResNames;
};
