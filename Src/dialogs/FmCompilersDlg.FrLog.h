#pragma once

#include "FmCompilersDlg.FrBase.h"

class QLabel;
class QTableWidget;

// The prefixes by which the compiler's log marks fatal errors, errors and warnings. A prefix is
// kept exactly as typed, spaces included: "Error: " differs from "Error:".
class TCompilersDlgLogFrame : public TCompilersDlgBaseFrame
{
    Q_OBJECT

public:
    explicit TCompilersDlgLogFrame(QWidget* parent = nullptr);

    void Initialise() override;
    void ArrangeControls() override;
    void UpdateCompiler() override;

private:
    QLabel* lblLogPrefixes;
    QTableWidget* vleLogPrefixes;
};
