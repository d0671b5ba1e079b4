#pragma once

#include "Web.UStdWebService.h"

#include <QByteArray>

// The client of the code-submission service: it posts an export document of the user's snippets
// and checks the standard answer.
class TCodeSubmitter : public TStdWebService
{
public:
    static constexpr const char* URLTemplate = "http://%s/websvc/pelorin-submitter";
    static constexpr const char* UserAgent = "Corvane-PLSubmitter-v1";
    static constexpr const char* MediaType = "text/xml";

    // The service on the program's web host.
    TCodeSubmitter();
    // The service described by WebInfo (another host, such as a test server).
    explicit TCodeSubmitter(const TWebServiceInfo& webInfo);

    // Posts Data (which must not be empty) unchanged; the answer's payload is not used.
    void SubmitData(const QByteArray& data);
};
