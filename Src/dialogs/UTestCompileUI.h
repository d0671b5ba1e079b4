#pragma once

#include "UBaseObjects.h"

#include <QCoreApplication>
#include <memory>

class ICompilers;
class QWidget;
class TSnippet;

// Test-compiles a snippet on a worker thread while a wait dialog shows "Compiling...", and turns
// a compiler that could not be run into a message for the user.
class TTestCompileUI : public TNoConstructObject
{
    Q_DECLARE_TR_FUNCTIONS(TTestCompileUI)

public:
    // The wait dialog's owner is AOwner. A compiler that cannot be started or runs too long
    // raises EPelorin naming it; any other failure passes on as it was.
    static void Execute(QWidget* aOwner, const std::shared_ptr<ICompilers>& aCompilers,
                        const TSnippet* aSnippet);

    // True for the system's answers that say a file cannot be run as a program at all: not a
    // program, no permission to run it, gone, a folder.
    static bool IsCantRunError(int errorCode);
};
