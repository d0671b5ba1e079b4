#include "ExceptionText.h"
#include "UExceptions.h"
#include "UPlatformErrors.h"
#include "UResourceUtils.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QResource>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
// Compiles the fixture's resource collection with rcc and registers it for the whole suite, as the
// build does for the program's own resources.
class ResourceLoading : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite, so rcc starts a single time. The outcome is
    // only recorded here; SetUp reports it for each test.
    static void SetUpTestSuite()
    {
        fDir = new QTemporaryDir();
        const QString rcc = QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + "/rcc";
        const QString qrc = PELORIN_FIXTURES_DIR "/encodings/resources/resources.qrc";
        // The compiled file stays in place until TearDownTestSuite, because Qt may map it into
        // memory instead of copying it.
        fRccFile = fDir->filePath("fixture.rcc");
        QProcess proc;
        proc.start(rcc, {"--binary", "-o", fRccFile, qrc});
        // The order of the conditions matters: exitCode() means something only once the process
        // has ended, and there is a file to register only after a successful run. An rcc that does
        // not start, takes over 30 seconds or returns non-zero leaves the flag false.
        fRegistered = proc.waitForFinished(30000) && proc.exitCode() == 0 &&
                      QResource::registerResource(fRccFile);
    }
    // Unregisters first, since deleting the QTemporaryDir removes the file that the registration
    // refers to.
    static void TearDownTestSuite()
    {
        QResource::unregisterResource(fRccFile);
        delete fDir;
        fDir = nullptr;
    }
    // A fatal failure in SetUp makes gtest skip the test body, so a failed build is reported as
    // such and not as a missing resource.
    void SetUp() override { ASSERT_TRUE(fRegistered) << "rcc could not build the fixture"; }

    // These are static because gtest creates a new fixture object for each test. The directory is
    // held by pointer so that it lives from suite set-up to tear-down and not until the program
    // exits.
    static inline QTemporaryDir* fDir = nullptr;
    static inline QString fRccFile;
    static inline bool fRegistered = false;
};
} // namespace

TEST(ResourceIdent, IntegerAndTextForms)
{
    EXPECT_EQ(TResIdent(23).Text(), "#23");
    EXPECT_EQ(TResIdent("page.html").Text(), "page.html");
    // Nil means that no ident was given: the default, zero and a null pointer all count as nil,
    // while an empty string is text and does not.
    EXPECT_TRUE(TResIdent().IsNil());
    EXPECT_TRUE(TResIdent(0).IsNil());
    EXPECT_TRUE(TResIdent(static_cast<const char*>(nullptr)).IsNil());
    EXPECT_FALSE(TResIdent("").IsNil());
    EXPECT_TRUE(TResIdent::FromText("#23").IsInteger());
    EXPECT_EQ(TResIdent::FromText("#23").Id(), 23);
    // Only "#" followed by plain decimal digits within range becomes an integer. Signs,
    // hexadecimal forms, a trailing blank, a bare "#", 70000 and digits without "#" all stay text.
    for (const char* text : {"#", "#x1", "#0x1F", "#$17", "#23 ", "#-5", "#+5", "#70000", "23"})
        EXPECT_FALSE(TResIdent::FromText(text).IsInteger()) << text;
    // One more than 16 bits can hold; the constructor asserts, whereas FromText keeps such a
    // number as text.
    EXPECT_THROW(TResIdent(65536), EAssertionFailed);
}

TEST(ResourceURLs, PathsAndURLs)
{
    EXPECT_EQ(MakeResourcePath("Pelorin"), "res://Pelorin/");
    // An integer ident has the text "#23", and its "#" is percent-encoded as %23, so the segment
    // reads %2323: the escape followed by the digits 23.
    EXPECT_EQ(MakeResourcePath("my app", RT_HTML), "res://my%20app/%2323/");
    EXPECT_EQ(MakeResourcePath("app", "TEXT"), "res://app/TEXT/");
    EXPECT_EQ(MakeResourceURL("Pelorin", "page.html", RT_HTML), "res://Pelorin/%2323/page.html");
    EXPECT_EQ(MakeResourceURL("Pelorin", "a b.html"), "res://Pelorin/a%20b.html");
    // The name comes before the type in the arguments but after it in the URL. The number 7
    // becomes "#7" and then %237.
    EXPECT_EQ(MakeResourceURL("Pelorin", 7, "My Type"), "res://Pelorin/My%20Type/%237");

    const QString module = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    EXPECT_EQ(TModuleHandle::Program().FileName(), module);
    // The module name is compared unescaped, so this holds only while the test program's file name
    // needs no percent-encoding.
    EXPECT_EQ(MakeResourcePath(TModuleHandle::Program(), RT_HTML), "res://" + module + "/%2323/");
    // A path made without a type ends in a slash, so a type and a name can be appended to it
    // directly.
    EXPECT_EQ(MakeResourceURL(TModuleHandle::Program(), "page.html", RT_HTML),
              MakeResourcePath(TModuleHandle::Program()) + "%2323/page.html");
    EXPECT_EQ(MakeResourceURL("page.html"), "res://" + module + "/page.html");
}

