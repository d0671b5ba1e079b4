#pragma once

#include "IntfAligner.h"

// The dialogs' aligner: the form is placed over its owner as TDlgAligner places dialogs.
class TFormAligner : public IFormAligner
{
public:
    void AlignForm(QWidget* form) override;
};

// Centres the form on its owner (a widget or nothing), else on the active form, else on the main
// form, both ways, inside the work area: for windows that belong to no dialog, such as the wait
// dialog.
class TSimpleFormAligner : public IFormAligner
{
public:
    void AlignForm(QWidget* form) override;
};
