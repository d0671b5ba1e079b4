/*
 * Lists the available compilers for one snippet, compiles the snippet once the window is up, and
 * lights a lamp on each compiler's line. ConfigForm makes the lines, ArrangeForm sizes them and
 * the scrolling list, and AfterShowForm runs the compile and hands each line its result. The
 * compile manager and snippet are borrowed pointers that every stage uses, so both must outlive
 * the modal call. A timer keeps the view-errors command in step with the manager, while
 * fInitialising holds that command off until a compile has succeeded.
 */
#include "FmTestCompileDlg.h"

#include "Compilers.UIntfs.h"
#include "DB.USnippet.h"
#include "UColours.h"
#include "UCompileMgr.h"
#include "UExceptionHandler.h"
#include "UExceptions.h"
#include "UFontHelper.h"
#include "ULEDImageList.h"
#include "UPreferences.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <qdrawutil.h>

namespace
{
// Every result lamp of the program is drawn from one set of pictures.
const TLEDImageList& LEDImages()
{
    // Built on the first call, which comes from painting a line, and then shared by all lines.
    static const TLEDImageList images;
    return images;
}

// Only a starting width; ArrangeForm stretches each line to the width of the list.
constexpr int cCtrlWidth = 180;
} // namespace

TTestCompileDlg::TCompilerCtrl::TCompilerCtrl(const std::shared_ptr<ICompiler>& compiler,
                                              QWidget* parent)
    : QWidget(parent), fCompiler(compiler)
{
    setObjectName(QStringLiteral("ctrl") + compiler->GetIDString());
    resize(cCtrlWidth, LineHeight());
}

// The taller of text and lamp decides, plus 4 pixels of room: a font 20 high beside a lamp of 16
// gives 24.
int TTestCompileDlg::TCompilerCtrl::LineHeight() const
{
    return qMax(fontMetrics().height(), TLEDImageList::Size) + 4;
}

// The repaint is only scheduled here; the new lamp appears when paintEvent next runs.
void TTestCompileDlg::TCompilerCtrl::SetCompileResult(TCompileResult value)
{
    fCompileResult = value;
    update();
}

// A new font changes the text height, so the line's height is worked out again while its width
// stays.
void TTestCompileDlg::TCompilerCtrl::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        resize(width(), LineHeight());
}

void TTestCompileDlg::TCompilerCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int ledLeft = width() - TLEDImageList::Size - 6;
    const int edgeLeft = ledLeft - 6 - 2;
    const QRect textRect(4, 0, qMax(0, edgeLeft - 12 - 4), height() - 2);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     fCompiler->GetName());
    qDrawShadeLine(&painter, edgeLeft + 1, 0, edgeLeft + 1, height() - 2, palette(), false, 1, 0);
    LEDImages().Draw(painter, QPoint(ledLeft, (height() - 2 - TLEDImageList::Size) / 2),
                     fCompileResult);
    qDrawShadeLine(&painter, 0, height() - 1, width(), height() - 1, palette(), false, 1, 0);
}

void TTestCompileDlg::Execute(QWidget* aOwner, TCompileMgr* aCompileMgr, const TSnippet* aSnippet)
{
    // The dialog keeps both pointers without owning them, and later stages use them unchecked, so
    // null is stopped here.
    Assert(aCompileMgr != nullptr, "TTestCompileDlg.Execute: ACompileMgr is nil");
    Assert(aSnippet != nullptr, "TTestCompileDlg.Execute: ASnippet is nil");
    TTestCompileDlg dlg(aOwner, aCompileMgr, aSnippet);
    dlg.ShowModal();
}

