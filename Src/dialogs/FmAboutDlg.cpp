/*
 * Shows the About dialog: an HTML title above three tabs, two of them HTML pages and the third a
 * list of folders with buttons for viewing the configuration files. The constructor builds the
 * controls and installs the style and event handlers, ConfigForm sets the widths and loads the
 * documents, and ArrangeForm takes the loaded documents' heights to size everything, so it depends
 * on ConfigForm having run. The credit lists are read from text files in the main database folder
 * and put into the database page as HTML. Configuration text goes through a masking step before it
 * reaches the preview window.
 */
#include "FmAboutDlg.h"

#include "FmEasterEgg.h"
#include "FmPreviewDlg.h"
#include "FrHTMLTpltDlg.h"
#include "UAppInfo.h"
#include "UCSSBuilder.h"
#include "UCSSUtils.h"
#include "UColours.h"
#include "UEncodings.h"
#include "UFontHelper.h"
#include "UFormat.h"
#include "UHTMLTemplate.h"
#include "UHTMLUtils.h"
#include "UIOUtils.h"
#include "UMessageBox.h"
#include "UResourceUtils.h"

#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <algorithm>

namespace
{
// The rule for Selector, added when the frame's own style sheet has none yet: a later
// declaration of a property wins over the frame's.
TCSSSelector* Rule(TCSSBuilder& css, const QString& selector)
{
    TCSSSelector* rule = css.GetSelector(selector);
    return rule ? rule : css.AddSelector(selector);
}

// The layout is worked out from this width: the tab pages are 8 narrower, 452, and the path boxes
// on them 436, which leaves cPageMargin on either side.
constexpr int cBodyWidth = 460;
constexpr int cPageMargin = 8;
// Used twice, and both uses must agree: as the bottom margin in the pages' style sheet and as the
// amount ArrangeForm adds to each measured document height.
constexpr int cPageBodyBottomMargin = 6;

// Returns a reference to the one opener all path boxes share, so SetFolderOpener can replace it in
// place. The default is made on the first call.
TPathInfoBox::TFolderOpener& FolderOpener()
{
    // The desktop's file manager, as the desktop chooses it: never a shell or a command line.
    static TPathInfoBox::TFolderOpener opener = [](const QString& folder) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    };
    return opener;
}

bool FolderExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

QString MainDBFolderFile(const QString& fileName)
{
    return TAppInfo::AppDataDir() + QLatin1Char('/') + fileName;
}

QFont ShownFont(QFont font)
{
    // QFontInfo reports the family the system really matched, so the style sheet names the font
    // that widgets are drawn with even when the requested one is not installed.
    font.setFamily(QFontInfo(font).family());
    return font;
}
} // namespace

// ---- TPathInfoBox -----------------------------------------------------------------------------

TPathInfoBox::TPathInfoBox(QWidget* owner) : QGroupBox(owner)
{
    QFont f = font();
    TFontHelper::SetDefaultBaseFont(f);
    setFont(f);
    fPathLbl = new QLabel(this);
    fPathLbl->setObjectName(QStringLiteral("lblPath"));
    // Plain text keeps a folder name that looks like markup, such as "<b>x", from being
    // interpreted by the label.
    fPathLbl->setTextFormat(Qt::PlainText);
    fViewBtn = new QToolButton(this);
    fViewBtn->setObjectName(QStringLiteral("btnView"));
    fViewBtn->setText(QStringLiteral("..."));
    fViewBtn->setToolTip(tr("Explore..."));
    fViewBtn->setStatusTip(tr("Display the path in the desktop's file manager"));
    fViewBtn->setFixedSize(26, 19);
    connect(fViewBtn, &QToolButton::clicked, this, [this] { ViewBtnClick(); });
    // The empty path leaves the button disabled until a caller sets a folder that exists.
    SetPath(QString());
    ArrangeControls();
}

// Hands back the opener that was in force so the caller can restore it later. The new one applies
// to every box at once and must be callable, since ViewBtnClick calls it without testing for an
// empty function.
TPathInfoBox::TFolderOpener TPathInfoBox::SetFolderOpener(TFolderOpener opener)
{
    TFolderOpener previous = std::move(FolderOpener());
    FolderOpener() = std::move(opener);
    return previous;
}

