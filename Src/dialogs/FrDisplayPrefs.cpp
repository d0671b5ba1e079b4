/*
 * Edits the display preferences: how the overview tree starts, two check boxes and three colours,
 * each with its own custom colours. Activate loads the controls, using ShowColour for the colours,
 * and Deactivate writes them back. The Colour field of a row, not its box, holds the value to
 * save, because the box works with resolved colours and a system colour would lose its identity
 * there. Hiding empty headings, choosing a colour and restoring the default colours set
 * fUIChanged.
 */
#include "FrDisplayPrefs.h"

#include "UColorBoxEx.h"
#include "UCommonDlg.h"
#include "UCtrlArranger.h"
#include "UIStringList.h"
#include "UPreferences.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace
{
// Where an entry that the colour box does not list by itself keeps its colour as stored, so that
// a system colour stays one and follows the desktop's theme.
constexpr int kStoredColourRole = Qt::UserRole + 1;

// NewColourRow passes Name to tr(), so the literals below are marked with that class as their
// translation context; under another context they would not be found and would show in English.
struct TNamedColour
{
    TColor Colour;
    const char* Name;
};

// Offered after the box's standard colours.
const TNamedColour kMoreColours[] = {
    {clMoneyGreen, QT_TRANSLATE_NOOP("TDisplayPrefsFrame", "Money Green")},
    {clSkyBlue, QT_TRANSLATE_NOOP("TDisplayPrefsFrame", "Sky Blue")},
    {clCream, QT_TRANSLATE_NOOP("TDisplayPrefsFrame", "Cream")},
    {clMedGray, QT_TRANSLATE_NOOP("TDisplayPrefsFrame", "Medium Gray")},
    {clScrollBar, QT_TRANSLATE_NOOP("TDisplayPrefsFrame", "Scroll Bar")},
    {clBackground, QT_TRANSLATE_NOOP("TDisplayPrefsFrame", "Background")},
    {clActiveCaption, QT_TRANSLATE_NOOP("TDisplayPrefsFrame", "Active Caption")},
    {clInactiveCaption, QT_TRANSLATE_NOOP("TDisplayPrefsFrame", "Inactive Caption")},
    {clMenu, QT_TRANSLATE_NOOP("TDisplayPrefsFrame", "Menu Background")},
    {clWindow, QT_TRANSLATE_NOOP("TDisplayPrefsFrame", "Window Background")},
    {clWindowFrame, QT_TRANSLATE_NOOP("TDisplayPrefsFrame", "Window Frame")},
    {clMenuText, QT_TRANSLATE_NOOP("TDisplayPrefsFrame", "Menu Text")},
    {clWindowText, QT_TRANSLATE_NOOP("TDisplayPrefsFrame", "Window Text")},
    {clCaptionText, QT_TRANSLATE_NOOP("TDisplayPrefsFrame", "Active Caption Text")},
    {clActiveBorder, QT_TRANSLATE_NOOP("TDisplayPrefsFrame", "Active Border")},
    {clInactiveBorder, QT_TRANSLATE_NOOP("TDisplayPrefsFrame", "Inactive Border")},
    {clAppWorkSpace, QT_TRANSLATE_NOOP("TDisplayPrefsFrame", "Application Workspace")},
    {clHighlight, QT_TRANSLATE_NOOP("TDisplayPrefsFrame", "Highlight Background")},
    {clHighlightText, QT_TRANSLATE_NOOP("TDisplayPrefsFrame", "Highlight Text")},
    {clBtnFace, QT_TRANSLATE_NOOP("TDisplayPrefsFrame", "Button Face")},
    {clBtnShadow, QT_TRANSLATE_NOOP("TDisplayPrefsFrame", "Button Shadow")},
    {clGrayText, QT_TRANSLATE_NOOP("TDisplayPrefsFrame", "Gray Text")},
    {clBtnText, QT_TRANSLATE_NOOP("TDisplayPrefsFrame", "Button Text")},
    {clInactiveCaptionText, QT_TRANSLATE_NOOP("TDisplayPrefsFrame", "Inactive Caption Text")},
    {clBtnHighlight, QT_TRANSLATE_NOOP("TDisplayPrefsFrame", "Button Highlight")},
    {cl3DDkShadow, QT_TRANSLATE_NOOP("TDisplayPrefsFrame", "3D Dark Shadow")},
    {cl3DLight, QT_TRANSLATE_NOOP("TDisplayPrefsFrame", "3D Light")},
    {clInfoText, QT_TRANSLATE_NOOP("TDisplayPrefsFrame", "Info Text")},
    {clInfoBk, QT_TRANSLATE_NOOP("TDisplayPrefsFrame", "Info Background")},
    {clHotLight, QT_TRANSLATE_NOOP("TDisplayPrefsFrame", "Hot Light")},
    {clGradientActiveCaption, QT_TRANSLATE_NOOP("TDisplayPrefsFrame", "Gradient Active Caption")},
    {clGradientInactiveCaption,
     QT_TRANSLATE_NOOP("TDisplayPrefsFrame", "Gradient Inactive Caption")},
    {clMenuHighlight, QT_TRANSLATE_NOOP("TDisplayPrefsFrame", "Menu Highlight")},
    {clMenuBar, QT_TRANSLATE_NOOP("TDisplayPrefsFrame", "Menu Bar")},
};

QIcon Swatch(const QColor& colour, const QSize& size)
{
    QPixmap pm(size);
    // A new pixmap has undefined content, so it is cleared before painting.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(Qt::black));
    p.setBrush(colour);
    // The one-pixel pen adds a pixel to the width and the height: for a 16 by 16 icon the
    // rectangle is 15 by 15, and its frame ends on the last pixel instead of being cut off.
    p.drawRect(QRect(QPoint(0, 0), size).adjusted(0, 0, -1, -1));
    return QIcon(pm);
}

// The colour of the box's entry Index as stored.
TColor StoredColour(const TColorBoxEx* box, int index)
{
    // Entries added by NewColourRow carry their colour under this role, so Window Text gives
    // clWindowText even while it looks black. The box's own entries have no such data and are
    // converted from their QColor.
    const QVariant stored = box->itemData(index, kStoredColourRole);
    return stored.isValid() ? TColor(stored.toInt()) : FromQColor(box->Colour(index));
}

QStringList ToQStringList(const std::shared_ptr<IStringList>& list)
{
    // A null list is treated as an empty one.
    return list ? list->ToArray() : QStringList();
}

std::shared_ptr<IStringList> ToIStringList(const QStringList& list)
{
    // A new object on each call, which Deactivate relies on to leave shared lists alone.
    return std::make_shared<TIStringList>(list);
}
} // namespace

