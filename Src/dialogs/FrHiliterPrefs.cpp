/*
 * Edits a working copy of the highlighting style, fAttrs, and shows its effect on a sample.
 * Activate clones the style out of the preferences and Deactivate hands the edited one back,
 * together with the named styles and custom colours. Each control's handler writes its one value
 * into fAttrs and calls Changed, which redraws the example. Choosing a whole style goes through
 * ReplaceAttrs, which refills the controls instead. While ShowSelectedElement fills them,
 * fUpdating makes the handlers ignore the signals this causes.
 */
#include "FrHiliterPrefs.h"

#include "FmNewHiliterNameDlg.h"
#include "FmUserHiliterMgrDlg.h"
#include "FrRTFShowCase.h"
#include "Hiliter.UAttrs.h"
#include "UColorBoxEx.h"
#include "UColours.h"
#include "UCommonDlg.h"
#include "UDelphiRTL.h"
#include "UFontHelper.h"
#include "UIStringList.h"
#include "UMessageBox.h"
#include "UPreferences.h"
#include "URTFBuilder.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// One row of the element list: the highlighter element, its caption before translation and its
// sample text.
struct TElementInfo
{
    THiliteElement Elem;
    const char* Name;
    const char* Example;
};

// The order here is the order of the list on the page. QT_TRANSLATE_NOOP only marks a caption for
// translation, in the context that tr() of this class looks in; the constructor does the
// translating.
const TElementInfo cElements[] = {
    {THiliteElement::heComment, QT_TRANSLATE_NOOP("THiliterPrefsFrame", "Comments"),
     "{A comment}\n// Another comment;"},
    {THiliteElement::heReserved, QT_TRANSLATE_NOOP("THiliterPrefsFrame", "Reserved words"),
     "interface\nshl"},
    {THiliteElement::heIdentifier, QT_TRANSLATE_NOOP("THiliterPrefsFrame", "Identifiers"),
     "AComponent\nMyClass.MyMethod"},
    {THiliteElement::heSymbol, QT_TRANSLATE_NOOP("THiliterPrefsFrame", "Symbols"), ":=\n["},
    {THiliteElement::heString, QT_TRANSLATE_NOOP("THiliterPrefsFrame", "String literals"),
     "'A string'\n#13#$OA"},
    {THiliteElement::heNumber, QT_TRANSLATE_NOOP("THiliterPrefsFrame", "Whole numbers"), "123456"},
    {THiliteElement::heFloat, QT_TRANSLATE_NOOP("THiliterPrefsFrame", "Real numbers"),
     "1.234e67\n120.765"},
    {THiliteElement::heHex, QT_TRANSLATE_NOOP("THiliterPrefsFrame", "Hexadecimal numbers"),
     "$A59E\n$a59e"},
    {THiliteElement::hePreProcessor, QT_TRANSLATE_NOOP("THiliterPrefsFrame", "Compiler directives"),
     "{$DEFINE DEBUG}\n(*$R+*)"},
    {THiliteElement::heAssembler, QT_TRANSLATE_NOOP("THiliterPrefsFrame", "Assembler code"),
     "MOV EAX,1234H\nMOV Number,EAX"},
    {THiliteElement::heError, QT_TRANSLATE_NOOP("THiliterPrefsFrame", "Errors"),
     "An error message"},
};

} // namespace

QString THiliterPrefsFrame::DisplayName()
{
    return tr("Syntax Highlighter");
}

QString THiliterPrefsFrame::ExampleText(THiliteElement elem)
{
    for (const TElementInfo& info : cElements)
        if (info.Elem == elem)
            return QString::fromLatin1(info.Example);
    // An element without a row has no sample. ElementExample then still writes one empty
    // paragraph, since splitting an empty string gives one empty part.
    return {};
}

