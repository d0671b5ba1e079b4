/*
 * Checks REML mark-up in both directions: the reader that turns it into active text, the writer
 * that turns active text back, and the helper that also wraps loose inline text in paragraphs.
 * Results are mostly compared as one string from Dump, and faults by their message. Build makes
 * texts without the reader, so the writer can be checked on its own and the round trips have an
 * independent source. The last tests cover credits with a bracketed link and plain text, which end
 * up as active text too.
 */
#include "UREMLDataIO.h"
#include "USnippetCreditsParser.h"
#include "USnippetExtraHelper.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

using K = TActiveTextActionElemKind;
using S = TActiveTextElemState;
using F = TActiveTextFactory;

// A compact picture of a text: text runs in brackets, opening and closing elements as "<tag>"
// and "</tag>" with any attributes.
QString Dump(const IActiveTextPtr& text)
{
    QStringList out;
    for (const auto& elem : text->GetEnumerator()) {
        if (auto t = std::dynamic_pointer_cast<IActiveTextTextElem>(elem)) {
            out << "[" + t->GetText() + "]";
            continue;
        }
        // Whatever is not a text element is taken to be an action element here, so a further kind
        // of element would need a branch of its own above.
        auto a = std::dynamic_pointer_cast<IActiveTextActionElem>(elem);
        QString name;
        TREMLTags::LookupTagName(a->GetKind(), name);
        QString item = (a->GetState() == S::fsOpen ? "<" : "</") + name;
        // Closing elements carry their attributes too, which is why the expected strings below
        // contain "</a href=h>".
        for (const auto& attr : a->GetAttrs()->GetEnumerator())
            item += " " + attr.first + "=" + attr.second;
        out << item + ">";
    }
    return out.join("");
}

// Gives what the reader alone makes, without wrapping loose text in paragraphs. The text is made
// anew because Parse adds to the one it is given.
IActiveTextPtr Read(const QString& reml)
{
    auto text = F::CreateActiveText();
    TREMLReader().Parse(reml, text);
    return text;
}

QString ReadFault(const QString& reml)
{
    try {
        Read(reml);
    } catch (const EActiveTextParserError& e) {
        return e.Message();
    }
    // Also the expected value for mark-up that must be accepted. Exceptions of other types are not
    // caught and fail the test.
    return "no fault";
}

// Builds a text from a compact description: "<p>", "</p>", "<a href>" (href "http://x.example"),
// anything else is a text run.
IActiveTextPtr Build(const QStringList& items)
{
    auto text = F::CreateActiveText();
    // The ampersand and quotation marks in the address make any built link test the escaping of
    // attributes as well.
    auto href = F::CreateAttrs({"href", "http://x.example/?a=1&b=\"2\""});
    for (const auto& item : items) {
        bool matched = false;
        // Tags come from the reader's own table, so a tag added there can be used in Build at
        // once. An item has to be the whole tag, so "a < b" is not taken for one.
        for (const auto& tag : TREMLTags::Tags()) {
            const bool open = item == "<" + tag.TagName + ">";
            const bool close = item == "</" + tag.TagName + ">";
            if (!open && !close)
                continue;
            matched = true;
            // A tag with a parameter gets the attributes on its closing element too, matching what
            // the reader makes.
            text->AddElem(tag.ParamName.isEmpty()
                              ? F::CreateActionElem(tag.Id, open ? S::fsOpen : S::fsClose)
                              : F::CreateActionElem(tag.Id, href, open ? S::fsOpen : S::fsClose));
        }
        // A misspelt tag ends up here as a text run and raises no error.
        if (!matched)
            text->AddElem(F::CreateTextElem(item));
    }
    return text;
}

