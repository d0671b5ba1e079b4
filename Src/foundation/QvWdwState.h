#pragma once

#include "UExceptions.h"

#include <QFlags>
#include <QMargins>
#include <QObject>
#include <QRect>
#include <cstdint>
#include <functional>

class QWidget;

class EQvCustomWdwState : public EPelorin
{
    PELORIN_EXCEPTION_CLASS(EQvCustomWdwState, EPelorin)
};

enum class TQvWdwStateOption
{
    woIgnoreState = 0x1, // always restore in the normal state
    woIgnoreSize = 0x2,  // keep the form's own width and height
    woFitWorkArea = 0x4  // keep the restored window inside the work area
};
Q_DECLARE_FLAGS(TQvWdwStateOptions, TQvWdwStateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TQvWdwStateOptions)

// Lets the owner adjust values read from storage. State: 0 normal, 1 minimised, 2 maximised.
using TQvWdwStateReadEvent = std::function<void(QObject* sender, int32_t& left, int32_t& top,
                                                int32_t& width, int32_t& height, int32_t& state)>;
using TQvNotifyEvent = std::function<void(QObject* sender)>;

// Restores a form's position, size and state and saves them; where they are kept is up to the
// descendants. The component is a child of its form, so it dies with it, and it watches the form
// through an event filter in place of a hidden relay window.
class TQvCustomWdwState : public QObject
{
public:
    // A value an OnReadWdwState handler sets to say "keep what the form had".
    static constexpr int32_t cKeepValue = 2147483647;

    ~TQvCustomWdwState() override;

    // Makes a component of class T for a form built in code. T's constructor takes the owner.
    template <class T> static T* CreateStandAlone(QWidget* owner)
    {
        CheckStandAloneOwner(owner);
        return new T(owner);
    }

    void Restore();
    void Save();

    bool AutoSaveRestore() const { return fAutoSaveRestore; }
    void SetAutoSaveRestore(bool value) { fAutoSaveRestore = value; }
    int32_t MinimizeDelay() const { return fMinimizeDelay; }
    void SetMinimizeDelay(int32_t value) { fMinimizeDelay = value; }
    const TQvWdwStateReadEvent& OnReadWdwState() const { return fOnReadWdwState; }
    void SetOnReadWdwState(TQvWdwStateReadEvent handler) { fOnReadWdwState = std::move(handler); }
    const TQvNotifyEvent& OnAfterWindowSized() const { return fOnAfterWindowSized; }
    void SetOnAfterWindowSized(TQvNotifyEvent handler) { fOnAfterWindowSized = std::move(handler); }
    const TQvNotifyEvent& OnAfterWindowRestored() const { return fOnAfterWindowRestored; }
    void SetOnAfterWindowRestored(TQvNotifyEvent handler)
    {
        fOnAfterWindowRestored = std::move(handler);
    }
    TQvWdwStateOptions Options() const { return fOptions; }
    void SetOptions(TQvWdwStateOptions value) { fOptions = value; }
    bool IgnoreState() const { return fOptions.testFlag(TQvWdwStateOption::woIgnoreState); }
    void SetIgnoreState(bool value) { fOptions.setFlag(TQvWdwStateOption::woIgnoreState, value); }

    QWidget* Window() const { return fWindow; }
    bool FormRestored() const { return fFormRestored; }

    // The work area of the screen nearest to a rectangle (the primary screen's when none is near).
    static QRect WorkAreaNearest(const QRect& r);

protected:
    // Owner must be a top-level widget holding no other window-state component.
    explicit TQvCustomWdwState(QObject* owner);

    // Reads stored values into the variables, leaving a variable unchanged when nothing is stored.
    virtual void ReadWdwState(int32_t& left, int32_t& top, int32_t& width, int32_t& height,
                              int32_t& state) = 0;
    // ReadWdwState, then OnReadWdwState; a value the handler set to cKeepValue gets back the
    // value it had before reading.
    virtual void DoReadWdwState(int32_t& left, int32_t& top, int32_t& width, int32_t& height,
                                int32_t& state);
    virtual void SaveWdwState(int32_t left, int32_t top, int32_t width, int32_t height,
                              int32_t state) = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void CheckStandAloneOwner(QWidget* owner);
    void ApplyState(int32_t state);
    // Save, for the automatic save when the form closes: a failure is logged, never raised.
    void SaveOnClose();

    bool fAutoSaveRestore = false;
    int32_t fMinimizeDelay = 100;
    TQvWdwStateReadEvent fOnReadWdwState;
    TQvNotifyEvent fOnAfterWindowSized;
    TQvNotifyEvent fOnAfterWindowRestored;
    TQvWdwStateOptions fOptions;
    QWidget* fWindow = nullptr;
    bool fFormShown = false;
    bool fFormRestored = false;
    bool fRestorePending = false;
};
