#include "UDonateAction.h"

#include "UWebHost.h"
#include "UWebProtocol.h"

TPaypalDonateAction::TPaypalDonateAction(QObject* owner) : QAction(owner)
{
    setObjectName(QStringLiteral("actDonate"));
    setText(QStringLiteral("Make &Donation"));
    connect(this, &QAction::triggered, this, [this] { Execute(); });
}

QString TPaypalDonateAction::DonationURL()
{
    return TWebHost::DonateURL();
}

void TPaypalDonateAction::Execute()
{
    // The same way as a web link of a page: the desktop's opener, never a command line.
    THTTPSProtocol(DonationURL()).Execute();
}
