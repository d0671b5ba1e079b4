#pragma once

#include "Compilers.UIntfs.h"

#include <QObject>
#include <functional>
#include <memory>

class QListWidget;

// Runs the compilers dialog's list: one item per compiler, in id order, drawn with the
// compiler's name (bold when the compiler is available), and tells of the selection.
class TCompilerListMgr : public QObject
{
    Q_OBJECT

public:
    // LB and Compilers must not be null; LB gets the items' look at once.
    TCompilerListMgr(QListWidget* lb, std::shared_ptr<ICompilers> compilers);

    // Fills the list, selects the first compiler and tells of it.
    void Initialise();
    // The selected compiler, null before Initialise.
    std::shared_ptr<ICompiler> GetSelected() const;
    // Redraws every item, or only Compiler's.
    void Refresh();
    void Refresh(const std::shared_ptr<ICompiler>& compiler);

    static constexpr int ItemHeight = 36;

    std::function<void()> OnSelect;

private:
    QListWidget* fLB;
    std::shared_ptr<ICompilers> fCompilers;
};