void TPathInfoBox::SetPath(const QString& path)
{
    fPath = path;
    // Existence is tested when the path is set; a folder made later does not enable the button
    // until SetPath is called again.
    fViewBtn->setEnabled(FolderExists(path));
    UpdateLabel();
}

void TPathInfoBox::UpdateLabel()
{
    // A label not yet laid out may have no width, and the text is then cut for a width of 1.
    const int width = qMax(fPathLbl->width(), 1);
    const QFontMetrics fm(fPathLbl->font());
    const QString shown = fm.elidedText(fPath, Qt::ElideMiddle, width);
    fPathLbl->setText(shown);
    const bool cut = shown != fPath;
    // The tool tip supplies what the label cannot show. An existing folder gets one only when its
    // path was shortened; a missing folder always gets a note, which includes the full path only
    // when the label shows it cut.
    if (FolderExists(fPath))
        fPathLbl->setToolTip(cut ? fPath : QString());
    else
        fPathLbl->setToolTip(cut ? Format(tr("Path \"%s\"\ndoes not exist"), {fPath})
                                 : tr("Path does not exist"));
}

void TPathInfoBox::ArrangeControls()
{
    // The font is set while the controls are being made.
    if (!fPathLbl || !fViewBtn)
        return;
    const int lblHeight = fPathLbl->sizeHint().height();
    const int taller = qMax(lblHeight, fViewBtn->height());
    const int boxHeight = taller + 24;
    // A new height can bring a resizeEvent and with it a nested call of this method. The nested
    // call finds the height already right and does not set it again, so the calls end there.
    if (height() != boxHeight)
        setFixedHeight(boxHeight);
    // The box is 24 taller than its taller control, so two thirds of the spare height, 16, go
    // above the controls, where the group title is, and 8 below. With a 19 high button and a 16
    // high label the box is 43 high and the centre 25: the button starts at 16 and the label at
    // 17.
    const int centre = (boxHeight - taller) / 3 * 2 + taller / 2;
    fViewBtn->move(width() - 8 - fViewBtn->width(), centre - fViewBtn->height() / 2);
    // The label runs from 8 to a gap of 8 before the button. In a box 436 wide the button starts
    // at 402 and the label is 386 wide; a very narrow box still gives it a width of 1.
    fPathLbl->setGeometry(8, centre - lblHeight / 2, qMax(fViewBtn->x() - 8 - 8, 1), lblHeight);
    // Must follow setGeometry, because the path is shortened to the label's current width.
    UpdateLabel();
}

void TPathInfoBox::resizeEvent(QResizeEvent* event)
{
    QGroupBox::resizeEvent(event);
    ArrangeControls();
}

void TPathInfoBox::changeEvent(QEvent* event)
{
    QGroupBox::changeEvent(event);
    // A different font changes both the label's height and the point where the path must be cut.
    if (event->type() == QEvent::FontChange)
        ArrangeControls();
}

void TPathInfoBox::ViewBtnClick()
{
    // Tested again at the click, because the folder may have been removed since SetPath enabled
    // the button.
    if (fPathLbl->text().isEmpty() || !FolderExists(fPath))
        return;
    if (!FolderOpener()(fPath))
        TMessageBox::Error(this, Format(tr("The folder \"%s\" could not be opened"), {fPath}));
}

// ---- TContributors ----------------------------------------------------------------------------

TContributors::TContributors(const QString& fileName)
{
    const QString path = MainDBFolderFile(fileName);
    if (QFileInfo::exists(path)) {
        try {
            // The credits share the main database's encoding: UTF-8 with its mark, else the
            // system's code page.
            const QByteArray bytes = TFileIO::ReadAllBytes(path);
            TEncodingPtr encoding;
            const qsizetype bomSize =
                TEncoding::GetBufferEncoding(bytes, encoding, TEncoding::Default());
            const QString text = encoding->GetString(bytes.mid(bomSize));
            // Blank lines are dropped and names trimmed, whichever line ending the file uses: "A",
            // an empty line and "  B" give the two names A and B.
            for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
                if (!line.trimmed().isEmpty())
                    fContributors << line.trimmed();
        } catch (const std::exception&) {
            // An unreadable list is shown as a missing one.
            fContributors.clear();
        }
    }
    // A missing file, an unreadable one and one with nothing but blank lines all end as an empty
    // list, which ListHTML turns into the warning.
    fIsError = fContributors.isEmpty();
}

