#include "UHelpProtocol.h"

#include "UHelpMgr.h"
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
    const QString topic = URIDecode(URL().mid(cHelpScheme.size()));
    if (topic.isEmpty())
        return true;
    if (topic == QLatin1String("#"))
        HelpMgr()->ShowContents();
    else
        HelpMgr()->ShowHelp(topic);
    return true;
}
