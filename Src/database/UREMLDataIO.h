#pragma once

#include "ActiveText.UMain.h"
#include "UBaseObjects.h"

#include <QList>
#include <QString>
#include <memory>
#include <utility>

class TTaggedTextLexer;

// REML: the HTML-like mark-up in which active text is stored. This unit holds its tag and entity
// tables, the reader (mark-up to active text) and the writer (active text to mark-up).

class TREMLTags : public TNoConstructObject
{
public:
    struct TREMLTag
    {
        TActiveTextActionElemKind Id;
        // Kinds that must not be open where this tag opens. A block opens only where nothing is
        // open: loose inline mark-up is read into paragraphs of its own, so a block inside any
        // other tag would split that tag across paragraphs, and tags that cross are saved as
        // mark-up that never reads again.
        QList<TActiveTextActionElemKind> Exclusions;
        QString TagName;
        QString ParamName; // empty: the tag takes no attribute
    };

    // Every REML tag, in kind order. All are compound tags.
    static const QList<TREMLTag>& Tags();
    static bool LookupTagName(TActiveTextActionElemKind id, QString& tagName);
    static bool LookupParamName(TActiveTextActionElemKind id, QString& paramName);

private:
    static const TREMLTag* Find(TActiveTextActionElemKind id);
};

class TREMLEntities : public TNoConstructObject
{
public:
    struct TREMLEntity
    {
        QString Entity;
        QChar Ch;
    };

    static const QList<TREMLEntity>& Entities();
    // The entity that stands for Ch when it is written: a named one from the table, else
    // "#" and the decimal code for characters outside the printable ASCII range, else empty (the
    // character is written as it is).
    static QString MapToEntity(QChar ch);
};

class TREMLReader : public IActiveTextParser
{
public:
    TREMLReader();
    ~TREMLReader() override;

    // Appends the elements read from Markup to ActiveText. Faults in the mark-up raise
    // EActiveTextParserError.
    void Parse(const QString& markup, const IActiveTextPtr& activeText) override;

private:
    void ReadItems(const IActiveTextPtr& activeText);

    std::unique_ptr<TTaggedTextLexer> fLexer;
    // The open tags, innermost last, each with its name as written for messages.
    QList<std::pair<TActiveTextActionElemKind, QString>> fOpenTags;
    // Attribute sets of the open tags that carry an attribute, innermost last; each closing
    // element shares the set of its opening element.
    QList<IActiveTextAttrsPtr> fParamStack;
};

class TREMLWriter : public TNoPublicConstructObject
{
public:
    static QString Render(const IActiveTextPtr& activeText);

private:
    TREMLWriter() = default;
    QString RenderTag(const IActiveTextActionElemPtr& tagElem) const;
    QString RenderText(const IActiveTextTextElemPtr& textElem) const;
    static QString Escape(const QString& text);
};
