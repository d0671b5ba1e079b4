#pragma once

#include "Compilers.UGlobals.h"
#include "IntfCommon.h"
#include "UMultiCastEvents.h"

#include <QObject>
#include <functional>
#include <memory>

class ICompilers;
class IView;
class QWidget;
class TSnippet;
class TTempSnippet;

// Owns the list of compilers a window test-compiles with and remembers the snippet it compiled
// last, so that the errors and warnings of that compile can be shown later. The list is read from
// the settings when the manager is made.
class TCompileMgr : public QObject
{
    Q_OBJECT

public:
    using TDisplayProc = std::function<void(const std::shared_ptr<ICompilers>&)>;

    explicit TCompileMgr(QObject* owner);
    ~TCompileMgr() override;

    // Test-compiles Snippet with every available compiler behind a wait dialog owned by
    // UIParent, then hands the compilers to DisplayProc (may be empty). A compile that fails
    // raises EPelorin and the last compiled snippet stays as it was.
    void Compile(QWidget* uiParent, const TSnippet* snippet, const TDisplayProc& displayProc = {});
    bool HaveCompilers() const;
    // Some compiler reported errors or warnings in the last compile.
    bool HaveErrors() const;
    // Shows the errors and warnings of the last compile; there must be some.
    void ShowErrors();

    std::shared_ptr<ICompilers> Compilers() const { return fCompilers; }
    const TSnippet* LastCompiledSnippet() const;
    // When Snippet is the one compiled last, puts the result of every compiler that tested it
    // into Results and answers true; else leaves Results alone.
    bool MergeLastResults(const TSnippet& snippet, TCompileResults& results) const;

    // On a machine where the compilers were never configured, points Free Pascal at the program
    // the system's package installs (or the first "fpc" on the path) and stores that setting.
    // True when it did.
    static bool DetectFreePascal(const std::shared_ptr<ICompilers>& compilers);

private:
    void DBChangeEventHandler(void* sender, const TEventInfo& evtInfo);

    std::unique_ptr<TTempSnippet> fLastCompiledSnippet;
    // What each compiler made of it, untested where a compiler is not available.
    TCompileResults fLastResults;
    std::shared_ptr<ICompilers> fCompilers;
};

// The main window's compile manager: which views can be compiled and which one was.
class TMainCompileMgr : public TCompileMgr
{
    Q_OBJECT

public:
    using TCompileMgr::TCompileMgr;

    // A snippet view whose snippet can be compiled, when some compiler is available.
    bool CanCompile(const std::shared_ptr<IView>& view) const;
    // View shows the snippet compiled last.
    bool IsLastCompiledView(const std::shared_ptr<IView>& view) const;
    // Opens the compilers' configuration on the manager's list; true when the user changed it.
    bool ConfigCompilers();
};
