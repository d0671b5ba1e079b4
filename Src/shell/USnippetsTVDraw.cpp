/*
 * Adjusts the style option of a tree node before it is painted, so that only fonts and colours
 * change and the drawing stays with Qt. The virtual node queries choose the case: selection is
 * settled first, then the error state, then the heading colour of the database.
 */
#include "USnippetsTVDraw.h"

#include "UColours.h"
#include "UPreferences.h"

#include <QPalette>
#include <QWidget>

TSnippetsTVDraw::TSnippetsTVDraw(QObject* parent) : QStyledItemDelegate(parent) {}

bool TSnippetsTVDraw::IsSectionHeadNode(const QModelIndex& /*index*/) const
{
    return false;
}

bool TSnippetsTVDraw::IsErrorNode(const QModelIndex& /*index*/) const
{
    return false;
}

void TSnippetsTVDraw::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!index.isValid())
        return;
    if (IsSectionHeadNode(index))
        option->font.setBold(true);
    const bool focused = option->widget && option->widget->hasFocus();
    QPalette& pal = option->palette;
    // A selected node returns from this branch, so neither the red nor the heading colour reaches
    // it. With the focus it keeps the usual highlight.
    if (option->state & QStyle::State_Selected) {
        if (!focused) {
            for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
                pal.setColor(group, QPalette::Highlight, pal.color(group, QPalette::Button));
                pal.setColor(group, QPalette::HighlightedText, pal.color(group, QPalette::Text));
            }
        }
        return;
    }
    QColor text;
    if (IsErrorNode(index))
        text = QColor(Qt::red);
    else
        text = ToQColor(Preferences()->GetDBHeadingColour(IsUserDefinedNode(index)));
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        pal.setColor(group, QPalette::Text, text);
}