TRTF THiliterPrefsFrame::ElementExample(const IHiliteAttrs& attrs, THiliteElement elem)
{
    const auto elemAttrs = attrs.GetElement(elem);
    TRTFBuilder builder(0);
    // RTF text refers to fonts and colours by their table entries, so both are entered before they
    // are selected below.
    builder.FontTable().Add(attrs.GetFontName(), TRTFGenericFont::rgfModern, 0);
    builder.ColourTable().Add(elemAttrs->GetForeColor());
    builder.SetFont(attrs.GetFontName());
    builder.SetFontSize(attrs.GetFontSize());
    builder.SetColour(elemAttrs->GetForeColor());
    builder.SetFontStyle(elemAttrs->GetFontStyle());
    // The sample for hexadecimal numbers, "$A59E\n$a59e", becomes two paragraphs this way.
    for (const QString& line : ExampleText(elem).split(u'\n')) {
        builder.AddText(line);
        builder.EndPara();
    }
    return builder.Render();
}

// Both style objects exist from the start, so the handlers have something to work on before the
// first Activate. The controls are created and filled first and connected near the end.
THiliterPrefsFrame::THiliterPrefsFrame(QWidget* parent)
    : TPrefsBaseFrame(parent), fAttrs(THiliteAttrsFactory::CreateDefaultAttrs()),
      fNamedAttrs(THiliteAttrsFactory::CreateNamedAttrs())
{
    setObjectName(QStringLiteral("HiliterPrefsFrame"));
    SetHelpKeyword(QStringLiteral("HiliterPrefs"));

    fColorDlg = new TColorDialogEx(this);
    fColorDlg->SetTitle(tr("Choose Element Colour"));
    fColorDlg->SetHelpKeyword(QStringLiteral("ChooseElemColourDlg"));

    gbElements = new QGroupBox(tr(" Syntactic elements "), this);
    gbElements->setObjectName(QStringLiteral("gbElements"));
    lbElements = new QListWidget(gbElements);
    lbElements->setObjectName(QStringLiteral("lbElements"));
    // The element is kept in the item's data, so SelectedElement does not depend on row numbers
    // matching the enum.
    for (const TElementInfo& info : cElements) {
        auto* item = new QListWidgetItem(tr(info.Name), lbElements);
        item->setData(Qt::UserRole, int(info.Elem));
    }
    lbElements->setCurrentRow(0);
    // Wide enough for the longest translated caption, with 24 pixels to spare.
    lbElements->setMinimumWidth(lbElements->sizeHintForColumn(0) + 24);
    lblElements = new QLabel(tr("&Elements:"), gbElements);
    lblElements->setObjectName(QStringLiteral("lblElements"));
    lblElements->setBuddy(lbElements);

    gbFontStyle = new QGroupBox(tr(" Font style "), gbElements);
    gbFontStyle->setObjectName(QStringLiteral("gbFontStyle"));
    chkBold = new QCheckBox(tr("&Bold"), gbFontStyle);
    chkBold->setObjectName(QStringLiteral("chkBold"));
    chkItalics = new QCheckBox(tr("&Italics"), gbFontStyle);
    chkItalics->setObjectName(QStringLiteral("chkItalics"));
    chkUnderline = new QCheckBox(tr("&Underline"), gbFontStyle);
    chkUnderline->setObjectName(QStringLiteral("chkUnderline"));
    // Each box carries its style flag as a property, which lets FontStyleClicked and
    // ShowSelectedElement treat the three alike.
    const std::pair<QCheckBox*, TFontStyle> styleBoxes[] = {
        {chkBold, TFontStyle::fsBold},
        {chkItalics, TFontStyle::fsItalic},
        {chkUnderline, TFontStyle::fsUnderline},
    };
    auto* styleLayout = new QVBoxLayout(gbFontStyle);
    for (const auto& [box, style] : styleBoxes) {
        box->setProperty("fontStyle", uint(style));
        styleLayout->addWidget(box);
        // The clicked signal comes from the user's clicks and not from setChecked, so filling the
        // boxes does not raise it. The init capture is there because a structured binding cannot
        // be captured by plain name before C++20.
        connect(box, &QCheckBox::clicked, this, [this, box = box] { FontStyleClicked(box); });
    }

    fColorBox = new TColorBoxEx(gbElements);
    fColorBox->setObjectName(QStringLiteral("cbColour"));
    fColorBox->setFixedSize(137, 22);
    fColorBox->SetColorDialog(fColorDlg);
    // No colour of its own: the element takes the text's colour.
    fColorBox->addItem(tr("None"), QColor());
    lblColour = new QLabel(tr("&Colour:"), gbElements);
    lblColour->setObjectName(QStringLiteral("lblColour"));
    lblColour->setBuddy(fColorBox);
    lblExample = new QLabel(tr("Example:"), gbElements);
    lblExample->setObjectName(QStringLiteral("lblExample"));
    frmExample = new TRTFShowCaseFrame(gbElements);
    frmExample->setObjectName(QStringLiteral("frmExample"));
    frmExample->setMinimumHeight(56);

    gbFont = new QGroupBox(tr(" Highlighter font "), this);
    gbFont->setObjectName(QStringLiteral("gbFont"));
    cbFontName = new QComboBox(gbFont);
    cbFontName->setObjectName(QStringLiteral("cbFontName"));
    QStringList fonts;
    TFontHelper::ListMonoSpaceFonts(&fonts);
    fonts.sort(Qt::CaseInsensitive);
    cbFontName->addItems(fonts);
    lblFontName = new QLabel(tr("Font &name:"), gbFont);
    lblFontName->setObjectName(QStringLiteral("lblFontName"));
    lblFontName->setBuddy(cbFontName);
    cbFontSize = new QComboBox(gbFont);
    cbFontSize->setObjectName(QStringLiteral("cbFontSize"));
    // Editable, so that a size outside the common ones can be typed; NoInsert keeps typed sizes
    // out of the list.
    cbFontSize->setEditable(true);
    cbFontSize->setInsertPolicy(QComboBox::NoInsert);
    QStringList sizes;
    TFontHelper::ListCommonFontSizes(&sizes);
    cbFontSize->addItems(sizes);
    cbFontSize->setMinimumWidth(56);
    lblFontSize = new QLabel(tr("Font si&ze:"), gbFont);
    lblFontSize->setObjectName(QStringLiteral("lblFontSize"));
    lblFontSize->setBuddy(cbFontSize);

    btnReset = new QPushButton(tr("&Restore Defaults"), this);
    btnReset->setObjectName(QStringLiteral("btnReset"));
    btnStyle = new QPushButton(tr("Use N&amed Style"), this);
    btnStyle->setObjectName(QStringLiteral("btnStyle"));
    btnSaveStyle = new QPushButton(tr("&Save Style..."), this);
    btnSaveStyle->setObjectName(QStringLiteral("btnSaveStyle"));
    // Push buttons in a dialog are auto-default, and Enter pressed elsewhere on the page could
    // otherwise set off one of these.
    for (QPushButton* btn : {btnReset, btnStyle, btnSaveStyle})
        btn->setAutoDefault(false);

    mnuStyles = new QMenu(this);
    mnuStyles->setObjectName(QStringLiteral("mnuStyles"));
    const std::tuple<const char*, QString, TPredefinedHiliteStyle> predefined[] = {
        {"miPelorin", tr("Pelorin Classic"), TPredefinedHiliteStyle::hsPelorin},
        {"miDelphi7", tr("Delphi 7"), TPredefinedHiliteStyle::hsDelphi7},
        {"miRADStudio", tr("RAD Studio"), TPredefinedHiliteStyle::hsRADStudio},
        {"miVisualStudio", tr("Visual Studio\u2122"), TPredefinedHiliteStyle::hsVisualStudio},
    };
    // Adds a menu item that replaces the whole working style. The style is captured by value,
    // because the action outlives the loop that passes it in.
    const auto addStyle = [this](const char* name, const QString& caption,
                                 TPredefinedHiliteStyle style) {
        QAction* item = mnuStyles->addAction(caption);
        item->setObjectName(QString::fromLatin1(name));
        connect(item, &QAction::triggered, this,
                [this, style] { ReplaceAttrs(THiliteAttrsFactory::CreatePredefinedAttrs(style)); });
    };
    for (const auto& [name, caption, style] : predefined)
        addStyle(name, caption, style);
    mnuStyles->addSeparator();
    miNamedStyles = mnuStyles->addAction(tr("User Defined Styles..."));
    miNamedStyles->setObjectName(QStringLiteral("miNamedStyles"));
    connect(miNamedStyles, &QAction::triggered, this, [this] { NamedStylesClick(); });
    mnuStyles->addSeparator();
    addStyle("miNulStyle", tr("No Highlighter"), TPredefinedHiliteStyle::hsNul);

    auto* elemLayout = new QGridLayout(gbElements);
    elemLayout->addWidget(lblElements, 0, 0);
    // The list spans the four rows beside the font styles, the colour and the example.
    elemLayout->addWidget(lbElements, 1, 0, 4, 1);
    elemLayout->addWidget(gbFontStyle, 1, 1, 2, 1);
    elemLayout->addWidget(lblColour, 0, 2, Qt::AlignBottom);
    elemLayout->addWidget(fColorBox, 1, 2, Qt::AlignTop);
    elemLayout->addWidget(lblExample, 3, 1, 1, 2);
    elemLayout->addWidget(frmExample, 4, 1, 1, 2);
    elemLayout->setColumnStretch(1, 1);
    // Spare height goes to this row, inside the span of the font style group, and to the example's
    // row, so the captions stay close to their controls.
    elemLayout->setRowStretch(2, 1);
    elemLayout->setRowStretch(4, 1);

    auto* fontLayout = new QHBoxLayout(gbFont);
    fontLayout->addWidget(lblFontName);
    fontLayout->addWidget(cbFontName, 1);
    fontLayout->addSpacing(8);
    fontLayout->addWidget(lblFontSize);
    fontLayout->addWidget(cbFontSize);

    auto* buttonLayout = new QVBoxLayout;
    buttonLayout->addWidget(btnReset);
    buttonLayout->addWidget(btnStyle);
    buttonLayout->addWidget(btnSaveStyle);
    buttonLayout->addStretch();
    auto* bottomLayout = new QHBoxLayout;
    bottomLayout->addWidget(gbFont, 1, Qt::AlignTop);
    bottomLayout->addLayout(buttonLayout);
    auto* pageLayout = new QVBoxLayout(this);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(gbElements, 1);
    pageLayout->addLayout(bottomLayout);

    // Connected after the first row was selected and the combo boxes were filled. Earlier, those
    // steps would have run the handlers on a half-built page and recorded the first listed font as
    // an edit.
    connect(lbElements, &QListWidget::currentRowChanged, this, [this] { ShowSelectedElement(); });
    connect(cbFontName, &QComboBox::currentIndexChanged, this, [this] { FontNameChanged(); });
    // This signal follows each keystroke as well as a pick from the list, so one handler covers
    // both ways of setting the size.
    connect(cbFontSize, &QComboBox::editTextChanged, this,
            [this](const QString& text) { FontSizeChanged(text); });
    connect(fColorBox, &TColorBoxEx::colourChanged, this,
            [this](const QColor& colour) { ColourChanged(colour); });
    connect(btnReset, &QPushButton::clicked, this,
            [this] { ReplaceAttrs(THiliteAttrsFactory::CreateDefaultAttrs()); });
    // The menu opens at the lower left corner of the button.
    connect(btnStyle, &QPushButton::clicked, this,
            [this] { mnuStyles->popup(btnStyle->mapToGlobal(QPoint(0, btnStyle->height()))); });
    connect(btnSaveStyle, &QPushButton::clicked, this, [this] { SaveStyleClick(); });

    UpdateNamedStylesItem();
}

