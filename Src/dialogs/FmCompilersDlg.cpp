/*
 * Keeps an own copy of the compiler list in step with five tabbed frames that show one compiler at
 * a time. fCurCompiler is the shared state: the compiler whose values the frames hold, or null
 * while none is loaded. A new selection first gathers the frames' values into the old
 * fCurCompiler, then loads the new one into banner and frames. Frame changes, detection and OK go
 * through the same gathering step, UpdateCurrentCompiler, so the copy is up to date before it is
 * overwritten, checked or assigned back.
 */
#include "FmCompilersDlg.h"

#include "Compilers.UCompilers.h"
#include "FmCompilersDlg.FrCompiler.h"
#include "FmCompilersDlg.FrLog.h"
#include "FmCompilersDlg.FrNamespaces.h"
#include "FmCompilersDlg.FrSearchDirs.h"
#include "FmCompilersDlg.FrSwitches.h"
#include "FmCompilersDlg.UBannerMgr.h"
#include "FmCompilersDlg.UCompilerListMgr.h"
#include "UMessageBox.h"

#include <QEvent>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{
// Every page frame has this size, wide enough for all five tabs; the pages and the dialog are
// sized round it.
constexpr int kFrameWidth = 440;
constexpr int kFrameHeight = 260;
constexpr int kListWidth = 180;
constexpr int kBannerHeight = 28;
} // namespace

bool TCompilersDlg::Execute(QWidget* aOwner, const std::shared_ptr<ICompilers>& aCompilers)
{
    TCompilersDlg dlg(aOwner);
    dlg.SetCompilers(aCompilers);
    if (dlg.ShowModal() != TModalResult::mrOk)
        return false;
    // The caller's object is filled, not replaced, so other holders of the pointer see the new
    // settings. The cast is to a reference and throws std::bad_cast for a list that isn't
    // IAssignable. Save must follow, as it is given the caller's list and not the copy.
    dynamic_cast<IAssignable&>(*aCompilers).Assign(*dlg.fLocalCompilers);
    TPersistCompilers().Save(aCompilers);
    return true;
}

TCompilersDlg::TCompilersDlg(QWidget* aOwner)
    : TGenericOKDlg(aOwner), fLocalCompilers(TCompilersFactory::CreateCompilers())
{
    setObjectName(QStringLiteral("CompilersDlg"));
    setWindowTitle(tr("Configure Compilers"));
    SetHelpKeyword(QStringLiteral("CompilersDlg"));

    lbCompilers = new QListWidget(pnlBody);
    lbCompilers->setObjectName(QStringLiteral("lbCompilers"));
    pbBanner = new QWidget(pnlBody);
    pbBanner->setObjectName(QStringLiteral("pbBanner"));
    pcCompiler = new QTabWidget(pnlBody);
    pcCompiler->setObjectName(QStringLiteral("pcCompiler"));

    // Builds one tab round a frame and has the frame report its changes to UpdateCurrentCompiler.
    // The 8 px margins make the sheet want 456 x 276 for a 440 x 260 frame, which is what
    // ArrangeForm's size hint builds on. The sheet belongs to the tab widget and the frame to the
    // sheet, so neither is deleted by hand.
    const auto page = [this](const char* name, const QString& caption,
                             TCompilersDlgBaseFrame* frame) {
        auto* sheet = new QWidget;
        sheet->setObjectName(QString::fromLatin1(name));
        auto* layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(8, 8, 8, 8);
        frame->setParent(sheet);
        frame->setFixedSize(kFrameWidth, kFrameHeight);
        layout->addWidget(frame);
        pcCompiler->addTab(sheet, caption);
        frame->OnChange = [this] { UpdateCurrentCompiler(); };
        return sheet;
    };
    // The order is that of the tabs: the indexes 0 to 4 below pick the frame for each page.
    fFrames = {new TCompilersDlgCompilerFrame, new TCompilersDlgSwitchesFrame,
               new TCompilersDlgNamespacesFrame, new TCompilersDlgSearchDirsFrame,
               new TCompilersDlgLogFrame};
    tsCompiler = page("tsCompiler", tr("Compiler"), fFrames[0]);
    tsSwitches = page("tsSwitches", tr("Switches"), fFrames[1]);
    tsNamespaces = page("tsNamespaces", tr("Namespaces"), fFrames[2]);
    tsSearchDirs = page("tsSearchDirs", tr("Search Paths"), fFrames[3]);
    tsLog = page("tsLog", tr("Output Log"), fFrames[4]);

    btnDetect = new QPushButton(tr("&Detect Delphi Compilers"), this);
    btnDetect->setObjectName(QStringLiteral("btnDetect"));
    btnDetect->setAutoDefault(false);
    connect(btnDetect, &QPushButton::clicked, this, &TCompilersDlg::DetectCompilers);

    fBannerMgr = std::make_unique<TCompilerBannerMgr>(pbBanner);
    fCompListMgr = std::make_unique<TCompilerListMgr>(lbCompilers, fLocalCompilers);
    // Initialise reports the first selection through OnSelect, and SelectCompiler then uses the
    // banner manager, the frames and tsNamespaces. All of these must exist, and OnSelect must be
    // set, before the call.
    fCompListMgr->OnSelect = [this] { SelectCompiler(); };
    fCompListMgr->Initialise();

    // A press on a tab takes the focus to the pages, not to the control last used on them.
    pcCompiler->tabBar()->installEventFilter(this);
}

// Defined here because the header only forward-declares the two manager classes, and unique_ptr
// needs the complete types to delete them.
TCompilersDlg::~TCompilersDlg() = default;

