// The about dialog on each of its pages, the hidden picture window and the donate dialog.
#include "Browser.UControlHelper.h"
#include "FmAboutDlg.h"
#include "FmDonateDlg.h"
#include "FmEasterEgg.h"
#include "Screens.h"
#include "UAppInfo.h"

#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTest>

namespace
{
class TScreenAboutDlg : public TAboutDlg
{
public:
    explicit TScreenAboutDlg(int page) : TAboutDlg(nullptr), fPage(page) {}

protected:
    void InitForm() override
    {
        TAboutDlg::InitForm();
        if (auto* pages = findChild<QTabWidget*>(QStringLiteral("pcDetail")))
            pages->setCurrentIndex(fPage);
    }
    // The page on the tab just chosen takes a moment to follow its frame's size.
    void AfterShowForm() override
    {
        TAboutDlg::AfterShowForm();
        QTest::qWait(500);
    }

private:
    int fPage;
};

class TScreenDonateDlg : public TDonateDlg
{
public:
    TScreenDonateDlg() : TDonateDlg(nullptr) {}
};

// Shown once it has faded in and its screen has unfolded.
class TScreenEasterEggForm : public TEasterEggForm
{
public:
    TScreenEasterEggForm() : TEasterEggForm(nullptr) {}

protected:
    // Nothing to centre it on: it belongs to no window here.
    IFormAlignerPtr GetAligner() override { return nullptr; }
    void AfterShowForm() override
    {
        TEasterEggForm::AfterShowForm();
        (void)QTest::qWaitFor([this] { return !IsFading(); }, 5000);
        if (auto* frame = findChild<TEasterEggFrame*>())
            TWBControlHelper::CallFunction(frame->Browser(), QStringLiteral("shot.Unfold"),
                                           QStringLiteral("function () { unfold(); }"));
        QTest::qWait(3800);
    }
};
} // namespace

std::unique_ptr<QWidget> MakeAboutScreen(int page)
{
    // The pictures' own home has no downloaded database: its credits are made up here.
    QDir().mkpath(TAppInfo::AppDataDir());
    const auto write = [](const char* name, const QByteArray& lines) {
        QFile f(TAppInfo::AppDataDir() + QLatin1Char('/') + QString::fromLatin1(name));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(lines);
    };
    write("contrib.txt", "\xEF\xBB\xBF"
                         "Ada Brennan\r\nCai Dunmore\r\nEsme Falk\r\nGideon Hart\r\n"
                         "Iris Jeffery\r\nKofi Lund\r\nMara Nyström\r\nOtto Pryce\r\n"
                         "Quinn Rao\r\nSaul Tembo\r\n");
    write("testers.txt", "Una Vale\r\nWes Yardley\r\n");
    return std::make_unique<TScreenAboutDlg>(page);
}

std::unique_ptr<QWidget> MakeEasterEggScreen()
{
    return std::make_unique<TScreenEasterEggForm>();
}

std::unique_ptr<QWidget> MakeDonateScreen()
{
    return std::make_unique<TScreenDonateDlg>();
}
