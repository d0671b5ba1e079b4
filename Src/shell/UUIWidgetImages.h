#pragma once

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QSize>

class QPainter;
class QPoint;

// Pictures of parts of controls, drawn by the widget style, that owner-drawn controls paint. The
// pictures follow the desktop's look: they are drawn again whenever the theme, the palette or
// the style changes, and changed is signalled after each rebuild.
class TUIWidgetImages : public QObject
{
    Q_OBJECT

public:
    ~TUIWidgetImages() override;

    const QList<QPixmap>& Images() const { return fImages; }
    // Draws them again now.
    void Rebuild();

Q_SIGNALS:
    void changed();

protected:
    explicit TUIWidgetImages(QObject* parent);
    // Descendants call Rebuild at the end of their constructor, when these are in place.
    virtual void AddImages(QList<QPixmap>& images) const = 0;
    virtual QSize ImageSize() const = 0;

private:
    void ThemeChanged(void* sender);

    QList<QPixmap> fImages;
    bool fRebuilding = false;
};

// The four pictures of a drop-down button drawn on an owner-drawn list item: normal, hot,
// focused, focused and hot.
class TDropDownButtons final : public TUIWidgetImages
{
    Q_OBJECT

public:
    explicit TDropDownButtons(QObject* parent = nullptr);

    QSize Size() const { return ImageSize(); }
    // Image Hot + 2 x Focussed at TopLeft.
    void Draw(QPainter& painter, const QPoint& topLeft, bool focussed, bool hot) const;
    static int ImageIndex(bool focussed, bool hot) { return int(hot) + 2 * int(focussed); }

protected:
    void AddImages(QList<QPixmap>& images) const override;
    QSize ImageSize() const override;
};
