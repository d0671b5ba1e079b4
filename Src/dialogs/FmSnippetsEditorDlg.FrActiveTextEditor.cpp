/*
 * Edits active text in a memo, either as plain paragraphs or as REML, and turns it back into
 * active text on demand. The memo's text is the only copy of the content: ActiveText parses it
 * anew at each call, reading it according to fEditMode. SetEditMode changes only that reading,
 * with the tab and the font, whereas the two conversions parse the memo, rewrite it and then
 * switch the mode. Text that cannot be parsed or validated raises EDataEntry, which RunCommand
 * passes to a handler if one is set.
 */
#include "FmSnippetsEditorDlg.FrActiveTextEditor.h"

#include "ActiveText.UValidator.h"
#include "FmActiveTextPreviewDlg.h"
#include "UExceptions.h"
#include "UFontHelper.h"
#include "UFormat.h"
#include "USnippetExtraHelper.h"
#include "UStrUtils.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QVBoxLayout>

namespace
{
const QString cCRLF = QStringLiteral("\r\n");
// Separates paragraphs in both directions: PlainTextForm joins with it and ActiveText splits at
// it, so converted text is read back as the same paragraphs.
const QString cBlankLine = QStringLiteral("\r\n\r\n");

// Runs Op on the edit control that has the focus, when it is one.
void OnFocusedEdit(const std::function<void(QLineEdit*)>& onEdit,
                   const std::function<void(QPlainTextEdit*)>& onMemo)
{
    // With no focused widget, or one of another kind, both casts give null and the command does
    // nothing.
    QWidget* focus = QApplication::focusWidget();
    if (auto* edit = qobject_cast<QLineEdit*>(focus))
        onEdit(edit);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(focus))
        onMemo(memo);
}

// How many characters of white space start Str, which trimming drops.
int LeadingWhiteSpace(const QString& str)
{
    // For a memo starting with two spaces and a line break this gives 3. ActiveText adds the count
    // to error positions found in the trimmed text.
    int n = 0;
    while (n < str.size() && StrIsWhiteSpaceChar(str.at(n)))
        ++n;
    return n;
}
} // namespace

QList<QAction*> AddStandardEditActions(QWidget* owner, QMenu* menu)
{
    struct TEntry
    {
        const char* Name;
        const char* Caption;
        QKeySequence::StandardKey Key;
        std::function<void(QLineEdit*)> OnEdit;
        std::function<void(QPlainTextEdit*)> OnMemo;
        bool SeparatorAfter;
    };
    // The order of the rows is both the order in the menu and the order of the returned list.
    const TEntry entries[] = {
        {"actCut", QT_TR_NOOP("Cu&t"), QKeySequence::Cut, [](QLineEdit* e) { e->cut(); },
         [](QPlainTextEdit* m) { m->cut(); }, false},
        {"actCopy", QT_TR_NOOP("&Copy"), QKeySequence::Copy, [](QLineEdit* e) { e->copy(); },
         [](QPlainTextEdit* m) { m->copy(); }, false},
        {"actPaste", QT_TR_NOOP("&Paste"), QKeySequence::Paste, [](QLineEdit* e) { e->paste(); },
         [](QPlainTextEdit* m) { m->paste(); }, true},
        {"actSelectAll", QT_TR_NOOP("Select &All"), QKeySequence::SelectAll,
         [](QLineEdit* e) { e->selectAll(); }, [](QPlainTextEdit* m) { m->selectAll(); }, true},
        {"actUndo", QT_TR_NOOP("&Undo"), QKeySequence::Undo, [](QLineEdit* e) { e->undo(); },
         [](QPlainTextEdit* m) { m->undo(); }, false},
    };
    QList<QAction*> actions;
    for (const TEntry& entry : entries) {
        auto* action =
            new QAction(QCoreApplication::translate("TStdEditActions", entry.Caption), owner);
        action->setObjectName(QString::fromLatin1(entry.Name));
        action->setShortcut(entry.Key);
        // The edit controls handle these keys themselves; the menu shows them.
        action->setShortcutContext(Qt::WidgetShortcut);
        // Copied because the table is local and gone by the time an action is triggered; the
        // lambda must not refer to it.
        const auto onEdit = entry.OnEdit;
        const auto onMemo = entry.OnMemo;
        QObject::connect(action, &QAction::triggered, owner,
                         [onEdit, onMemo] { OnFocusedEdit(onEdit, onMemo); });
        menu->addAction(action);
        if (entry.SeparatorAfter)
            menu->addSeparator();
        actions.append(action);
    }
    return actions;
}

