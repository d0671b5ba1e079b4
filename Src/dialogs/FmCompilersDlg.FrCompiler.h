#pragma once

#include "FmCompilersDlg.FrBase.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Whether FileName is a file a compiler can be run from: a native program (ELF) or a script
// ("#!"), which run as they are, or a 32-bit Windows program, which runs through Wine.
bool IsCompilerExecutable(const QString& fileName);

// The compiler's executable file and whether its results show in the details pane.
class TCompilersDlgCompilerFrame : public TCompilersDlgBaseFrame
{
    Q_OBJECT

public:
    explicit TCompilersDlgCompilerFrame(QWidget* parent = nullptr);

    void Initialise() override;
    void ArrangeControls() override;
    void UpdateCompiler() override;

private:
    void Browse();
    void Clear();
    void EditLeft();

    QLabel* lblCompilerPath;
    QLineEdit* edCompilerPath;
    QPushButton* btnBrowse;
    QPushButton* btnClear;
    QCheckBox* chkShowInMain;
};
