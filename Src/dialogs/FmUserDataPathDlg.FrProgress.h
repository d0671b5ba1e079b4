#pragma once

#include "UStructs.h"

#include <QFrame>

class QLabel;
class QProgressBar;

// The overlay that shows how a move of the user database goes: a description over a progress
// bar on a flat panel, placed over the control whose place it takes while the move runs.
class TUserDataPathDlgProgressFrame : public QFrame
{
    Q_OBJECT

public:
    explicit TUserDataPathDlgProgressFrame(QWidget* parent = nullptr);

    QString Description() const;
    void SetDescription(const QString& value);
    // The bar's position; a value outside the range is taken as the nearest end of it.
    int Progress() const;
    void SetProgress(int value);
    TRange Range() const;
    // Brings the position into the new range too.
    void SetRange(const TRange& range);

    // Sizes the frame and places it over AlignTo (a control of the frame's parent, or the parent
    // itself), enabled and on top.
    void Show(const QWidget* alignTo);

private:
    QFrame* pnlBody;
    QLabel* lblDescription;
    QProgressBar* prgProgress;
};
