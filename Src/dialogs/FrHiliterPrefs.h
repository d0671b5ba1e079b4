#pragma once

#include "FrPrefsBase.h"
#include "Hiliter.UGlobals.h"

#include <QColor>
#include <memory>

class IHiliteAttrs;
class INamedHiliteAttrs;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class TColorBoxEx;
class TColorDialogEx;
class TRTF;
class TRTFShowCaseFrame;

// "Syntax Highlighter": the font of highlighted source and, element by element, its colour and font
// style; the predefined styles, the user's named styles and saving the style under a name.
class THiliterPrefsFrame : public TPrefsBaseFrame
{
    Q_OBJECT

public:
    explicit THiliterPrefsFrame(QWidget* parent = nullptr);
    ~THiliterPrefsFrame() override;

    static QString DisplayName();
    static quint8 Index() { return 30; }

    void Activate(const std::shared_ptr<IPreferences>& prefs) override;
    void Deactivate(const std::shared_ptr<IPreferences>& prefs) override;
    bool UIUpdated() override { return fChanged; }
    void ArrangeControls() override;
    QSize MinimumPageSize() const override;

    // The example of one element of a style: its sample text, a paragraph a line, in the style's
    // font with the element's colour and font style.
    static TRTF ElementExample(const IHiliteAttrs& attrs, THiliteElement elem);
    // The sample text shown for an element, lines separated by line feeds.
    static QString ExampleText(THiliteElement elem);

private:
    THiliteElement SelectedElement() const;
    int FontNameIndex(const QString& fontName) const;
    void ShowSelectedElement();
    void UpdateExample();
    void UpdateNamedStylesItem();
    void Changed();
    void ReplaceAttrs(const std::shared_ptr<IHiliteAttrs>& attrs);
    void FontNameChanged();
    void FontSizeChanged(const QString& text);
    void FontStyleClicked(QCheckBox* box);
    void ColourChanged(const QColor& colour);
    void NamedStylesClick();
    void SaveStyleClick();

    std::shared_ptr<IHiliteAttrs> fAttrs;
    std::shared_ptr<INamedHiliteAttrs> fNamedAttrs;
    TColorDialogEx* fColorDlg;
    TColorBoxEx* fColorBox;
    bool fChanged = false;
    // Set while the controls are being filled from the style, so that filling them is no edit.
    bool fUpdating = false;

    QGroupBox* gbElements;
    QLabel* lblElements;
    QListWidget* lbElements;
    QGroupBox* gbFontStyle;
    QCheckBox* chkBold;
    QCheckBox* chkItalics;
    QCheckBox* chkUnderline;
    QLabel* lblColour;
    QLabel* lblExample;
    TRTFShowCaseFrame* frmExample;
    QGroupBox* gbFont;
    QLabel* lblFontName;
    QComboBox* cbFontName;
    QLabel* lblFontSize;
    QComboBox* cbFontSize;
    QPushButton* btnReset;
    QPushButton* btnStyle;
    QPushButton* btnSaveStyle;
    QMenu* mnuStyles;
    QAction* miNamedStyles;
};
