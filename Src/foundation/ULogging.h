#pragma once

#include <QLoggingCategory>
#include <QString>
#include <exception>

// The program's logging categories. A failure the program carries on from is written to one of
// them, never dropped; QT_LOGGING_RULES="pelorin.*.debug=true" shows everything. Messages name
// what failed and why, never a password, a key or a user's details.
Q_DECLARE_LOGGING_CATEGORY(lcApp)           // "pelorin.app": errors that no caller handled
Q_DECLARE_LOGGING_CATEGORY(lcBrowser)       // "pelorin.browser": pages, their scripts and loads
Q_DECLARE_LOGGING_CATEGORY(lcDatabase)      // "pelorin.database": loading, saving, backups
Q_DECLARE_LOGGING_CATEGORY(lcNotifications) // "pelorin.notifications": background notices
Q_DECLARE_LOGGING_CATEGORY(lcSettings)      // "pelorin.settings": preferences, configuration
Q_DECLARE_LOGGING_CATEGORY(lcUpdates)       // "pelorin.updates": program and database checks
Q_DECLARE_LOGGING_CATEGORY(lcWindows)       // "pelorin.windows": window places and states

// An exception as the log shows it: its class and its message ("EFileIOError: Cannot open ...").
// Works on any exception, also one outside the standard tree.
QString ExceptionDescription(const std::exception_ptr& e);