TDisplayPrefsFrame::TDisplayPrefsFrame(QWidget* parent) : TPrefsBaseFrame(parent)
{
    SetHelpKeyword(QStringLiteral("DisplayPrefs"));

    lblOverviewTree = new QLabel(tr("Start &overview pane treeview as:"), this);
    lblOverviewTree->setObjectName(QStringLiteral("lblOverviewTree"));
    cbOverviewTree = new QComboBox(this);
    cbOverviewTree->setObjectName(QStringLiteral("cbOverviewTree"));
    // The state travels as item data, so loading and saving do not depend on the order of the
    // entries.
    cbOverviewTree->addItem(tr("Fully expanded"), int(TOverviewStartState::ossExpanded));
    cbOverviewTree->addItem(tr("Fully collapsed"), int(TOverviewStartState::ossCollapsed));
    lblOverviewTree->setBuddy(cbOverviewTree);

    chkSnippetsInNewTab =
        new QCheckBox(tr("Display newly added snippets && categories in new &tabs"), this);
    chkSnippetsInNewTab->setObjectName(QStringLiteral("chkSnippetsInNewTab"));
    chkHideEmptySections = new QCheckBox(tr("&Hide empty section headings in overview"), this);
    chkHideEmptySections->setObjectName(QStringLiteral("chkHideEmptySections"));
    // A click, not a change made by Activate, alters the display.
    connect(chkHideEmptySections, &QCheckBox::clicked, this, [this] { fUIChanged = true; });

    const QString headingTitle = tr("Heading Colour");
    NewColourRow(ciMainHeading, tr("Heading colour for &main database items:"), "MainColour",
                 headingTitle);
    NewColourRow(ciUserHeading, tr("Heading colour for &user database items:"), "UserColour",
                 headingTitle);
    NewColourRow(ciSourceBG, tr("Background colour for &source code:"), "SourceBGColour",
                 tr("Source Code Background Colour"));

    btnDefColours = new QPushButton(tr("Use Default &Colours"), this);
    btnDefColours->setObjectName(QStringLiteral("btnDefColours"));
    btnDefColours->setAutoDefault(false);
    connect(btnDefColours, &QPushButton::clicked, this, &TDisplayPrefsFrame::UseDefaultColours);
}

