#pragma once

#include "UProtocols.h"

// "file://" links: opens an existing local file with the desktop's default application.
class TFileProtocol : public TBrowseProtocol
{
public:
    using TBrowseProtocol::TBrowseProtocol;
    static bool SupportsProtocol(const QString& url);
    // A URL not beginning with "file://" comes back unchanged. A well-formed local file URL (no
    // host but "localhost", no query, no fragment) becomes its decoded local path; any other
    // file URL becomes an empty string, so nothing but a checked path is ever opened.
    static QString NormaliseURL(const QString& url);
    bool Execute() override;
};
