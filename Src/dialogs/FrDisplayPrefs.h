#pragma once

#include "FrPrefsBase.h"
#include "UColours.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TColorBoxEx;
class TColorDialogEx;

// "Display": how the overview starts, where new snippets open, whether empty sections show, and
// the colours of headings and source code in the detail pages.
class TDisplayPrefsFrame : public TPrefsBaseFrame
{
    Q_OBJECT

public:
    explicit TDisplayPrefsFrame(QWidget* parent = nullptr);

    static QString DisplayName();
    static quint8 Index() { return 10; }

    void Activate(const std::shared_ptr<IPreferences>& prefs) override;
    void Deactivate(const std::shared_ptr<IPreferences>& prefs) override;
    bool UIUpdated() override { return fUIChanged; }
    void ArrangeControls() override;

private:
    // The three colours, in the order of their rows.
    enum TColourId
    {
        ciMainHeading,
        ciUserHeading,
        ciSourceBG,
    };
    struct TColourRow
    {
        QLabel* Label;
        TColorBoxEx* Box;
        TColorDialogEx* Dialog;
        // The colour as stored: a system colour stays one until the user picks another.
        TColor Colour;
    };

    void NewColourRow(TColourId id, const QString& caption, const char* name,
                      const QString& dlgTitle);
    void ShowColour(TColourId id, TColor colour);
    void UseDefaultColours();

    QLabel* lblOverviewTree;
    QComboBox* cbOverviewTree;
    QCheckBox* chkSnippetsInNewTab;
    QCheckBox* chkHideEmptySections;
    std::array<TColourRow, 3> fColours;
    QPushButton* btnDefColours;
    bool fUIChanged = false;
};
