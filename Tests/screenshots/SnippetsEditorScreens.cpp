// The snippet editor on each of its pages, its description and extra notes in plain text or in
// mark-up.
#include "DB.UMain.h"
#include "FmSnippetsEditorDlg.h"
#include "Screens.h"
#include "TestDBBuilder.h"

#include <QListWidget>
#include <QTabWidget>

namespace
{
// The editor as the screenshots need it: built without being run, on a chosen page.
class TScreenSnippetsEditorDlg : public TSnippetsEditorDlg
{
public:
    // Stores the two choices for InitForm to apply. A call of InitForm from the base constructor
    // would not reach the override below, and the fields would not be set yet.
    TScreenSnippetsEditorDlg(TSnippet* snippet, int page, bool markup)
        : TSnippetsEditorDlg(nullptr, snippet), fPage(page), fMarkup(markup)
    {
        setWindowTitle(tr("Edit Snippet"));
    }

protected:
    void InitForm() override
    {
        // The base version goes first, since the steps below read the texts from its frames and
        // then change what it has set up.
        TSnippetsEditorDlg::InitForm();
        using TMode = TSnippetsActiveTextEdFrame::TEditMode;
        for (const char* name : {"frmDescription", "frmExtra"}) {
            auto* frame = findChild<TSnippetsActiveTextEdFrame*>(QString::fromLatin1(name));
            // The text is read before the mode changes and set again afterwards, so that it is
            // loaded under the chosen mode.
            const IActiveTextPtr text = frame->ActiveText();
            frame->SetDefaultEditMode(fMarkup ? TMode::emREML : TMode::emPlainText);
            frame->SetActiveText(text);
        }
        // Tabs count from 0; an index outside the range leaves the current tab in front.
        findChild<QTabWidget*>(QStringLiteral("pcMain"))->setCurrentIndex(fPage);
        if (auto* units = findChild<QListWidget*>(QStringLiteral("clbUnits")))
            units->setCurrentRow(1);
    }

private:
    int fPage;
    bool fMarkup;
};

// A user snippet with something to show on every page.
TSnippet* EditedSnippet()
{
    // Has to come before the search, which relies on MyLogger being in the database.
    LoadScreenshotDatabase();
    const auto edit = std::dynamic_pointer_cast<IDatabaseEdit>(Database());
    TSnippet* snippet = Database()->GetSnippets()->Find(QStringLiteral("MyLogger"), true);
    // The source code doubles as a mark that the edit below is done: LoadScreenshotDatabase gives
    // MyLogger a description but no source. The first call therefore goes on, and later ones
    // return here.
    if (!snippet->SourceCode().isEmpty())
        return snippet;
    // Starting from the snippet's own data keeps what is not set below, such as its category and
    // kind.
    TSnippetEditData data = edit->GetEditableSnippetInfo(snippet);
    data.Props.DisplayName = QStringLiteral("My Logger");
    data.Props.Desc = ActiveTextFromREML(
        QStringLiteral("<p>Writes a <strong>time-stamped</strong> line to the log file.</p>"));
    data.Props.Extra = ActiveTextFromREML(
        QStringLiteral("<p>The log is opened for appending.</p><p>See <a "
                       "href=\"https://example.com/logging\">logging notes</a>.</p>"));
    data.Props.SourceCode = QStringLiteral(
        "procedure MyLogger(const Msg: string);\r\nvar\r\n  F: TextFile;\r\nbegin\r\n"
        "  AssignFile(F, 'app.log');\r\n  Append(F);\r\n"
        "  WriteLn(F, FormatDateTime('hh:nn:ss', Now), ' ', Msg);\r\n  CloseFile(F);\r\nend;");
    data.Props.CompilerResults[TCompilerID::ciFPC] = TCompileResult::crSuccess;
    data.Props.CompilerResults[TCompilerID::ciD7] = TCompileResult::crWarning;
    data.Props.CompilerResults[TCompilerID::ciD2] = TCompileResult::crError;
    data.Refs.Units->Add(QStringLiteral("SysUtils"));
    // The flag of an ID tells user snippets (true) from main ones (false), and has to agree with
    // how LoadScreenshotDatabase added them: ReverseStr is a main snippet, QuickSortInts a user
    // one.
    data.Refs.Depends->Add(TSnippetID(QStringLiteral("ReverseStr"), false));
    data.Refs.XRef->Add(TSnippetID(QStringLiteral("QuickSortInts"), true));
    return edit->UpdateSnippet(snippet, data);
}
} // namespace

std::unique_ptr<QWidget> MakeSnippetsEditorScreen(int page, bool markup)
{
    return std::make_unique<TScreenSnippetsEditorDlg>(EditedSnippet(), page, markup);
}
