// Settings files: the ini reader keeps what it reads, so a file written back reads the same; and
// every setting of every section reads through the settings store as a value or a default (or
// the store's own error), whatever the file holds.

#include "FuzzCommon.h"

#include "UAppInfo.h"
#include "UEncodings.h"
#include "USettings.h"
#include "UUnicodeIniFile.h"

namespace
{
// The section names and item names the file's text shows.
void Names(const QString& text, QStringList& sections, QStringList& items)
{
    // Trimming takes off the CR of a CR LF ending as well as outer spaces, so the tests below see
    // the bare line.
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        // The bracket test comes first, so "[a=b]" is the section "a=b" and not an item, while "
        // key = 1" gives the item "key". Repeated names are kept.
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')))
            sections << line.mid(1, line.size() - 2);
        else if (line.contains(QLatin1Char('=')))
            items << line.left(line.indexOf(QLatin1Char('='))).trimmed();
    }
}

QString Dump(const TUnicodeIniFile& ini, const QStringList& sections)
{
    QString out;
    for (const QString& s : sections)
        out += QStringLiteral("[") + s + QStringLiteral("]\n") +
               ini.ReadSectionValues(s).join(QLatin1Char('\n')) + QStringLiteral("\n");
    return out;
}

// Kept by hand: a section id that is not listed here is not read by the fuzzer.
const TSettingsSectionId cSections[] = {
    TSettingsSectionId::ssFindText,    TSettingsSectionId::ssFindCompiler,
    TSettingsSectionId::ssFindXRefs,   TSettingsSectionId::ssCompilerInfo,
    TSettingsSectionId::ssApplication, TSettingsSectionId::ssPreferences,
    TSettingsSectionId::ssUserInfo,    TSettingsSectionId::ssProxyServer,
    TSettingsSectionId::ssUnits,       TSettingsSectionId::ssDuplicateSnippet,
    TSettingsSectionId::ssFavourites,  TSettingsSectionId::ssWindowState,
    TSettingsSectionId::ssDatabase,    TSettingsSectionId::ssUpdateChecks};
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Init(argc, argv, fuzz::TAppKind::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzz::Bytes(data, size);
    const QString dir = fuzz::FreshDir(QStringLiteral("ini"));
    const QString in = QDir(dir).filePath(QStringLiteral("in.ini"));
    const QString out = QDir(dir).filePath(QStringLiteral("out.ini"));
    fuzz::WriteFileBytes(in, bytes);

    std::unique_ptr<TUnicodeIniFile> first;
    if (!fuzz::Guard([&] { first = std::make_unique<TUnicodeIniFile>(in); }))
        return 0;
    QByteArray written;
    fuzz::Guard([&] { written = first->ToBytes(); });
    fuzz::WriteFileBytes(out, written);
    std::unique_ptr<TUnicodeIniFile> second;
    // No Guard here: the program wrote this file itself, so even its own EPelorin error counts as
    // a failure.
    try {
        second = std::make_unique<TUnicodeIniFile>(out);
    } catch (const EPelorin& e) {
        fuzz::Fail("an ini file written back does not read", e.Message());
    }
    QStringList sections, items;
    fuzz::Guard([&] {
        // The first two bytes are the place of a UTF-16 byte-order mark. Left in, a mark would
        // stand before the first "[" and hide that section from Names.
        Names(TEncoding::Unicode()->GetString(written.mid(2)), sections, items);
        fuzz::Check(second->ToBytes() == written, "an ini file written back writes differently");
        // Both objects are asked for the same sections, taken from the written text, so a
        // difference can only come from the values they return.
        fuzz::Check(Dump(*first, sections) == Dump(*second, sections),
                    "an ini file written back reads differently",
                    fuzz::Escaped(Dump(*first, sections)) + QStringLiteral("\n") +
                        fuzz::Escaped(Dump(*second, sections)));
    });

    // The same bytes as the user's configuration file, read through the settings store.
    const QString config = TAppInfo::UserConfigFileName();
    QDir().mkpath(QFileInfo(config).path());
    fuzz::WriteFileBytes(config, bytes);
    // Bounds the work for one input: 14 sections with 32 names and six reads each make at most
    // 2688 reads. A shorter list is kept whole.
    items = items.mid(0, 32);
    for (TSettingsSectionId id : cSections) {
        // One guard for each section, so an error that ends the reads of one section leaves the
        // others to be tried.
        fuzz::Guard([&] {
            const auto section = Settings()->ReadSection(id);
            (void)section->GetItemCount();
            // The names come from the whole file and are tried in every section, so many are
            // missing from the section at hand and take the default path (7, true, 1.5).
            for (const QString& name : items) {
                (void)section->GetString(name);
                (void)section->GetInteger(name, 7);
                (void)section->GetBoolean(name, true);
                (void)section->GetFloat(name, 1.5);
                (void)section->GetDateTime(name);
                (void)section->GetEncryptedString(name);
            }
        });
    }
    return 0;
}
