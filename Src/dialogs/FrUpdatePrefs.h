/*
 * A preferences page with two interval boxes that share one change flag, which UIUpdated reports.
 */
#pragma once

#include "FrPrefsBase.h"

class QComboBox;
class QLabel;

// "Updates": how many days pass between the background checks for program and database updates.
class TUpdatePrefsFrame : public TPrefsBaseFrame
{
    Q_OBJECT

public:
    explicit TUpdatePrefsFrame(QWidget* parent = nullptr);

    static QString DisplayName();
    static quint8 Index() { return 60; }

    void Activate(const std::shared_ptr<IPreferences>& prefs) override;
    void Deactivate(const std::shared_ptr<IPreferences>& prefs) override;
    bool UIUpdated() override { return fChanged; }
    void ArrangeControls() override;

private:
    QComboBox* NewFrequencyBox(const char* name);

    QLabel* lblProgAutoCheckFreq;
    QComboBox* cbProgAutoCheckFreq;
    QLabel* lblDBAutoCheckFreq;
    QComboBox* cbDBAutoCheckFreq;
    // Set when the index of either box changes. Activate puts back the value it found, so loading
    // the preferences does not count as a change.
    bool fChanged = false;
};