TEST(REMLTables, TagsAndEntities)
{
    const auto& tags = TREMLTags::Tags();
    ASSERT_EQ(tags.size(), 8);
    QStringList names;
    for (int i = 0; i < tags.size(); ++i) {
        // Each kind's ordinal must be its position in the table, so a new kind and its tag have to
        // be added at the same place.
        EXPECT_EQ(int(tags[i].Id), i);
        names << tags[i].TagName;
    }
    EXPECT_EQ(names.join(","), "a,strong,em,var,p,warning,heading,mono");
    QString param;
    EXPECT_TRUE(TREMLTags::LookupParamName(K::ekLink, param));
    EXPECT_EQ(param, "href");
    // A tag without a parameter is still found: the result is true and the name empty. As param
    // holds "href" from the call before, this also shows that it is overwritten.
    EXPECT_TRUE(TREMLTags::LookupParamName(K::ekMono, param));
    EXPECT_EQ(param, "");

    EXPECT_EQ(TREMLEntities::MapToEntity(u'&'), "amp");
    EXPECT_EQ(TREMLEntities::MapToEntity(u'"'), "quot");
    EXPECT_EQ(TREMLEntities::MapToEntity(u'>'), "gt");
    EXPECT_EQ(TREMLEntities::MapToEntity(u'<'), "lt");
    EXPECT_EQ(TREMLEntities::MapToEntity(QChar(169)), "copy");
    // Characters without a name of their own here, if outside printable ASCII, are given by
    // decimal code: U+00E9 is 233, so "#233". The ampersand and semicolon are not part of the
    // result.
    EXPECT_EQ(TREMLEntities::MapToEntity(QChar(233)), "#233");
    EXPECT_EQ(TREMLEntities::MapToEntity(QChar(9)), "#9");
    EXPECT_EQ(TREMLEntities::MapToEntity(QChar(127)), "#127");
    // An empty result means the character needs no entity and can be written as it is.
    EXPECT_EQ(TREMLEntities::MapToEntity(u'~'), "");
    EXPECT_EQ(TREMLEntities::MapToEntity(u' '), "");
    EXPECT_EQ(TREMLEntities::MapToEntity(u'\''), "");
}

TEST(REMLWriter, EscapesTextAndBreaksAfterBlocks)
{
    EXPECT_EQ(TREMLWriter::Render(Build({"<p>", "a < b", "</p>"})), "<p>a &lt; b</p>\r\n");
    // Only closing block tags bring a line break; the inline ones inside the paragraph add
    // nothing. The quotation marks in the address must be escaped, or the attribute would end
    // early.
    EXPECT_EQ(
        TREMLWriter::Render(Build({"<heading>", "caf\u00e9 \u00a9", "</heading>", "<p>", "<strong>",
                                   "x", "</strong>", "<a>", "y", "</a>", "</p>"})),
        "<heading>caf&#233; &copy;</heading>\r\n"
        "<p><strong>x</strong><a href=\"http://x.example/?a=1&amp;b=&quot;2&quot;\">y</a></p>\r\n");
    EXPECT_EQ(TREMLWriter::Render(F::CreateActiveText()), "");
}

TEST(REMLReader, ReadsElementsAndAttributes)
{
    // The entity between the two tags joins the spaces around it in a single run, "[ & ]", and
    // &quot; is decoded in the attribute as well. The comment and the processing instruction leave
    // no element.
    EXPECT_EQ(Dump(Read("<p>A <strong>bold</strong> &amp; <a href=\"http://x.example/?q=&quot;\">"
                        "link</a>.</p><!-- ignored --><?ignored?>")),
              "<p>[A ]<strong>[bold]</strong>[ & ]<a href=http://x.example/?q=\">[link]"
              "</a href=http://x.example/?q=\">[.]</p>");
    // Links nest in anything, and any inline element nests in links.
    EXPECT_EQ(Dump(Read("<p><strong><a href='h'><em>x</em></a></strong></p>")),
              "<p><strong><a href=h><em>[x]</em></a href=h></strong></p>");
    // Attribute names match in any letter case and come out as the table spells them.
    EXPECT_EQ(Dump(Read("<p><a HREF='h'>x</a></p>")), "<p><a href=h>[x]</a href=h></p>");
    EXPECT_EQ(Dump(Read("")), "");

    // Reading appends.
    auto text = Read("<p>a</p>");
    TREMLReader().Parse("<p>b</p>", text);
    EXPECT_EQ(Dump(text), "<p>[a]</p><p>[b]</p>");
    // A null text is a mistake of the caller, not of the mark-up, so it raises an assertion and
    // not a parser error.
    EXPECT_THROW(TREMLReader().Parse("x", nullptr), EAssertionFailed);
}

