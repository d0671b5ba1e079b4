/*
 * Shows one view at a time as an HTML page in an embedded browser, with the style rules and pop-up
 * menus that belong to it. Display waits for the engine, has the loader turn the view into HTML
 * and then, for a snippet, marks the words of the latest text search. The constructor makes a menu
 * and a command bar under the same kind number, so an action added later by kind lands in the menu
 * that the browser's pop-up request names. The detail style rules are laid over those of the base
 * frame.
 */
#include "FrDetailView.h"

#include "Browser.UController.h"
#include "Browser.UHighlighter.h"
#include "Browser.UIOMgr.h"
#include "Browser.UUIMgr.h"
#include "Hiliter.UCSS.h"
#include "UCSSBuilder.h"
#include "UCSSUtils.h"
#include "UColours.h"
#include "UDetailPageHTML.h"
#include "UExceptions.h"
#include "UFontHelper.h"
#include "UIStringList.h"
#include "UPreferences.h"
#include "UQuery.h"
#include "USearch.h"
#include "USystemInfo.h"
#include "UWBCommandBars.h"

#include <QFont>
#include <QFontInfo>

namespace
{
// The sections of a snippet's page whose words a text search may mark; the name in the heading
// is not among them.
const QStringList cSearchSections = {QStringLiteral("description"), QStringLiteral("sourcecode"),
                                     QStringLiteral("extra")};

// The font the pages' text is set in. The style sheet names the family the desktop really shows
// for it: an alias such as "Sans Serif" means something to Qt only, not to the engine.
QFont ContentFont()
{
    QFont font;
    TFontHelper::SetContentFont(font);
    font.setFamily(QFontInfo(font).family());
    return font;
}

// Works on a copy of the font, so the caller can derive several sizes from one content font.
QFont Resized(QFont font, int extraPoints, bool bold)
{
    // A font sized in pixels reports -1 points, so the size then comes from the font as resolved.
    // With 10 points and extraPoints 2 the result is 12.
    const int points = font.pointSize() > 0 ? font.pointSize() : QFontInfo(font).pointSize();
    font.setPointSize(points + extraPoints);
    font.setBold(bold);
    return font;
}

// The rule for Selector, new or as an earlier builder left it.
TCSSSelector* Rule(TCSSBuilder& css, const QString& selector)
{
    if (TCSSSelector* rule = css.GetSelector(selector))
        return rule;
    return css.AddSelector(selector);
}

// Goes through Rule, so a selector the base frame has already styled gets these properties added
// to its existing rule.
void AddRule(TCSSBuilder& css, const QString& selector, const QStringList& props)
{
    TCSSSelector* rule = Rule(css, selector);
    for (const QString& p : props)
        rule->AddProperty(p);
}
} // namespace

// TDetailPageLoader

TDetailPageLoader::TDetailPageLoader(TWBController* wbController) : fWBController(wbController)
{
    Assert(wbController != nullptr, "TDetailPageLoader.Create: WBController is nil");
}

void TDetailPageLoader::LoadPage(const IViewPtr& view)
{
    Assert(view != nullptr, "TDetailPageLoader.LoadPage: View is nil");
    // The generator is chosen by the view and is freed when the method ends, also when generating
    // or loading throws.
    const std::unique_ptr<TDetailPageHTML> generator =
        TDetailPageHTMLFactory::CreateGenerator(view);
    fWBController->IOMgr()->LoadFromString(generator->Generate());
}

// TDetailViewFrame