QString TContributors::ListHTML() const
{
    if (fIsError)
        return MakeCompoundTag(
            QStringLiteral("div"),
            THTMLAttributes::Make(QStringLiteral("class"), QStringLiteral("warning")),
            MakeSafeHTMLText(QObject::tr("List not available, please update database.")));
    QString html;
    // Each name goes through MakeSafeHTMLText before it is wrapped, because InitHTMLFrames inserts
    // the finished list as HTML and not as text.
    for (const QString& name : fContributors)
        html +=
            MakeCompoundTag(QStringLiteral("div"), MakeSafeHTMLText(name)) + QStringLiteral("\r\n");
    return html;
}

// ---- TAboutDlg --------------------------------------------------------------------------------

void TAboutDlg::Execute(QWidget* owner)
{
    TAboutDlg dlg(owner);
    dlg.ShowModal();
}

// Creates the controls and handlers but loads no document. The style handlers have to be in place
// before InitHTMLFrames initialises the frames they belong to.
TAboutDlg::TAboutDlg(QWidget* owner) : TGenericViewDlg(owner)
{
    setObjectName(QStringLiteral("AboutDlg"));
    setWindowTitle(tr("About Pelorin"));

    pnlTitle = new QFrame(pnlBody);
    pnlTitle->setObjectName(QStringLiteral("pnlTitle"));
    pnlTitle->setFrameShape(QFrame::Box);
    pnlTitle->setLineWidth(1);
    pnlTitle->setAutoFillBackground(true);
    pnlTitle->setBackgroundRole(QPalette::Dark);
    frmTitle = new THTMLTpltDlgFrame(pnlTitle);
    frmTitle->setObjectName(QStringLiteral("frmTitle"));
    bvlSeparator = new QWidget(pnlBody);
    bvlSeparator->setObjectName(QStringLiteral("bvlSeparator"));

    pcDetail = new QTabWidget(pnlBody);
    pcDetail->setObjectName(QStringLiteral("pcDetail"));
    const auto addPage = [this](const char* name, const QString& caption) {
        auto* page = new QWidget;
        page->setObjectName(QString::fromLatin1(name));
        page->setAutoFillBackground(true);
        // The page is made without a parent; addTab gives it one, and with that an owner that
        // deletes it.
        pcDetail->addTab(page, caption);
        return page;
    };
    tsProgram = addPage("tsProgram", tr("About The Program"));
    tsDatabase = addPage("tsDatabase", tr("About The Database"));
    // A single "&" in a tab caption marks a shortcut key, so two are needed to show one.
    tsPaths = addPage("tsPaths", tr("Paths && Files"));
    pcDetail->tabBar()->installEventFilter(this);

    frmProgram = new THTMLTpltDlgFrame(tsProgram);
    frmProgram->setObjectName(QStringLiteral("frmProgram"));
    frmDatabase = new THTMLTpltDlgFrame(tsDatabase);
    frmDatabase->setObjectName(QStringLiteral("frmDatabase"));

    const auto pathBox = [this](const char* name, const QString& title) {
        auto* box = new TPathInfoBox(tsPaths);
        box->setObjectName(QString::fromLatin1(name));
        box->setTitle(title);
        return box;
    };
    fInstallPathGp = pathBox("gpInstallPath", tr("Install Directory"));
    fMainDBPathGp = pathBox("gpMainDBPath", tr("Main Database Directory"));
    fUserDBPathGp = pathBox("gpUserDBPath", tr("User Database Directory"));

    btnViewAppConfig = new QPushButton(tr("View Application Config File..."), tsPaths);
    btnViewAppConfig->setObjectName(QStringLiteral("btnViewAppConfig"));
    btnViewUserConfig = new QPushButton(tr("View Per-User Config File..."), tsPaths);
    btnViewUserConfig->setObjectName(QStringLiteral("btnViewUserConfig"));
    connect(btnViewAppConfig, &QPushButton::clicked, this, [this] {
        ViewConfigFile(TAppInfo::AppConfigFileName(), tr("Application Config File"));
    });
    connect(btnViewUserConfig, &QPushButton::clicked, this,
            [this] { ViewConfigFile(TAppInfo::UserConfigFileName(), tr("Per-User Config File")); });
    setTabOrder(fInstallPathGp, fMainDBPathGp);
    setTabOrder(fMainDBPathGp, fUserDBPathGp);
    setTabOrder(fUserDBPathGp, btnViewAppConfig);
    setTabOrder(btnViewAppConfig, btnViewUserConfig);

    frmTitle->SetOnHTMLEvent([this](QObject*, THTMLEventInfo& info) { TitleHTMLEvent(info); });
    frmTitle->SetOnBuildCSS([this](QObject*, TCSSBuilder& css) {
        TCSSSelector* body = Rule(css, QStringLiteral("body"));
        body->AddProperty(TCSS::BackgroundColorProp(FromQColor(palette().color(QPalette::Base))));
        // The panel round the frame is dark, and the frame would take its light text colour.
        body->AddProperty(TCSS::ColorProp(FromQColor(palette().color(QPalette::Text))));
        body->AddProperty(TCSS::PaddingProp(4));
    });
    const auto pageCSS = [this](QObject*, TCSSBuilder& css) {
        QFont content;
        TFontHelper::SetContentFont(content);
        // Text and background colours come from the tab page itself, so the document blends in
        // with the page around it.
        const QColor text = tsProgram->palette().color(QPalette::WindowText);
        TCSSSelector* body = Rule(css, QStringLiteral("body"));
        body->AddProperty(TCSS::FontProps(ShownFont(content), FromQColor(text)));
        body->AddProperty(
            TCSS::BackgroundColorProp(FromQColor(tsProgram->palette().color(QPalette::Window))));
        body->AddProperty(TCSS::MarginProp(0, 2, cPageBodyBottomMargin, 2));
        TCSSSelector* box = Rule(css, QStringLiteral(".scrollbox"));
        box->AddProperty(TCSS::BorderProp(
            TCSSBorderSide::cssAll, 1, TCSSBorderStyle::cbsSolid,
            FromQColor(palette().color(QPalette::Disabled, QPalette::WindowText))));
        // A list higher than this scrolls inside its box, so a long list of names does not make
        // the whole dialog taller.
        box->AddProperty(TCSS::MaxHeightProp(120));
        box->AddProperty(TCSS::OverflowProp(TCSSOverflowValue::covAuto));
        box->AddProperty(TCSS::PaddingProp(2, 4, 2, 4));
        box->AddProperty(TCSS::MarginProp(6, 0, 0, 0));
        // The dialog's pages hide scroll bars; a scrolling box shows its own, or a long list
        // would give no sign that there is more.
        TCSSSelector* bar = Rule(css, QStringLiteral(".scrollbox::-webkit-scrollbar"));
        bar->AddProperty(TCSS::DisplayProp(TCSSDisplayStyle::cdsBlock));
        bar->AddProperty(TCSS::WidthProp(10));
        bar->AddProperty(TCSS::BackgroundColorProp(FromQColor(palette().color(QPalette::Window))));
        Rule(css, QStringLiteral(".scrollbox::-webkit-scrollbar-thumb"))
            ->AddProperty(TCSS::BackgroundColorProp(FromQColor(palette().color(QPalette::Mid))));
        TCSSSelector* heads = Rule(css, QStringLiteral(".contrib-head, .tester-head"));
        heads->AddProperty(
            TCSS::BackgroundColorProp(FromQColor(palette().color(QPalette::Button))));
        heads->AddProperty(TCSS::ColorProp(FromQColor(palette().color(QPalette::ButtonText))));
        heads->AddProperty(TCSS::FontWeightProp(TCSSFontWeight::cfwBold));
        heads->AddProperty(TCSS::PaddingProp(0, 2, 0, 2));
        TCSSSelector* list = Rule(css, QStringLiteral(".people-list"));
        list->AddProperty(TCSS::MarginProp(2, 0, 6, 8));
        TCSSSelector* ul = Rule(css, QStringLiteral("ul"));
        ul->AddProperty(TCSS::MarginProp(2, 0, 2, 0));
        ul->AddProperty(TCSS::PaddingProp(0, 0, 0, 20));
    };
    frmProgram->SetOnBuildCSS(pageCSS);
    frmDatabase->SetOnBuildCSS(pageCSS);
}

