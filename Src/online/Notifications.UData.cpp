/*
 * Builds a notification from its parts, insisting on a title and some content while leaving help
 * and task optional.
 */
#include "Notifications.UData.h"

#include "UExceptions.h"

TNotificationData::TNotificationData(const QString& aTitle, const QStringList& aContent,
                                     const QString& aHelpKeyword, TTaskCallback aTaskCallback,
                                     const QString& aTaskPrompt)
    : fTitle(aTitle), fContent(aContent), fHelpKeyword(aHelpKeyword),
      fTaskCallback(std::move(aTaskCallback)), fTaskPrompt(aTaskPrompt)
{
    // The checks run after the members are set. The title and content were copied, so the
    // parameters still hold their values; aTaskCallback has been moved from and must not be tested
    // here.
    Assert(!aTitle.isEmpty(), "TNotificationData.Create: ATitle = empty string");
    Assert(!aContent.isEmpty(), "TNotificationData.Create: AContent has no elements");
}
