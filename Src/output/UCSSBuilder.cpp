/*
 * Builds a style sheet as text from rules that each hold a selector and its declarations. The
 * builder keeps two views of its rules: a vector that owns them and fixes the output order, and a
 * hash from folded selector to rule for lookups and the duplicate check. Both must change
 * together, as the hash holds bare pointers into what the vector owns.
 */
#include "UCSSBuilder.h"

#include "UDelphiRTL.h"
#include "UExceptions.h"
#include "UIStringList.h"
#include "UStrUtils.h"

namespace
{
const QString cEOL = QStringLiteral("\r\n");
}

TCSSSelector::TCSSSelector(const QString& selector)
    : fSelector(selector), fProperties(std::make_shared<TIStringList>())
{
    Assert(!selector.isEmpty(), "TCSSSelector.Create: selector is empty string");
}

TCSSSelector::~TCSSSelector() = default;

void TCSSSelector::AddProperty(const QString& cssProp)
{
    fProperties->Add(cssProp);
}

bool TCSSSelector::IsEmpty() const
{
    return fProperties->Count() == 0;
}

QString TCSSSelector::AsString() const
{
    QString result = fSelector + QStringLiteral(" {") + cEOL;
    for (const QString& prop : *fProperties)
        result += prop + cEOL;
    return result + QStringLiteral("}") + cEOL;
}

TCSSBuilder::TCSSBuilder() = default;
TCSSBuilder::~TCSSBuilder() = default;

QString TCSSBuilder::Key(const QString& selector)
{
    return StrToLower(selector);
}

TCSSSelector* TCSSBuilder::AddSelector(const QString& selector)
{
    auto rule = std::make_unique<TCSSSelector>(selector);
    const QString key = Key(selector);
    // The check comes before either container is touched, so a duplicate leaves the builder as it
    // was and the new rule is freed.
    if (fIndex.contains(key))
        throw EListError(QStringLiteral("Duplicates not allowed"));
    TCSSSelector* result = rule.get();
    fSelectors.push_back(std::move(rule));
    // The pointer stays good as the vector grows, since growth moves the owning pointers and not
    // the rules.
    fIndex.insert(key, result);
    return result;
}

TCSSSelector* TCSSBuilder::GetSelector(const QString& selector) const
{
    return fIndex.value(Key(selector), nullptr);
}

void TCSSBuilder::Clear()
{
    fIndex.clear();
    // This destroys the rules, so pointers handed out by AddSelector or GetSelector must not be
    // used afterwards.
    fSelectors.clear();
}

QString TCSSBuilder::AsString() const
{
    QString result;
    for (const auto& rule : fSelectors)
        if (!rule->IsEmpty())
            result += rule->AsString();
    return result;
}
