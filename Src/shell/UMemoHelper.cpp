/*
 * Works out where the caret and the lines of a multi-line edit lie, for either of Qt's two text
 * edits. Each constructor sets just one of the two typed pointers, and Document and Cursor choose
 * by it, so most methods need not care which edit they serve. Vertical positions rest on one line
 * height, taken from the edit's font.
 */
#include "UMemoHelper.h"

#include "UExceptions.h"

#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

TMemoHelper::TMemoHelper(QPlainTextEdit* memo) : fMemo(memo), fPlain(memo)
{
    Assert(memo != nullptr, QStringLiteral("TMemoHelper.Create: AMemo is nil"));
}

TMemoHelper::TMemoHelper(QTextEdit* memo) : fMemo(memo), fRich(memo)
{
    Assert(memo != nullptr, QStringLiteral("TMemoHelper.Create: AMemo is nil"));
}

QTextDocument* TMemoHelper::Document() const
{
    return fPlain ? fPlain->document() : fRich->document();
}

QTextCursor TMemoHelper::Cursor() const
{
    return fPlain ? fPlain->textCursor() : fRich->textCursor();
}

QPoint TMemoHelper::CaretPos() const
{
    const int selStart = Cursor().selectionStart();
    const QTextBlock line = Document()->findBlock(selStart);
    // Both positions count from the start of the document: a selection at 14 in a block starting
    // at 10 is column 4.
    return QPoint(selStart - line.position(), line.blockNumber());
}

int TMemoHelper::LineHeight(int /*lineIdx*/) const
{
    return QFontMetrics(fMemo->font()).height();
}

int TMemoHelper::LineWidth(int lineIdx) const
{
    const QTextBlock line = Document()->findBlockByNumber(lineIdx);
    // A line number outside the document finds an invalid block and measures 0.
    return line.isValid() ? QFontMetrics(fMemo->font()).horizontalAdvance(line.text()) : 0;
}

QRect TMemoHelper::FormattingRect() const
{
    const int margin = int(Document()->documentMargin());
    const QRect view = fMemo->viewport()->geometry();
    return view.adjusted(margin, margin, -margin, -margin);
}

int TMemoHelper::LineLeft(int /*lineIdx*/) const
{
    return FormattingRect().left();
}

int TMemoHelper::FirstVisibleLine() const
{
    const QPoint origin(0, 0);
    const QTextCursor first =
        fPlain ? fPlain->cursorForPosition(origin) : fRich->cursorForPosition(origin);
    return first.blockNumber();
}

int TMemoHelper::LineTop(int lineIdx) const
{
    return (lineIdx - FirstVisibleLine()) * LineHeight(lineIdx) + FormattingRect().top();
}

void TMemoHelper::SetMargin(int margin)
{
    Document()->setDocumentMargin(margin);
}
