#pragma once

#include "FmGenericViewDlg.h"
#include "UEncodings.h"
#include "UPreviewDocType.h"

#include <QString>

class IPreview;
class QAction;
class QMenu;
class QStackedWidget;
class QTimer;
class THTMLPreviewFrame;
class TRTFPreviewFrame;
class TTextPreviewFrame;

// Shows a generated document read-only, as plain text, RTF or HTML, with Copy and Select All on
// its pop-up menu and their shortcuts.
class TPreviewDlg : public TGenericViewDlg
{
    Q_OBJECT

public:
    // Shows a copy of DocContent of kind DocType modally, captioned DlgTitle, or "Preview" when
    // that is empty. An RTF document given as text that is not pure ASCII raises ERTF.
    static void Execute(QWidget* owner, const TEncodedData& docContent, const QString& dlgTitle,
                        TPreviewDocType docType = TPreviewDocType::dtPlainText);

protected:
    TPreviewDlg(QWidget* owner, const TEncodedData& docContent, const QString& dlgTitle,
                TPreviewDocType docType);

    void ConfigForm() override;
    void InitForm() override;
    void done(int result) override;

private:
    // The frame that shows documents of the dialog's type, made when first asked for.
    QWidget* ViewerFrame();
    // The page of pcViews that holds Frame.
    QWidget* FindParentTabSheet(QWidget* frame) const;
    void UpdateActions();

    IPreview* fViewer = nullptr;
    TEncodedData fDocContent;
    TPreviewDocType fDocType;
    QString fDlgTitle;
    bool fDisplayed = false;

    QStackedWidget* pcViews;
    QWidget* tsText;
    QWidget* tsRTF;
    QWidget* tsHTML;
    TTextPreviewFrame* frText;
    TRTFPreviewFrame* frRTF;
    THTMLPreviewFrame* frHTML = nullptr;
    QMenu* mnuPreview;
    QAction* actCopy;
    QAction* actSelectAll;
    // Runs the actions' update handlers while the dialog is idle.
    QTimer* fIdleTimer;
};
