#pragma once

#include "UBaseObjects.h"

#include <QString>
#include <exception>

// What a bug report needs that the program can gather itself: where the bug tracker is, and the
// block of facts the user pastes into a report.
class TBugReportInfo : public TNoConstructObject
{
public:
    // The tracker's address is item "BugTrackerURL" of section "Application", so a moved
    // tracker needs no new program; without it the tracker's page on the program's web host.
    static constexpr const char* BugTrackerItem = "BugTrackerURL";
    static QString DefaultBugTrackerURL();
    // Read from the settings each time.
    static QString BugTrackerURL();

    // The text of E as the user sees it: its message, or a fixed text for an exception of
    // unknown type.
    static QString ErrorMessage(const std::exception_ptr& e);

    // The block for E with this program's version and operating system.
    static QString BugInfo(const std::exception_ptr& e);
    // The block laid out from its parts.
    static QString BugInfo(const QString& version, const QString& os, const QString& message);

    // Puts the block for E on the clipboard as Unicode text, replacing what was there.
    static void CopyBugInfo(const std::exception_ptr& e);
};