QString TDisplayPrefsFrame::DisplayName()
{
    return tr("Display");
}

// Builds one row, its object names sharing a stem, such as lblMainColour, dlgMainColour and
// cbMainColour. It has to run for an id before ShowColour or ArrangeControls uses that row.
void TDisplayPrefsFrame::NewColourRow(TColourId id, const QString& caption, const char* name,
                                      const QString& dlgTitle)
{
    TColourRow& row = fColours[id];
    row.Label = new QLabel(caption, this);
    row.Label->setObjectName(QStringLiteral("lbl") + QLatin1String(name));
    // Each row has its own dialog, because the preferences keep separate custom colours for each
    // of the three.
    row.Dialog = new TColorDialogEx(this);
    row.Dialog->setObjectName(QStringLiteral("dlg") + QLatin1String(name));
    row.Dialog->SetTitle(dlgTitle);
    row.Dialog->setWindowTitle(dlgTitle);
    row.Box = new TColorBoxEx(this);
    row.Box->setObjectName(QStringLiteral("cb") + QLatin1String(name));
    row.Box->SetColorDialog(row.Dialog);
    for (const TNamedColour& more : kMoreColours) {
        // ToQColor resolves a system colour to what it looks like now. The entry keeps both forms:
        // this one for display and the original for StoredColour.
        const QColor shown = ToQColor(more.Colour);
        row.Box->addItem(Swatch(shown, row.Box->iconSize()), tr(more.Name), shown);
        // count() - 1 is the entry just added.
        row.Box->setItemData(row.Box->count() - 1, int(more.Colour), kStoredColourRole);
    }
    row.Box->setFixedSize(137, 22);
    // The box is narrow; its list is as wide as the longest name.
    row.Box->view()->setMinimumWidth(row.Box->view()->sizeHintForColumn(0) +
                                     row.Box->iconSize().width() + 16);
    row.Label->setBuddy(row.Box);
    // A defined value until Activate sets the real one.
    row.Colour = clBlack;
    // Only the user's choices reach here: ShowColour blocks the box's signals.
    connect(row.Box, &TColorBoxEx::colourChanged, this, [this, id] {
        // Takes the stored form: choosing Window Text keeps clWindowText and not the colour it
        // resolves to today.
        fColours[id].Colour = StoredColour(fColours[id].Box, fColours[id].Box->currentIndex());
        fUIChanged = true;
    });
}

void TDisplayPrefsFrame::ShowColour(TColourId id, TColor colour)
{
    TColourRow& row = fColours[id];
    // Set directly, as the handler that otherwise fills this field does not run while the box's
    // signals are blocked.
    row.Colour = colour;
    // The entry of that very colour, so that a system colour shows as itself and not as the
    // standard colour it looks like today; any other colour goes to the custom entry.
    int entry = -1;
    // Entry 0 is passed over when it is the custom one, since its colour is not fixed and could
    // match by chance. The search stops at the first match.
    for (int i = row.Box->HasCustomEntry() ? 1 : 0; i < row.Box->count() && entry < 0; ++i)
        if (StoredColour(row.Box, i) == colour)
            entry = i;
    {
        const QSignalBlocker block(row.Box);
        if (entry < 0) {
            // No listed entry matched, so there is no index to announce, and the return skips the
            // activated signal below.
            row.Box->SetSelected(ToQColor(colour));
            return;
        }
        row.Box->setCurrentIndex(entry);
    }
    // The box goes back to the entry last chosen when a custom choice is cancelled: this one.
    Q_EMIT row.Box->activated(entry);
}

void TDisplayPrefsFrame::UseDefaultColours()
{
    // A system colour, so main headings follow the desktop's theme; the other two defaults are
    // fixed, a blue and a pale yellow.
    ShowColour(ciMainHeading, clWindowText);
    ShowColour(ciUserHeading, RGB(0, 0, 255));
    ShowColour(ciSourceBG, RGB(255, 255, 204));
    // Flagged by hand, because ShowColour keeps the box's handler from doing it.
    fUIChanged = true;
}

