#pragma once

#include "ActiveText.UMain.h"
#include "Compilers.UGlobals.h"
#include "UEncodings.h"

#include <QList>
#include <QString>
#include <memory>

class IStringList;
class TSnippet;

// One line of a document's compile-results section.
struct TCompileDocInfo
{
    QString Compiler; // the compiler's display name
    QString Result;   // what the snippet's stored result for that compiler means

    TCompileDocInfo() = default;
    TCompileDocInfo(const QString& compiler, const QString& result)
        : Compiler(compiler), Result(result)
    {
    }
};

using TCompileDocInfoArray = QList<TCompileDocInfo>;

// A self-contained description of one snippet. Generate walks the snippet's parts in a fixed order
// and hands each to a rendering step that a descendant implements for its own format.
class TSnippetDoc
{
public:
    virtual ~TSnippetDoc();
    TSnippetDoc(const TSnippetDoc&) = delete;
    TSnippetDoc& operator=(const TSnippetDoc&) = delete;

    TEncodedData Generate(const TSnippet* snippet);

    // "Compiles OK", "Compiles with warnings", "Does not compile" or "Not tested".
    static QString CompileResultText(TCompileResult result);
    // The line that ends the document of a main-database snippet: where the database is and the
    // licence its code is under.
    static QString MainDBLicenceLine();
    static QString MainDBLicenceURL();

protected:
    TSnippetDoc() = default;

    // The name assertion messages begin with.
    virtual QString ClassName() const = 0;

    virtual void InitialiseDoc();
    virtual void RenderHeading(const QString& heading, bool userDefined) = 0;
    virtual void RenderDescription(const IActiveTextPtr& desc) = 0;
    virtual void RenderSourceCode(const QString& sourceCode) = 0;
    virtual void RenderTitledText(const QString& title, const QString& text) = 0;
    virtual void RenderTitledList(const QString& title,
                                  const std::shared_ptr<IStringList>& list) = 0;
    virtual void RenderCompilerInfo(const QString& heading, const TCompileDocInfoArray& info) = 0;
    virtual void RenderExtra(const IActiveTextPtr& extraText) = 0;
    virtual void RenderDBInfo(const QString& text) = 0;
    virtual TEncodedData FinaliseDoc() = 0;

    // A titled list as the text that follows its title: "None." for an empty list, else the items
    // joined with ", " as a sentence.
    static QString TitledListText(const std::shared_ptr<IStringList>& list);
};
