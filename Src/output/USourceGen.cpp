#include "USourceGen.h"

#include "ActiveText.UMain.h"
#include "ActiveText.UTextRenderer.h"
#include "DB.USnippet.h"
#include "DB.USnippetKind.h"
#include "UExceptions.h"
#include "UFormat.h"
#include "UIStringList.h"
#include "UPasTokenCursor.h"
#include "UPreferences.h"
#include "USnippetValidator.h"
#include "UStrUtils.h"
#include "UWarnings.h"

#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <unordered_map>
#include <vector>

namespace
{

const QString EOL = QStringLiteral("\r\n");

bool IsCallingConvention(const QString& word)
{
    static const QStringList conventions = {QStringLiteral("register"), QStringLiteral("pascal"),
                                            QStringLiteral("cdecl"), QStringLiteral("stdcall"),
                                            QStringLiteral("safecall")};
    return conventions.contains(word, Qt::CaseInsensitive);
}

bool IsRoutineWord(const QString& word)
{
    static const QStringList words = {QStringLiteral("function"), QStringLiteral("procedure"),
                                      QStringLiteral("constructor"), QStringLiteral("destructor"),
                                      QStringLiteral("operator")};
    return words.contains(word, Qt::CaseInsensitive);
}

// An identifier, or a directive word used as one: a directive is reserved only where the
// language gives it a meaning, so any word the lexer reads as a directive may name a method.
bool IsIdentLike(const TPasTokenCursor& cursor)
{
    return cursor.Token() == THilitePasToken::tkIdentifier ||
           cursor.Token() == THilitePasToken::tkDirective;
}

QString KindDisplayName(TSnippetKind kind)
{
    for (const TSnippetKindInfo& info : TSnippetKindInfoList::Items())
        if (info.Kind() == kind)
            return info.DisplayName();
    return {};
}

void ValidateSnippet(const TSnippet* snippet)
{
    QString errorMsg;
    if (!TSnippetValidator::Validate(snippet, errorMsg))
        throw EPelorin(errorMsg);
}

void ValidateDependsList(const TSnippet* snippet)
{
    QString errorMsg;
    if (!TSnippetValidator::ValidateDependsList(snippet, errorMsg))
        throw EPelorin(errorMsg);
}

QString RenderPlainText(const std::shared_ptr<IActiveText>& text)
{
    if (!text)
        return {};
    TActiveTextTextRenderer renderer;
    renderer.SetDisplayURLs(false);
    return renderer.Render(text);
}

QString WarningsBlock()
{
    const auto warnings = Preferences()->GetWarnings();
    if (warnings && warnings->GetEnabled() && !warnings->IsEmpty())
        return warnings->Render();
    return {};
}

QStringList SplitLines(const QString& text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineBreak);
}

// How a comment that holds the user's text is delimited. Braces as a rule; but a "}" in the text
// would end a brace comment early, and a "{" opens a nested one where comments nest (Free
// Pascal's own modes), so such text goes between "(*" and "*)". Text that holds those as well is
// written as line comments, which nothing in a line can end. The text itself is never altered.
enum class TCommentDelims
{
    cdBraces,
    cdParenStar,
    cdLines,
};

TCommentDelims SafeCommentDelims(const QString& text)
{
    if (!text.contains(u'{') && !text.contains(u'}'))
        return TCommentDelims::cdBraces;
    // A "(" that ends the text would meet the closing "*)" as "(*)", which opens a comment
    // where comments nest; a ")" that starts it would do the same with the opening "(*".
    if (!text.contains(QLatin1String("(*")) && !text.contains(QLatin1String("*)")) &&
        !text.endsWith(u'(') && !text.startsWith(u')'))
        return TCommentDelims::cdParenStar;
    return TCommentDelims::cdLines;
}

QString CommentOpener(TCommentDelims delims)
{
    return delims == TCommentDelims::cdBraces ? QStringLiteral("{") : QStringLiteral("(*");
}

QString CommentCloser(TCommentDelims delims)
{
    return delims == TCommentDelims::cdBraces ? QStringLiteral("}") : QStringLiteral("*)");
}

// Lines as line comments, each with Indent before its "//" and ended with CR LF.
QString LineComments(const QStringList& lines, int indent)
{
    QString result;
    for (const QString& line : lines)
        result += StrTrimRight(QString(indent, u' ') + QStringLiteral("// ") + line) + EOL;
    return result;
}

} // namespace