THiliterPrefsFrame::~THiliterPrefsFrame() = default;

// With no current item the first element of the table, comments, stands in, so callers get an
// element in every case.
THiliteElement THiliterPrefsFrame::SelectedElement() const
{
    const QListWidgetItem* item = lbElements->currentItem();
    return item ? THiliteElement(item->data(Qt::UserRole).toInt()) : THiliteElement::heComment;
}

void THiliterPrefsFrame::Activate(const std::shared_ptr<IPreferences>& prefs)
{
    // A clone, so that edits on the page do not reach the preferences before Deactivate.
    fAttrs = THiliteAttrsFactory::CloneAttrs(prefs->GetHiliteAttrs());
    // Starting from a new set drops names left from an earlier activation. The copy goes through
    // IAssignable, so the set taken from the preferences is not the one edited here.
    fNamedAttrs = THiliteAttrsFactory::CreateNamedAttrs();
    if (auto assignable = std::dynamic_pointer_cast<IAssignable>(fNamedAttrs))
        assignable->Assign(*prefs->GetNamedHiliteAttrs());
    fColorDlg->SetCustomColors(prefs->GetCustomHiliteColours()->ToArray());
    // Must follow the replacement of fAttrs, from which it fills the controls. It leaves fChanged
    // alone: the page is activated again when its tab returns, and a reset would lose the record
    // of an edit already written.
    ShowSelectedElement();
    UpdateNamedStylesItem();
}

