#pragma once

#include "FmGenericViewDlg.h"

#include <functional>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class TDBUpdateMgr;

// A progress bar drawn inside a log memo at the end of one of its lines. Max and Position are
// remembered while no bar is shown.
class TMemoProgBarMgr
{
public:
    explicit TMemoProgBarMgr(QPlainTextEdit* memo);
    ~TMemoProgBarMgr();
    TMemoProgBarMgr(const TMemoProgBarMgr&) = delete;
    TMemoProgBarMgr& operator=(const TMemoProgBarMgr&) = delete;

    // Shows the bar after the text of line MemoLine (from 0), one line high, up to 2 pixels short
    // of the memo's right edge.
    void Show(int memoLine);
    void Hide();
    bool Showing() const { return fProgressBar != nullptr; }
    int Max() const { return fMax; }
    void SetMax(int max);
    int Position() const { return fPosition; }
    void SetPosition(int position);
    QProgressBar* Bar() const { return fProgressBar; }

private:
    void SetBounds(int memoLine);

    QPlainTextEdit* fMemo;
    QProgressBar* fProgressBar = nullptr;
    int fPosition = 0;
    int fMax = 100;
};

// "Update From Web": downloads the main database from the database-update service into the
// main-database folder, logging each stage. One update per opening of the dialog. Reloading the
// database afterwards is the caller's.
class TDBUpdateDlg : public TGenericViewDlg
{
    Q_OBJECT

public:
    // Shows the dialog modally; true when the local database was updated.
    static bool Execute(QWidget* owner);

    // What "Latest News..." opens (the news dialog); without one the button is disabled.
    using TNewsHook = std::function<void(QWidget* owner)>;
    static void SetNewsHook(TNewsHook hook);

    bool DataUpdated() const { return fDataUpdated; }
    bool Updating() const { return fUpdateMgr != nullptr; }

protected:
    explicit TDBUpdateDlg(QWidget* owner = nullptr);
    ~TDBUpdateDlg() override;

    void ArrangeForm() override;
    TModalResult ModalResultOnEsc() override;
    void closeEvent(QCloseEvent* event) override;

public:
    void reject() override;

private:
    enum class THeadingStyle
    {
        Normal,
        Warning,
        Error
    };

    void DoUpdate();
    void RunUpdate();
    void CancelUpdate();
    void AddLine(const QString& line);
    void SetHeadline(const QString& text, THeadingStyle style);
    void PlaceHeadline();
    // Lets the window paint and take the user's clicks while the update blocks.
    void ProcessMessages();

    QLabel* lblIntro;
    QPushButton* btnDoUpdate;
    QLabel* lblHeadline;
    QLabel* lblError;
    QPlainTextEdit* edProgress;
    QPushButton* btnNews;
    QPushButton* btnCancel;

    std::unique_ptr<TMemoProgBarMgr> fProgressBarMgr;
    bool fDataUpdated = false;
    bool fCancelled = false;
    std::unique_ptr<TDBUpdateMgr> fUpdateMgr;
};
