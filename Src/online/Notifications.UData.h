#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// One notification: what the notification window shows and the task its button runs.
class TNotificationData
{
public:
    using TTaskCallback = std::function<void()>;

    // An empty notification, only to be assigned a real one (a queue's Pop fills it).
    TNotificationData() = default;
    // ATitle must not be empty and AContent must hold at least one paragraph. An empty
    // ATaskCallback means no task button, an empty AHelpKeyword no help button.
    TNotificationData(const QString& aTitle, const QStringList& aContent,
                      const QString& aHelpKeyword, TTaskCallback aTaskCallback,
                      const QString& aTaskPrompt);

    const QString& Title() const { return fTitle; }
    const QStringList& Content() const { return fContent; }
    const QString& HelpKeyword() const { return fHelpKeyword; }
    const TTaskCallback& TaskCallback() const { return fTaskCallback; }
    const QString& TaskPrompt() const { return fTaskPrompt; }
    bool HasTask() const { return bool(fTaskCallback); }
    bool HasHelp() const { return !fHelpKeyword.isEmpty(); }

private:
    QString fTitle;
    QStringList fContent;
    QString fHelpKeyword;
    TTaskCallback fTaskCallback;
    QString fTaskPrompt;
};
