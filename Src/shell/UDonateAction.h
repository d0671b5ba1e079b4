#pragma once

#include <QAction>
#include <QString>

// Opens the donation page in the user's web browser. The page is fixed: donations always go
// through the maker's own site, whatever web host the program is set to use.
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
