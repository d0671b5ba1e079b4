#include "UMarquee.h"

#include <QTimer>

TMarquee::TMarquee(QWidget* aOwner) : QProgressBar(aOwner)
{
    setObjectName(QStringLiteral("Marquee"));
    setTextVisible(false);
}

TMarquee* TMarquee::CreateInstance(QWidget* aOwner)
{
    // Every Qt style animates a bar without a range while it is shown.
    return new TNativeMarquee(aOwner);
}

TNativeMarquee::TNativeMarquee(QWidget* aOwner) : TMarquee(aOwner)
{
    setRange(0, 1);
    setValue(0);
}

void TNativeMarquee::Start()
{
    // A bar without a range is the style's busy indicator, animated by the style itself.
    setRange(0, 0);
}

void TNativeMarquee::Stop()
{
    setRange(0, 1);
    setValue(0);
}

TEmulatedMarquee::TEmulatedMarquee(QWidget* aOwner) : TMarquee(aOwner)
{
    setRange(0, cSteps);
    setValue(0);
}

TEmulatedMarquee::~TEmulatedMarquee()
{
    Stop();
}

void TEmulatedMarquee::Start()
{
    Stop();
    setRange(0, cSteps);
    setValue(0);
    fTimer = new QTimer(this);
    fTimer->setInterval(cInterval);
    connect(fTimer, &QTimer::timeout, this, &TEmulatedMarquee::Step);
    fTimer->start();
}

void TEmulatedMarquee::Stop()
{
    delete fTimer;
    fTimer = nullptr;
}

void TEmulatedMarquee::Step()
{
    setValue(value() >= cSteps ? 0 : value() + 1);
}
