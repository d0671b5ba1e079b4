/*
 * Checks the readers and the writer for typed values in a byte stream. The binary form stores
 * numbers with the low byte first; the text form, which is read here but not written, spells them
 * as hex digits with the high digit first. Sized values put a signed 16- or 32-bit count before
 * their data. The main test sends one table of values through the writer and both readers, and the
 * others cover negative counts, short streams, text that is not hex, encodings, oversized data and
 * stream ownership.
 */
#include "UDataStreamIO.h"
#include "UPlatformErrors.h"

#include <QBuffer>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <gtest/gtest.h>

namespace
{
// A buffer opened on Bytes, for a reader that does not own it.
struct Input
{
    explicit Input(const QByteArray& bytes)
    {
        // QBuffer ignores setData once it is open, so the bytes go in first.
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
    }
    QBuffer buffer;
};

// Takes ints so that values above 0x7F can be listed without a narrowing error; the cast keeps the
// low eight bits.
QByteArray Bin(std::initializer_list<int> bytes)
{
    QByteArray result;
    for (int b : bytes)
        result.append(char(b));
    return result;
}

// One primitive: its binary and hex-text forms, how to write it (none for the forms the writer
// does not offer) and how to read it.
struct Case
{
    const char* name;
    // The two forms order a number differently: 300 is 0x12C, so it is 2C 01 00 00 here and
    // 0000012C in the text.
    QByteArray binary;
    QByteArray text;
    std::function<void(TBinaryStreamWriter&)> write;
    std::function<QVariant(TDataStreamReader&)> read;
    QVariant expected;
};

TEST(DataStreamIO, EveryPrimitiveInBothForms)
{
    // Four characters but five UTF-8 bytes, which shows that a string's count is in bytes: its row
    // below stores 5.
    const QString cafe = QStringLiteral("caf\u00E9");
    const Case cases[] = {
        {"byte", Bin({0xAB}), "aB", [](auto& w) { w.WriteByte(0xAB); },
         [](auto& r) { return QVariant(r.ReadByte()); }, QVariant(quint8(0xAB))},
        {"int16 -2", Bin({0xFE, 0xFF}), "FFFE", [](auto& w) { w.WriteInt16(-2); },
         [](auto& r) { return QVariant(r.ReadInt16()); }, QVariant(qint16(-2))},
        {"int32 300", Bin({0x2C, 0x01, 0, 0}), "0000012C", [](auto& w) { w.WriteInt32(300); },
         [](auto& r) { return QVariant(r.ReadInt32()); }, QVariant(qint32(300))},
        {"int32 -1", Bin({0xFF, 0xFF, 0xFF, 0xFF}), "ffffffff", [](auto& w) { w.WriteInt32(-1); },
         [](auto& r) { return QVariant(r.ReadInt32()); }, QVariant(qint32(-1))},
        {"int64 2^32+2", Bin({2, 0, 0, 0, 1, 0, 0, 0}), "0000000100000002",
         [](auto& w) { w.WriteInt64((qint64(1) << 32) + 2); },
         [](auto& r) { return QVariant(r.ReadInt64()); }, QVariant((qint64(1) << 32) + 2)},
        // The low half's top bit must not spill into the high half.
        {"int64 low top bit", Bin({0, 0, 0, 0x80, 1, 0, 0, 0}), "0000000180000000",
         [](auto& w) { w.WriteInt64(qint64(0x180000000)); },
         [](auto& r) { return QVariant(r.ReadInt64()); }, QVariant(qint64(0x180000000))},
        {"int64 -2", Bin({0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), "FFFFFFFFFFFFFFFE",
         [](auto& w) { w.WriteInt64(-2); }, [](auto& r) { return QVariant(r.ReadInt64()); },
         QVariant(qint64(-2))},
        {"bytes", Bin({1, 2, 0xFF}), "0102Ff",
         [](auto& w) {
             // In text each byte takes two digits, so ReadBytes(3) uses up six characters, while
             // ReadRawData(3) in the next row takes three characters as they are.
             w.WriteBytes(Bin({1, 2, 0xFF}));
         },
         [](auto& r) { return QVariant(r.ReadBytes(3)); }, QVariant(Bin({1, 2, 0xFF}))},
        {"raw data", "xyz", "xyz", nullptr, [](auto& r) { return QVariant(r.ReadRawData(3)); },
         QVariant(QByteArray("xyz"))},
        {"sized bytes 16", Bin({2, 0, 0xDE, 0xAD}), "0002DEAD",
         [](auto& w) {
             // The count gives the decoded bytes, not the digits: 0002 is followed by the four
             // digits DEAD.
             w.WriteSizedBytes16(Bin({0xDE, 0xAD}));
         },
         [](auto& r) { return QVariant(r.ReadSizedBytes16()); }, QVariant(Bin({0xDE, 0xAD}))},
        {"sized bytes 32", Bin({2, 0, 0, 0, 0xDE, 0xAD}), "00000002DEAD",
         [](auto& w) {
             w.WriteSizedBytes32(Bin({0xDE, 0xAD}));
         },
         [](auto& r) { return QVariant(r.ReadSizedBytes32()); }, QVariant(Bin({0xDE, 0xAD}))},
        {"sized raw 16", Bin({2, 0, 'x', 'y'}), "0002xy", nullptr,
         [](auto& r) { return QVariant(r.ReadSizedRawData16()); }, QVariant(QByteArray("xy"))},
        {"sized raw 32", Bin({2, 0, 0, 0, 'x', 'y'}), "00000002xy", nullptr,
         [](auto& r) { return QVariant(r.ReadSizedRawData32()); }, QVariant(QByteArray("xy"))},
        {"sized string 16", Bin({3, 0, 'a', 'b', 'c'}), "0003abc",
         [](auto& w) { w.WriteSizedString16(QStringLiteral("abc")); },
         [](auto& r) { return QVariant(r.ReadSizedString16()); }, QVariant(QStringLiteral("abc"))},
        {"sized string 16 UTF-8", Bin({5, 0, 'c', 'a', 'f', 0xC3, 0xA9}), "0005caf\xC3\xA9",
         [cafe](auto& w) { w.WriteSizedString16(cafe); },
         [](auto& r) { return QVariant(r.ReadSizedString16()); }, QVariant(cafe)},
        {"sized string 32", Bin({3, 0, 0, 0, 'a', 'b', 'c'}), "00000003abc",
         [](auto& w) { w.WriteSizedString32(QStringLiteral("abc")); },
         [](auto& r) { return QVariant(r.ReadSizedString32()); }, QVariant(QStringLiteral("abc"))},
        {"empty sized string", Bin({0, 0}), "0000",
         [](auto& w) { w.WriteSizedString16(QString()); },
         [](auto& r) { return QVariant(r.ReadSizedString16()); }, QVariant(QString())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The raw forms have no write function, so for them just the reading half runs.
        if (c.write) {
            QBuffer out;
            out.open(QIODevice::WriteOnly);
            {
                // The writer does not own the buffer and is gone before the comparison, so the
                // buffer by then holds everything it wrote.
                TBinaryStreamWriter writer(&out, false);
                c.write(writer);
            }
            EXPECT_EQ(out.data(), c.binary);
        }
        const struct
        {
            QByteArray bytes;
            bool text;
        } forms[] = {{c.binary, false}, {c.text, true}};
        // The same read function runs against both readers through their base class, so a value
        // must come out equal from either form.
        for (const auto& form : forms) {
            // A trailing byte shows that nothing beyond the value is read.
            Input in(form.bytes + "!");
            std::unique_ptr<TDataStreamReader> reader;
            if (form.text)
                reader = std::make_unique<TTextStreamReader>(&in.buffer, false);
            else
                reader = std::make_unique<TBinaryStreamReader>(&in.buffer, false);
            EXPECT_EQ(c.read(*reader), c.expected) << (form.text ? "text" : "binary");
            EXPECT_EQ(in.buffer.pos(), form.bytes.size()) << (form.text ? "text" : "binary");
        }
    }
}

TEST(DataStreamIO, NegativeCountsReadNothing)
{
    // As signed 16-bit numbers FFFF is -1 and 8000 is -32768. Either is taken as no data, and the
    // position stays just after the four count digits, with abc unread.
    for (const QByteArray& text : {QByteArray("FFFFabc"), QByteArray("8000abc")}) {
        Input in(text);
        TTextStreamReader reader(&in.buffer, false);
        EXPECT_EQ(reader.ReadSizedString16(), QString());
        EXPECT_EQ(in.buffer.pos(), 4);
    }
    Input bin(Bin({0xFF, 0xFF, 0xFF, 0xFF, 'a'}));
    TBinaryStreamReader reader(&bin.buffer, false);
    EXPECT_EQ(reader.ReadSizedRawData32(), QByteArray());
    EXPECT_EQ(bin.buffer.pos(), 4);
}

TEST(DataStreamIO, StreamsThatEndEarlyRaiseReadErrors)
{
    // Some streams end inside the number itself, such as seven digits where an int32 needs eight;
    // others end inside the data that a count promised, such as two bytes of five.
    const struct
    {
        QByteArray bytes;
        bool text;
        std::function<void(TDataStreamReader&)> read;
    } cases[] = {
        {Bin({1, 2, 3}), false, [](auto& r) { r.ReadInt32(); }},
        {"0000012", true, [](auto& r) { r.ReadInt32(); }},
        {"", true, [](auto& r) { r.ReadByte(); }},
        {Bin({5, 0, 'a', 'b'}), false, [](auto& r) { r.ReadSizedString16(); }},
        {"0005ab", true, [](auto& r) { r.ReadSizedString16(); }},
        // A huge count in a short stream fails at the end of the data.
        {Bin({0xFF, 0xFF, 0xFF, 0x7F, 'a'}), false, [](auto& r) { r.ReadSizedRawData32(); }},
        {"7FFFFFFFab", true, [](auto& r) { r.ReadSizedBytes32(); }},
    };
    for (const auto& c : cases) {
        Input in(c.bytes);
        std::unique_ptr<TDataStreamReader> reader;
        if (c.text)
            reader = std::make_unique<TTextStreamReader>(&in.buffer, false);
        else
            reader = std::make_unique<TBinaryStreamReader>(&in.buffer, false);
        try {
            c.read(*reader);
            ADD_FAILURE() << "no exception for " << c.bytes.toHex().constData();
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Stream read error"));
        }
    }
}

TEST(DataStreamIO, TextThatIsNotHexRaisesConversionErrors)
{
    // All three are eight characters long, so length is not what fails. A sign or leading blanks,
    // which common number parsers accept, are refused just like the letter G.
    for (const QByteArray& text :
         {QByteArray("0000G12C"), QByteArray("-0000001"), QByteArray("  00012C")}) {
        Input in(text);
        TTextStreamReader reader(&in.buffer, false);
        EXPECT_THROW(reader.ReadInt32(), EConvertError) << text.constData();
    }
}

TEST(DataStreamIO, TextReaderTakesByteOrientedEncodingsOnly)
{
    // Both are UTF-16, which uses at least two bytes per character, whereas the text form has one
    // byte per hex digit. The constructor itself refuses them.
    for (const TEncodingPtr& enc : {TEncoding::Unicode(), TEncoding::BigEndianUnicode()}) {
        Input in("0000");
        try {
            TTextStreamReader reader(&in.buffer, TDataStreamOwnerships(), enc);
            ADD_FAILURE() << "no assertion";
        } catch (const EAssertionFailed& e) {
            EXPECT_EQ(e.Message(),
                      QStringLiteral(
                          "TTextStreamReader.Create: Encoding must be TMBCSEncoding descendant"));
        }
    }
    // Windows-1252: the names of the older backup files.
    Input in("0004caf\xE9");
    // In Windows-1252 the last letter is the single byte E9, so the count is 4; in UTF-8 it would
    // be 5.
    TTextStreamReader reader(&in.buffer, TDataStreamOwnerships(), TEncoding::GetEncoding(1252));
    EXPECT_EQ(reader.ReadSizedString16(), QStringLiteral("caf\u00E9"));
}

TEST(DataStreamIO, SizedFormsRefuseDataTooLongForTheirCount)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    TBinaryStreamWriter writer(&out, false);
    // 32767 is the largest signed 16-bit count. With one byte more the count would be 8000 in hex,
    // which the readers take as negative and read as empty.
    EXPECT_THROW(writer.WriteSizedBytes16(QByteArray(32768, 'a')), EWriteError);
    // A refused write leaves no count behind, so the same stream can take the next value.
    EXPECT_EQ(out.data().size(), 0);
    writer.WriteSizedBytes16(QByteArray(32767, 'a'));
    // 0x7FFF with the low byte first; two count bytes and 32767 bytes of data make 32769.
    EXPECT_EQ(out.data().left(2), Bin({0xFF, 0x7F}));
    EXPECT_EQ(out.data().size(), 32769);
}

TEST(DataStreamIO, OwnedStreamGoesWithTheReader)
{
    // A QPointer turns null when its object is deleted, which shows below that the reader freed
    // the buffer.
    QPointer<QBuffer> owned = new QBuffer;
    owned->setData("0001");
    owned->open(QIODevice::ReadOnly);
    {
        // With a null encoding the reader falls back to UTF-8.
        TTextStreamReader reader(owned, TDataStreamOwnership::dsOwnsStream, nullptr);
        EXPECT_EQ(reader.Encoding(), TEncoding::UTF8());
        EXPECT_EQ(reader.ReadInt16(), 1);
    }
    EXPECT_TRUE(owned.isNull());
}
} // namespace
