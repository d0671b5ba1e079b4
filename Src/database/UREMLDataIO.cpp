/*
 * Converts between REML mark-up and active text, with one tag table and one entity table serving
 * both directions. The reader hands the tables to a lexer through callbacks, then turns the
 * lexer's items into text and action elements, keeping a stack of open tags to check nesting and a
 * second stack to give each closing element its attributes. The writer walks the elements the
 * other way, looking up tag names by kind and escaping text and attribute values. Parse resets
 * both stacks, so one reader can parse many texts in turn.
 */
#include "UREMLDataIO.h"

#include "UFormat.h"
#include "UTaggedTextLexer.h"

using K = TActiveTextActionElemKind;
using S = TActiveTextElemState;

// ---------------------------------------------------------------------------------------------
// TREMLTags

const QList<TREMLTags::TREMLTag>& TREMLTags::Tags()
{
    static const QList<K> cAllKinds = {K::ekLink, K::ekStrong,  K::ekEm,      K::ekVar,
                                       K::ekPara, K::ekWarning, K::ekHeading, K::ekMono};
    // ReadItems indexes this list with the numeric value of a kind, so the entries must stay in
    // the order of the enumeration. A new kind needs its entry at the matching position, and a
    // place in cAllKinds if blocks are to be refused inside it.
    static const QList<TREMLTag> cTags = {
        {K::ekLink, {}, "a", "href"},
        {K::ekStrong, {}, "strong", ""},
        {K::ekEm, {}, "em", ""},
        {K::ekVar, {}, "var", ""},
        {K::ekPara, cAllKinds, "p", ""},
        {K::ekWarning, {}, "warning", ""},
        {K::ekHeading, cAllKinds, "heading", ""},
        {K::ekMono, {}, "mono", ""},
    };
    return cTags;
}

const TREMLTags::TREMLTag* TREMLTags::Find(TActiveTextActionElemKind id)
{
    for (const auto& tag : Tags())
        if (tag.Id == id)
            return &tag;
    return nullptr;
}

bool TREMLTags::LookupTagName(TActiveTextActionElemKind id, QString& tagName)
{
    const TREMLTag* tag = Find(id);
    if (tag)
        tagName = tag->TagName;
    return tag != nullptr;
}

// True with an empty name means a known tag that takes no attribute; False means an unknown kind,
// and paramName is then left untouched.
bool TREMLTags::LookupParamName(TActiveTextActionElemKind id, QString& paramName)
{
    const TREMLTag* tag = Find(id);
    if (tag)
        paramName = tag->ParamName;
    return tag != nullptr;
}

// ---------------------------------------------------------------------------------------------
// TREMLEntities

const QList<TREMLEntities::TREMLEntity>& TREMLEntities::Entities()
{
    static const QList<TREMLEntity> cEntities = {
        {"amp", QChar(38)}, {"quot", QChar(34)},  {"gt", QChar(62)},
        {"lt", QChar(60)},  {"copy", QChar(169)},
    };
    return cEntities;
}

QString TREMLEntities::MapToEntity(QChar ch)
{
    // The table is searched before the range test because "&", the double quote and the angle
    // brackets are printable ASCII and would otherwise be written as they are. It also gives
    // character 169 its name, "copy", instead of "#169".
    for (const auto& entity : Entities())
        if (entity.Ch == ch)
            return entity.Entity;
    // Character 233 gives "#233" and a tab gives "#9", while a space (32) and "~" (126) pass
    // through unchanged.
    if (ch.unicode() < 32 || ch.unicode() > 126)
        return "#" + QString::number(ch.unicode());
    return QString();
}

// ---------------------------------------------------------------------------------------------
// TREMLReader

TREMLReader::TREMLReader()
{
    // The lexer reads both tables by index through these callbacks, which answer False for an
    // index outside the table.
    fLexer = std::make_unique<TTaggedTextLexer>(
        [](int idx, QString& name, quint16& code, bool& isContainer) {
            const auto& tags = TREMLTags::Tags();
            if (idx < 0 || idx >= tags.size())
                return false;
            name = tags[idx].TagName;
            // The tag code is the kind itself, which ReadItems casts back from TagCode.
            code = quint16(tags[idx].Id);
            isContainer = true;
            return true;
        },
        [](int idx, QString& name, QChar& ch) {
            const auto& entities = TREMLEntities::Entities();
            if (idx < 0 || idx >= entities.size())
                return false;
            name = entities[idx].Entity;
            ch = entities[idx].Ch;
            return true;
        });
}

TREMLReader::~TREMLReader() = default;

void TREMLReader::Parse(const QString& markup, const IActiveTextPtr& activeText)
{
    Assert(activeText != nullptr, "TREMLReader.Parse: ActiveText is nil");
    // A parse that threw may have left entries on the stacks, and these would be taken for open
    // tags of the new text.
    fOpenTags.clear();
    fParamStack.clear();
    if (markup.isEmpty())
        return;
    fLexer->SetTaggedText(markup);
    // Lexer faults are rethrown as the parser's own exception, keeping the message and the
    // selection, so that callers have one type to catch.
    try {
        ReadItems(activeText);
    } catch (const ETaggedTextLexer& e) {
        throw EActiveTextParserError(e.Message(), e.Selection());
    }
}