TEST(REMLReader, NestingAndParameterFaults)
{
    // Tags match in any letter case, but the messages quote them as typed, so "P" stays a capital.
    // An absent, an empty and a wrongly named parameter give the same message.
    const std::pair<const char*, const char*> cases[] = {
        {"<p><p>x</p></p>", "Illegal nesting of \"p\" tag inside \"p\" tag"},
        {"<P><HEADING>x</HEADING></P>", "Illegal nesting of \"HEADING\" tag inside \"P\" tag"},
        {"<heading><p>x</p></heading>", "Illegal nesting of \"p\" tag inside \"heading\" tag"},
        {"<heading><heading>x</heading></heading>",
         "Illegal nesting of \"heading\" tag inside \"heading\" tag"},
        // The innermost open tag is named.
        {"<p><em><p>x</p></em></p>", "Illegal nesting of \"p\" tag inside \"em\" tag"},
        {"<p><a>x</a></p>", "Expected a \"href\" parameter value in tag \"a\""},
        {"<p><a href=\"\">x</a></p>", "Expected a \"href\" parameter value in tag \"a\""},
        {"<p><a title=\"t\">x</a></p>", "Expected a \"href\" parameter value in tag \"a\""},
        {"<p>x</em>", "End tag \"em\" does not match opening tag \"p\""},
        {"<p>x", "End of file found before all tags closed"},
        {"<b>x</b>", "Error reading tag at character 0. Tag \"b\" not recognised"},
        {"<p>&nbsp;</p>", "Error reading entities in text. Entity \"nbsp\" not recognised"},
    };
    for (const auto& [reml, message] : cases)
        EXPECT_EQ(ReadFault(reml), message) << reml;
    // Blocks may follow one another, and a closed block may be reopened.
    EXPECT_EQ(ReadFault("<p>a</p><heading>b</heading><p>c</p>"), "no fault");

    // A lexer fault keeps its position.
    try {
        Read("<p>ab&zz;</p>");
        FAIL();
    } catch (const EActiveTextParserError& e) {
        ASSERT_TRUE(e.HasSelection());
        // Positions count characters from 0: "<p>" takes 0 to 2, "ab" 3 and 4, so the ampersand
        // that starts the bad entity is at 5.
        EXPECT_EQ(e.Selection().StartPos, 5u);
    }
}

// One reader reads text after text: each reads as it would with a reader of its own, whatever the
// text before it ended with (white space, an open tag, a fault).
TEST(REMLReader, AReusedReaderReadsEachTextAfresh)
{
    // Set out in pairs: the first text leaves something behind and the second would show it. After
    // "a ", for example, a reader that still remembered the white space might drop the space that
    // starts " b". The order matters, so a new pair belongs at the end or between two others.
    const QStringList markups = {
        "a ",         " b",
        "<p>x</p> ",  "  <em>y</em>",
        "<p>open",    "<em>z </em>",
        "<a>no href", "<a href=\"u\"> q</a>",
        "",           " \t<strong>s</strong>",
        "&bad;",      "  &amp; c",
    };
    // A fault is returned with "!" in front, so it can match only the same fault and not a text.
    // What was read before the fault is not compared.
    const auto readWith = [](TREMLReader& reader, const QString& reml) -> QString {
        auto text = F::CreateActiveText();
        try {
            reader.Parse(reml, text);
        } catch (const EActiveTextParserError& e) {
            return "!" + e.Message();
        }
        return Dump(text);
    };
    TREMLReader reused;
    for (const auto& reml : markups) {
        TREMLReader fresh;
        EXPECT_EQ(readWith(reused, reml), readWith(fresh, reml)) << reml.toStdString();
    }
    // The same check for the helper: the space that ends this text must not affect the next one
    // built.
    EXPECT_EQ(TSnippetExtraHelper::BuildActiveText("a ")->ToString(), "a \r\n");
    EXPECT_EQ(Dump(TSnippetExtraHelper::BuildActiveText("<em>b</em>")), "<p><em>[b]</em></p>");
}

