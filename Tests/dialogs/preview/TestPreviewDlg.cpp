// The preview dialog: each kind of document shown in its own viewer, copying and selecting,
// the caption, and the RTF that cannot be shown.
#include "Browser.UControl.h"
#include "Browser.UControlHelper.h"
#include "FmPreviewDlg.h"
#include "FrHTMLPreview.h"
#include "ModalDialogs.h"
#include "UMenus.h"
#include "URTFUtils.h"

#include <QAction>
#include <QClipboard>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace
{
// Two paragraphs, the second in bold. The blanks after \fs20, \par and \b only end the control
// words, so the visible lines are "unit Foo;" and "interface" with no leading space.
const char* const kRTF = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fmodern Courier New;}}"
                         "\\pard\\f0\\fs20 unit Foo;\\par \\b interface\\b0\\par }";

// What the viewer of Dlg shows, as text.
QString ShownText(QDialog* dlg)
{
    // The viewers sit on pages of one stacked widget, so finding a control does not mean it is in
    // use. Visibility tells which page is showing.
    if (auto* ed = dlg->findChild<QPlainTextEdit*>(QStringLiteral("edDisplay"));
        ed && ed->isVisible())
        return ed->toPlainText();
    if (auto* re = dlg->findChild<QTextEdit*>(QStringLiteral("reView")); re && re->isVisible())
        return re->toPlainText();
    // The HTML frame is tried last and without a visibility test, as the two memo viewers have
    // been ruled out by then. innerText follows the layout, so a blank line separates two
    // paragraphs.
    if (auto* fr = dlg->findChild<THTMLPreviewFrame*>(QStringLiteral("frHTML")))
        return TWBControlHelper::CallFunction(fr->Browser(), QStringLiteral("bodyText"),
                                              QStringLiteral("function () { return "
                                                             "document.body.innerText; }"))
            .toString();
    return QString();
}

// The pop-up menu of the control that shows the document.
QMenu* ViewerMenu(QDialog* dlg)
{
    // Chooses the viewer in the same way as ShownText: the visible memo control first, then the
    // HTML browser. A null result means that no viewer was found.
    for (const char* name : {"edDisplay", "reView"})
        if (auto* ctrl = dlg->findChild<QWidget*>(QString::fromLatin1(name));
            ctrl && ctrl->isVisible())
            return PopupMenu(ctrl);
    if (auto* fr = dlg->findChild<THTMLPreviewFrame*>(QStringLiteral("frHTML")))
        return PopupMenu(fr->Browser());
    return nullptr;
}

// Looks up an action by object name anywhere below the dialog; the result is null when there is
// none.
QAction* Action(QDialog* dlg, const char* name)
{
    return dlg->findChild<QAction*>(QString::fromLatin1(name));
}

// One row of the table of documents below. Name becomes part of the test's name, so it must be
// unique and made of letters, digits and underscores.
struct TDocCase
{
    const char* Name;
    TEncodedData Doc;
    TPreviewDocType DocType;
    QString Title;
    const char* Page;  // the page of pcViews that shows
    QStringList Shown; // lines the viewer shows, in order
    QString ExpectedCaption;
};

// Has no set-up of its own; it ties TEST_P to the table of cases.
class PreviewDocs : public ::testing::TestWithParam<TDocCase>
{
};
} // namespace

