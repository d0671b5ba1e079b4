#pragma once

#include <QIcon>
#include <QList>
#include <QSize>

// Pictures kept in one list and known by their index, so that commands can name their picture by
// a number and a command bar can show pictures that were added after its commands. All pictures
// of a list are meant to be shown at the list's size.
class TImageList
{
public:
    explicit TImageList(const QSize& size = QSize(16, 16)) : fSize(size) {}
    virtual ~TImageList() = default;
    TImageList(const TImageList&) = default;
    TImageList& operator=(const TImageList&) = default;

    QSize Size() const { return fSize; }
    int Count() const { return int(fIcons.size()); }
    // The picture at Index; a null icon for an index outside the list (-1 is "no picture").
    QIcon Icon(int index) const;
    // Appends the picture and returns its index.
    int Add(const QIcon& icon);
    // Forgets every picture.
    virtual void Clear();
    // Replaces the pictures and the size by those of Source.
    void Assign(const TImageList& source);

private:
    QSize fSize;
    QList<QIcon> fIcons;
};
