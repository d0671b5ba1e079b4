#pragma once

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

class IStringList;

// One rule of a style sheet: a selector and its declarations, in the order added.
class TCSSSelector
{
public:
    explicit TCSSSelector(const QString& selector);
    ~TCSSSelector();
    TCSSSelector(const TCSSSelector&) = delete;
    TCSSSelector& operator=(const TCSSSelector&) = delete;

    // Appends a complete declaration ("name: value;"), as TCSS makes them.
    void AddProperty(const QString& cssProp);
    bool IsEmpty() const;
    const QString& Selector() const { return fSelector; }
    // "selector {", one declaration a line, "}", each line ended by CR LF.
    QString AsString() const;

private:
    QString fSelector;
    std::shared_ptr<IStringList> fProperties;
};

// A style sheet built rule by rule. Selectors are keyed ignoring case.
class TCSSBuilder
{
public:
    TCSSBuilder();
    ~TCSSBuilder();
    TCSSBuilder(const TCSSBuilder&) = delete;
    TCSSBuilder& operator=(const TCSSBuilder&) = delete;

    // A new rule for Selector, owned by the builder. Raises EListError when a rule with that
    // selector (in any case) is already present.
    TCSSSelector* AddSelector(const QString& selector);
    // The rule for Selector, or nullptr.
    TCSSSelector* GetSelector(const QString& selector) const;
    void Clear();
    // Every rule that has declarations, in the order the rules were added.
    QString AsString() const;

private:
    static QString Key(const QString& selector);

    std::vector<std::unique_ptr<TCSSSelector>> fSelectors;
    QHash<QString, TCSSSelector*> fIndex;
};
