#pragma once

#include "Compilers.UIntfs.h"
#include "FmGenericOKDlg.h"

#include <array>
#include <memory>

class QListWidget;
class QTabWidget;
class TCompilerBannerMgr;
class TCompilerListMgr;
class TCompilersDlgBaseFrame;

// "Configure Compilers": each compiler's executable, switches, namespaces, search folders and
// log prefixes, edited on a copy of the compiler list. Only OK changes the caller's list, and
// stores it in the settings.
class TCompilersDlg : public TGenericOKDlg
{
    Q_OBJECT

public:
    // Edits a copy of ACompilers (an IAssignable list); on OK the copy replaces ACompilers'
    // compilers and is saved. Answers whether OK was chosen.
    static bool Execute(QWidget* aOwner, const std::shared_ptr<ICompilers>& aCompilers);

protected:
    explicit TCompilersDlg(QWidget* aOwner);
    ~TCompilersDlg() override;

    void ArrangeForm() override;
    void InitForm() override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::shared_ptr<ICompilers> LocalCompilers() const { return fLocalCompilers; }
    void SetCompilers(const std::shared_ptr<ICompilers>& compilers);

private:
    void SelectCompiler();
    void UpdateCurrentCompiler();
    // The first compiler whose executable will not do, with its message; empty when all do.
    QString CheckCompilers() const;
    void DetectCompilers();

    std::unique_ptr<TCompilerListMgr> fCompListMgr;
    std::unique_ptr<TCompilerBannerMgr> fBannerMgr;
    std::shared_ptr<ICompiler> fCurCompiler;
    std::shared_ptr<ICompilers> fLocalCompilers;
    std::array<TCompilersDlgBaseFrame*, 5> fFrames;

    QListWidget* lbCompilers;
    QWidget* pbBanner;
    QTabWidget* pcCompiler = nullptr;
    QWidget* tsCompiler;
    QWidget* tsSwitches;
    QWidget* tsNamespaces;
    QWidget* tsSearchDirs;
    QWidget* tsLog;
    QPushButton* btnDetect;
};
