/*
 * Posts a block of bytes unchanged to the code-submission service through PostStdData and drops
 * the lines that come back.
 */
#include "Web.UCodeSubmitter.h"

#include "UExceptions.h"

#include <QStringList>

TCodeSubmitter::TCodeSubmitter()
    : TCodeSubmitter(TWebServiceInfo::Create(QString::fromLatin1(URLTemplate),
                                             QString::fromLatin1(UserAgent),
                                             QString::fromLatin1(MediaType)))
{
}

TCodeSubmitter::TCodeSubmitter(const TWebServiceInfo& webInfo) : TStdWebService(webInfo) {}

void TCodeSubmitter::SubmitData(const QByteArray& data)
{
    // Empty data is a mistake of the caller, so it is checked before any request goes out.
    Assert(!data.isEmpty(), "TCodeSubmitter.Subscribe: Data stream is nil");
    QStringList response;
    PostStdData(data, response);
}
