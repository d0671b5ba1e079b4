#pragma once

#include "Web.UBaseWebService.h"

// A client of the program's standard text protocol: a command named by the form parameter "cmd"
// is posted and answered by a status line (0 for success) and a payload, or an error code and a
// message.
class TStdWebService : public TBaseWebService
{
public:
    using TBaseWebService::TBaseWebService;

    // Value with every control character (codes 0 to 31 and 127) replaced by a blank.
    static QString MakeSafeParamValue(const QString& value);

protected:
    // Adds "cmd" = Cmd to Params and runs PostStdQuery.
    void PostCommand(const QString& cmd, TURIParams& params, QStringList& response);
    // The same for a payload that is data rather than lines: the status line is checked as
    // ProcessResponse checks it, and on success the result is everything after the line break
    // that ends it, in the response's character set, with each line break in it (CR LF, CR or
    // LF) as CR LF. That is the payload lines joined as the protocol joins them, with nothing
    // trimmed from the end and no line break added to it.
    QByteArray PostStreamCommand(const QString& cmd, TURIParams& params);
    void PostStdQuery(const TURIParams& params, QStringList& response);
    void PostStdData(const QByteArray& data, QStringList& response);
    // Checks and removes the status line: on success the payload lines stay in Response; a
    // reported error raises EWebServiceError, a malformed answer EWebServiceFailure.
    static void ProcessResponse(QStringList& response);
};
