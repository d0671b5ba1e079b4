#pragma once

#include "FmBase.h"
#include "FrBrowserBase.h"

class QTimer;
class THTMLEventInfo;

// The hidden picture page's frame: no scroll bars, no text selection, the content font.
class TEasterEggFrame : public TBrowserBaseFrame
{
    Q_OBJECT

public:
    explicit TEasterEggFrame(QWidget* owner);
    // Loads the picture page.
    void Initialise();

protected:
    void BuildCSS(TCSSBuilder& css) override;
};

// A borderless window over its owner that fades in showing the hidden picture page, and fades out
// before it closes (Esc, or the page's close button).
class TEasterEggForm : public TBaseForm
{
    Q_OBJECT

public:
    static void Execute(QWidget* owner);

    // The window's opacity, 0 (invisible) to 255 (opaque).
    int Alpha() const { return fAlpha; }
    bool IsFading() const;

    // One step of the fade every 20 ms: the next opacity while appearing, and while
    // disappearing. The fade ends when the answer is 255, or 0.
    static int NextRevealAlpha(int alpha);
    static int NextFadeAlpha(int alpha);

protected:
    explicit TEasterEggForm(QWidget* owner);

    IFormAlignerPtr GetAligner() override;
    void InitForm() override;
    bool FormKeyDown(QKeyEvent* event) override;
    void done(int result) override;

private:
    void SetAlpha(int alpha);
    void RevealStep();
    void FadeStep();
    // Starts fading out; the window closes when the fade ends.
    void BeginClose();
    void HTMLEvent(THTMLEventInfo& info);

    TEasterEggFrame* frmEasterEgg;
    QTimer* timerReveal;
    int fAlpha = 0;
    bool fFadingOut = false;
    bool fClosing = false;
};
