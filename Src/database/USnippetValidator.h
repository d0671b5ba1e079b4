#pragma once

#include "ActiveText.UMain.h"
#include "DB.USnippet.h"
#include "DB.USnippetKind.h"
#include "UBaseObjects.h"
#include "UStructs.h"

#include <QList>
#include <QString>

// A set of snippet kinds: each kind at most once, in kind order. A list, so that it can be given
// straight to TSnippetList::ContainsKinds.
using TSnippetKinds = QList<TSnippetKind>;

// Checks a snippet's name, description, source code, dependencies and extra notes before the
// snippet is stored. Each check answers True when it passes; on failure it gives a message and,
// where the fault lies in one text, the span of that text to select (zero-based start).
class TSnippetValidator : public TNoConstructObject
{
public:
    // Every check in order (the name without the uniqueness test); the first failure ends it.
    // ErrorSel is empty when the failing check names no span.
    // The identifier test of the Pascal compilers we generate code for, without dots: a letter
    // or underscore, then letters, digits or underscores (Unicode ones).
    static bool IsValidIdent(const QString& ident);
    static bool Validate(const TSnippet* snippet, QString& errorMsg);
    static bool Validate(const TSnippet* snippet, QString& errorMsg, TSelection& errorSel);

    // The name, trimmed, must be a Pascal identifier and, with CheckForUniqueness, not yet the
    // name of a user-database snippet. The selection covers the whole name as given.
    static bool ValidateName(const QString& name, bool checkForUniqueness, QString& errorMsg);
    static bool ValidateName(const QString& name, bool checkForUniqueness, QString& errorMsg,
                             TSelection& errorSel);
    static bool ValidateName(const QString& name, bool checkForUniqueness);

    // The plain text of a description.
    static bool ValidateDescription(const QString& desc, QString& errorMsg, TSelection& errorSel);
    static bool ValidateSourceCode(const QString& source, QString& errorMsg, TSelection& errorSel);

    // The snippet may not depend on itself, however indirectly, and nothing it depends on, however
    // indirectly, may be of a kind its own kind may not depend on.
    static bool ValidateDependsList(const TSnippet* snippet, QString& errorMsg);
    // The same for a snippet still being edited.
    static bool ValidateDependsList(const QString& snippetName, const TSnippetEditData& data,
                                    QString& errorMsg);

    // The links of the extra notes.
    static bool ValidateExtra(const IActiveTextPtr& extra, QString& errorMsg);

    // The kinds a snippet of Kind may depend on.
    static TSnippetKinds ValidDependsKinds(TSnippetKind kind);
};
