// The about dialog on each of its pages, the hidden picture window and the donate dialog.
#include "Browser.UControlHelper.h"
#include "FmAboutDlg.h"
#include "FmDonateDlg.h"
#include "FmEasterEgg.h"
#include "Screens.h"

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
        QTest::qWaitFor([this] { return !IsFading(); }, 5000);
        if (auto* frame = findChild<TEasterEggFrame*>())
            TWBControlHelper::CallFunction(frame->Browser(), QStringLiteral("shot.Unfold"),
                                           QStringLiteral("function () { unfold(); }"));
        QTest::qWait(3800);
    }
};
} // namespace

std::unique_ptr<QWidget> MakeAboutScreen(int page)
{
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
