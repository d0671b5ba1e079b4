#pragma once

#include "Compilers.UGlobals.h"
#include "FmGenericViewDlg.h"

#include <QList>
#include <memory>

class ICompiler;
class QAction;
class QLabel;
class QScrollArea;
class TCompileMgr;
class TSnippet;

// Test-compiles a snippet as soon as it is on screen and shows one line per available compiler
// with a lamp for its result; the errors and warnings of the compile are one button away.
class TTestCompileDlg : public TGenericViewDlg
{
    Q_OBJECT

public:
    static void Execute(QWidget* aOwner, TCompileMgr* aCompileMgr, const TSnippet* aSnippet);

    // The most compiler lines shown before the list scrolls, and the widest the body grows.
    static constexpr int cMaxVisibleLines = 8;
    static constexpr int cMaxBodyWidth = 760;

    // One compiler's line: its name and the lamp of its last result.
    class TCompilerCtrl : public QWidget
    {
    public:
        TCompilerCtrl(const std::shared_ptr<ICompiler>& compiler, QWidget* parent);
        std::shared_ptr<ICompiler> Compiler() const { return fCompiler; }
        TCompileResult CompileResult() const { return fCompileResult; }
        void SetCompileResult(TCompileResult value);
        int LineHeight() const;

    protected:
        void paintEvent(QPaintEvent* event) override;
        void changeEvent(QEvent* event) override;

    private:
        std::shared_ptr<ICompiler> fCompiler;
        TCompileResult fCompileResult = TCompileResult::crQuery;
    };

    // The compiler lines, in compiler order.
    const QList<TCompilerCtrl*>& CompilerCtrls() const { return fCompilerCtrlList; }

protected:
    TTestCompileDlg(QWidget* aOwner, TCompileMgr* aCompileMgr, const TSnippet* aSnippet);

    void ConfigForm() override;
    void ArrangeForm() override;
    void AfterShowForm() override;

private:
    void UpdateActions();
    void ScrollBy(int delta);

    QLabel* lblSnippetNameDesc;
    QLabel* lblSnippetName;
    QScrollArea* sbCompilers;
    QWidget* pnlCompilers;
    QPushButton* btnViewErrors;
    QAction* actViewErrors;
    QAction* actScrollPageUp;
    QAction* actScrollPageDown;
    QAction* actScrollLineUp;
    QAction* actScrollLineDown;

    const TSnippet* fSnippet; // not owned
    TCompileMgr* fCompileMgr; // not owned
    QList<TCompilerCtrl*> fCompilerCtrlList;
    bool fInitialising = true;
};
