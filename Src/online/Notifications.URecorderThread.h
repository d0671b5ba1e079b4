#pragma once

#include <QThread>
#include <cstdint>

class TNotificationData;

// A background thread that, after a start delay, may produce one notification and push it onto
// the notification queue, then ends. Descendants say what the notification is. The thread does
// not delete itself when it ends; its owner (usually a TThreadGroup) does.
class TNotificationRecorderThread : public QThread
{
public:
    // How often the start delay looks whether the thread has been asked to stop.
    static constexpr uint32_t DefaultPollInterval = 200;

    // StartDelay is in milliseconds; 0 asks for the notification at once.
    explicit TNotificationRecorderThread(uint32_t startDelay);

    uint32_t StartDelay() const { return fStartDelay; }
    uint32_t PollInterval() const { return fPollInterval; }
    // Set before the thread starts.
    void SetPollInterval(uint32_t ms) { fPollInterval = ms; }

protected:
    void run() override;
    // True, with N filled in, when there is something to announce. Runs in the thread.
    virtual bool GetNotification(TNotificationData& n) = 0;

private:
    // False when asked to stop before the delay ran out.
    bool WaitStartDelay();

    uint32_t fStartDelay;
    uint32_t fPollInterval = DefaultPollInterval;
};
