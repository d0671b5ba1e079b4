/*
 * Exercises active text, a flat list of text runs and of opening or closing action elements,
 * through the factory that makes its parts. Para builds small paragraph texts and Dump turns a
 * text into one string, so a single comparison checks the order, state and attributes of its
 * elements. The tests cover rendering, the plain and empty checks, what copies share with their
 * source, wrong assignments, attribute names and parsing. Ownership is judged by comparing shared
 * pointers, since equal contents would not show whether an object was copied.
 */
#include "ActiveText.UMain.h"
#include "UContainers.h"

#include <gtest/gtest.h>

namespace
{

using K = TActiveTextActionElemKind;
using S = TActiveTextElemState;
using F = TActiveTextFactory;

// Each word becomes three elements, so word n, counted from 0, has its text run at index 3n + 1.
// An empty list gives an empty text.
IActiveTextPtr Para(const QStringList& words)
{
    auto text = F::CreateActiveText();
    for (const auto& w : words) {
        text->AddElem(F::CreateActionElem(K::ekPara, S::fsOpen));
        text->AddElem(F::CreateTextElem(w));
        text->AddElem(F::CreateActionElem(K::ekPara, S::fsClose));
    }
    return text;
}

// A compact picture of a text: text runs in brackets, action elements as kind ordinal and state.
QString Dump(const IActiveTextPtr& text)
{
    QStringList out;
    for (const auto& elem : text->GetEnumerator()) {
        if (auto t = std::dynamic_pointer_cast<IActiveTextTextElem>(elem)) {
            out << "[" + t->GetText() + "]";
        } else {
            // An element that is not a text run is taken to be an action element and used without
            // a null check, so a third sort of element would need a branch of its own.
            auto a = std::dynamic_pointer_cast<IActiveTextActionElem>(elem);
            // Any state but fsOpen prints as a minus. An opening link with href x gives "+0
            // href=x", as ekLink has ordinal 0; reordering the kinds changes the strings the tests
            // expect.
            QString item = QString(a->GetState() == S::fsOpen ? "+" : "-") +
                           QString::number(int(a->GetKind()));
            for (const auto& attr : a->GetAttrs()->GetEnumerator())
                item += " " + attr.first + "=" + attr.second;
            out << item;
        }
    }
    return out.join(" ");
}

TEST(ActiveText, ToStringBreaksOnlyAfterBlockClosers)
{
    EXPECT_EQ(Para({"one", "two"})->ToString(), "one\r\ntwo\r\n");

    auto text = F::CreateActiveText();
    text->AddElem(F::CreateActionElem(K::ekHeading, S::fsOpen));
    text->AddElem(F::CreateTextElem("Head"));
    text->AddElem(F::CreateActionElem(K::ekHeading, S::fsClose));
    text->AddElem(F::CreateActionElem(K::ekPara, S::fsOpen));
    text->AddElem(F::CreateActionElem(K::ekStrong, S::fsOpen));
    text->AddElem(F::CreateTextElem("bold"));
    text->AddElem(F::CreateActionElem(K::ekStrong, S::fsClose));
    auto href = F::CreateAttrs({"href", "http://example.com"});
    text->AddElem(F::CreateActionElem(K::ekLink, href, S::fsOpen));
    text->AddElem(F::CreateTextElem(" link"));
    text->AddElem(F::CreateActionElem(K::ekLink, href, S::fsClose));
    // The warning opens and closes with nothing inside, within the paragraph. The expected string
    // breaks after the heading and the paragraph alone, so this closer, like those of strong and
    // link, must add no break.
    text->AddElem(F::CreateActionElem(K::ekWarning, S::fsOpen));
    text->AddElem(F::CreateActionElem(K::ekWarning, S::fsClose));
    text->AddElem(F::CreateActionElem(K::ekPara, S::fsClose));
    EXPECT_EQ(text->ToString(), "Head\r\nbold link\r\n");
    EXPECT_EQ(F::CreateActiveText()->ToString(), "");
}

TEST(ActiveText, DisplayStyleFollowsKind)
{
    // The range counts on ekLink being the first kind and ekMono the last; a kind added after
    // ekMono would not be visited.
    for (int k = int(K::ekLink); k <= int(K::ekMono); ++k) {
        const auto kind = K(k);
        const bool block = kind == K::ekPara || kind == K::ekHeading;
        EXPECT_EQ(F::CreateActionElem(kind, S::fsOpen)->GetDisplayStyle(),
                  block ? TActiveTextDisplayStyle::dsBlock : TActiveTextDisplayStyle::dsInline)
            << k;
    }
}

TEST(ActiveText, PlainTextHasOnlyParagraphs)
{
    EXPECT_TRUE(F::CreateActiveText()->IsPlainText());
    EXPECT_TRUE(F::CreateActiveText()->IsEmpty());
    auto text = Para({"a", "b"});
    EXPECT_TRUE(text->IsPlainText());
    EXPECT_FALSE(text->IsEmpty());
    for (K kind : {K::ekLink, K::ekStrong, K::ekHeading, K::ekMono}) {
        auto other = Para({"a"});
        // One closing element is enough to end plainness; it needs no opener before it.
        other->AddElem(F::CreateActionElem(kind, S::fsClose));
        EXPECT_FALSE(other->IsPlainText()) << int(kind);
    }
}

TEST(ActiveText, AddElemSharesAndCopiesDoNot)
{
    auto text = F::CreateActiveText();
    auto elem = F::CreateTextElem("x");
    EXPECT_EQ(text->AddElem(elem), 0);
    EXPECT_EQ(text->AddElem(F::CreateTextElem("y")), 1);
    EXPECT_EQ(text->GetCount(), 2);
    EXPECT_EQ(text->GetElem(0), elem); // the very object
    EXPECT_THROW(text->GetElem(2), std::out_of_range);

    // Four ways to copy must give the same result: cloning, appending to an empty text, assigning
    // over old contents, which have to go, and cloning through IClonable.
    auto clone = F::CloneActiveText(text);
    auto appended = F::CreateActiveText();
    appended->Append(text);
    auto assigned = Para({"old"});
    std::dynamic_pointer_cast<TActiveText>(assigned)->Assign(text);
    auto viaClonable = CloneAs<IActiveText>(*std::dynamic_pointer_cast<IClonable>(text));
    for (const auto& copy : {clone, appended, assigned, viaClonable}) {
        ASSERT_EQ(Dump(copy), "[x] [y]");
        EXPECT_NE(copy->GetElem(0), elem);
        copy->AddElem(F::CreateTextElem("z"));
    }
    EXPECT_EQ(Dump(text), "[x] [y]"); // the source never sees what its copies gained
}

TEST(ActiveText, CopiedLinksOwnTheirAttributes)
{
    // One attribute set serves both the opening and the closing link, so a change leaking back
    // from the clone would show in both elements and in the count.
    auto href = F::CreateAttrs({"href", "http://a.example"});
    auto open = F::CreateActionElem(K::ekLink, href, S::fsOpen);
    EXPECT_EQ(open->GetAttrs(), href); // kept by reference
    auto text = F::CreateActiveText();
    text->AddElem(open);
    text->AddElem(F::CreateActionElem(K::ekLink, href, S::fsClose));

    auto clone = F::CloneActiveText(text);
    auto cloned = std::dynamic_pointer_cast<IActiveTextActionElem>(clone->GetElem(0));
    EXPECT_NE(cloned->GetAttrs(), href);
    cloned->GetAttrs()->Add("title", "t");
    EXPECT_EQ(href->Count(), 1);
    EXPECT_EQ(Dump(text), "+0 href=http://a.example -0 href=http://a.example");

    // Assigning an element copies kind, state and attributes into its own attribute set.
    auto target = F::CreateActionElem(K::ekStrong, S::fsClose);
    // Taken before Assign, so that the later comparison shows the set was filled in place and not
    // swapped for the source's.
    auto targetAttrs = target->GetAttrs();
    std::dynamic_pointer_cast<IAssignable>(target)->Assign(*open);
    EXPECT_EQ(target->GetKind(), K::ekLink);
    EXPECT_EQ(target->GetState(), S::fsOpen);
    EXPECT_EQ(target->GetAttrs(), targetAttrs);
    EXPECT_EQ(targetAttrs->GetAttr("href"), "http://a.example");
}

// An element made without attributes hands out a set of its own, which it keeps: what is added
// there is the element's, seen by its copies and by no other element.
TEST(ActiveText, AttributesHandedOutBelongToTheElement)
{
    auto a = F::CreateActionElem(K::ekLink, S::fsOpen);
    auto b = F::CreateActionElem(K::ekLink, S::fsOpen);
    auto attrs = a->GetAttrs();
    EXPECT_EQ(a->GetAttrs(), attrs);
    EXPECT_NE(b->GetAttrs(), attrs);
    attrs->Add("href", "x");
    EXPECT_EQ(b->GetAttrs()->Count(), 0);
    auto text = F::CreateActiveText();
    text->AddElem(a);
    text->AddElem(b);
    const auto clone = F::CloneActiveText(text);
    EXPECT_EQ(Dump(clone), "+0 href=x +0");
    auto clonedA = std::dynamic_pointer_cast<IActiveTextActionElem>(clone->GetElem(0));
    auto clonedB = std::dynamic_pointer_cast<IActiveTextActionElem>(clone->GetElem(1));
    EXPECT_NE(clonedA->GetAttrs(), attrs);
    clonedB->GetAttrs()->Add("href", "y");
    EXPECT_EQ(Dump(text), "+0 href=x +0");

    // Assigning copies into the set handed out, also when the source has none.
    auto target = F::CreateActionElem(K::ekStrong, S::fsOpen);
    auto targetAttrs = target->GetAttrs();
    // This gives Assign something to clear: the source has no attributes, so the count must fall
    // from 1 to 0.
    targetAttrs->Add("title", "t");
    std::dynamic_pointer_cast<IAssignable>(target)->Assign(
        *F::CreateActionElem(K::ekEm, S::fsOpen));
    EXPECT_EQ(target->GetAttrs(), targetAttrs);
    EXPECT_EQ(targetAttrs->Count(), 0);
    // Here GetAttrs is not called before Assign, which covers an element whose set nobody has
    // asked for yet.
    auto fresh = F::CreateActionElem(K::ekEm, S::fsOpen);
    std::dynamic_pointer_cast<IAssignable>(fresh)->Assign(*a);
    EXPECT_EQ(fresh->GetAttrs()->GetAttr("href"), "x");
    EXPECT_NE(fresh->GetAttrs(), attrs);
}

TEST(ActiveText, AssignAndAttributeFaults)
{
    auto text = Para({"a"});
    auto* assignable = dynamic_cast<IAssignable*>(text.get());
    try {
        assignable->Assign(*F::CreateTextElem("x"));
        // Reached only when Assign does not throw. An exception of another type is not caught here
        // and fails the test as well.
        FAIL();
    } catch (const EBug& e) {
        EXPECT_EQ(e.Message(), "TActiveText.Assign: Src must support IActiveText");
    }
    try {
        dynamic_cast<IAssignable&>(*F::CreateActionElem(K::ekPara, S::fsOpen))
            .Assign(*F::CreateTextElem("x"));
        FAIL();
    } catch (const EBug& e) {
        EXPECT_EQ(e.Message(), "TActiveTextActionElem.Assign: Src is not IActiveTextActionElem");
    }
    std::dynamic_pointer_cast<TActiveText>(text)->Assign(IActiveTextPtr());
    EXPECT_TRUE(text->IsEmpty()); // a nil source empties

    // Assigning a text to itself must not clear the list before it is read, and appending it to
    // itself must stop at the original end: three elements become six.
    auto self = Para({"a"});
    std::dynamic_pointer_cast<TActiveText>(self)->Assign(self);
    self->Append(self);
    EXPECT_EQ(Dump(self), "+4 [a] -4 +4 [a] -4");

    auto attrs = F::CreateAttrs({{"b", "2"}, {"a", "1"}});
    EXPECT_EQ(attrs->Count(), 2);
    EXPECT_THROW(attrs->GetAttr("A"), EListError); // names are case-sensitive
    EXPECT_THROW(attrs->Add("a", "3"), EListError);
    attrs->Add("A", "3");
    EXPECT_EQ(attrs->GetAttr("A"), "3");
    EXPECT_TRUE(F::CreateActionElem(K::ekEm, S::fsOpen)->GetAttrs()->Count() == 0);
}

// Puts the whole mark-up into one text run, so the result shows that the factory passed on both
// the mark-up and the text to fill.
class FakeParser : public IActiveTextParser
{
public:
    void Parse(const QString& markup, const IActiveTextPtr& activeText) override
    {
        activeText->AddElem(TActiveTextFactory::CreateTextElem(markup));
    }
};

TEST(ActiveText, FactoryParsesWithTheGivenParser)
{
    auto text = F::CreateActiveText("abc", std::make_shared<FakeParser>());
    EXPECT_EQ(Dump(text), "[abc]");
}

} // namespace