TSnippetsActiveTextEdFrame::TSnippetsActiveTextEdFrame(QWidget* parent) : QWidget(parent)
{
    edText = new QPlainTextEdit(this);
    edText->setObjectName(QStringLiteral("edText"));
    edText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves to the next control instead of putting a tab character into the text.
    edText->setTabChangesFocus(true);

    tcEditMode = new QTabBar(this);
    tcEditMode->setObjectName(QStringLiteral("tcEditMode"));
    tcEditMode->setShape(QTabBar::RoundedSouth);
    tcEditMode->setDrawBase(false);
    tcEditMode->setExpanding(false);
    tcEditMode->addTab(tr("Plain Text"));
    tcEditMode->addTab(tr("Markup"));

    actConvertToPlainText = new QAction(tr("Convert To Plain Text"), this);
    actConvertToPlainText->setObjectName(QStringLiteral("actConvertToPlainText"));
    actConvertToREML = new QAction(tr("Convert To Markup"), this);
    actConvertToREML->setObjectName(QStringLiteral("actConvertToREML"));

    mnuEditor = new QMenu(this);
    mnuEditor->setObjectName(QStringLiteral("mnuEditor"));
    AddStandardEditActions(this, mnuEditor);
    mnuEditor->addSeparator();
    mnuEditor->addAction(actConvertToPlainText);
    mnuEditor->addAction(actConvertToREML);
    edText->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(edText, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The mode may have changed since the menu was last open. The position reported by a
        // scrolling widget is relative to its viewport, so it is mapped from there and not from
        // the memo.
        UpdateActions();
        mnuEditor->popup(edText->viewport()->mapToGlobal(pos));
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(edText, 1);
    layout->addWidget(tcEditMode, 0, Qt::AlignLeft);

    // Connected after the tabs were added, because adding the first one already changes the
    // current index.
    connect(tcEditMode, &QTabBar::currentChanged, this, [this](int index) {
        // Switching the tab only changes how the text will be read.
        SetEditMode(index == 1 ? TEditMode::emREML : TEditMode::emPlainText);
    });
    connect(actConvertToPlainText, &QAction::triggered, this,
            [this] { RunCommand(&TSnippetsActiveTextEdFrame::ConvertToPlainText); });
    connect(actConvertToREML, &QAction::triggered, this,
            [this] { RunCommand(&TSnippetsActiveTextEdFrame::ConvertToREML); });
    setFocusProxy(edText);
    SetEditMode(TEditMode::emPlainText);
}

// Exactly one conversion is enabled at a time: the one leading to the other mode.
void TSnippetsActiveTextEdFrame::UpdateActions()
{
    actConvertToPlainText->setEnabled(fEditMode == TEditMode::emREML);
    actConvertToREML->setEnabled(fEditMode == TEditMode::emPlainText);
}

void TSnippetsActiveTextEdFrame::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    edText->setFocus();
}

void TSnippetsActiveTextEdFrame::SetEditMode(TEditMode mode)
{
    Assert(mode != TEditMode::emAuto, "TSnippetsActiveTextEdFrame.SetEditMode: AMode is emAuto");
    fEditMode = mode;
    // Without the blocker, setCurrentIndex would emit currentChanged, whose handler calls
    // SetEditMode again.
    const QSignalBlocker blocker(tcEditMode);
    QFont font = edText->font();
    if (mode == TEditMode::emPlainText) {
        tcEditMode->setCurrentIndex(0);
        TFontHelper::SetDefaultFont(font);
    } else {
        tcEditMode->setCurrentIndex(1);
        TFontHelper::SetDefaultMonoFont(font);
    }
    edText->setFont(font);
    UpdateActions();
}

QString TSnippetsActiveTextEdFrame::PlainTextForm(const IActiveTextPtr& text)
{
    QStringList paras;
    // Blank lines are dropped and each other line becomes a paragraph: "One", "", "  Two " gives
    // "One" and "Two" with one blank line between them.
    for (const QString& line : text->ToString().split(cCRLF)) {
        const QString trimmed = StrTrim(line);
        if (!trimmed.isEmpty())
            paras.append(trimmed);
    }
    return paras.join(cBlankLine);
}

QString TSnippetsActiveTextEdFrame::REMLForm(const IActiveTextPtr& text)
{
    return TSnippetExtraHelper::BuildREMLMarkup(text);
}

