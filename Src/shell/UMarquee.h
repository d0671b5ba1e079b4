#pragma once

#include <QProgressBar>

class QTimer;

// A progress bar that shows that work goes on without saying how much is left. Built only
// through CreateInstance, which picks the kind that suits the platform.
class TMarquee : public QProgressBar
{
    Q_OBJECT

public:
    static TMarquee* CreateInstance(QWidget* aOwner);

    virtual void Start() = 0;
    virtual void Stop() = 0;

protected:
    explicit TMarquee(QWidget* aOwner);
};

// The style's own busy indicator.
class TNativeMarquee : public TMarquee
{
    Q_OBJECT

public:
    explicit TNativeMarquee(QWidget* aOwner);
    void Start() override;
    void Stop() override;
};

// A bar that walks along on a timer of our own, for styles whose busy indicator does not move.
class TEmulatedMarquee : public TMarquee
{
    Q_OBJECT

public:
    static constexpr int cInterval = 20; // ms a step
    static constexpr int cSteps = 48;    // positions before the bar starts again

    explicit TEmulatedMarquee(QWidget* aOwner);
    ~TEmulatedMarquee() override;
    void Start() override;
    void Stop() override;

private:
    void Step();
    QTimer* fTimer = nullptr;
};
