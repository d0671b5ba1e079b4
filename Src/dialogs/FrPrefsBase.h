#pragma once

#include <QFrame>
#include <QSize>
#include <QString>
#include <memory>

class IPreferences;

// One page of the preferences dialog. The dialog makes each page once, loads every page from its
// copy of the preferences, activates a page when its tab comes to the front and deactivates it
// when its tab goes, so that a page always shows what the other pages have written, and has every
// page save into the copy when OK is pressed.
//
// A page class also offers, as static members, what the dialog needs before any page exists:
//   static QString DisplayName();   the tab's caption
//   static quint8 Index();          the page's place among the tabs, lowest first
// and a constructor taking the parent widget; TPreferencesDlg::RegisterPage<T>() reads them.
class TPrefsBaseFrame : public QFrame
{
    Q_OBJECT

public:
    explicit TPrefsBaseFrame(QWidget* parent = nullptr);

    // Writes the page into Prefs: Deactivate.
    virtual void SavePrefs(const std::shared_ptr<IPreferences>& prefs);
    // Shows Prefs in the page: Activate.
    virtual void LoadPrefs(const std::shared_ptr<IPreferences>& prefs);
    // Shows the values of Prefs in the page's controls.
    virtual void Activate(const std::shared_ptr<IPreferences>& prefs) = 0;
    // Writes the page's control values into Prefs.
    virtual void Deactivate(const std::shared_ptr<IPreferences>& prefs) = 0;
    // Whether the values written by the last Deactivate change how the main window must be
    // displayed.
    virtual bool UIUpdated() = 0;
    // Places the page's controls within the page's current size.
    virtual void ArrangeControls() = 0;

    // The least size the page needs; the dialog makes every page as large as the largest need.
    virtual QSize MinimumPageSize() const { return DefaultPageSize(); }
    static QSize DefaultPageSize() { return {480, 330}; }

    // The help topic of the page, which the dialog opens while the page is in front.
    QString HelpKeyword() const { return fHelpKeyword; }
    void SetHelpKeyword(const QString& keyword) { fHelpKeyword = keyword; }

private:
    QString fHelpKeyword;
};
