// The save dialog of source code driven as a user drives it, with the save managers behind it:
// the file types and the encodings each offers, the names the managers refuse, the preview and
// the files written.
#include "../../foundation/settings/SettingsTestEnv.h"

#include "ModalDialogs.h"
#include "TestDBBuilder.h"
#include "UExceptions.h"
#include "UPreferences.h"
#include "USaveSnippetMgr.h"
#include "USaveSourceDlg.h"
#include "USaveUnitMgr.h"
#include "USourceGen.h"
#include "UView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace
{

enum TFilter
{
    fText = 1,
    fPascal,
    fHTML,
    fRTF
};

const std::vector<TTestCategory> cCategories = {{"hex", "Hex Utilities", false}};

QList<TTestSnippet> Snippets()
{
    TTestSnippet s{QStringLiteral("ByteToHex"), false, {}, {}};
    s.Props.Kind = TSnippetKind::skRoutine;
    s.Props.Cat = QStringLiteral("hex");
    s.Props.Desc = ActiveTextFromREML(QStringLiteral("<p>Byte to hex \u2192 caf\u00e9.</p>"));
    s.Props.SourceCode = QStringLiteral("function ByteToHex(B: Byte): string;\r\nbegin\r\n"
                                        "  Result := IntToHex(B, 2);\r\nend;");
    s.Props.HiliteSource = true;
    s.Refs.Units->Add(QStringLiteral("SysUtils"));
    return {s};
}

QStringList Items(QComboBox* cmb)
{
    QStringList items;
    for (int i = 0; i < cmb->count(); ++i)
        items.append(cmb->itemText(i));
    return items;
}

class SaveSourceDlgTest : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        LoadTestDatabase(cCategories, Snippets());
        Preferences()->SetSourceCommentStyle(TCommentStyle::csAfter);
        Preferences()->SetTruncateSourceComments(false);
        Preferences()->SetSourceSyntaxHilited(true);
        Preferences()->SetSourceDefaultFileType(TSourceFileType::sfPascal);
        InstallSaveSourceDlg();
    }
    void TearDown() override
    {
        TSaveSourceMgr::SetDialogRunner({});
        ClearTestDatabase();
        SettingsTest::TearDown();
    }

    QString Path(const QString& name) const { return QDir(fDir.path()).filePath(name); }

    static IViewPtr View() { return TViewFactory::CreateSnippetView(Snippet("ByteToHex")); }

    // Runs the snippet's save with Drive acting on the dialog; the dialog is cancelled if Drive
    // left it open.
    bool SaveSnippet(const std::function<void(QDialog*)>& drive)
    {
        bool written = false;
        WithModal(
            "TSaveSourceDlg", [&] { written = TSaveSnippetMgr::Execute(View()); }, drive);
        return written;
    }

    // The user's actions on the dialog.
    static QComboBox* Combo(QDialog* dlg, const char* name)
    {
        auto* cmb = dlg->findChild<QComboBox*>(QString::fromLatin1(name));
        EXPECT_NE(cmb, nullptr) << name;
        return cmb;
    }
    static void ChooseFilter(QDialog* dlg, TFilter filter)
    {
        QComboBox* cmb = Combo(dlg, "fileTypeCombo");
        cmb->setFocus();
        while (cmb->currentIndex() < filter - 1)
            QTest::keyClick(cmb, Qt::Key_Down);
        while (cmb->currentIndex() > filter - 1)
            QTest::keyClick(cmb, Qt::Key_Up);
    }
    static void ChooseEncoding(QDialog* dlg, const QString& name)
    {
        QComboBox* cmb = Combo(dlg, "cmbEncoding");
        const int i = cmb->findText(name);
        ASSERT_GE(i, 0) << name.toStdString();
        cmb->setCurrentIndex(i);
    }
    // Goes to the test's folder, as the user would browse to it, and types Name there.
    void TypeName(QDialog* dlg, const QString& name) const
    {
        static_cast<QFileDialog*>(dlg)->setDirectory(fDir.path());
        auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        // Typed over the name shown: the box is never empty on the way, which the file dialog
        // would take as the folder itself.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, name);
    }
    static void PressSave(QDialog* dlg)
    {
        auto* box = dlg->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        ASSERT_NE(box, nullptr);
        QTest::mouseClick(box->button(QDialogButtonBox::Save), Qt::LeftButton);
    }
    // Presses Save expecting a message box, whose text is returned after it is closed.
    static QString PressSaveForMessage(QDialog* dlg)
    {
        QString text;
        QPointer<QTimer> waiting = WhenModalUp("TMessageBoxForm", [&](QDialog* box) {
            for (QLabel* lbl : box->findChildren<QLabel*>())
                text += lbl->text();
            box->reject();
        });
        PressSave(dlg);
        delete waiting.data();
        return text;
    }
};

} // namespace

