#pragma once

#include "FrMemoPreview.h"

class QPlainTextEdit;

// The preview frame of plain-text documents: the bytes decoded in their own encoding.
class TTextPreviewFrame : public TMemoPreviewFrame
{
    Q_OBJECT

public:
    explicit TTextPreviewFrame(QWidget* owner);

    // The menu shows on a right click or the context-menu key; the frame does not own it.
    void SetPopupMenu(QMenu* menu) override;

protected:
    QAbstractScrollArea* GetViewCtrl() const override;
    void LoadContent(const TEncodedData& docContent) override;

private:
    QPlainTextEdit* edDisplay;
};
