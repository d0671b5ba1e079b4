// The code formatting, syntax highlighter and printing pages in the preferences dialog, driven as
// a user drives them: what each shows of the preferences, edits kept on OK and dropped on
// Cancel, and what reaches the settings file once the preferences are saved.
#include "../../foundation/settings/SettingsTestEnv.h"
#include "FindChild.h"

#include "FmPreferencesDlg.h"
#include "FrHiliterPrefs.h"
#include "FrPrintingPrefs.h"
#include "FrSourcePrefs.h"
#include "Hiliter.UAttrs.h"
#include "ModalDialogs.h"
#include "UColorBoxEx.h"
#include "UIStringList.h"
#include "UPreferencePages.h"
#include "UPreferences.h"
#include "USettings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFont>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

namespace
{

void Click(QWidget* parent, const char* name)
{
    auto* btn = Child<QPushButton>(parent, name);
    ASSERT_NE(btn, nullptr);
    QTest::mouseClick(btn, Qt::LeftButton);
}

void ClickBox(QWidget* parent, const char* name)
{
    auto* box = Child<QCheckBox>(parent, name);
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
}

QString MessageText(QWidget* box)
{
    QStringList lines;
    for (const QLabel* lbl : box->findChildren<QLabel*>())
        if (lbl->objectName().startsWith(QLatin1String("Label")))
            lines.append(lbl->text());
    return lines.join(u'\n');
}

void AnswerNextBox(const char* button, QString* message)
{
    WhenModalUp("TMessageBoxForm", [=](QDialog* box) {
        *message = MessageText(box);
        Click(box, button);
    });
}

std::shared_ptr<ISettingsSection> StoredPrefs(const QString& sub)
{
    return Settings()->ReadSection(TSettingsSectionId::ssPreferences, sub);
}

class TLocaleScope
{
public:
    explicit TLocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
    ~TLocaleScope() { QLocale::setDefault(fOld); }

private:
    QLocale fOld;
};

// How a piece of shown text looks.
struct TLook
{
    QColor Colour;
    bool Bold = false;
    bool Italic = false;
    bool operator==(const TLook&) const = default;
};

// The look of the first fragment of the shown document that holds Text.
TLook LookOf(QTextEdit* edit, const QString& text)
{
    for (QTextBlock b = edit->document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.text().contains(text))
                continue;
            const QTextCharFormat fmt = f.charFormat();
            return {fmt.foreground().style() == Qt::NoBrush ? QColor() : fmt.foreground().color(),
                    fmt.fontWeight() >= QFont::Bold, fmt.fontItalic()};
        }
    ADD_FAILURE() << text.toStdString() << " is not shown";
    return {};
}

// The distinct looks of the document's lines from the N-th on.
int LooksFrom(QTextEdit* edit, int firstBlock)
{
    QList<TLook> looks;
    int n = 0;
    for (QTextBlock b = edit->document()->begin(); b.isValid(); b = b.next(), ++n) {
        if (n < firstBlock)
            continue;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat fmt = it.fragment().charFormat();
            if (it.fragment().text().trimmed().isEmpty())
                continue;
            const TLook look{fmt.foreground().style() == Qt::NoBrush ? QColor()
                                                                     : fmt.foreground().color(),
                             fmt.fontWeight() >= QFont::Bold, fmt.fontItalic()};
            if (!looks.contains(look))
                looks.append(look);
        }
    }
    return int(looks.size());
}

// The text a showcase shows: a document that ends its last paragraph has no line after it.
QString Shown(QTextEdit* edit)
{
    QString text = edit->toPlainText();
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

class PrefPagesTest : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        RegisterPreferencePages();
    }
    void TearDown() override
    {
        FinalizePreferences();
        SettingsTest::TearDown();
    }

    // Shows the page alone, runs Drive on it, and answers whether the dialog closed with OK.
    bool RunPage(const char* pageClass, const std::function<void(QDialog*, QWidget*)>& drive,
                 bool* updateUI = nullptr)
    {
        WhenModalUp("TPreferencesDlg", [=](QDialog* dlg) {
            auto* tabs = dlg->findChild<QTabWidget*>();
            ASSERT_NE(tabs, nullptr);
            drive(dlg, tabs->currentWidget()->findChild<TPrefsBaseFrame*>());
        });
        bool flag = false;
        const bool ok = TPreferencesDlg::Execute(nullptr, QString::fromLatin1(pageClass), flag);
        if (updateUI)
            *updateUI = flag;
        return ok;
    }

    // Saves the preferences to the settings file, as the program does when it ends.
    static void SavePreferences() { FinalizePreferences(); }
};

