#pragma once

#include "FrMemoPreview.h"

class QTextEdit;

// The preview frame of RTF documents, shown as the program's RTF reader understands them.
class TRTFPreviewFrame : public TMemoPreviewFrame
{
    Q_OBJECT

public:
    explicit TRTFPreviewFrame(QWidget* owner);

    // The menu shows on a right click or the context-menu key; the frame does not own it.
    void SetPopupMenu(QMenu* menu) override;

protected:
    QAbstractScrollArea* GetViewCtrl() const override;
    // RTF is 7-bit ASCII: a document given as text must hold only ASCII characters, else ERTF.
    void LoadContent(const TEncodedData& docContent) override;

private:
    QTextEdit* reView;
};
