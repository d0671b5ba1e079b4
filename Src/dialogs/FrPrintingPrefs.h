#pragma once

#include "FrPrefsBase.h"
#include "UMeasurement.h"

#include <QString>
#include <memory>

class IHiliteAttrs;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTextEdit;
class TRTF;
class TRTFShowCaseFrame;

// The sample document of the printing page: a heading, a line of text and a small procedure,
// highlighted for print when highlighting is wanted.
class TPrintingPrefsPreview
{
public:
    // RE is the rich edit the sample is shown in; HiliteAttrs the user's style.
    TPrintingPrefsPreview(QTextEdit* re, const std::shared_ptr<IHiliteAttrs>& hiliteAttrs);
    // Shows the sample.
    void Generate(bool useColor, bool syntaxPrint);
    // The sample as an RTF document.
    static TRTF Document(const std::shared_ptr<IHiliteAttrs>& hiliteAttrs, bool useColor,
                         bool syntaxPrint);

private:
    QTextEdit* fRE;
    std::shared_ptr<IHiliteAttrs> fHiliteAttrs;
};

// "Printing": the page margins, in the user's measurement units, and whether printed source is
// highlighted and in colour, with a sample of how it prints.
class TPrintingPrefsFrame : public TPrefsBaseFrame
{
    Q_OBJECT

public:
    explicit TPrintingPrefsFrame(QWidget* parent = nullptr);
    ~TPrintingPrefsFrame() override;

    static QString DisplayName();
    static quint8 Index() { return 40; }

    void Activate(const std::shared_ptr<IPreferences>& prefs) override;
    void Deactivate(const std::shared_ptr<IPreferences>& prefs) override;
    bool UIUpdated() override { return false; }
    void ArrangeControls() override;
    QSize MinimumPageSize() const override;

    // A stored margin as shown in Units: inches to 3 places, millimetres to 2, halves to even.
    static double DisplayedMargin(double mm, TMeasurementUnits units);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One margin: its edit, the text it was given from the preferences and that margin, so that a
    // margin left as it was shown goes back unchanged instead of through two conversions.
    struct TMarginEdit
    {
        QLineEdit* Edit = nullptr;
        QString ShownText;
        double StoredMM = 0.0;
    };

    void ShowMargin(TMarginEdit& margin, double mm);
    double EditedMargin(const TMarginEdit& margin) const;
    void UpdatePreview();

    std::shared_ptr<IHiliteAttrs> fHiliteAttrs;
    TMeasurementUnits fCurrentUnits = TMeasurementUnits::muMillimeters;

    QGroupBox* gpDocFormat;
    QCheckBox* chkSyntaxPrint;
    QCheckBox* chkUseColor;
    TRTFShowCaseFrame* frmPreview;
    QGroupBox* gpMargins;
    QLabel* lblLeft;
    QLabel* lblTop;
    QLabel* lblRight;
    QLabel* lblBottom;
    TMarginEdit fLeft;
    TMarginEdit fTop;
    TMarginEdit fRight;
    TMarginEdit fBottom;
    QLabel* lblInfo;
};