// ---- Printing

TEST_F(PrefPagesTest, MarginsShowInTheUnitAndSurviveOKWithoutEdits)
{
    struct TCase
    {
        QLocale Locale;
        TMeasurementUnits Units;
        double StoredMM;
        QString Shown;
        QString Title;
    };
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    const TCase cases[] = {
        {us, TMeasurementUnits::muInches, 25.4, QStringLiteral("1"),
         QStringLiteral(" Page Margins (inches) ")},
        {us, TMeasurementUnits::muInches, 25.0, QStringLiteral("0.984"),
         QStringLiteral(" Page Margins (inches) ")},
        {de, TMeasurementUnits::muInches, 25.0, QStringLiteral("0,984"),
         QStringLiteral(" Page Margins (inches) ")},
        {us, TMeasurementUnits::muMillimeters, 25.125, QStringLiteral("25.12"),
         QStringLiteral(" Page Margins (millimeters) ")},
        {de, TMeasurementUnits::muMillimeters, 12.5, QStringLiteral("12,5"),
         QStringLiteral(" Page Margins (millimeters) ")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Shown.toStdString());
        const TLocaleScope locale(c.Locale);
        Preferences()->SetMeasurementUnits(c.Units);
        Preferences()->SetPrinterPageMargins(TPageMargins(c.StoredMM, 10, 20, 30));
        ASSERT_TRUE(RunPage("TPrintingPrefsFrame", [&](QDialog* dlg, QWidget* page) {
            EXPECT_EQ(Child<QGroupBox>(page, "gpMargins")->title(), c.Title);
            EXPECT_EQ(Child<QLineEdit>(page, "edLeft")->text(), c.Shown);
            Click(dlg, "btnOK");
        }));
        EXPECT_EQ(Preferences()->GetPrinterPageMargins(), TPageMargins(c.StoredMM, 10, 20, 30));
        SavePreferences();
        EXPECT_DOUBLE_EQ(
            StoredPrefs(QStringLiteral("Printing"))->GetFloat(QStringLiteral("LeftMargin")),
            c.StoredMM);
    }
}

TEST_F(PrefPagesTest, EditedMarginsAreStoredInMillimetres)
{
    const TLocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
    Preferences()->SetMeasurementUnits(TMeasurementUnits::muInches);
    Preferences()->SetPrinterPageMargins(TPageMargins(25.4, 25.4, 25.4, 25.4));
    const auto edit = [](QDialog* dlg, QWidget* page, const char* button) {
        auto* left = Child<QLineEdit>(page, "edLeft");
        left->selectAll();
        // Letters and a second decimal point are refused as they are typed.
        QTest::keyClicks(left, QStringLiteral("1x.5.a"));
        EXPECT_EQ(left->text(), QStringLiteral("1.5"));
        Child<QLineEdit>(page, "edTop")->clear();
        Child<QLineEdit>(page, "edRight")->setText(QStringLiteral("2"));
        Click(dlg, button);
    };
    EXPECT_FALSE(RunPage("TPrintingPrefsFrame",
                         [&](QDialog* dlg, QWidget* page) { edit(dlg, page, "btnCancel"); }));
    EXPECT_EQ(Preferences()->GetPrinterPageMargins(), TPageMargins(25.4, 25.4, 25.4, 25.4));

    EXPECT_TRUE(RunPage("TPrintingPrefsFrame",
                        [&](QDialog* dlg, QWidget* page) { edit(dlg, page, "btnOK"); }));
    const TPageMargins m = Preferences()->GetPrinterPageMargins();
    EXPECT_DOUBLE_EQ(m.Left, 38.1);
    EXPECT_EQ(m.Top, 0.0) << "a cleared margin";
    EXPECT_DOUBLE_EQ(m.Right, 50.8);
    EXPECT_DOUBLE_EQ(m.Bottom, 25.4);
    SavePreferences();
    const auto stored = StoredPrefs(QStringLiteral("Printing"));
    EXPECT_DOUBLE_EQ(stored->GetFloat(QStringLiteral("LeftMargin")), 38.1);
    EXPECT_DOUBLE_EQ(stored->GetFloat(QStringLiteral("TopMargin")), 0.0);
}

