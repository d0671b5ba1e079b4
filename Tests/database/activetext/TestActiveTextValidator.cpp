/*
 * Checks the validator that judges links and nesting in active text, and holds its verdicts
 * against what the REML reader accepts. LinkText and Build make the input texts; two tables of
 * links feed one parameterised test, while the structure cases are also saved as mark-up and read
 * again. Where a text is refused, the tests look into the error info for the code, the message or
 * the very element at fault. The last test starts from mark-up, so its links pass through the
 * reader before they are judged.
 */
#include "ActiveText.UValidator.h"
#include "UREMLDataIO.h"
#include "USnippetExtraHelper.h"

#include <gtest/gtest.h>

namespace
{

using K = TActiveTextActionElemKind;
using S = TActiveTextElemState;
using F = TActiveTextFactory;
using TErrorCode = TActiveTextValidator::TErrorCode;

// The link opens at index 1 and closes at index 3 of five elements, and both ends share one
// attribute set. The tests count on these positions to find the element at fault.
IActiveTextPtr LinkText(const QString& href)
{
    auto text = F::CreateActiveText();
    auto attrs = F::CreateAttrs({"href", href});
    text->AddElem(F::CreateActionElem(K::ekPara, S::fsOpen));
    text->AddElem(F::CreateActionElem(K::ekLink, attrs, S::fsOpen));
    text->AddElem(F::CreateTextElem("link"));
    text->AddElem(F::CreateActionElem(K::ekLink, attrs, S::fsClose));
    text->AddElem(F::CreateActionElem(K::ekPara, S::fsClose));
    return text;
}

// The code and the shown URL are read only for an invalid row, so valid rows leave them blank.
struct LinkCase
{
    const char* href;
    bool valid;
    TErrorCode code;
    const char* shown; // the URL the message shows
};

// Messages are compared whole, with %1 replaced by the shown URL, so a change of wording in the
// validator has to be made here too.
const char* const cBadURL = "Link URL \"%1\" is badly formed";
const char* const cBadProtocol =
    "Link URL \"%1\" must use one of the \"http://\", \"https://\" or \"file://\" protocols";

class LinkValidation : public ::testing::TestWithParam<LinkCase>
{
};

TEST_P(LinkValidation, ProtocolsAndLengths)
{
    const LinkCase& c = GetParam();
    auto text = LinkText(QString::fromUtf8(c.href));
    TActiveTextValidator::TErrorInfo info;
    // An unexpected verdict ends the case at once, as the checks below read the error info of a
    // refusal.
    ASSERT_EQ(TActiveTextValidator::Validate(text, info), c.valid) << c.href;
    if (c.valid)
        return;
    EXPECT_EQ(info.Code, c.code) << c.href;
    EXPECT_EQ(info.Element, text->GetElem(1)); // the opening link is met first
    const QString format = c.code == TErrorCode::errBadLinkURL ? cBadURL : cBadProtocol;
    EXPECT_EQ(info.Description, format.arg(QString::fromUtf8(c.shown))) << c.href;
}

const LinkCase cLinkCases[] = {
    {"http://abcdef", true, {}, ""},
    {"http://abcde", false, TErrorCode::errBadLinkURL, "http://abcde"},
    {"https://abcdef", true, {}, ""},
    {"HTTPS://abcdef", true, {}, ""},
    {"https://abcde", false, TErrorCode::errBadLinkURL, "https://abcde"},
    {"file://abcd", true, {}, ""},
    {"FiLe://abc", false, TErrorCode::errBadLinkURL, "FiLe://abc"},
    // judged after decoding, and the message shows the decoded URL
    {"http://%61%62%63", false, TErrorCode::errBadLinkURL, "http://abc"},
    {"http%3A%2F%2Fabcdef", true, {}, ""},
    {"ftp://example.com", false, TErrorCode::errBadLinkProtocol, "ftp://example.com"},
    {"mailto:someone@example.com", false, TErrorCode::errBadLinkProtocol,
     "mailto:someone@example.com"},
    {"", false, TErrorCode::errBadLinkProtocol, ""},
    {"http:/abcdefgh", false, TErrorCode::errBadLinkProtocol, "http:/abcdefgh"},
    // undecodable escapes are never accepted; the message shows the URL as written
    {"http://abcdef%zz", false, TErrorCode::errBadLinkURL, "http://abcdef%zz"},
};
INSTANTIATE_TEST_SUITE_P(Table, LinkValidation, ::testing::ValuesIn(cLinkCases));

// Script and data links must never pass, however they are spelt.
const LinkCase cUnsafeCases[] = {
    {"javascript:alert(1)", false, TErrorCode::errBadLinkProtocol, "javascript:alert(1)"},
    {"JavaScript:alert(1)", false, TErrorCode::errBadLinkProtocol, "JavaScript:alert(1)"},
    {"JAVASCRIPT:alert(document.cookie)", false, TErrorCode::errBadLinkProtocol,
     "JAVASCRIPT:alert(document.cookie)"},
    {"java%73cript:alert(1)", false, TErrorCode::errBadLinkProtocol, "javascript:alert(1)"},
    {"%6A%61%76%61%73%63%72%69%70%74%3Aalert(1)", false, TErrorCode::errBadLinkProtocol,
     "javascript:alert(1)"},
    {" javascript:alert(1)", false, TErrorCode::errBadLinkProtocol, " javascript:alert(1)"},
    {"%20http://abcdef", false, TErrorCode::errBadLinkProtocol, " http://abcdef"},
    {"vbscript:msgbox(1)", false, TErrorCode::errBadLinkProtocol, "vbscript:msgbox(1)"},
    {"data:text/html,<script>x</script>", false, TErrorCode::errBadLinkProtocol,
     "data:text/html,<script>x</script>"},
    {"javascript://http://abcdef", false, TErrorCode::errBadLinkProtocol,
     "javascript://http://abcdef"},
    // look-alikes that only a Unicode case fold would turn into "https"
    {"http\xC5\xBF://abcdef", false, TErrorCode::errBadLinkProtocol, "http\xC5\xBF://abcdef"},
    {"http%C5%BF://abcdef", false, TErrorCode::errBadLinkProtocol, "http\xC5\xBF://abcdef"},
};
INSTANTIATE_TEST_SUITE_P(Unsafe, LinkValidation, ::testing::ValuesIn(cUnsafeCases));

TEST(ActiveTextValidator, WalksEveryLinkAndStopsAtTheFirstFault)
{
    TActiveTextValidator::TErrorInfo info;
    EXPECT_TRUE(TActiveTextValidator::Validate(F::CreateActiveText(), info));

    auto text = LinkText("http://good.example");
    text->Append(LinkText("ftp://first.example"));
    text->Append(LinkText("javascript:second()"));
    ASSERT_FALSE(TActiveTextValidator::Validate(text, info));
    // Each LinkText adds five elements, so the opening link of the second is at 5 + 1 = 6. The
    // third link is bad too, but must not replace the first fault.
    EXPECT_EQ(info.Element, text->GetElem(6));
    EXPECT_TRUE(info.Description.contains("ftp://first.example"));

    // A closing link is validated too, whatever its state.
    auto closing = F::CreateActiveText();
    closing->AddElem(
        F::CreateActionElem(K::ekLink, F::CreateAttrs({"href", "javascript:x"}), S::fsClose));
    EXPECT_FALSE(TActiveTextValidator::Validate(closing, info));
    EXPECT_EQ(info.Element, closing->GetElem(0));

    const auto& protocols = TActiveTextValidator::Protocols();
    ASSERT_EQ(protocols.size(), 3);
    EXPECT_EQ(protocols[0].Protocol, "http://");
    EXPECT_EQ(protocols[0].MinURLLength, 6);
    EXPECT_EQ(protocols[1].Protocol, "https://");
    EXPECT_EQ(protocols[1].MinURLLength, 6);
    EXPECT_EQ(protocols[2].Protocol, "file://");
    EXPECT_EQ(protocols[2].MinURLLength, 4);
}

// A text from a compact description: "<tag>" and "</tag>" for elements, "<a>" and "</a>" a
// link to "http://x.example", "<a=>" an opening link with an empty URL and "<a->" one with no
// attribute at all, anything else a text run.
IActiveTextPtr Build(const QStringList& items)
{
    auto text = F::CreateActiveText();
    for (const QString& item : items) {
        // Made anew for each item and handed to every action element, not only to links, so an
        // opening and a closing link hold separate sets here.
        IActiveTextAttrsPtr attrs = F::CreateAttrs({"href", "http://x.example"});
        QString name = item;
        // Both special forms are renamed to "<a>" so that the tag loop finds them; only their
        // attributes differ. An empty href and a missing one are expected to give the same fault.
        if (item == "<a=>" || item == "<a->") {
            name = "<a>";
            attrs = item == "<a=>" ? F::CreateAttrs({"href", ""}) : F::CreateAttrs();
        }
        bool matched = false;
        for (const auto& tag : TREMLTags::Tags()) {
            const bool open = name == "<" + tag.TagName + ">";
            if (open || name == "</" + tag.TagName + ">") {
                text->AddElem(F::CreateActionElem(tag.Id, attrs, open ? S::fsOpen : S::fsClose));
                matched = true;
            }
        }
        // An item that matches no tag becomes a text run, a misspelt tag included, so a typing
        // slip in a case raises no error here.
        if (!matched)
            text->AddElem(F::CreateTextElem(item));
    }
    return text;
}

// The structure check passes exactly the texts that the writer saves as mark-up that reads
// again, and names the fault as the reader would.
TEST(ActiveTextValidator, StructureIsSoundExactlyWhenTheSavedMarkupReadsAgain)
{
    const struct
    {
        QStringList items;
        const char* fault; // null: sound
    } cases[] = {
        {{"<p>", "x", "</p>", "<heading>", "</heading>"}, nullptr},
        // inline elements and text outside blocks read back inside a paragraph
        {{"x", "<strong>", "<em>", "<a>", "y", "</a>", "</em>", "</strong>"}, nullptr},
        {{"<p>", "<a>", "<a>", "</a>", "</a>", "</p>"}, nullptr},
        {{"<a>", "<p>", "x", "</p>", "</a>"}, "Illegal nesting of \"p\" tag inside \"a\" tag"},
        {{"<warning>", "<heading>", "</heading>", "</warning>"},
         "Illegal nesting of \"heading\" tag inside \"warning\" tag"},
        {{"<p>", "<heading>", "</heading>", "</p>"},
         "Illegal nesting of \"heading\" tag inside \"p\" tag"},
        {{"<p>", "<em>", "</p>", "</em>"}, "End tag \"p\" does not match opening tag \"em\""},
        {{"x", "</strong>"}, "End tag \"strong\" encountered with no matching start tag"},
        {{"<p>", "<var>", "x", "</var>"}, "Tag \"p\" is not closed"},
        {{"<p>", "<a=>", "x", "</a>", "</p>"}, "Expected a \"href\" parameter value in tag \"a\""},
        {{"<p>", "<a->", "x", "</a>", "</p>"}, "Expected a \"href\" parameter value in tag \"a\""},
    };
    for (const auto& c : cases) {
        const QString items = c.items.join("");
        auto text = Build(c.items);
        TActiveTextValidator::TErrorInfo info;
        const bool sound = TActiveTextValidator::ValidateStructure(text, info);
        EXPECT_EQ(sound, c.fault == nullptr) << items.toStdString();
        // The text is written as mark-up and read back. EAssignable counts as the reader's
        // refusal; any other exception fails the test.
        bool readsAgain = true;
        try {
            TSnippetExtraHelper::BuildActiveText(TSnippetExtraHelper::BuildREMLMarkup(text));
        } catch (const EAssignable&) {
            readsAgain = false;
        }
        // Compared with the validator's verdict and not with the table, so a nesting rule changed
        // in the reader or the validator alone fails here.
        EXPECT_EQ(readsAgain, sound) << items.toStdString();
        if (!sound) {
            EXPECT_EQ(info.Code, TErrorCode::errBadStructure) << items.toStdString();
            EXPECT_EQ(info.Description, c.fault) << items.toStdString();
            EXPECT_NE(info.Element, nullptr);
        }
        // Validation before a snippet is stored refuses the same texts.
        EXPECT_EQ(TActiveTextValidator::Validate(text, info), sound) << items.toStdString();
    }
}

// Links read from stored mark-up: entities are translated before the link is judged.
TEST(ActiveTextValidator, ScriptLinksFromMarkupAreRejected)
{
    // Two layers of escaping are covered: the reader turns &#115; into "s" and &#x3A; into ":",
    // while %73 is left for the validator to decode. &#9; stands for a tab in front of the scheme
    // name.
    const char* const cMarkup[] = {
        "<p><a href=\"javascript:alert(1)\">x</a></p>",
        "<p><a href=\"java&#115;cript:alert(1)\">x</a></p>",
        "<p><a href='JaVaScRiPt&#x3A;alert(1)'>x</a></p>",
        "<p><a href=\"java%73cript:alert(1)\">x</a></p>",
        "<p><a href=\"&#9;javascript:alert(1)\">x</a></p>",
    };
    for (const char* markup : cMarkup) {
        auto text = TSnippetExtraHelper::BuildActiveText(markup);
        TActiveTextValidator::TErrorInfo info;
        EXPECT_FALSE(TActiveTextValidator::Validate(text, info)) << markup;
        EXPECT_EQ(info.Code, TErrorCode::errBadLinkProtocol) << markup;
    }
    TActiveTextValidator::TErrorInfo info;
    // The same shape of mark-up with an https link passes, which shows that the refusals above
    // come from the URL and not from the mark-up around it.
    EXPECT_TRUE(TActiveTextValidator::Validate(
        TSnippetExtraHelper::BuildActiveText("<p><a href=\"https://ok.example\">x</a></p>"), info));
}

} // namespace