bool IsValidPascalIdent(const QString& name, bool allowDots)
{
    if (allowDots) {
        const QStringList parts = name.split(u'.');
        for (const QString& part : parts)
            if (!IsValidPascalIdent(part, false))
                return false;
        return true;
    }
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        const bool digit = c >= u'0' && c <= u'9';
        if (!(letter || (i > 0 && digit)))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// TSourceComments

QString TSourceComments::CommentStyleDesc(TCommentStyle style)
{
    switch (style) {
    case TCommentStyle::csNone:
        return QStringLiteral("No descriptive comments");
    case TCommentStyle::csAfter:
        return QStringLiteral("Comments after snippet header");
    case TCommentStyle::csBefore:
        return QStringLiteral("Comments before snippet");
    }
    return {};
}

QString TSourceComments::FormatSnippetComment(TCommentStyle style, bool truncateComments,
                                              const std::shared_ptr<IActiveText>& text)
{
    if (style == TCommentStyle::csNone)
        return {};
    QStringList lines = SplitLines(RenderPlainText(text));
    if (truncateComments) {
        QString first;
        for (const QString& line : lines)
            if (!StrIsEmpty(line, true)) {
                first = line;
                break;
            }
        lines = QStringList{first};
    }
    const TCommentDelims delims = SafeCommentDelims(lines.join(u'\n'));
    if (delims == TCommentDelims::cdLines) {
        // As wide as a wrapped comment in braces: the margin and "// " take five columns.
        return StrTrimRight(
            LineComments(SplitLines(StrTrimRight(StrWrap(lines, 75, 0, false))), 2));
    }
    if (style == TCommentStyle::csAfter) {
        // The delimiters belong to the text, so the comment sits indented under the header as
        // "  {text}" and is wrapped with them. A "$" straight after the opening would make the
        // comment a compiler directive.
        const QString opener = CommentOpener(delims);
        lines.first().prepend(lines.first().startsWith(u'$') ? opener + u' ' : opener);
        lines.last().append(CommentCloser(delims));
        return StrTrimRight(StrWrap(lines, 78, 2, false));
    }
    return CommentOpener(delims) + EOL + StrTrimRight(StrWrap(lines, 78, 2, false)) + EOL +
           CommentCloser(delims);
}

QString TSourceComments::FormatHeaderComments(const std::shared_ptr<IStringList>& comments)
{
    if (!comments || comments->Count() == 0)
        return {};
    QStringList lines;
    for (const QString& comment : *comments)
        lines << (comment.isEmpty() ? QStringList{QString()} : SplitLines(StrWrap(comment, 77, 0)));
    const TCommentDelims delims = SafeCommentDelims(lines.join(u'\n'));
    if (delims == TCommentDelims::cdLines)
        return LineComments(lines, 0) + EOL;
    QString result = CommentOpener(delims);
    for (const QString& line : lines)
        result += EOL + QStringLiteral(" * ") + line;
    return result + EOL + CommentCloser(delims) + EOL + EOL;
}

// ---------------------------------------------------------------------------------------------
// TRoutineFormatter

void TRoutineFormatter::Split(const QString& source, QString& prototype, QString& body)
{
    const QString src = StrTrim(source);
    const qsizetype openParen = src.indexOf(u'(');
    const qsizetype closeParen = openParen < 0 ? -1 : src.indexOf(u')', openParen);
    qsizetype endOfHeader = src.indexOf(u';');
    if (endOfHeader < 0) {
        prototype.clear();
        body = src;
        return;
    }
    // A semicolon inside the parameter list does not end the header. Without a parameter list
    // before the first semicolon that semicolon ends it: a ")" in the body (a comment's "1)", a
    // character literal) must not carry the header into the body.
    if (openParen >= 0 && openParen < endOfHeader) {
        const qsizetype afterParams = src.indexOf(u';', closeParen < 0 ? 0 : closeParen + 1);
        endOfHeader = afterParams >= 0 ? afterParams : closeParen;
    }
    // Calling conventions and "overload" belong to the header, in whatever order they come;
    // the header always ends at a semicolon so that nothing of the body is taken with it.
    for (;;) {
        const qsizetype next = src.indexOf(u';', endOfHeader + 1);
        if (next < 0)
            break;
        const QString word = StrTrim(src.mid(endOfHeader + 1, next - endOfHeader - 1));
        if (!IsCallingConvention(word) && StrToLower(word) != QStringLiteral("overload"))
            break;
        endOfHeader = next;
    }
    prototype = StrTrim(src.left(endOfHeader + 1));
    body = StrTrim(src.mid(endOfHeader + 1));
}

QString TRoutineFormatter::ExtractPrototype(const TSnippet* routine)
{
    QString prototype, body;
    Split(routine->SourceCode(), prototype, body);
    return prototype;
}

QString TRoutineFormatter::FormatRoutinePrototype(const TSnippet* routine,
                                                  TCommentStyle commentStyle, bool truncateComments)
{
    Assert(routine->Kind() == TSnippetKind::skRoutine,
           "TRoutineFormatter.FormatRoutinePrototype: Routine must have kind skRoutine");
    const QString prototype = ExtractPrototype(routine);
    const QString comment = TSourceComments::FormatSnippetComment(commentStyle, truncateComments,
                                                                  routine->Description());
    switch (commentStyle) {
    case TCommentStyle::csAfter:
        return prototype + EOL + comment;
    case TCommentStyle::csBefore:
        return comment + EOL + prototype;
    case TCommentStyle::csNone:
        break;
    }
    return prototype;
}

QString TRoutineFormatter::FormatRoutine(TCommentStyle commentStyle, bool truncateComments,
                                         const TSnippet* routine)
{
    Assert(routine->Kind() == TSnippetKind::skRoutine,
           "TRoutineFormatter.FormatRoutine: Routine must have kind skRoutine");
    const QString comment = TSourceComments::FormatSnippetComment(commentStyle, truncateComments,
                                                                  routine->Description());
    switch (commentStyle) {
    case TCommentStyle::csAfter: {
        QString prototype, body;
        Split(routine->SourceCode(), prototype, body);
        return prototype + EOL + comment + EOL + body;
    }
    case TCommentStyle::csBefore:
        return comment + EOL + StrTrim(routine->SourceCode());
    case TCommentStyle::csNone:
        break;
    }
    return StrTrim(routine->SourceCode());
}

// ---------------------------------------------------------------------------------------------
// TConstAndTypeFormatter

QString TConstAndTypeFormatter::FormatConstOrType(TCommentStyle commentStyle, bool truncateComments,
                                                  const TSnippet* constOrType)
{
    Assert(constOrType->Kind() == TSnippetKind::skTypeDef ||
               constOrType->Kind() == TSnippetKind::skConstant,
           "TConstAndTypeFormatter.FormatConstOrType: ConstOrType must have kind skTypeDef or "
           "skConstant");
    const QString& source = constOrType->SourceCode();
    const QString comment = TSourceComments::FormatSnippetComment(commentStyle, truncateComments,
                                                                  constOrType->Description());
    switch (commentStyle) {
    case TCommentStyle::csNone:
        return StrTrim(source);
    case TCommentStyle::csBefore:
        return comment + EOL + StrTrim(source);
    case TCommentStyle::csAfter:
        break;
    }
    const QString keyword = constOrType->Kind() == TSnippetKind::skConstant
                                ? QStringLiteral("const")
                                : QStringLiteral("type");
    TPasTokenCursor cursor(source);
    cursor.NextSignificant();
    if (cursor.Token() != THilitePasToken::tkKeyword || !StrSameText(cursor.TokenStr(), keyword))
        return source;
    const QString head = StrTrimRight(source.left(cursor.TokenEnd()));
    const QString body = QStringLiteral("  ") + StrTrim(source.mid(cursor.TokenEnd()));
    return head + EOL + comment + EOL + body;
}

// ---------------------------------------------------------------------------------------------
// TClassFormatter

void TClassFormatter::Split(const QString& source, QString& declaration, QString& definition)
{
    using enum THilitePasToken;
    TPasTokenCursor cursor(source);
    if (cursor.NextSignificant() != tkKeyword || !StrSameText(cursor.TokenStr(), "type"))
        throw EPelorin(QStringLiteral("\"type\" must be first keyword in source code"));
    if (cursor.NextSignificant() != tkIdentifier)
        throw EPelorin(QStringLiteral("Class type name expected in source code"));
    const QString className = cursor.TokenStr();

    for (;;) {
        const THilitePasToken token = cursor.Next();
        if (token == tkEOF)
            throw EPelorin(QStringLiteral("Invalid class or advanced record type"));
        if (token == tkKeyword && StrSameText(cursor.TokenStr(), "implementation"))
            throw EPelorin(QStringLiteral(
                "\"implementation\" keyword not permitted in class or advanced record snippets."));
        const bool isClass = token == tkKeyword && StrSameText(cursor.TokenStr(), "class");
        if (!isClass && !IsRoutineWord(cursor.TokenStr()))
            continue;
        // A method implementation may start here: look ahead for "ClassName.MethodName".
        const qsizetype candidateStart = cursor.TokenStart();
        if (isClass) {
            const THilitePasToken next = cursor.NextSignificant(false);
            if (next != tkKeyword && !IsRoutineWord(cursor.TokenStr()))
                continue;
        }
        cursor.NextSignificant(false);
        if (!IsIdentLike(cursor) || !StrSameText(cursor.TokenStr(), className))
            continue;
        if (cursor.NextSignificant(false) != tkSymbol || cursor.TokenStr() != QStringLiteral("."))
            continue;
        cursor.NextSignificant(false);
        if (!IsIdentLike(cursor))
            continue;
        declaration = source.left(candidateStart);
        definition = source.mid(candidateStart);
        return;
    }
}

QString TClassFormatter::FormatClassDeclaration(TCommentStyle commentStyle, bool truncateComments,
                                                const TSnippet* snippet)
{
    QString declaration, definition;
    Split(snippet->SourceCode(), declaration, definition);
    declaration = StrTrim(declaration);
    const QString comment = TSourceComments::FormatSnippetComment(commentStyle, truncateComments,
                                                                  snippet->Description());
    switch (commentStyle) {
    case TCommentStyle::csNone:
        return declaration;
    case TCommentStyle::csAfter:
        if (!declaration.startsWith(QStringLiteral("type")))
            return declaration;
        return QStringLiteral("type") + EOL + comment + EOL + QStringLiteral("  ") +
               StrTrim(declaration.mid(4));
    case TCommentStyle::csBefore:
        break;
    }
    return comment + EOL + declaration;
}

QString TClassFormatter::FormatClassDefinition(const TSnippet* snippet)
{
    QString declaration, definition;
    Split(snippet->SourceCode(), declaration, definition);
    return definition;
}

// ---------------------------------------------------------------------------------------------
// TSourceAnalyser::TDependsFacts

// The validator's dependency check of one snippet walks everything the snippet reaches, and a
// unit of thousands of snippets that require one another would walk the same chains again for
// each. Here the graph is walked once, as snippets are met: the strongly connected components of
// the Depends lists, and for each component the kinds it reaches and whether it reaches itself.
// A snippet passes the check when it does not reach itself (nor another snippet of the same
// ID: where two snippets met share an ID the validator is asked) and reaches only kinds it may
// depend on.
class TSourceAnalyser::TDependsFacts
{
public:
    // Whether the validator's dependency check is sure to pass; False when it may fail.
    bool DependsListValid(const TSnippet* snippet)
    {
        Explore(snippet);
        if (fSharedIDs.contains(snippet))
            return false;
        const TComponent& component = fComponents[fNodes.at(snippet).Component];
        if (component.ReachesItself)
            return false;
        const TSnippetKinds allowed = TSnippetValidator::ValidDependsKinds(snippet->Kind());
        for (const TSnippetKindInfo& info : TSnippetKindInfoList::Items())
            if ((component.KindsReached & KindBit(info.Kind())) && !allowed.contains(info.Kind()))
                return false;
        return true;
    }

    // Meets the snippet (and what it reaches) if it was not met, and tells whether no other
    // snippet met has its ID: then a list of snippets met holds its ID exactly when it holds the
    // snippet itself.
    bool HasOwnID(const TSnippet* snippet)
    {
        Explore(snippet);
        return !fSharedIDs.contains(snippet);
    }

private:
    struct TNode
    {
        int Index = 0;
        int Low = 0;
        bool OnStack = true;
        int Component = -1;
    };
    struct TComponent
    {
        // Kinds of the snippets reached by one step or more.
        unsigned KindsReached = 0;
        bool ReachesItself = false;
    };

    std::unordered_map<const TSnippet*, TNode> fNodes;
    std::vector<TComponent> fComponents;
    // The first snippet met of each ID: while every name met is plain and the locale folds plain
    // names, by the folded name in a hash (one look-up a snippet, where the ID order takes a
    // comparison by the locale's rules at each step down the tree); after that in ID order.
    bool fFolding = true;
    bool fFoldingKnown = false;
    QHash<QString, const TSnippet*> fFolded[2];
    std::map<TSnippetID, const TSnippet*> fIDs;
    QSet<const TSnippet*> fSharedIDs;
    int fNextIndex = 0;

    static unsigned KindBit(TSnippetKind kind) { return 1u << static_cast<unsigned>(kind); }

    void Meet(const TSnippet* snippet, std::vector<const TSnippet*>& stack)
    {
        fNodes.emplace(snippet, TNode{fNextIndex, fNextIndex, true, -1});
        ++fNextIndex;
        stack.push_back(snippet);
        const TSnippet* first = FirstOfID(snippet);
        if (first != snippet) {
            fSharedIDs.insert(snippet);
            fSharedIDs.insert(first);
        }
    }

    // The first snippet met with the ID of Snippet, which is taken as the first when it is.
    const TSnippet* FirstOfID(const TSnippet* snippet)
    {
        if (!fFoldingKnown) {
            fFolding = TSnippetIDText::PlainNamesFold(QLocale());
            fFoldingKnown = true;
        }
        if (fFolding && !TSnippetIDText::IsPlainName(snippet->Name())) {
            // Each folded name is one ID, so the first snippets keep their places.
            for (const auto& folded : fFolded)
                for (const TSnippet* held : folded)
                    fIDs.emplace(held->ID(), held);
            fFolded[0].clear();
            fFolded[1].clear();
            fFolding = false;
        }
        if (!fFolding)
            return fIDs.emplace(snippet->ID(), snippet).first->second;
        QHash<QString, const TSnippet*>& folded = fFolded[snippet->UserDefined()];
        const QString key = TSnippetIDText::FoldedPlainName(snippet->Name());
        const auto it = folded.constFind(key);
        if (it != folded.cend())
            return it.value();
        folded.insert(key, snippet);
        return snippet;
    }

    // Tarjan's walk from Root over the snippets not met before, without recursion: chains of
    // requirements may be thousands long.
    void Explore(const TSnippet* root)
    {
        if (fNodes.count(root))
            return;
        struct TFrame
        {
            const TSnippet* Snippet;
            int Next;
        };
        std::vector<TFrame> path;
        std::vector<const TSnippet*> stack;
        Meet(root, stack);
        path.push_back({root, 0});
        while (!path.empty()) {
            TFrame& frame = path.back();
            const TSnippetList* depends = frame.Snippet->Depends();
            if (frame.Next < depends->Count()) {
                const TSnippet* required = depends->Items(frame.Next++);
                const auto it = fNodes.find(required);
                if (it == fNodes.end()) {
                    // Frame is not used after this: the push may move it.
                    Meet(required, stack);
                    path.push_back({required, 0});
                } else if (it->second.OnStack) {
                    TNode& node = fNodes.at(frame.Snippet);
                    node.Low = std::min(node.Low, it->second.Index);
                }
                continue;
            }
            const TSnippet* snippet = frame.Snippet;
            path.pop_back();
            TNode& node = fNodes.at(snippet);
            if (!path.empty()) {
                TNode& parent = fNodes.at(path.back().Snippet);
                parent.Low = std::min(parent.Low, node.Low);
            }
            if (node.Low == node.Index)
                CloseComponent(snippet, stack);
        }
    }

    void CloseComponent(const TSnippet* head, std::vector<const TSnippet*>& stack)
    {
        const int id = static_cast<int>(fComponents.size());
        fComponents.emplace_back();
        std::vector<const TSnippet*> members;
        for (;;) {
            const TSnippet* member = stack.back();
            stack.pop_back();
            TNode& node = fNodes.at(member);
            node.OnStack = false;
            node.Component = id;
            members.push_back(member);
            if (member == head)
                break;
        }
        TComponent component;
        component.ReachesItself = members.size() > 1;
        for (const TSnippet* member : members)
            for (const TSnippet* required : *member->Depends()) {
                component.KindsReached |= KindBit(required->Kind());
                const int other = fNodes.at(required).Component;
                if (other == id)
                    component.ReachesItself = true;
                else
                    component.KindsReached |= fComponents[other].KindsReached;
            }
        fComponents[id] = component;
    }
};

// ---------------------------------------------------------------------------------------------
// TSourceAnalyser

TSourceAnalyser::TSourceAnalyser()
    : fIntfRoutines(std::make_unique<TSnippetList>()),
      fAllRoutines(std::make_unique<TSnippetList>()),
      fForwardRoutines(std::make_unique<TSnippetList>()),
      fRequiredRoutines(std::make_unique<TSnippetList>()),
      fDependsFacts(std::make_unique<TDependsFacts>())
{
}

void TSourceAnalyser::Validate(const TSnippet* snippet)
{
    // The validator's own checks in its order, with the dependency walk taken from the facts;
    // when any of them may fail the validator itself decides, so its message is the one raised.
    QString errorMsg;
    TSelection errorSel;
    const QString desc = snippet->Description() ? snippet->Description()->ToString() : QString();
    if (TSnippetValidator::ValidateName(snippet->Name(), false, errorMsg, errorSel) &&
        TSnippetValidator::ValidateDescription(desc, errorMsg, errorSel) &&
        TSnippetValidator::ValidateSourceCode(snippet->SourceCode(), errorMsg, errorSel) &&
        fDependsFacts->DependsListValid(snippet) &&
        TSnippetValidator::ValidateExtra(snippet->Extra(), errorMsg))
        return;
    ValidateSnippet(snippet);
}

void TSourceAnalyser::ValidateDependsList(const TSnippet* snippet)
{
    if (!fDependsFacts->DependsListValid(snippet))
        ::ValidateDependsList(snippet);
}

TSourceAnalyser::~TSourceAnalyser() = default;

void TSourceAnalyser::AddSnippet(const TSnippet* snippet)
{
    Assert(snippet != nullptr, "TSourceAnalyser.AddSnippet: Snippet is nil");
    Validate(snippet);
    switch (snippet->Kind()) {
    case TSnippetKind::skRoutine:
        AddIntfRoutine(snippet);
        break;
    case TSnippetKind::skConstant:
    case TSnippetKind::skTypeDef:
    case TSnippetKind::skClass:
        AddTypeOrConst(snippet);
        break;
    case TSnippetKind::skFreeform:
    case TSnippetKind::skUnit:
        break;
    }
}

void TSourceAnalyser::AddIntfRoutine(const TSnippet* routine)
{
    Assert(routine->Kind() == TSnippetKind::skRoutine,
           "TSourceAnalyser.AddIntfRoutine: Routine must have kind skRoutine");
    if (ListHolds(*fIntfRoutines, fIntfSet, routine))
        return;
    fIntfRoutines->Add(const_cast<TSnippet*>(routine));
    fIntfSet.insert(routine);
    AddUnits(routine);
    RequireSnippets(routine);
}

void TSourceAnalyser::AddTypeOrConst(const TSnippet* typeOrConst)
{
    Assert(typeOrConst->Kind() == TSnippetKind::skConstant ||
               typeOrConst->Kind() == TSnippetKind::skTypeDef ||
               typeOrConst->Kind() == TSnippetKind::skClass,
           "TSourceAnalyser.AddTypeOrConst: TypeOrConst must have kind skConstant, skTypeDef or "
           "skClass");
    if (fTypesAdded.contains(typeOrConst))
        return;
    // The validator refuses a snippet that requires itself; checking here as well means a loop
    // among other snippets' dependencies can never recurse without end.
    if (fTypesInProgress.contains(typeOrConst))
        throw EPelorin(
            EAssignable::Fmt(QStringLiteral("%0:s Snippet named \"%1:s\" cannot depend on itself."),
                             {KindDisplayName(typeOrConst->Kind()), typeOrConst->Name()}));
    ValidateDependsList(typeOrConst);
    fTypesInProgress.insert(typeOrConst);
    RequireSnippets(typeOrConst);
    fTypesInProgress.remove(typeOrConst);
    AddUnits(typeOrConst);
    fTypesAndConsts.append(typeOrConst);
    fTypesAdded.insert(typeOrConst);
}

void TSourceAnalyser::RequireSnippets(const TSnippet* snippet)
{
    if (snippet->Depends())
        for (const TSnippet* required : *snippet->Depends())
            RequireSnippet(required);
}

void TSourceAnalyser::RequireSnippet(const TSnippet* snippet)
{
    switch (snippet->Kind()) {
    case TSnippetKind::skFreeform:
        throw EPelorin(
            EAssignable::Fmt(QStringLiteral("Can't depend on \"%s\" - it is freeform code"),
                             {snippet->DisplayName()}));
    case TSnippetKind::skRoutine:
        if (ListHolds(*fRequiredRoutines, fRequiredSet, snippet))
            return;
        fRequiredRoutines->Add(const_cast<TSnippet*>(snippet));
        fRequiredSet.insert(snippet);
        AddUnits(snippet);
        RequireSnippets(snippet);
        break;
    case TSnippetKind::skUnit:
        break;
    case TSnippetKind::skConstant:
    case TSnippetKind::skTypeDef:
    case TSnippetKind::skClass:
        AddTypeOrConst(snippet);
        break;
    }
}

void TSourceAnalyser::AddUnits(const TSnippet* snippet)
{
    for (const QString& unit : snippet->Units())
        if (!fUnits.contains(unit, Qt::CaseInsensitive))
            fUnits.append(unit);
}

bool TSourceAnalyser::ListHolds(const TSnippetList& list, const QSet<const TSnippet*>& snippets,
                                const TSnippet* snippet) const
{
    // The list holds IDs: only a snippet that shares its ID with another needs the list's own
    // search, which compares names by the locale's rules. Every snippet the sets hold was met
    // here before it was added, so none shares an ID unseen.
    if (snippets.contains(snippet))
        return true;
    return !fDependsFacts->HasOwnID(snippet) && list.Contains(snippet);
}

bool TSourceAnalyser::IsRequiredRoutine(const TSnippet* routine) const
{
    return ListHolds(*fRequiredRoutines, fRequiredSet, routine);
}

void TSourceAnalyser::Generate()
{
    fForwardRoutines->Clear();
    fAllRoutines->Clear();
    // Taken in order out of sorted lists into empty ones, the forward and interface routines go
    // straight to the end; only the forward ones are then sorted in among the others.
    for (TSnippet* routine : *fRequiredRoutines)
        if (!ListHolds(*fIntfRoutines, fIntfSet, routine))
            fForwardRoutines->AppendInOrder(routine);
    for (TSnippet* routine : *fIntfRoutines)
        fAllRoutines->AppendInOrder(routine);
    for (TSnippet* routine : *fForwardRoutines)
        fAllRoutines->Add(routine);
}

// ---------------------------------------------------------------------------------------------
// TSourceGen

TSourceGen::TSourceGen() : fSourceAnalyser(std::make_unique<TSourceAnalyser>()) {}

TSourceGen::~TSourceGen() = default;

void TSourceGen::IncludeSnippet(const TSnippet* snippet)
{
    fSourceAnalyser->AddSnippet(snippet);
}

void TSourceGen::IncludeSnippets(const TSnippetList& snips)
{
    for (const TSnippet* snippet : snips)
        IncludeSnippet(snippet);
}

QString TSourceGen::UnitAsString(const QString& unitName, TCommentStyle commentStyle,
                                 bool truncateComments,
                                 const std::shared_ptr<IStringList>& headerComments)
{
    fSourceAnalyser->Generate();
    const TSourceAnalyser& a = *fSourceAnalyser;
    QString result;
    result += TSourceComments::FormatHeaderComments(headerComments);
    result += Format(QStringLiteral("unit %s;"), {unitName}) + EOL + EOL;
    const QString warnings = WarningsBlock();
    if (!warnings.isEmpty())
        result += warnings + EOL;
    result += QStringLiteral("interface") + EOL + EOL;
    if (!a.Units().isEmpty()) {
        result += QStringLiteral("uses") + EOL;
        result += StrWrap(a.Units().join(QStringLiteral(", ")) + QStringLiteral(";"), 78, 2) + EOL;
        result += EOL;
    }
    for (const TSnippet* snippet : a.TypesAndConsts()) {
        if (snippet->Kind() == TSnippetKind::skClass)
            result +=
                TClassFormatter::FormatClassDeclaration(commentStyle, truncateComments, snippet);
        else
            result +=
                TConstAndTypeFormatter::FormatConstOrType(commentStyle, truncateComments, snippet);
        result += EOL + EOL;
    }
    for (const TSnippet* routine : a.IntfRoutines())
        result +=
            TRoutineFormatter::FormatRoutinePrototype(routine, commentStyle, truncateComments) +
            EOL + EOL;
    result += QStringLiteral("implementation") + EOL + EOL;
    if (!a.ForwardRoutines().IsEmpty()) {
        for (const TSnippet* routine : a.ForwardRoutines())
            result += TRoutineFormatter::ExtractPrototype(routine) + EOL +
                      QStringLiteral("  forward;") + EOL;
        result += EOL;
    }
    for (const TSnippet* routine : a.AllRoutines())
        result +=
            TRoutineFormatter::FormatRoutine(commentStyle, truncateComments, routine) + EOL + EOL;
    for (const TSnippet* snippet : a.TypesAndConsts())
        if (snippet->Kind() == TSnippetKind::skClass)
            result += TClassFormatter::FormatClassDefinition(snippet) + EOL + EOL;
    result += QStringLiteral("end.") + EOL;
    return result;
}

QString TSourceGen::IncFileAsString(TCommentStyle commentStyle, bool truncateComments,
                                    const std::shared_ptr<IStringList>& headerComments)
{
    fSourceAnalyser->Generate();
    const TSourceAnalyser& a = *fSourceAnalyser;
    QString result = TSourceComments::FormatHeaderComments(headerComments);

    if (!a.Units().isEmpty() || !a.ForwardRoutines().IsEmpty() || !a.TypesAndConsts().isEmpty()) {
        // Display names are the user's text: the list is commented as safely as a description.
        QStringList listing;
        if (!a.Units().isEmpty()) {
            listing << QStringLiteral("  Required unit(s):");
            for (const QString& unit : a.Units())
                listing << QStringLiteral("    ") + unit;
        }
        if (!a.TypesAndConsts().isEmpty()) {
            if (!listing.isEmpty())
                listing << QString();
            listing << QStringLiteral("  Required constant(s) and / or type(s):");
            for (const TSnippet* snippet : a.TypesAndConsts())
                listing << QStringLiteral("    ") + snippet->DisplayName();
        }
        if (!a.ForwardRoutines().IsEmpty()) {
            if (!listing.isEmpty())
                listing << QString();
            listing << QStringLiteral("  Additional required routine(s):");
            for (const TSnippet* routine : a.ForwardRoutines())
                listing << QStringLiteral("    ") + routine->DisplayName();
        }
        const TCommentDelims delims = SafeCommentDelims(listing.join(u'\n'));
        if (delims == TCommentDelims::cdLines)
            result += LineComments(listing, 0) + EOL;
        else
            result += CommentOpener(delims) + EOL + listing.join(EOL) + EOL +
                      CommentCloser(delims) + EOL + EOL;
    }

    bool crossRefs = false;
    for (const TSnippet* routine : a.IntfRoutines()) {
        if (!a.IsRequiredRoutine(routine))
            continue;
        if (!crossRefs)
            result += QStringLiteral("// Cross referenced routine(s):") + EOL;
        crossRefs = true;
        result +=
            TRoutineFormatter::ExtractPrototype(routine) + EOL + QStringLiteral("  forward;") + EOL;
    }
    if (crossRefs)
        result += EOL;

    bool first = true;
    for (const TSnippet* routine : a.IntfRoutines()) {
        if (!first)
            result += EOL;
        first = false;
        result += TRoutineFormatter::FormatRoutine(commentStyle, truncateComments, routine) + EOL;
    }
    return result;
}

QString TSourceGen::UnitNameFromFileName(const QString& fileName)
{
    return QFileInfo(fileName).completeBaseName();
}

bool TSourceGen::IsFileNameValidUnitName(const QString& fileName)
{
    return IsValidPascalIdent(UnitNameFromFileName(fileName), false);
}
