/*
 * Covers small independent helpers: a character reader that unifies line breaks, classification of
 * executables by their headers, the singleton registry, unique IDs, the clipboard and the cutting
 * of image strips. Input is built in memory or in a temporary directory, with just the bytes or
 * pixels that each check depends on. The singleton tests work on a registry shared by the whole
 * process, so each uses a class of its own. The clipboard test needs a running QGuiApplication.
 */
#include "UClipboardHelper.h"
#include "UExeFileType.h"
#include "USingleton.h"
#include "UStringReader.h"
#include "UUniqueID.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>
#include <QtEndian>
#include <gtest/gtest.h>

namespace
{
TEST(StringReader, LineBreakPairReadsAsOneCharacterBothWays)
{
    TStringReader r(QStringLiteral("a\r\nb"));
    EXPECT_EQ(r.Ch(), QChar(u'a'));
    // The CR LF pair reads as one "\n", so the next step lands on b. PutBackChar must step over
    // both characters in the same way.
    EXPECT_EQ(r.NextChar(), QChar(u'\n'));
    EXPECT_EQ(r.NextChar(), QChar(u'b'));
    EXPECT_EQ(r.NextChar(), QChar(u'\0'));
    EXPECT_EQ(r.NextChar(), QChar(u'\0')) << "stays past the end";
    // Although the end was read twice, one step back reaches b: the position does not move beyond
    // the end.
    r.PutBackChar();
    EXPECT_EQ(r.Ch(), QChar(u'b'));
    r.PutBackChar();
    EXPECT_EQ(r.Ch(), QChar(u'\n'));
    r.PutBackChar();
    EXPECT_EQ(r.Ch(), QChar(u'a'));
    r.PutBackChar();
    EXPECT_EQ(r.Ch(), QChar(u'a')) << "nothing before the first character";
}

TEST(StringReader, LoneCrAndLfAreEachOneLineBreak)
{
    // The first character is converted as soon as the reader is created, so Ch() gives "\n" for
    // the leading CR before any NextChar call.
    TStringReader r(QStringLiteral("\r\rx\n"));
    EXPECT_EQ(r.Ch(), QChar(u'\n'));
    EXPECT_EQ(r.NextChar(), QChar(u'\n'));
    EXPECT_EQ(r.NextChar(), QChar(u'x'));
    EXPECT_EQ(r.NextChar(), QChar(u'\n'));
    EXPECT_EQ(r.NextChar(), QChar(u'\0'));
    EXPECT_EQ(TStringReader(QString()).Ch(), QChar(u'\0'));
}

// A DOS header with a new-style header of the given signature at 0x80.
QByteArray Exe(const char* sig, quint16 characteristics, quint8 neFlags)
{
    // 512 zero bytes, exactly the one full page that the header declares, so the claimed and the
    // real size agree.
    QByteArray b(512, '\0');
    b[0] = 'M';
    b[1] = 'Z';
    qToLittleEndian<quint16>(0, b.data() + 2);     // bytes on last page: whole pages
    qToLittleEndian<quint16>(1, b.data() + 4);     // one page: 512 bytes
    qToLittleEndian<quint16>(0x40, b.data() + 24); // relocation table
    // The offset of the new-style header is stored even without a signature; the bytes found there
    // are then zero, which leaves a plain DOS program.
    qToLittleEndian<quint32>(0x80, b.data() + 60);
    if (sig) {
        b[0x80] = sig[0];
        b[0x81] = sig[1];
        // In a PE file the characteristics come last in the 20-byte file header after the 4-byte
        // signature, at offset 4 + 18 = 22. The NE flag byte lies at offset 13. Both are written
        // whatever the signature, and callers pass 0 for the one that does not apply.
        qToLittleEndian<quint16>(characteristics, b.data() + 0x80 + 22);
        b[0x80 + 13] = char(neFlags);
    }
    return b;
}

TEST(ExeType, ClassifiesByHeaders)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray shortImage = Exe(nullptr, 0, 0);
    // Two pages of 512 bytes are declared but only one is present, so the file is treated as cut
    // short and not as a DOS program.
    qToLittleEndian<quint16>(2, shortImage.data() + 4); // claims 1024 bytes
    QByteArray textFile(200, 'x');
    const struct
    {
        const char* name;
        QByteArray bytes;
        // 0x2102 is 0x0102 with the DLL bit 0x2000 added, and for NE files the bit 0x80 makes the
        // same distinction.
        TExeFileKind kind;
    } cases[] = {
        {"exe32", Exe("PE", 0x0102, 0), TExeFileKind::fkExe32},
        {"dll32", Exe("PE", 0x2102, 0), TExeFileKind::fkDLL32},
        {"exe16", Exe("NE", 0, 0x00), TExeFileKind::fkExe16},
        {"dll16", Exe("NE", 0, 0x80), TExeFileKind::fkDLL16},
        {"vxd", Exe("LE", 0, 0), TExeFileKind::fkVXD},
        {"dos", Exe(nullptr, 0, 0), TExeFileKind::fkDOS},
        {"shortimage", shortImage, TExeFileKind::fkUnknown},
        {"text", textFile, TExeFileKind::fkUnknown},
        {"tiny", QByteArray("MZ"), TExeFileKind::fkUnknown},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        // Closing writes out the buffered bytes; ExeType opens the file by name and would
        // otherwise see it empty.
        f.close();
        EXPECT_EQ(ExeType(path), c.kind) << c.name;
    }
    // A file that cannot be opened is reported as an error, as distinct from one that was read but
    // not recognised.
    EXPECT_EQ(ExeType(dir.filePath(QStringLiteral("missing"))), TExeFileKind::fkError);
    EXPECT_EQ(ExeType(QStringLiteral("/usr/bin/env")), TExeFileKind::fkUnknown)
        << "a native program has no DOS header";
}

