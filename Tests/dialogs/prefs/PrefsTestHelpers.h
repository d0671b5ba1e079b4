#pragma once

// Opening the preferences dialog on some pages, driving it and pressing OK or Cancel, and
// reading what the preferences wrote to the settings file.
#include "FindChild.h"
#include "FmPreferencesDlg.h"
#include "UPreferences.h"
#include "USettings.h"

#include <QDialog>
#include <QPushButton>
#include <QString>
#include <QTabWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "ModalDialogs.h"

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// How a run of the dialog ended.
struct TPrefsRun
{
    bool Result = false;
    bool UpdateUI = false;
};

// Shows the single page PageClsName, or the pages PageClsNames when given (their display flag is
// not reported), lets Drive edit them and presses OK (or Cancel).
inline TPrefsRun RunPrefsPages(const QString& pageClsName, const QStringList& pageClsNames,
                               const std::function<void(QDialog*)>& drive, bool ok)
{
    TPrefsRun run{!ok, !ok};
    WithModal(
        "TPreferencesDlg",
        [&] {
            run.Result = pageClsNames.isEmpty()
                             ? TPreferencesDlg::Execute(nullptr, pageClsName, run.UpdateUI)
                             : TPreferencesDlg::Execute(nullptr, pageClsNames);
        },
        [&](QDialog* dlg) {
            drive(dlg);
            auto* btn = dlg->findChild<QPushButton*>(ok ? QStringLiteral("btnOK")
                                                        : QStringLiteral("btnCancel"));
            ASSERT_NE(btn, nullptr);
            btn->click();
        });
    return run;
}

inline TPrefsRun RunPrefsPage(const QString& pageClsName,
                              const std::function<void(QDialog*)>& drive, bool ok = true)
{
    return RunPrefsPages(pageClsName, {}, drive, ok);
}

// The preferences' sub-section Sub as the settings file holds it after the preferences are
// written.
inline std::shared_ptr<ISettingsSection> StoredPrefs(const QString& sub)
{
    dynamic_cast<TPreferencesPersist&>(*Preferences()).Save();
    return Settings()->ReadSection(TSettingsSectionId::ssPreferences, sub);
}