TEST(REMLNormaliser, WrapsLooseInlineTextInParagraphs)
{
    // Loose text gets a paragraph of its own. White space that would start it is dropped and white
    // space that ends it is kept, so "loose " keeps its space while " more" loses it. White space
    // alone between blocks makes no paragraph.
    const std::pair<const char*, const char*> cases[] = {
        {"loose <p>para</p> more", "<p>[loose ]</p><p>[para]</p><p>[more]</p>"},
        {"<p>a</p>\r\n  <heading>b</heading>\r\n", "<p>[a]</p><heading>[b]</heading>"},
        {"<strong>s</strong> t<p>u</p>", "<p><strong>[s]</strong>[ t]</p><p>[u]</p>"},
        {"   ", ""},
        {"", ""},
        {"  lead", "<p>[lead]</p>"},
    };
    for (const auto& [reml, expected] : cases)
        EXPECT_EQ(Dump(TSnippetExtraHelper::BuildActiveText(QString::fromUtf8(reml))),
                  QString::fromUtf8(expected))
            << reml;
    EXPECT_THROW(TSnippetExtraHelper::BuildActiveText("<p><p></p></p>"), EActiveTextParserError);
}

// A text built keeps its own elements whatever is built after it, and a text built after a
// fault reads as it does in a thread that never built one.
TEST(REMLNormaliser, EachTextIsBuiltAfresh)
{
    const auto built = TSnippetExtraHelper::BuildActiveText("<p>one <em>two</em></p> loose");
    const QString first = Dump(built);
    EXPECT_EQ(first, "<p>[one ]<em>[two]</em></p><p>[loose]</p>");
    // These two faults stop at different points, one at the end with tags still open and one at a
    // nested block after a finished paragraph. Neither may leak into the next text.
    EXPECT_THROW(TSnippetExtraHelper::BuildActiveText("<p>half <em>open"), EActiveTextParserError);
    EXPECT_THROW(TSnippetExtraHelper::BuildActiveText("<p>x</p><p><p></p></p>"),
                 EActiveTextParserError);
    const QString markup = " <strong>three</strong> <p>four</p>";
    const QString afterFault = Dump(TSnippetExtraHelper::BuildActiveText(markup));
    QString fresh;
    // A new thread starts with its own thread-local state, so it gives the result of a first
    // build. It is joined at once because it writes to fresh, which is read next.
    std::thread([&] { fresh = Dump(TSnippetExtraHelper::BuildActiveText(markup)); }).join();
    EXPECT_EQ(afterFault, fresh);
    // The space after the closing strong tag follows inline content, so it stays as a run of its
    // own, unlike the one that starts the text.
    EXPECT_EQ(afterFault, "<p><strong>[three]</strong>[ ]</p><p>[four]</p>");
    EXPECT_EQ(Dump(built), first);
}

