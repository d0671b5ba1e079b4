#include "UWaitForThreadUI.h"

#include "UExceptions.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

// TProcThread

TProcThread::TProcThread(std::function<void()> aProc, bool aProcIsThreadSafe, QObject* parent)
    : QThread(parent), fProc(std::move(aProc)), fProcIsThreadSafe(aProcIsThreadSafe)
{
    Assert(bool(fProc), "TProcThread.Create: Proc is nil");
}

TProcThread::~TProcThread()
{
    WaitFor();
}

void TProcThread::WaitFor()
{
    if (!isRunning())
        return;
    if (QThread::currentThread() != thread()) {
        wait();
        return;
    }
    // The worker may be blocked handing us the procedure: run it while we wait.
    while (!wait(QDeadlineTimer(20)))
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void TProcThread::run()
{
    // Nothing may escape a thread, nor unwind through the event loop that runs a handed-over
    // procedure: the waiting thread raises the error again.
    fFatalException = nullptr;
    if (fProcIsThreadSafe) {
        try {
            fProc();
        } catch (...) {
            fFatalException = std::current_exception();
        }
        return;
    }
    std::exception_ptr error;
    QMetaObject::invokeMethod(
        this,
        [this, &error] {
            try {
                fProc();
            } catch (...) {
                error = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    fFatalException = error;
}

// TWaitForThreadUI

TWaitForThreadUI::TWaitForThreadUI(QThread* aThread, QWidget* aForm, unsigned aMinDisplayTime,
                                   unsigned aPauseBeforeDisplay)
    : fThread(aThread), fForm(aForm), fMinDisplayTimer(new QTimer(this)),
      fPauseBeforeDisplay(aPauseBeforeDisplay)
{
    fMinDisplayTimer->setSingleShot(true);
    fMinDisplayTimer->setTimerType(Qt::PreciseTimer);
    fMinDisplayTimer->setInterval(int(aMinDisplayTime));
    connect(fMinDisplayTimer, &QTimer::timeout, this, &TWaitForThreadUI::MinTimeElapsed);
}

TWaitForThreadUI::~TWaitForThreadUI()
{
    // The worker keeps its other end handlers; only ours goes.
    disconnect(fThread, nullptr, this, nullptr);
    if (fForm)
        fForm->removeEventFilter(this);
}

void TWaitForThreadUI::Run(QThread* aThread,
                           const std::function<std::exception_ptr()>& fatalException,
                           QWidget* aForm, unsigned aMinDisplayTime, unsigned aPauseBeforeDisplay)
{
    Assert(aThread != nullptr, "TWaitForThreadUI.Run: AThread is nil");
    TWaitForThreadUI waiter(aThread, aForm, aMinDisplayTime, aPauseBeforeDisplay);
    waiter.Execute(fatalException);
}

void TWaitForThreadUI::Run(const std::function<void()>& aProc, bool aIsThreadSafe,
                           unsigned aMinDisplayTime, unsigned aPauseBeforeDisplay, QWidget* aForm)
{
    TProcThread thread(aProc, aIsThreadSafe);
    Run(&thread, aForm, aMinDisplayTime, aPauseBeforeDisplay);
    // Without a form the worker may still be running: its error must not be lost.
    thread.WaitFor();
    if (const std::exception_ptr error = thread.FatalException()) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            TExceptionHelper::Raise(*TExceptionHelper::Clone(e));
        }
    }
}

void TWaitForThreadUI::Execute(const std::function<std::exception_ptr()>& fatalException)
{
    // The end notification comes from the worker; queued, it runs here on the user-interface
    // thread, as do the timer and the form's events, so the flags need no lock.
    connect(fThread, &QThread::finished, this, &TWaitForThreadUI::ThreadEnded,
            Qt::QueuedConnection);
    fThread->start();
    if (fPauseBeforeDisplay != 0)
        PauseRefusingInput();
    if (!WorkerEnded())
        ShowForm();
    if (WorkerEnded() && fatalException) {
        fThread->wait();
        if (const std::exception_ptr error = fatalException()) {
            // A copy is raised; the thread keeps its own exception object.
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                TExceptionHelper::Raise(*TExceptionHelper::Clone(e));
            }
        }
    }
}

bool TWaitForThreadUI::WorkerEnded() const
{
    // The thread may have ended before its queued notification arrived: showing the form then
    // would only hold the user up for the minimum time.
    return fThreadTerminated || fThread->isFinished();
}

void TWaitForThreadUI::PauseRefusingInput()
{
    QEventLoop loop;
    QTimer::singleShot(int(fPauseBeforeDisplay), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    // A worker that ends early ends the pause: there is nothing left to wait for.
    connect(fThread, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    connect(qApp, &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
    fRefuseInput = true;
    qApp->installEventFilter(this);
    if (!fThread->isFinished())
        loop.exec();
    qApp->removeEventFilter(this);
    fRefuseInput = false;
}

void TWaitForThreadUI::ShowForm()
{
    if (!fForm)
        return;
    // With an interval of 0 the minimum time has passed as soon as the timer is handled.
    fMinDisplayTimer->start();
    fForm->installEventFilter(this);
    if (!fFormCloseRequested)
        ShowModal();
    if (fForm)
        fForm->removeEventFilter(this);
}

void TWaitForThreadUI::ShowModal()
{
    if (auto* dlg = qobject_cast<QDialog*>(fForm.data())) {
        dlg->exec();
        return;
    }
    // A plain window runs the same kind of modal loop, ended when the window closes or goes.
    QEventLoop loop;
    const QPointer<QWidget> form = fForm;
    const Qt::WindowModality oldModality = form->windowModality();
    form->setWindowModality(Qt::ApplicationModal);
    connect(form, &QObject::destroyed, &loop, &QEventLoop::quit);
    fModalLoop = &loop;
    form->show();
    if (form->isVisible())
        loop.exec();
    fModalLoop = nullptr;
    if (form)
        form->setWindowModality(oldModality);
}

bool TWaitForThreadUI::eventFilter(QObject* watched, QEvent* event)
{
    if (fRefuseInput && event->spontaneous()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::Close:
            return true;
        default:
            break;
        }
    }
    if (watched == fForm.data()) {
        if (event->type() == QEvent::Show && fFormCloseRequested) {
            // Both conditions were met before the form became visible.
            QMetaObject::invokeMethod(fForm.data(), &QWidget::close, Qt::QueuedConnection);
        } else if (event->type() == QEvent::Hide && fModalLoop) {
            fModalLoop->quit();
        }
    }
    return QObject::eventFilter(watched, event);
}

void TWaitForThreadUI::ThreadEnded()
{
    fThreadTerminated = true;
    CheckClose();
}

void TWaitForThreadUI::MinTimeElapsed()
{
    fMinDisplayTimer->stop();
    fMinTimeElapsed = true;
    CheckClose();
}

void TWaitForThreadUI::CheckClose()
{
    if (!fForm)
        return;
    fFormCloseRequested = fThreadTerminated && fMinTimeElapsed;
    if (fFormCloseRequested && fForm->isVisible())
        fForm->close();
}
