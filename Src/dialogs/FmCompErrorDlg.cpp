/*
 * Shows the warnings or errors of a set of compilers in a modal window, with a tab for each
 * compiler that reported some. The constructor filters the compilers into fRequiredCompilers and
 * adds the tabs in the same order, so a tab's index is also the index into that list. A change of
 * tab, by mouse or shortcut, ends in LoadHTML, which builds a new TCompilerLog and fills an HTML
 * template from it. ArrangeForm loads every page in turn to find the tallest before it sizes the
 * panel.
 */
#include "FmCompErrorDlg.h"

#include "Compilers.UIntfs.h"
#include "DB.USnippet.h"
#include "FrHTMLTpltDlg.h"
#include "UExceptions.h"
#include "UFontHelper.h"
#include "UHTMLTemplate.h"
#include "UHTMLUtils.h"

#include <QAction>
#include <QFrame>
#include <QPushButton>
#include <QTabBar>

namespace
{
constexpr int cBodyWidth = 480;
constexpr int cTabsBottomMargin = 6;
} // namespace

TCompErrorDlg::TCompilerLog::TCompilerLog(const std::shared_ptr<ICompiler>& compiler)
    : fCompiler(compiler)
{
    // The result picks which lines are fetched. Log must fill fLog before its size chooses the
    // wording: one line gives "Error", three give "Errors", and an empty log takes the singular
    // too.
    switch (compiler->GetLastCompileResult()) {
    case TCompileResult::crWarning:
        compiler->Log(TCompLogFilter::cfWarnings, fLog);
        fStatus = fLog.size() < 2 ? QObject::tr("Warning") : QObject::tr("Warnings");
        break;
    case TCompileResult::crError:
        compiler->Log(TCompLogFilter::cfErrors, fLog);
        fStatus = fLog.size() > 1 ? QObject::tr("Errors") : QObject::tr("Error");
        break;
    default:
        throw EBug(EAssignable::Fmt(
            QStringLiteral("%s.AnalyseLog: compile result must be warning or error"),
            {QStringLiteral("TCompilerLog")}));
    }
}

QString TCompErrorDlg::TCompilerLog::LogListHTML() const
{
    QString html;
    // LoadHTML inserts this list as HTML, not as text, so each line is escaped here; otherwise a
    // "<" in a message would be read as the start of a tag.
    for (const QString& line : fLog)
        html += QStringLiteral("<li>") + MakeSafeHTMLText(line) + QStringLiteral("</li>\r\n");
    return html;
}

void TCompErrorDlg::Execute(QWidget* aOwner, const TSnippet* aSnippet,
                            const std::shared_ptr<ICompilers>& aCompilers)
{
    Assert(aCompilers != nullptr, "TCompErrorDlg.Execute: ACompilers is nil");
    TCompErrorDlg dlg(aOwner, aSnippet, aCompilers);
    dlg.ShowModal();
}