TEST_P(PreviewDocs, ShowsTheDocumentAndCopiesIt)
{
    const TDocCase& c = GetParam();
    // Cleared so that text left by an earlier case cannot pass for this copy. The two RTF cases
    // show the same lines, so a copy that did nothing would otherwise go unnoticed.
    QGuiApplication::clipboard()->clear();
    WithModal(
        "TPreviewDlg", [&] { TPreviewDlg::Execute(nullptr, c.Doc, c.Title, c.DocType); },
        [&](QDialog* dlg) {
            EXPECT_EQ(dlg->windowTitle(), c.ExpectedCaption);
            auto* pages = dlg->findChild<QStackedWidget*>(QStringLiteral("pcViews"));
            ASSERT_NE(pages, nullptr);
            EXPECT_EQ(pages->currentWidget()->objectName(), QString::fromLatin1(c.Page));
            // Trimming removes the line end left by a closing paragraph: "unit Foo;\ninterface\n"
            // becomes the two lines that are expected.
            EXPECT_EQ(ShownText(dlg).trimmed().split(u'\n'), c.Shown);
            EXPECT_FALSE(dlg->findChild<QWidget*>(QStringLiteral("btnHelp"))->isVisible());
            QMenu* menu = ViewerMenu(dlg);
            ASSERT_NE(menu, nullptr) << "the viewer has the dialog's menu";
            QStringList items;
            // The items are compared as a list, so their order counts and an extra item fails too.
            for (QAction* item : menu->actions())
                items << item->text();
            EXPECT_EQ(items, (QStringList{QStringLiteral("&Copy"), QStringLiteral("Select All")}));

            // Nothing is selected yet: Select All is offered, Copy is not.
            QAction* copy = Action(dlg, "actCopy");
            QAction* selectAll = Action(dlg, "actSelectAll");
            // Waited for, since a viewer may report its state only after the dialog is up. Copy is
            // checked after this wait, when the actions have had time to settle.
            EXPECT_TRUE(QTest::qWaitFor([&] { return selectAll->isEnabled(); }, 5000));
            EXPECT_FALSE(copy->isEnabled());
            selectAll->trigger();
            // Copy follows the selection, and that change may also arrive through the event loop.
            // Triggering Copy while it is still disabled would do nothing.
            EXPECT_TRUE(QTest::qWaitFor([&] { return copy->isEnabled(); }, 5000))
                << "selecting all enables Copy";
            copy->trigger();
            // The clipboard may be filled after trigger() has returned, so its text is polled. It
            // is trimmed and split just like the shown text, which lets both be compared with the
            // same list.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    return QGuiApplication::clipboard()->text().trimmed().split(u'\n') == c.Shown;
                },
                5000))
                << QGuiApplication::clipboard()->text().toStdString();
        });
}

// The cases cover text, RTF and HTML, with non-ASCII letters in the text and HTML ones so that a
// wrong decoding shows. An empty title gives the caption "Preview"; a given one is used as it is.
// The HTML case expects an empty string between its two paragraphs, for the blank line that
// innerText puts there.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PreviewDocs,
    ::testing::Values(
        TDocCase{"PlainTextUTF16",
                 TEncodedData(QStringLiteral("unit Grüße;\ninterface"), TEncodingType::etUTF16LE),
                 TPreviewDocType::dtPlainText,
                 QString(),
                 "tsText",
                 {QStringLiteral("unit Grüße;"), QStringLiteral("interface")},
                 QStringLiteral("Preview")},
        TDocCase{"PlainTextUTF8Titled",
                 TEncodedData(QStringLiteral("Ünïcode ✓"), TEncodingType::etUTF8),
                 TPreviewDocType::dtPlainText,
                 QStringLiteral("Save Unit Preview"),
                 "tsText",
                 {QStringLiteral("Ünïcode ✓")},
                 QStringLiteral("Save Unit Preview")},
        TDocCase{"RTFBytes",
                 TEncodedData(QByteArray(kRTF), TEncodingType::etASCII),
                 TPreviewDocType::dtRTF,
                 QStringLiteral("RTF"),
                 "tsRTF",
                 {QStringLiteral("unit Foo;"), QStringLiteral("interface")},
                 QStringLiteral("RTF")},
        // RTF given as text is fine while the text is pure ASCII.
        TDocCase{"RTFAsASCIIText",
                 TEncodedData(QString::fromLatin1(kRTF), TEncodingType::etUTF16LE),
                 TPreviewDocType::dtRTF,
                 QString(),
                 "tsRTF",
                 {QStringLiteral("unit Foo;"), QStringLiteral("interface")},
                 QStringLiteral("Preview")},
        TDocCase{"HTML",
                 TEncodedData(QStringLiteral("<!DOCTYPE html><html><head><title>t</title></head>"
                                             "<body><p>Gruß</p><p>zwei</p></body></html>"),
                              TEncodingType::etUTF8),
                 TPreviewDocType::dtHTML,
                 QString(),
                 "tsHTML",
                 {QStringLiteral("Gruß"), QString(), QStringLiteral("zwei")},
                 QStringLiteral("Preview")}),
    [](const ::testing::TestParamInfo<TDocCase>& info) { return std::string(info.param.Name); });

