#pragma once

#include "IntfFrameMgrs.h"

#include <QWidget>

class QAbstractScrollArea;
class QFrame;
class QTextCursor;
class QTextDocument;

// The base of the preview frames that show a document as text in an edit control: the control,
// read-only, fills a sunken panel, shows the text in the program's fixed font with a margin,
// without wrapping, and offers copying its selection and selecting all of it.
class TMemoPreviewFrame : public QWidget,
                          public IClipboardMgr,
                          public ISelectionMgr,
                          public IPreview
{
    Q_OBJECT

public:
    explicit TMemoPreviewFrame(QWidget* owner);

    // IPreview: shows the document in the control, replacing what it showed.
    void Display(const TEncodedData& docContent) override;
    // IClipboardMgr: copying needs selected text.
    bool CanCopy() override;
    void CopyToClipboard() override;
    // ISelectionMgr: selecting all needs some text.
    bool CanSelectAll() override;
    void SelectAll() override;

protected:
    // The edit control that shows the document: a QPlainTextEdit or a QTextEdit.
    virtual QAbstractScrollArea* GetViewCtrl() const = 0;
    // Puts the document into the view control.
    virtual void LoadContent(const TEncodedData& docContent) = 0;

    // Gives a new view control, made by a descendant in pnlView, the frame's settings.
    void SetupViewCtrl(QAbstractScrollArea* ctrl);

    QFrame* pnlView;

private:
    QTextDocument* Document() const;
    QTextCursor Cursor() const;
};
