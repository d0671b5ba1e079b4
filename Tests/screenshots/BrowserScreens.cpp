// Pages of the hosted browser, as the detail pane shows them.
#include "FrDetailView.h"
#include "Screens.h"
#include "TestDBBuilder.h"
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
    // The detail pane's own frame, with its style sheet, showing the page as the pane does and
    // highlighting a text search as the pane does after one (in the description, the source code
    // and the extra information, so the snippet's name in the heading stays as it is).
    auto* frame = new TDetailViewFrame(window.get());
    layout->addWidget(frame);
    frame->Display(TViewFactory::CreateSnippetView(Snippet(QStringLiteral("ReverseStr"))));
    const TTextSearchFilter filter(QStringLiteral("string length"), TSearchLogic::slOr, {});
    frame->HighlightSearchResults(&filter);
    return window;
}