void THiliterPrefsFrame::Deactivate(const std::shared_ptr<IPreferences>& prefs)
{
    prefs->SetHiliteAttrs(fAttrs);
    prefs->SetNamedHiliteAttrs(fNamedAttrs);
    // A new list: the preferences being edited share their lists with the program's until OK.
    prefs->SetCustomHiliteColours(std::make_shared<TIStringList>(fColorDlg->CustomColors()));
}

// Gives the row of a font in the list, ignoring case, or -1 when neither the font nor its
// substitute is listed.
int THiliterPrefsFrame::FontNameIndex(const QString& fontName) const
{
    const int listed = cbFontName->findText(fontName, Qt::MatchFixedString);
    if (listed >= 0)
        return listed;
    // A style names a font this desktop lacks ("Courier New" from another system): show the font
    // the pages are drawn with in its place. The style keeps its name until the user picks one.
    QFont font(fontName);
    // The hint steers the substitution towards a fixed-width font; QFontInfo then tells which
    // family was really chosen.
    font.setStyleHint(QFont::Monospace);
    return cbFontName->findText(QFontInfo(font).family(), Qt::MatchFixedString);
}

// Fills the controls from the style for the selected element, then redraws the example. It runs
// when another row is selected, on activation and after the whole style was replaced.
void THiliterPrefsFrame::ShowSelectedElement()
{
    // Without this guard, showing a substitute font would write its name into the style through
    // FontNameChanged, and moving through the list could count as an edit.
    fUpdating = true;
    cbFontName->setCurrentIndex(FontNameIndex(fAttrs->GetFontName()));
    cbFontSize->setEditText(QString::number(fAttrs->GetFontSize()));
    const auto elem = fAttrs->GetElement(SelectedElement());
    for (QCheckBox* box : {chkBold, chkItalics, chkUnderline})
        box->setChecked(
            elem->GetFontStyle().testFlag(TFontStyle(box->property("fontStyle").toUInt())));
    // The value for no colour becomes an invalid QColor, which is the data of the "None" entry.
    // ColourChanged makes the opposite conversion.
    const TColor colour = elem->GetForeColor();
    fColorBox->SetSelected(colour == clNone ? QColor() : ToQColor(colour));
    fUpdating = false;
    UpdateExample();
}

