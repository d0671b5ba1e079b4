/*
 * Keeps the compiler a page edits, storing it before Initialise so the page can load from it, and
 * passes changes to OnChange if set.
 */
#include "FmCompilersDlg.FrBase.h"

#include "UExceptions.h"

TCompilersDlgBaseFrame::TCompilersDlgBaseFrame(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
}

void TCompilersDlgBaseFrame::SetCompiler(const std::shared_ptr<ICompiler>& value)
{
    Assert(value != nullptr,
           QStringLiteral("%1.SetCompiler: Value is nil").arg(metaObject()->className()));
    fCompiler = value;
    Initialise();
}

void TCompilersDlgBaseFrame::DoChange()
{
    if (OnChange)
        OnChange();
}