TEST(PreviewDlg, EmptyDocumentOffersNeitherCopyNorSelectAll)
{
    // One document is empty text and the other empty bytes, so both ways of building the data and
    // both memo viewers are covered.
    for (const auto& [doc, docType] :
         {std::pair{TEncodedData(QString(), TEncodingType::etUTF16LE),
                    TPreviewDocType::dtPlainText},
          std::pair{TEncodedData(QByteArray(), TEncodingType::etASCII), TPreviewDocType::dtRTF}}) {
        WithModal(
            "TPreviewDlg", [&] { TPreviewDlg::Execute(nullptr, doc, QString(), docType); },
            [&](QDialog* dlg) {
                // As the user sees them: on the viewer's menu.
                QMenu* menu = ViewerMenu(dlg);
                ASSERT_NE(menu, nullptr);
                // popup() returns at once, unlike exec(), so the test can go on and inspect the
                // items while the menu is open. Their state is read only when the menu is visible,
                // as a user would find it.
                menu->popup(dlg->mapToGlobal(QPoint(20, 20)));
                ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 5000));
                for (QAction* item : menu->actions())
                    EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
                // An open menu would take the key presses sent further down, so it is closed
                // first.
                menu->hide();
                EXPECT_FALSE(Action(dlg, "actSelectAll")->isEnabled());
                EXPECT_FALSE(Action(dlg, "actCopy")->isEnabled());
                // Their shortcuts do nothing either.
                QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
                // The clipboard holds a known word by now, so even a copy of nothing would be
                // noticed, because it would replace or clear that word.
                QTest::keyClick(dlg, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(dlg, Qt::Key_C, Qt::ControlModifier);
                EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
            });
    }
}

TEST(PreviewDlg, MemoViewersShowFixedTextUnwrappedWithAMargin)
{
    // At about 7 pixels a character, 300 characters come to some 2100 pixels, which is wider than
    // the viewer. There are no blanks at which the line could break.
    const QString longLine = QString(300, u'x');
    // The same line is given once as plain text and once inside a minimal RTF document, each with
    // the name of the control that should show it.
    for (const auto& [doc, docType, ctrlName] :
         {std::tuple{TEncodedData(longLine, TEncodingType::etUTF16LE), TPreviewDocType::dtPlainText,
                     "edDisplay"},
          std::tuple{TEncodedData(QByteArray("{\\rtf1\\ansi ") + longLine.toLatin1() + "\\par }",
                                  TEncodingType::etASCII),
                     TPreviewDocType::dtRTF, "reView"}}) {
        WithModal(
            "TPreviewDlg", [&] { TPreviewDlg::Execute(nullptr, doc, QString(), docType); },
            [&](QDialog* dlg) {
                // Looked up by the base class that both controls share, so the checks on font and
                // scroll bars need writing only once.
                auto* ctrl = dlg->findChild<QAbstractScrollArea*>(QString::fromLatin1(ctrlName));
                ASSERT_NE(ctrl, nullptr);
                EXPECT_TRUE(ctrl->isVisible());
                EXPECT_EQ(ctrl->font().pixelSize(), 12);
                // QFontInfo describes the font really in use, while QFont only holds what was
                // asked for, so a substitute that is not fixed in pitch would be caught.
                EXPECT_TRUE(QFontInfo(ctrl->font()).fixedPitch());
                // The bars are there whatever the content is, so their presence says nothing about
                // wrapping; the range of the horizontal one does.
                EXPECT_EQ(ctrl->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
                EXPECT_EQ(ctrl->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
                // The long line is not wrapped: it runs off to the right.
                EXPECT_GT(ctrl->horizontalScrollBar()->maximum(), 0);
                // QPlainTextEdit and QTextEdit are unrelated below their common base, so the
                // read-only flag and the document margin have to be checked on each type
                // separately.
                if (auto* plain = qobject_cast<QPlainTextEdit*>(ctrl)) {
                    EXPECT_TRUE(plain->isReadOnly());
                    EXPECT_EQ(plain->document()->documentMargin(), 8);
                    // A single block means that the long line was not split up when it was loaded.
                    EXPECT_EQ(plain->blockCount(), 1);
                } else {
                    auto* rich = qobject_cast<QTextEdit*>(ctrl);
                    EXPECT_TRUE(rich->isReadOnly());
                    EXPECT_EQ(rich->document()->documentMargin(), 8);
                }
            });
    }
}

TEST(PreviewDlg, RTFTextWithOtherThanASCIIIsRefusedBeforeTheDialogShows)
{
    // The counterpart of the RTFAsASCIIText case: the same kind of data, but ü and ß lie outside
    // ASCII, which is what makes it unacceptable as RTF.
    const TEncodedData doc(QStringLiteral("{\\rtf1\\ansi Grüße\\par }"), TEncodingType::etUTF16LE);
    try {
        // Called directly and not through WithModal, because the exception has to come out of
        // Execute before a dialog exists.
        TPreviewDlg::Execute(nullptr, doc, QString(), TPreviewDocType::dtRTF);
        // Reached only when Execute returns normally, so a missing exception is reported as a
        // failure.
        ADD_FAILURE() << "no error";
    } catch (const ERTF& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Encoded data must contain only valid ASCII "
                                              "characters"));
    }
    // No modal window may be left behind once the exception has been caught.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