TTestCompileDlg::TTestCompileDlg(QWidget* aOwner, TCompileMgr* aCompileMgr,
                                 const TSnippet* aSnippet)
    : TGenericViewDlg(aOwner), fSnippet(aSnippet), fCompileMgr(aCompileMgr)
{
    setObjectName(QStringLiteral("TestCompileDlg"));
    setWindowTitle(tr("Test Compile Results"));
    lblSnippetNameDesc = new QLabel(tr("Results for "), pnlBody);
    lblSnippetNameDesc->setObjectName(QStringLiteral("lblSnippetNameDesc"));
    lblSnippetName = new QLabel(pnlBody);
    lblSnippetName->setObjectName(QStringLiteral("lblSnippetName"));
    lblSnippetName->setTextFormat(Qt::PlainText);
    sbCompilers = new QScrollArea(pnlBody);
    sbCompilers->setObjectName(QStringLiteral("sbCompilers"));
    sbCompilers->setFrameStyle(QFrame::Panel | QFrame::Raised);
    sbCompilers->setLineWidth(1);
    sbCompilers->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sbCompilers->setWidgetResizable(false);
    pnlCompilers = new QWidget;
    pnlCompilers->setObjectName(QStringLiteral("pnlCompilers"));
    sbCompilers->setWidget(pnlCompilers);

    actViewErrors = new QAction(tr("&View Errors && Warnings..."), this);
    actViewErrors->setObjectName(QStringLiteral("actViewErrors"));
    actViewErrors->setEnabled(false);
    connect(actViewErrors, &QAction::triggered, this, [this] { fCompileMgr->ShowErrors(); });
    // The button takes the action's text, in which the doubled ampersand shows as a single one and
    // the first marks the shortcut key.
    btnViewErrors = new QPushButton(actViewErrors->text(), this);
    btnViewErrors->setObjectName(QStringLiteral("btnViewErrors"));
    btnViewErrors->setAutoDefault(false);
    btnViewErrors->setEnabled(false);
    btnViewErrors->resize(qMax(btnViewErrors->sizeHint().width(), 75), btnClose->height());
    connect(btnViewErrors, &QPushButton::clicked, actViewErrors, &QAction::trigger);
    // A plain QPushButton doesn't follow an action by itself, so the enabled state is copied over
    // whenever the action changes.
    connect(actViewErrors, &QAction::changed, btnViewErrors,
            [this] { btnViewErrors->setEnabled(actViewErrors->isEnabled()); });

    // The distance is passed as a function and asked for at each key press, because neither the
    // lines nor the final viewport height exist yet in the constructor. Adding the action to the
    // dialog is what makes its shortcut work.
    const auto scrollAction = [this](const char* name, QKeySequence key,
                                     std::function<int()> delta) {
        auto* action = new QAction(QString::fromLatin1(name), this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, delta] { ScrollBy(delta()); });
        addAction(action);
        return action;
    };
    // One line's height, or 20 when no compiler is available and there is no line to measure.
    const auto line = [this] {
        return fCompilerCtrlList.isEmpty() ? 20 : fCompilerCtrlList.first()->height();
    };
    const auto page = [this] { return sbCompilers->viewport()->height(); };
    actScrollPageUp = scrollAction("actScrollPageUp", Qt::Key_PageUp, [page] { return -page(); });
    actScrollPageDown = scrollAction("actScrollPageDown", Qt::Key_PageDown, page);
    actScrollLineUp = scrollAction("actScrollLineUp", Qt::Key_Up, [line] { return -line(); });
    actScrollLineDown = scrollAction("actScrollLineDown", Qt::Key_Down, line);

    // The view-errors command follows the manager's state; it is checked while the dialog idles.
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &TTestCompileDlg::UpdateActions);
    timer->start(100);
}

// QScrollBar keeps its value within its range, so a page step near either end simply stops there.
void TTestCompileDlg::ScrollBy(int delta)
{
    QScrollBar* bar = sbCompilers->verticalScrollBar();
    bar->setValue(bar->value() + delta);
}

// Stays off until the compile has finished, even if the manager still holds errors from earlier.
void TTestCompileDlg::UpdateActions()
{
    actViewErrors->setEnabled(!fInitialising && fCompileMgr->HaveErrors());
}

