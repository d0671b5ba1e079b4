// The program's dialogs remembering their place, as a user meets it: a real OK dialog is shown,
// moved, closed with OK and opened again as a new object.
#include "../forms/FormsTestHelpers.h"
#include "FmGenericOKDlg.h"
#include "UAppInfo.h"
#include "USettings.h"
#include "UWindowSettings.h"

#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextStream>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace
{
// A dialog wired to its window settings as the program's dialogs are: the component is made in
// code, the place is restored when the dialog is initialised for showing (after the aligner has
// placed it) and saved when the dialog is destroyed.
class TPlaceDlg : public TGenericOKDlg
{
    Q_OBJECT

public:
    explicit TPlaceDlg(const QString& name, bool resizable)
    {
        setObjectName(name);
        fSettings = TQvCustomWdwState::CreateStandAlone<TDlgWindowSettings>(this);
        fSettings->SetFixedSize(!resizable);
    }
    ~TPlaceDlg() override { fSettings->Save(); }

protected:
    void ArrangeForm() override
    {
        TGenericOKDlg::ArrangeForm();
        // A resizable dialog may grow from its arranged size, never shrink below it.
        if (!fSettings->FixedSize()) {
            setMinimumSize(size());
            setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
    }
    void InitForm() override
    {
        TGenericOKDlg::InitForm();
        fSettings->Restore();
    }

private:
    TDlgWindowSettings* fSettings;
};

void Clear(const QString& name)
{
    Settings()->EmptySection(TSettingsSectionId::ssWindowState, name)->Save();
}

// Where a dialog was, window and frame, in desktop coordinates.
struct TPlace
{
    QRect Window;
    QRect Frame;
};

TPlace PlaceOf(const QWidget* w)
{
    return {w->geometry(), w->frameGeometry()};
}

// Shows a new dialog modally, runs Act on it once it is up and closes it with OK; answers the
// place the dialog had when it came up and the one it had when it was closed.
std::pair<TPlace, TPlace> ShowMoveAndOK(const QString& name, bool resizable,
                                        const std::function<void(QWidget*)>& act = {})
{
    TPlace shownAt;
    TPlace closedAt;
    auto dlg = std::make_unique<TPlaceDlg>(name, resizable);
    WhenModal([&](QWidget* modal) {
        shownAt = PlaceOf(modal);
        if (act)
            act(modal);
        closedAt = PlaceOf(modal);
        auto* ok = modal->findChild<QPushButton*>(QStringLiteral("btnOK"));
        if (ok != nullptr)
            QTest::mouseClick(ok, Qt::LeftButton);
    });
    EXPECT_EQ(dlg->ShowModal(), TModalResult::mrOk);
    return {shownAt, closedAt};
}

// The keys and values of one section of the user's settings file, as they are on disk.
std::map<std::string, int> SectionOnDisk(const QString& section)
{
    QFile file(TAppInfo::UserConfigFileName());
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << file.fileName().toStdString();
    // The file carries a byte-order mark that tells its encoding.
    QTextStream in(&file);
    std::map<std::string, int> values;
    bool inSection = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inSection = line == QLatin1Char('[') + section + QLatin1Char(']');
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (inSection && eq > 0)
            values[line.left(eq).toStdString()] = line.mid(eq + 1).toInt();
    }
    return values;
}

QRect WorkArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}
} // namespace

