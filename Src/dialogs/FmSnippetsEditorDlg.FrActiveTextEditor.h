#pragma once

#include "ActiveText.UMain.h"

#include <QWidget>
#include <functional>

class EDataEntry;

class QAction;
class QMenu;
class QPlainTextEdit;
class QTabBar;

// Adds Cut, Copy, Paste, Select All and Undo to Menu, with their shortcuts, acting on the edit
// control that has the focus (a line edit or a memo), and answers the actions in that order.
// Owner owns the actions; the shortcuts work while the focus is in Owner.
QList<QAction*> AddStandardEditActions(QWidget* owner, QMenu* menu);

// The editor of a snippet's description or extra notes. The user types plain text, which is read
// as paragraphs separated by blank lines, or REML mark-up; the frame converts between the two,
// checks what was typed and builds active text from it.
class TSnippetsActiveTextEdFrame : public QWidget
{
    Q_OBJECT

public:
    enum class TEditMode
    {
        emPlainText,
        emREML,
        emAuto // on assigning active text: plain text when the text is plain, else mark-up
    };

    explicit TSnippetsActiveTextEdFrame(QWidget* parent = nullptr);

    // The active text of the memo: raises EDataEntry naming the memo when the mark-up does not
    // parse or a link is not valid.
    IActiveTextPtr ActiveText() const;
    // Shows Text in the mode DefaultEditMode picks.
    void SetActiveText(const IActiveTextPtr& text);
    TEditMode DefaultEditMode() const { return fDefaultEditMode; }
    void SetDefaultEditMode(TEditMode mode) { fDefaultEditMode = mode; }
    TEditMode EditMode() const { return fEditMode; }
    // Raises the errors ActiveText would.
    void Validate() const;
    // Empties the memo; the mode stays.
    void Clear();
    // The memo holds text that is not blank.
    bool CanPreview() const;
    // Shows the active text in the active-text preview dialog.
    void Preview();
    // Mode must not be emAuto. The text is not converted.
    void SetEditMode(TEditMode mode);

    // The forms of active text the frame shows: paragraphs separated by blank lines, and REML.
    static QString PlainTextForm(const IActiveTextPtr& text);
    static QString REMLForm(const IActiveTextPtr& text);

    QPlainTextEdit* Memo() const { return edText; }

    // Shows the entry errors of the frame's own commands (the conversions); without a handler
    // they go to the application's error handler.
    void SetEntryErrorHandler(std::function<void(const EDataEntry&)> handler)
    {
        fOnEntryError = std::move(handler);
    }

private:
    void RunCommand(void (TSnippetsActiveTextEdFrame::*command)());
    void ConvertToPlainText();
    void ConvertToREML();
    void UpdateActions();

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    QPlainTextEdit* edText;
    QTabBar* tcEditMode;
    QMenu* mnuEditor;
    QAction* actConvertToPlainText;
    QAction* actConvertToREML;
    TEditMode fEditMode = TEditMode::emPlainText;
    TEditMode fDefaultEditMode = TEditMode::emAuto;
    std::function<void(const EDataEntry&)> fOnEntryError;
};
