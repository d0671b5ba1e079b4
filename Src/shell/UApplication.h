#pragma once

#include <QApplication>

// The program's application object, made before any window. Its notify is the one guard between
// the event loop and the program's code: whatever a slot, timer, queued call, channel call or
// event handler throws ends there and goes to TExceptionHandler, so that nothing unwinds through
// Qt, which cannot survive it.
class TApplication : public QApplication
{
    Q_OBJECT

public:
    TApplication(int& argc, char** argv);

    // Delivers the event; an event whose handling threw counts as not handled (false).
    bool notify(QObject* receiver, QEvent* event) override;
};