void TAboutDlg::ConfigForm()
{
    TGenericViewDlg::ConfigForm();
    pnlBody->resize(cBodyWidth, pnlBody->height());
    pcDetail->resize(cBodyWidth, 300);
    const int pageWidth = cBodyWidth - 8;
    // The three boxes get their width here but share one position for now; ArrangeForm stacks them
    // once their heights count.
    for (TPathInfoBox* box : {fInstallPathGp, fMainDBPathGp, fUserDBPathGp})
        box->setGeometry(cPageMargin, cPageMargin, pageWidth - 2 * cPageMargin, box->height());
    fInstallPathGp->SetPath(TAppInfo::AppExeDir());
    fMainDBPathGp->SetPath(TAppInfo::AppDataDir());
    fUserDBPathGp->SetPath(TAppInfo::UserDataDir());
    InitHTMLFrames();
}

void TAboutDlg::InitHTMLFrames()
{
    // The heights of 60 and 58 are provisional, to give the document room to load; ArrangeForm
    // replaces them with measured ones.
    pnlTitle->resize(cBodyWidth, 60);
    frmTitle->setGeometry(1, 1, cBodyWidth - 2, 58);
    frmTitle->Initialise(QStringLiteral("dlg-about-head-tplt.html"), [](THTMLTemplate& tplt) {
        tplt.ResolvePlaceholderText(QStringLiteral("Release"), TAppInfo::ProgramReleaseInfo());
        tplt.ResolvePlaceholderHTML(QStringLiteral("ResURL"),
                                    MakeResourcePath(TModuleHandle::Program()));
    });

    // Each page is laid out at the width it shows at while it loads, so that its height can be
    // measured; the program page loads last, so the dialog opens on it.
    const int pageWidth = cBodyWidth - 8;
    // The template function below captures both lists by reference, so it must not be run after
    // this method has returned.
    const TCodeContributors contributors;
    const TTesters testers;
    pcDetail->setCurrentWidget(tsDatabase);
    frmDatabase->setGeometry(0, 0, pageWidth, 200);
    frmDatabase->Initialise(
        QStringLiteral("dlg-about-database-tplt.html"), [&](THTMLTemplate& tplt) {
            tplt.ResolvePlaceholderHTML(QStringLiteral("ContribList"), contributors.ListHTML());
            tplt.ResolvePlaceholderHTML(QStringLiteral("TesterList"), testers.ListHTML());
            tplt.ResolvePlaceholderText(QStringLiteral("Year"),
                                        QDate::currentDate().toString(QStringLiteral("yyyy")));
        });
    pcDetail->setCurrentWidget(tsProgram);
    frmProgram->setGeometry(0, 0, pageWidth, 200);
    frmProgram->Initialise(QStringLiteral("dlg-about-program-tplt.html"), {});
}

