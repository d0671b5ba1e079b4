#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// The parameters of a URI query. Names are compared without regard to case and may be added only
// once. The query string lists the parameters in the order they were added: web services may
// depend on the order, so it must not change from run to run.
class TURIParams
{
public:
    TURIParams();
    // Adds each "name=value" line of Params, in order.
    explicit TURIParams(const QStringList& params);

    // EListError "Duplicates not allowed" when a parameter of that name is already held.
    void Add(const QString& name, const QString& value);
    void Add(const QStringList& params);
    bool IsEmpty() const;
    // Each pair as the query-encoded name and, when the value is not empty, "=" and the
    // query-encoded value; pairs joined by "&".
    QString EncodedQueryString() const;

private:
    std::vector<std::pair<QString, QString>> fParams;
};
