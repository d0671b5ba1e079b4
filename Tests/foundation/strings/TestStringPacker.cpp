#include "UStringPacker.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{

bool SameBlock(const QString& a, const QString& b)
{
    return a.data_ptr().isSharedWith(b.data_ptr());
}

} // namespace

TEST(StringPacker, CopiesEqualTheirTextsShareBlocksAndOutliveThePacker)
{
    const QString texts[] = {QStringLiteral("Alpha"), QStringLiteral("b"),
                             QString::fromUtf8("Gr\xc3\xbc\xc3\x9f \xf0\x9f\x98\x80"),
                             QStringLiteral("Delta_9")};
    std::vector<QString> packed;
    {
        TStringPacker packer;
        for (const QString& t : texts)
            packed.push_back(packer.Pack(t));
    }
    for (std::size_t i = 0; i < packed.size(); ++i) {
        EXPECT_EQ(packed[i], texts[i]);
        EXPECT_NE(packed[i].constData(), texts[i].constData());
        // Each is terminated where it ends, as code handing utf16() to C expects.
        EXPECT_EQ(packed[i].utf16()[packed[i].size()], 0);
        EXPECT_TRUE(SameBlock(packed[i], packed[0]));
    }
}

TEST(StringPacker, BlocksFillUpAndLongTextsGetTheirOwn)
{
    TStringPacker packer;
    const QString first = packer.Pack(QStringLiteral("first"));
    const QString longText(TStringPacker::cBlockChars * 2, QLatin1Char('x'));
    const QString packedLong = packer.Pack(longText);
    EXPECT_EQ(packedLong, longText);
    EXPECT_FALSE(SameBlock(first, packedLong));

    // Enough short texts to fill several blocks: all intact, in more than one block.
    std::vector<QString> texts, packed;
    for (int i = 0; i < 2000; ++i) {
        texts.push_back(QStringLiteral("Snippet%1").arg(i));
        packed.push_back(packer.Pack(texts.back()));
    }
    EXPECT_EQ(packed, texts);
    EXPECT_FALSE(SameBlock(packed.front(), packed.back()));
    EXPECT_TRUE(packer.Pack(QString()).isNull());
}

TEST(StringPacker, ChangingACopyLeavesTheOthersAlone)
{
    auto packer = std::make_unique<TStringPacker>();
    QString a = packer->Pack(QStringLiteral("aa"));
    QString b = packer->Pack(QStringLiteral("bb"));
    QString c = packer->Pack(QStringLiteral("cc"));

    // Shared with the packer and the others: a change copies.
    a.append(QStringLiteral("AAAA"));
    a[0] = QLatin1Char('z');
    EXPECT_EQ(a, QStringLiteral("zaAAAA"));
    EXPECT_EQ(b, QStringLiteral("bb"));
    EXPECT_EQ(c, QStringLiteral("cc"));

    // The last holder of its block may change it in place, over texts nothing holds any more.
    packer.reset();
    c.clear();
    b.append(QStringLiteral("BBBBBBBB"));
    EXPECT_EQ(b, QStringLiteral("bbBBBBBBBB"));
    b.chop(9);
    EXPECT_EQ(b, QStringLiteral("b"));
    EXPECT_EQ(b.utf16()[1], 0);
}
