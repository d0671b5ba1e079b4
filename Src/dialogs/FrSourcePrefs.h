#pragma once

#include "FrPrefsBase.h"
#include "USourceFileInfo.h"
#include "USourceGen.h"

#include <memory>

class IHiliteAttrs;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class TRTF;
class TRTFShowCaseFrame;

// Builds the example of a comment style that the code formatting page shows: a small procedure
// commented in that style, highlighted as a whole RTF document.
class TSourcePrefsPreview
{
public:
    TSourcePrefsPreview(TCommentStyle commentStyle, const std::shared_ptr<IHiliteAttrs>& attrs);
    // The example's source, lines ending in CR LF.
    QString Source() const;
    TRTF Generate() const;

private:
    TCommentStyle fCommentStyle;
    std::shared_ptr<IHiliteAttrs> fHiliteAttrs;
};

// "Code Formatting": how source code is formatted when it is saved or copied, with an example of
// the chosen comment style.
class TSourcePrefsFrame : public TPrefsBaseFrame
{
    Q_OBJECT

public:
    explicit TSourcePrefsFrame(QWidget* parent = nullptr);

    static QString DisplayName();
    static quint8 Index() { return 20; }

    void Activate(const std::shared_ptr<IPreferences>& prefs) override;
    void Deactivate(const std::shared_ptr<IPreferences>& prefs) override;
    bool UIUpdated() override { return false; }
    void ArrangeControls() override;
    QSize MinimumPageSize() const override;

private:
    TCommentStyle SelectedCommentStyle() const;
    TSourceFileType SelectedFileType() const;
    void UpdateControlStates();
    void UpdatePreview();

    std::shared_ptr<IHiliteAttrs> fHiliteAttrs;

    QGroupBox* gbSourceCode;
    QLabel* lblCommentStyle;
    QComboBox* cbCommentStyle;
    TRTFShowCaseFrame* frmPreview;
    QCheckBox* chkTruncateComments;
    QGroupBox* gbFileFormat;
    QLabel* lblSnippetFileType;
    QComboBox* cbSnippetFileType;
    QCheckBox* chkSyntaxHighlighting;
};