void TREMLReader::ReadItems(const IActiveTextPtr& activeText)
{
    while (fLexer->NextItem() != TTaggedTextKind::ttsEOF) {
        switch (fLexer->Kind()) {
        case TTaggedTextKind::ttsText:
            if (!fLexer->PlainText().isEmpty())
                activeText->AddElem(TActiveTextFactory::CreateTextElem(fLexer->PlainText()));
            break;
        case TTaggedTextKind::ttsCompoundStartTag: {
            const auto kind = K(fLexer->TagCode());
            const TREMLTags::TREMLTag& tag = TREMLTags::Tags()[int(kind)];
            // The innermost open tag that excludes this one is named: that is where it goes wrong.
            for (auto open = fOpenTags.crbegin(); open != fOpenTags.crend(); ++open)
                if (tag.Exclusions.contains(open->first))
                    throw EActiveTextParserError(
                        Format("Illegal nesting of \"%0:s\" tag inside \"%1:s\" tag",
                               {fLexer->TagName(), open->second}));
            // Pushed only after the exclusion check: "p" excludes its own kind, so a tag pushed
            // earlier would be refused for lying inside itself.
            fOpenTags.append({kind, fLexer->TagName()});
            if (tag.ParamName.isEmpty()) {
                activeText->AddElem(TActiveTextFactory::CreateActionElem(kind, S::fsOpen));
                break;
            }
            // Attribute names are matched ignoring case, as in HTML.
            QString value;
            // With "=" in the prefix, a longer attribute name that merely begins with "href" does
            // not match. The first match wins, and an empty value is refused below just like a
            // missing one.
            const QString prefix = tag.ParamName + "=";
            // A const list: a loop over a list shared with the lexer's would copy it.
            const QStringList params = fLexer->TagParams();
            for (const auto& param : params) {
                if (param.startsWith(prefix, Qt::CaseInsensitive)) {
                    value = param.mid(prefix.length());
                    break;
                }
            }
            if (value.isEmpty())
                throw EActiveTextParserError(
                    Format("Expected a \"%0:s\" parameter value in tag \"%1:s\"",
                           {tag.ParamName, fLexer->TagName()}));
            auto attrs = TActiveTextFactory::CreateAttrs({tag.ParamName, value});
            fParamStack.append(attrs);
            activeText->AddElem(TActiveTextFactory::CreateActionElem(kind, attrs, S::fsOpen));
            break;
        }
        case TTaggedTextKind::ttsCompoundEndTag: {
            const auto kind = K(fLexer->TagCode());
            // The lexer has matched the end tag to the innermost start tag.
            fOpenTags.removeLast();
            // The same test as at the start tag, so fParamStack is popped exactly for the tags
            // that pushed to it. As tags close innermost first, the last set is the right one.
            if (TREMLTags::Tags()[int(kind)].ParamName.isEmpty())
                activeText->AddElem(TActiveTextFactory::CreateActionElem(kind, S::fsClose));
            else
                activeText->AddElem(
                    TActiveTextFactory::CreateActionElem(kind, fParamStack.takeLast(), S::fsClose));
            break;
        }
        default: // comments and scripts mean nothing in REML
            break;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// TREMLWriter

QString TREMLWriter::Render(const IActiveTextPtr& activeText)
{
    const TREMLWriter writer;
    QString result;
    if (!activeText)
        return result;
    for (const auto& elem : activeText->GetEnumerator()) {
        if (auto text = std::dynamic_pointer_cast<IActiveTextTextElem>(elem))
            result += writer.RenderText(text);
        else if (auto action = std::dynamic_pointer_cast<IActiveTextActionElem>(elem))
            result += writer.RenderTag(action);
    }
    return result;
}

// Turns "a<b" into "a&lt;b": MapToEntity gives the bare name, and the "&" and ";" are added here.
QString TREMLWriter::Escape(const QString& text)
{
    QString result;
    result.reserve(text.length());
    for (const QChar ch : text) {
        const QString entity = TREMLEntities::MapToEntity(ch);
        if (entity.isEmpty())
            result += ch;
        else
            result += "&" + entity + ";";
    }
    return result;
}

QString TREMLWriter::RenderText(const IActiveTextTextElemPtr& textElem) const
{
    return Escape(textElem->GetText());
}

QString TREMLWriter::RenderTag(const IActiveTextActionElemPtr& tagElem) const
{
    QString tagName;
    QString paramName;
    if (!TREMLTags::LookupTagName(tagElem->GetKind(), tagName) ||
        !TREMLTags::LookupParamName(tagElem->GetKind(), paramName))
        throw EBug(Format("%s.RenderTag: Invalid REML tag id", {"TREMLWriter"}));
    // End tags are finished before the attribute is considered, so they never carry one. The line
    // break follows the end tag of a block only, which puts each block on its own line.
    if (tagElem->GetState() == S::fsClose) {
        QString result = "</" + tagName + ">";
        if (tagElem->GetDisplayStyle() == TActiveTextDisplayStyle::dsBlock)
            result += "\r\n";
        return result;
    }
    if (paramName.isEmpty())
        return "<" + tagName + ">";
    // Escaping turns a double quote inside the value into "&quot;", so it cannot end the quoted
    // attribute early.
    return Format("<%0:s %1:s=\"%2:s\">",
                  {tagName, paramName, Escape(tagElem->GetAttrs()->GetAttr(paramName))});
}
