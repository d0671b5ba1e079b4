// The detail pane of the main window, with pages of each kind in its tabs.
#include "FrDetail.h"
#include "Screens.h"
#include "TestDBBuilder.h"
#include "UView.h"

#include <QVBoxLayout>

namespace
{
// A window holding the pane, as the main window's right half does, with a tab per view and the
// first one selected.
std::unique_ptr<QWidget> DetailPaneWith(const QList<IViewPtr>& views)
{
    auto window = std::make_unique<QWidget>();
    window->setObjectName(QStringLiteral("DetailPaneWindow"));
    window->resize(640, 480);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* frame = new TDetailFrame(window.get());
    layout->addWidget(frame);
    for (const IViewPtr& view : views)
        frame->CreateTab(view);
    frame->SelectTab(0);
    return window;
}
} // namespace

std::unique_ptr<QWidget> MakeDetailSnippetScreen()
{
    LoadScreenshotDatabase();
    return DetailPaneWith({TViewFactory::CreateSnippetView(Snippet(QStringLiteral("ReverseStr"))),
                           TViewFactory::CreateCategoryView(Category(QStringLiteral("string"))),
                           TViewFactory::CreateNewTabView()});
}

std::unique_ptr<QWidget> MakeDetailCategoryScreen()
{
    LoadScreenshotDatabase();
    return DetailPaneWith({TViewFactory::CreateCategoryView(Category(QStringLiteral("string"))),
                           TViewFactory::CreateSnippetView(Snippet(QStringLiteral("ReverseStr")))});
}

std::unique_ptr<QWidget> MakeDetailWelcomeScreen()
{
    LoadScreenshotDatabase();
    return DetailPaneWith({TViewFactory::CreateStartPageView()});
}
