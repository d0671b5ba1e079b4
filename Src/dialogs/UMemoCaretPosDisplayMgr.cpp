/*
 * Keeps labels showing the caret position of the editors they are paired with. Manage stores each
 * pair in fMap together with its two signal connections: one refreshes the label when the caret
 * moves, the other removes the entry when the editor is destroyed.
 */
#include "UMemoCaretPosDisplayMgr.h"

#include "UExceptions.h"
#include "UFormat.h"
#include "UMemoHelper.h"

#include <QLabel>
#include <QPlainTextEdit>

TMemoCaretPosDisplayMgr::TMemoCaretPosDisplayMgr(QObject* parent) : QObject(parent) {}

TMemoCaretPosDisplayMgr::~TMemoCaretPosDisplayMgr()
{
    // The connected lambdas use fMap, which is destroyed before the QObject base would drop the
    // connections itself, so they are cut here first.
    for (const TAssociations& assoc : std::as_const(fMap)) {
        disconnect(assoc.CursorConn);
        disconnect(assoc.DestroyConn);
    }
}

QString TMemoCaretPosDisplayMgr::CaretPosText(const QPlainTextEdit* memo)
{
    const QPoint pos = TMemoHelper(const_cast<QPlainTextEdit*>(memo)).CaretPos();
    // The line comes before the column: a caret at x = 5, y = 3 is shown as "3: 5".
    return Format(QStringLiteral("%d: %d"), {pos.y(), pos.x()});
}

void TMemoCaretPosDisplayMgr::Manage(QPlainTextEdit* sourceCtrl, QLabel* displayCtrl)
{
    Assert(sourceCtrl != nullptr, "TMemoCaretPosDisplayMgr.Manage: SourceCtrl is nil");
    Assert(displayCtrl != nullptr, "TMemoCaretPosDisplayMgr.Manage: DisplayCtrl is nil");
    Assert(!fMap.contains(sourceCtrl),
           "TMemoCaretPosDisplayMgr.Manage: Source memo already managed");
    TAssociations assoc;
    assoc.DisplayCtrl = displayCtrl;
    // The editor signals every move of its caret, whoever makes it, so keys, clicks, focus and
    // selections made in code all reach the label through this one connection.
    assoc.CursorConn = connect(sourceCtrl, &QPlainTextEdit::cursorPositionChanged, this,
                               [this, sourceCtrl] { UpdateDisplay(sourceCtrl); });
    // By the time destroyed is emitted the editor part is already gone, so the pointer serves only
    // as a key here.
    assoc.DestroyConn = connect(sourceCtrl, &QObject::destroyed, this,
                                [this, sourceCtrl] { fMap.remove(sourceCtrl); });
    fMap.insert(sourceCtrl, assoc);
    // No signal comes until the caret moves, so the label gets its first text here.
    UpdateDisplay(sourceCtrl);
}

void TMemoCaretPosDisplayMgr::Manage(QWidget* parentCtrl, QLabel* displayCtrl)
{
    Assert(parentCtrl != nullptr, "TMemoCaretPosDisplayMgr.Manage: ParentCtrl is nil");
    // Looks at direct children only and stops at the first editor; with none, nothing is managed.
    for (QObject* child : parentCtrl->children())
        if (auto* memo = qobject_cast<QPlainTextEdit*>(child)) {
            Manage(memo, displayCtrl);
            return;
        }
}

void TMemoCaretPosDisplayMgr::UpdateDisplay(QPlainTextEdit* memo)
{
    const auto it = fMap.constFind(memo);
    if (it != fMap.cend() && it->DisplayCtrl)
        it->DisplayCtrl->setText(CaretPosText(memo));
}