TEST_F(SaveSourceDlgTest, EncodingsAndHighlightingFollowTheFileType)
{
    const QString ansi = QStringLiteral("ANSI (Default)"), utf8 = QStringLiteral("UTF-8"),
                  be = QStringLiteral("Unicode (Big Endian)");
    const bool written = SaveSnippet([&](QDialog* dlg) {
        QComboBox* encodings = Combo(dlg, "cmbEncoding");
        auto* hilite = dlg->findChild<QCheckBox*>(QStringLiteral("chkSyntaxHilite"));
        ASSERT_NE(hilite, nullptr);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Save ByteToHex Snippet"));
        EXPECT_EQ(dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(),
                  QStringLiteral("ByteToHex"));
        EXPECT_EQ(Combo(dlg, "fileTypeCombo")->currentIndex(), fPascal - 1);
        EXPECT_EQ(Combo(dlg, "cmbCommentStyle")->currentData().toInt(),
                  int(TCommentStyle::csAfter));
        EXPECT_TRUE(dlg->findChild<QPushButton*>(QStringLiteral("btnHelp"))->isEnabled());

        const struct
        {
            TFilter Filter;
            QStringList Offered;
            QString Selected;
            bool CanHilite;
        } steps[] = {
            {fPascal, {ansi, utf8}, ansi, false},
            {fText, {ansi, utf8, QStringLiteral("Unicode (Little Endian)"), be}, ansi, false},
            {fHTML, {utf8}, utf8, true},
            {fRTF, {ansi}, ansi, true},
            {fText, {}, be, false}, // the text encoding chosen below comes back
            {fPascal, {ansi, utf8}, ansi, false},
            {fHTML, {utf8}, utf8, true}};
        bool chosenBE = false;
        for (const auto& step : steps) {
            ChooseFilter(dlg, step.Filter);
            if (!step.Offered.isEmpty()) {
                EXPECT_EQ(Items(encodings), step.Offered) << step.Filter;
            }
            EXPECT_EQ(encodings->currentText(), step.Selected) << step.Filter;
            EXPECT_EQ(hilite->isEnabled(), step.CanHilite) << step.Filter;
            if (step.Filter == fText && !chosenBE) {
                ChooseEncoding(dlg, be);
                chosenBE = true;
            }
        }
        // No extension typed: the HTML filter's is added, the file is UTF-8 with its mark.
        TypeName(dlg, QStringLiteral("Hex"));
        PressSave(dlg);
    });
    ASSERT_TRUE(written);
    const QByteArray bytes = Bytes(Path(QStringLiteral("Hex.html")));
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF<?xml")) << bytes.left(40).toStdString();
    EXPECT_TRUE(bytes.contains("caf\xC3\xA9"));
    EXPECT_TRUE(bytes.contains("<span")) << "highlighted";
}

// A name typed with another type's extension decides the type written, and that type's
// encodings the bytes: never RTF in UTF-16, nor HTML in ANSI.
TEST_F(SaveSourceDlgTest, TypedExtensionDecidesTypeAndEncoding)
{
    const struct
    {
        TFilter Filter;
        const char* Encoding;
        const char* Name;
        QByteArray Start;
    } cases[] = {
        {fText, "Unicode (Little Endian)", "a.rtf", "{\\rtf1"},
        {fText, "Unicode (Big Endian)", "b.txt", "\xFE\xFF"},
        {fText, "ANSI (Default)", "c.html", "\xEF\xBB\xBF<?xml"},
        {fPascal, "UTF-8", "d.txt", "\xEF\xBB\xBF"},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.Name);
        ASSERT_TRUE(SaveSnippet([&](QDialog* dlg) {
            ChooseFilter(dlg, c.Filter);
            ChooseEncoding(dlg, QString::fromLatin1(c.Encoding));
            TypeName(dlg, name);
            PressSave(dlg);
        })) << c.Name;
        const QByteArray bytes = Bytes(Path(name));
        EXPECT_TRUE(bytes.startsWith(c.Start)) << c.Name << ": " << bytes.left(12).toHex().data();
        if (c.Start.startsWith("{")) {
            EXPECT_FALSE(bytes.contains('\0')) << c.Name;
        }
    }
}

