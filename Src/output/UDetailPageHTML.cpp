/*
 * Makes the HTML of the detail pages, with a generator class for each kind of view.
 * CreateGenerator picks the class by probing the view's interfaces; the caller then calls
 * Generate, which on template pages loads the resource named by GetTemplateResName, passes it
 * through the chain of ResolvePlaceholders overrides and returns the filled text. List pages add a
 * layer: their base gathers, sorts and caches the snippets, while descendants supply the
 * membership test and the wording. Because of that cache a generator keeps to the selection it
 * first saw, and a changed selection needs a new generator.
 */
#include "UDetailPageHTML.h"

#include "Compilers.UCompilers.h"
#include "Compilers.UIntfs.h"
#include "DB.UCategory.h"
#include "DB.UMain.h"
#include "DB.USnippet.h"
#include "UCSSUtils.h"
#include "UContainers.h"
#include "UExceptions.h"
#include "UFormat.h"
#include "UHTMLTemplate.h"
#include "UHTMLUtils.h"
#include "UInitialLetter.h"
#include "UJavaScriptUtils.h"
#include "UPreferences.h"
#include "UQuery.h"
#include "USnippetHTML.h"
#include "USnippetPageHTML.h"
#include "USnippetPageStructure.h"
#include "UStrUtils.h"
#include "USystemInfo.h"
#include "UWebHost.h"

#include <algorithm>
#include <vector>

namespace
{

const QString cEOL = QStringLiteral("\r\n");

QString ExternalScript()
{
    return TJavaScript::LoadScript(QStringLiteral("external.js"), TEncodingType::etWindows1252);
}

QString OverflowXFixScript()
{
    // Engines without overflow-x need no fix, and the page must not keep a stale handler.
    if (!TIEInfo::SupportsCSSOverflowX())
        return QStringLiteral("window.onload = null;");
    return TJavaScript::LoadScript(QStringLiteral("overflowXFix.js"), TEncodingType::etWindows1252);
}

// Zero means that no checks are made. One day has its own wording so that the text does not read
// "every 1 days"; 7 gives "checked every 7 days".
QString CheckFrequencyText(uint16_t days)
{
    if (days == 0)
        return QStringLiteral("never checked");
    if (days == 1)
        return QStringLiteral("checked every day");
    return Format(QStringLiteral("checked every %d days"), {int(days)});
}

// Gives null when the view does not offer TIntf, so the same call serves as a test of the view's
// kind and as the cast.
template <class TIntf> std::shared_ptr<TIntf> ViewAs(const IViewPtr& view)
{
    return std::dynamic_pointer_cast<TIntf>(view);
}

} // namespace

// ---- TDetailPageHTML -------------------------------------------------------------------------

TDetailPageHTML::TDetailPageHTML(const IViewPtr& view) : fView(view)
{
    Assert(view != nullptr, "TDetailPageHTML.Create: View is nil");
}

TDetailPageHTML::~TDetailPageHTML() = default;

QString TNulPageHTML::Generate()
{
    return {};
}

// The template's name is asked for before any placeholder is resolved, so whatever the name
// depends on must be obtainable by then: on list pages this call is what first gathers the
// snippets.
QString TDetailPageTpltHTML::Generate()
{
    THTMLTemplate tplt(TModuleHandle::Program(), RT_HTML, GetTemplateResName());
    ResolvePlaceholders(tplt);
    return tplt.HTML();
}

void TDetailPageTpltHTML::ResolvePlaceholders(THTMLTemplate& tplt)
{
    tplt.ResolvePlaceholderHTML(QStringLiteral("ResourcePath"),
                                MakeResourcePath(TModuleHandle::Program()));
}

// ---- Basic pages ------------------------------------------------------------------------------

QString TBasicPageTpltHTML::GetTemplateResName() const
{
    return QStringLiteral("info-basic-tplt.html");
}

