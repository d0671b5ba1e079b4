#include "FmPreferencesDlg.h"

#include "IntfCommon.h"
#include "UExceptions.h"
#include "UPreferences.h"

#include <QEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{
// Frames sit this far inside their tab sheets on every side.
constexpr int kFrameInset = 4;

// The registered page classes, in tab order.
QList<TPrefsPageClass>& Registered()
{
    static QList<TPrefsPageClass> pages;
    return pages;
}

QString PlainName(const QString& className)
{
    return className.startsWith(u'T') ? className.mid(1) : className;
}
} // namespace

void TPreferencesDlg::RegisterPage(const TPrefsPageClass& pageClass)
{
    QList<TPrefsPageClass>& pages = Registered();
    for (const TPrefsPageClass& page : pages)
        if (page.ClassName.compare(pageClass.ClassName, Qt::CaseInsensitive) == 0)
            return;
    auto it = pages.begin();
    while (it != pages.end() && it->Index <= pageClass.Index)
        ++it;
    pages.insert(it, pageClass);
}

QStringList TPreferencesDlg::RegisteredPages()
{
    QStringList names;
    for (const TPrefsPageClass& page : Registered())
        names << page.ClassName;
    return names;
}

bool TPreferencesDlg::IsRegistered(const QString& pageClsName)
{
    for (const TPrefsPageClass& page : Registered())
        if (page.ClassName.compare(pageClsName, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

const TPrefsPageClass& TPreferencesDlg::PageClass(const QString& pageClsName)
{
    for (const TPrefsPageClass& page : Registered())
        if (page.ClassName.compare(pageClsName, Qt::CaseInsensitive) == 0)
            return page;
    Assert(false,
           QStringLiteral("TPreferencesDlg.Execute: PageClsName not valid (%1)").arg(pageClsName));
    Q_UNREACHABLE();
}

bool TPreferencesDlg::Execute(QWidget* owner, bool& updateUI)
{
    return Run(owner, Registered(), updateUI);
}

bool TPreferencesDlg::Execute(QWidget* owner)
{
    bool updateUI = false;
    return Execute(owner, updateUI);
}

bool TPreferencesDlg::Execute(QWidget* owner, const QStringList& pageClsNames)
{
    QList<TPrefsPageClass> pages;
    for (const QString& name : pageClsNames)
        pages << PageClass(name);
    bool updateUI = false;
    return Run(owner, pages, updateUI);
}

bool TPreferencesDlg::Execute(QWidget* owner, const QString& pageClsName, bool& updateUI)
{
    return Run(owner, {PageClass(pageClsName)}, updateUI);
}

bool TPreferencesDlg::Run(QWidget* owner, const QList<TPrefsPageClass>& pages, bool& updateUI)
{
    updateUI = false;
    TPreferencesDlg dlg(owner, pages);
    if (dlg.ShowModal() != TModalResult::mrOk)
        return false;
    updateUI = dlg.fUpdateUI;
    return true;
}

TPreferencesDlg::TPreferencesDlg(QWidget* owner, const QList<TPrefsPageClass>& pages)
    : TGenericOKDlg(owner)
{
    setObjectName(QStringLiteral("PreferencesDlg"));
    setWindowTitle(tr("Preferences"));

    pcMain = new QTabWidget(pnlBody);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    // Every tab stays in sight: the dialog is made wide enough for the whole tab row.
    pcMain->setUsesScrollButtons(false);
    pcMain->tabBar()->setExpanding(false);
    for (const TPrefsPageClass& page : pages) {
        auto* sheet = new QWidget;
        sheet->setObjectName(QStringLiteral("ts") + PlainName(page.ClassName));
        TPrefsBaseFrame* frame = page.Create(sheet);
        frame->setObjectName(PlainName(page.ClassName));
        // The sheet is as large as its frame and the inset round it, so the page control sizes
        // itself round the frames.
        auto* layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(kFrameInset, kFrameInset, kFrameInset, kFrameInset);
        layout->addWidget(frame, 0, Qt::AlignLeft | Qt::AlignTop);
        pcMain->addTab(sheet, page.DisplayName());
        fFrames << frame;
    }
    connect(pcMain, &QTabWidget::currentChanged, this, &TPreferencesDlg::TabChanged);
    // A press on a tab takes the focus to the page control, not to the control last used on
    // the page.
    pcMain->tabBar()->installEventFilter(this);
}

TPreferencesDlg::~TPreferencesDlg() = default;

TPrefsBaseFrame* TPreferencesDlg::Frame(int tab) const
{
    return tab >= 0 && tab < fFrames.size() ? fFrames[tab] : nullptr;
}

void TPreferencesDlg::ArrangeForm()
{
    // Every page gets the size of the largest need, and the page control is wide enough to show
    // all of its tabs in one row.
    QSize frameSize = TPrefsBaseFrame::DefaultPageSize();
    for (TPrefsBaseFrame* frame : fFrames)
        frameSize = frameSize.expandedTo(frame->MinimumPageSize());
    const QSize inset(2 * kFrameInset, 2 * kFrameInset);
    const int tabsWidth = pcMain->tabBar()->sizeHint().width() + 8;
    // What the page control adds round a sheet, measured with sheets wider than the tab row, so
    // that the sheets decide its size hint; measured once, as the hints are cached until the
    // next layout pass.
    const QSize probe(qMax(frameSize.width(), tabsWidth) + 100, frameSize.height());
    for (TPrefsBaseFrame* frame : fFrames)
        frame->setFixedSize(probe);
    const QSize chrome = pcMain->sizeHint() - (probe + inset);
    frameSize.setWidth(qMax(frameSize.width(), tabsWidth - chrome.width() - inset.width()));
    for (TPrefsBaseFrame* frame : fFrames)
        frame->setFixedSize(frameSize);
    pcMain->setGeometry(QRect(QPoint(0, 0), frameSize + inset + chrome));
    for (TPrefsBaseFrame* frame : fFrames)
        frame->ArrangeControls();
    pnlBody->resize(pcMain->size());
    TGenericOKDlg::ArrangeForm();
}

void TPreferencesDlg::InitForm()
{
    TGenericOKDlg::InitForm();
    const std::shared_ptr<IPreferences> shared = Preferences();
    fLocalPrefs = CloneAs<IPreferences>(dynamic_cast<const IClonable&>(*shared));
    Assert(fLocalPrefs != nullptr, "TPreferencesDlg.InitForm: Preferences not cloned");
    for (TPrefsBaseFrame* frame : fFrames)
        frame->LoadPrefs(fLocalPrefs);
    {
        const QSignalBlocker block(pcMain);
        pcMain->setCurrentIndex(0);
    }
    fActiveTab = pcMain->currentIndex();
}

void TPreferencesDlg::TabChanged(int index)
{
    // Each page writes what it shows into the copy as it goes and shows the copy as it comes,
    // so that a page sees what was edited on another.
    if (!fLocalPrefs)
        return;
    if (TPrefsBaseFrame* old = Frame(fActiveTab); old && fActiveTab != index)
        old->Deactivate(fLocalPrefs);
    fActiveTab = index;
    if (TPrefsBaseFrame* current = Frame(index))
        current->Activate(fLocalPrefs);
}

QString TPreferencesDlg::DefaultHelpKeyword() const
{
    if (const TPrefsBaseFrame* frame = Frame(pcMain->currentIndex()))
        return frame->HelpKeyword();
    return TGenericOKDlg::DefaultHelpKeyword();
}

bool TPreferencesDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (pcMain && watched == pcMain->tabBar() && event->type() == QEvent::MouseButtonPress)
        pcMain->setFocus();
    return TGenericOKDlg::eventFilter(watched, event);
}

void TPreferencesDlg::SavePages()
{
    fUpdateUI = false;
    for (TPrefsBaseFrame* frame : fFrames) {
        frame->SavePrefs(fLocalPrefs);
        if (!fUpdateUI)
            fUpdateUI = frame->UIUpdated();
    }
}

void TPreferencesDlg::done(int result)
{
    if (result == static_cast<int>(TModalResult::mrOk) && fLocalPrefs) {
        SavePages();
        dynamic_cast<IAssignable&>(*Preferences()).Assign(*fLocalPrefs);
    }
    TGenericOKDlg::done(result);
}