void TCompilersDlg::SetCompilers(const std::shared_ptr<ICompilers>& compilers)
{
    // The copy keeps its identity, so the list manager goes on drawing it.
    if (compilers != fLocalCompilers)
        dynamic_cast<IAssignable&>(*fLocalCompilers).Assign(*compilers);
    // The frames still hold values loaded before the copy. Were fCurCompiler left set, the
    // selection made by Initialise would first write those old values into it.
    fCurCompiler.reset();
    fCompListMgr->Initialise();
}

bool TCompilersDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (pcCompiler && watched == pcCompiler->tabBar() && event->type() == QEvent::MouseButtonPress)
        pcCompiler->setFocus();
    return TGenericOKDlg::eventFilter(watched, event);
}

void TCompilersDlg::InitForm()
{
    TGenericOKDlg::InitForm();
    lbCompilers->setFocus();
}

void TCompilersDlg::ArrangeForm()
{
    // The pages are sized round their frames; the list runs the height of banner and pages.
    pcCompiler->resize(pcCompiler->sizeHint());
    pbBanner->setGeometry(kListWidth + 8, 0, pcCompiler->width(), kBannerHeight);
    pcCompiler->move(kListWidth + 8, kBannerHeight + 4);
    const int bodyHeight = pcCompiler->y() + pcCompiler->height();
    // Whole items only: the list is cut to a multiple of the item height.
    const int frame = 2 * lbCompilers->frameWidth();
    // Integer division drops the part item. With a body height of 330 and a frame of 2, (330 - 2)
    // / 36 gives 9 items and a list height of 2 + 324 = 326.
    const int items = (bodyHeight - frame) / TCompilerListMgr::ItemHeight;
    lbCompilers->setGeometry(0, 0, kListWidth, frame + items * TCompilerListMgr::ItemHeight);
    pnlBody->resize(kListWidth + 8 + pcCompiler->width(), bodyHeight);
    for (TCompilersDlgBaseFrame* frame : fFrames)
        frame->ArrangeControls();
    TGenericOKDlg::ArrangeForm();
    // The button takes its height and row from btnHelp and its left edge from pnlBody, so it is
    // placed after the base class has arranged the form.
    btnDetect->resize(qMax(75, btnDetect->sizeHint().width()), btnHelp->height());
    btnDetect->move(pnlBody->x(), btnHelp->y());
}

// fCurCompiler must still be the old compiler during the first call, or the frames' values would
// go to the newly selected one. On the first selection it is null and nothing is gathered.
void TCompilersDlg::SelectCompiler()
{
    UpdateCurrentCompiler();
    fCurCompiler = fCompListMgr->GetSelected();
    if (!fCurCompiler)
        return;
    fBannerMgr->SetCompiler(fCurCompiler);
    for (TCompilersDlgBaseFrame* frame : fFrames)
        frame->SetCompiler(fCurCompiler);
    pcCompiler->setTabVisible(pcCompiler->indexOf(tsNamespaces),
                              fCurCompiler->RequiresRTLNamespaces());
}

void TCompilersDlg::UpdateCurrentCompiler()
{
    if (!fCurCompiler)
        return;
    // Availability is read before and after the frames write, since one of them may change it. The
    // list's bold type depends on it, so list item and banner are redrawn only when it flips.
    const bool wasAvailable = fCurCompiler->IsAvailable();
    for (TCompilersDlgBaseFrame* frame : fFrames)
        frame->UpdateCompiler();
    if (fCurCompiler->IsAvailable() != wasAvailable) {
        fCompListMgr->Refresh(fCurCompiler);
        fBannerMgr->Refresh();
    }
}

// Goes through the copy in list order and stops at the first fault. A compiler with no executable
// passes, and isFile turns down a folder as well as a missing path.
QString TCompilersDlg::CheckCompilers() const
{
    for (const std::shared_ptr<ICompiler>& compiler : *fLocalCompilers) {
        const QString exe = compiler->GetExecFile();
        if (exe.isEmpty())
            continue;
        if (!QFileInfo(exe).isFile())
            return tr("File specified for %1 compiler doesn't exist.").arg(compiler->GetName());
        if (!IsCompilerExecutable(exe))
            return tr("File specified for %1 compiler is not a valid executable file")
                .arg(compiler->GetName());
    }
    return {};
}

void TCompilersDlg::done(int result)
{
    if (result == static_cast<int>(TModalResult::mrOk)) {
        // Gathers the frames' values first, so the check covers what is on screen. On an error the
        // return skips the base class and the dialog stays open; any other result is passed on
        // unchecked, so a bad path can't hinder Cancel.
        UpdateCurrentCompiler();
        if (const QString error = CheckCompilers(); !error.isEmpty()) {
            TMessageBox::Error(this, error);
            return;
        }
    }
    TGenericOKDlg::done(result);
}

void TCompilersDlg::DetectCompilers()
{
    if (!TMessageBox::Confirm(this, tr("Detected compiler file names will overwrite any existing "
                                       "paths. Do you wish to continue?")))
        return;
    // Saves the edits on screen before detection, because reloading the frames below would
    // otherwise discard them.
    UpdateCurrentCompiler();
    for (const std::shared_ptr<ICompiler>& compiler : *fLocalCompilers) {
        auto detector = std::dynamic_pointer_cast<ICompilerAutoDetect>(compiler);
        // The comparison comes last on purpose: DetectExeFile has to run for every compiler that
        // supports detection, while the frames are reloaded only for the one they show. A compiler
        // without ICompilerAutoDetect gives a null detector and is skipped.
        if (detector && detector->DetectExeFile() && compiler == fCurCompiler)
            for (TCompilersDlgBaseFrame* frame : fFrames)
                frame->SetCompiler(fCurCompiler);
    }
    fCompListMgr->Refresh();
    fBannerMgr->Refresh();
}
