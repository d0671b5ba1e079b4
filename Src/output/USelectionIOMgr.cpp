/*
 * Saves the snippets found by the active search as a list of IDs, and turns such a list back into
 * a search. Both directions fill in dialog parameters, pass them to one shared runner, and touch
 * the file only after that runner returns true. The runner has to be installed before either is
 * called. Writer and reader are given the same watermark, so a change to that text affects loading
 * as well as saving.
 */
#include "USelectionIOMgr.h"

#include "DB.USnippet.h"
#include "UFormat.h"
#include "UQuery.h"
#include "USnippetIDListIOHandler.h"
#include "USnippetIDs.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace
{

QString Tr(const char* text)
{
    return QCoreApplication::translate("TSelectionIOMgr", text);
}

TFileDlgRunner& DialogRunner()
{
    // Constructed on first use, so a runner can be installed even while other globals are still
    // being initialised. Until then it is an empty function, which RunDialog tests for.
    static TFileDlgRunner runner;
    return runner;
}

} // namespace

void TSelectionIOMgr::SetDialogRunner(const TFileDlgRunner& runner)
{
    DialogRunner() = runner;
}

QString TSelectionIOMgr::Watermark()
{
    return QStringLiteral("\u25BA Pelorin Selections v1 \u25C4");
}

QString TSelectionIOMgr::FilterString()
{
    return Tr("Pelorin selection files (*.plsel)|*.plsel|All files (*.*)|*.*");
}

TFileDlgParams TSelectionIOMgr::DlgParams(TFileDlgKind kind, const QString& title,
                                          const QString& helpKeyword)
{
    TFileDlgParams params;
    params.Kind = kind;
    params.Title = title;
    params.HelpKeyword = helpKeyword;
    params.Filter = FilterString();
    params.FilterIndex = 1;
    return params;
}

bool TSelectionIOMgr::RunDialog(TFileDlgParams& params)
{
    if (!DialogRunner())
        throw EBug("TSelectionIOMgr: no file dialog is installed");
    return DialogRunner()(params);
}

bool TSelectionIOMgr::CanSaveCurrentSelection()
{
    return Query()->IsSearchActive() && !Query()->GetSelection()->IsEmpty();
}

bool TSelectionIOMgr::SaveCurrentSelection()
{
    TFileDlgParams params =
        DlgParams(TFileDlgKind::fdSave, Tr("Save Selection"), QStringLiteral("SaveSelectionDlg"));
    // The overwrite check derives the name from the filter just as the code after the dialog does,
    // so the file asked about is the file written. Change both together.
    params.CanClose = [](IFileDlgUI& ui, const QString& fileName, int filterIndex) {
        return TFileDlgHelper::CanOverwrite(
            ui, TFileDlgHelper::FileNameWithFilterExt(fileName, FilterString(), filterIndex));
    };
    if (!RunDialog(params))
        return false;
    const QString fileName =
        TFileDlgHelper::FileNameWithFilterExt(params.FileName, params.Filter, params.FilterIndex);
    const ISnippetIDListPtr ids = std::make_shared<TSnippetIDList>();
    for (const TSnippet* snippet : *Query()->GetSelection())
        ids->Add(snippet->ID());
    TSnippetIDListFileWriter(Watermark()).WriteFile(fileName, ids);
    return true;
}

bool TSelectionIOMgr::LoadSelectionSearch(ISearchPtr& search)
{
    // Cleared first, so a cancelled dialog or an exception from the reader leaves the caller with
    // no stale search.
    search.reset();
    TFileDlgParams params =
        DlgParams(TFileDlgKind::fdOpen, Tr("Load Selection"), QStringLiteral("LoadSelectionDlg"));
    params.CanClose = [](IFileDlgUI& ui, const QString& fileName, int) {
        // A folder fails this test as well as a missing file.
        if (QFileInfo(fileName).isFile())
            return true;
        ui.ShowError(Format(Tr("\"%s\" does not exist."), {fileName}));
        return false;
    };
    if (!RunDialog(params))
        return false;
    const ISnippetIDListPtr ids = TSnippetIDListFileReader(Watermark()).ReadFile(params.FileName);
    search =
        TSearchFactory::CreateSearch(TSearchFilterFactory::CreateStoredSelectionSearchFilter(*ids));
    return true;
}