// Works from the inside out: the paths page and the documents are measured first, the highest of
// them sets one size for all three pages, and the tab control and then the body are fitted round
// that size.
void TAboutDlg::ArrangeForm()
{
    const int pageWidth = cBodyWidth - 8;
    // The paths page: the boxes 8 apart, the buttons 8 below the last, at the boxes' edges.
    int top = cPageMargin;
    // With boxes 43 high the tops are 8, 59 and 110, and the loop leaves top at 161 for the
    // buttons.
    for (TPathInfoBox* box : {fInstallPathGp, fMainDBPathGp, fUserDBPathGp}) {
        box->move(cPageMargin, top);
        top += box->height() + 8;
    }
    for (QPushButton* btn : {btnViewAppConfig, btnViewUserConfig})
        btn->resize(btn->sizeHint());
    btnViewAppConfig->move(cPageMargin, top);
    // Aligns this button's right edge with that of the boxes, while the other button keeps to
    // their left edge.
    btnViewUserConfig->move(
        fUserDBPathGp->x() + fUserDBPathGp->width() - btnViewUserConfig->width(), top);
    const int pathsHeight = top + btnViewAppConfig->height();

    // A very low document still gets a title area 32 high.
    const int titleHeight = qMax(frmTitle->DocHeight(), 32);
    frmTitle->setGeometry(1, 1, cBodyWidth - 2, titleHeight);
    // The panel is 2 higher than the frame to leave its border line of 1 visible above and below.
    // For a title of 50 the panel is 52 high, the separator starts at 52 and the tabs at 58.
    pnlTitle->setGeometry(0, 0, cBodyWidth, titleHeight + 2);
    bvlSeparator->setGeometry(0, pnlTitle->height(), cBodyWidth, 6);

    // The documents' heights leave out the bottom margin of their bodies.
    const int pageHeight =
        std::max({frmProgram->DocHeight() + cPageBodyBottomMargin,
                  frmDatabase->DocHeight() + cPageBodyBottomMargin, pathsHeight}) +
        8;
    // Documents of 210 and 250 with a paths page of 190 give 216, 256 and 190; the highest plus 8
    // makes every page 264 high.
    frmProgram->setGeometry(0, 0, pageWidth, pageHeight);
    frmDatabase->setGeometry(0, 0, pageWidth, pageHeight);
    // The page control round pages of that size: its tabs and frame are the style's.
    for (QWidget* page : {tsProgram, tsDatabase, tsPaths})
        page->setMinimumSize(pageWidth, pageHeight);
    // Has to be read after the pages have their minimum sizes, since the tab control's own minimum
    // is derived from them.
    const QSize tabsSize = pcDetail->minimumSizeHint();
    pcDetail->setGeometry(0, bvlSeparator->y() + bvlSeparator->height(),
                          qMax(cBodyWidth, tabsSize.width()), tabsSize.height());
    pnlBody->resize(cBodyWidth, pcDetail->y() + pcDetail->height());
    // Called last, when pnlBody already has its final height.
    TGenericViewDlg::ArrangeForm();
}