// What the reader accepts is what the writer saves as mark-up that reads again as the same text;
// everything else is refused as it is read, with the reader's message.
TEST(REMLRoundTrip, AcceptedMarkupReadsBackAsItselfAndTheRestIsRefused)
{
    const char* const accepted[] = {
        "<p>a</p><heading>b</heading><p>c</p>",
        // loose inline mark-up, at the start, between and after blocks
        "<strong>s</strong> t<p>u</p><em>e</em> <var>v</var>",
        "x<a href=\"http://x.example\"><mono>m</mono></a><p>y</p>z",
        // inline inside inline, links inside anything and anything inside links
        "<p><warning><strong><a href='h'><em>x</em></a></strong></warning></p>",
        // white space that starts a block, after a block and after an inline tag
        "<p>a</p><p> b</p><strong> c</strong><p><em> d</em> e</p>",
        "  <p>  </p> <p>a <strong> b </strong> c </p>  ",
        "<p></p><p><strong></strong></p><heading><em></em> x</heading>",
        "<p>&lt;&amp;&gt;&quot;&copy;&#233;&#9;&#10;&#x1F;</p><!-- gone --><?gone?>",
    };
    for (const char* reml : accepted) {
        // Declared outside the macro, since a variable declared in its statement would be gone
        // when the macro ends.
        IActiveTextPtr read;
        ASSERT_NO_THROW(read = TSnippetExtraHelper::BuildActiveText(reml)) << reml;
        const QString written = TSnippetExtraHelper::BuildREMLMarkup(read);
        IActiveTextPtr again;
        ASSERT_NO_THROW(again = TSnippetExtraHelper::BuildActiveText(written)) << reml;
        // The mark-up written is not compared with the source, as wrapping loose text and folding
        // white space change it. The elements must match, and below a second writing must give the
        // same mark-up as the first.
        EXPECT_EQ(Dump(again), Dump(read)) << reml;
        EXPECT_EQ(TSnippetExtraHelper::BuildREMLMarkup(again), written) << reml;
    }

    // A block opens only where no tag is open: read into paragraphs, the tag around it would
    // be split into tags that cross.
    QStringList refused;
    // Eight outer tags with two blocks each give 16 mark-ups, so a tag added to the table is
    // covered without a change here.
    for (const auto& outer : TREMLTags::Tags())
        for (const char* block : {"p", "heading"}) {
            // The parameter has to be given for tags that need one, or its absence would be
            // reported before the nesting.
            const QString open = outer.ParamName.isEmpty()
                                     ? "<" + outer.TagName + ">"
                                     : "<" + outer.TagName + " " + outer.ParamName + "='h'>";
            const QString reml = open + "<" + block + ">x</" + block + "></" + outer.TagName + ">";
            EXPECT_EQ(ReadFault(reml),
                      QStringLiteral("Illegal nesting of \"%1\" tag inside \"%2\" tag")
                          .arg(block, outer.TagName))
                << reml.toStdString();
            EXPECT_THROW(TSnippetExtraHelper::BuildActiveText(reml), EActiveTextParserError);
        }
    EXPECT_EQ(ReadFault("x <strong>y<p>z</p></strong>"),
              "Illegal nesting of \"p\" tag inside \"strong\" tag");
}

// Rendering a well-formed text and normalising the result gives back the same elements.
TEST(REMLRoundTrip, RenderThenReadGivesTheSameElements)
{
    // These texts have all their content inside blocks and no white space that folding would
    // change, so reading them back adds and removes nothing. The emoji takes two UTF-16 units in a
    // QString, D83D and DE00, and both must come back.
    const QStringList cases[] = {
        {"<p>", "a < b & c > d \"q\" 'r'", "</p>"},
        {"<heading>", "Title \u00a9 caf\u00e9 \u4e2d", "</heading>", "<p>", "Body", "</p>"},
        {"<p>",   "<strong>", "s",     "</strong>", " ",      "<em>",       "e",
         "</em>", " ",        "<var>", "v",         "</var>", " ",          "<mono>",
         "m",     "</mono>",  " ",     "<warning>", "w",      "</warning>", "</p>"},
        {"<p>", "<a>", "<strong>", "link", "</strong>", "</a>", "</p>"},
        {"<p>", "</p>"},
        {"<p>", "emoji \U0001F600 ok", "</p>"},
    };
    for (const auto& items : cases) {
        auto source = Build(items);
        const QString reml = TSnippetExtraHelper::BuildREMLMarkup(source);
        EXPECT_EQ(Dump(TSnippetExtraHelper::BuildActiveText(reml)), Dump(source))
            << reml.toStdString();
    }
}

