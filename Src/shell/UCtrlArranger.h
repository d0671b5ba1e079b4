#pragma once

#include "UBaseObjects.h"

#include <QList>

class QLabel;
class QObject;
class QWidget;

// Lines controls up and sizes labels to their text, so that dialogs laid out in code hold with any
// font. Positions are in the parent's client coordinates (QWidget::geometry); a control's bottom is
// its top + height and its right its left + width. Margins are in logical pixels.
//
// Lists are taken in the order given; the one-list "align to the first" operations need at least
// one control. A braced list of one control picks the single-control overload, which does the same.
class TCtrlArranger : public TNoConstructObject
{
public:
    using TControls = QList<QWidget*>;

    // Every bottom set to the first control's bottom, which is returned.
    static int AlignBottoms(const TControls& ctrls);
    // Every bottom set to Bottom.
    static void AlignBottoms(const TControls& ctrls, int bottom);
    // Each control centred horizontally on the span from the leftmost left to the rightmost right
    // of RefCtrls.
    static void AlignHCentresTo(const TControls& refCtrls, const TControls& ctrls);
    static int AlignLefts(const TControls& ctrls);
    static void AlignLefts(const TControls& ctrls, int left);
    static int AlignRights(const TControls& ctrls);
    static void AlignRights(const TControls& ctrls, int right);
    static int AlignTops(const TControls& ctrls);
    static void AlignTops(const TControls& ctrls, int top);
    // Centres the controls vertically on one line that starts at Top and is as high as the
    // tallest of them; returns that height.
    static int AlignVCentres(int top, const TControls& ctrls);

    // Bottom of Ctrl + Margin; of several, the greatest bottom (0 for none) + Margin.
    static int BottomOf(const QWidget* ctrl, int margin = 0);
    static int BottomOf(const TControls& ctrls, int margin = 0);
    // The least left - Margin; for no controls the largest 32-bit integer - Margin.
    static int LeftOf(const TControls& ctrls, int margin = 0);
    // Right of Ctrl + Margin; of several, the greatest right (0 for none) + Margin.
    static int RightOf(const QWidget* ctrl, int margin = 0);
    static int RightOf(const TControls& ctrls, int margin = 0);

    // Ctrl's top becomes BottomOf the reference(s) with Margin.
    static void MoveBelow(const QWidget* refCtrl, QWidget* ctrl, int margin = 0);
    static void MoveBelow(const TControls& refCtrls, int margin, QWidget* ctrl);
    // Ctrl's right edge ends Margin pixels left of the reference(s).
    static void MoveToLeftOf(const QWidget* refCtrl, QWidget* ctrl, int margin = 0);
    static void MoveToLeftOf(const TControls& refCtrls, int margin, QWidget* ctrl);
    // Ctrl's left becomes RightOf the reference(s) with Margin.
    static void MoveToRightOf(const QWidget* refCtrl, QWidget* ctrl, int margin = 0);
    static void MoveToRightOf(const TControls& refCtrls, int margin, QWidget* ctrl);

    // The greatest TotalControlHeight among the containers (0 for none): what a tab widget's pages
    // need to show their tallest page whole.
    static int MaxContainerHeight(const TControls& containers);
    // The greatest bottom / right of the container's child controls, 0 when it has none. Hidden
    // children count: a dialog that shows them later must still have room for them.
    static int TotalControlHeight(const QWidget* container);
    static int TotalControlWidth(const QWidget* container);

    // Sets the label's height to what its text needs in its font: word-wrapped within the label's
    // width when the label wraps words, else unwrapped (one line per line break). Returns it.
    static int SetLabelHeight(QLabel* lbl);
    // SetLabelHeight for every label below Owner that shows text. Labels that show a picture or
    // a movie keep their size, as do labels a layout manages, whose height is the layout's.
    static void SetLabelHeights(QObject* owner);
};
