#pragma once

#include "UBaseObjects.h"

#include <QObject>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <exception>
#include <functional>

class QEventLoop;
class QTimer;

// Runs a procedure on a worker thread. A procedure that is not thread-safe is handed back to the
// user-interface thread and runs there while that thread waits in the wait form's modal loop, so
// the work still happens behind the wait form. Created suspended: start() runs it.
class TProcThread : public QThread
{
    Q_OBJECT

public:
    TProcThread(std::function<void()> aProc, bool aProcIsThreadSafe, QObject* parent = nullptr);
    // Waits for the worker first, still running the procedure's calls on this thread meanwhile.
    ~TProcThread() override;

    // The exception that ended the procedure, or null.
    std::exception_ptr FatalException() const { return fFatalException; }

    // Waits for the worker to end while handling the calls it hands to this thread, so that a
    // procedure that runs on the user-interface thread cannot deadlock against the wait.
    void WaitFor();

protected:
    void run() override;

private:
    std::function<void()> fProc;
    bool fProcIsThreadSafe;
    std::exception_ptr fFatalException;
};

// Runs a worker while the user interface waits. The user interface goes on for a short pause;
// only when the worker outlives it does a modal wait form appear, which then stays up for at least
// the minimum display time so that it never merely flickers, and closes as soon as the worker has
// ended and that time has passed. An exception that ended the worker is raised again here, on the
// user-interface thread, with its own class and message.
//
// While the wait lasts the user works with no other window: the wait form is application-modal,
// and during the pause, before the form is up, user input is refused.
class TWaitForThreadUI : public QObject, public TNoPublicConstructObject
{
    Q_OBJECT

public:
    // Runs AThread, which the caller created, has not started and owns. FatalException reads the
    // exception that ended the worker (null for none) once it has finished. A thread still
    // running when there is no form to show is left running: Run returns after the pause.
    static void Run(QThread* aThread, const std::function<std::exception_ptr()>& fatalException,
                    QWidget* aForm, unsigned aMinDisplayTime, unsigned aPauseBeforeDisplay);

    // For the program's worker threads, which all report their end with FatalException().
    template <class Thread>
    static void Run(Thread* aThread, QWidget* aForm, unsigned aMinDisplayTime,
                    unsigned aPauseBeforeDisplay)
    {
        Run(static_cast<QThread*>(aThread),
            aThread ? std::function<std::exception_ptr()>(
                          [aThread] { return aThread->FatalException(); })
                    : std::function<std::exception_ptr()>(),
            aForm, aMinDisplayTime, aPauseBeforeDisplay);
    }

    // Runs AProc in a TProcThread and waits for it to end, also when no form was shown; its
    // exception is raised here.
    static void Run(const std::function<void()>& aProc, bool aIsThreadSafe,
                    unsigned aMinDisplayTime, unsigned aPauseBeforeDisplay, QWidget* aForm);

protected:
    TWaitForThreadUI(QThread* aThread, QWidget* aForm, unsigned aMinDisplayTime,
                     unsigned aPauseBeforeDisplay);
    ~TWaitForThreadUI() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Execute(const std::function<std::exception_ptr()>& fatalException);
    void PauseRefusingInput();
    bool WorkerEnded() const;
    void ShowForm();
    void ShowModal();
    void ThreadEnded();
    void MinTimeElapsed();
    void CheckClose();

    QThread* fThread;
    QPointer<QWidget> fForm;
    QTimer* fMinDisplayTimer;
    bool fFormCloseRequested = false;
    unsigned fPauseBeforeDisplay;
    bool fThreadTerminated = false;
    bool fMinTimeElapsed = false;
    bool fRefuseInput = false;
    QEventLoop* fModalLoop = nullptr; // the loop that shows a form that is not a dialog
};
