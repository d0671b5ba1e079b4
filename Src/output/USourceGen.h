#pragma once

#include "UBaseObjects.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

// Turns a set of chosen snippets into a compilable Pascal unit or an include file. Everything the
// chosen snippets need is pulled in: required units, constants, types and classes (in dependency
// order) and routines (in ID order, the chosen ones declared in the interface, the merely required
// ones declared forward in the implementation).

class IActiveText;
class IStringList;
class TSnippet;
class TSnippetList;

// Where a snippet's description comment goes.
enum class TCommentStyle
{
    csNone,
    csAfter,
    csBefore
};

class TSourceComments : public TNoConstructObject
{
public:
    static QString CommentStyleDesc(TCommentStyle style);
    // The description as a Pascal comment; empty for csNone. With TruncateComments only the
    // first non-empty line of the description's text is kept.
    static QString FormatSnippetComment(TCommentStyle style, bool truncateComments,
                                        const std::shared_ptr<IActiveText>& text);
    // The block of header comments that opens a unit or include file; empty without comments.
    static QString FormatHeaderComments(const std::shared_ptr<IStringList>& comments);
};

class TRoutineFormatter : public TNoConstructObject
{
public:
    // Splits routine source, trimmed, into its header (with any calling convention and
    // "overload" directives that follow it, in any order) and its body. Prototype + body hold
    // every character of the trimmed source apart from the white space between them. Without any
    // semicolon the prototype is empty and the body is the whole source.
    static void Split(const QString& source, QString& prototype, QString& body);

    static QString ExtractPrototype(const TSnippet* routine);
    static QString FormatRoutinePrototype(const TSnippet* routine, TCommentStyle commentStyle,
                                          bool truncateComments);
    static QString FormatRoutine(TCommentStyle commentStyle, bool truncateComments,
                                 const TSnippet* routine);
};

class TConstAndTypeFormatter : public TNoConstructObject
{
public:
    static QString FormatConstOrType(TCommentStyle commentStyle, bool truncateComments,
                                     const TSnippet* constOrType);
};

class TClassFormatter : public TNoConstructObject
{
public:
    // Splits class or advanced-record source at its first method implementation. The
    // declaration followed by the definition is exactly the source, whatever its line breaks.
    // Raises EPelorin when the source is not a type with at least one method implementation.
    static void Split(const QString& source, QString& declaration, QString& definition);

    static QString FormatClassDeclaration(TCommentStyle commentStyle, bool truncateComments,
                                          const TSnippet* snippet);
    static QString FormatClassDefinition(const TSnippet* snippet);
};

// Collects the chosen snippets and everything they require.
class TSourceAnalyser
{
public:
    TSourceAnalyser();
    ~TSourceAnalyser();
    TSourceAnalyser(const TSourceAnalyser&) = delete;
    TSourceAnalyser& operator=(const TSourceAnalyser&) = delete;

    // Validates the snippet and adds it with all it requires. Freeform and unit snippets are
    // ignored. Raises EPelorin when the snippet or one of its dependencies is not valid.
    void AddSnippet(const TSnippet* snippet);
    // Works out the forward and implemented routines; call before reading them.
    void Generate();

    const QList<const TSnippet*>& TypesAndConsts() const { return fTypesAndConsts; }
    const TSnippetList& IntfRoutines() const { return *fIntfRoutines; }
    const TSnippetList& AllRoutines() const { return *fAllRoutines; }
    const TSnippetList& ForwardRoutines() const { return *fForwardRoutines; }
    const TSnippetList& RequiredRoutines() const { return *fRequiredRoutines; }
    // RequiredRoutines().Contains(Routine), for a routine added, without a search by name.
    bool IsRequiredRoutine(const TSnippet* routine) const;
    const QStringList& Units() const { return fUnits; }

private:
    QList<const TSnippet*> fTypesAndConsts;
    std::unique_ptr<TSnippetList> fIntfRoutines;
    std::unique_ptr<TSnippetList> fAllRoutines;
    std::unique_ptr<TSnippetList> fForwardRoutines;
    std::unique_ptr<TSnippetList> fRequiredRoutines;
    QStringList fUnits;
    // Fast look-up of fTypesAndConsts, and the types whose dependencies are being added: meeting
    // one of those again means the dependencies loop.
    QSet<const TSnippet*> fTypesAdded;
    QSet<const TSnippet*> fTypesInProgress;
    // The snippets of fIntfRoutines and fRequiredRoutines, for asking without comparing names.
    QSet<const TSnippet*> fIntfSet;
    QSet<const TSnippet*> fRequiredSet;
    // What every snippet met so far reaches through its Depends list, so that checking a snippet
    // does not walk again what checking the others walked.
    class TDependsFacts;
    std::unique_ptr<TDependsFacts> fDependsFacts;

    void Validate(const TSnippet* snippet);
    void ValidateDependsList(const TSnippet* snippet);

    void AddIntfRoutine(const TSnippet* routine);
    void AddTypeOrConst(const TSnippet* typeOrConst);
    void RequireSnippets(const TSnippet* snippet);
    void RequireSnippet(const TSnippet* snippet);
    void AddUnits(const TSnippet* snippet);
    // List.Contains(Snippet), where Snippets holds the snippets of List.
    bool ListHolds(const TSnippetList& list, const QSet<const TSnippet*>& snippets,
                   const TSnippet* snippet) const;
};

class TSourceGen
{
public:
    TSourceGen();
    ~TSourceGen();
    TSourceGen(const TSourceGen&) = delete;
    TSourceGen& operator=(const TSourceGen&) = delete;

    void IncludeSnippet(const TSnippet* snippet);
    // Each snippet of the list, in list order.
    void IncludeSnippets(const TSnippetList& snips);

    // Every line ends with CR LF.
    QString UnitAsString(const QString& unitName,
                         TCommentStyle commentStyle = TCommentStyle::csNone,
                         bool truncateComments = false,
                         const std::shared_ptr<IStringList>& headerComments = nullptr);
    QString IncFileAsString(TCommentStyle commentStyle = TCommentStyle::csNone,
                            bool truncateComments = false,
                            const std::shared_ptr<IStringList>& headerComments = nullptr);

    // The file name without folder and (last) extension.
    static QString UnitNameFromFileName(const QString& fileName);
    // Whether that name is a Pascal identifier (no dots).
    static bool IsFileNameValidUnitName(const QString& fileName);

private:
    std::unique_ptr<TSourceAnalyser> fSourceAnalyser;
};

// Whether Name is a Pascal identifier: an ASCII letter or underscore, then letters, digits and
// underscores. With AllowDots, dot-separated identifiers are accepted too.
bool IsValidPascalIdent(const QString& name, bool allowDots);
