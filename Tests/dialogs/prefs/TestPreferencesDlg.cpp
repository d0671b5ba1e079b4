// The preferences dialog: pages in Index order, one page by name, pages seeing each other's
// edits in the dialog's copy, OK storing the copy and Cancel not, and the display flag.
#include "FmPreferencesDlg.h"
#include "FrPrefsBase.h"
#include "UExceptions.h"
#include "UPreferencePages.h"
#include "UPreferences.h"
#include "USettings.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "ModalDialogs.h"

// Edits the news age and can claim a display change.
class TAgePage : public TPrefsBaseFrame
{
    Q_OBJECT

public:
    // The controls are children of the page and are deleted with it. Their object names are what
    // the tests find them by.
    explicit TAgePage(QWidget* parent) : TPrefsBaseFrame(parent)
    {
        SetHelpKeyword(QStringLiteral("AgeHelp"));
        spnAge = new QSpinBox(this);
        spnAge->setObjectName(QStringLiteral("spnAge"));
        // Wide enough for the ages used here, 92 and 33, to pass through without being cut to the
        // range.
        spnAge->setRange(0, 1000);
        chkRefresh = new QCheckBox(QStringLiteral("Refresh"), this);
        chkRefresh->setObjectName(QStringLiteral("chkRefresh"));
    }
    // The caption of the page's tab.
    static QString DisplayName() { return QStringLiteral("Age"); }
    // Higher than the view page's 30, so this page comes second when the pages are ordered by
    // index, although it is registered first.
    static quint8 Index() { return 40; }

    // Called as the page comes to the front, with the dialog's own copy of the preferences and not
    // the shared ones.
    void Activate(const std::shared_ptr<IPreferences>& prefs) override
    {
        spnAge->setValue(prefs->GetNewsAge());
    }
    // Hands the edit over to the copy. The dialog calls it when the user leaves the page, which is
    // how the view page gets to see the new age.
    void Deactivate(const std::shared_ptr<IPreferences>& prefs) override
    {
        prefs->SetNewsAge(spnAge->value());
    }
    // Lets a test decide by a check box whether this page claims a display change.
    bool UIUpdated() override { return chkRefresh->isChecked(); }
    // Moves the check box below the spin box; without this both would sit in the page's top left
    // corner.
    void ArrangeControls() override { chkRefresh->move(0, 40); }

    QSpinBox* spnAge;
    // Has the same object name as the check box of the view page, so with both pages open it has
    // to be reached through its page.
    QCheckBox* chkRefresh;
};

// Shows the news age as the copy holds it whenever the page comes to the front.
class TAgeViewPage : public TPrefsBaseFrame
{
    Q_OBJECT

public:
    explicit TAgeViewPage(QWidget* parent) : TPrefsBaseFrame(parent)
    {
        SetHelpKeyword(QStringLiteral("AgeViewHelp"));
        lblAge = new QLabel(this);
        lblAge->setObjectName(QStringLiteral("lblAge"));
        chkRefresh = new QCheckBox(QStringLiteral("Refresh"), this);
        chkRefresh->setObjectName(QStringLiteral("chkRefresh"));
    }
    static QString DisplayName() { return QStringLiteral("Age View"); }
    static quint8 Index() { return 30; }

    // Reads the age anew on each visit, so an edit made on another page shows up here.
    void Activate(const std::shared_ptr<IPreferences>& prefs) override
    {
        lblAge->setText(QString::number(prefs->GetNewsAge()));
    }
    // The page edits nothing, so it has nothing to write back to the copy.
    void Deactivate(const std::shared_ptr<IPreferences>&) override {}
    bool UIUpdated() override { return chkRefresh->isChecked(); }
    void ArrangeControls() override { chkRefresh->move(0, 40); }

    QLabel* lblAge;
    QCheckBox* chkRefresh;
};

namespace
{

// Registers the two pages above and starts each test from a news age of 92. Registering again for
// every test is harmless, since a name already known is ignored.
class PreferencesDlg : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TPreferencesDlg::RegisterPage<TAgePage>();
        TPreferencesDlg::RegisterPage<TAgeViewPage>();
        Preferences()->SetNewsAge(92);
    }

    // The news age as the settings file holds it once the preferences are written.
    static int StoredAge()
    {
        // The settings file gets the values only when the preferences are saved, so this comes
        // before the read. The cast to a reference throws if the object cannot be saved.
        dynamic_cast<TPreferencesPersist&>(*Preferences()).Save();
        // The fallback of -1 is an age no test uses, so a missing entry cannot pass for 33 or 92.
        return Settings()
            ->ReadSection(TSettingsSectionId::ssPreferences, QStringLiteral("News"))
            ->GetInteger(QStringLiteral("MaxAge"), -1);
    }
};

// Gives null when the dialog has no such tab widget.
QTabWidget* Tabs(QDialog* dlg)
{
    return dlg->findChild<QTabWidget*>(QStringLiteral("pcMain"));
}

// The tab captions in the order of the tabs, which is the order of the pages.
QStringList Captions(QTabWidget* tabs)
{
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i)
        captions << tabs->tabText(i);
    return captions;
}

