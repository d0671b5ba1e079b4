// The overview pane on each of its tabs over the screenshot database, with the two tree commands
// in its title bar and one snippet selected.
#include "FrOverview.h"
#include "Screens.h"
#include "UQuery.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QStyle>

namespace
{

std::unique_ptr<QWidget> MakeOverviewScreen(int tabIdx)
{
    LoadScreenshotDatabase();
    auto frame = std::make_unique<TOverviewFrame>();
    frame->resize(280, 420);
    // The icons the main window gives these two commands.
    QStyle* style = QApplication::style();
    auto* collapse = new QAction(
        QIcon::fromTheme(QStringLiteral("list-remove"),
                         style->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton)),
        QStringLiteral("Collapse all sections"), frame.get());
    collapse->setObjectName(QStringLiteral("actCollapseTree"));
    auto* expand = new QAction(
        QIcon::fromTheme(QStringLiteral("list-add"),
                         style->standardIcon(QStyle::SP_ToolBarVerticalExtensionButton)),
        QStringLiteral("Expand all sections"), frame.get());
    expand->setObjectName(QStringLiteral("actExpandTree"));
    frame->AddAction(collapse, TOverviewFrame::cOverviewToolBar);
    frame->AddAction(expand, TOverviewFrame::cOverviewToolBar);
    frame->Initialise(tabIdx);
    frame->Display(Query()->GetSelection(), false);
    if (const QTreeWidgetItem* head = frame->Tree()->topLevelItem(0); head && head->childCount())
        frame->SelectItem(ViewOfNode(head->child(0)));
    return frame;
}

} // namespace

std::unique_ptr<QWidget> MakeOverviewCategorisedScreen()
{
    return MakeOverviewScreen(0);
}

std::unique_ptr<QWidget> MakeOverviewAlphabeticalScreen()
{
    return MakeOverviewScreen(1);
}

std::unique_ptr<QWidget> MakeOverviewSnippetKindScreen()
{
    return MakeOverviewScreen(2);
}