int gInitCount = 0;

class TCounted : public TSingleton
{
    // The constructor is protected so that others cannot create instances; the friendship lets the
    // base class do it.
    friend class TSingleton;

protected:
    TCounted() = default;
    void Initialize() override { ++gInitCount; }
};

class TFailing : public TSingleton
{
    friend class TSingleton;

protected:
    TFailing() = default;
    void Initialize() override { throw EBug("init failed"); }
};

TEST(Singleton, OneInstancePerClassThatUsersCannotFree)
{
    TCounted* a = TSingleton::Instance<TCounted>();
    TCounted* b = TSingleton::Instance<TCounted>();
    EXPECT_EQ(a, b);
    EXPECT_EQ(gInitCount, 1);
    // Free() refuses and returns false, and the next lookup must still give the same object.
    EXPECT_FALSE(TConditionalFreeObject::Free(a));
    EXPECT_EQ(TSingleton::Instance<TCounted>(), a);
    EXPECT_TRUE(TSingletonManager::SingletonExists(typeid(TCounted)));
    EXPECT_EQ(TSingletonManager::Lookup(typeid(TCounted)), a);
}

TEST(Singleton, FailedInitializeRegistersNothing)
{
    // The exception from Initialize reaches the caller, and the half-made object must not stay in
    // the registry where a later call would find it.
    EXPECT_THROW(TSingleton::Instance<TFailing>(), EBug);
    EXPECT_FALSE(TSingletonManager::SingletonExists(typeid(TFailing)));
}

TEST(UniqueID, GuidTextInMemoryByteOrder)
{
    // The text is the GUID's memory on a little-endian machine, read as four 32-bit numbers. The
    // 16-bit fields 9ABC and DEF0 therefore swap places to DEF09ABC, and the bytes 01 23 45 67
    // become 67452301.
    const QUuid guid(0x12345678, 0x9ABC, 0xDEF0, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF);
    EXPECT_EQ(TUniqueID::ToText(guid), QStringLiteral("12345678DEF09ABC67452301EFCDAB89"));
    const QString a = TUniqueID::Generate();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(a).hasMatch())
        << a.toStdString();
    EXPECT_NE(a, TUniqueID::Generate());
}

TEST(ClipboardHelper, PutsTextAndRtfTogether)
{
    TClipboardHelper clip;
    // Adding is allowed only between Open and Close; before that it raises an error.
    EXPECT_THROW(clip.AddUnicodeText(QStringLiteral("x")), EClipboard);
    clip.Open();
    clip.AddUnicodeText(QStringLiteral("caf\u00E9"));
    clip.AddRTF(QByteArray("{\\rtf1 caf\\'e9}"));
    clip.Close();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // A fatal check, because the lines below dereference the pointer.
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), QStringLiteral("caf\u00E9"));
    EXPECT_EQ(data->data(QStringLiteral("text/rtf")), QByteArray("{\\rtf1 caf\\'e9}"));
}
} // namespace

#include "UClassHelpers.h"

namespace
{
TEST(ImageList, CellsRowByRowWithFuchsiaTransparent)
{
    // With cells of 2 pixels, the 4 by 4 image holds two rows of two cells, starting at (0,0),
    // (2,0), (0,2) and (2,2). The last one stays entirely fuchsia.
    QImage strip(4, 4, QImage::Format_RGB32);
    strip.fill(QColor(255, 0, 255));
    strip.setPixel(0, 0, qRgb(1, 2, 3)); // cell 0
    strip.setPixel(2, 0, qRgb(4, 5, 6)); // cell 1
    strip.setPixel(0, 2, qRgb(7, 8, 9)); // cell 2
    const QList<QImage> cells = CutImageCells(strip, 2);
    ASSERT_EQ(cells.size(), 4);
    EXPECT_EQ(cells[0].pixel(0, 0), qRgb(1, 2, 3));
    EXPECT_EQ(cells[1].pixel(0, 0), qRgb(4, 5, 6));
    EXPECT_EQ(cells[2].pixel(0, 0), qRgb(7, 8, 9));
    EXPECT_EQ(qAlpha(cells[3].pixel(1, 1)), 0);
    // Transparency is decided for each pixel: cell 0 has one painted pixel, and its fuchsia
    // neighbour must still be transparent.
    EXPECT_EQ(qAlpha(cells[0].pixel(1, 0)), 0);
    EXPECT_THROW(LoadImageListFromResource(RT_RCDATA, QStringLiteral("no-such.bmp"), 16),
                 EResNotFound);
}
} // namespace
