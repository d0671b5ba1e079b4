/*
 * Decides whether a snippet's texts and dependencies are fit to store, reporting the first failure
 * through the caller's reference parameters. Validate chains the single checks with &&, while the
 * shorter overloads pass throwaway outputs to the full ones, so each rule is written once. The
 * dependency rules share one graph walk, run with different predicates. No state is kept between
 * calls, and on success the message is left untouched, so read it only after a false answer.
 */
#include "USnippetValidator.h"

#include "ActiveText.UValidator.h"
#include "DB.UMain.h"
#include "UExceptions.h"
#include "UFormat.h"
#include "UStrUtils.h"

#include <functional>
#include <unordered_set>
#include <vector>

namespace
{
// The kind's numeric value is used directly as an index, so the info list must stay in the order
// of the enum.
QString KindDisplayName(TSnippetKind kind)
{
    return TSnippetKindInfoList::Items()[static_cast<std::size_t>(kind)].DisplayName();
}

TSelection WholeText(const QString& text)
{
    return TSelection(0, static_cast<uint32_t>(text.size()));
}

// Visits every snippet reachable through the Depends lists from Snippet's own list, each once,
// so that the walk ends also on dependency cycles among other snippets; answers whether Found
// holds for one of them.
bool ReachesDependency(const TSnippet* snippet, const std::function<bool(const TSnippet*)>& found)
{
    // Snippet itself is not marked as visited, so a cycle leading back to it is reported: for A ->
    // B -> A the walk takes B, then A, and found sees A.
    std::unordered_set<const TSnippet*> visited;
    std::vector<const TSnippet*> pending(snippet->Depends()->begin(), snippet->Depends()->end());
    while (!pending.empty()) {
        const TSnippet* current = pending.back();
        pending.pop_back();
        // Marking happens on removal, so a snippet shared by two dependents can be pending twice;
        // the second copy is dropped here before its own list is added again.
        if (!visited.insert(current).second)
            continue;
        if (found(current))
            return true;
        pending.insert(pending.end(), current->Depends()->begin(), current->Depends()->end());
    }
    return false;
}

} // namespace

bool TSnippetValidator::IsValidIdent(const QString& ident)
{
    // Must come first, as at(0) below needs at least one character.
    if (ident.isEmpty())
        return false;
    const auto alpha = [](QChar ch) { return ch.isLetter() || ch == QLatin1Char('_'); };
    if (!alpha(ident.at(0)))
        return false;
    // Digits count only from the second character on: "_1a" passes, "1a" has already failed, and
    // "a.b" fails at the dot.
    for (qsizetype i = 1; i < ident.size(); ++i)
        if (!alpha(ident.at(i)) && !ident.at(i).isDigit())
            return false;
    return true;
}

bool TSnippetValidator::Validate(const TSnippet* snippet, QString& errorMsg)
{
    TSelection ignored;
    return Validate(snippet, errorMsg, ignored);
}

bool TSnippetValidator::Validate(const TSnippet* snippet, QString& errorMsg, TSelection& errorSel)
{
    Assert(snippet != nullptr, "TSnippetValidator.Validate: Snippet is nil");
    // Cleared up front because the dependency and extra checks take no selection and would
    // otherwise leave the caller's old one in place.
    errorSel = TSelection();
    // A snippet without a description is checked as empty text, so it gets the ordinary message
    // instead of a null access.
    const QString desc = snippet->Description() ? snippet->Description()->ToString() : QString();
    return ValidateName(snippet->Name(), false, errorMsg, errorSel) &&
           ValidateDescription(desc, errorMsg, errorSel) &&
           ValidateSourceCode(snippet->SourceCode(), errorMsg, errorSel) &&
           ValidateDependsList(snippet, errorMsg) && ValidateExtra(snippet->Extra(), errorMsg);
}

bool TSnippetValidator::ValidateName(const QString& name, bool checkForUniqueness,
                                     QString& errorMsg)
{
    TSelection ignored;
    return ValidateName(name, checkForUniqueness, errorMsg, ignored);
}

bool TSnippetValidator::ValidateName(const QString& name, bool checkForUniqueness,
                                     QString& errorMsg, TSelection& errorSel)
{
    // Only the test uses the trimmed name, which is not handed back: " Foo " passes, and the
    // caller still holds the spaces.
    const QString trimmed = StrTrim(name);
    if (trimmed.isEmpty())
        errorMsg = QStringLiteral("A name must be provided");
    else if (!IsValidIdent(trimmed))
        errorMsg = Format(QStringLiteral("\"%s\" is not a valid Pascal identifier"), {trimmed});
    else if (checkForUniqueness && Database()->GetSnippets()->Find(trimmed, true))
        errorMsg =
            Format(QStringLiteral("\"%s\" is already in the database. Please choose another name"),
                   {trimmed});
    else
        return true;
    // Measured on the untrimmed name, so that the span fits the text the caller holds: " 9a "
    // gives start 0, length 4.
    errorSel = WholeText(name);
    return false;
}