TEST(REMLRoundTrip, WhiteSpaceInsideRunsIsFolded)
{
    // Such a text does not come back unchanged: the double space, the tab and the CR LF each turn
    // into one space.
    auto source = Build({"<p>", "two  spaces\tand\r\nbreak", "</p>"});
    EXPECT_EQ(Dump(TSnippetExtraHelper::BuildActiveText(TREMLWriter::Render(source))),
              "<p>[two spaces and break]</p>");
}

TEST(CreditsParser, LinksTheBracketedPart)
{
    // The arguments are the description, the credits and the address that the bracketed part of
    // the credits links to.
    auto text = TSnippetExtraHelper::BuildActiveText("", "Some words [Jo Bloggs].",
                                                     "http://bloggs.example");
    EXPECT_EQ(Dump(text), "<p>[Some words ]<a href=http://bloggs.example>[Jo Bloggs]"
                          "</a href=http://bloggs.example>[.]</p>");
    // Each part is made a sentence.
    EXPECT_EQ(Dump(TSnippetExtraHelper::BuildActiveText("Prefix", "By [me]", "http://m.example")),
              "<p>[Prefix.]</p><p>[By ]<a href=http://m.example>[me]</a href=http://m.example>"
              "[.]</p>");
    // A part that already ends a sentence gets no full stop, so "Done!" stays as it is, while
    // "Plain" below gains one.
    EXPECT_EQ(Dump(TSnippetExtraHelper::BuildActiveText("Done!", "", "")), "<p>[Done!]</p>");
    // An address alone gives nothing, and credits without brackets, as in the next line, need no
    // address.
    EXPECT_EQ(Dump(TSnippetExtraHelper::BuildActiveText("", "", "u")), "");
    EXPECT_EQ(Dump(TSnippetExtraHelper::BuildActiveText("", "Plain", "")), "<p>[Plain.]</p>");

    auto direct = F::CreateActiveText();
    // Used directly, the parser adds neither a paragraph nor a full stop; those come from the
    // helper.
    TSnippetCreditsParser("u").Parse("[x]", direct);
    EXPECT_EQ(Dump(direct), "<a href=u>[x]</a href=u>");
}

TEST(CreditsParser, ChecksInOrder)
{
    // The order of the checks decides between faults: "[a] [b]" has two of either bracket and is
    // reported for the opening ones, and "[a] [" for its second opening bracket, not for the link
    // left unterminated. The missing address comes last, once the brackets are in order.
    const std::pair<const char*, const char*> cases[] = {
        {"a ] b", "Unexpected closing bracket found"},
        {"a [b", "Unterminated link"},
        {"a ] [b", "Close bracket preceeds link open bracket"},
        {"a [] b ]", "Empty link definition"}, // empty link is reported before two "]"
        {"a ]b[", "Close bracket preceeds link open bracket"},
        {"[a] [b]", "More than one open bracket is present"},
        {"[a]]", "More than one close bracket is present"},
        {"[a] [", "More than one open bracket is present"},
        {"Some words [Jo].", "No URL specified"},
    };
    // Without a URL, so that every fault also shows it is found before the missing URL.
    for (const auto& [markup, message] : cases) {
        try {
            TSnippetCreditsParser("").Parse(markup, F::CreateActiveText());
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << markup;
        } catch (const EActiveTextParserError& e) {
            EXPECT_EQ(e.Message(), message) << markup;
        }
    }
}

TEST(PlainText, OneTrimmedParagraphOrNothing)
{
    // Only the ends are trimmed. The two spaces inside stay, whereas in mark-up they would be
    // folded into one.
    EXPECT_EQ(Dump(TSnippetExtraHelper::PlainTextToActiveText("  hello  world \r\n")),
              "<p>[hello  world]</p>");
    // White space alone must give a text with no elements, not an empty paragraph.
    EXPECT_TRUE(TSnippetExtraHelper::PlainTextToActiveText(" \t\r\n")->IsEmpty());
}

} // namespace
