// Pages of the hosted browser, as the detail pane shows them.
#include "Browser.UControl.h"
#include "Browser.UController.h"
#include "Browser.UHighlighter.h"
#include "Browser.UIOMgr.h"
#include "FrBrowserBase.h"
#include "Hiliter.UCSS.h"
#include "Screens.h"
#include "TestDBBuilder.h"
#include "UDetailPageHTML.h"
#include "UPreferences.h"
#include "USearch.h"
#include "UView.h"

#include <QVBoxLayout>

std::unique_ptr<QWidget> MakeHighlightedDetailScreen()
{
    LoadScreenshotDatabase();
    // A window around the frame, as the main window holds the detail pane.
    auto window = std::make_unique<QWidget>();
    window->setObjectName(QStringLiteral("DetailWindow"));
    window->resize(640, 460);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* frame = new TBrowserBaseFrame(window.get());
    frame->setObjectName(QStringLiteral("frmDetailView"));
    layout->addWidget(frame);
    // The detail pane adds the source highlighter's rules to the frame's own style sheet.
    frame->SetOnBuildCSS([](QObject*, TCSSBuilder& css) {
        THiliterCSS(Preferences()->GetHiliteAttrs()).BuildCSS(css);
    });
    const IViewPtr view = TViewFactory::CreateSnippetView(Snippet(QStringLiteral("ReverseStr")));
    frame->WBController()->IOMgr()->LoadFromString(
        TDetailPageHTMLFactory::CreateGenerator(view)->Generate());
    // The detail pane highlights a text search in these sections only, so the snippet's name in
    // the heading stays as it is.
    TWBHighlighter highlighter(frame->Browser());
    highlighter.SetSearchSectionIDs(std::make_shared<TIStringList>(QStringList{
        QStringLiteral("description"), QStringLiteral("sourcecode"), QStringLiteral("extra")}));
    const TTextSearchFilter filter(QStringLiteral("string length"), TSearchLogic::slOr, {});
    highlighter.HighlightSearchResults(&filter);
    return window;
}