TDetailViewFrame::TDetailViewFrame(QWidget* owner)
    : TBrowserBaseFrame(owner), fPopupMenuMgr(new TWBPopupMenuMgr(this)),
      fCommandBars(std::make_unique<TWBCommandBarMgr>())
{
    setObjectName(QStringLiteral("frmDetailView"));
    // The kinds must stay consecutive numbers from Default to Unknown, since the loop counts
    // through them to give each one a menu.
    for (TCommandBarID kind = WBMenuKind::Default; kind <= WBMenuKind::Unknown; ++kind) {
        TWBPopupMenu* menu = fPopupMenuMgr->AddMenu(kind);
        menu->setObjectName(QStringLiteral("mnuBrowser%1").arg(kind));
        // The default, control, table and selection menus also offer the page's own commands.
        const bool offersPageCommands = kind == WBMenuKind::Default ||
                                        kind == WBMenuKind::Control || kind == WBMenuKind::Table ||
                                        kind == WBMenuKind::TextSelect;
        fCommandBars->AddCommandBar(kind, offersPageCommands ? new TWBDefaultPopupMenuWrapper(menu)
                                                             : new TWBPopupMenuWrapper(menu));
    }
    // The handler captures the bare frame pointer, so it may be called only while the frame and
    // its menu manager exist.
    WBController()->UIMgr()->SetOnMenuPopup(
        [this](QObject*, const QPoint& pt, int kind, const THTMLElem& elem, bool& handled) {
            fPopupMenuMgr->Popup(TCommandBarID(kind), pt, elem);
            // Ours or none: the engine never shows a menu of its own.
            handled = true;
        });
    fPageLoader = std::make_unique<TDetailPageLoader>(WBController());
}

TDetailViewFrame::~TDetailViewFrame()
{
    // The loader and the bars go before the base frame takes the browser down.
    fPageLoader.reset();
    fCommandBars.reset();
}

void TDetailViewFrame::Display(const IViewPtr& view)
{
    WaitForEngine();
    // An error thrown here leaves Display at once, so no words are marked for a page that did not
    // load.
    fPageLoader->LoadPage(view);
    WBController()->UIMgr()->ClearSelection();
    if (!std::dynamic_pointer_cast<ISnippetView>(view))
        return;
    // There may be no search yet. The filter is then null, the cast below gives null as well, and
    // the page stays unmarked.
    const ISearchPtr search = Query()->GetLatestSearch();
    const ISearchFilterPtr filter = search ? search->GetFilter() : nullptr;
    if (std::dynamic_pointer_cast<ITextSearchFilter>(filter))
        HighlightSearchResults(filter.get());
}

void TDetailViewFrame::HighlightSearchResults(const ISearchFilter* filter)
{
    Assert(filter != nullptr, "TDetailViewFrame.HighlightSearchResults: Filter is nil");
    // A null result means a filter of some other kind, which has no words to mark; Display tests
    // for this before it calls.
    const auto* textFilter = dynamic_cast<const ITextSearchFilter*>(filter);
    Assert(textFilter != nullptr,
           "TDetailViewFrame.HighlightSearchResults: There is no current text search");
    TWBHighlighter highlighter(Browser());
    // The sections are set before the highlighting call so that they are in force for it.
    highlighter.SetSearchSectionIDs(std::make_shared<TIStringList>(cSearchSections));
    highlighter.HighlightSearchResults(textFilter);
}

bool TDetailViewFrame::IsInteractive()
{
    return IsBrowserActive();
}

void TDetailViewFrame::SetExternalObj(const IWBExternal12Ptr& obj)
{
    WBController()->UIMgr()->SetExternScript(obj);
}

void TDetailViewFrame::SetDragDropHandler(const std::shared_ptr<IDropTarget>& obj)
{
    WBController()->UIMgr()->SetDropTarget(obj);
}

void TDetailViewFrame::AddAction(QAction* action, TCommandBarID id)
{
    fCommandBars->AddAction(action, id);
}

void TDetailViewFrame::AddAction(QAction* action, const TCommandBarIDs& ids)
{
    fCommandBars->AddAction(action, ids);
}

void TDetailViewFrame::AddSpacer(TCommandBarID id)
{
    fCommandBars->AddSpacer(id);
}

void TDetailViewFrame::AddSpacer(const TCommandBarIDs& ids)
{
    fCommandBars->AddSpacer(ids);
}

void TDetailViewFrame::SetImages(TImageList* images)
{
    fCommandBars->SetImages(images);
}

