// Pages of the hosted browser, as the detail pane shows them.
#include "Browser.UControl.h"
#include "Browser.UHighlighter.h"
#include "Browser.UIOMgr.h"
#include "Screens.h"
#include "TestDBBuilder.h"
#include "UDetailPageHTML.h"
#include "USearch.h"
#include "UView.h"

#include <QVBoxLayout>

namespace
{
// A window holding a browser, with the I/O manager that loads its pages.
class TBrowserWindow final : public QWidget
{
public:
    TBrowserWindow()
    {
        setObjectName(QStringLiteral("BrowserWindow"));
        resize(640, 420);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        fBrowser = new TWebBrowser(this);
        fBrowser->setObjectName(QStringLiteral("wbBrowser"));
        layout->addWidget(fBrowser);
        fIOMgr = std::make_unique<TWBIOMgr>(fBrowser);
    }

    TWebBrowser* Browser() const { return fBrowser; }
    TWBIOMgr* IOMgr() const { return fIOMgr.get(); }

private:
    TWebBrowser* fBrowser;
    std::unique_ptr<TWBIOMgr> fIOMgr;
};
} // namespace

std::unique_ptr<QWidget> MakeHighlightedDetailScreen()
{
    LoadScreenshotDatabase();
    auto window = std::make_unique<TBrowserWindow>();
    const IViewPtr view = TViewFactory::CreateSnippetView(Snippet(QStringLiteral("ReverseStr")));
    window->IOMgr()->LoadFromString(TDetailPageHTMLFactory::CreateGenerator(view)->Generate());
    // The detail pane highlights a text search in these sections only, so the snippet's name in
    // the heading stays as it is.
    TWBHighlighter highlighter(window->Browser());
    highlighter.SetSearchSectionIDs(std::make_shared<TIStringList>(QStringList{
        QStringLiteral("description"), QStringLiteral("sourcecode"), QStringLiteral("extra")}));
    const TTextSearchFilter filter(QStringLiteral("string length"), TSearchLogic::slOr, {});
    highlighter.HighlightSearchResults(&filter);
    return window;
}
