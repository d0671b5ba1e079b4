#pragma once

#include "UExceptions.h"

#include <QChar>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// Splits an HTML-like tagged text into items: text with its entities translated, simple tags,
// compound start and end tags, comments and scripts. Its user supplies the tags and entities it
// knows through two callbacks; every fault raises an exception that says where it happened.

enum class TTaggedTextKind
{
    ttsNone,             // nothing read yet
    ttsText,             // plain text
    ttsSimpleTag,        // a tag closed by "/" before its ">"
    ttsCompoundStartTag, // start tag of a tag pair
    ttsCompoundEndTag,   // end tag of a tag pair
    ttsComment,          // "<!...>"
    ttsScript,           // "<?...>"
    ttsEOF
};

// Gives the tag at TagIdx and answers True, or answers False when there are no more tags.
using TTaggedTextTagInfoProc =
    std::function<bool(int tagIdx, QString& tagName, quint16& tagCode, bool& isContainer)>;
// Gives the symbolic entity at EntityIdx and answers True, or False when there are no more.
using TTaggedTextEntityInfoProc =
    std::function<bool(int entityIdx, QString& entityName, QChar& entityChar)>;

// Faults of the lexer and of entity translation: the selection starts at the zero-based position
// of the fault and is empty.
class ETaggedTextLexer : public EValidation
{
    PELORIN_EXCEPTION_CLASS(ETaggedTextLexer, EValidation)
};

class ETaggedTextEntityHandler : public EValidation
{
    PELORIN_EXCEPTION_CLASS(ETaggedTextEntityHandler, EValidation)
};

// Faults in the text of one tag; the lexer adds the position.
class ETaggedTextTagHandler : public EPelorin
{
    PELORIN_EXCEPTION_CLASS(ETaggedTextTagHandler, EPelorin)
};

// Translates character entities (symbolic ones from a table, numeric ones by value).
class TTaggedTextEntityHandler
{
public:
    // Registering an entity twice is a programming error.
    void AddEntity(const QString& entity, QChar ch);
    // Text with every entity replaced by its character. A fault raises ETaggedTextEntityHandler
    // at the zero-based position, within Text, of the "&" that begins the faulty entity.
    void TranslateTextEntities(const QString& text, QString& transStr);

private:
    QChar TranslateEntity(const QString& entityName) const;

    QHash<QString, QChar> fSymbolicEntities; // names are case-sensitive
    int fCurrentIdx = 1;                     // from 1: the character being translated
};

// Classifies the text of one tag, checks it against the registered tags and reads its attributes.
class TTaggedTextTagHandler
{
public:
    class EAttrError : public EPelorin
    {
        PELORIN_EXCEPTION_CLASS(EAttrError, EPelorin)
    };

    explicit TTaggedTextTagHandler(TTaggedTextEntityHandler* entityHandler);

    void AddTag(const QString& tag, quint16 code, bool isCompound);
    // Tag runs from "<" to ">" inclusive. For comments and scripts Text is their content and Code
    // is $FFFF; for other tags Text is the tag name as written. Faults raise ETaggedTextTagHandler.
    void ProcessTag(QStringView tag, QString& text, QStringList& params, quint16& code,
                    TTaggedTextKind& kind) const;

private:
    struct TTagInfo
    {
        quint16 Code = 0;
        bool IsCompound = false;
    };

    void GetAttrs(const QString& attrText, QStringList& params) const;
    // The tag whose lower-case name StrToLower makes of Name.
    QHash<QString, TTagInfo>::const_iterator FindTag(QStringView name) const;

    QHash<QString, TTagInfo> fTags;           // keys in lower case: names ignore case
    TTaggedTextEntityHandler* fEntityHandler; // borrowed
};

class TTaggedTextLexer
{
public:
    TTaggedTextLexer(const TTaggedTextTagInfoProc& tagInfoCallback,
                     const TTaggedTextEntityInfoProc& entityInfoCallback);
    ~TTaggedTextLexer();
    TTaggedTextLexer(const TTaggedTextLexer&) = delete;
    TTaggedTextLexer& operator=(const TTaggedTextLexer&) = delete;

    const QString& TaggedText() const { return fTaggedText; }
    void SetTaggedText(const QString& value);

    // Back to the start of the text, as if nothing had been read: a lexer that reads one text
    // after another reads each as a new lexer would.
    void Reset();
    TTaggedTextKind NextItem();
    TTaggedTextKind Kind() const { return fKind; }

    quint16 TagCode() const;
    QString TagName() const;
    // One line per attribute: name, "=", value.
    QStringList TagParams() const;
    QString PlainText() const;
    QString CommentText() const;
    QString ScriptText() const;

private:
    void ReadText();
    void ReadTag();
    [[noreturn]] void Fail(const QString& msg, int zeroBasedPos) const;
    bool IsTagKind() const;

    std::unique_ptr<TTaggedTextEntityHandler> fEntityHandler;
    std::unique_ptr<TTaggedTextTagHandler> fTagHandler;
    QStringList fTagStack; // names of the open compound tags, innermost last
    int fNextCharPos = 1;  // from 1
    QString fTaggedText;
    TTaggedTextKind fKind = TTaggedTextKind::ttsNone;
    quint16 fTagCode = 0;
    QStringList fParams;
    QString fCurText;
    bool fInSpace = false; // the last text item ended in white space
};
