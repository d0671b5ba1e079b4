/*
 * Fills a combo box with colours, each entry holding its QColor as item data and a painted swatch
 * as its icon. Activated handles what the user picks, while a change of the current index, by user
 * or program, goes out through colourChanged. The custom entry, once added, is taken to be index
 * 0, which both the search for a colour and the handling of a pick rely on. fLastIndex remembers
 * the entry to go back to when the colour dialog is cancelled.
 */
#include "UColorBoxEx.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

namespace
{
struct TNamedColour
{
    const char* Name;
    QRgb Value;
};

const TNamedColour kStandardColours[] = {
    {"Black", 0x000000},  {"Maroon", 0x800000},  {"Green", 0x008000}, {"Olive", 0x808000},
    {"Navy", 0x000080},   {"Purple", 0x800080},  {"Teal", 0x008080},  {"Gray", 0x808080},
    {"Silver", 0xC0C0C0}, {"Red", 0xFF0000},     {"Lime", 0x00FF00},  {"Yellow", 0xFFFF00},
    {"Blue", 0x0000FF},   {"Fuchsia", 0xFF00FF}, {"Aqua", 0x00FFFF},  {"White", 0xFFFFFF},
};

QIcon Swatch(const QColor& colour, const QSize& size)
{
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(Qt::black));
    p.setBrush(colour);
    // The outline reaches one pixel beyond the rectangle's width and height, so a 16 by 16 swatch
    // needs a 15 by 15 rectangle to keep its right and bottom edges.
    p.drawRect(QRect(QPoint(0, 0), size).adjusted(0, 0, -1, -1));
    return QIcon(pm);
}
} // namespace

TColorBoxEx::TColorBoxEx(QWidget* parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("cbColour"));
    for (const TNamedColour& c : kStandardColours) {
        const QColor colour = QColor::fromRgb(c.Value);
        addItem(Swatch(colour, iconSize()), QString::fromLatin1(c.Name), colour);
    }
    connect(this, &QComboBox::activated, this, [this](int index) { Activated(index); });
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            Q_EMIT colourChanged(Colour(index));
    });
    fLastIndex = currentIndex();
}

void TColorBoxEx::SetColorDialog(QColorDialog* dlg)
{
    fColorDialog = dlg;
    if (dlg && !fHasCustomEntry)
        AddCustomEntry();
}

void TColorBoxEx::AddCustomEntry()
{
    // Inserting at 0 moves a selected Black from index 0 to 1 without changing the colour, so
    // listeners must not hear of it.
    const QSignalBlocker block(this);
    const int current = currentIndex();
    insertItem(0, Swatch(Qt::black, iconSize()), tr("Custom..."), QColor(Qt::black));
    fHasCustomEntry = true;
    setCurrentIndex(current + 1);
    fLastIndex = currentIndex();
}

QColor TColorBoxEx::Colour(int index) const
{
    return itemData(index).value<QColor>();
}

QColor TColorBoxEx::Selected() const
{
    return Colour(currentIndex());
}

void TColorBoxEx::SetEntryColour(int index, const QColor& colour)
{
    setItemData(index, colour);
    setItemIcon(index, Swatch(colour, iconSize()));
}

void TColorBoxEx::SetSelected(const QColor& colour)
{
    for (int i = fHasCustomEntry ? 1 : 0; i < count(); ++i) {
        if (Colour(i) == colour) {
            setCurrentIndex(i);
            fLastIndex = i;
            return;
        }
    }
    if (fHasCustomEntry) {
        // Coloured before it is selected, because the index change emits the colour read from the
        // entry.
        SetEntryColour(0, colour);
        setCurrentIndex(0);
    } else {
        addItem(Swatch(colour, iconSize()), colour.name(QColor::HexRgb).toUpper(), colour);
        setCurrentIndex(count() - 1);
    }
    fLastIndex = currentIndex();
    Q_EMIT colourChanged(colour);
}

void TColorBoxEx::Activated(int index)
{
    // Qt has already moved the current index by now, so fLastIndex is the only record of the entry
    // shown before.
    if (!fHasCustomEntry || index != 0) {
        fLastIndex = index;
        return;
    }
    const QColor start = Colour(0);
    QColor chosen;
    if (fColorDialog) {
        fColorDialog->setCurrentColor(start);
        if (fColorDialog->exec() == QDialog::Accepted)
            chosen = fColorDialog->selectedColor();
    } else {
        chosen = QColorDialog::getColor(start, this, QString(), QColorDialog::DontUseNativeDialog);
    }
    if (!chosen.isValid()) {
        // Nothing chosen: the box shows what it showed before.
        setCurrentIndex(fLastIndex);
        return;
    }
    SetEntryColour(0, chosen);
    fLastIndex = 0;
    Q_EMIT colourChanged(chosen);
    update();
}