void TTestCompileDlg::ConfigForm()
{
    TGenericViewDlg::ConfigForm();
    // Unavailable compilers get no line, so the list may end up empty; the layout code allows for
    // that.
    for (const std::shared_ptr<ICompiler>& compiler : *fCompileMgr->Compilers()) {
        if (!compiler->IsAvailable())
            continue;
        auto* ctrl = new TCompilerCtrl(compiler, pnlCompilers);
        // Made while the dialog is being shown, after its children were: shown by hand.
        ctrl->show();
        fCompilerCtrlList.append(ctrl);
    }
    QFont nameFont;
    TFontHelper::SetDefaultBaseFont(nameFont);
    nameFont.setBold(true);
    lblSnippetName->setFont(nameFont);
    QPalette pal = lblSnippetName->palette();
    pal.setColor(QPalette::WindowText,
                 ToQColor(Preferences()->GetDBHeadingColour(fSnippet->UserDefined())));
    lblSnippetName->setPalette(pal);
    lblSnippetName->setText(fSnippet->DisplayName());
}

void TTestCompileDlg::ArrangeForm()
{
    lblSnippetNameDesc->adjustSize();
    lblSnippetName->adjustSize();
    lblSnippetNameDesc->move(0, 0);
    lblSnippetName->move(lblSnippetNameDesc->x() + lblSnippetNameDesc->width(), 0);

    // The help button and its gap of 4 count only when that button is shown.
    const int buttonsWidth =
        (IsShown(btnHelp) ? btnHelp->width() + 4 : 0) + btnClose->width() + btnViewErrors->width();
    // Wide enough for the buttons and the heading, never narrower than the body already is, and
    // capped at cMaxBodyWidth even if a long snippet name is then cut.
    int bodyWidth = qMax(buttonsWidth + 16, lblSnippetName->x() + lblSnippetName->width());
    bodyWidth = qMin(qMax(bodyWidth, pnlBody->width()), cMaxBodyWidth);

    const int top = qMax(lblSnippetNameDesc->height(), lblSnippetName->height()) + 8;
    const int lineHeight =
        fCompilerCtrlList.isEmpty() ? 20 : fCompilerCtrlList.first()->LineHeight();
    const int lines = qMin<int>(fCompilerCtrlList.size(), cMaxVisibleLines);
    const int frame = 2 * sbCompilers->frameWidth();
    const int viewHeight = fCompilerCtrlList.isEmpty() ? 20 : lines * lineHeight;
    sbCompilers->setGeometry(0, top, bodyWidth, viewHeight + frame);
    const bool scrolls = fCompilerCtrlList.size() > cMaxVisibleLines;
    // The vertical bar takes its width from the lines when it is needed, since there is no
    // horizontal bar to reach a hidden lamp.
    const int ctrlWidth =
        bodyWidth - frame - (scrolls ? sbCompilers->verticalScrollBar()->sizeHint().width() : 0);
    int y = 0;
    for (TCompilerCtrl* ctrl : fCompilerCtrlList) {
        ctrl->setGeometry(0, y, ctrlWidth, ctrl->LineHeight());
        y += ctrl->height();
    }
    pnlCompilers->resize(ctrlWidth, qMax(y, viewHeight));
    pnlBody->resize(bodyWidth, sbCompilers->y() + sbCompilers->height());
    // The base class arranges the window around the finished body, so pnlBody must have its size
    // first; the help button's row is read only afterwards.
    TGenericViewDlg::ArrangeForm();
    btnViewErrors->move(pnlBody->x(), btnHelp->y());
}

void TTestCompileDlg::AfterShowForm()
{
    TGenericViewDlg::AfterShowForm();
    // Keeps user input away from the dialog while the compile runs.
    setEnabled(false);
    try {
        // The list passed to the callback isn't used: each line asks its own compiler for the
        // result, so skipped compilers can't shift the lamps.
        fCompileMgr->Compile(pnlBody, fSnippet, [this](const std::shared_ptr<ICompilers>&) {
            for (TCompilerCtrl* ctrl : fCompilerCtrlList)
                ctrl->SetCompileResult(ctrl->Compiler()->GetLastCompileResult());
        });
        // Reached only when Compile didn't throw; after a failure the flag stays set and the
        // view-errors command stays disabled.
        fInitialising = false;
    } catch (...) {
        // The dialog is enabled again before the error is reported, so the user can still close
        // it.
        setEnabled(true);
        TExceptionHandler::Handle(std::current_exception());
        return;
    }
    setEnabled(true);
    UpdateActions();
}
