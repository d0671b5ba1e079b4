#pragma once

#include <QAction>
#include <QString>

// Opens the donation page, on the program's web host, in the user's web browser.
class TPaypalDonateAction : public QAction
{
    Q_OBJECT

public:
    explicit TPaypalDonateAction(QObject* owner);

    static QString DonationURL();

private:
    // Raises EProtocol when the page cannot be opened.
    void Execute();
};