void TSnippetsActiveTextEdFrame::SetActiveText(const IActiveTextPtr& text)
{
    TEditMode mode = fDefaultEditMode;
    // Null text counts as plain here. The mode is set even when there is nothing to show, so that
    // the tab and font fit what is typed next.
    if (mode == TEditMode::emAuto)
        mode = !text || text->IsPlainText() ? TEditMode::emPlainText : TEditMode::emREML;
    SetEditMode(mode);
    if (!text || text->IsEmpty()) {
        edText->clear();
        return;
    }
    const QString form = mode == TEditMode::emPlainText ? PlainTextForm(text) : REMLForm(text);
    // The memo works with single line feeds, while the two forms may contain CR LF.
    edText->setPlainText(StrUnixLineBreaks(form));
}

// Reads the memo in the current mode. Blank text gives an empty active text at once, without
// parsing or validation.
IActiveTextPtr TSnippetsActiveTextEdFrame::ActiveText() const
{
    const QString memoText = edText->toPlainText();
    const QString text = StrTrim(memoText);
    IActiveTextPtr result = TActiveTextFactory::CreateActiveText();
    if (text.isEmpty())
        return result;
    if (fEditMode == TEditMode::emPlainText) {
        // The line breaks become CR LF first, or cBlankLine would not be found. "a\n\nb\nc" gives
        // two paragraphs, "a" and "b c", as the single break is compressed to a space. Extra blank
        // lines yield empty pieces, which are skipped.
        for (const QString& piece : StrWindowsLineBreaks(text).split(cBlankLine)) {
            const QString para = StrTrim(piece);
            if (para.isEmpty())
                continue;
            result->AddElem(TActiveTextFactory::CreateActionElem(TActiveTextActionElemKind::ekPara,
                                                                 TActiveTextElemState::fsOpen));
            result->AddElem(TActiveTextFactory::CreateTextElem(StrCompressWhiteSpace(para)));
            result->AddElem(TActiveTextFactory::CreateActionElem(TActiveTextActionElemKind::ekPara,
                                                                 TActiveTextElemState::fsClose));
        }
    } else {
        try {
            // The memo's own line breaks, so that the span of an error is the span in the memo
            // once the white space trimmed from its start is counted back in.
            result = TSnippetExtraHelper::BuildActiveText(text);
        } catch (const EActiveTextParserError& e) {
            const QString msg =
                Format(tr("Error parsing extra information markup:\r\n\r\n%s"), {e.Message()});
            // Without a span the error names only the memo; with one it also tells which part of
            // the text is at fault.
            if (!e.HasSelection())
                throw EDataEntry(msg, edText);
            TSelection sel = e.Selection();
            // The parser saw the trimmed text. If the memo starts with two spaces, an error at
            // position 0 there is at position 2 in the memo; the length of the span stays the
            // same.
            sel.StartPos += LeadingWhiteSpace(memoText);
            throw EDataEntry(msg, edText, sel);
        }
    }
    TActiveTextValidator::TErrorInfo errorInfo;
    // Applies to both modes: text that parsed can still be refused here.
    if (!TActiveTextValidator::Validate(result, errorInfo))
        throw EDataEntry(errorInfo.Description, edText);
    return result;
}

void TSnippetsActiveTextEdFrame::Validate() const
{
    (void)ActiveText();
}

void TSnippetsActiveTextEdFrame::Clear()
{
    edText->clear();
}

bool TSnippetsActiveTextEdFrame::CanPreview() const
{
    return !StrTrim(edText->toPlainText()).isEmpty();
}

// Raises EDataEntry before the dialog opens if the text is faulty. It does not go through
// RunCommand, so the caller has to deal with the error.
void TSnippetsActiveTextEdFrame::Preview()
{
    TActiveTextPreviewDlg::Execute(nullptr, ActiveText());
}

// Without a handler the exception simply leaves this method. With one, only EDataEntry is caught
// and other exceptions still pass through.
void TSnippetsActiveTextEdFrame::RunCommand(void (TSnippetsActiveTextEdFrame::*command)())
{
    if (!fOnEntryError) {
        (this->*command)();
        return;
    }
    try {
        (this->*command)();
    } catch (const EDataEntry& e) {
        fOnEntryError(e);
    }
}

void TSnippetsActiveTextEdFrame::ConvertToPlainText()
{
    // Parsed before anything changes, since ActiveText depends on the old mode. If it raises an
    // error, the memo and the mode stay as they were.
    const IActiveTextPtr text = ActiveText();
    edText->setPlainText(StrUnixLineBreaks(PlainTextForm(text)));
    SetEditMode(TEditMode::emPlainText);
}

void TSnippetsActiveTextEdFrame::ConvertToREML()
{
    // The same order as in ConvertToPlainText: switching the mode first would have the plain text
    // parsed as mark-up.
    const IActiveTextPtr text = ActiveText();
    edText->setPlainText(StrUnixLineBreaks(REMLForm(text)));
    SetEditMode(TEditMode::emREML);
}
