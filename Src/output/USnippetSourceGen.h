#pragma once

#include "UBaseObjects.h"
#include "UView.h"

#include <QDateTime>
#include <QString>
#include <memory>

class IStringList;
class TSourceGen;
enum class TCommentStyle;

// The "annotated source" of a snippet view (the snippet) or a category view (the category's
// snippets in the current selection): an include file with a header comment and the snippets'
// descriptions as comments. Copying and saving both use it.
class TSnippetSourceGen : public TNoPublicConstructObject
{
public:
    ~TSnippetSourceGen() override;

    // A snippet view of a routine, or a category view whose snippets in the current selection
    // include a routine.
    static bool CanGenerate(const IViewPtr& view);
    static QString Generate(const IViewPtr& view, TCommentStyle commentStyle,
                            bool truncateComments);

protected:
    explicit TSnippetSourceGen(const IViewPtr& view);

private:
    void Initialize(const IViewPtr& view);
    QString Generate(TCommentStyle commentStyle, bool truncateComments);

    bool fContainsMainDBSnippets = false;
    std::unique_ptr<TSourceGen> fGenerator;
};

// The header comments of generated units and include files.
class TSourceHeaderComments : public TNoConstructObject
{
public:
    // Time as "ddd, dd mmm yyyy hh:mm:ss GMT" in English ("Mon, 21 Dec 2026 13:00:06 GMT").
    static QString GMTTimeStamp(const QDateTime& utc);
    // FirstLine, and when the code includes snippets of the main database where that database
    // is and its licence; then an empty line and when and by what the file was generated.
    static std::shared_ptr<IStringList> Make(const QString& firstLine, bool containsMainDBSnippets,
                                             const QDateTime& utc);
};
