#pragma once

#include "Compilers.UIntfs.h"

#include <QFrame>
#include <functional>
#include <memory>

// One page of the compilers dialog: it shows one compiler's settings and writes them back. The
// dialog gives each page the compiler being edited and hears of every change the user makes.
class TCompilersDlgBaseFrame : public QFrame
{
    Q_OBJECT

public:
    explicit TCompilersDlgBaseFrame(QWidget* parent = nullptr);

    std::shared_ptr<ICompiler> Compiler() const { return fCompiler; }
    // Value must not be null: the page is loaded from it at once.
    void SetCompiler(const std::shared_ptr<ICompiler>& value);
    // Loads the controls from the compiler.
    virtual void Initialise() = 0;
    // Places the controls; the page's size is set by then.
    virtual void ArrangeControls() = 0;
    // Writes the controls into the compiler.
    virtual void UpdateCompiler() = 0;

    std::function<void()> OnChange;

protected:
    void DoChange();

    std::shared_ptr<ICompiler> fCompiler;
};
