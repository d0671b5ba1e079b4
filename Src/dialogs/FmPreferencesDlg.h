#pragma once

#include "FmGenericOKDlg.h"
#include "FrPrefsBase.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class IPreferences;
class QTabWidget;

// What the preferences dialog knows of a page class before any page exists.
struct TPrefsPageClass
{
    // The class's name ("TDisplayPrefsFrame"), by which callers ask for a single page.
    QString ClassName;
    // The tab's caption.
    std::function<QString()> DisplayName;
    // The page's place among the tabs, lowest first.
    quint8 Index = 0;
    // Makes a page with the given parent.
    std::function<TPrefsBaseFrame*(QWidget* parent)> Create;
};

// "Preferences": the user's preferences on one tab per registered page, edited on a copy that
// replaces the program's preferences only when OK is pressed. The dialog knows nothing of the
// pages but what they register.
class TPreferencesDlg : public TGenericOKDlg
{
    Q_OBJECT

public:
    // Adds a page class, before the first one with a greater Index (after any with the same
    // Index). A class already registered under the same name is left as it is, so registering
    // twice does no harm.
    static void RegisterPage(const TPrefsPageClass& pageClass);
    template <typename TPage> static void RegisterPage()
    {
        RegisterPage(
            TPrefsPageClass{QString::fromLatin1(TPage::staticMetaObject.className()),
                            [] { return TPage::DisplayName(); }, TPage::Index(),
                            [](QWidget* parent) -> TPrefsBaseFrame* { return new TPage(parent); }});
    }
    // The registered class names, in tab order.
    static QStringList RegisteredPages();
    // Whether a class of that name is registered (letter case ignored).
    static bool IsRegistered(const QString& pageClsName);
    // The registered class of that name (letter case ignored); an unknown name is a fault.
    static const TPrefsPageClass& PageClass(const QString& pageClsName);

    // Every registered page. UpdateUI: whether the main window must redraw its display (false
    // unless OK was pressed). Answers whether OK was pressed.
    static bool Execute(QWidget* owner, bool& updateUI);
    static bool Execute(QWidget* owner);
    // The named pages, in the order given; each must be registered (letter case ignored). The
    // display flag is not reported.
    static bool Execute(QWidget* owner, const QStringList& pageClsNames);
    // The one named page, which must be registered (letter case ignored).
    static bool Execute(QWidget* owner, const QString& pageClsName, bool& updateUI);

protected:
    TPreferencesDlg(QWidget* owner, const QList<TPrefsPageClass>& pages);
    ~TPreferencesDlg() override;

    void ArrangeForm() override;
    void InitForm() override;
    QString DefaultHelpKeyword() const override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static bool Run(QWidget* owner, const QList<TPrefsPageClass>& pages, bool& updateUI);
    TPrefsBaseFrame* Frame(int tab) const;
    void TabChanged(int index);
    // Has every page save into the copy and notes whether any changed the display.
    void SavePages();

    QTabWidget* pcMain = nullptr;
    QList<TPrefsBaseFrame*> fFrames;
    std::shared_ptr<IPreferences> fLocalPrefs;
    bool fUpdateUI = false;
    // The tab whose page shows the copy's values, -1 before the dialog is shown.
    int fActiveTab = -1;
};
