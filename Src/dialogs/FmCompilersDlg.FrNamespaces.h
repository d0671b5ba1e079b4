#pragma once

#include "FmCompilersDlg.FrSwitches.h"

// The run-time library namespaces the compiler is told to search, one per item; each must be a
// Pascal identifier, dots allowed.
class TCompilersDlgNamespacesFrame : public TCompilersDlgSwitchesFrame
{
    Q_OBJECT

public:
    explicit TCompilersDlgNamespacesFrame(QWidget* parent = nullptr);

    // A non-empty run of Pascal identifiers joined by single dots.
    static bool IsValidNamespace(const QString& name);

protected:
    QStringList CompilerItems() const override;
    QStringList DefaultItems() const override;
    void StoreItems(const QStringList& items) override;
    void ValidateItem(const QString& item) const override;
    QString ListName() const override;
};