bool TSnippetValidator::ValidateName(const QString& name, bool checkForUniqueness)
{
    QString ignored;
    return ValidateName(name, checkForUniqueness, ignored);
}

bool TSnippetValidator::ValidateDescription(const QString& desc, QString& errorMsg,
                                            TSelection& errorSel)
{
    if (StrIsEmpty(desc, true)) {
        errorMsg = QStringLiteral("A description must be provided");
        errorSel = WholeText(desc);
        return false;
    }
    const int bracePos = StrPos(QStringLiteral("}"), desc);
    // StrPos counts from one, with 0 for no match, while a selection starts at zero. In "Adds {x}"
    // the brace is found at 8 and selected at 7.
    if (bracePos > 0) {
        errorMsg = QStringLiteral("Description must not contain a '}' character");
        errorSel = TSelection(static_cast<uint32_t>(bracePos - 1), 1);
        return false;
    }
    return true;
}

bool TSnippetValidator::ValidateSourceCode(const QString& source, QString& errorMsg,
                                           TSelection& errorSel)
{
    if (StrIsEmpty(source, true)) {
        errorMsg = QStringLiteral("Some source code must be provided");
        errorSel = WholeText(source);
        return false;
    }
    return true;
}

bool TSnippetValidator::ValidateDependsList(const TSnippet* snippet, QString& errorMsg)
{
    Assert(snippet != nullptr, "TSnippetValidator.ValidateDependsList: Snippet is nil");
    // By ID: the snippet checked may be an edited copy of the one the others depend on.
    const TSnippetID id = snippet->ID();
    // Runs before the kind test, so a cycle is reported as such, whatever kinds lie on it.
    if (ReachesDependency(snippet, [&id](const TSnippet* dep) { return dep->ID() == id; })) {
        errorMsg = Format(QStringLiteral("%0:s Snippet named \"%1:s\" cannot depend on itself."),
                          {KindDisplayName(snippet->Kind()), snippet->Name()});
        return false;
    }
    // The starting snippet's set is applied to the whole chain, not each link's own set. A
    // freeform snippet using a routine that uses a class fails, though both links are allowed
    // singly, because the freeform set lacks skClass.
    const TSnippetKinds allowed = ValidDependsKinds(snippet->Kind());
    if (ReachesDependency(
            snippet, [&allowed](const TSnippet* dep) { return !allowed.contains(dep->Kind()); })) {
        errorMsg =
            Format(QStringLiteral(
                       "Invalid snippet kind \"%0:s\" in depends list for snippet named \"%1:s\""),
                   {KindDisplayName(snippet->Kind()), snippet->Name()});
        return false;
    }
    return true;
}

bool TSnippetValidator::ValidateDependsList(const QString& snippetName,
                                            const TSnippetEditData& data, QString& errorMsg)
{
    const auto edit = std::dynamic_pointer_cast<IDatabaseEdit>(Database());
    Assert(edit != nullptr, "TSnippetValidator.ValidateDependsList: Database is not editable");
    // Owns the temporary snippet until the function returns; the check below borrows the bare
    // pointer only for the length of the call.
    const std::unique_ptr<TTempSnippet> temp = edit->CreateTempSnippet(snippetName, data);
    return ValidateDependsList(temp.get(), errorMsg);
}

bool TSnippetValidator::ValidateExtra(const IActiveTextPtr& extra, QString& errorMsg)
{
    // Extra notes are optional, so null passes.
    if (!extra)
        return true;
    TActiveTextValidator::TErrorInfo errorInfo;
    if (TActiveTextValidator::Validate(extra, errorInfo))
        return true;
    errorMsg = errorInfo.Description;
    return false;
}

// Keep each list in enum order, as TSnippetKinds promises. Changing a set also affects indirect
// dependencies, since ValidateDependsList tests everything reachable against it.
TSnippetKinds TSnippetValidator::ValidDependsKinds(TSnippetKind kind)
{
    using K = TSnippetKind;
    switch (kind) {
    case K::skFreeform:
        return {K::skFreeform, K::skRoutine, K::skConstant, K::skTypeDef};
    case K::skRoutine:
        return {K::skRoutine, K::skConstant, K::skTypeDef, K::skClass};
    case K::skConstant:
        return {K::skConstant, K::skTypeDef};
    case K::skTypeDef:
        return {K::skConstant, K::skTypeDef, K::skClass};
    case K::skUnit:
        // With an empty set, a single dependency of whatever kind makes a unit fail.
        return {};
    case K::skClass:
        return {K::skRoutine, K::skConstant, K::skTypeDef, K::skClass};
    }
    // Reached only by a value outside the listed kinds, which is then allowed no dependencies.
    return {};
}