// Clicks the button with that object name, which ends the dialog's run. If there is none, the
// failure leaves only this helper and the dialog stays open.
void Press(QDialog* dlg, const char* button)
{
    auto* btn = dlg->findChild<QPushButton*>(QString::fromLatin1(button));
    ASSERT_NE(btn, nullptr) << button;
    btn->click();
}

TEST_F(PreferencesDlg, RegisteredPagesFollowTheirIndexWhateverTheOrderOfRegistration)
{
    // Builds a page record with an empty caption. Nothing here takes the records out again, so a
    // later test in the same run that opens all pages may build them too; the factory therefore
    // returns a real page.
    const auto page = [](const char* name, quint8 index) {
        return TPrefsPageClass{
            QString::fromLatin1(name), [] { return QString(); }, index,
            [](QWidget* parent) -> TPrefsBaseFrame* { return new TAgeViewPage(parent); }};
    };
    // Equal indexes keep the order in which they came; a second registration is ignored.
    for (const auto& [name, index] : {std::pair{"TLate1", 200},
                                      {"TEarly", 100},
                                      {"TLate2", 200},
                                      {"TMiddle", 150},
                                      {"TLate1", 1}})
        TPreferencesDlg::RegisterPage(page(name, quint8(index)));
    // Other pages are registered as well, so only the four names of this test are compared.
    QStringList order;
    for (const QString& name : TPreferencesDlg::RegisteredPages())
        if (QStringList{"TLate1", "TEarly", "TLate2", "TMiddle"}.contains(name))
            order << name;
    // Sorted by index this is 100, 150, 200, 200. Had the second TLate1 with index 1 been
    // accepted, that name would come first.
    EXPECT_EQ(order, (QStringList{"TEarly", "TMiddle", "TLate1", "TLate2"}));
    const QStringList all = TPreferencesDlg::RegisteredPages();
    EXPECT_LT(all.indexOf("TAgeViewPage"), all.indexOf("TAgePage"));
}

TEST_F(PreferencesDlg, TheProgramsPagesShowInTheirOrder)
{
    RegisterPreferencePages();
    // Were the second registration not ignored, each caption would show up twice in the list
    // compared below.
    RegisterPreferencePages();
    const QStringList ours{"Display",
                           "Snippet Layout",
                           "Code Generation",
                           "Code Formatting",
                           "Syntax Highlighter",
                           "Printing",
                           "News",
                           "Updates",
                           "Misc."};
    // The first function opens the dialog with all registered pages and blocks until it closes;
    // the second works on the open dialog in the meantime.
    WithModal(
        "TPreferencesDlg", [] { TPreferencesDlg::Execute(nullptr); },
        [&](QDialog* dlg) {
            // Pages registered by the tests stand among these, so they are left out before the
            // order is compared.
            QStringList shown;
            for (const QString& caption : Captions(Tabs(dlg)))
                if (ours.contains(caption))
                    shown << caption;
            EXPECT_EQ(shown, ours);
        });
}

TEST_F(PreferencesDlg, EveryPageFillsItsSheetAndEveryTabIsInSight)
{
    RegisterPreferencePages();
    WithModal(
        "TPreferencesDlg", [] { TPreferencesDlg::Execute(nullptr); },
        [&](QDialog* dlg) {
            QTabWidget* tabs = Tabs(dlg);
            for (int i = 0; i < tabs->count(); ++i) {
                // Shown sheets only have their final geometry.
                tabs->setCurrentIndex(i);
                QWidget* sheet = tabs->widget(i);
                auto* frame = sheet->findChild<TPrefsBaseFrame*>();
                ASSERT_NE(frame, nullptr);
                SCOPED_TRACE(tabs->tabText(i).toStdString());
                // Inside the sheet's inset, and filling it but for the odd pixel the style's
                // hints and its layout disagree on.
                const QRect inner = sheet->rect().adjusted(4, 4, -4, -4);
                // For a sheet of 400 by 300 the inner area starts at 4, 4 and measures 392 by 292.
                // The page must start there, stay inside it and be at least 388 by 288.
                EXPECT_EQ(frame->pos(), inner.topLeft());
                EXPECT_TRUE(inner.contains(frame->geometry()));
                EXPECT_GE(frame->width(), inner.width() - 4);
                EXPECT_GE(frame->height(), inner.height() - 4);
                // The last tab reaches furthest right, so when it fits into the bar the ones
                // before it do too.
                const QRect last = tabs->tabBar()->tabRect(tabs->count() - 1);
                EXPECT_LE(last.right(), tabs->tabBar()->width()) << "a tab is cut off";
            }
        });
}

