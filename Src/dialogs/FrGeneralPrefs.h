/*
 * Declares the page that moves one unit setting between a combo box and the preferences.
 */
#pragma once

#include "FrPrefsBase.h"

class QComboBox;
class QGroupBox;
class QLabel;

// "Misc.": the units in which page margins are shown.
class TGeneralPrefsFrame : public TPrefsBaseFrame
{
    Q_OBJECT

public:
    explicit TGeneralPrefsFrame(QWidget* parent = nullptr);

    static QString DisplayName();
    // The highest value a quint8 holds, so no page can have a higher index.
    static quint8 Index() { return 255; }

    void Activate(const std::shared_ptr<IPreferences>& prefs) override;
    void Deactivate(const std::shared_ptr<IPreferences>& prefs) override;
    // A change of unit leaves the main window's display as it is.
    bool UIUpdated() override { return false; }
    void ArrangeControls() override;

private:
    QGroupBox* gbMeasurement;
    QLabel* lblUnits;
    QComboBox* cbUnits;
};
