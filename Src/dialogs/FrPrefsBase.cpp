/*
 * Sets up a page without a border that Tab can reach, and routes saving and loading to Deactivate
 * and Activate.
 */
#include "FrPrefsBase.h"

TPrefsBaseFrame::TPrefsBaseFrame(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::TabFocus);
}

void TPrefsBaseFrame::SavePrefs(const std::shared_ptr<IPreferences>& prefs)
{
    Deactivate(prefs);
}

void TPrefsBaseFrame::LoadPrefs(const std::shared_ptr<IPreferences>& prefs)
{
    Activate(prefs);
}
