#pragma once

#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

class QLabel;
class QPlainTextEdit;
class QWidget;

// Shows the caret position of memos in labels, as "line: column" counted from 0, and keeps each
// label current whatever moves the caret: typing, the mouse, code that selects text.
class TMemoCaretPosDisplayMgr : public QObject
{
    Q_OBJECT

public:
    explicit TMemoCaretPosDisplayMgr(QObject* parent = nullptr);
    // Stops following every memo.
    ~TMemoCaretPosDisplayMgr() override;

    // Neither may be null, and a memo is managed at most once.
    void Manage(QPlainTextEdit* sourceCtrl, QLabel* displayCtrl);
    // Manages the first memo among the children of ParentCtrl.
    void Manage(QWidget* parentCtrl, QLabel* displayCtrl);

    // The text a label shows for Memo's caret.
    static QString CaretPosText(const QPlainTextEdit* memo);

private:
    void UpdateDisplay(QPlainTextEdit* memo);

    struct TAssociations
    {
        QPointer<QLabel> DisplayCtrl;
        QMetaObject::Connection CursorConn;
        QMetaObject::Connection DestroyConn;
    };
    QHash<QPlainTextEdit*, TAssociations> fMap;
};
