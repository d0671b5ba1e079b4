/*
 * Takes over the painting of a plain widget through an event filter, so the widget needs no
 * subclass. SetCompiler stores the compiler and asks for a repaint; Refresh does the same repaint
 * when the compiler's own state has changed. The manager is a child of the widget and is destroyed
 * with it.
 */
#include "FmCompilersDlg.UBannerMgr.h"

#include "UExceptions.h"
#include "UFontHelper.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QWidget>

TCompilerBannerMgr::TCompilerBannerMgr(QWidget* pb) : QObject(pb), fPB(pb)
{
    Assert(fPB != nullptr, "TCompilerBannerMgr.Create: PB is nil");
    QFont font = fPB->font();
    TFontHelper::SetDefaultBaseFont(font);
    font.setBold(true);
    fPB->setFont(font);
    fPB->installEventFilter(this);
}

void TCompilerBannerMgr::SetCompiler(const std::shared_ptr<ICompiler>& value)
{
    fCompiler = value;
    Refresh();
}

void TCompilerBannerMgr::Refresh()
{
    fPB->update();
}

bool TCompilerBannerMgr::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == fPB && event->type() == QEvent::Paint) {
        Paint();
        // Returning true stops the event here, so the widget's own painting does not run over the
        // banner. QPainter may open on the widget because the filter runs during its paint event.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void TCompilerBannerMgr::Paint()
{
    QPainter painter(fPB);
    const QRect r = fPB->rect();
    const QPalette& pal = fPB->palette();
    const bool available = fCompiler && fCompiler->IsAvailable();
    // The title bar's colours: an active one for an available compiler, an inactive one else.
    const QColor from =
        available ? pal.color(QPalette::Active, QPalette::Highlight) : pal.color(QPalette::Mid);
    const QColor to = available ? from.lighter(160) : pal.color(QPalette::Midlight);
    const QColor text = available ? pal.color(QPalette::Active, QPalette::HighlightedText)
                                  : pal.color(QPalette::Window);
    QLinearGradient gradient(r.topLeft(), r.topRight());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(r, gradient);
    // Without a compiler the dull gradient is still drawn, just with no name on it.
    if (!fCompiler)
        return;
    painter.setFont(fPB->font());
    painter.setPen(text);
    painter.drawText(r.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     fCompiler->GetName());
}
