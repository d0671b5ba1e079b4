#pragma once

#include "UProtocols.h"

// "http://" links: opened in the user's default web browser.
class THTTPProtocol : public TBrowseProtocol
{
public:
    using TBrowseProtocol::TBrowseProtocol;
    static bool SupportsProtocol(const QString& url);
};

// "https://" links: opened in the user's default web browser.
class THTTPSProtocol : public TBrowseProtocol
{
public:
    using TBrowseProtocol::TBrowseProtocol;
    static bool SupportsProtocol(const QString& url);
};
