#pragma once

#include "RefServer.h"

// The code-submission service: records every document posted to it and answers success, or the
// HTTP status a test asks for.
class TRefCodeSubmission : public TRefHandler
{
public:
    QString Prefix() const override { return QStringLiteral("/websvc/pelorin-submitter"); }
    TRefResponse Handle(const TRefRequest& request) override;

    const QList<QByteArray>& Received() const { return fReceived; }
    // 0: accept.
    void SetHTTPError(int status) { fHTTPError = status; }

private:
    QList<QByteArray> fReceived;
    int fHTTPError = 0;
};

// The "/url/NAME" pages the program links to (bug tracker, download page, licence, ...): a small
// page naming NAME.
class TRefURLPages : public TRefHandler
{
public:
    QString Prefix() const override { return QStringLiteral("/url"); }
    TRefResponse Handle(const TRefRequest& request) override;
};
