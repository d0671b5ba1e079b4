#pragma once

#include "Compilers.UIntfs.h"

#include <QObject>
#include <memory>

class QWidget;

// Paints the banner over the compilers dialog's pages: the name of the compiler being edited
// over a gradient that is bright when the compiler is available and dull when it is not.
class TCompilerBannerMgr : public QObject
{
    Q_OBJECT

public:
    // PB must not be null: the manager paints it from now on.
    explicit TCompilerBannerMgr(QWidget* pb);

    std::shared_ptr<ICompiler> Compiler() const { return fCompiler; }
    void SetCompiler(const std::shared_ptr<ICompiler>& value);
    void Refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Paint();

    QWidget* fPB;
    std::shared_ptr<ICompiler> fCompiler;
};