void THiliterPrefsFrame::UpdateExample()
{
    frmExample->Load(ElementExample(*fAttrs, SelectedElement()));
}

// The item for user defined styles can be chosen only while there is at least one. It has to be
// called after each step that may add or remove a named style.
void THiliterPrefsFrame::UpdateNamedStylesItem()
{
    miNamedStyles->setEnabled(!fNamedAttrs->IsEmpty());
}

// Ends each edit of a single value. The flag it sets is what UIUpdated reports, and nothing on
// this page clears it again.
void THiliterPrefsFrame::Changed()
{
    fChanged = true;
    UpdateExample();
}

// Takes over a complete style. It does not call Changed, because ShowSelectedElement already
// redraws the example after refilling the controls.
void THiliterPrefsFrame::ReplaceAttrs(const std::shared_ptr<IHiliteAttrs>& attrs)
{
    fAttrs = attrs;
    fChanged = true;
    ShowSelectedElement();
}

void THiliterPrefsFrame::FontNameChanged()
{
    // An index of -1 means that no listed font is shown, and the style keeps the name it has.
    if (fUpdating || cbFontName->currentIndex() < 0)
        return;
    fAttrs->SetFontName(cbFontName->currentText());
    Changed();
}

// Takes a size as it is typed. Empty text is let through without an error, so the box can be
// cleared before typing a new number; the style keeps its last size meanwhile. Typing "1x" first
// stores 1, then reports an error at the "x" and puts the text back to "1".
void THiliterPrefsFrame::FontSizeChanged(const QString& text)
{
    if (fUpdating || text.isEmpty())
        return;
    int size = 0;
    if (TryStrToInt(text, size) && size > 0) {
        fAttrs->SetFontSize(size);
        Changed();
        return;
    }
    TMessageBox::Error(window(), tr("Invalid font size"));
    // Putting the text back raises the same signal again, which would otherwise be taken as a new
    // edit.
    fUpdating = true;
    cbFontSize->setEditText(QString::number(fAttrs->GetFontSize()));
    fUpdating = false;
}