TEST(DialogPlace, AMovedDialogOpensWhereItWasAndTheFileHoldsItsPlace)
{
    const QString name = QStringLiteral("dlgPlace");
    Clear(name);
    const QPoint movedTo(37, 41);
    const auto [aligned, closed] =
        ShowMoveAndOK(name, false, [&](QWidget* dlg) { dlg->move(movedTo); });
    ASSERT_NE(aligned.Frame.topLeft(), movedTo) << "the test must move the dialog somewhere new";
    ASSERT_EQ(closed.Frame.topLeft(), movedTo);

    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    ASSERT_FALSE(configHome.isEmpty());
    ASSERT_TRUE(TAppInfo::UserConfigFileName().startsWith(configHome));
    // A fixed-size dialog keeps no size.
    EXPECT_EQ(
        SectionOnDisk(QStringLiteral("WindowState:") + name),
        (std::map<std::string, int>{{"Left", closed.Window.left()}, {"Top", closed.Window.top()}}));

    // The stored place wins over the aligner's; the size stays the arranged one.
    const TPlace again = ShowMoveAndOK(name, false).first;
    EXPECT_EQ(again.Frame, closed.Frame);
    EXPECT_EQ(again.Window, closed.Window);
}

TEST(DialogPlace, AResizableDialogKeepsItsSize)
{
    const QString name = QStringLiteral("dlgSizedPlace");
    Clear(name);
    const QRect placed(20, 30, 520, 380);
    const auto [first, closed] =
        ShowMoveAndOK(name, true, [&](QWidget* dlg) { dlg->setGeometry(placed); });
    ASSERT_NE(first.Window.size(), placed.size());
    ASSERT_EQ(closed.Window, placed);

    EXPECT_EQ(
        SectionOnDisk(QStringLiteral("WindowState:") + name),
        (std::map<std::string, int>{{"Left", 20}, {"Top", 30}, {"Width", 520}, {"Height", 380}}));
    EXPECT_EQ(ShowMoveAndOK(name, true).first.Window, placed);
}

TEST(DialogPlace, APlaceOffEveryScreenComesBackInsideTheWorkArea)
{
    const QRect area = WorkArea();
    struct TCase
    {
        const char* What;
        QPoint Stored;
    };
    const TCase cases[] = {
        {"far right and below", QPoint(area.right() + 5000, area.bottom() + 3000)},
        {"far left and above", QPoint(area.left() - 5000, area.top() - 3000)},
        {"half off the right edge", QPoint(area.right() - 50, area.top() + 10)},
    };
    const QString name = QStringLiteral("dlgLostPlace");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const auto s = Settings()->EmptySection(TSettingsSectionId::ssWindowState, name);
        s->SetInteger(QStringLiteral("Left"), c.Stored.x());
        s->SetInteger(QStringLiteral("Top"), c.Stored.y());
        s->Save();
        const QRect frame = ShowMoveAndOK(name, false).first.Frame;
        EXPECT_TRUE(area.contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    }
}

// A dialog whose component restores and saves by itself stores its place when it is ended with
// a button, Esc or its close box, not only when it is destroyed: a dialog that is kept for later
// would otherwise never store it.
TEST(DialogPlace, AutomaticSaveHappensWhenTheDialogEnds)
{
    const QString name = QStringLiteral("dlgAutoPlace");
    const std::pair<const char*, std::function<void(QWidget*)>> endings[] = {
        {"OK",
         [](QWidget* dlg) {
             QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("btnOK")),
                               Qt::LeftButton);
         }},
        {"Esc", [](QWidget* dlg) { QTest::keyClick(dlg, Qt::Key_Escape); }},
        {"close box", [](QWidget* dlg) { dlg->close(); }},
    };
    int shift = 0;
    for (const auto& [what, end] : endings) {
        SCOPED_TRACE(what);
        Clear(name);
        shift += 10;
        TGenericOKDlg dlg;
        dlg.setObjectName(name);
        auto* settings = TQvCustomWdwState::CreateStandAlone<TDlgWindowSettings>(&dlg);
        settings->SetAutoSaveRestore(true);
        QRect closedAt;
        WhenModal([&, end = end](QWidget* modal) {
            modal->move(60 + shift, 70 + shift);
            closedAt = modal->geometry();
            end(modal);
        });
        dlg.ShowModal();
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(SectionOnDisk(QStringLiteral("WindowState:") + name),
                  (std::map<std::string, int>{{"Left", closedAt.left()}, {"Top", closedAt.top()}}));
    }
}

#include "TestFormState.moc"
