/*
 * Tests small foundation types: construction guards, conditional freeing, rectangles and ranges,
 * exception cloning and raising, and Delphi-style text formatting. Three helper classes derive
 * from the guarded bases and expose just enough state to observe them from outside. The exception
 * tests pass objects through TExceptionHelper and then look at the dynamic type, not only at the
 * text. Expected strings are compared exactly, so rewording a message or changing a rounding rule
 * shows up here.
 */
#include "UBaseObjects.h"
#include "UExceptions.h"
#include "UFormat.h"
#include "UStructs.h"

#include <QObject>
#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>
#include <type_traits>

namespace
{
class TStatic : public TNoConstructObject
{
public:
    static int Answer() { return 42; }
};

class TBuiltOnlyBySelf : public TNoPublicConstructObject
{
public:
    // The protected constructor is reachable from inside the class, so this function can call new
    // where outside code can't. The caller owns the returned object.
    static TBuiltOnlyBySelf* Make() { return new TBuiltOnlyBySelf(); }

protected:
    TBuiltOnlyBySelf() = default;
};

class TConditional : public TConditionalFreeObject
{
public:
    explicit TConditional(bool& finalized) : fFinalized(finalized) {}
    bool fAllow = false;

protected:
    bool CanDestroy() const override { return fAllow; }
    void Finalize() override { fFinalized = true; }

private:
    // Refers to a flag of the caller, which must outlive the object. That lets a test read the
    // result after Free without touching the object.
    bool& fFinalized;
};
} // namespace

TEST(BaseObjects, ConstructionGuardsAreCompileTime)
{
    // The trait judges access from outside the class, so a protected constructor counts as not
    // constructible. Breaking a guard stops the build instead of failing a test.
    static_assert(!std::is_default_constructible_v<TStatic>);
    static_assert(!std::is_default_constructible_v<TBuiltOnlyBySelf>);
    EXPECT_EQ(TStatic::Answer(), 42);
    std::unique_ptr<TBuiltOnlyBySelf> p(TBuiltOnlyBySelf::Make());
    EXPECT_NE(p, nullptr);
}

TEST(BaseObjects, ConditionalFreeOnlyWhenAllowed)
{
    bool finalized = false;
    auto* obj = new TConditional(finalized);
    // A refused Free leaves the object alive, so obj may still be used to set fAllow. After the
    // successful call below it must not be used again.
    EXPECT_FALSE(TConditionalFreeObject::Free(obj));
    EXPECT_FALSE(finalized);
    obj->fAllow = true;
    EXPECT_TRUE(TConditionalFreeObject::Free(obj));
    EXPECT_TRUE(finalized);
}

TEST(Structs, RectEx)
{
    TRectEx r(10, 10, 5, 20); // Right left of Left
    // The width is the distance between the sides, 10 to 5, without a sign. IsEmpty still goes by
    // their order.
    EXPECT_EQ(r.GetWidth(), 5);
    EXPECT_TRUE(r.IsEmpty());
    // The last two arguments are width and height: 1 + 3 gives right 4, and 2 + 4 gives bottom 6.
    // The right and bottom edges lie outside the rectangle.
    TRectEx b = TRectEx::CreateBounds(1, 2, 3, 4);
    EXPECT_EQ(b, TRectEx(1, 2, 4, 6));
    EXPECT_TRUE(b.ContainsPoint({1, 2}));
    EXPECT_FALSE(b.ContainsPoint({4, 2}));
    EXPECT_FALSE(b.ContainsPoint({1, 6}));
    // InflatedBy returns a new rectangle and leaves b alone, while OffsetBy below changes b
    // itself.
    TRectEx inflated = b.InflatedBy(1, 2);
    EXPECT_EQ(inflated, TRectEx(0, 0, 5, 8));
    EXPECT_EQ(b, TRectEx(1, 2, 4, 6));
    b.OffsetBy(-1, -2);
    EXPECT_EQ(b, TRectEx(0, 0, 3, 4));
    EXPECT_EQ(TRectEx::FromQRect(b.ToQRect()), b);
    b.SetBottomRight({9, 9});
    EXPECT_EQ(b, TRectEx(0, 0, 9, 9));
}

TEST(Structs, RangeConstrainTestsMinFirst)
{
    TRange inverted(10, 5);
    // 3 is below the minimum 10, so it becomes 10 and the maximum is not applied afterwards. 10 is
    // not below the minimum but exceeds 5, so it becomes 5.
    EXPECT_EQ(inverted.Constrain(3), 10);
    EXPECT_EQ(inverted.Constrain(10), 5);
    EXPECT_EQ(inverted.Constrain(12), 5);
    TRange r(1, 3);
    EXPECT_TRUE(r.Contains(1));
    EXPECT_TRUE(r.Contains(3));
    EXPECT_FALSE(r.Contains(4));
}