void THiliterPrefsFrame::FontStyleClicked(QCheckBox* box)
{
    if (fUpdating)
        return;
    const auto elem = fAttrs->GetElement(SelectedElement());
    TFontStyles styles = elem->GetFontStyle();
    // Only this box's flag changes. Ticking italics on an element that is already bold leaves it
    // bold and italic.
    styles.setFlag(TFontStyle(box->property("fontStyle").toUInt()), box->isChecked());
    elem->SetFontStyle(styles);
    Changed();
}

void THiliterPrefsFrame::ColourChanged(const QColor& colour)
{
    if (fUpdating)
        return;
    // An invalid colour is the "None" entry and is stored as clNone.
    fAttrs->GetElement(SelectedElement())
        ->SetForeColor(colour.isValid() ? FromQColor(colour) : clNone);
    Changed();
}

// Lets the user pick one of the named styles, which then replaces the working style; if the dialog
// returns false, the working style stays.
void THiliterPrefsFrame::NamedStylesClick()
{
    std::shared_ptr<IHiliteAttrs> chosen;
    if (TUserHiliterMgrDlg::Execute(this, fNamedAttrs, chosen))
        ReplaceAttrs(chosen);
    // Done whatever the answer, because the dialog was given the set itself and may leave it with
    // fewer styles.
    UpdateNamedStylesItem();
}

// Stores the working style under a name the user enters; the existing names are passed to the
// dialog. fChanged stays as it is, since naming a style does not alter the one in use.
void THiliterPrefsFrame::SaveStyleClick()
{
    QString name;
    if (!TNewHiliterNameDlg::Execute(this, fNamedAttrs->GetNames(), name))
        return;
    fNamedAttrs->SetHiliter(name, fAttrs);
    UpdateNamedStylesItem();
}

void THiliterPrefsFrame::ArrangeControls()
{
    // The page's layout places the controls within whatever size the dialog gives.
}

QSize THiliterPrefsFrame::MinimumPageSize() const
{
    // The larger of the two in each direction: a layout asking for 520 by 300 gives 520 by 330.
    return layout()->sizeHint().expandedTo(DefaultPageSize());
}
