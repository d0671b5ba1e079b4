#pragma once

// A small database of main and user snippets for the display manager, history and status bar
// tests, and fake panes that record how they are driven.

#include "IntfFrameMgrs.h"
#include "TestDBBuilder.h"
#include "UView.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace dispmgrtest
{

inline TTestSnippet TestSnippet(const QString& name, bool user, const QString& source = {})
{
    TTestSnippet s;
    s.Name = name;
    s.User = user;
    s.Props.Kind = TSnippetKind::skRoutine;
    s.Props.Cat = user ? QStringLiteral("user") : QStringLiteral("main");
    s.Props.SourceCode = source;
    return s;
}

inline IDatabaseEditPtr Edit()
{
    return std::dynamic_pointer_cast<IDatabaseEdit>(Database());
}

// Main snippets X, Y, Z and user snippets S, T; saving writes nothing.
class TestDBFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoadTestDatabase({{"main", "Main Things", false}, {"user", "User Things", true}},
                         {TestSnippet("X", false, "alpha"), TestSnippet("Y", false, "beta"),
                          TestSnippet("Z", false, "gamma"), TestSnippet("S", true, "delta"),
                          TestSnippet("T", true, "epsilon")});
        TDatabaseIOHooks hooks;
        hooks.Write = [](const TSnippetList&, const TCategoryList&, const IDBDataProviderPtr&) {};
        TDatabase::SetIOHooks(hooks);
    }
    void TearDown() override { ClearTestDatabase(); }

    static IViewPtr View(const QString& name, bool user = false)
    {
        TSnippet* snippet = Snippet(name, user);
        EXPECT_NE(snippet, nullptr) << name.toStdString();
        return TViewFactory::CreateSnippetView(snippet);
    }
};

// How a fake pane writes a view in its log: its description, "-" for a null view.
inline QString Desc(const IViewPtr& view)
{
    if (!view)
        return QStringLiteral("<none>");
    if (std::dynamic_pointer_cast<INulView>(view))
        return QStringLiteral("-");
    return view->GetDescription();
}

// The overview: records every call into a log it shares with the detail pane.
class FakeOverview : public ITabbedDisplayMgr, public IPaneInfo, public IOverviewDisplayMgr
{
public:
    explicit FakeOverview(QStringList& log) : fLog(log) {}

    void SelectTab(int tabIdx) override
    {
        fSelectedTab = tabIdx;
        fLog << QStringLiteral("O.SelectTab %1").arg(tabIdx);
    }
    int SelectedTab() override { return fSelectedTab; }
    void NextTab() override { fLog << "O.NextTab"; }
    void PreviousTab() override { fLog << "O.PreviousTab"; }
    bool IsInteractive() override { return Interactive; }
    void Initialise(int tabIdx) override { fLog << QStringLiteral("O.Initialise %1").arg(tabIdx); }
    void Display(const TSnippetList* snippetList, bool force) override
    {
        fLog << QStringLiteral("O.Display %1%2")
                    .arg(snippetList ? snippetList->Count() : -1)
                    .arg(force ? " force" : "");
    }
    void Clear() override { fLog << "O.Clear"; }
    void SelectItem(const IViewPtr& viewItem) override { fLog << "O.SelectItem " + Desc(viewItem); }
    void UpdateTreeState(TTreeNodeAction state) override
    {
        fLog << QStringLiteral("O.UpdateTreeState %1").arg(int(state));
    }
    bool CanUpdateTreeState(TTreeNodeAction state) override
    {
        return state == TTreeNodeAction::taExpandAll;
    }
    void SaveTreeState() override { fLog << "O.SaveTreeState"; }
    void RestoreTreeState() override { fLog << "O.RestoreTreeState"; }

    bool Interactive = false;

private:
    QStringList& fLog;
    int fSelectedTab = 0;
};

// The detail pane: a real list of tabs, each one view, so that the tab rules can be checked
// on what the pane ends up showing, plus the log of calls.
class FakeDetails : public ITabbedDisplayMgr,
                    public IPaneInfo,
                    public IDetailPaneDisplayMgr,
                    public IClipboardMgr,
                    public ISelectionMgr
{
public:
    explicit FakeDetails(QStringList& log) : fLog(log) {}

    // Opens tabs without logging, for a starting state.
    void SetTabs(const QList<IViewPtr>& views, int selected)
    {
        Tabs = views;
        Selected = selected;
    }
    QStringList TabDescs() const
    {
        QStringList result;
        for (const IViewPtr& view : Tabs)
            result << Desc(view);
        return result;
    }

    void SelectTab(int tabIdx) override
    {
        Selected = tabIdx;
        fLog << QStringLiteral("D.SelectTab %1").arg(tabIdx);
    }
    int SelectedTab() override { return Selected; }
    void NextTab() override { fLog << "D.NextTab"; }
    void PreviousTab() override { fLog << "D.PreviousTab"; }
    bool IsInteractive() override { return Interactive; }
    IViewPtr SelectedView() override
    {
        return Selected >= 0 && Selected < Tabs.count() ? Tabs[Selected]
                                                        : TViewFactory::CreateNulView();
    }
    int FindTab(const IViewKeyPtr& viewKey) override
    {
        for (int i = 0; i < Tabs.count(); ++i)
            if (Tabs[i]->GetKey()->IsEqual(viewKey))
                return i;
        return -1;
    }
    void Display(const IViewPtr& view, int tabIdx) override
    {
        EXPECT_TRUE(tabIdx >= 0 && tabIdx < Tabs.count()) << "Display in tab " << tabIdx;
        if (tabIdx >= 0 && tabIdx < Tabs.count())
            Tabs[tabIdx] = view;
        fLog << QStringLiteral("D.Display %1 @%2").arg(Desc(view)).arg(tabIdx);
    }
    void Reload() override { fLog << "D.Reload"; }
    void Clear() override { fLog << "D.Clear"; }
    int CreateTab(const IViewPtr& view) override
    {
        Tabs << view;
        fLog << "D.CreateTab " + Desc(view);
        return Tabs.count() - 1;
    }
    bool IsEmptyTabSet() override { return Tabs.isEmpty(); }
    // The tab that takes a closed one's place is the next, or the previous one for the last.
    void CloseTab(int tabIdx) override
    {
        fLog << QStringLiteral("D.CloseTab %1").arg(tabIdx);
        Tabs.removeAt(tabIdx);
        if (Selected > tabIdx || Selected >= Tabs.count())
            --Selected;
    }
    void CloseMultipleTabs(bool keepSelected) override
    {
        fLog << QStringLiteral("D.CloseMultipleTabs %1").arg(keepSelected);
        if (keepSelected && Selected >= 0) {
            Tabs = {Tabs[Selected]};
            Selected = 0;
        } else {
            Tabs.clear();
            Selected = -1;
        }
    }
    bool CanCopy() override { return CopyOK; }
    void CopyToClipboard() override { fLog << "D.CopyToClipboard"; }
    bool CanSelectAll() override { return !CopyOK; }
    void SelectAll() override { fLog << "D.SelectAll"; }

    QList<IViewPtr> Tabs;
    int Selected = -1;
    bool Interactive = false;
    bool CopyOK = false;

private:
    QStringList& fLog;
};

} // namespace dispmgrtest