TCompErrorDlg::TCompErrorDlg(QWidget* aOwner, const TSnippet* aSnippet,
                             const std::shared_ptr<ICompilers>& aCompilers)
    : TGenericViewDlg(aOwner), fSnippet(aSnippet)
{
    setObjectName(QStringLiteral("CompErrorDlg"));
    setWindowTitle(tr("Compiler Errors & Warnings"));
    btnHelp->hide();
    for (const std::shared_ptr<ICompiler>& compiler : *aCompilers)
        if (compiler->HasErrorsOrWarnings())
            fRequiredCompilers.append(compiler);

    tsCompilers = new QTabBar(pnlBody);
    tsCompilers->setObjectName(QStringLiteral("tsCompilers"));
    tsCompilers->setDrawBase(false);
    tsCompilers->setExpanding(false);
    tsCompilers->setFocusPolicy(Qt::TabFocus);
    for (const std::shared_ptr<ICompiler>& compiler : fRequiredCompilers)
        tsCompilers->addTab(QLatin1Char(' ') + compiler->GetName() + QLatin1Char(' '));

    pnlBody->resize(cBodyWidth, pnlBody->height());
    frmHTML = new THTMLTpltDlgFrame(pnlBody);
    frmHTML->setObjectName(QStringLiteral("frmHTML"));
    // Laid out at the width it shows at, so that each page's height can be measured.
    frmHTML->setGeometry(0, 0, cBodyWidth, pnlBody->height());

    // Tag is the step SelectTab takes, 1 or -1. With fewer than two tabs there is nowhere to go,
    // so the shortcut is disabled.
    const auto tabAction = [this](const char* name, int tag, QKeySequence key) {
        auto* action = new QAction(QString::fromLatin1(name), this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        action->setEnabled(fRequiredCompilers.size() > 1);
        connect(action, &QAction::triggered, this, [this, tag] { SelectTab(tag); });
        addAction(action);
        return action;
    };
    actNextTab = tabAction("actNextTab", 1, QKeySequence(Qt::CTRL | Qt::Key_Tab));
    actPrevTab = tabAction("actPrevTab", -1, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab));
    // Connected after the tabs are added, because the first addTab already makes tab 0 current and
    // emits this signal, at a time when frmHTML does not exist. The index is -1 when no tab is
    // current.
    connect(tsCompilers, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0)
            LoadHTML(index);
    });
}

void TCompErrorDlg::SelectTab(int delta)
{
    const int count = tsCompilers->count();
    if (count < 2)
        return;
    // Adding count keeps the sum from going negative, so the step wraps both ways: with three
    // tabs, back from 0 gives (0 - 1 + 3) % 3 = 2 and forward from 2 gives (2 + 1 + 3) % 3 = 0.
    tsCompilers->setCurrentIndex((tsCompilers->currentIndex() + delta + count) % count);
}

void TCompErrorDlg::LoadHTML(int compIdx)
{
    const std::shared_ptr<ICompiler> compiler = fRequiredCompilers.at(compIdx);
    const TCompilerLog log(compiler);
    const QString snippetName = fSnippet ? fSnippet->DisplayName() : QString();
    frmHTML->Initialise(QStringLiteral("dlg-comperror-tplt.html"), [&](THTMLTemplate& tplt) {
        tplt.ResolvePlaceholderText(QStringLiteral("Status"), log.Status());
        tplt.ResolvePlaceholderHTML(QStringLiteral("ErrorList"), log.LogListHTML());
        tplt.ResolvePlaceholderText(QStringLiteral("SnippetName"), snippetName);
        tplt.ResolvePlaceholderText(QStringLiteral("CompilerID"), compiler->GetName());
    });
}

void TCompErrorDlg::ConfigForm()
{
    TGenericViewDlg::ConfigForm();
    tsCompilers->setFont(font());
    if (!fRequiredCompilers.isEmpty()) {
        // Tab 0 is normally current by now, in which case this emits no signal; the page is
        // therefore loaded explicitly.
        tsCompilers->setCurrentIndex(0);
        LoadHTML(0);
    }
}

void TCompErrorDlg::ArrangeForm()
{
    tsCompilers->adjustSize();
    tsCompilers->setGeometry(0, 0, cBodyWidth, tsCompilers->sizeHint().height());
    const int pageTop = tsCompilers->height() + cTabsBottomMargin;
    // Every page is measured once, so that switching tabs never needs a taller window.
    int docHeight = 0;
    for (int i = 0; i < fRequiredCompilers.size(); ++i) {
        LoadHTML(i);
        docHeight = qMax(docHeight, frmHTML->DocHeight());
    }
    // The loop leaves the last compiler's page in the frame, so the page of the current tab is
    // loaded again.
    if (tsCompilers->currentIndex() >= 0)
        LoadHTML(tsCompilers->currentIndex());
    frmHTML->setGeometry(0, pageTop, cBodyWidth, qMax(docHeight, 20));
    pnlBody->resize(cBodyWidth, pageTop + frmHTML->height());
    TGenericViewDlg::ArrangeForm();
}
