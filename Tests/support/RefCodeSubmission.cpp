/*
 * Answers two kinds of request for the test server: posted submissions, kept in memory for the
 * test to inspect, and small HTML pages made from the request path.
 */
#include "RefCodeSubmission.h"

TRefResponse TRefCodeSubmission::Handle(const TRefRequest& request)
{
    // Comes before the body is stored, so a submission refused this way does not appear in
    // Received().
    if (fHTTPError != 0)
        return TRefResponse::HTTPError(fHTTPError, "Internal Server Error");
    if (request.Method != "POST" || request.Body.isEmpty())
        return TRefResponse::StdError(1, QStringLiteral("No data submitted"));
    fReceived.append(request.Body);
    return TRefResponse::StdOk();
}

TRefResponse TRefURLPages::Handle(const TRefRequest& request)
{
    // Skips the prefix and the slash after it: "/url/news-db" gives "news-db". A bare "/url" gives
    // an empty name and so a 404.
    const QString name = request.Path.mid(Prefix().size() + 1).toHtmlEscaped();
    if (name.isEmpty())
        return TRefResponse::HTTPError(404, "Not Found");
    const QString html =
        QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"UTF-8\"><title>%1</title>"
                       "</head><body><h1>%1</h1><p>A page of the reference web service.</p>"
                       "</body></html>")
            .arg(name);
    return TRefResponse::Text(html.toUtf8(), "text/html; charset=UTF-8");
}
