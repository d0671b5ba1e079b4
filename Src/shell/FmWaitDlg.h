#pragma once

#include "FmBase.h"

class QFrame;
class QLabel;
class TMarquee;

// The small borderless form that says what the program is busy with while a worker runs: a
// caption over a moving marquee bar, shown by TWaitForThreadUI. Its window title is its caption.
class TWaitDlg : public TBaseForm
{
    Q_OBJECT

public:
    // Width of the form's client area for captions up to cMinLabelWidth wide.
    static constexpr int cMinWidth = 168;
    static constexpr int cMinLabelWidth = 144;
    static constexpr int cHeight = 86;

    explicit TWaitDlg(QWidget* aOwner);
    ~TWaitDlg() override;

    // A wait form owned by AOwner that shows ACaption and deletes itself when it closes.
    static TWaitDlg* CreateAutoFree(QWidget* aOwner, const QString& aCaption);

    TMarquee* Marquee() const { return fMarquee; }

protected:
    IFormAlignerPtr GetAligner() override;
    void CustomiseForm() override;
    void InitForm() override;

    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Finish();

    QFrame* pnlMain;
    QLabel* lblCaption;
    TMarquee* fMarquee = nullptr;
    bool fBusyCursor = false;
};
