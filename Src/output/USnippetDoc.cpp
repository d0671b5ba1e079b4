/*
 * Turns one snippet into a document by calling rendering steps that a descendant supplies. Set-up
 * comes first, then the parts in a fixed order, and the finishing step returns the encoded result.
 * Values are reduced to plain display text before they reach most steps, while descriptions and
 * extra text are handed over as active text. Sections that do not apply to the snippet are left
 * out altogether, whereas empty lists are still passed on.
 */
#include "USnippetDoc.h"

#include "Compilers.UCompilers.h"
#include "DB.UCategory.h"
#include "DB.UMain.h"
#include "DB.USnippet.h"
#include "DB.USnippetKind.h"
#include "UDetailPageHTML.h"
#include "UExceptions.h"
#include "UFormat.h"
#include "UIStringList.h"
#include "UStrUtils.h"

#include <QCoreApplication>

namespace
{

QString Tr(const char* text)
{
    return QCoreApplication::translate("TSnippetDoc", text);
}

// A null list gives an empty one, so the rendering steps always receive a list object.
std::shared_ptr<IStringList> DisplayNames(const TSnippetList* snippets)
{
    auto names = std::make_shared<TIStringList>();
    if (snippets)
        for (const TSnippet* snippet : *snippets)
            names->Add(snippet->DisplayName());
    return names;
}

// A snippet made for a preview may name a category the database does not hold; its ID is then
// the best description there is.
QString CategoryDescription(const QString& catID)
{
    const TCategory* cat = Database()->GetCategories()->Find(catID);
    return cat ? cat->Description() : catID;
}

// Makes one entry for each compiler, in the order of the compilers list, by using the compiler's
// ID as the index into the stored results.
TCompileDocInfoArray CompileInfo(const TCompileResults& results)
{
    TCompileDocInfoArray info;
    const std::shared_ptr<ICompilers> compilers = TCompilersFactory::CreateAndLoadCompilers();
    for (const std::shared_ptr<ICompiler>& compiler : *compilers)
        info.append(TCompileDocInfo(compiler->GetName(),
                                    TSnippetDoc::CompileResultText(results[compiler->GetID()])));
    return info;
}

} // namespace

TSnippetDoc::~TSnippetDoc() = default;

QString TSnippetDoc::CompileResultText(TCompileResult result)
{
    switch (result) {
    case TCompileResult::crSuccess:
        return Tr("Compiles OK");
    case TCompileResult::crWarning:
        return Tr("Compiles with warnings");
    case TCompileResult::crError:
        return Tr("Does not compile");
    // Leaves the switch for the shared return below, which also covers a value outside the
    // enumeration.
    case TCompileResult::crQuery:
        break;
    }
    return Tr("Not tested");
}

QString TSnippetDoc::MainDBLicenceURL()
{
    return QStringLiteral("https://opensource.org/licenses/MIT");
}

QString TSnippetDoc::MainDBLicenceLine()
{
    return Format(Tr("This snippet is from the Pelorin online database (%0:s). It is licensed "
                     "under the MIT License (%1:s)."),
                  {TWelcomePageHTML::MainDBWebPageURL(), MainDBLicenceURL()});
}

// Does nothing by default, so a descendant overrides it only if it has state to prepare before the
// heading.
void TSnippetDoc::InitialiseDoc() {}

QString TSnippetDoc::TitledListText(const std::shared_ptr<IStringList>& list)
{
    // A null list counts as empty. Two items such as A and B become "A, B" before they are made
    // into a sentence.
    if (!list || list->Count() == 0)
        return Tr("None.");
    return StrMakeSentence(list->GetText(QStringLiteral(", "), false));
}

TEncodedData TSnippetDoc::Generate(const TSnippet* snippet)
{
    Assert(snippet != nullptr, ClassName() + QStringLiteral(".Create: Snippet is nil"));
    InitialiseDoc();
    RenderHeading(snippet->DisplayName(), snippet->UserDefined());
    RenderDescription(snippet->Description());
    RenderSourceCode(snippet->SourceCode());
    RenderTitledText(Tr("Snippet Type:"),
                     TSnippetKindInfoList::Items()[std::size_t(snippet->Kind())].DisplayName());
    RenderTitledText(Tr("Category:"), CategoryDescription(snippet->Category()));
    RenderTitledList(Tr("Required units:"), std::make_shared<TIStringList>(snippet->Units()));
    RenderTitledList(Tr("Required snippets:"), DisplayNames(snippet->Depends()));
    RenderTitledList(Tr("See also:"), DisplayNames(snippet->XRef()));
    // Freeform snippets get no compiler section, not even one of "Not tested" lines.
    if (snippet->Kind() != TSnippetKind::skFreeform)
        RenderCompilerInfo(Tr("Supported compilers:"), CompileInfo(snippet->Compatibility()));
    // Extra text may be null or empty, and either way the step is skipped, so RenderExtra can rely
    // on having content.
    if (snippet->Extra() && !snippet->Extra()->IsEmpty())
        RenderExtra(snippet->Extra());
    if (!snippet->UserDefined())
        RenderDBInfo(MainDBLicenceLine());
    return FinaliseDoc();
}
