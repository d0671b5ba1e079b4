/*
 * Runs test compiles for a window and remembers the last snippet compiled together with its
 * results. Compile fills the compilers with results, passes them to the display callback and then
 * records a temporary snippet and a copy of the results. Snippets are matched by ID from then on.
 * A database event announcing that the remembered snippet will be changed or deleted drops it,
 * which also stops its results from being merged.
 */
#include "UCompileMgr.h"

#include "Compilers.UCompilers.h"
#include "Compilers.UIntfs.h"
#include "DB.UMain.h"
#include "DB.USnippet.h"
#include "FmCompErrorDlg.h"
#include "FmCompilersDlg.h"
#include "UExceptions.h"
#include "USettings.h"
#include "UTestCompileUI.h"
#include "UView.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QWidget>

namespace
{
// Where the system's Free Pascal package puts the compiler.
const QString cSystemFPC = QStringLiteral("/usr/bin/fpc");

// Gives null for a null view as well as for one that shows no snippet, so callers need just one
// test.
TSnippet* ViewSnippet(const std::shared_ptr<IView>& view)
{
    const auto snippetView = std::dynamic_pointer_cast<ISnippetView>(view);
    return snippetView ? snippetView->GetSnippet() : nullptr;
}
} // namespace

TCompileMgr::TCompileMgr(QObject* owner)
    : QObject(owner), fCompilers(TCompilersFactory::CreateAndLoadCompilers())
{
    DetectFreePascal(fCompilers);
    Database()->AddChangeEventHandler(
        TNotifyEventInfo::Bind<&TCompileMgr::DBChangeEventHandler>(this));
}

TCompileMgr::~TCompileMgr()
{
    // The handler is bound to this object, so it has to go before the object does; a later
    // database event would otherwise call into a destroyed manager.
    Database()->RemoveChangeEventHandler(
        TNotifyEventInfo::Bind<&TCompileMgr::DBChangeEventHandler>(this));
}

const TSnippet* TCompileMgr::LastCompiledSnippet() const
{
    return fLastCompiledSnippet.get();
}

bool TCompileMgr::DetectFreePascal(const std::shared_ptr<ICompilers>& compilers)
{
    const std::shared_ptr<ICompiler> fpc = compilers->GetCompiler(TCompilerID::ciFPC);
    if (!fpc || !fpc->GetExecFile().isEmpty())
        return false;
    // A stored path, even an empty one, is the user's choice.
    const std::shared_ptr<ISettingsSection> section =
        Settings()->ReadSection(TSettingsSectionId::ssCompilerInfo, fpc->GetIDString());
    if (section->ItemExists(QStringLiteral("ExePath")))
        return false;
    // The package's path is preferred. An "fpc" found through the search path is used only when
    // /usr/bin/fpc is absent or not executable.
    QString exe;
    if (QFileInfo(cSystemFPC).isExecutable())
        exe = cSystemFPC;
    else
        exe = QStandardPaths::findExecutable(QStringLiteral("fpc"));
    if (exe.isEmpty())
        return false;
    fpc->SetExecFile(exe);
    TPersistCompilers().Save(compilers);
    return true;
}

void TCompileMgr::Compile(QWidget* uiParent, const TSnippet* snippet,
                          const TDisplayProc& displayProc)
{
    Assert(snippet != nullptr, "TCompileMgr.Compile: Snippet is nil");
    // An exception raised here skips everything below, which is how the previous snippet and its
    // results survive a failed compile.
    TTestCompileUI::Execute(uiParent, fCompilers, snippet);
    // The callback runs before the new snippet is recorded, so LastCompiledSnippet() still answers
    // with the previous one, or null, while it is running.
    if (displayProc)
        displayProc(fCompilers);
    const auto edit = std::dynamic_pointer_cast<IDatabaseEdit>(Database());
    Assert(edit != nullptr, "TCompileMgr.Compile: the database cannot make snippets");
    fLastCompiledSnippet = edit->CreateTempSnippet(snippet);
    // Kept apart from the compilers, whose results a later compile that fails may change.
    fLastResults = TCompileResults();
    for (const std::shared_ptr<ICompiler>& compiler : *fCompilers)
        fLastResults[compiler->GetID()] = compiler->GetLastCompileResult();
}

bool TCompileMgr::MergeLastResults(const TSnippet& snippet, TCompileResults& results) const
{
    if (!fLastCompiledSnippet || !(fLastCompiledSnippet->ID() == snippet.ID()))
        return false;
    // An untested compiler must not wipe out a result the caller already has. If one compiler
    // recorded crSuccess and another crQuery, just the first one's entry in Results is replaced.
    for (const TCompilerID id : AllCompilerIDs)
        if (fLastResults[id] != TCompileResult::crQuery)
            results[id] = fLastResults[id];
    return true;
}

bool TCompileMgr::HaveCompilers() const
{
    return fCompilers->GetAvailableCount() > 0;
}

bool TCompileMgr::HaveErrors() const
{
    for (const std::shared_ptr<ICompiler>& compiler : *fCompilers)
        if (compiler->HasErrorsOrWarnings())
            return true;
    return false;
}

void TCompileMgr::ShowErrors()
{
    Assert(HaveErrors(), "TCompileMgr.ShowErrors: No compilers have errors or warnings");
    // The errors live in the compilers and the snippet lives here, where a database event can drop
    // it, so each is checked by itself.
    Assert(fLastCompiledSnippet != nullptr, "TCompileMgr.ShowErrors: LastCompiledSnippet is nil");
    TCompErrorDlg::Execute(qobject_cast<QWidget*>(parent()), fLastCompiledSnippet.get(),
                           fCompilers);
}

void TCompileMgr::DBChangeEventHandler(void*, const TEventInfo& evtInfo)
{
    if (!fLastCompiledSnippet)
        return;
    const auto info = std::dynamic_pointer_cast<IDatabaseChangeEventInfo>(evtInfo);
    if (!info)
        return;
    const TDatabaseChangeEventKind kind = info->GetKind();
    // The kind is checked before the snippet is fetched, because only these two events are
    // required to carry one.
    if (kind != TDatabaseChangeEventKind::evBeforeSnippetDelete &&
        kind != TDatabaseChangeEventKind::evBeforeSnippetChange)
        return;
    const TSnippet* subject = info->GetSnippet();
    Assert(subject != nullptr, "TCompileMgr.DBChangeEventHandler: EventInfo is not TSnippet");
    // fLastResults can stay as it is, since MergeLastResults refuses to use it without a snippet.
    if (subject->ID() == fLastCompiledSnippet->ID())
        fLastCompiledSnippet.reset();
}

bool TMainCompileMgr::CanCompile(const std::shared_ptr<IView>& view) const
{
    const TSnippet* snippet = ViewSnippet(view);
    // The null test comes first because a view without a snippet is an ordinary case here, not an
    // error.
    return snippet && HaveCompilers() && snippet->CanCompile();
}

bool TMainCompileMgr::IsLastCompiledView(const std::shared_ptr<IView>& view) const
{
    const TSnippet* snippet = ViewSnippet(view);
    return snippet && LastCompiledSnippet() && snippet->ID() == LastCompiledSnippet()->ID();
}

bool TMainCompileMgr::ConfigCompilers()
{
    return TCompilersDlg::Execute(qobject_cast<QWidget*>(parent()), Compilers());
}
