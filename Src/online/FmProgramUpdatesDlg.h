#pragma once

#include "FmGenericViewDlg.h"

#include <memory>

class QLabel;
class TProgramUpdateChecker;

// "Check For Program Updates": asks the program-update service once the dialog is on screen and
// offers the download page of a newer release.
class TProgramUpdatesDlg : public TGenericViewDlg
{
    Q_OBJECT

public:
    static void Execute(QWidget* owner);

protected:
    explicit TProgramUpdatesDlg(QWidget* owner = nullptr);
    ~TProgramUpdatesDlg() override;

    void ArrangeForm() override;
    void AfterShowForm() override;

private:
    void CheckForUpdates();
    void DownloadClicked();
    void Rearrange();

    QLabel* lblProgram;
    QLabel* lblPreReleaseMsg;
    QPushButton* btnProgUpdate;
    std::unique_ptr<TProgramUpdateChecker> fUpdateChecker;
    bool fChecked = false;
};
