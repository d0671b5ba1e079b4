#pragma once

#include "FmGenericViewDlg.h"

class QAction;
class QLabel;
class TRSS20;
class TRSSNewsFrame;

// "Pelorin News": the items of the program's news feed for the news age of the preferences. The
// feed is fetched once the dialog is on screen; what goes wrong while fetching or reading it is
// shown in the dialog's page, never in a message box.
class TNewsDlg : public TGenericViewDlg
{
    Q_OBJECT

public:
    static void Execute(QWidget* owner);

    // The page body listing Feed's items: a definition list of titles (with their dates) and
    // descriptions, all text made safe for HTML, links only for http and https addresses.
    static QString ItemListHTML(const TRSS20& feed);

protected:
    explicit TNewsDlg(QWidget* owner);

    void ConfigForm() override;
    void InitForm() override;
    void ArrangeForm() override;
    void AfterShowForm() override;
    QString DefaultHelpKeyword() const override;

private:
    void DisplayNews();
    void actConfigExecute();
    void actRSSFeedExecute();

    QFrame* pnlTop;
    QLabel* lblDays;
    QPushButton* btnConfig;
    TRSSNewsFrame* frmHTML;
    QPushButton* btnRSSFeed;
    QAction* actConfig;
    QAction* actRSSFeed;
    bool fShown = false;
};
