#pragma once

#include "FmBase.h"

// A form that offers help: F1 and ShowHelp open the topic of the form's help keyword, or of its
// object name when it has none, unless the form has disabled help.
class THelpAwareForm : public TBaseForm
{
    Q_OBJECT

public:
    explicit THelpAwareForm(QWidget* owner = nullptr);

    QString HelpKeyword() const { return fHelpKeyword; }
    void SetHelpKeyword(const QString& keyword) { fHelpKeyword = keyword; }
    bool HelpDisabled() const { return fDisableHelp; }

    virtual void ShowHelp();

protected:
    virtual void DisplayHelp(const QString& keyword);
    virtual QString DefaultHelpKeyword() const;
    bool FormKeyDown(QKeyEvent* event) override;

    // Set by a descendant that has no help to offer.
    bool fDisableHelp = false;

private:
    QString fHelpKeyword;
};
