/*
 * Keeps the program's settings in sections of two ini files, one for the user and one in common.
 * TIniSettings hands out section objects; each holds its own list of "Name=Value" lines, and the
 * getters and setters work on that list alone, turning typed values into text and back. The file
 * is touched only by Load, which replaces the list, and Save, which rewrites the whole section,
 * both under FileLock. A change is therefore lost unless Save is called, and of two objects for
 * the same section the last one saved wins.
 */
#include "USettings.h"

#include "UAppInfo.h"
#include "UDelphiRTL.h"
#include "UEncryptor.h"
#include "UFormat.h"
#include "UHexUtils.h"
#include "UIStringList.h"
#include "UStrUtils.h"
#include "UUnicodeIniFile.h"

#include <QDir>
#include <QLocale>
#include <array>
#include <cmath>
#include <mutex>

namespace
{
// Every load and save of a configuration file runs under this lock, so that one section's erase
// and rewrite never interleaves with another thread reading or writing the same file.
std::mutex& FileLock()
{
    static std::mutex lock;
    return lock;
}

struct TSectionInfo
{
    const char* Name;
    TSettingsStorageId Storage;
};

// Indexed by the number of the section identifier, so the rows must stay in the order of
// TSettingsSectionId; a row out of place would send settings to another section or file. Only
// "Application" is kept in the common file.
constexpr std::array<TSectionInfo, 14> kSections{{
    {"FindText", TSettingsStorageId::ssUser},
    {"FindCompiler", TSettingsStorageId::ssUser},
    {"FindXRefs", TSettingsStorageId::ssUser},
    {"Cmp", TSettingsStorageId::ssUser},
    {"Application", TSettingsStorageId::ssCommon},
    {"Prefs", TSettingsStorageId::ssUser},
    {"UserInfo", TSettingsStorageId::ssUser},
    {"ProxyServer", TSettingsStorageId::ssUser},
    {"UnitList", TSettingsStorageId::ssUser},
    {"DuplicateSnippet", TSettingsStorageId::ssUser},
    {"Favourites", TSettingsStorageId::ssUser},
    {"WindowState", TSettingsStorageId::ssUser},
    {"Database", TSettingsStorageId::ssUser},
    {"UpdateChecks", TSettingsStorageId::ssUser},
}};

const TSectionInfo& Info(TSettingsSectionId id)
{
    return kSections.at(std::size_t(id));
}

// Name=value lines matched by name without regard to case, as a list of name and value pairs.
qsizetype IndexOfName(const QStringList& values, const QString& name)
{
    // With duplicate names the first line is the one read, replaced or deleted. A line without "="
    // counts as a name with no value.
    for (qsizetype i = 0; i < values.size(); ++i) {
        const qsizetype eq = values[i].indexOf(QLatin1Char('='));
        const QString itemName = eq < 0 ? values[i] : values[i].left(eq);
        if (itemName.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString NameOf(const QString& line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? line : line.left(eq);
}

QString ValueOf(const QString& line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.mid(eq + 1);
}

// Floats are stored with "." so that the file reads back whatever the locale. Files written by a
// build that used the locale's separator still read: the locale's form is tried second.
bool TryReadFloat(const QString& text, double& value)
{
    for (const auto& [name, special] :
         {std::pair{"NAN", qQNaN()}, std::pair{"INF", qInf()}, std::pair{"-INF", -qInf()}}) {
        if (text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
            value = special;
            return true;
        }
    }
    QLocale c = QLocale::c();
    // Without this option the C locale would take "1,234" as 1234; refused here, it goes on to the
    // user's locale, where a decimal comma makes it 1.234.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    value = c.toDouble(StrTrim(text), &ok);
    if (ok)
        return true;
    QLocale user;
    user.setNumberOptions(QLocale::RejectGroupSeparator);
    value = user.toDouble(StrTrim(text), &ok);
    return ok;
}

[[noreturn]] void BadDateTime(const QString& text)
{
    throw EConvertError(Format(QStringLiteral("'%s' is not a valid date and time"), {text}));
}

int DateField(const QString& text, int pos1, int len)
{
    // Pos1 counts from 1. A text that ends too early gives a shorter part, which the length test
    // refuses.
    const QString part = text.mid(pos1 - 1, len);
    bool ok = part.size() == len;
    for (const QChar c : part)
        ok = ok && c.isDigit() && c.unicode() < 128;
    if (!ok)
        BadDateTime(text);
    return StrToInt(part);
}

// One section in memory. It has no lock of its own: FileLock guards the file, not fValues, so an
// object shared between threads needs protection by its users.
class TIniSettingsSection : public TIniSettingsBase, public ISettingsSection
{
public:
    TIniSettingsSection(const QString& sectionName, TSettingsStorageId storage)
        : fSectionName(sectionName), fStorage(storage)
    {
    }

    int GetItemCount() const override { return int(fValues.size()); }
    bool ItemExists(const QString& name) const override { return IndexOfName(fValues, name) >= 0; }
    void DeleteItem(const QString& name) override
    {
        const qsizetype i = IndexOfName(fValues, name);
        if (i >= 0)
            fValues.removeAt(i);
    }
    void ClearItems() override { fValues.clear(); }

    void Save() override
    {
        // A line break in a name or value would split the item and plant the rest of the text in
        // the file as items of its own; such an item is refused before anything is written.
        for (const QString& line : fValues)
            CheckStorable(NameOf(line), ValueOf(line));
        std::lock_guard guard(FileLock());
        TUnicodeIniFile ini = CreateStorage(fStorage);
        // Erasing first removes from the file the items that were deleted from the list; writing
        // alone would leave them there.
        ini.EraseSection(fSectionName);
        for (const QString& line : fValues)
            ini.WriteString(fSectionName, NameOf(line), ValueOf(line));
        ini.UpdateFile();
    }

    void Load() override
    {
        std::lock_guard guard(FileLock());
        const TUnicodeIniFile ini = CreateStorage(fStorage);
        fValues = ini.ReadSectionValues(fSectionName);
    }

    bool GetBoolean(const QString& name, bool def) const override
    {
        // A missing item and an empty one both give the default. Any text other than the four
        // words below counts as true, "2" and "off" included.
        const QString v = GetItemValue(name);
        if (v.isEmpty())
            return def;
        for (const char* no : {"0", "false", "no", "n"})
            if (v.compare(QLatin1String(no), Qt::CaseInsensitive) == 0)
                return false;
        return true;
    }
    void SetBoolean(const QString& name, bool value) override
    {
        SetItemValue(name, value ? QStringLiteral("True") : QStringLiteral("False"));
    }

    int GetInteger(const QString& name, int def) const override
    {
        return StrToIntDef(GetItemValue(name), def);
    }
    void SetInteger(const QString& name, int value) override
    {
        SetItemValue(name, QString::number(value));
    }

    QString GetString(const QString& name, const QString& def) const override
    {
        // An item saved as an empty string reads back as Def, so emptiness cannot be told from
        // absence here; ItemExists can tell.
        const QString v = GetItemValue(name);
        return v.isEmpty() ? def : v;
    }
    void SetString(const QString& name, const QString& value) override
    {
        SetItemValue(name, value);
    }

    double GetFloat(const QString& name, double def) const override
    {
        double v = 0;
        return TryReadFloat(GetItemValue(name), v) ? v : def;
    }
    void SetFloat(const QString& name, double value) override
    {
        if (std::isnan(value))
            SetItemValue(name, QStringLiteral("NAN"));
        else if (std::isinf(value))
            SetItemValue(name, value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF"));
        else
            SetItemValue(name, Format(QStringLiteral("%g"), {value}));
    }

    QDateTime GetDateTime(const QString& name, const QDateTime& def) const override
    {
        const QString v = GetItemValue(name);
        if (v.isEmpty())
            return def;
        try {
            // The stored text carries no time zone, so Def decides how it is read: as UTC when Def
            // is UTC, otherwise as local time.
            return ParseDateTime(v, def.timeSpec() == Qt::UTC ? Qt::UTC : Qt::LocalTime);
        } catch (const EConvertError& e) {
            // The file may have been edited by hand: that is bad input, not a fault of ours.
            throw ESettings(Format(QStringLiteral("Setting \"%s\" of section %s is not a date "
                                                  "and time: %s"),
                                   {name, fSectionName, e.Message()}));
        }
    }
    void SetDateTime(const QString& name, const QDateTime& value) override
    {
        // Milliseconds and the zone are not written. A UTC value comes back as the same moment
        // only when read with a UTC default.
        SetItemValue(name, value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }

    QString GetEncryptedString(const QString& name) const override
    {
        // Undoes SetEncryptedString step by step: hex to bytes, decryption, then UTF-8. Text that
        // is not hex gives an empty string.
        QByteArray bytes;
        if (!TryHexToBytes(GetItemValue(name), bytes))
            return QString();
        // A damaged value decodes with replacement characters rather than failing.
        return QString::fromUtf8(TEncryptor::Decrypt(bytes));
    }
    void SetEncryptedString(const QString& name, const QString& value) override
    {
        // Encrypted bytes may hold any value, line breaks too, which Save would refuse; as hex
        // digits they fit in an ini line.
        SetItemValue(name, BytesToHex(TEncryptor::Encrypt(value.toUtf8())));
    }

    std::shared_ptr<IStringList> GetStrings(const QString& countName,
                                            const QString& itemFmt) const override
    {
        auto result = std::make_shared<TIStringList>();
        // Items are numbered from 0: with a count of 2 and the format "Item%d" it reads "Item0"
        // and "Item1". A missing item is added as an empty string, and a missing count gives an
        // empty list.
        const int count = GetInteger(countName, 0);
        for (int i = 0; i < count; ++i)
            result->Add(GetItemValue(Format(itemFmt, {i})));
        return result;
    }
    void SetStrings(const QString& countName, const QString& itemFmt,
                    const std::shared_ptr<IStringList>& value) override
    {
        Assert(bool(value), "TIniSettingsSection.SetStrings: Value is nil");
        SetInteger(countName, value->Count());
        for (int i = 0; i < value->Count(); ++i)
            SetItemValue(Format(itemFmt, {i}), value->GetItem(i));
    }

private:
    QString GetItemValue(const QString& name) const
    {
        const qsizetype i = IndexOfName(fValues, name);
        return i < 0 ? QString() : ValueOf(fValues[i]);
    }

    // An empty value keeps the item, as "Name=".
    void SetItemValue(const QString& name, const QString& value)
    {
        // A name that matches in another case is replaced where it stands and takes the new
        // spelling; a new name goes to the end.
        const QString line = name + QLatin1Char('=') + value;
        const qsizetype i = IndexOfName(fValues, name);
        if (i >= 0)
            fValues[i] = line;
        else
            fValues.append(line);
    }

    void CheckStorable(const QString& name, const QString& value) const
    {
        auto hasBreak = [](const QString& s) {
            return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n'));
        };
        if (hasBreak(name) || hasBreak(value))
            throw ESettings(Format(QStringLiteral("Setting \"%s\" of section %s cannot be saved: "
                                                  "settings may not contain line breaks"),
                                   {name, fSectionName}));
    }

    static QDateTime ParseDateTime(const QString& text, Qt::TimeSpec spec)
    {
        // The fields sit where SetDateTime's "yyyy-MM-dd HH:mm:ss" puts them: the month at
        // characters 6 and 7, the hour at 12 and 13. The characters between the fields are not
        // examined.
        const QDate date(DateField(text, 1, 4), DateField(text, 6, 2), DateField(text, 9, 2));
        const QTime time(DateField(text, 12, 2), DateField(text, 15, 2), DateField(text, 18, 2));
        if (!date.isValid() || !time.isValid())
            BadDateTime(text);
        return QDateTime(date, time, spec);
    }

    QString fSectionName;
    TSettingsStorageId fStorage;
    QStringList fValues;
};
} // namespace

TIniSettingsBase::TIniSettingsBase()
{
    // Both folders must exist before CreateStorage can create a file in them. A section object is
    // a TIniSettingsBase too, so this also runs for each section created.
    QDir().mkpath(TAppInfo::UserAppDir());
    QDir().mkpath(TAppInfo::CommonAppDir());
}

TSettingsStorageId TIniSettingsBase::StorageForSection(TSettingsSectionId section)
{
    return Info(section).Storage;
}

QString TIniSettingsBase::StorageName(TSettingsStorageId storage)
{
    switch (storage) {
    case TSettingsStorageId::ssUser:
        return TAppInfo::UserConfigFileName();
    case TSettingsStorageId::ssCommon:
        return TAppInfo::AppConfigFileName();
    }
    throw EBug("TIniSettingsBase.StorageName: unknown storage type");
}

QString TIniSettingsBase::SectionName(TSettingsSectionId section, const QString& subSection)
{
    QString name = QString::fromLatin1(Info(section).Name);
    // "FindText" with the subsection "Last" becomes "FindText:Last", a section of its own in the
    // same file.
    if (!subSection.isEmpty())
        name += QLatin1Char(':') + subSection;
    return name;
}

TUnicodeIniFile TIniSettingsBase::CreateStorage(TSettingsStorageId storage)
{
    // Save and Load call this while holding FileLock, so two threads cannot both find the file
    // missing and one empty what the other wrote.
    const QString fileName = StorageName(storage);
    // A new file starts as a bare UTF-16 LE byte-order mark, so that it stays UTF-16 for good.
    if (!QFileInfo::exists(fileName))
        TUnicodeIniFile::CreateEmptyFile(fileName);
    return TUnicodeIniFile(fileName);
}

std::shared_ptr<ISettingsSection> TIniSettings::ReadSection(TSettingsSectionId section,
                                                            const QString& subSection)
{
    auto result = CreateSection(section, subSection);
    result->Load();
    return result;
}

std::shared_ptr<ISettingsSection> TIniSettings::EmptySection(TSettingsSectionId section,
                                                             const QString& subSection)
{
    // Nothing is read here, yet saving this section still erases the stored one first, so the old
    // items are replaced, not merged.
    return CreateSection(section, subSection);
}

std::shared_ptr<ISettingsSection> TIniSettings::CreateSection(TSettingsSectionId section,
                                                              const QString& subSection)
{
    return std::make_shared<TIniSettingsSection>(SectionName(section, subSection),
                                                 StorageForSection(section));
}

std::shared_ptr<ISettings> Settings()
{
    // Built on the first call, which C++ guarantees happens once even with several threads.
    // Callers share this store, but each section they ask for is a separate object.
    static const std::shared_ptr<ISettings> store = std::make_shared<TIniSettings>();
    return store;
}
