/*
 * Lets the user choose which cross references of one snippet to follow and turns the choice into a
 * search. Execute runs the dialog for a given snippet; ConfigForm ticks the boxes from the
 * remembered options, UpdateControls keeps dependent boxes and the OK button in step, and
 * OKClicked gathers the boxes into option flags, makes the search and hands the options back for
 * saving. A single table of options, keys and defaults drives both loading and saving, which
 * happens when the dialog is freed.
 */
#include "FmFindXRefsDlg.h"

#include "DB.USnippet.h"
#include "UColours.h"
#include "UCtrlArranger.h"
#include "UExceptions.h"
#include "UFormat.h"
#include "UPreferences.h"
#include "UQuery.h"
#include "USettings.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace
{
constexpr int cIndent = 24;
constexpr int cHeadingGap = 12;
constexpr int cBoxGap = 6;
constexpr int cGroupGap = 16;
constexpr int cMinBodyWidth = 320;

// Ties an option to the name it is stored under and to its value when nothing is stored yet.
struct TOptionKey
{
    TXRefSearchOption Option;
    const char* Key;
    bool Default;
};

// With no stored settings, a search covers the required snippets and includes the snippet itself.
// A new option needs a row here to be remembered, and also a check box that ConfigForm sets and
// OKClicked reads.
constexpr TOptionKey cOptionKeys[] = {
    {TXRefSearchOption::soRequired, "Required", true},
    {TXRefSearchOption::soRequiredRecurse, "RequiredRecurse", false},
    {TXRefSearchOption::soRequiredReverse, "RequiredReverse", false},
    {TXRefSearchOption::soSeeAlso, "SeeAlso", false},
    {TXRefSearchOption::soSeeAlsoRecurse, "SeeAlsoRecurse", false},
    {TXRefSearchOption::soSeeAlsoReverse, "SeeAlsoReverse", false},
    {TXRefSearchOption::soIncludeSnippet, "IncludeSnippet", true},
};
} // namespace

// --- TXRefSearchParams

TXRefSearchParams::TXRefSearchParams()
{
    Load();
}

// Writes only after SetOptions has been called, which happens on OK. The catch keeps a failed save
// from leaving the destructor, which would end the program.
TXRefSearchParams::~TXRefSearchParams()
{
    if (!fUpdated)
        return;
    try {
        Save();
    } catch (const std::exception&) {
        // Losing the remembered options is better than failing to close a dialog.
    }
}

void TXRefSearchParams::Load()
{
    const auto section = Settings()->ReadSection(TSettingsSectionId::ssFindXRefs);
    // setFlag clears as well as sets, so an option stored as false ends up off even where its
    // default is true.
    for (const TOptionKey& key : cOptionKeys)
        fOptions.setFlag(key.Option,
                         section->GetBoolean(QString::fromLatin1(key.Key), key.Default));
}

void TXRefSearchParams::Save()
{
    const auto section = Settings()->EmptySection(TSettingsSectionId::ssFindXRefs);
    // Options that are off are written as false instead of being left out; otherwise Required and
    // IncludeSnippet, which default to true, would come back on at the next load.
    for (const TOptionKey& key : cOptionKeys)
        section->SetBoolean(QString::fromLatin1(key.Key), fOptions.testFlag(key.Option));
    section->Save();
}

void TXRefSearchParams::SetOptions(TXRefSearchOptions options)
{
    fOptions = options;
    fUpdated = true;
}

// --- TFindXRefsDlg

bool TFindXRefsDlg::Execute(QWidget* owner, TSnippet* snippet, ISearchPtr& search)
{
    // ConfigForm dereferences the snippet, so a null one has to be stopped before the dialog is
    // made.
    Assert(snippet != nullptr, "TFindXRefsDlg.Execute: Snippet is nil");
    search.reset();
    TFindXRefsDlg dlg(owner, snippet);
    const bool ok = dlg.ShowModal() == TModalResult::mrOk;
    // Null after a cancel, as OKClicked alone sets it. There is no refine flag here: the dialog
    // offers no scope and warns that the new search replaces the existing one.
    search = dlg.fSearch;
    return ok;
}

