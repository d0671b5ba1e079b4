/*
 * Passes requests to share code on to dialogs that the user interface has installed as callbacks,
 * so this code needs no knowledge of the dialogs. The callbacks sit in one static set, which must
 * be filled through SetDialogs before a wizard is started.
 */
#include "UCodeShareMgr.h"

#include "DB.UMain.h"
#include "DB.USnippet.h"
#include "UCodeImportMgr.h"
#include "UExceptions.h"
#include "UFormat.h"

namespace
{

// An empty callback raises EBug naming the dialog, rather than the less telling
// std::bad_function_call.
template <class F> const F& Installed(const F& dialog, const char* name)
{
    if (!dialog)
        throw EBug(Format(QStringLiteral("TCodeShareMgr: no %s dialog is installed"),
                          {QString::fromLatin1(name)}));
    return dialog;
}

} // namespace

TCodeShareMgr::TDialogs& TCodeShareMgr::Dialogs()
{
    static TDialogs dialogs;
    return dialogs;
}

void TCodeShareMgr::SetDialogs(const TDialogs& dialogs)
{
    Dialogs() = dialogs;
}

TCodeShareMgr::TDialogs TCodeShareMgr::GetDialogs()
{
    return Dialogs();
}

bool TCodeShareMgr::CanShare()
{
    return Database()->GetSnippets()->Count(true) > 0;
}

const TSnippet* TCodeShareMgr::PreselectedSnippet(const IViewPtr& viewItem)
{
    // The cast gives null both for another kind of view and for a null view item.
    const auto snippetView = std::dynamic_pointer_cast<ISnippetView>(viewItem);
    if (!snippetView)
        return nullptr;
    const TSnippet* snippet = snippetView->GetSnippet();
    return snippet->UserDefined() ? snippet : nullptr;
}

void TCodeShareMgr::ExportCode(const IViewPtr& viewItem)
{
    Installed(Dialogs().Export, "export")(PreselectedSnippet(viewItem));
}

void TCodeShareMgr::ImportCode()
{
    const auto& import = Installed(Dialogs().Import, "import");
    // The manager lives only for this call, so the wizard must finish with it before returning.
    TCodeImportMgr importMgr;
    import(importMgr);
}

void TCodeShareMgr::Submit(const IViewPtr& viewItem)
{
    Installed(Dialogs().Submit, "submission")(PreselectedSnippet(viewItem));
}
