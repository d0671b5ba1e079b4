/*
 * Shows recent items of the news feed as HTML in a modal dialog. The first showing calls
 * DisplayNews, which fetches the feed for the number of days set in the preferences and displays a
 * list, a notice that there is nothing, or an error. Changing that number through the preferences
 * dialog loads the news again. Text taken from the feed or from an error is escaped before it is
 * put into the markup.
 */
#include "FmNewsDlg.h"

#include "FmPreferencesDlg.h"
#include "FrRSSNews.h"
#include "UCtrlArranger.h"
#include "UExceptions.h"
#include "UFormat.h"
#include "UHTMLUtils.h"
#include "UNewsFeed.h"
#include "UPreferencePages.h"
#include "UPreferences.h"
#include "UProtocols.h"
#include "URSS20.h"
#include "UStrUtils.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStyle>

namespace
{
constexpr int kBodyWidth = 480;
constexpr int kFrameHeight = 320;

// Only the text is escaped; cls goes into the attribute as it is, so it must be a plain class
// name. Both values are filled in by one arg call, so a "%1" inside the text is left alone.
QString Para(const QString& cls, const QString& text)
{
    return QStringLiteral("<p class=\"%1\">%2</p>").arg(cls, MakeSafeHTMLText(text));
}

// The locale's long time without a zone name: the feed's times are shown in local time only.
QString TimeText(const QTime& time)
{
    const QLocale locale;
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return locale.toString(time, format.trimmed());
}

// Short date, then long time, in local time; the time is left out at exactly midnight. The date
// an unreadable text reads as is no moment in time: it is shown as 1 January 1900 in every time
// zone, where converting it would give 31 December 1899 west of Greenwich.
QString DateText(const QDateTime& utc)
{
    const QDateTime unreadable(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime local =
        utc == unreadable ? QDateTime(unreadable.date(), QTime(0, 0)) : utc.toLocalTime();
    QString text = QLocale().toString(local.date(), QLocale::ShortFormat);
    if (local.time() != QTime(0, 0))
        text += QLatin1Char(' ') + TimeText(local.time());
    return text;
}

// A blank title becomes "Untitled". As a free function this has no tr of its own, so it names the
// dialog's translation context.
QString TitleHTML(const TRSS20Item& item)
{
    QString title = StrTrim(item.Title());
    if (title.isEmpty())
        title = QCoreApplication::translate("TNewsDlg", "Untitled");
    // Escaping comes before the link is wrapped round the title, or the anchor's own tags would be
    // shown as text.
    QString html = MakeSafeHTMLText(title);
    // The item answers only http and https links.
    const QString link = StrTrim(item.Link());
    if (!link.isEmpty())
        html = QStringLiteral("<a href=\"%1\" class=\"external-link\">%2</a>")
                   .arg(MakeSafeHTMLText(link), html);
    return QStringLiteral("<strong>") + html + QStringLiteral("</strong>");
}
} // namespace

void TNewsDlg::Execute(QWidget* owner)
{
    TNewsDlg dlg(owner);
    dlg.ShowModal();
}

TNewsDlg::TNewsDlg(QWidget* owner) : TGenericViewDlg(owner)
{
    setObjectName(QStringLiteral("NewsDlg"));
    setWindowTitle(tr("Pelorin News"));

    actConfig = new QAction(tr("&Change..."), this);
    actConfig->setObjectName(QStringLiteral("actConfig"));
    connect(actConfig, &QAction::triggered, this, &TNewsDlg::actConfigExecute);
    actRSSFeed = new QAction(tr("&RSS Feed"), this);
    actRSSFeed->setObjectName(QStringLiteral("actRSSFeed"));
    actRSSFeed->setIcon(QIcon::fromTheme(QStringLiteral("application-rss+xml"),
                                         style()->standardIcon(QStyle::SP_DriveNetIcon)));
    connect(actRSSFeed, &QAction::triggered, this, &TNewsDlg::actRSSFeedExecute);

    pnlTop = new QFrame(pnlBody);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    lblDays = new QLabel(pnlTop);
    lblDays->setObjectName(QStringLiteral("lblDays"));
    btnConfig = new QPushButton(actConfig->text(), pnlTop);
    btnConfig->setObjectName(QStringLiteral("btnConfig"));
    btnConfig->setAutoDefault(false);
    connect(btnConfig, &QPushButton::clicked, actConfig, &QAction::trigger);

    frmHTML = new TRSSNewsFrame(pnlBody);

    // Child of the dialog and not of the body, since ArrangeForm sets it in the row of the Close
    // button.
    btnRSSFeed = new QPushButton(actRSSFeed->icon(), actRSSFeed->text(), this);
    btnRSSFeed->setObjectName(QStringLiteral("btnRSSFeed"));
    btnRSSFeed->setAutoDefault(false);
    connect(btnRSSFeed, &QPushButton::clicked, actRSSFeed, &QAction::trigger);
}

QString TNewsDlg::DefaultHelpKeyword() const
{
    return QStringLiteral("NewsDlg");
}

void TNewsDlg::ConfigForm()
{
    TGenericViewDlg::ConfigForm();
    frmHTML->Initialise();
}

void TNewsDlg::InitForm()
{
    TGenericViewDlg::InitForm();
    // Stays blank until a fetch succeeds, as the day count describes the news on display.
    lblDays->clear();
}

void TNewsDlg::ArrangeForm()
{
    btnConfig->resize(btnConfig->sizeHint());
    // The button is placed first because the label takes what is left: a button 90 wide sits at
    // 390, and the label gets 382, a gap of 8.
    btnConfig->move(kBodyWidth - btnConfig->width(), 0);
    lblDays->setGeometry(0, 0, btnConfig->x() - 8, lblDays->sizeHint().height());
    TCtrlArranger::AlignVCentres(0, {lblDays, btnConfig});
    pnlTop->setGeometry(0, 0, kBodyWidth, TCtrlArranger::BottomOf({lblDays, btnConfig}, 8));
    frmHTML->setGeometry(0, pnlTop->height(), kBodyWidth, kFrameHeight);
    pnlBody->resize(kBodyWidth, TCtrlArranger::BottomOf(frmHTML));
    TGenericViewDlg::ArrangeForm();
    // Placed after the base class call, because it lines up with the body and the Close button.
    btnRSSFeed->resize(btnRSSFeed->sizeHint().width(), btnClose->height());
    btnRSSFeed->move(pnlBody->x(), btnClose->y());
}

void TNewsDlg::AfterShowForm()
{
    TGenericViewDlg::AfterShowForm();
    // The news is fetched for the first showing only; a later call of this method leaves the
    // content as it is.
    if (fShown)
        return;
    fShown = true;
    DisplayNews();
}

QString TNewsDlg::ItemListHTML(const TRSS20& feed)
{
    QString html = QStringLiteral("<dl>\n");
    for (const TRSS20Item& item : feed) {
        html += QStringLiteral("<dt>\n<div>") + TitleHTML(item) + QStringLiteral("</div>\n");
        // The test is on the text of the date, so an item without one gets no date line, while an
        // unreadable one still gets the date DateText shows for it.
        if (!item.PubDateAsText().isEmpty())
            html += QStringLiteral("<div>") + MakeSafeHTMLText(DateText(item.PubDate())) +
                    QStringLiteral("</div>\n");
        html += QStringLiteral("</dt>\n<dd>\n");
        QString desc = StrTrim(item.Description());
        if (desc.isEmpty())
            desc = tr("No description.");
        html += MakeSafeHTMLText(desc) + QStringLiteral("\n</dd>\n");
    }
    return html + QStringLiteral("</dl>\n");
}

void TNewsDlg::DisplayNews()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on every way out, including exceptions that the handler below does not
    // catch.
    struct TRestoreCursor
    {
        ~TRestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restore;
    // Put up before the fetch, which holds this method until the feed has arrived or failed.
    frmHTML->DisplayContent(Para(QStringLiteral("message"), tr("Loading...")));
    // Read once, so the label names the same number of days that the fetch used.
    const int age = TNewsFeed::NewsAge(*Preferences());
    try {
        const std::unique_ptr<TRSS20> feed = TNewsFeed::FetchNews(age);
        if (feed->Count() == 0)
            frmHTML->DisplayContent(
                Para(QStringLiteral("message"), tr("There are no news items to display.")));
        else
            frmHTML->DisplayContent(ItemListHTML(*feed));
        lblDays->setText(Format(tr("Pelorin news from the last %d days."), {age}));
    } catch (const EPelorin& e) {
        // A reload may follow a successful one, so the old day count is removed when the news it
        // described gives way to an error.
        lblDays->clear();
        frmHTML->DisplayContent(Para(QStringLiteral("error-heading"), tr("Error loading news:")) +
                                Para(QStringLiteral("error-message"), e.Message()));
    }
}

void TNewsDlg::actConfigExecute()
{
    // Must be read before the dialog can change it. Going from 30 to 60 days reloads the news;
    // accepting the dialog with 30 unchanged does not.
    const int oldAge = TNewsFeed::NewsAge(*Preferences());
    // The pages are registered before the dialog opens, since it is asked for the news page by
    // name.
    RegisterPreferencePages();
    bool updateUI = false;
    if (TPreferencesDlg::Execute(this, QStringLiteral("TNewsPrefsFrame"), updateUI) &&
        TNewsFeed::NewsAge(*Preferences()) != oldAge)
        DisplayNews();
}

void TNewsDlg::actRSSFeedExecute()
{
    // The address is taken from the preferences at each click, so a change made meanwhile is
    // followed.
    TBrowseProtocol(TNewsFeed::URL(*Preferences())).Execute();
}