TEST(Exceptions, CloneKeepsClassAndFields)
{
    QObject ctrl;
    EDataEntry orig(QStringLiteral("bad entry"), &ctrl, TSelection(3, 4));
    std::unique_ptr<std::exception> clone = TExceptionHelper::Clone(orig);
    auto* d = dynamic_cast<EDataEntry*>(clone.get());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(typeid(*clone), typeid(EDataEntry));
    EXPECT_EQ(d->Message(), QStringLiteral("bad entry"));
    EXPECT_TRUE(d->HasSelection());
    EXPECT_EQ(d->Selection(), TSelection(3, 4));
    EXPECT_EQ(d->Ctrl(), &ctrl);

    EDataEntry noSel(QStringLiteral("x"), &ctrl);
    auto clone2 = TExceptionHelper::Clone(noSel);
    EXPECT_FALSE(dynamic_cast<EDataEntry&>(*clone2).HasSelection());
    try {
        // The argument's static type is std::exception, yet the handler for EDataEntry must catch
        // it: Raise has to throw the dynamic class without slicing.
        TExceptionHelper::Raise(*clone);
        FAIL();
    } catch (const EDataEntry& e) {
        EXPECT_EQ(e.Selection().StartPos, 3u);
    }
}

TEST(Exceptions, ClonePlainExceptionKeepsMessageAndClass)
{
    std::logic_error plain("plain text");
    auto clone = TExceptionHelper::Clone(plain);
    EXPECT_EQ(typeid(*clone), typeid(std::logic_error));
    EXPECT_STREQ(clone->what(), "plain text");

    struct Custom : std::exception
    {
        const char* what() const noexcept override { return "custom"; }
    } custom;
    auto clone2 = TExceptionHelper::Clone(custom);
    EXPECT_STREQ(clone2->what(), "custom");
}

TEST(Exceptions, AssertionTexts)
{
    EValidation v(QStringLiteral("no selection"));
    try {
        (void)v.Selection();
        FAIL();
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("EValidation.GetPosition: Can't read Selection property"));
    }
    EValidation target;
    try {
        target.Assign(std::runtime_error("x"));
        FAIL();
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("EValidation.Assign: E must be a EValidation"));
    }
    EPelorin p(QStringLiteral("ünï"));
    EXPECT_STREQ(p.what(), "ünï");
}

TEST(Format, DelphiRules)
{
    struct Case
    {
        const char* fmt;
        QVariantList args;
        const char* expected;
    };
    // Explicit indexes move the position for later arguments: after %0:s the plain %s takes
    // argument 1, "b". The integer's own width decides %u, hence 32 or 64 bits for -1. For %e the
    // precision counts significant digits, so 1.25 with 2 gives 1.3.
    const Case cases[] = {
        {"%s and %d", {QStringLiteral("a"), 5}, "a and 5"},
        {"%1:s %0:s %s", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, "b a b"},
        {"[%-5s]", {QStringLiteral("ab")}, "[ab   ]"},
        {"[%5s]", {QStringLiteral("ab")}, "[   ab]"},
        {"[%.2s]", {QStringLiteral("abcd")}, "[ab]"},
        {"%.3d", {7}, "007"},
        {"%d", {-12}, "-12"},
        {"%x", {255}, "FF"},
        {"%.4x", {255}, "00FF"},
        {"%u", {-1}, "4294967295"},
        {"%u", {qlonglong(-1)}, "18446744073709551615"},
        {"%.2f", {3.14159}, "3.14"},
        {"%f", {2.5}, "2.50"},
        {"%n", {1234567.891}, "1,234,567.89"},
        // Decimal halves round away from zero; values just short of a half do not round up.
        {"%.0f", {2.5}, "3"},
        {"%.0f", {0.5}, "1"},
        {"%.2f", {0.125}, "0.13"},
        {"%.1f", {-0.25}, "-0.3"},
        {"%.2f", {2.675}, "2.67"},
        {"%n", {1234.125}, "1,234.13"},
        {"%.2e", {1.25}, "1.3E+000"},
        {"%.2g", {0.125}, "0.13"},
        {"%e", {1234.5}, "1.23450000000000E+003"},
        {"%g", {0.5}, "0.5"},
        {"%g", {100.0}, "100"},
        {"%g", {1e-7}, "1E-7"},
        {"%g", {1.5e20}, "1.5E20"},
        {"%g", {std::numeric_limits<double>::quiet_NaN()}, "NAN"},
        {"%f", {-std::numeric_limits<double>::infinity()}, "-INF"},
        {"%*d", {4, 7}, "   7"},
        {"100%%", {}, "100%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(QString::fromUtf8(c.fmt), c.args), QString::fromUtf8(c.expected)) << c.fmt;
    // An argument of the wrong type and a missing argument both raise EBug.
    EXPECT_THROW(Format(QStringLiteral("%d"), {QStringLiteral("x")}), EBug);
    EXPECT_THROW(Format(QStringLiteral("%s %s"), {QStringLiteral("x")}), EBug);
}
