/*
 * Supplies what is particular to snippets and categories when source is saved, while
 * TSaveSourceMgr runs the dialog and writes the file. Execute checks the view, makes a manager
 * that lives for that one save and calls DoExecute, which calls back the overrides here for names,
 * titles and source text. They all read the one view held in fView.
 */
#include "USaveSnippetMgr.h"

#include "UExceptions.h"
#include "UFormat.h"
#include "USnippetSourceGen.h"

#include <QCoreApplication>

namespace
{

QString Tr(const char* text)
{
    return QCoreApplication::translate("TSaveSnippetMgr", text);
}

} // namespace

TSaveSnippetMgr::TSaveSnippetMgr(const IViewPtr& view) : fView(view) {}

bool TSaveSnippetMgr::CanHandleView(const IViewPtr& view)
{
    return TSnippetSourceGen::CanGenerate(view);
}

bool TSaveSnippetMgr::Execute(const IViewPtr& view)
{
    Assert(view != nullptr, "TSaveSnippetMgr.Execute: View is nil");
    Assert(CanHandleView(view), "TSaveSnippetMgr.Execute: View not supported");
    TSaveSnippetMgr mgr(view);
    return mgr.DoExecute();
}

QString TSaveSnippetMgr::GetFileTypeDesc(TSourceFileType fileType) const
{
    return StdFileTypeDesc(fileType, Tr("Pascal include file"));
}

QString TSaveSnippetMgr::GetDefaultFileName() const
{
    return fView->GetDescription();
}

QString TSaveSnippetMgr::GetDlgTitle() const
{
    return Format(Tr("Save %0:s Snippet"), {fView->GetDescription()});
}

QString TSaveSnippetMgr::GetDlgHelpKeyword() const
{
    return QStringLiteral("SaveSnippetDlg");
}

QString TSaveSnippetMgr::GetDocTitle() const
{
    QString kind;
    if (std::dynamic_pointer_cast<ICategoryView>(fView))
        kind = Tr("category");
    else if (std::dynamic_pointer_cast<ISnippetView>(fView))
        kind = Tr("routine");
    else
        return {};
    // A snippet view described as Foo gives "Foo" routine, with the quotes. A view of neither kind
    // has already returned an empty title.
    return Format(QStringLiteral("\"%0:s\" %1:s"), {fView->GetDescription(), kind});
}

QString TSaveSnippetMgr::GenerateSrcCode(TCommentStyle commentStyle, bool truncateComments)
{
    return TSnippetSourceGen::Generate(fView, commentStyle, truncateComments);
}

void TSaveSnippetMgr::CheckFileName(const QString&, bool& nameOK, QString& errorMessage)
{
    // Every name is accepted, so the base class's checks, in the dialog and again before writing,
    // never refuse one here.
    nameOK = true;
    errorMessage.clear();
}