TEST_F(SaveSourceDlgTest, ExistingFileIsReplacedOnlyWhenConfirmed)
{
    QFile old(Path(QStringLiteral("Old.pas")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    QString question;
    bool stayedOpen = false;
    ASSERT_TRUE(SaveSnippet([&](QDialog* dlg) {
        TypeName(dlg, QStringLiteral("Old"));
        question = PressSaveForMessage(dlg); // No
        stayedOpen = dlg->isVisible();
        QPointer<QTimer> yes = WhenModalUp("TMessageBoxForm", [](QDialog* box) {
            box->findChild<QPushButton*>(QStringLiteral("Button0"))->click();
        });
        PressSave(dlg);
        delete yes.data();
    }));
    EXPECT_TRUE(question.contains(QStringLiteral("Old.pas already exists.")))
        << question.toStdString();
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(Bytes(Path(QStringLiteral("Old.pas"))).contains("ByteToHex"));
}

// A name the unit cannot take, or a folder that is not there, keeps the dialog open with the
// message; a good name then writes the unit named after its file.
TEST_F(SaveSourceDlgTest, BadNamesKeepTheDialogOpen)
{
    TSnippetList snips;
    snips.Add(Snippet("ByteToHex"));
    const struct
    {
        const char* Name;
        const char* Message;
    } bad[] = {{"My Unit.pas", "Filename is not valid for a Pascal unit"},
               {"missing/MyUnit.pas", "does not exist"}};
    QStringList messages;
    QList<bool> stayedOpen;
    bool written = false;
    WithModal(
        "TSaveSourceDlg", [&] { written = TSaveUnitMgr::Execute(&snips); },
        [&](QDialog* dlg) {
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Save Unit"));
            for (const auto& b : bad) {
                TypeName(dlg, QString::fromLatin1(b.Name));
                messages.append(PressSaveForMessage(dlg));
                stayedOpen.append(dlg->isVisible());
            }
            TypeName(dlg, QStringLiteral("MyUnit"));
            PressSave(dlg);
        });
    ASSERT_EQ(messages.size(), std::size(bad));
    for (std::size_t i = 0; i < std::size(bad); ++i) {
        EXPECT_TRUE(messages[i].contains(QString::fromLatin1(bad[i].Message)))
            << bad[i].Name << ": " << messages[i].toStdString();
        EXPECT_TRUE(stayedOpen[i]) << bad[i].Name;
    }
    ASSERT_TRUE(written);
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("My Unit.pas"))));
    EXPECT_TRUE(Bytes(Path(QStringLiteral("MyUnit.pas"))).contains("unit MyUnit;"));
}

// A dialog that closes with OK without asking the manager (as any other dialog could) still
// cannot make the manager write a unit under a bad name; Cancel writes nothing at all.
TEST_F(SaveSourceDlgTest, NameIsCheckedAgainAfterTheDialogCloses)
{
    TSnippetList snips;
    snips.Add(Snippet("ByteToHex"));
    QString error;
    WithModal(
        "TSaveSourceDlg",
        [&] {
            try {
                TSaveUnitMgr::Execute(&snips);
            } catch (const EPelorin& e) {
                error = e.Message();
            }
        },
        [&](QDialog* dlg) {
            TypeName(dlg, QStringLiteral("Bad Name.pas"));
            dlg->done(QDialog::Accepted);
        });
    EXPECT_EQ(error, QStringLiteral("Filename is not valid for a Pascal unit"));

    bool written = true;
    WithModal(
        "TSaveSourceDlg", [&] { written = TSaveUnitMgr::Execute(&snips); },
        [&](QDialog* dlg) {
            TypeName(dlg, QStringLiteral("Good"));
            auto* box = dlg->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            QTest::mouseClick(box->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        });
    EXPECT_FALSE(written);
    EXPECT_TRUE(QDir(fDir.path()).entryList({QStringLiteral("*.pas")}, QDir::Files).isEmpty());
}

// The preview shows, for the filter selected and the choices in the controls, what Save then
// writes.
TEST_F(SaveSourceDlgTest, PreviewShowsTheTextSaveWrites)
{
    const struct
    {
        TFilter Filter;
        const char* Encoding;
        const char* Name;
        TCommentStyle Style;
        bool Truncate;
    } cases[] = {{fPascal, "UTF-8", "p.pas", TCommentStyle::csBefore, true},
                 {fText, "Unicode (Little Endian)", "t.txt", TCommentStyle::csAfter, false}};
    for (const auto& c : cases) {
        QString previewTitle, previewText;
        ASSERT_TRUE(SaveSnippet([&](QDialog* dlg) {
            ChooseFilter(dlg, c.Filter);
            ChooseEncoding(dlg, QString::fromLatin1(c.Encoding));
            QComboBox* style = Combo(dlg, "cmbCommentStyle");
            style->setCurrentIndex(style->findData(int(c.Style)));
            dlg->findChild<QCheckBox*>(QStringLiteral("chkTruncateComment"))
                ->setChecked(c.Truncate);
            WithModal(
                "TPreviewDlg",
                [&] {
                    QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("btnPreview")),
                                      Qt::LeftButton);
                },
                [&](QDialog* preview) {
                    previewTitle = preview->windowTitle();
                    auto* edit = preview->findChild<QPlainTextEdit*>();
                    ASSERT_NE(edit, nullptr);
                    previewText = edit->toPlainText();
                });
            TypeName(dlg, QString::fromLatin1(c.Name));
            PressSave(dlg);
        })) << c.Name;
        const QByteArray bytes = Bytes(Path(QString::fromLatin1(c.Name)));
        const QString written =
            c.Filter == fText
                ? QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                     (bytes.size() - 2) / 2)
                : QString::fromUtf8(bytes.mid(3));
        EXPECT_EQ(previewTitle, QStringLiteral("\"ByteToHex\" routine")) << c.Name;
        EXPECT_TRUE(written.contains(QStringLiteral("caf\u00e9"))) << c.Name;
        // The preview shows lines; the file ends them with CR LF. Preview and file are each
        // made when asked for, so a second may pass between their "Generated on" stamps.
        const QRegularExpression stamp(QStringLiteral("Generated on : [^\n]*"));
        EXPECT_EQ(QString(previewText).replace(stamp, QString()),
                  QString(written)
                      .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                      .replace(stamp, QString()))
            << c.Name;
    }
}
