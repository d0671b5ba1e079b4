#pragma once

#include "UBaseObjects.h"
#include "UCommonDlg.h"
#include "UFileDlgHooks.h"

#include <functional>

// The program's open or save dialog for a manager's TFileDlgParams: when the user chooses OK,
// the manager's CanClose is asked with the typed name (made absolute against the folder shown)
// and the filter selected, and the dialog stays open when it says no. Its messages show over the
// dialog.
class TCheckedFileDialog : public TFileDialogEx
{
    Q_OBJECT

public:
    using TCanClose = decltype(TFileDlgParams::CanClose);

    TCheckedFileDialog(QWidget* aOwner, TFileDlgKind kind);

    void SetCanClose(TCanClose canClose);
    // The text of the file-name box, with the dialog's folder in front when it has no path;
    // empty when the box is.
    QString TypedFileName() const;

    void accept() override;

private:
    TCanClose fCanClose;
};

// Runs the dialogs that the managers describe with TFileDlgParams.
class TFileDlgUIRunner : public TNoConstructObject
{
public:
    // Lets a caller add to the dialog (extra controls, connections) before it is shown.
    using TCustomiser = std::function<void(TCheckedFileDialog& dlg)>;

    // Shows the dialog Params describe over Owner until the user closes it; on OK, Params'
    // FileName and FilterIndex hold the choice and True is answered. A name the check refuses
    // keeps the dialog open; an open dialog with a check leaves the test for a missing file to it.
    static bool Run(TFileDlgParams& params, QWidget* aOwner = nullptr,
                    const TCustomiser& customise = {});
    // A runner for a manager's SetDialogRunner: Run with no owner.
    static TFileDlgRunner Runner(const TCustomiser& customise = {});
};
