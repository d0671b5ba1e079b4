/*
 * Turns one tagged text into a sequence of items that the caller pulls with NextItem. Each call
 * looks at the next character: "<" leads to ReadTag, which has the tag handler classify the tag
 * and check it against the registered ones, and other characters lead to ReadText. Both paths use
 * the one entity handler, for plain text and for attribute values. The current item lives in
 * shared fields that the next call overwrites, and fKind decides which accessor may read them. The
 * lexer also keeps a stack of open compound tags, so nesting faults surface at the offending end
 * tag or at the end of the text. The handlers throw their own exceptions, which the lexer turns
 * into ETaggedTextLexer with a position in the whole text.
 */
#include "UTaggedTextLexer.h"

#include "UFormat.h"
#include "UStrUtils.h"

#include <limits>

namespace
{

// Comments and scripts report this code because they have no registered tag, so no registered tag
// may use it.
constexpr quint16 cReservedTagCode = 0xFFFF;
// Tag names up to this long are looked up without a copy.
constexpr qsizetype cShortTagName = 32;

bool IsWhiteSpaceChar(QChar ch)
{
    return StrIsWhiteSpaceChar(ch);
}

// Gives the first index at or after i that holds no white space, or the length of s when nothing
// else follows; callers must compare with the length before they read there.
int SkipWhiteSpace(QStringView s, int i)
{
    while (i < s.length() && IsWhiteSpaceChar(s[i]))
        ++i;
    return i;
}

// Numeric entity values: an optional sign, then decimal digits or hexadecimal digits behind "$",
// "x" or "0x" (either letter case), within 64 bits. Nothing else is accepted.
bool TryEntityNumber(const QString& s, qint64& value)
{
    // On failure value is left as it was. Example: "0x41" takes the "0x" prefix, sets base 16 and
    // computes 4 * 16 + 1 = 65.
    int i = 0;
    bool negative = false;
    if (i < s.length() && (s[i] == u'-' || s[i] == u'+')) {
        negative = s[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < s.length() && s[i] == u'$') {
        base = 16;
        // The test on i + 1 lets a lone "0" fall through to the decimal case.
        ++i;
    } else if (i + 1 < s.length() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        base = 16;
        i += 2;
    } else if (i < s.length() && (s[i] == u'x' || s[i] == u'X')) {
        base = 16;
        ++i;
    }
    // A sign or prefix with no digit behind it, such as "-" or "$", is no number.
    if (i >= s.length())
        return false;
    quint64 magnitude = 0;
    // The negative range reaches one further than the positive one, so the limit depends on the
    // sign.
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                   : quint64(std::numeric_limits<qint64>::max());
    for (; i < s.length(); ++i) {
        const char16_t c = s[i].unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        if (digit < 0)
            return false;
        // Tests before multiplying, so magnitude can't wrap. With the positive limit
        // 9223372036854775807 in base 10, a magnitude of 922337203685477580 may still take the
        // digit 7, but for 8 the right side drops to 922337203685477579 and the number is refused.
        if (magnitude > (limit - quint64(digit)) / quint64(base))
            return false;
        magnitude = magnitude * quint64(base) + quint64(digit);
    }
    // Negating while unsigned is well defined even for the magnitude 2^63, which has no positive
    // qint64.
    value = negative ? qint64(0 - magnitude) : qint64(magnitude);
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TTaggedTextEntityHandler

void TTaggedTextEntityHandler::AddEntity(const QString& entity, QChar ch)
{
    // Names are registered without "&" and ";", as the lookup uses just the text between them. A
    // name that begins with "#" would never be found, since TranslateEntity takes it as numeric.
    if (fSymbolicEntities.contains(entity))
        throw EBug(Format("%0:s.AddEntity: Entity \"%1:s\" already registered",
                          {"TTaggedTextEntityHandler", entity}));
    fSymbolicEntities.insert(entity, ch);
}

// Takes the text between "&" and ";". Relies on TranslateTextEntities having set fCurrentIdx for
// this entity, since fault positions come from it.
QChar TTaggedTextEntityHandler::TranslateEntity(const QString& entityName) const
{
    const TSelection where(uint32_t(fCurrentIdx - 1), 0);
    if (entityName.isEmpty())
        throw ETaggedTextEntityHandler("Empty entity", where);
    if (entityName[0] == u'#') {
        if (entityName.length() == 1)
            throw ETaggedTextEntityHandler("Entity \"#\" has no numeric value", where);
        qint64 value = 0;
        if (!TryEntityNumber(entityName.mid(1), value) || value < 0)
            throw ETaggedTextEntityHandler(
                Format("Entity \"%s\" is not a valid numeric entity", {entityName}), where);
        // The result is a single QChar, one UTF-16 unit, so a code point above 0xFFFF can't be
        // returned: "#65" gives "A", while "#65536" raises.
        if (value > 0xFFFF)
            throw ETaggedTextEntityHandler(
                Format("Numeric entity \"%s\" out of range", {entityName}), where);
        return QChar(char16_t(value));
    }
    const auto it = fSymbolicEntities.constFind(entityName);
    if (it == fSymbolicEntities.constEnd())
        throw ETaggedTextEntityHandler(Format("Entity \"%s\" not recognised", {entityName}), where);
    return it.value();
}

// Works in one pass and doesn't scan its output again: if "amp" is registered as "&", then
// "&amp;lt;" becomes "&lt;" and stays so. transStr is assigned at the end, so a fault leaves it
// unchanged.
void TTaggedTextEntityHandler::TranslateTextEntities(const QString& text, QString& transStr)
{
    int i = int(text.indexOf(u'&'));
    // Text without entities is taken as it is, shared.
    if (i < 0) {
        transStr = text;
        return;
    }
    QString result;
    result.reserve(text.length());
    result.append(QStringView(text).left(i));
    while (i < text.length()) {
        if (text[i] != u'&') {
            int next = int(text.indexOf(u'&', i));
            if (next < 0)
                next = int(text.length());
            result.append(QStringView(text).mid(i, next - i));
            i = next;
            continue;
        }
        // Counted from 1, so TranslateEntity takes one off to get back to the index of the "&".
        fCurrentIdx = i + 1;
        // The nearest ";" ends the entity however far away it is, so in "a & b; c" the name is "
        // b". A literal "&" therefore has to be written as an entity.
        const int semi = text.indexOf(u';', i + 1);
        if (semi < 0)
            throw ETaggedTextEntityHandler("Unterminated entity", TSelection(uint32_t(i), 0));
        result += TranslateEntity(text.mid(i + 1, semi - i - 1));
        i = semi + 1;
    }
    transStr = result;
}

// ---------------------------------------------------------------------------------------------
// TTaggedTextTagHandler

TTaggedTextTagHandler::TTaggedTextTagHandler(TTaggedTextEntityHandler* entityHandler)
    : fEntityHandler(entityHandler)
{
}

void TTaggedTextTagHandler::AddTag(const QString& tag, quint16 code, bool isCompound)
{
    Assert(code != cReservedTagCode, "TTaggedTextTagHandler.AddTag: Code is reserved value $FFFF");
    // The duplicate check uses the lower-case key, so "B" and "b" count as the same tag.
    const QString key = StrToLower(tag);
    if (fTags.contains(key))
        throw EBug(
            Format("%0:s.AddTag: Tag \"%s\" already registered", {"TTaggedTextTagHandler", tag}));
    fTags.insert(key, TTagInfo{code, isCompound});
}

QHash<QString, TTaggedTextTagHandler::TTagInfo>::const_iterator
TTaggedTextTagHandler::FindTag(QStringView name) const
{
    // Every tag of a text is looked up: a short ASCII name is lower-cased into a buffer and
    // looked up through a string over it, with no copy. ASCII letters are the only ASCII
    // characters StrToLower changes, and only into their lower-case forms.
    char16_t lower[cShortTagName];
    if (name.size() <= cShortTagName) {
        bool ascii = true;
        for (qsizetype i = 0; i < name.size() && ascii; ++i) {
            const char16_t c = name[i].unicode();
            ascii = c < 0x80;
            lower[i] = c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
        }
        // The raw-data string borrows the local buffer and lasts only for this lookup. The
        // iterator returned refers to the hash, not to the buffer, so it stays valid after the
        // return until fTags is changed.
        if (ascii)
            return fTags.constFind(
                QString::fromRawData(reinterpret_cast<const QChar*>(lower), name.size()));
    }
    return fTags.constFind(StrToLower(name.toString()));
}

// Reads a run of name="value" pairs, with either quote character and optional white space around
// the "=". For ` href = 'a'` it appends "href=a". Pairs read before a fault stay in params.
void TTaggedTextTagHandler::GetAttrs(const QString& attrText, QStringList& params) const
{
    const QString malformed = "malformed attribute";
    int i = 0;
    const int n = attrText.length();
    while (true) {
        i = SkipWhiteSpace(attrText, i);
        if (i >= n)
            break;
        const int nameStart = i;
        // The name stops at the first "=", so in an appended entry the first "=" is the separator,
        // even when the value holds more of them.
        while (i < n && !IsWhiteSpaceChar(attrText[i]) && attrText[i] != u'=')
            ++i;
        const QString name = attrText.mid(nameStart, i - nameStart);
        i = SkipWhiteSpace(attrText, i);
        if (i >= n || attrText[i] != u'=')
            throw EAttrError(malformed);
        i = SkipWhiteSpace(attrText, i + 1);
        if (i >= n || (attrText[i] != u'"' && attrText[i] != u'\''))
            throw EAttrError(malformed);
        const QChar quote = attrText[i];
        const int valueStart = i + 1;
        // The closing quote is sought before entities are translated, so a value can contain its
        // own quote character when that is written as an entity.
        const int valueEnd = attrText.indexOf(quote, valueStart);
        if (valueEnd < 0)
            throw EAttrError(malformed);
        QString value;
        try {
            fEntityHandler->TranslateTextEntities(attrText.mid(valueStart, valueEnd - valueStart),
                                                  value);
        } catch (const ETaggedTextEntityHandler& e) {
            // The entity's position counts from the start of the value, which means nothing to the
            // caller, so only the message is passed on; the lexer reports the start of the tag.
            throw EAttrError(e.Message());
        }
        params.append(name + "=" + value);
        i = valueEnd + 1;
    }
}

// Works out the kind from the marks next to the brackets, cuts them off, then looks up the name
// and checks that the tag was registered for that kind. kind and params are written before the
// checks, so after an exception the outputs must not be used.
void TTaggedTextTagHandler::ProcessTag(QStringView tag, QString& text, QStringList& params,
                                       quint16& code, TTaggedTextKind& kind) const
{
    // With these two gone, at least one character stands between the brackets, which makes the
    // reads of tag[1] below valid.
    if (tag == u"<>" || tag == u"</>")
        throw ETaggedTextTagHandler("Tag is empty");

    // Between the brackets, without the marks of the tag's kind. Comments and scripts are rare:
    // only they are copied to be cut.
    QStringView t;
    // For comments and scripts t is a view into this string, so it must live as long as t and must
    // not change once t is set.
    QString cut;
    const qsizetype n = tag.length();
    // This test comes first, so a "/" before the ">" decides the kind whatever the tag starts
    // with. "<br/>" has n = 6 - 1 = 5 and leaves mid(1, 2), "br".
    if (n > 3 && tag[n - 2] == u'/') {
        kind = TTaggedTextKind::ttsSimpleTag;
        t = tag.mid(1, n - 3);
    } else if (tag[1] == u'/') {
        kind = TTaggedTextKind::ttsCompoundEndTag;
        t = tag.mid(2, n - 3);
    } else if (tag[1] == u'!') {
        kind = TTaggedTextKind::ttsComment;
        cut = tag.toString();
        // Example: "<!--hi-->" becomes "<--hi-->", then "<hi-->"; the dashes are now at 3, which
        // is the length 6 - 3, so they go too and "hi" remains.
        cut.remove(1, 1);
        if (cut.mid(1, 2) == "--")
            cut.remove(1, 2);
        const int dashes = cut.indexOf("--");
        // The test for dashes >= 0 matters for "<!>": cut is then "<>", and its length - 3 is -1,
        // the same as indexOf's answer for not found.
        if (dashes >= 0 && dashes == cut.length() - 3)
            cut.remove(dashes, 2);
        t = QStringView(cut).mid(1, cut.length() - 2);
    } else if (tag[1] == u'?') {
        kind = TTaggedTextKind::ttsScript;
        cut = tag.toString();
        cut.remove(1, 1);
        // The length test leaves "<?>" as an empty script; "<?x?>" gives "x".
        if (cut.length() >= 2 && cut[cut.length() - 2] == u'?')
            cut.remove(cut.length() - 2, 1);
        t = QStringView(cut).mid(1, cut.length() - 2);
    } else {
        kind = TTaggedTextKind::ttsCompoundStartTag;
        t = tag.mid(1, n - 2);
    }

    params.clear();
    if (kind == TTaggedTextKind::ttsComment || kind == TTaggedTextKind::ttsScript) {
        code = cReservedTagCode;
        text = t.toString();
        return;
    }

    // White space before the name is allowed, and the name runs to the next white space. For "<br
    // />" the name is "br" and rest is a single space, in which GetAttrs finds no attributes.
    const int nameStart = SkipWhiteSpace(t, 0);
    int nameEnd = nameStart;
    while (nameEnd < t.length() && !IsWhiteSpaceChar(t[nameEnd]))
        ++nameEnd;
    const QStringView nameView = t.mid(nameStart, nameEnd - nameStart);
    const QStringView rest = t.mid(nameEnd);
    if (nameView.isEmpty())
        throw ETaggedTextTagHandler("Tag is empty");

    const auto it = FindTag(nameView);
    // The name as written; most tags are written as registered, and then the key is shared.
    const QString name =
        it != fTags.constEnd() && it.key() == nameView ? it.key() : nameView.toString();
    if (it == fTags.constEnd())
        throw ETaggedTextTagHandler(Format("Tag \"%s\" not recognised", {name}));
    const TTagInfo info = it.value();
    // Each tag is registered either as compound or as simple, and using it in the other form is a
    // fault. Comments and scripts have returned by now, so the default case sees end tags alone.
    switch (kind) {
    case TTaggedTextKind::ttsSimpleTag:
        if (info.IsCompound)
            throw ETaggedTextTagHandler(Format("Tag \"%s\" is not a valid simple tag", {name}));
        break;
    case TTaggedTextKind::ttsCompoundStartTag:
        if (!info.IsCompound)
            throw ETaggedTextTagHandler(Format("Tag \"%s\" is not a valid compound tag", {name}));
        break;
    default: // end tag
        if (!info.IsCompound)
            throw ETaggedTextTagHandler(Format("Tag \"%s\" is not a compound tag", {name}));
        if (SkipWhiteSpace(rest, 0) < rest.length())
            throw ETaggedTextTagHandler(
                Format("End tag \"%s\" should not have parameters", {name}));
        break;
    }
    code = info.Code;
    text = name;
    if (kind == TTaggedTextKind::ttsCompoundEndTag)
        return;
    if (rest.isEmpty())
        return;
    try {
        GetAttrs(rest.toString(), params);
    } catch (const EAttrError& e) {
        throw ETaggedTextTagHandler(Format("Tag \"%0:s\": %1:s", {name, e.Message()}));
    }
}

// ---------------------------------------------------------------------------------------------
// TTaggedTextLexer

TTaggedTextLexer::TTaggedTextLexer(const TTaggedTextTagInfoProc& tagInfoCallback,
                                   const TTaggedTextEntityInfoProc& entityInfoCallback)
{
    Assert(bool(tagInfoCallback), "TTaggedTextLexer.Create: TagInfoCallback is nil");
    Assert(bool(entityInfoCallback), "TTaggedTextLexer.Create: EntityInfoCallback is nil");
    // The entity handler has to exist first, because the tag handler keeps a plain pointer to it.
    fEntityHandler = std::make_unique<TTaggedTextEntityHandler>();
    fTagHandler = std::make_unique<TTaggedTextTagHandler>(fEntityHandler.get());
    Reset();
    QString tagName;
    quint16 tagCode = 0;
    bool isContainer = false;
    // The callbacks are asked for index 0, 1, 2 and so on until they answer false, and are not
    // kept afterwards. The variables carry over from one call to the next, so a callback should
    // set all of them each time. A duplicate raises EBug out of the constructor.
    for (int idx = 0; tagInfoCallback(idx, tagName, tagCode, isContainer); ++idx)
        fTagHandler->AddTag(tagName, tagCode, isContainer);
    QString entityName;
    QChar entityChar;
    for (int idx = 0; entityInfoCallback(idx, entityName, entityChar); ++idx)
        fEntityHandler->AddEntity(entityName, entityChar);
}

TTaggedTextLexer::~TTaggedTextLexer() = default;

void TTaggedTextLexer::SetTaggedText(const QString& value)
{
    fTaggedText = value;
    // The position, the open tags and the white-space state belong to the old text.
    Reset();
}

void TTaggedTextLexer::Reset()
{
    // The registered tags and entities stay. The text, parameters and code of the last item stay
    // too, but with fKind at ttsNone the accessors' assertions reject reading them.
    fNextCharPos = 1;
    fTagStack.clear();
    fKind = TTaggedTextKind::ttsNone;
    fInSpace = false;
}

// Positions are zero-based here, whereas fNextCharPos counts from 1.
void TTaggedTextLexer::Fail(const QString& msg, int zeroBasedPos) const
{
    throw ETaggedTextLexer(msg, TSelection(uint32_t(zeroBasedPos), 0));
}

TTaggedTextKind TTaggedTextLexer::NextItem()
{
    fParams.clear();
    // The text is read with at(), never []: it is shared with the caller's, and a non-const []
    // would copy it for every item.
    if (fNextCharPos > fTaggedText.length()) {
        if (!fTagStack.isEmpty())
            Fail("End of file found before all tags closed", int(fTaggedText.length()));
        fKind = TTaggedTextKind::ttsEOF;
    } else if (fTaggedText.at(fNextCharPos - 1) == u'<') {
        ReadTag();
    } else {
        ReadText();
    }
    return fKind;
}

// Translates entities first and normalises white space afterwards, so white space produced by an
// entity is treated like typed white space.
void TTaggedTextLexer::ReadText()
{
    const int start = fNextCharPos - 1;
    int end = fTaggedText.indexOf(u'<', start);
    if (end < 0)
        end = int(fTaggedText.length());
    // end is the zero-based index of the "<", so one more is its position from 1: for "ab<c>" end
    // is 2 and fNextCharPos becomes 3.
    fNextCharPos = end + 1;
    fKind = TTaggedTextKind::ttsText;

    QString text;
    try {
        fEntityHandler->TranslateTextEntities(fTaggedText.mid(start, end - start), text);
    } catch (const ETaggedTextEntityHandler& e) {
        // The handler's position counts from the start of this piece, so start is added to place
        // the fault in the whole text.
        Fail(Format("Error reading entities in text. %s", {e.Message()}),
             start + int(e.Selection().StartPos));
    }
    text = StrCompressWhiteSpace(text);
    // Tags don't touch fInSpace, so white space is merged across them: "a <b> c" gives "a ", the
    // start tag, then "c". The item can end up empty and is still returned as ttsText.
    if (fInSpace)
        text = StrTrimLeft(text);
    // An empty item keeps the earlier state, as the last character given out is still the same
    // white space.
    if (!text.isEmpty())
        fInSpace = IsWhiteSpaceChar(text.at(text.length() - 1));
    fCurText = text;
}

void TTaggedTextLexer::ReadTag()
{
    const int start = fNextCharPos - 1;
    // The first ">" ends the tag, even inside quotes, so an attribute value has to write that
    // character as an entity.
    const int end = fTaggedText.indexOf(u'>', start);
    if (end < 0)
        Fail(Format("No end of tag marker found for tag beginning at %d", {start}), start);
    // One step past the ">" and one more because fNextCharPos counts from 1: for "<b>x" end is 2
    // and the next position is 4, the "x". It moves before the tag is processed, so after a fault
    // the position is already behind the tag.
    fNextCharPos = end + 2;
    try {
        fTagHandler->ProcessTag(QStringView(fTaggedText).mid(start, end - start + 1), fCurText,
                                fParams, fTagCode, fKind);
    } catch (const ETaggedTextTagHandler& e) {
        Fail(Format("Error reading tag at character %0:d. %1:s", {start, e.Message()}), start);
    }
    if (fKind == TTaggedTextKind::ttsCompoundStartTag) {
        // The name is stored as written so that messages can quote it; the comparison with the end
        // tag below ignores case.
        fTagStack.append(fCurText);
    } else if (fKind == TTaggedTextKind::ttsCompoundEndTag) {
        if (fTagStack.isEmpty())
            Fail(Format("End tag \"%s\" encountered with no matching start tag", {fCurText}),
                 start);
        // Only the innermost open tag can be closed, so "<a><b></a>" fails with "b" as the opening
        // tag. The entry is removed before the comparison, even when that fails.
        const QString opening = fTagStack.takeLast();
        if (!StrSameText(opening, fCurText))
            Fail(
                Format("End tag \"%0:s\" does not match opening tag \"%1:s\"", {fCurText, opening}),
                start);
    }
}

// Comments and scripts count as tags here, so TagCode answers the reserved code for them and
// TagName their content.
bool TTaggedTextLexer::IsTagKind() const
{
    switch (fKind) {
    case TTaggedTextKind::ttsSimpleTag:
    case TTaggedTextKind::ttsCompoundStartTag:
    case TTaggedTextKind::ttsCompoundEndTag:
    case TTaggedTextKind::ttsComment:
    case TTaggedTextKind::ttsScript:
        return true;
    default:
        return false;
    }
}

quint16 TTaggedTextLexer::TagCode() const
{
    Assert(IsTagKind(), "TTaggedTextLexer.GetTagCode: current item not tag");
    return fTagCode;
}

QString TTaggedTextLexer::TagName() const
{
    Assert(IsTagKind(), "TTaggedTextLexer.GetTagName: current item not tag");
    return fCurText;
}

// Narrower than IsTagKind, because attributes are read just for simple and start tags.
QStringList TTaggedTextLexer::TagParams() const
{
    Assert(fKind == TTaggedTextKind::ttsSimpleTag || fKind == TTaggedTextKind::ttsCompoundStartTag,
           "TTaggedTextLexer.GetTagParams: current item not a suitable tag");
    return fParams;
}

// The text accessors all return the same field, and the assertion on fKind is what keeps one kind
// of item from being read as another.
QString TTaggedTextLexer::PlainText() const
{
    Assert(fKind == TTaggedTextKind::ttsText,
           "TTaggedTextLexer.GetPlainText: current item not text");
    return fCurText;
}

QString TTaggedTextLexer::CommentText() const
{
    Assert(fKind == TTaggedTextKind::ttsComment,
           "TTaggedTextLexer.GetCommentText: current item not comment");
    return fCurText;
}

QString TTaggedTextLexer::ScriptText() const
{
    Assert(fKind == TTaggedTextKind::ttsScript,
           "TTaggedTextLexer.GetScriptText: current item not a script");
    return fCurText;
}
