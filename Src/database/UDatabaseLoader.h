#pragma once

#include "UBaseObjects.h"

#include <QThread>
#include <exception>

namespace UDatabaseLoader
{
// The one entry point that loads (or reloads) the whole database: it installs the real file
// hooks, the database object loads the main and then the user database, then the query starts
// again from all snippets. From then on the database saves to the user database's files. A
// failed load leaves the database empty and the error passes on.
class TDatabaseLoader : public TNoConstructObject
{
public:
    static void Load();
};
} // namespace UDatabaseLoader

// Runs the load in a worker while the user interface waits. Created suspended: start() runs it.
// The error of a failed load is kept for the thread that waits for the worker.
class TDatabaseLoaderThread : public QThread
{
    Q_OBJECT

public:
    explicit TDatabaseLoaderThread(QObject* parent = nullptr);

    // The error the load ended with; null after a successful load.
    std::exception_ptr FatalException() const { return fFatalException; }
    // Raises the load's error again, if any.
    void RethrowFatalException() const;

protected:
    void run() override;

private:
    std::exception_ptr fFatalException;
};