void TBasicPageTpltHTML::ResolvePlaceholders(THTMLTemplate& tplt)
{
    TDetailPageTpltHTML::ResolvePlaceholders(tplt);
    // The body goes in as HTML, so GetBodyContent has to escape plain text itself, as the new-tab
    // and database-updated pages do with MakeSafeHTMLText.
    tplt.ResolvePlaceholderHTML(QStringLiteral("BodyContent"), GetBodyContent());
}

QString TNewTabPageHTML::GetBodyContent() const
{
    return MakeCompoundTag(QStringLiteral("div"),
                           THTMLAttributes::Make(QStringLiteral("id"), QStringLiteral("newtab")),
                           MakeSafeHTMLText(View()->GetDescription()));
}

QString TDBUpdatedPageHTML::GetBodyContent() const
{
    return MakeCompoundTag(QStringLiteral("h1"), MakeSafeHTMLText(View()->GetDescription())) +
           cEOL +
           MakeCompoundTag(
               QStringLiteral("p"),
               MakeSafeHTMLText(QStringLiteral("The database has been updated successfully.")));
}

// ---- Welcome page -----------------------------------------------------------------------------

QString TWelcomePageHTML::MainDBWebPageURL()
{
    return TWebHost::MainDBWebPageURL();
}

QString TWelcomePageHTML::GetTemplateResName() const
{
    return QStringLiteral("welcome-tplt.html");
}

void TWelcomePageHTML::ResolvePlaceholders(THTMLTemplate& tplt)
{
    TDetailPageTpltHTML::ResolvePlaceholders(tplt);
    tplt.ResolvePlaceholderHTML(QStringLiteral("externalScript"), ExternalScript());

    const TSnippetList* snippets = Database()->GetSnippets();
    const int userCount = snippets->Count(true);
    const int mainCount = snippets->Count(false);
    // Each Have and No pair gets opposite display properties, so the template can carry both
    // wordings and show one. With a userCount of 0, HaveUserDB is hidden and NoUserDB is shown.
    // The two conditions of a pair must stay exact opposites, or both wordings could appear, or
    // neither.
    tplt.ResolvePlaceholderHTML(QStringLiteral("HaveUserDB"), TCSS::DisplayProp(userCount > 0));
    tplt.ResolvePlaceholderHTML(QStringLiteral("NoUserDB"), TCSS::DisplayProp(userCount == 0));
    tplt.ResolvePlaceholderText(QStringLiteral("UserDBCount"), QString::number(userCount));
    tplt.ResolvePlaceholderHTML(QStringLiteral("HaveMainDB"), TCSS::DisplayProp(mainCount > 0));
    tplt.ResolvePlaceholderHTML(QStringLiteral("NoMainDB"), TCSS::DisplayProp(mainCount == 0));
    tplt.ResolvePlaceholderText(QStringLiteral("MainDBCount"), QString::number(mainCount));
    tplt.ResolvePlaceholderText(QStringLiteral("MainDBWebPage"), MainDBWebPageURL());

    const std::shared_ptr<ICompilers> compilers = TCompilersFactory::CreateAndLoadCompilers();
    const bool haveCompilers = compilers->GetAvailableCount() > 0;
    tplt.ResolvePlaceholderHTML(QStringLiteral("HaveCompilers"), TCSS::DisplayProp(haveCompilers));
    tplt.ResolvePlaceholderHTML(QStringLiteral("NoCompilers"), TCSS::DisplayProp(!haveCompilers));
    // This list goes by availability, not by the displayable setting that the compile-results
    // table uses, so an available compiler hidden from that table is still named here.
    QString compilerList;
    for (const std::shared_ptr<ICompiler>& compiler : *compilers)
        if (compiler->IsAvailable())
            compilerList +=
                MakeCompoundTag(QStringLiteral("li"), MakeSafeHTMLText(compiler->GetName())) + cEOL;
    tplt.ResolvePlaceholderHTML(QStringLiteral("CompilerList"), compilerList);

    const std::shared_ptr<IPreferences> prefs = Preferences();
    tplt.ResolvePlaceholderText(QStringLiteral("ProgramAutoCheckFrequency"),
                                CheckFrequencyText(prefs->GetAutoCheckProgramFrequency()));
    tplt.ResolvePlaceholderText(QStringLiteral("DatabaseAutoCheckFrequency"),
                                CheckFrequencyText(prefs->GetAutoCheckDatabaseFrequency()));
}