void TDisplayPrefsFrame::Activate(const std::shared_ptr<IPreferences>& prefs)
{
    // findData gives -1 for a state that is not listed, which leaves the combo box without a
    // selection; Deactivate then does not touch the preference.
    cbOverviewTree->setCurrentIndex(cbOverviewTree->findData(int(prefs->GetOverviewStartState())));
    // The preference says show and the check box says hide, so the value is inverted here and
    // again in Deactivate.
    chkHideEmptySections->setChecked(!prefs->GetShowEmptySections());
    chkSnippetsInNewTab->setChecked(prefs->GetShowNewSnippetsInNewTabs());
    // The flag picks the database: false for the main one, true for the user's. The custom colours
    // below use it in the same way.
    ShowColour(ciMainHeading, prefs->GetDBHeadingColour(false));
    ShowColour(ciUserHeading, prefs->GetDBHeadingColour(true));
    ShowColour(ciSourceBG, prefs->GetSourceCodeBGColour());
    fColours[ciMainHeading].Dialog->SetCustomColors(
        ToQStringList(prefs->GetDBHeadingCustomColours(false)));
    fColours[ciUserHeading].Dialog->SetCustomColors(
        ToQStringList(prefs->GetDBHeadingCustomColours(true)));
    fColours[ciSourceBG].Dialog->SetCustomColors(
        ToQStringList(prefs->GetSourceCodeBGCustomColours()));
}

void TDisplayPrefsFrame::Deactivate(const std::shared_ptr<IPreferences>& prefs)
{
    prefs->SetShowNewSnippetsInNewTabs(chkSnippetsInNewTab->isChecked());
    prefs->SetShowEmptySections(!chkHideEmptySections->isChecked());
    if (cbOverviewTree->currentIndex() >= 0)
        prefs->SetOverviewStartState(TOverviewStartState(cbOverviewTree->currentData().toInt()));
    // Read from the row and not from the box, so a system colour is saved as such.
    prefs->SetDBHeadingColour(false, fColours[ciMainHeading].Colour);
    prefs->SetDBHeadingColour(true, fColours[ciUserHeading].Colour);
    prefs->SetSourceCodeBGColour(fColours[ciSourceBG].Colour);
    // New lists, not the ones held: the copy being edited shares its lists with the program's
    // preferences, which must not change unless OK is pressed.
    prefs->SetDBHeadingCustomColours(false,
                                     ToIStringList(fColours[ciMainHeading].Dialog->CustomColors()));
    prefs->SetDBHeadingCustomColours(true,
                                     ToIStringList(fColours[ciUserHeading].Dialog->CustomColors()));
    prefs->SetSourceCodeBGCustomColours(ToIStringList(fColours[ciSourceBG].Dialog->CustomColors()));
}

void TDisplayPrefsFrame::ArrangeControls()
{
    TCtrlArranger::SetLabelHeights(this);
    QList<QWidget*> labels{lblOverviewTree};
    for (const TColourRow& row : fColours)
        labels << row.Label;
    // Sizes come first, since the column for the boxes is worked out from the final label widths.
    for (QWidget* lbl : labels)
        lbl->adjustSize();
    cbOverviewTree->adjustSize();
    TCtrlArranger::AlignLefts(labels, 0);
    // The labels start at 0, so a widest label of 180 puts all the boxes at 188.
    const int column = TCtrlArranger::RightOf(labels, 8);
    cbOverviewTree->move(column, 0);
    // Only the left edge counts here; AlignVCentres sets the vertical position row by row.
    for (const TColourRow& row : fColours)
        row.Box->move(column, 0);

    int top = TCtrlArranger::AlignVCentres(0, {lblOverviewTree, cbOverviewTree});
    for (QCheckBox* chk : {chkSnippetsInNewTab, chkHideEmptySections}) {
        chk->adjustSize();
        // adjustSize was needed for the height; the width is then taken from the frame, so a frame
        // of 400 gives 384.
        chk->resize(width() - 16, chk->height());
        chk->move(0, 0);
    }
    // A gap of 24 separates the groups of controls, one of 8 the controls within a group.
    TCtrlArranger::MoveBelow({lblOverviewTree, cbOverviewTree}, 24, chkSnippetsInNewTab);
    TCtrlArranger::MoveBelow(chkSnippetsInNewTab, chkHideEmptySections, 8);
    top = TCtrlArranger::BottomOf(chkHideEmptySections, 24);
    for (const TColourRow& row : fColours) {
        // A row of height 22 puts the next one 30 further down.
        const int height = TCtrlArranger::AlignVCentres(top, {row.Label, row.Box});
        top += height + 8;
    }
    btnDefColours->resize(qMax(btnDefColours->sizeHint().width(), 75), 25);
    // Placed from the source background row, which therefore has to stay the lowest of the colour
    // rows.
    btnDefColours->move(
        0, TCtrlArranger::BottomOf({fColours[ciSourceBG].Label, fColours[ciSourceBG].Box}, 12));
}