// Keeps the pointer without copying the snippet, which must therefore live as long as the dialog.
TFindXRefsDlg::TFindXRefsDlg(QWidget* owner, TSnippet* snippet)
    : TGenericOKDlg(owner), fSnippet(snippet), fSearchParams(std::make_unique<TXRefSearchParams>())
{
    setObjectName(QStringLiteral("FindXRefsDlg"));
    setWindowTitle(tr("Find Cross References"));
    SetHelpKeyword(QStringLiteral("FindXRefsDlg"));

    const auto checkBox = [this](const QString& caption, const char* name) {
        auto* box = new QCheckBox(caption, pnlBody);
        box->setObjectName(QString::fromLatin1(name));
        return box;
    };
    lblDesc = new QLabel(tr("Find cross references for "), pnlBody);
    lblDesc->setObjectName(QStringLiteral("lblDesc"));
    lblSnippetName = new QLabel(pnlBody);
    lblSnippetName->setObjectName(QStringLiteral("lblSnippetName"));
    // A label otherwise guesses the format, and a name that looks like markup would be shown as
    // rich text.
    lblSnippetName->setTextFormat(Qt::PlainText);
    chkRequired = checkBox(tr("Search for &required snippets"), "chkRequired");
    chkRequiredRecurse = checkBox(tr("Search re&cursively"), "chkRequiredRecurse");
    chkRequiredReverse =
        checkBox(tr("Search for snippets that depend on this one"), "chkRequiredReverse");
    chkSeeAlso = checkBox(tr("Search for \"&see also\" cross references"), "chkSeeAlso");
    chkSeeAlsoRecurse = checkBox(tr("Search rec&ursively"), "chkSeeAlsoRecurse");
    chkSeeAlsoReverse =
        checkBox(tr("Search for snippets that cross-reference this one"), "chkSeeAlsoReverse");
    // Has no caption yet; ConfigForm builds it from the snippet's name.
    chkIncludeSnippet = checkBox(QString(), "chkIncludeSnippet");
    lblOverwriteSearch = new QLabel(
        tr("NOTE: Running this cross reference search will override your existing search(es)."),
        pnlBody);
    lblOverwriteSearch->setObjectName(QStringLiteral("lblOverwriteSearch"));
    lblOverwriteSearch->setWordWrap(true);

    // These four decide whether OK and the recursion boxes are enabled; the remaining boxes affect
    // neither. The clicked signal comes from the user's actions, not from setChecked, so code that
    // ticks a box must call UpdateControls itself.
    for (QCheckBox* box : {chkRequired, chkRequiredReverse, chkSeeAlso, chkSeeAlsoReverse})
        connect(box, &QCheckBox::clicked, this, [this] { UpdateControls(); });
    // OK must not end the dialog before the search is made from what it shows.
    disconnect(btnOK, &QPushButton::clicked, nullptr, nullptr);
    connect(btnOK, &QPushButton::clicked, this, &TFindXRefsDlg::OKClicked);
}

TFindXRefsDlg::~TFindXRefsDlg() = default;

void TFindXRefsDlg::ConfigForm()
{
    TGenericOKDlg::ConfigForm();
    const QString name = fSnippet->DisplayName();
    // The name goes in unchanged: a QLabel treats "&" as a mnemonic only when it has a buddy, and
    // this one has none.
    lblSnippetName->setText(name);
    QFont bold = lblSnippetName->font();
    bold.setBold(true);
    lblSnippetName->setFont(bold);
    QPalette palette = lblSnippetName->palette();
    // The colour tells user-defined snippets from the others, using the heading colours set in the
    // preferences.
    palette.setColor(QPalette::WindowText,
                     ToQColor(Preferences()->GetDBHeadingColour(fSnippet->UserDefined())));
    lblSnippetName->setPalette(palette);
    // The name is data: an "&" in it must show, not make a mnemonic.
    QString shownName = name;
    // A name such as "A&B" becomes "A&&B" in the caption, which the check box shows as "A&B".
    shownName.replace(QLatin1Char('&'), QStringLiteral("&&"));
    chkIncludeSnippet->setText(Format(tr("&Include \"%s\" in search"), {shownName}));
    // The warning matters only when there is a search to lose. ArrangeForm leaves out its space
    // when it is hidden.
    lblOverwriteSearch->setVisible(Query()->IsSearchActive());

    const TXRefSearchOptions options = fSearchParams->Options();
    chkRequired->setChecked(options.testFlag(TXRefSearchOption::soRequired));
    chkRequiredRecurse->setChecked(options.testFlag(TXRefSearchOption::soRequiredRecurse));
    chkRequiredReverse->setChecked(options.testFlag(TXRefSearchOption::soRequiredReverse));
    chkSeeAlso->setChecked(options.testFlag(TXRefSearchOption::soSeeAlso));
    chkSeeAlsoRecurse->setChecked(options.testFlag(TXRefSearchOption::soSeeAlsoRecurse));
    chkSeeAlsoReverse->setChecked(options.testFlag(TXRefSearchOption::soSeeAlsoReverse));
    chkIncludeSnippet->setChecked(options.testFlag(TXRefSearchOption::soIncludeSnippet));
    // Needed after the boxes are ticked from code, so that the enabled states match the loaded
    // options.
    UpdateControls();
}