TEST_F(PrefPagesTest, PrintOptionsAndTheSampleFollowTheBoxes)
{
    using O = TPrintOption;
    Preferences()->SetPrinterOptions(O::poSyntaxPrint | O::poUseColor);
    ASSERT_TRUE(RunPage("TPrintingPrefsFrame", [&](QDialog* dlg, QWidget* page) {
        auto* sample = Child<QTextEdit>(page, "reView");
        EXPECT_EQ(sample->document()->begin().text(), QStringLiteral("Sample"));
        EXPECT_TRUE(LookOf(sample, QStringLiteral("Sample")).Bold);
        // The source starts on the third line: highlighted in colour, it has several looks and
        // a comment in a colour of its own.
        EXPECT_GT(LooksFrom(sample, 2), 2);
        const QColor commentColour = LookOf(sample, QStringLiteral("sample comment")).Colour;
        EXPECT_TRUE(commentColour.isValid() && commentColour != QColor(Qt::black));

        ClickBox(page, "chkUseColor");
        const TLook monoComment = LookOf(sample, QStringLiteral("sample comment"));
        EXPECT_TRUE(!monoComment.Colour.isValid() || monoComment.Colour == QColor(Qt::black));
        EXPECT_GT(LooksFrom(sample, 2), 1) << "font styles stay without colour";

        // Without highlighting the source is plain whatever the colour box says.
        ClickBox(page, "chkSyntaxPrint");
        EXPECT_EQ(LooksFrom(sample, 2), 1);
        ClickBox(page, "chkUseColor");
        EXPECT_EQ(LooksFrom(sample, 2), 1);
        ClickBox(page, "chkUseColor");
        Click(dlg, "btnOK");
    }));
    EXPECT_EQ(Preferences()->GetPrinterOptions(), TPrintOptions());
    SavePreferences();
    const auto stored = StoredPrefs(QStringLiteral("Printing"));
    EXPECT_FALSE(stored->GetBoolean(QStringLiteral("UseColor")));
    EXPECT_FALSE(stored->GetBoolean(QStringLiteral("SyntaxPrint")));
}

// ---- Code formatting

