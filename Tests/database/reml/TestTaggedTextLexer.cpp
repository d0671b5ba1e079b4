/*
 * Drives TTaggedTextLexer over short marked-up strings and checks the items, the text and the
 * fault positions it reports. MakeLexer feeds the lexer from two small tables of tags and
 * entities, and Trace runs it to the end or to the first fault, flattening what it sees into one
 * string. The parameterised cases compare that string with the expected one, so a single line
 * covers item order, names, codes, parameters and messages. The two plain tests at the end cover
 * what a trace can't show: accessors called on the wrong kind of item, reuse of a lexer for a
 * second text, and registrations that must be refused.
 */
#include "UTaggedTextLexer.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace
{

struct TagDef
{
    const char* name;
    quint16 code;
    // True for a tag written as a start and end pair, false for one written only in the
    // self-closing form. With br false, "<br/>" is accepted while "<br>" and "</br>" are faults;
    // with p true, "<p/>" is the fault.
    bool compound;
};

const TagDef cTags[] = {{"p", 1, true}, {"em", 2, true}, {"br", 3, false}, {"a", 4, true}};
const std::pair<const char*, char16_t> cEntities[] = {{"amp", u'&'}, {"lt", u'<'}, {"quot", u'"'}};

// The lexer takes its vocabulary through two callbacks, each asked for the entry at an index and
// returning false once the index is past its table. A new row in cTags or cEntities is therefore
// picked up with no change here.
std::unique_ptr<TTaggedTextLexer> MakeLexer()
{
    return std::make_unique<TTaggedTextLexer>(
        [](int idx, QString& name, quint16& code, bool& compound) {
            if (idx >= int(std::size(cTags)))
                return false;
            name = cTags[idx].name;
            code = cTags[idx].code;
            compound = cTags[idx].compound;
            return true;
        },
        [](int idx, QString& name, QChar& ch) {
            if (idx >= int(std::size(cEntities)))
                return false;
            name = cEntities[idx].first;
            ch = QChar(cEntities[idx].second);
            return true;
        });
}

// Every item of the text, one token each, or the trace up to the fault followed by
// "!<position>:<message>".
QString Trace(const QString& text)
{
    // A fresh lexer for each call keeps a fault or an unclosed tag in one case from affecting the
    // next.
    auto lexer = MakeLexer();
    lexer->SetTaggedText(text);
    QStringList out;
    try {
        // NextItem moves to the next item and returns its kind; the accessors below then read that
        // current item, so each may be called only under its own kind.
        while (lexer->NextItem() != TTaggedTextKind::ttsEOF) {
            switch (lexer->Kind()) {
            case TTaggedTextKind::ttsText:
                out << "T[" + lexer->PlainText() + "]";
                break;
            case TTaggedTextKind::ttsSimpleTag:
            case TTaggedTextKind::ttsCompoundStartTag: {
                // The S sets a self-closing tag apart from a start tag in the trace: "<br/>" gives
                // "S<br:3>" where "<p>" gives "<p:1>".
                const QString prefix = lexer->Kind() == TTaggedTextKind::ttsSimpleTag ? "S<" : "<";
                QString item = prefix + lexer->TagName() + ":" + QString::number(lexer->TagCode());
                if (!lexer->TagParams().isEmpty())
                    item += " " + lexer->TagParams().join("|");
                out << item + ">";
                break;
            }
            case TTaggedTextKind::ttsCompoundEndTag:
                out << "</" + lexer->TagName() + ":" + QString::number(lexer->TagCode()) + ">";
                break;
            case TTaggedTextKind::ttsComment:
                out << "C[" + lexer->CommentText() + "]";
                // Comments have no registered tag, so they report 0xFFFF, the code that
                // RegistrationFaults shows is refused for a real tag.
                EXPECT_EQ(lexer->TagCode(), 0xFFFF);
                break;
            case TTaggedTextKind::ttsScript:
                out << "X[" + lexer->ScriptText() + "]";
                break;
            // No expected string holds a question mark, so an unforeseen kind fails its case
            // instead of being skipped.
            default:
                out << "?";
            }
        }
    } catch (const ETaggedTextLexer& e) {
        // A fault marks a point in the text, not a range, so only the start position goes into the
        // trace.
        EXPECT_EQ(e.Selection().Length, 0u);
        out << "!" + QString::number(e.Selection().StartPos) + ":" + e.Message();
    }
    return out.join(" ");
}

struct LexCase
{
    const char* input;
    const char* expected;
};

// Adds nothing to its base; it exists so that the three case tables can share one test body, each
// under its own suite name.
class TaggedTextLexerTable : public ::testing::TestWithParam<LexCase>
{
};

TEST_P(TaggedTextLexerTable, ItemsOrFault)
{
    const LexCase& c = GetParam();
    EXPECT_EQ(Trace(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;
}

// Faults are placed at the ampersand: in "xy&#65536;" that is position 2. An entity yields a
// single 16-bit QChar, which makes 65535 the highest value accepted. Hexadecimal may be written
// with x, X, $ or 0x, so all five forms in the fifth case give the letter A, 65 or hex 41.
const LexCase cEntityCases[] = {
    {"a&amp;b", "T[a&b]"},
    {"ab&amp;cd&lt;&quot;e f", "T[ab&cd<\"e f]"},
    {"&lt;&quot;", "T[<\"]"},
    {"a&AMP;b", "!1:Error reading entities in text. Entity \"AMP\" not recognised"},
    {"&#65;&#x41;&#X41;&#$41;&#0x41;", "T[AAAAA]"},
    {"&#65535;", "T[\xEF\xBF\xBF]"},
    {"xy&#65536;", "!2:Error reading entities in text. Numeric entity \"#65536\" out of range"},
    {"&#;", "!0:Error reading entities in text. Entity \"#\" has no numeric value"},
    {"&#-65;", "!0:Error reading entities in text. Entity \"#-65\" is not a valid numeric entity"},
    {"&#6x5;", "!0:Error reading entities in text. Entity \"#6x5\" is not a valid numeric entity"},
    {"&#99999999999999999999;",
     "!0:Error reading entities in text. Entity \"#99999999999999999999\" is not a valid numeric "
     "entity"},
    {"&#9999999999;",
     "!0:Error reading entities in text. Numeric entity \"#9999999999\" out of range"},
    {"ok&amp", "!2:Error reading entities in text. Unterminated entity"},
    {"a&;", "!1:Error reading entities in text. Empty entity"},
    // the position is within the whole text, not within the text item
    {"<p>ab&zz;</p>", "<p:1> !5:Error reading entities in text. Entity \"zz\" not recognised"},
};
INSTANTIATE_TEST_SUITE_P(Entities, TaggedTextLexerTable, ::testing::ValuesIn(cEntityCases));

// Tag faults are placed at the opening angle bracket, so "<p></p x="1">" fails at 3, after the
// three characters of "<p>". Attribute values must be quoted, with either kind of quote, and
// entities inside them are decoded.
const LexCase cTagCases[] = {
    {"<P>hi</p>", "<P:1> T[hi] </p:1>"},
    // names are matched ignoring case and given back as written
    {"<Em>x</eM>", "<Em:2> T[x] </eM:2>"},
    {"<EM>x</em>", "<EM:2> T[x] </em:2>"},
    {"<p\xC3\xA9>", "!0:Error reading tag at character 0. Tag \"p\xC3\xA9\" not recognised"},
    {"<@>", "!0:Error reading tag at character 0. Tag \"@\" not recognised"},
    {"x<br/>y", "T[x] S<br:3> T[y]"},
    {"<br />", "S<br:3>"},
    {"<a href=\"x&amp;y\" title = 't'>z</a>", "<a:4 href=x&y|title=t> T[z] </a:4>"},
    {"<a href=x></a>", "!0:Error reading tag at character 0. Tag \"a\": malformed attribute"},
    {"<a href></a>", "!0:Error reading tag at character 0. Tag \"a\": malformed attribute"},
    {"<a href=\"x></a>", "!0:Error reading tag at character 0. Tag \"a\": malformed attribute"},
    {"<a href=\"&bad;\"></a>",
     "!0:Error reading tag at character 0. Tag \"a\": Entity \"bad\" not recognised"},
    {"<!-- note -->", "C[ note ]"},
    {"<!-- a -- b -->x", "C[ a -- b --] T[x]"},
    {"<!doctype>", "C[doctype]"},
    {"<?xml v?>", "X[xml v]"},
    {"a<>", "T[a] !1:Error reading tag at character 1. Tag is empty"},
    {"</>", "!0:Error reading tag at character 0. Tag is empty"},
    {"< >", "!0:Error reading tag at character 0. Tag is empty"},
    {"<x>", "!0:Error reading tag at character 0. Tag \"x\" not recognised"},
    {"<br>", "!0:Error reading tag at character 0. Tag \"br\" is not a valid compound tag"},
    {"<p/>", "!0:Error reading tag at character 0. Tag \"p\" is not a valid simple tag"},
    {"</br>", "!0:Error reading tag at character 0. Tag \"br\" is not a compound tag"},
    {"<p></p x=\"1\">",
     "<p:1> !3:Error reading tag at character 3. End tag \"p\" should not have parameters"},
    {"ab<p", "T[ab] !2:No end of tag marker found for tag beginning at 2"},
};
INSTANTIATE_TEST_SUITE_P(Tags, TaggedTextLexerTable, ::testing::ValuesIn(cTagCases));

// A missing end tag is noticed only when the text runs out, so "<p>text" faults at 7, its length.
// In "a <em> </em>b" the space inside em follows one already given and is dropped, yet the text
// item still appears, as "T[]".
const LexCase cNestingAndSpaceCases[] = {
    {"<p>text</em>", "<p:1> T[text] !7:End tag \"em\" does not match opening tag \"p\""},
    {"<p><em>x</EM></P>", "<p:1> <em:2> T[x] </EM:2> </P:1>"},
    {"<p>text", "<p:1> T[text] !7:End of file found before all tags closed"},
    {"x</p>", "T[x] !1:End tag \"p\" encountered with no matching start tag"},
    {"a  \t\r\n b", "T[a b]"},
    // the white-space flag survives tags
    {"a <em>  b</em>", "T[a ] <em:2> T[b] </em:2>"},
    {"a <em> </em>b", "T[a ] <em:2> T[] </em:2> T[b]"},
};
INSTANTIATE_TEST_SUITE_P(NestingAndSpace, TaggedTextLexerTable,
                         ::testing::ValuesIn(cNestingAndSpaceCases));

TEST(TaggedTextLexer, AccessorsCheckTheCurrentKind)
{
    auto lexer = MakeLexer();
    lexer->SetTaggedText("<p>x</p>");
    // Before the first NextItem there is no current item.
    EXPECT_EQ(lexer->Kind(), TTaggedTextKind::ttsNone);
    ASSERT_EQ(lexer->NextItem(), TTaggedTextKind::ttsCompoundStartTag);
    EXPECT_THROW(lexer->PlainText(), EAssertionFailed);
    EXPECT_THROW(lexer->CommentText(), EAssertionFailed);
    ASSERT_EQ(lexer->NextItem(), TTaggedTextKind::ttsText);
    // Caught by hand because EXPECT_THROW can't look at the message.
    try {
        lexer->TagName();
        FAIL();
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Message(), "TTaggedTextLexer.GetTagName: current item not tag");
    }
    ASSERT_EQ(lexer->NextItem(), TTaggedTextKind::ttsCompoundEndTag);
    // End tags have a name and a code but no parameters, so this accessor refuses them.
    EXPECT_THROW(lexer->TagParams(), EAssertionFailed);
    EXPECT_EQ(lexer->NextItem(), TTaggedTextKind::ttsEOF);
    // Asking again at the end is allowed and gives the same answer.
    EXPECT_EQ(lexer->NextItem(), TTaggedTextKind::ttsEOF);

    // a new text starts again from the beginning with an empty tag stack
    lexer->SetTaggedText("<p>");
    lexer->NextItem();
    EXPECT_THROW(lexer->NextItem(), ETaggedTextLexer);
    lexer->SetTaggedText("y");
    EXPECT_EQ(lexer->NextItem(), TTaggedTextKind::ttsText);
    // Were the p of the previous text still on the stack, this call would throw for an unclosed
    // tag.
    EXPECT_EQ(lexer->NextItem(), TTaggedTextKind::ttsEOF);
}

TEST(TaggedTextLexer, RegistrationFaults)
{
    auto noTags = [](int, QString&, quint16&, bool&) { return false; };
    auto noEntities = [](int, QString&, QChar&) { return false; };
    EXPECT_THROW(TTaggedTextLexer(nullptr, noEntities), EAssertionFailed);
    EXPECT_THROW(TTaggedTextLexer(noTags, nullptr), EAssertionFailed);

    // Supplies "p" and then "P". Tag names are matched ignoring case, so the second counts as a
    // duplicate. The outputs are filled even when the result is false, at index 2, where they
    // don't count as an entry.
    auto twice = [](int idx, QString& name, quint16& code, bool& compound) {
        name = idx == 0 ? "p" : "P";
        code = 1;
        compound = true;
        return idx < 2;
    };
    EXPECT_THROW(TTaggedTextLexer(twice, noEntities), EBug);
    auto reserved = [](int idx, QString& name, quint16& code, bool& compound) {
        name = "p";
        code = 0xFFFF;
        compound = true;
        return idx == 0;
    };
    EXPECT_THROW(TTaggedTextLexer(reserved, noEntities), EAssertionFailed);

    TTaggedTextEntityHandler entities;
    entities.AddEntity("amp", u'&');
    entities.AddEntity("AMP", u'&'); // names are case-sensitive, so this is a different entity
    try {
        entities.AddEntity("amp", u'&');
        FAIL();
    } catch (const EBug& e) {
        EXPECT_EQ(e.Message(),
                  "TTaggedTextEntityHandler.AddEntity: Entity \"amp\" already registered");
    }
}

} // namespace
