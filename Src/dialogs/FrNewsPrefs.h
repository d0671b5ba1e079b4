#pragma once

#include "FrPrefsBase.h"

class QLabel;
class QSpinBox;

// "News": how many days of news the news dialog shows.
class TNewsPrefsFrame : public TPrefsBaseFrame
{
    Q_OBJECT

public:
    explicit TNewsPrefsFrame(QWidget* parent = nullptr);

    static QString DisplayName();
    static quint8 Index() { return 50; }

    void Activate(const std::shared_ptr<IPreferences>& prefs) override;
    void Deactivate(const std::shared_ptr<IPreferences>& prefs) override;
    // The news age is not shown in the main window.
    bool UIUpdated() override { return false; }
    void ArrangeControls() override;

private:
    QLabel* lblAgeInfo1;
    QSpinBox* seAge;
    QLabel* lblAgeInfo2;
};