TEST_F(PrefPagesTest, CodeFormattingShowsTheCommentStyleAndStoresTheChoices)
{
    Preferences()->SetSourceCommentStyle(TCommentStyle::csAfter);
    Preferences()->SetTruncateSourceComments(true);
    Preferences()->SetSourceDefaultFileType(TSourceFileType::sfRTF);
    Preferences()->SetSourceSyntaxHilited(true);
    struct TStyleCase
    {
        int Index;
        QString Example;
        bool TruncateEnabled;
    };
    const TStyleCase styles[] = {
        {0, QStringLiteral("procedure Example;\nbegin\n  DoSomethingHere;\nend;"), false},
        {2,
         QStringLiteral("{\n  Description goes here.\n}\nprocedure Example;\nbegin\n"
                        "  DoSomethingHere;\nend;"),
         true},
        {1,
         QStringLiteral("procedure Example;\n  {Description goes here.}\nbegin\n"
                        "  DoSomethingHere;\nend;"),
         true},
    };
    ASSERT_TRUE(RunPage("TSourcePrefsFrame", [&](QDialog* dlg, QWidget* page) {
        auto* style = Child<QComboBox>(page, "cbCommentStyle");
        auto* fileType = Child<QComboBox>(page, "cbSnippetFileType");
        auto* hilite = Child<QCheckBox>(page, "chkSyntaxHighlighting");
        auto* truncate = Child<QCheckBox>(page, "chkTruncateComments");
        auto* example = Child<QTextEdit>(page, "reView");
        EXPECT_EQ(style->currentText(), QStringLiteral("Comments after snippet header"));
        EXPECT_EQ(fileType->currentText(), QStringLiteral("Rich text"));
        EXPECT_TRUE(hilite->isChecked() && hilite->isEnabled());
        EXPECT_TRUE(truncate->isChecked());
        for (const TStyleCase& c : styles) {
            SCOPED_TRACE(c.Index);
            style->setCurrentIndex(c.Index);
            EXPECT_EQ(Shown(example), c.Example);
            EXPECT_EQ(truncate->isEnabled(), c.TruncateEnabled);
        }
        // The example is highlighted: reserved words look unlike identifiers.
        EXPECT_FALSE(LookOf(example, QStringLiteral("procedure")) ==
                     LookOf(example, QStringLiteral("DoSomethingHere")));
        // Plain text cannot be highlighted: the box is disabled but keeps its state.
        for (int i : {0, 1, 2}) {
            fileType->setCurrentIndex(i);
            EXPECT_EQ(hilite->isEnabled(), i == 2) << i;
        }
        fileType->setCurrentIndex(0);
        EXPECT_TRUE(hilite->isChecked());
        style->setCurrentIndex(2);
        truncate->setChecked(false);
        Click(dlg, "btnOK");
    }));
    EXPECT_EQ(Preferences()->GetSourceCommentStyle(), TCommentStyle::csBefore);
    EXPECT_FALSE(Preferences()->GetTruncateSourceComments());
    EXPECT_EQ(Preferences()->GetSourceDefaultFileType(), TSourceFileType::sfText);
    EXPECT_TRUE(Preferences()->GetSourceSyntaxHilited());
    SavePreferences();
    const auto stored = StoredPrefs(QStringLiteral("SourceCode"));
    EXPECT_EQ(stored->GetInteger(QStringLiteral("CommentStyle")), int(TCommentStyle::csBefore));
    EXPECT_EQ(stored->GetInteger(QStringLiteral("FileType")), int(TSourceFileType::sfText));
    EXPECT_TRUE(stored->GetBoolean(QStringLiteral("UseSyntaxHiliting")));
}

TEST_F(PrefPagesTest, CodeFormattingExampleUsesTheStyleEditedOnTheHighlighterPage)
{
    Preferences()->SetSourceCommentStyle(TCommentStyle::csNone);
    WhenModalUp("TPreferencesDlg", [&](QDialog* dlg) {
        auto* tabs = dlg->findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        auto* source = Child<TSourcePrefsFrame>(dlg, "SourcePrefsFrame");
        auto* hiliter = Child<THiliterPrefsFrame>(dlg, "HiliterPrefsFrame");
        tabs->setCurrentIndex(1);
        auto* elements = Child<QListWidget>(hiliter, "lbElements");
        elements->setCurrentRow(1); // reserved words
        Child<TColorBoxEx>(hiliter, "cbColour")->SetSelected(QColor(Qt::red));
        tabs->setCurrentIndex(0);
        EXPECT_EQ(LookOf(Child<QTextEdit>(source, "reView"), QStringLiteral("procedure")).Colour,
                  QColor(Qt::red));
        Click(dlg, "btnCancel");
    });
    EXPECT_FALSE(
        TPreferencesDlg::Execute(nullptr, QStringList{QStringLiteral("TSourcePrefsFrame"),
                                                      QStringLiteral("THiliterPrefsFrame")}));
    EXPECT_NE(
        Preferences()->GetHiliteAttrs()->GetElement(THiliteElement::heReserved)->GetForeColor(),
        clRed)
        << "Cancel drops the edit";
}

// ---- Syntax highlighter