// ---- Snippet page -----------------------------------------------------------------------------

TSnippetInfoPageHTML::TSnippetInfoPageHTML(const IViewPtr& view) : TDetailPageTpltHTML(view)
{
    // Checked once here, so that Snippet can use the result of the same cast without testing it.
    // The base constructor has already asserted that the view is not null.
    Assert(ViewAs<ISnippetView>(view) != nullptr,
           "TSnippetInfoPageHTML.Create: View is not snippet");
}

TSnippet* TSnippetInfoPageHTML::Snippet() const
{
    return ViewAs<ISnippetView>(View())->GetSnippet();
}

QString TSnippetInfoPageHTML::GetTemplateResName() const
{
    return QStringLiteral("info-snippet-tplt.html");
}

void TSnippetInfoPageHTML::ResolvePlaceholders(THTMLTemplate& tplt)
{
    TDetailPageTpltHTML::ResolvePlaceholders(tplt);
    const TSnippet* snippet = Snippet();
    const TSnippetHTML snippetHTML(snippet);
    const bool userDefined = snippet->UserDefined();
    tplt.ResolvePlaceholderHTML(QStringLiteral("externalScript"), ExternalScript());
    tplt.ResolvePlaceholderHTML(QStringLiteral("overflowXFixScript"), OverflowXFixScript());
    tplt.ResolvePlaceholderHTML(QStringLiteral("SnippetCSSClass"),
                                userDefined ? QStringLiteral("userdb") : QStringLiteral("maindb"));
    // Testing information is for main-database snippets and the edit link for user-defined ones,
    // so exactly one of the two is displayed.
    tplt.ResolvePlaceholderHTML(QStringLiteral("TestingInfo"), TCSS::DisplayProp(!userDefined));
    tplt.ResolvePlaceholderHTML(QStringLiteral("EditLink"), TCSS::DisplayProp(userDefined));
    tplt.ResolvePlaceholderText(
        QStringLiteral("EditEventHandler"),
        TJavaScript::LiteralFunc(QStringLiteral("editSnippet"), {snippet->Name()}));
    // No image is made for a user-defined snippet, whose testing information is hidden above.
    tplt.ResolvePlaceholderHTML(QStringLiteral("TestingInfoImg"),
                                userDefined ? QString() : snippetHTML.TestingImage());
    tplt.ResolvePlaceholderHTML(QStringLiteral("SnippetName"), snippetHTML.SnippetName());
    // The fragments come from the page structure that the preferences hold for this snippet's
    // kind, so snippets of different kinds can be laid out differently.
    tplt.ResolvePlaceholderHTML(
        QStringLiteral("SnippetPageFragments"),
        RenderSnippetPageFragments(snippet,
                                   Preferences()->GetPageStructures()->Pages(snippet->Kind())));
}

// ---- List pages -------------------------------------------------------------------------------

QList<TSnippet*> TSnippetListPageHTML::RequiredSnippets(const TSnippetList& selection) const
{
    // Tests each snippet of the selection in turn. A descendant with a quicker way to find its
    // members can override this, but it must return the same snippets that IsSnippetRequired would
    // accept.
    QList<TSnippet*> required;
    for (TSnippet* snippet : selection)
        if (IsSnippetRequired(snippet))
            required.append(snippet);
    return required;
}

