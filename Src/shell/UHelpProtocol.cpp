#include "UHelpProtocol.h"

#include "UHelpMgr.h"
#include "UPlatformErrors.h"
#include "UURIEncode.h"

namespace
{
const QLatin1String cHelpScheme("help:");
}

bool THelpProtocol::SupportsProtocol(const QString& url)
{
    return url.startsWith(cHelpScheme, Qt::CaseSensitive);
}

bool THelpProtocol::Execute()
{
    QString topic;
    try {
        topic = URIDecode(URL().mid(cHelpScheme.size()));
    } catch (const EConvertError& e) {
        // A broken escape in a link is the page's fault: report it like any other bad link.
        throw EProtocol(e.Message());
    }
    if (topic.isEmpty())
        return true;
    if (topic == QLatin1String("#"))
        HelpMgr()->ShowContents();
    else
        HelpMgr()->ShowHelp(topic);
    return true;
}