TEST_F(PrefPagesTest, ElementsAreEditedOneByOne)
{
    Preferences()->SetHiliteAttrs(THiliteAttrsFactory::CreateNulAttrs());
    bool updateUI = false;
    ASSERT_TRUE(RunPage(
        "THiliterPrefsFrame",
        [&](QDialog* dlg, QWidget* page) {
            auto* elements = Child<QListWidget>(page, "lbElements");
            auto* example = Child<QTextEdit>(page, "reView");
            EXPECT_EQ(elements->count(), 11);
            EXPECT_EQ(elements->currentItem()->text(), QStringLiteral("Comments"));
            EXPECT_EQ(Shown(example), QStringLiteral("{A comment}\n// Another comment;"));
            elements->setCurrentRow(1);
            EXPECT_EQ(elements->currentItem()->text(), QStringLiteral("Reserved words"));
            EXPECT_EQ(Shown(example), QStringLiteral("interface\nshl"));
            ClickBox(page, "chkBold");
            ClickBox(page, "chkUnderline");
            Child<TColorBoxEx>(page, "cbColour")->SetSelected(QColor(Qt::red));
            EXPECT_EQ(LookOf(example, QStringLiteral("interface")),
                      (TLook{QColor(Qt::red), true, false}));
            // Another element shows its own, untouched look.
            elements->setCurrentRow(6);
            EXPECT_EQ(Shown(example), QStringLiteral("1.234e67\n120.765"));
            EXPECT_FALSE(Child<QCheckBox>(page, "chkBold")->isChecked());
            EXPECT_EQ(LookOf(example, QStringLiteral("1.234e67")), TLook{});
            // The example is for looking at: a click neither focuses nor selects it.
            QTest::mouseDClick(Child<QWidget>(page, "frmExample"), Qt::LeftButton);
            EXPECT_NE(QApplication::focusWidget(), example);
            EXPECT_FALSE(example->textCursor().hasSelection());
            ClickBox(page, "chkItalics");
            // Back on the first element its edits are shown again.
            elements->setCurrentRow(1);
            EXPECT_TRUE(Child<QCheckBox>(page, "chkBold")->isChecked());
            EXPECT_TRUE(Child<QCheckBox>(page, "chkUnderline")->isChecked());
            EXPECT_EQ(Child<TColorBoxEx>(page, "cbColour")->Selected(), QColor(Qt::red));
            Click(dlg, "btnOK");
        },
        &updateUI));
    EXPECT_TRUE(updateUI);
    const auto attrs = Preferences()->GetHiliteAttrs();
    const auto reserved = attrs->GetElement(THiliteElement::heReserved);
    EXPECT_EQ(reserved->GetForeColor(), clRed);
    EXPECT_EQ(reserved->GetFontStyle(), TFontStyle::fsBold | TFontStyle::fsUnderline);
    EXPECT_EQ(attrs->GetElement(THiliteElement::heFloat)->GetFontStyle(),
              TFontStyles(TFontStyle::fsItalic));
    EXPECT_TRUE(attrs->GetElement(THiliteElement::heComment)->IsNul());
    SavePreferences();
    const auto stored = StoredPrefs(QStringLiteral("Hiliter"));
    EXPECT_EQ(stored->GetInteger(QStringLiteral("Elem2.Color")), clRed);
    EXPECT_EQ(stored->GetInteger(QStringLiteral("Elem2.Style")),
              int((TFontStyle::fsBold | TFontStyle::fsUnderline).toInt()));
}

TEST_F(PrefPagesTest, FontSizesThatAreNoNumbersAreRefused)
{
    QString message;
    ASSERT_TRUE(RunPage("THiliterPrefsFrame", [&](QDialog* dlg, QWidget* page) {
        auto* size = Child<QComboBox>(page, "cbFontSize");
        EXPECT_EQ(size->currentText(), QStringLiteral("9"));
        size->lineEdit()->clear();
        QTest::keyClicks(size->lineEdit(), QStringLiteral("14"));
        AnswerNextBox("Button0", &message);
        QTest::keyClicks(size->lineEdit(), QStringLiteral("x"));
        EXPECT_EQ(size->currentText(), QStringLiteral("14")) << "the size before comes back";
        Click(dlg, "btnOK");
    }));
    EXPECT_EQ(message, QStringLiteral("Invalid font size."));
    EXPECT_EQ(Preferences()->GetHiliteAttrs()->GetFontSize(), 14);
}

