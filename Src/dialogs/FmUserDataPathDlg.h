#pragma once

#include "FmGenericViewDlg.h"

#include <QList>
#include <memory>

class QAction;
class QCloseEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class TUserDataPathDlgProgressFrame;
class TUserDBMove;

// Gives the user-database manager this dialog as its window for moving the user data folder; its
// other windows stay as installed.
void InstallUserDataPathDlg();

// Moves the user database to a folder the user chooses, or back to its default folder, showing
// the move's progress over the group whose command started it. The dialog cannot be closed while
// a move runs.
class TUserDataPathDlg : public TGenericViewDlg
{
    Q_OBJECT

public:
    static void Execute(QWidget* owner);

    ~TUserDataPathDlg() override;

    // The folder the move group names: trimmed, without trailing path delimiters.
    QString NewDirFromEditCtrl() const;

protected:
    explicit TUserDataPathDlg(QWidget* owner);

    void ConfigForm() override;
    void ArrangeForm() override;
    TModalResult ModalResultOnEsc() override;
    void done(int result) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void actBrowseExecute();
    void actMoveExecute();
    void actDefaultPathExecute();
    void UpdateActions();
    // Asks, then moves the database to NewDir showing progress over Group. Errors reach the
    // program's exception handler.
    void DoMove(const QString& newDir, QGroupBox* group);
    void MoveWithProgress(const QString& newDir, QGroupBox* group);
    // Disables or enables every control but the progress frame: a disabled window could not
    // show the frame as live.
    void SetControlsEnabled(bool enabled);

    void CopyFileHandler(int percent);
    void DeleteFileHandler(int percent);

    std::unique_ptr<TUserDBMove> fMover;
    bool fMoving = false;

    QLabel* lblInstructions;
    QLabel* lblWarning;
    QGroupBox* gbMove;
    QLabel* lblPath;
    QLineEdit* edPath;
    QPushButton* btnBrowse;
    QLabel* lblExplainMove;
    QPushButton* btnMove;
    QGroupBox* gbRestore;
    QLabel* lblExplainDefaultPath;
    QPushButton* btnDefaultPath;
    TUserDataPathDlgProgressFrame* frmProgress;

    QAction* actBrowse;
    QAction* actMove;
    QAction* actDefaultPath;
};