const QList<TSnippet*>& TSnippetListPageHTML::SnippetList() const
{
    // A flag is kept because an empty list is a valid result: judging by the list alone, a page
    // without snippets would repeat the search at every call, and one page calls this several
    // times.
    if (!fHaveSnippetList) {
        // Each display name is made once, not once for each of the many comparisons; names
        // that compare level go to the display-name comparer, which orders them by ID.
        struct TKeyed
        {
            QString DisplayName;
            TSnippet* Snippet;
        };
        const QList<TSnippet*> required = RequiredSnippets(*Query()->GetSelection());
        std::vector<TKeyed> keyed;
        keyed.reserve(std::size_t(required.size()));
        for (TSnippet* snippet : required)
            keyed.push_back({snippet->DisplayName(), snippet});
        // The locale is asked for once for the whole sort, not once per comparison.
        const TTextCompareScope compareScope;
        const TSnippet::TDisplayNameComparer comparer;
        std::stable_sort(
            keyed.begin(), keyed.end(), [&comparer](const TKeyed& left, const TKeyed& right) {
                if (const int result = StrCompareText(left.DisplayName, right.DisplayName))
                    return result < 0;
                // Strictly less, as std::stable_sort requires: two items that compare equal must
                // give false whichever way round they are passed.
                return comparer.Compare(left.Snippet, right.Snippet) < 0;
            });
        fSnippetList.reserve(qsizetype(keyed.size()));
        for (const TKeyed& item : keyed)
            fSnippetList.append(item.Snippet);
        fHaveSnippetList = true;
    }
    return fSnippetList;
}

void TSnippetListPageHTML::WriteSnippetListRows(QString& out) const
{
    // The rows go by display name, so the snippets are met all over memory and most of the
    // time would go waiting for them: each snippet is asked for some rows ahead, and its name
    // once the snippet itself has come.
    constexpr qsizetype cSnippetsAhead = 16;
    constexpr qsizetype cNamesAhead = 8;
    const QList<TSnippet*>& list = SnippetList();
    const qsizetype count = list.size();
    for (qsizetype i = 0; i < count; ++i) {
        const TSnippet* snippet = list[i];
        // The last rows have nothing that far ahead, so the index is tested first. With 20 rows,
        // snippets are asked for up to i = 3 and names up to i = 11.
        if (i + cSnippetsAhead < count) {
            const char* object = reinterpret_cast<const char*>(list[i + cSnippetsAhead]);
            // A request is made for every 64 bytes, so that more than the start of the object is
            // fetched: one of 200 bytes would take four, at offsets 0, 64, 128 and 192.
            for (std::size_t offset = 0; offset < sizeof(TSnippet); offset += 64)
                UContainers::Prefetch(object + offset);
        }
        // Calling Name reads the snippet itself, which from index 16 on was asked for eight rows
        // earlier. The distance for names must therefore stay shorter than the one for snippets,
        // or this line would wait for the very memory it is meant to have ready.
        if (i + cNamesAhead < count)
            UContainers::Prefetch(list[i + cNamesAhead]->Name().constData());
        // The pieces are appended directly to Out instead of being joined in a separate string for
        // each row.
        out += QLatin1StringView("<tr><td class=\"name\">");
        TSnippetHTML::AppendSnippetALink(out, *snippet);
        out += QLatin1StringView("</td><td class=\"desc\">");
        TSnippetHTML(snippet).AppendDescription(out);
        out += QLatin1StringView("</td></tr>\r\n");
    }
}

QString TSnippetListPageHTML::GetTemplateResName() const
{
    // ResolvePlaceholders branches on the same cached list, so the template chosen here and the
    // placeholders filled there agree. A change to one condition needs the same change in the
    // other.
    return SnippetList().isEmpty() ? QStringLiteral("info-empty-selection-tplt.html")
                                   : QStringLiteral("info-snippet-list-tplt.html");
}

