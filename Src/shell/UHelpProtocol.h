#pragma once

#include "UProtocols.h"

// "help:" links: the rest of the URL, URI-decoded, is a help keyword; "#" is the contents and
// nothing at all does nothing. The browser never navigates to a help link.
class THelpProtocol : public TProtocol
{
public:
    using TProtocol::TProtocol;
    static bool SupportsProtocol(const QString& url);
    bool Execute() override;
};
