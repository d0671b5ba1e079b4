#pragma once

#include "ActiveText.UMain.h"
#include "FmGenericViewDlg.h"

class QObject;
class TCSSBuilder;
class THTMLEventInfo;
class THTMLTpltDlgFrame;

// Shows how a piece of active text (a description or an extra note) will look, rendered as HTML
// in a box at most 240 pixels high; a click on one of its links shows the link's URL and offers
// to open it.
class TActiveTextPreviewDlg : public TGenericViewDlg
{
    Q_OBJECT

public:
    static void Execute(QWidget* owner, const IActiveTextPtr& activeText);

    // The tallest the rendered text's box grows before it scrolls.
    static constexpr int cMaxContentHeight = 240;

protected:
    TActiveTextPreviewDlg(QWidget* owner, const IActiveTextPtr& activeText);

    void ConfigForm() override;
    void ArrangeForm() override;

private:
    void BuildCSS(QObject* sender, TCSSBuilder& css);
    void HTMLEventHandler(QObject* sender, THTMLEventInfo& info);
    // Shows the link box for Url and opens the link when the user asks to.
    void ShowLinkInfo(const QString& url);
    bool HasLinks() const;

    IActiveTextPtr fActiveText;
    THTMLTpltDlgFrame* frmPreview;
};
