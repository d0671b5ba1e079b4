#pragma once

#include "UProtocols.h"

// "file://" links: opens an existing local file with the desktop's default application. A file
// the desktop would run (one marked executable, a script, a program of any platform, a launcher)
// is refused: a link never starts a program.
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