TEST_F(PrefPagesTest, AFontTheDesktopLacksShowsItsStandInAndIsKeptUntilChanged)
{
    const QString missing = QStringLiteral("No Such Mono Font 42");
    Preferences()->GetHiliteAttrs()->SetFontName(missing);
    QFont font(missing);
    font.setStyleHint(QFont::Monospace);
    const QString standIn = QFontInfo(font).family();
    ASSERT_TRUE(RunPage("THiliterPrefsFrame", [&](QDialog* dlg, QWidget* page) {
        auto* names = Child<QComboBox>(page, "cbFontName");
        ASSERT_GE(names->findText(standIn, Qt::MatchFixedString), 0) << qPrintable(standIn);
        EXPECT_EQ(names->currentText().toLower(), standIn.toLower());
        Click(dlg, "btnOK");
    }));
    EXPECT_EQ(Preferences()->GetHiliteAttrs()->GetFontName(), missing);
}

TEST_F(PrefPagesTest, NamedStylesAreSavedUsedAndKept)
{
    QString overwrite;
    ASSERT_TRUE(RunPage("THiliterPrefsFrame", [&](QDialog* dlg, QWidget* page) {
        auto* named = Child<QAction>(page, "miNamedStyles");
        EXPECT_FALSE(named->isEnabled()) << "no named style yet";
        WhenModalUp("TNewHiliterNameDlg", [](QDialog* nameDlg) {
            Child<QComboBox>(nameDlg, "cbNames")->lineEdit()->setText(QStringLiteral("  Dark  "));
            Click(nameDlg, "btnOK");
        });
        Click(page, "btnSaveStyle");
        EXPECT_TRUE(named->isEnabled());

        // The style is changed, saved again as "dark" over "Dark", then replaced by the null
        // style, and the named one brought back.
        Child<QComboBox>(page, "cbFontSize")->setEditText(QStringLiteral("20"));
        WhenModalUp("TNewHiliterNameDlg", [&](QDialog* nameDlg) {
            Child<QComboBox>(nameDlg, "cbNames")->lineEdit()->setText(QStringLiteral("dark"));
            AnswerNextBox("Button0", &overwrite);
            Click(nameDlg, "btnOK");
        });
        Click(page, "btnSaveStyle");
        Child<QAction>(page, "miNulStyle")->trigger();
        EXPECT_EQ(Child<QComboBox>(page, "cbFontSize")->currentText(), QStringLiteral("9"));
        WhenModalUp("TUserHiliterMgrDlg", [](QDialog* mgr) {
            auto* lb = Child<QListWidget>(mgr, "lbNames");
            EXPECT_EQ(lb->count(), 1);
            lb->setCurrentRow(0);
            Click(mgr, "btnUse");
        });
        named->trigger();
        EXPECT_EQ(Child<QComboBox>(page, "cbFontSize")->currentText(), QStringLiteral("20"));
        Click(dlg, "btnOK");
    }));
    EXPECT_EQ(overwrite, QStringLiteral("\"dark\" already exists. Overwrite it?"));
    const auto named = Preferences()->GetNamedHiliteAttrs();
    EXPECT_EQ(named->GetNames(), QStringList{QStringLiteral("Dark")});
    EXPECT_EQ(named->GetHiliter(QStringLiteral("Dark"))->GetFontSize(), 20);
    EXPECT_EQ(Preferences()->GetHiliteAttrs()->GetFontSize(), 20);
    SavePreferences();
    const auto stored = StoredPrefs(QStringLiteral("Hiliter"));
    EXPECT_EQ(stored->GetInteger(QStringLiteral("NamedHiliterCount")), 1);
    EXPECT_EQ(stored->GetInteger(QStringLiteral("NamedHiliter0.FontSize")), 20);
}