TEST(ResourceURLs, Preconditions)
{
    EXPECT_EQ(ExceptionText<EAssertionFailed>([] { MakeResourcePath(QString()); }),
              "MakeResourcePath: No ModuleName provided");
    EXPECT_EQ(ExceptionText<EAssertionFailed>([] { MakeResourceURL(QString(), "x"); }),
              "MakeResourceURL: No ModuleName provided");
    EXPECT_EQ(ExceptionText<EAssertionFailed>([] { MakeResourceURL("app", TResIdent()); }),
              "MakeResourceURL: ResName is nil");
}

TEST(ResourceURLs, MapToQtResourceFiles)
{
    // The module name does not appear in the resulting path. A URL without a type is looked up as
    // HTML, types 23 and 10 map to the folders html and rcdata, and another number such as 5 keeps
    // its "#5" form.
    const struct
    {
        const char* url;
        // An empty string means the URL is refused. Names are checked after decoding as well:
        // %2E%2E turns into ".." and a%2Fb into a name with a slash, and neither gets a path.
        const char* file;
    } cases[] = {
        {"res://Pelorin/%2323/page.html", ":/html/page.html"},
        {"res://Pelorin/page.html", ":/html/page.html"},
        {"RES://pelorin/%2310/data.bin", ":/rcdata/data.bin"},
        {"res://pelorin/%235/x", ":/#5/x"},
        {"res://pelorin/TEXT/hi.txt", ":/TEXT/hi.txt"},
        {"res://pelorin/a%20b.html?x=1#top", ":/html/a b.html"},
        {"res://pelorin/%2323/%2342", ":/html/#42"},
        // Not resource URLs of ours.
        {"http://pelorin/page.html", ""},
        {"res://pelorin/", ""},
        {"res://pelorin", ""},
        {"res:///page.html", ""},
        {"res://pelorin/%2323/sub/page.html", ""},
        {"res://pelorin/..", ""},
        {"res://pelorin/%2E%2E/x", ""},
        {"res://pelorin/a%2Fb", ""},
        {"res://pelorin/a%zz", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResourceFilePathFromURL(c.url), c.file) << c.url;
    // Building a URL and mapping it back must give the same path as asking for the name and type
    // directly.
    EXPECT_EQ(ResourceFilePathFromURL(MakeResourceURL("Pelorin", "page.html", RT_HTML)),
              ResourceFilePath("page.html", RT_HTML));
}

TEST_F(ResourceLoading, LoadsAndDecodes)
{
    const TModuleHandle prog = TModuleHandle::Program();
    EXPECT_EQ(LoadResourceAsString(prog, "page.html", RT_HTML, TEncodingType::etUTF8),
              QString::fromUtf8("<p>Grüße</p>\n"));
    // A nil type finds the same HTML resource, in line with URLs that leave the type out.
    EXPECT_EQ(LoadResourceAsString(prog, "page.html", TResIdent(), TEncodingType::etUTF8),
              QString::fromUtf8("<p>Grüße</p>\n"));
    EXPECT_EQ(LoadResourceAsString(prog, "ansi.txt", RT_RCDATA, TEncodingType::etSysDefault),
              QString::fromUtf8("Price: € 5\n"));
    // The byte-order mark stays in the text.
    EXPECT_EQ(LoadResourceAsString(prog, "hi.txt", "TEXT", TEncodingType::etUTF16LE),
              QChar(0xFEFF) + QStringLiteral("hi"));
}

TEST_F(ResourceLoading, MissingResourceRaisesNotFound)
{
    try {
        LoadResourceAsString(TModuleHandle::Program(), "missing.html", RT_HTML,
                             TEncodingType::etUTF8);
        // Reached only if nothing was thrown; an exception of another type would leave the test
        // and fail it too.
        ADD_FAILURE() << "no error";
    } catch (const EResNotFound& e) {
        EXPECT_EQ(e.Message(), "Resource missing.html not found");
    }
    // Right name, wrong type.
    EXPECT_THROW(LoadResourceAsString(TModuleHandle::Program(), "page.html", RT_RCDATA,
                                      TEncodingType::etUTF8),
                 EResNotFound);
}