TEST_F(PreferencesDlg, APageEditSeenByAnotherPageIsStoredOnOKAndDiscardedOnCancel)
{
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        // Starts as the opposite of what is expected, so the check fails if Execute never sets it.
        bool result = !ok;
        WithModal(
            "TPreferencesDlg",
            [&] {
                // Named pages appear in the order given: Age comes first here, though its index is
                // the higher one.
                result = TPreferencesDlg::Execute(nullptr, {"TAgePage", "TAgeViewPage"});
            },
            [&](QDialog* dlg) {
                QTabWidget* tabs = Tabs(dlg);
                ASSERT_NE(tabs, nullptr);
                EXPECT_EQ(Captions(tabs), (QStringList{"Age", "Age View"}));
                EXPECT_EQ(tabs->currentIndex(), 0);
                auto* age = dlg->findChild<QSpinBox*>(QStringLiteral("spnAge"));
                auto* view = dlg->findChild<QLabel*>(QStringLiteral("lblAge"));
                ASSERT_TRUE(age && view);
                EXPECT_EQ(age->value(), 92);
                age->setValue(33);
                // Changing the tab makes the age page write 33 into the copy, and then the view
                // page read it from there.
                tabs->setCurrentIndex(1);
                EXPECT_EQ(view->text(), QStringLiteral("33"));
                // The shared preferences change only on OK.
                EXPECT_EQ(Preferences()->GetNewsAge(), 92);
                Press(dlg, ok ? "btnOK" : "btnCancel");
            });
        EXPECT_EQ(result, ok);
        EXPECT_EQ(Preferences()->GetNewsAge(), ok ? 33 : 92);
        // Saving after Cancel still writes 92, because the edit never left the dialog's copy.
        EXPECT_EQ(StoredAge(), ok ? 33 : 92);
        // SetUp runs once for the whole test, not for each pass, so the age is put back here.
        Preferences()->SetNewsAge(92);
    }
}

TEST_F(PreferencesDlg, OnePageByClassNameIgnoringCaseAndAnUnknownNameIsAFault)
{
    // Starts as true, so Execute itself has to clear it.
    bool updateUI = true;
    WithModal(
        "TPreferencesDlg",
        [&] {
            EXPECT_FALSE(TPreferencesDlg::Execute(nullptr, QStringLiteral("tagepage"), updateUI));
        },
        [&](QDialog* dlg) {
            EXPECT_EQ(Captions(Tabs(dlg)), QStringList{"Age"});
            auto* refresh = dlg->findChild<QCheckBox*>(QStringLiteral("chkRefresh"));
            ASSERT_NE(refresh, nullptr);
            // The page does claim a display change, which must count for nothing once Cancel is
            // pressed.
            refresh->setChecked(true);
            Press(dlg, "btnCancel");
        });
    EXPECT_FALSE(updateUI) << "Cancel reports no display change";
    // No handler is waiting for a dialog here, so the exception has to come before one is opened.
    EXPECT_THROW(TPreferencesDlg::Execute(nullptr, QStringLiteral("TNoSuchPage"), updateUI),
                 EAssertionFailed);
    // One unknown name is enough, even next to a known one.
    EXPECT_THROW(TPreferencesDlg::Execute(nullptr, QStringList{"TAgePage", "TNoSuchPage"}),
                 EAssertionFailed);
}

TEST_F(PreferencesDlg, TheDisplayFlagIsSetWhenAnyPageAsks)
{
    struct TCase
    {
        // What each page's check box is set to, and the flag that should come out of the two.
        bool ViewAsks, AgeAsks, Expected;
    };
    for (const TCase& c :
         {TCase{true, false, true}, TCase{false, true, true}, TCase{false, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.ViewAsks << c.AgeAsks);
        bool updateUI = !c.Expected;
        WithModal(
            "TPreferencesDlg", [&] { EXPECT_TRUE(TPreferencesDlg::Execute(nullptr, updateUI)); },
            [&](QDialog* dlg) {
                // Found by type, since the two check boxes share an object name. No tab is changed
                // and at most one page is in front, so the flag cannot depend on the front page
                // alone.
                auto* view = dlg->findChild<TAgeViewPage*>();
                auto* age = dlg->findChild<TAgePage*>();
                ASSERT_TRUE(view && age);
                view->chkRefresh->setChecked(c.ViewAsks);
                age->chkRefresh->setChecked(c.AgeAsks);
                Press(dlg, "btnOK");
            });
        EXPECT_EQ(updateUI, c.Expected);
    }
}

TEST_F(PreferencesDlg, HelpFollowsThePageInFront)
{
    WithModal(
        "TPreferencesDlg",
        [&] {
            TPreferencesDlg::Execute(nullptr, {"TAgePage", "TAgeViewPage"});
        },
        [&](QDialog* dlg) {
            auto* form = static_cast<THelpAwareForm*>(dlg);
            // DefaultHelpKeyword is not public. A derived class may name it through itself, and
            // the resulting member pointer belongs to the base class, so it can be called on a
            // form that is no TProbe.
            struct TProbe : THelpAwareForm
            {
                static QString Keyword(THelpAwareForm* f)
                {
                    return (f->*(&TProbe::DefaultHelpKeyword))();
                }
            };
            EXPECT_EQ(TProbe::Keyword(form), QStringLiteral("AgeHelp"));
            // The keyword is the one the page set in its constructor, and it changes with the tab.
            Tabs(dlg)->setCurrentIndex(1);
            EXPECT_EQ(TProbe::Keyword(form), QStringLiteral("AgeViewHelp"));
        });
}

} // namespace

#include "TestPreferencesDlg.moc"