TEST_F(PrefPagesTest, TheNullStyleIsStoredAndAsksForARefresh)
{
    bool updateUI = true;
    // Cancel keeps the style and asks for nothing.
    EXPECT_FALSE(RunPage(
        "THiliterPrefsFrame",
        [](QDialog* dlg, QWidget* page) {
            Child<QAction>(page, "miNulStyle")->trigger();
            Click(dlg, "btnCancel");
        },
        &updateUI));
    EXPECT_FALSE(updateUI);
    EXPECT_FALSE(Preferences()->GetHiliteAttrs()->GetElement(THiliteElement::heReserved)->IsNul());

    ASSERT_TRUE(RunPage(
        "THiliterPrefsFrame",
        [](QDialog* dlg, QWidget* page) {
            Child<QAction>(page, "miNulStyle")->trigger();
            Click(dlg, "btnOK");
        },
        &updateUI));
    EXPECT_TRUE(updateUI);
    const auto attrs = Preferences()->GetHiliteAttrs();
    for (THiliteElement e : AllHiliteElements)
        EXPECT_TRUE(attrs->GetElement(e)->IsNul()) << int(e);
}

TEST_F(PrefPagesTest, TheElementColourDialogKeepsItsOwnCustomColours)
{
    const QColor mine(0x12, 0x34, 0x56);
    const auto chooseCustom = [](QWidget* page, const std::function<void(QColorDialog*)>& use) {
        auto* box = Child<TColorBoxEx>(page, "cbColour");
        WhenModalUp("TColorDialogEx", [use](QDialog* dlg) {
            use(static_cast<QColorDialog*>(dlg));
            dlg->reject();
        });
        // The custom entry opens the dialog.
        box->setCurrentIndex(0);
        Q_EMIT box->activated(0);
    };
    ASSERT_TRUE(RunPage("THiliterPrefsFrame", [&](QDialog* dlg, QWidget* page) {
        chooseCustom(page, [&](QColorDialog*) { QColorDialog::setCustomColor(0, mine); });
        Click(dlg, "btnOK");
    }));
    EXPECT_TRUE(Preferences()->GetCustomHiliteColours()->Contains(QStringLiteral("ColorA=563412")));

    // Another part of the program uses Qt's shared custom colours in between.
    QColorDialog::setCustomColor(0, Qt::green);
    QColor offered;
    ASSERT_FALSE(RunPage("THiliterPrefsFrame", [&](QDialog* dlg, QWidget* page) {
        chooseCustom(page, [&](QColorDialog*) { offered = QColorDialog::customColor(0); });
        Click(dlg, "btnCancel");
    }));
    EXPECT_EQ(offered, mine);
    SavePreferences();
    const auto stored = StoredPrefs(QStringLiteral("Hiliter"));
    EXPECT_EQ(stored->GetString(QStringLiteral("CustomColour0")), QStringLiteral("ColorA=563412"));
}

// The measurement unit is chosen on another page: returning to this page shows the margins in
// the new unit, edits made before kept.
TEST(PrintingPrefsFrameTest, AChangeOfUnitShowsTheMarginsInTheNewUnit)
{
    const TLocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
    auto prefs = std::make_shared<TPreferences>();
    prefs->SetMeasurementUnits(TMeasurementUnits::muInches);
    prefs->SetPrinterPageMargins(TPageMargins(25.4, 25.4, 25.4, 25.4));
    TPrintingPrefsFrame page;
    page.Activate(prefs);
    auto* left = Child<QLineEdit>(&page, "edLeft");
    left->setText(QStringLiteral("2"));
    page.Deactivate(prefs);
    prefs->SetMeasurementUnits(TMeasurementUnits::muMillimeters);
    page.Activate(prefs);
    EXPECT_EQ(Child<QGroupBox>(&page, "gpMargins")->title(),
              QStringLiteral(" Page Margins (millimeters) "));
    EXPECT_EQ(left->text(), QStringLiteral("50.8"));
    EXPECT_EQ(Child<QLineEdit>(&page, "edTop")->text(), QStringLiteral("25.4"));
    page.Deactivate(prefs);
    EXPECT_EQ(prefs->GetPrinterPageMargins(), TPageMargins(50.8, 25.4, 25.4, 25.4));
}

} // namespace