bool TAboutDlg::eventFilter(QObject* watched, QEvent* event)
{
    // A press on a tab takes the focus to the tabs, whatever page had it.
    if (pcDetail && watched == pcDetail->tabBar() && event->type() == QEvent::MouseButtonPress)
        pcDetail->tabBar()->setFocus(Qt::MouseFocusReason);
    // The press is passed on after the focus change, so the tab bar still receives it and switches
    // the page.
    return TGenericViewDlg::eventFilter(watched, event);
}

void TAboutDlg::TitleHTMLEvent(THTMLEventInfo& info)
{
    // Goes on only for a click on the element with the id "icon" while Ctrl is held; any other
    // event returns without being cancelled.
    if (!info.IsEvent(THTMLEventIntf::DocumentEvents, THTMLEventInfo::DISPID_CLICK) ||
        !info.ElemHasId(QStringLiteral("icon")) || !info.CtrlKey())
        return;
    info.SetCancelled(true);
    // The page waits for this click to be dealt with: the picture window, which loads a page of
    // its own, opens once the program is back in its event loop.
    QPointer<TAboutDlg> self(this);
    // The guarded pointer turns null if the dialog is destroyed before the timer fires, and the
    // window is then not opened.
    QTimer::singleShot(0, this, [self] {
        if (self)
            TEasterEggForm::Execute(self);
    });
}

QString TAboutDlg::ConfigFileText(const QString& fileName)
{
    QString text;
    try {
        const QByteArray bytes = TFileIO::ReadAllBytes(fileName);
        TEncodingPtr encoding;
        // A file without a byte-order mark is decoded as TEncoding::Unicode(). The mark's length
        // is returned so that the mark can be left out of the text.
        const qsizetype bomSize =
            TEncoding::GetBufferEncoding(bytes, encoding, TEncoding::Unicode());
        text = encoding->GetString(bytes.mid(bomSize));
    } catch (const std::exception&) {
        // An unreadable file gives empty text, so the preview opens blank instead of the exception
        // leaving the click handler.
        return QString();
    }
    // The proxy password is kept enciphered, but what it is enciphered with is no secret: its
    // value is never put on screen.
    static const QRegularExpression cPassword(
        QStringLiteral("(^\\[ProxyServer\\][^\\[]*?^Password=)[^\r\n]*"),
        QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    // The first group runs from the section header to the equals sign and is put back unchanged,
    // so a matched "Password=abc" becomes "Password=********". The eight stars are the same for
    // any value and do not give away its length.
    text.replace(cPassword, QStringLiteral("\\1********"));
    return text;
}

void TAboutDlg::ViewConfigFile(const QString& fileName, const QString& dlgTitle)
{
    // A missing file gets a message of its own here, because ConfigFileText would return the same
    // empty text for it as for an unreadable one.
    if (!QFileInfo(fileName).isFile()) {
        TMessageBox::Error(this, tr("Sorry, this config file does not (yet) exist."));
        return;
    }
    // The text was decoded and masked in memory, so it is handed over as UTF-16 whatever encoding
    // the file on disk has.
    TPreviewDlg::Execute(this, TEncodedData(ConfigFileText(fileName), TEncodingType::etUnicode),
                         dlgTitle, TPreviewDocType::dtPlainText);
}