void TSnippetListPageHTML::ResolvePlaceholders(THTMLTemplate& tplt)
{
    TDetailPageTpltHTML::ResolvePlaceholders(tplt);
    tplt.ResolvePlaceholderHTML(QStringLiteral("H1Class"), GetH1ClassName());
    tplt.ResolvePlaceholderText(QStringLiteral("Heading"), GetHeading());
    if (!SnippetList().isEmpty()) {
        tplt.ResolvePlaceholderHTML(QStringLiteral("externalScript"), ExternalScript());
        tplt.ResolvePlaceholderText(QStringLiteral("Narrative"), GetNarrative());
        // Rows are a few hundred characters each.
        tplt.ResolvePlaceholderWriter(
            QStringLiteral("SnippetList"), [this](QString& out) { WriteSnippetListRows(out); },
            SnippetList().size() * 320);
    } else
        tplt.ResolvePlaceholderText(QStringLiteral("Note"), GetEmptyListNote());
}

// Kind and letter pages keep this class; the category page overrides it to tell user-defined
// categories from main ones.
QString TSnippetListPageHTML::GetH1ClassName() const
{
    return QStringLiteral("maindb");
}

QString TSnippetListPageHTML::GetHeading() const
{
    return View()->GetDescription();
}

// The gathering of snippets does not pass through here, since this class overrides
// RequiredSnippets with a walk of its own. The base still requires the method, and both must
// accept the same snippets.
bool TCategoryPageHTML::IsSnippetRequired(const TSnippet* snippet) const
{
    return ViewAs<ICategoryView>(View())->GetCategory()->Snippets()->Contains(snippet);
}

QList<TSnippet*> TCategoryPageHTML::RequiredSnippets(const TSnippetList& selection) const
{
    // Both lists are in ID order, so one walk along the two finds the selected snippets the
    // category holds, where a search of the category for each selected snippet would take
    // many more comparisons.
    const TSnippetList& catSnippets = *ViewAs<ICategoryView>(View())->GetCategory()->Snippets();
    QList<TSnippet*> required;
    // This iterator only moves forward, so both lists must be sorted by the same TSnippetID
    // comparison. With category IDs 2, 5, 9 and selected IDs 1, 5, 7: for 1 it stays at 2 and
    // nothing is kept; for 5 it moves to 5, a match; for 7 it moves on to 9, which is past it, so
    // 7 is left out.
    auto cat = catSnippets.begin();
    const auto catEnd = catSnippets.end();
    for (TSnippet* snippet : selection) {
        const TSnippetID id = snippet->ID();
        int order = -1;
        while (cat != catEnd && (order = TSnippetID::Compare((*cat)->ID(), id)) < 0)
            ++cat;
        // The category is used up, and the selected snippets still to come have higher IDs, so
        // none of them can match. Leaving here also means that Order is read below only when it
        // belongs to the current pair.
        if (cat == catEnd)
            break;
        if (order == 0)
            required.append(snippet);
    }
    return required;
}

QString TCategoryPageHTML::GetH1ClassName() const
{
    return ViewAs<ICategoryView>(View())->GetCategory()->UserDefined() ? QStringLiteral("userdb")
                                                                       : QStringLiteral("maindb");
}

QString TCategoryPageHTML::GetNarrative() const
{
    return QStringLiteral("List of selected snippets in this category.");
}

QString TCategoryPageHTML::GetEmptyListNote() const
{
    return QStringLiteral("The current selection contains no snippets in this category.");
}

TSnipKindPageHTML::TSnipKindPageHTML(const IViewPtr& view) : TSnippetListPageHTML(view)
{
    const auto kindView = ViewAs<ISnippetKindView>(view);
    // Has to come before the next line, which uses the result of the cast.
    Assert(kindView != nullptr, "TSnipKindPageHTML.Create: View is not snippet kind");
    fKind = kindView->GetKindInfo().Kind();
}

bool TSnipKindPageHTML::IsSnippetRequired(const TSnippet* snippet) const
{
    return snippet->Kind() == fKind;
}

