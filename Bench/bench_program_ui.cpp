// How fast the main window answers the user with 10,000 main and 2,000 user snippets loaded: from
// its creation to ready (enabled, its first page shown), a text search from the find dialog (the
// dialog driven as the user does, from its OK to the overview drawn with what was found), and
// the complete refresh that follows a preferences change (from the dialog's OK to both panes
// drawn again).
#include "BenchDB.h"
#include "BenchUI.h"
#include "Browser.UEngine.h"
#include "FmMain.h"
#include "FrDetail.h"
#include "FrOverview.h"
#include "UPreferencePages.h"
#include "UPreferences.h"
#include "UQuery.h"
#include "USnippetPageStructure.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <unistd.h>

namespace
{
constexpr int cMainCount = 10000;
constexpr int cUserCount = 2000;

// Waits, handling events, until Done holds or 30 s have passed.
bool WaitFor(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.hasExpired(30000))
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Runs Drive on the first modal dialog of class ClassName once it is up.
void WhenModalUp(const char* className, std::function<void(QDialog*)> drive)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dlg || !dlg->inherits(className) || !dlg->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        drive(dlg);
    });
    timer->start();
}

std::unique_ptr<TMainForm> ReadyForm()
{
    auto form = std::make_unique<TMainForm>();
    form->resize(1000, 700);
    form->show();
    auto* detail = form->findChild<TDetailFrame*>();
    if (!WaitFor([&] { return form->isEnabled() && detail && !detail->IsEmptyTabSet(); }))
        return nullptr;
    return form;
}

int TopLevelNodes(const TMainForm& form)
{
    auto* overview = form.findChild<TOverviewFrame*>(QStringLiteral("frmOverview"));
    return overview ? overview->Tree()->topLevelItemCount() : 0;
}

void BM_MainWindowReady(benchmark::State& state)
{
    BenchDB::LoadProgramDatabase(cMainCount, cUserCount);
    for (auto _ : state) {
        std::unique_ptr<TMainForm> form = ReadyForm();
        if (!form)
            state.SkipWithError("the main window did not become ready");
        state.PauseTiming();
        if (form)
            form->close();
        form.reset();
        state.ResumeTiming();
    }
    state.counters["peak_rss_MiB"] = BenchDB::PeakRSSMiB();
    state.SetLabel("goal: under 1 s");
}
// The goal: under 1 s.
BENCHMARK(BM_MainWindowReady)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FindTextFromTheDialog(benchmark::State& state)
{
    BenchDB::LoadProgramDatabase(cMainCount, cUserCount);
    std::unique_ptr<TMainForm> form = ReadyForm();
    if (!form) {
        state.SkipWithError("the main window did not become ready");
        return;
    }
    QAction* find = form->findChild<QAction*>(QStringLiteral("actFindText"));
    QAction* showAll = form->findChild<QAction*>(QStringLiteral("actFindClear"));
    const int allNodes = TopLevelNodes(*form);
    int found = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        WhenModalUp("TFindTextDlg", [&](QDialog* dlg) {
            dlg->findChild<QComboBox*>(QStringLiteral("cbFindText"))
                ->setEditText(QStringLiteral("MainSnippet77"));
            clock.start();
            dlg->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        });
        find->trigger();
        // The overview is drawn once the action returns; let it paint.
        QCoreApplication::processEvents();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        found = Query()->GetSelection()->Count();
        if (showAll && showAll->isEnabled())
            showAll->trigger();
        else
            Query()->Reset();
        WaitFor([&] { return TopLevelNodes(*form) == allNodes; });
    }
    state.counters["found"] = found;
    state.SetLabel("goal: under 150 ms");
    form->close();
}
// The goal: under 150 ms.
BENCHMARK(BM_FindTextFromTheDialog)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_RefreshAfterPreferencesChange(benchmark::State& state)
{
    BenchDB::LoadProgramDatabase(cMainCount, cUserCount);
    TDefaultPageStructures::SetDefaults(*Preferences()->GetPageStructures());
    std::unique_ptr<TMainForm> form = ReadyForm();
    if (!form) {
        state.SkipWithError("the main window did not become ready");
        return;
    }
    QAction* prefs = form->findChild<QAction*>(QStringLiteral("actPreferences"));
    bool include = false;
    for (auto _ : state) {
        QElapsedTimer clock;
        // Takes the first part of the free-form layout out, or puts it back: a change that
        // needs the display redrawn.
        WhenModalUp("TPreferencesDlg", [&](QDialog* dlg) {
            auto* tabs = dlg->findChild<QTabWidget*>(QStringLiteral("pcMain"));
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->findChild<QComboBox*>(QStringLiteral("cbSnippetKinds")))
                    tabs->setCurrentIndex(i);
            const char* list = include ? "lbAvailableFragments" : "lbUsedFragments";
            auto* parts = dlg->findChild<QListWidget*>(QString::fromLatin1(list));
            parts->setCurrentRow(0);
            dlg->findChild<QAction*>(
                   QString::fromLatin1(include ? "actIncludeFragment" : "actExcludeFragment"))
                ->trigger();
            clock.start();
            dlg->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        });
        prefs->trigger();
        QCoreApplication::processEvents();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        include = !include;
    }
    state.counters["snippets"] = Query()->GetSelection()->Count();
    state.SetLabel("goal: under 150 ms");
    form->close();
    TDefaultPageStructures::SetDefaults(*Preferences()->GetPageStructures());
}
// The goal: under 150 ms.
BENCHMARK(BM_RefreshAfterPreferencesChange)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);
} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    PrepareWindowBenchmarks(home);
    TWBEngine::RegisterSchemes();
    QApplication app(argc, argv);
    RegisterPreferencePages();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
