// The preferences dialog with each of its pages in front.
#include "FmPreferencesDlg.h"
#include "Screens.h"
#include "UPreferencePages.h"
#include "UPreferences.h"
#include "UWarnings.h"

#include <QTabWidget>
#include <QTreeWidget>

namespace
{
// The dialog is made only by its Execute; the pictures need it shown without a modal loop, on
// every page with the one asked for in front.
class TScreenPreferencesDlg : public TPreferencesDlg
{
public:
    TScreenPreferencesDlg(QList<TPrefsPageClass> pages, int front)
        : TPreferencesDlg(nullptr, pages), fFront(front)
    {
    }

protected:
    void InitForm() override
    {
        TPreferencesDlg::InitForm();
        findChild<QTabWidget*>(QStringLiteral("pcMain"))->setCurrentIndex(fFront);
        if (auto* lv = findChild<QTreeWidget*>(QStringLiteral("lvWarnings")))
            lv->setCurrentItem(lv->topLevelItem(1));
    }

private:
    int fFront;
};
} // namespace

std::unique_ptr<QWidget> MakePreferencesScreen(const char* pageClsName)
{
    RegisterPreferencePages();
    std::shared_ptr<IWarnings> warnings = TWarnings::Defaults();
    warnings->SetEnabled(true);
    Preferences()->SetWarnings(warnings);
    QList<TPrefsPageClass> pages;
    int front = 0;
    for (const QString& name : TPreferencesDlg::RegisteredPages()) {
        if (name.compare(QLatin1String(pageClsName), Qt::CaseInsensitive) == 0)
            front = int(pages.size());
        pages << TPreferencesDlg::PageClass(name);
    }
    return std::make_unique<TScreenPreferencesDlg>(pages, front);
}
