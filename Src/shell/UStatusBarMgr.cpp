/*
 * Fills a status bar with three fixed-width panels for the database, the latest search and the
 * user database. Update reads the current state from Database() and Query() and pushes it into the
 * panels, which only store values and paint them; nothing here listens for changes, so Update must
 * be called after one. ShowSimpleMessage overwrites panel contents, while ShowHint uses the bar's
 * own temporary message and leaves the panels' contents alone.
 */
#include "UStatusBarMgr.h"

#include "DB.UMain.h"
#include "UExceptions.h"
#include "UQuery.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>

namespace
{
constexpr int GlyphSize = 16;
constexpr int TextInset = 2;
// The text starts this far beyond the picture's width.
constexpr int GlyphTextOffset = 6;
constexpr int UserDBRightMargin = 12;

// The style's standard picture steps in when the desktop's icon theme lacks the name, so the
// result does not depend on an icon theme being installed.
QPixmap ThemePixmap(const char* themeName, QStyle::StandardPixmap fallback)
{
    QIcon icon = QIcon::fromTheme(QString::fromLatin1(themeName));
    if (icon.isNull())
        icon = QApplication::style()->standardIcon(fallback);
    return icon.pixmap(GlyphSize, GlyphSize);
}
} // namespace

TStatusBarPanel::TStatusBarPanel(int width, int rightMargin, QWidget* parent)
    : QWidget(parent), fRightMargin(rightMargin)
{
    // The width is fixed but the height is only a minimum: a font 14 pixels high gives max(14, 16)
    // + 4 = 20.
    setFixedWidth(width);
    setMinimumHeight(std::max(fontMetrics().height(), GlyphSize) + 4);
}

void TStatusBarPanel::SetText(const QString& text)
{
    fText = text;
    update();
}

void TStatusBarPanel::SetGlyph(const QPixmap& glyph)
{
    fGlyph = glyph;
    update();
}

// Switches the painting, not the widget's visibility: a widget that is really hidden would give up
// its place in the layout and let its neighbours move.
void TStatusBarPanel::SetShowing(bool showing)
{
    fShowing = showing;
    update();
}

void TStatusBarPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (!fShowing)
        return;
    int left = TextInset;
    int rightMargin = TextInset;
    if (!fGlyph.isNull()) {
        // The size in logical pixels is needed here, because on a high-density screen the pixmap
        // holds more device pixels than the space it covers.
        const QSize size = fGlyph.deviceIndependentSize().toSize();
        painter.drawPixmap(TextInset, (height() - size.height()) / 2, fGlyph);
        // A picture 16 pixels wide is drawn from 2 to 18 and the text starts at 16 + 6 = 22, which
        // leaves a gap of 4. The panel's own right margin applies only in this case; without a
        // picture both sides use TextInset.
        left = size.width() + GlyphTextOffset;
        rightMargin = fRightMargin;
    }
    // Held at zero because a narrow panel could go negative: a width of 20 with a left of 22 and a
    // margin of 12 would give -14.
    const QRect textRect(left, 0, std::max(width() - left - rightMargin, 0), height());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(fText, Qt::ElideRight, textRect.width()));
}

// The panels are children of the status bar, which deletes them. The manager holds plain pointers
// to them and to the bar, so it must not be used once the bar is gone.
TStatusBarMgr::TStatusBarMgr(QStatusBar* sb) : fStatusBar(sb)
{
    Assert(sb != nullptr, "TStatusBarMgr.Create: SB is nil");
    // The hints come through ShowHint; the size grip has no place among fixed panels.
    sb->setSizeGripEnabled(false);
    fDBPanel = new TStatusBarPanel(DBPanelWidth, TextInset, sb);
    fDBPanel->setObjectName(QStringLiteral("pnlDBInfo"));
    fSearchPanel = new TStatusBarPanel(SearchPanelWidth, 0, sb);
    fSearchPanel->setObjectName(QStringLiteral("pnlSearchInfo"));
    // Blank until the first Update, since no search state has been read yet.
    fSearchPanel->SetShowing(false);
    const QString modified = QStringLiteral("Modified");
    const QPixmap modifiedGlyph = SearchGlyph(QStringLiteral("MODIFIED"));
    // Wide enough for the marker in any font, with room for the glyphs' overhang: a cut-off
    // "Modified" says nothing.
    const int userDBWidth =
        std::max(UserDBPanelWidth, GlyphSize + GlyphTextOffset +
                                       sb->fontMetrics().horizontalAdvance(modified) +
                                       2 * TextInset + UserDBRightMargin);
    // For a marker text 50 pixels wide the sum is 16 + 6 + 50 + 4 + 12 = 88, so it wins over the
    // UserDBPanelWidth of 50.
    fUserDBPanel = new TStatusBarPanel(userDBWidth, UserDBRightMargin, sb);
    fUserDBPanel->setObjectName(QStringLiteral("pnlUserDBInfo"));
    fUserDBPanel->SetText(modified);
    fUserDBPanel->SetGlyph(modifiedGlyph);
    fUserDBPanel->SetShowing(false);
    sb->addWidget(fDBPanel);
    sb->addWidget(fSearchPanel);
    sb->addWidget(fUserDBPanel);
}