QString TSnipKindPageHTML::GetHeading() const
{
    return Format(QStringLiteral("%s Snippets"), {View()->GetDescription()});
}

// The description is put in lower case because it falls inside the sentence: "Type" gives "List of
// all type snippets in the current selection."
QString TSnipKindPageHTML::GetNarrative() const
{
    return Format(QStringLiteral("List of all %s snippets in the current selection."),
                  {StrToLower(View()->GetDescription())});
}

QString TSnipKindPageHTML::GetEmptyListNote() const
{
    return Format(QStringLiteral("There are no %s snippets in the current selection."),
                  {StrToLower(View()->GetDescription())});
}

TAlphaListPageHTML::TAlphaListPageHTML(const IViewPtr& view) : TSnippetListPageHTML(view)
{
    const auto letterView = ViewAs<IInitialLetterView>(view);
    Assert(letterView != nullptr, "TAlphaListPageHTML.Create: View is not initial letter");
    fLetter = QString(letterView->GetInitialLetter().ToChar());
}

bool TAlphaListPageHTML::IsSnippetRequired(const TSnippet* snippet) const
{
    // The letter is one unit, so only the name's first unit is compared with it.
    const QString name = snippet->DisplayName();
    // An empty name has no first unit to use as a key, so it goes straight to the comparison and
    // is not cached.
    if (name.isEmpty())
        return StrStartsText(fLetter, name);
    const char16_t first = name.front().unicode();
    // The comparison runs once for each distinct first unit. For the names Abs, Add and Beep it
    // runs for A and for B, while Add takes the answer stored for Abs. The key is the unit as it
    // stands, so "A" and "a" have separate entries, each with its own answer.
    const auto known = fFirstUnitMatches.constFind(first);
    if (known != fFirstUnitMatches.cend())
        return *known;
    const bool matches = StrStartsText(fLetter, name);
    fFirstUnitMatches.insert(first, matches);
    return matches;
}

QString TAlphaListPageHTML::GetNarrative() const
{
    return Format(QStringLiteral("List of selected snippets beginning with the letter %s."),
                  {QString(ViewAs<IInitialLetterView>(View())->GetInitialLetter().ToChar())});
}

QString TAlphaListPageHTML::GetEmptyListNote() const
{
    return Format(
        QStringLiteral(
            "The are no snippets in the current selection that begin with the letter %s."),
        {QString(ViewAs<IInitialLetterView>(View())->GetInitialLetter().ToChar())});
}

// ---- Factory ----------------------------------------------------------------------------------

std::unique_ptr<TDetailPageHTML> TDetailPageHTMLFactory::CreateGenerator(const IViewPtr& view)
{
    // The first interface that matches decides, so the order of these tests matters for a view
    // that offers more than one of them. INulView is a real view object; a null pointer fails
    // every cast and ends at the assertion below.
    if (ViewAs<INulView>(view))
        return std::make_unique<TNulPageHTML>(view);
    if (ViewAs<IStartPageView>(view))
        return std::make_unique<TWelcomePageHTML>(view);
    if (ViewAs<ISnippetView>(view))
        return std::make_unique<TSnippetInfoPageHTML>(view);
    if (ViewAs<ICategoryView>(view))
        return std::make_unique<TCategoryPageHTML>(view);
    if (ViewAs<ISnippetKindView>(view))
        return std::make_unique<TSnipKindPageHTML>(view);
    if (ViewAs<IInitialLetterView>(view))
        return std::make_unique<TAlphaListPageHTML>(view);
    if (ViewAs<INewTabView>(view))
        return std::make_unique<TNewTabPageHTML>(view);
    if (ViewAs<IDBUpdateInfoView>(view))
        return std::make_unique<TDBUpdatedPageHTML>(view);
    // A new kind of view needs its own test above this point, or it ends here.
    Assert(false, "TDetailPageHTMLFactory.CreateGenerator: No HTML generator");
    return nullptr;
}
