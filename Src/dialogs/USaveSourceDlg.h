#pragma once

#include "UCommonDlg.h"
#include "UEncodings.h"
#include "USaveSourceMgr.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// The save dialog of generated source: the file dialog with the file type, plus the comment
// style, truncation, highlighting and encoding choices and a Preview button that shows what
// would be written. The encodings offered follow the selected file type.
class TSaveSourceDlg : public TSaveDialogEx, public ISaveSourceDlgUI
{
    Q_OBJECT

public:
    explicit TSaveSourceDlg(QWidget* aOwner);

    // Runs the dialog modally over Params as the save managers expect; True on OK, Params then
    // holding the file name, filter and choices.
    bool Execute(TSaveSourceDlgParams& params);

    // The runner the managers use: the dialog over the active window.
    static bool Run(TSaveSourceDlgParams& params);

    // Save: asks the manager about the name typed first; a refused name keeps the dialog open.
    void accept() override;

    // ISaveSourceDlgUI
    void ShowError(const QString& message) override;
    bool Confirm(const QString& question) override;
    void ShowPreview(const TEncodedData& document, const QString& title,
                     TPreviewDocType docType) override;

protected:
    // Sets the dialog up from Params, which must outlive it, as Execute does before it runs.
    void LoadParams(TSaveSourceDlgParams& params);

    bool WantsHelpButton() const override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    // The 1-based filter the user has selected now.
    int CurrentFilterIndex() const;
    void DoTypeChange();
    void EncodingChange();
    void PreviewClick();
    // Params with the choices of the controls now.
    TSaveSourceDlgParams CurrentChoices() const;
    TCommentStyle SelectedCommentStyle() const;

    QLabel* lblCommentStyle;
    QComboBox* cmbCommentStyle;
    QCheckBox* chkTruncateComment;
    QCheckBox* chkSyntaxHilite;
    QLabel* lblEncoding;
    QComboBox* cmbEncoding;
    QPushButton* btnPreview;

    TSaveSourceDlgParams* fParams = nullptr;
    int fSelectedFilterIdx = 1;
    TEncodingType fSelectedEncoding = TEncodingType::etSysDefault;
    // The last encoding the user picked in the box, selected again whenever a type offers it.
    TEncodingType fChosenEncoding = TEncodingType::etSysDefault;
};

// Makes the save managers (annotated source and units) use TSaveSourceDlg.
void InstallSaveSourceDlg();
