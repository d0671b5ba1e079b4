#pragma once

#include <QPoint>
#include <QRect>

class QAbstractScrollArea;
class QPlainTextEdit;
class QTextDocument;
class QTextEdit;
class QTextCursor;

// Caret and line geometry of a multi-line edit. Lines are the edit's paragraphs, counted from 0;
// positions are in the edit's own coordinates. The edit is borrowed and must outlive the helper.
class TMemoHelper
{
public:
    explicit TMemoHelper(QPlainTextEdit* memo);
    explicit TMemoHelper(QTextEdit* memo);

    // The caret's column (x) and line (y), both from 0: where the selection starts.
    QPoint CaretPos() const;
    // Height and width of the line's text in the edit's current font.
    int LineHeight(int lineIdx) const;
    int LineWidth(int lineIdx) const;
    // The left edge of the area the text is laid out in.
    int LineLeft(int lineIdx) const;
    // (LineIdx - first visible line) x LineHeight + the top of that area.
    int LineTop(int lineIdx) const;
    // Lays the text out in the edit's visible area shrunk by Margin pixels on every side.
    void SetMargin(int margin);
    // The area the text is laid out in.
    QRect FormattingRect() const;
    // The first line at least partly shown.
    int FirstVisibleLine() const;

private:
    QTextDocument* Document() const;
    QTextCursor Cursor() const;

    QAbstractScrollArea* fMemo;
    QPlainTextEdit* fPlain = nullptr;
    QTextEdit* fRich = nullptr;
};