QPixmap TStatusBarMgr::SearchGlyph(const QString& resourceName)
{
    struct TGlyph
    {
        const char* Name;
        const char* Theme;
        QStyle::StandardPixmap Fallback;
    };
    static const TGlyph glyphs[] = {
        {"TEXTSEARCH", "edit-find", QStyle::SP_FileDialogContentsView},
        {"COMPILERSEARCH", "system-run", QStyle::SP_ComputerIcon},
        {"SELECTIONSEARCH", "edit-select-all", QStyle::SP_DialogApplyButton},
        {"STOREDSELECTIONSEARCH", "document-open", QStyle::SP_DialogOpenButton},
        {"XREFSEARCH", "emblem-symbolic-link", QStyle::SP_FileLinkIcon},
        {"NULSEARCH", "view-list-details", QStyle::SP_FileDialogListView},
        {"MODIFIED", "document-save", QStyle::SP_DialogSaveButton},
    };
    // Names must match exactly, including case; one that is not in the table ends at the question
    // mark below.
    for (const TGlyph& glyph : glyphs) {
        if (resourceName == QLatin1String(glyph.Name))
            return ThemePixmap(glyph.Theme, glyph.Fallback);
    }
    return ThemePixmap("dialog-question", QStyle::SP_MessageBoxQuestion);
}

void TStatusBarMgr::Update()
{
    ShowDBInfo();
    ShowUserDBInfo();
    ShowSearchInfo();
}

void TStatusBarMgr::ShowDBInfo()
{
    // The main count is derived from the other two: a total of 120 with 20 user-defined reads "120
    // snippets (100 main / 20 user defined)".
    const TSnippetList* snippets = Database()->GetSnippets();
    const int total = snippets->Count();
    const int user = snippets->Count(true);
    fDBPanel->SetText(QStringLiteral("%1 %2 (%3 main / %4 user defined)")
                          .arg(total)
                          .arg(total == 1 ? QStringLiteral("snippet") : QStringLiteral("snippets"))
                          .arg(total - user)
                          .arg(user));
}

void TStatusBarMgr::ShowUserDBInfo()
{
    // The cast asks whether this database can be edited at all; when it cannot, the marker stays
    // blank.
    auto edit = std::dynamic_pointer_cast<IDatabaseEdit>(Database());
    fUserDBPanel->SetShowing(edit && edit->Updated());
}

void TStatusBarMgr::ShowSearchInfo()
{
    const ISearchFilterPtr filter = Query()->GetLatestSearch()->GetFilter();
    // A null filter leaves everything selected, so no count is shown for it.
    if (filter->IsNull()) {
        fSearchPanel->SetText(QStringLiteral("All snippets selected"));
    } else {
        const int count = Query()->GetSelection()->Count();
        fSearchPanel->SetText(count == 1 ? QStringLiteral("%1 snippet selected").arg(count)
                                         : QStringLiteral("%1 snippets selected").arg(count));
    }
    auto uiInfo = std::dynamic_pointer_cast<ISearchUIInfo>(filter);
    // A filter that offers no picture gets an empty pixmap, which also clears the picture left by
    // the search before it.
    fSearchPanel->SetGlyph(uiInfo ? SearchGlyph(uiInfo->GlyphResourceName()) : QPixmap());
    fSearchPanel->SetShowing(true);
}

void TStatusBarMgr::ShowSimpleMessage(const QString& msg)
{
    fDBPanel->SetText(msg);
    // Painted now: the caller is busy and does not return to the event loop for a while.
    fDBPanel->repaint();
    // Only the drawing is switched off. ShowSearchInfo always switches its panel on again, whereas
    // the "Modified" marker comes back only if the database still has changes.
    fSearchPanel->SetShowing(false);
    fSearchPanel->repaint();
    fUserDBPanel->SetShowing(false);
    fUserDBPanel->repaint();
}

void TStatusBarMgr::ShowHint(const QString& hint)
{
    if (hint.isEmpty())
        fStatusBar->clearMessage();
    else
        fStatusBar->showMessage(hint);
    fStatusBar->repaint();
}
