/*
 * Shows a document as read-only text in an edit control that a descendant supplies. The descendant
 * creates the control and passes it to SetupViewCtrl; from then on the frame reaches it through
 * GetViewCtrl. QPlainTextEdit and QTextEdit share no base class with the text methods, so each
 * operation first finds out which of the two it has.
 */
#include "FrMemoPreview.h"

#include "UFontHelper.h"
#include "UMemoHelper.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>

namespace
{
// The space between the text and the edge of the control, so the text does not touch the
// panel's sunken edge.
constexpr int kTextMargin = 8;
// Set in pixels rather than points, so the size does not follow the screen's dots per inch.
constexpr int kFontPixels = 12;
} // namespace

TMemoPreviewFrame::TMemoPreviewFrame(QWidget* owner) : QWidget(owner)
{
    pnlView = new QFrame(this);
    pnlView->setObjectName(QStringLiteral("pnlView"));
    pnlView->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlView->setLineWidth(1);
    auto* viewLayout = new QVBoxLayout(pnlView);
    viewLayout->setContentsMargins(1, 1, 1, 1);
    viewLayout->setSpacing(0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pnlView);
}

// Needs pnlView and its layout, which the constructor makes, and is meant to run once for the
// control.
void TMemoPreviewFrame::SetupViewCtrl(QAbstractScrollArea* ctrl)
{
    ctrl->setFrameShape(QFrame::NoFrame);
    ctrl->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ctrl->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font = ctrl->font();
    TFontHelper::SetDefaultMonoFont(font);
    // Comes after the helper call, so that this size replaces one the helper may have set.
    font.setPixelSize(kFontPixels);
    ctrl->setFont(font);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(ctrl)) {
        plain->setReadOnly(true);
        plain->setLineWrapMode(QPlainTextEdit::NoWrap);
        // Read-only text still takes the keyboard, so that a selection can be made and copied.
        plain->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    } else if (auto* rich = qobject_cast<QTextEdit*>(ctrl)) {
        rich->setReadOnly(true);
        rich->setLineWrapMode(QTextEdit::NoWrap);
        rich->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }
    pnlView->layout()->addWidget(ctrl);
    // Focus given to the frame goes on to the control, where the keyboard selection works.
    setFocusProxy(ctrl);
}

// A control that is not a QPlainTextEdit is taken to be a QTextEdit without a further test, so
// GetViewCtrl has to return one of these two.
QTextDocument* TMemoPreviewFrame::Document() const
{
    QAbstractScrollArea* ctrl = GetViewCtrl();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(ctrl))
        return plain->document();
    return qobject_cast<QTextEdit*>(ctrl)->document();
}

QTextCursor TMemoPreviewFrame::Cursor() const
{
    QAbstractScrollArea* ctrl = GetViewCtrl();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(ctrl))
        return plain->textCursor();
    return qobject_cast<QTextEdit*>(ctrl)->textCursor();
}

void TMemoPreviewFrame::Display(const TEncodedData& docContent)
{
    QAbstractScrollArea* ctrl = GetViewCtrl();
    // Holds back painting, so that neither a half-loaded text nor the change of margin is seen.
    ctrl->setUpdatesEnabled(false);
    // Loading may raise: the control must repaint again whatever happens.
    struct TResume
    {
        QAbstractScrollArea* Ctrl;
        ~TResume() { Ctrl->setUpdatesEnabled(true); }
    } resume{ctrl};
    LoadContent(docContent);
    // A loaded document may bring margins of its own: the frame's margin is what shows.
    if (auto* plain = qobject_cast<QPlainTextEdit*>(ctrl))
        TMemoHelper(plain).SetMargin(kTextMargin);
    else
        TMemoHelper(qobject_cast<QTextEdit*>(ctrl)).SetMargin(kTextMargin);
}

bool TMemoPreviewFrame::CanCopy()
{
    return Cursor().hasSelection();
}

void TMemoPreviewFrame::CopyToClipboard()
{
    QAbstractScrollArea* ctrl = GetViewCtrl();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(ctrl))
        plain->copy();
    else
        qobject_cast<QTextEdit*>(ctrl)->copy();
}

bool TMemoPreviewFrame::CanSelectAll()
{
    return !Document()->isEmpty();
}

void TMemoPreviewFrame::SelectAll()
{
    QAbstractScrollArea* ctrl = GetViewCtrl();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(ctrl))
        plain->selectAll();
    else
        qobject_cast<QTextEdit*>(ctrl)->selectAll();
}