void TFindXRefsDlg::ArrangeForm()
{
    // Sizes are taken here, after ConfigForm has set the name and its bold font, which makes the
    // text wider.
    lblDesc->adjustSize();
    lblSnippetName->adjustSize();
    lblDesc->move(0, 0);
    TCtrlArranger::MoveToRightOf(lblDesc, lblSnippetName);
    TCtrlArranger::AlignVCentres(0, {lblDesc, lblSnippetName});

    const QList<QCheckBox*> boxes = {chkRequired,      chkRequiredRecurse, chkRequiredReverse,
                                     chkSeeAlso,       chkSeeAlsoRecurse,  chkSeeAlsoReverse,
                                     chkIncludeSnippet};
    for (QCheckBox* box : boxes)
        box->adjustSize();
    int top = TCtrlArranger::BottomOf({lblDesc, lblSnippetName}, cHeadingGap);
    // Puts a box at the running position and moves that position below it, so the calls that
    // follow must be in the order of the boxes on screen.
    const auto place = [&top](QCheckBox* box, int left, int gapAfter) {
        box->move(left, top);
        top = TCtrlArranger::BottomOf(box, gapAfter);
    };
    place(chkRequired, 0, cBoxGap);
    // Indented to show that it depends on the box above; UpdateControls disables it when that box
    // is not ticked.
    place(chkRequiredRecurse, cIndent, cBoxGap);
    place(chkRequiredReverse, 0, cGroupGap);
    place(chkSeeAlso, 0, cBoxGap);
    place(chkSeeAlsoRecurse, cIndent, cBoxGap);
    place(chkSeeAlsoReverse, 0, cGroupGap);
    place(chkIncludeSnippet, 0, cGroupGap);

    // lblDesc is left out because the name stands to its right and so reaches further.
    QList<QWidget*> widthCtrls = {lblSnippetName};
    for (QCheckBox* box : boxes)
        widthCtrls.append(box);
    const int width = qMax(cMinBodyWidth, TCtrlArranger::RightOf(widthCtrls));
    // Measured from the last box and not taken from top, which already includes a gap of 16. If
    // that box ends at 300, top is 316, but without the note the body is just 300 high.
    int bottom = TCtrlArranger::BottomOf(chkIncludeSnippet);
    if (IsShown(lblOverwriteSearch)) {
        // The note wraps, so it needs the final body width before its height can be worked out.
        lblOverwriteSearch->setGeometry(0, top, width, 0);
        TCtrlArranger::SetLabelHeight(lblOverwriteSearch);
        bottom = TCtrlArranger::BottomOf(lblOverwriteSearch);
    }
    pnlBody->resize(width, bottom);
    TGenericOKDlg::ArrangeForm();
}

void TFindXRefsDlg::UpdateControls()
{
    // A disabled box keeps its tick, so the earlier choice is back when the box it depends on is
    // ticked again.
    chkRequiredRecurse->setEnabled(chkRequired->isChecked());
    chkSeeAlsoRecurse->setEnabled(chkSeeAlso->isChecked());
    // At least one kind of reference must be chosen. Including the snippet itself is not enough,
    // nor is a recursion box.
    btnOK->setEnabled(chkRequired->isChecked() || chkRequiredReverse->isChecked() ||
                      chkSeeAlso->isChecked() || chkSeeAlsoReverse->isChecked());
}

void TFindXRefsDlg::OKClicked()
{
    TXRefSearchOptions options;
    options.setFlag(TXRefSearchOption::soRequired, chkRequired->isChecked());
    // Reads the tick even if the box is disabled, so the recursion flag can be set while
    // soRequired is not; it is remembered in that state as well.
    options.setFlag(TXRefSearchOption::soRequiredRecurse, chkRequiredRecurse->isChecked());
    options.setFlag(TXRefSearchOption::soRequiredReverse, chkRequiredReverse->isChecked());
    options.setFlag(TXRefSearchOption::soSeeAlso, chkSeeAlso->isChecked());
    options.setFlag(TXRefSearchOption::soSeeAlsoRecurse, chkSeeAlsoRecurse->isChecked());
    options.setFlag(TXRefSearchOption::soSeeAlsoReverse, chkSeeAlsoReverse->isChecked());
    options.setFlag(TXRefSearchOption::soIncludeSnippet, chkIncludeSnippet->isChecked());
    const ISearchFilterPtr filter = TSearchFilterFactory::CreateXRefSearchFilter(fSnippet, options);
    // Stores the options as the filter reports them, so the next opening shows what was searched
    // for. The cast relies on the factory's filter implementing IXRefSearchFilter.
    fSearchParams->SetOptions(std::dynamic_pointer_cast<IXRefSearchFilter>(filter)->GetOptions());
    fSearch = TSearchFactory::CreateSearch(filter);
    // Set last, because the modal loop ends with it and Execute then takes fSearch.
    SetModalResult(TModalResult::mrOk);
}