QMenu* TDetailViewFrame::PopupMenu(TCommandBarID kind) const
{
    return fPopupMenuMgr->Menu(kind);
}

void TDetailViewFrame::BuildCSS(TCSSBuilder& css)
{
    // The base rules come first; the detail rules then extend them through Rule.
    TBrowserBaseFrame::BuildCSS(css);
    BuildDetailCSS(css, TIEInfo::MajorVersion());
}

void TDetailViewFrame::BuildDetailCSS(TCSSBuilder& css, int engineMajorVersion)
{
    // Version 8 gives false and 9 gives true.
    const bool overflowX = engineMajorVersion > 8;
    const QFont content = ContentFont();
    const TCSSBorderStyle solid = TCSSBorderStyle::cbsSolid;
    const TCSSBorderSide all = TCSSBorderSide::cssAll;
    AddRule(css, QStringLiteral("body"),
            {TCSS::FontProps(content, clWindowText), TCSS::BackgroundColorProp(clWindow)});
    // The table's background is grey and its cells have the window colour, so the grey shows in
    // the gaps between cells as grid lines.
    AddRule(css, QStringLiteral("table"),
            {TCSS::FontProps(content, clWindowText), TCSS::BackgroundColorProp(clGrayText)});
    AddRule(css, QStringLiteral("td"), {TCSS::BackgroundColorProp(clWindow)});
    AddRule(css, QStringLiteral("h1"),
            {TCSS::FontProps(Resized(content, 2, true), clWindowText),
             TCSS::BorderProp(TCSSBorderSide::cssBottom, 1, solid, clGrayText)});
    AddRule(css, QStringLiteral("h2"), {TCSS::FontProps(Resized(content, 0, true), clWindowText)});
    // The more specific selector wins over plain h2. With a 10-point content font h1 gets 12
    // points, h2 10 and a heading in active text 11; inside a snippet list the next rule brings
    // that back to 10.
    AddRule(css, QStringLiteral(".active-text h2"),
            {TCSS::FontProps(Resized(content, 1, true), clWindowText)});
    AddRule(css, QStringLiteral(".snippet-list .active-text h2"),
            {TCSS::FontProps(Resized(content, 0, true), clWindowText)});
    AddRule(css, QStringLiteral(".optionbox"), {TCSS::BorderProp(all, 1, solid, clGrayText)});
    AddRule(css, QStringLiteral(".userdb"),
            {TCSS::ColorProp(Preferences()->GetDBHeadingColour(true))});
    AddRule(css, QStringLiteral(".maindb"),
            {TCSS::ColorProp(Preferences()->GetDBHeadingColour(false))});
    QFont newTab = content;
    // A fixed size that does not follow the content font; newTab is a copy, so content keeps its
    // own size.
    newTab.setPointSize(36);
    AddRule(css, QStringLiteral("#newtab"), {TCSS::FontProps(newTab, cl3DLight)});

    // The highlighter's rules go in first, so that a rule it made for its main class is found
    // below and extended with the background and scrolling.
    THiliterCSS(Preferences()->GetHiliteAttrs()).BuildCSS(css);
    QStringList source = {TCSS::BackgroundColorProp(Preferences()->GetSourceCodeBGColour())};
    if (overflowX)
        source << TCSS::OverflowProp(TCSSOverflowValue::covAuto, TCSSOverflowDirection::codX);
    AddRule(css, QLatin1Char('.') + THiliterCSS::GetMainCSSClassName(), source);
    if (overflowX)
        AddRule(css, QStringLiteral("#compile-results"),
                {TCSS::OverflowProp(TCSSOverflowValue::covAuto, TCSSOverflowDirection::codX)});
    // Browsers set th in bold by default, so the normal weight has to be asked for.
    AddRule(
        css, QStringLiteral(".comptable th"),
        {TCSS::BackgroundColorProp(cl3DLight), TCSS::FontWeightProp(TCSSFontWeight::cfwNormal)});
}
