#include "UIniDataLoader.h"

#include "UDelphiRTL.h"
#include "UFormat.h"
#include "UMainDBFileReader.h"
#include "UStrUtils.h"

#include <QFileInfo>
#include <algorithm>

// ---------------------------------------------------------------------------------------------
// TMemIniFile

namespace
{
constexpr std::size_t cSectionsForKeyMatches = 16;

QString FoldKey(const QString& name)
{
    return name.toCaseFolded();
}
} // namespace

TMemIniFile::TMemIniFile(const QStringList& lines)
{
    SetStrings(lines);
}

TMemIniFile::~TMemIniFile() = default;

void TMemIniFile::SetStrings(const QStringList& lines)
{
    fSections.clear();
    fIndex.clear();
    fExactIndex.clear();
    fLastSection = nullptr;
    fLastSectionName.clear();
    fKeyMatches.clear();
    fKeys.clear();
    fNarrowValues.clear();
    fWideValues.clear();
    QHash<QString, int> keyIDs;
    TSection* current = nullptr;
    for (const QString& rawLine : lines) {
        const QString line = StrTrim(rawLine);
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = StrTrim(line.mid(1, line.size() - 2));
            const QString key = FoldKey(name);
            auto it = fIndex.constFind(key);
            if (it == fIndex.constEnd()) {
                fIndex.insert(key, int(fSections.size()));
                fExactIndex.insert(name, int(fSections.size()));
                fSections.push_back(TSection{name, {}});
                current = &fSections.back();
            } else {
                current = &fSections[*it];
            }
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!current || eq < 0)
            continue;
        const QString key = StrTrim(line.left(eq));
        if (FindEntry(*current, QStringView(key)))
            continue;
        const QString value = StrTrim(line.mid(eq + 1));
        auto id = keyIDs.constFind(key);
        if (id == keyIDs.constEnd()) {
            id = keyIDs.insert(key, int(fKeys.size()));
            fKeys.append(key);
        }
        const bool wide =
            std::any_of(value.begin(), value.end(), [](QChar c) { return c.unicode() > 0x7F; });
        TEntry entry{wide ? fWideValues.size() : fNarrowValues.size(), int(value.size()), *id,
                     wide};
        if (wide)
            fWideValues.append(value);
        else
            fNarrowValues.append(value.toLatin1());
        current->Entries.push_back(entry);
    }
    fNarrowValues.squeeze();
    fWideValues.squeeze();
    for (TSection& section : fSections)
        section.Entries.shrink_to_fit();
}

QStringList TMemIniFile::ReadSections() const
{
    QStringList result;
    result.reserve(qsizetype(fSections.size()));
    for (const TSection& s : fSections)
        result.append(s.Name);
    return result;
}

bool TMemIniFile::SectionExists(const QString& section) const
{
    return FindSection(section) != nullptr;
}

const TMemIniFile::TSection* TMemIniFile::FindSection(const QString& section) const
{
    if (fLastSection && section == fLastSectionName)
        return fLastSection;
    const TSection* found = nullptr;
    auto exact = fExactIndex.constFind(section);
    if (exact != fExactIndex.constEnd()) {
        found = &fSections[*exact];
    } else {
        auto folded = fIndex.constFind(FoldKey(section));
        found = folded == fIndex.constEnd() ? nullptr : &fSections[*folded];
    }
    if (found) {
        fLastSectionName = section;
        fLastSection = found;
    }
    return found;
}

std::optional<QString> TMemIniFile::FindValue(const QString& section, const QString& key) const
{
    const TSection* sec = FindSection(section);
    const TEntry* entry = sec ? FindEntry(*sec, key) : nullptr;
    if (!entry)
        return std::nullopt;
    return Value(*entry);
}

QString TMemIniFile::Value(const TEntry& entry) const
{
    if (entry.Wide)
        return fWideValues.mid(entry.ValuePos, entry.ValueLen);
    return QString::fromLatin1(fNarrowValues.constData() + entry.ValuePos, entry.ValueLen);
}

const TMemIniFile::TEntry* TMemIniFile::FindEntry(const TSection& section, QStringView key) const
{
    for (const TEntry& e : section.Entries) {
        if (fKeys[e.KeyID] == key)
            return &e;
    }
    for (const TEntry& e : section.Entries) {
        if (QStringView(fKeys[e.KeyID]).compare(key, Qt::CaseInsensitive) == 0)
            return &e;
    }
    return nullptr;
}

const TMemIniFile::TEntry* TMemIniFile::FindEntry(const TSection& section, const QString& key) const
{
    // Working the matches out costs about as much as a few plain searches: worth it only for a
    // file of many sections.
    if (fSections.size() < cSectionsForKeyMatches)
        return FindEntry(section, QStringView(key));
    auto match = fKeyMatches.constFind(key);
    if (match == fKeyMatches.constEnd()) {
        TKeyMatch m;
        m.SameText.resize(std::size_t(fKeys.size()));
        for (qsizetype id = 0; id < fKeys.size(); ++id) {
            if (m.ExactID < 0 && fKeys[id] == key)
                m.ExactID = int(id);
            m.SameText[std::size_t(id)] =
                QStringView(fKeys[id]).compare(key, Qt::CaseInsensitive) == 0;
        }
        match = fKeyMatches.emplace(key, std::move(m));
    }
    for (const TEntry& e : section.Entries) {
        if (e.KeyID == match->ExactID)
            return &e;
    }
    for (const TEntry& e : section.Entries) {
        if (match->SameText[std::size_t(e.KeyID)])
            return &e;
    }
    return nullptr;
}

QString TMemIniFile::ReadString(const QString& section, const QString& key,
                                const QString& def) const
{
    std::optional<QString> value = FindValue(section, key);
    return value ? std::move(*value) : def;
}

int TMemIniFile::ReadInteger(const QString& section, const QString& key, int def) const
{
    const QString value = ReadString(section, key, QString());
    return value.isEmpty() ? def : StrToIntDef(value, def);
}

bool TMemIniFile::ReadBool(const QString& section, const QString& key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

// ---------------------------------------------------------------------------------------------
// TDatabaseFileMapper

QString TDatabaseFileMapper::AlternateName(const QString& fileName, const QString& suffix)
{
    // The extension starts at the last dot of the file's own name, not of a folder.
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot <= slash)
        return fileName + suffix;
    return fileName.left(dot) + suffix + fileName.mid(dot);
}

std::shared_ptr<IStringList> TDatabaseFileMapper::GetRelatedFiles(const QString& fileName)
{
    auto result = std::make_shared<TIStringList>();
    const QString candidates[] = {fileName, AlternateName(fileName, QStringLiteral(".3")),
                                  AlternateName(fileName, QStringLiteral(".4"))};
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isFile())
            result->Add(candidate);
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// TDatabasePreprocessor

namespace
{
const QString cEndIf = QStringLiteral(";#end-if");
const QString cDirectivePrefix = QStringLiteral(";#");

TVersionNumber DirectiveVersion(const QStringList& words, int idx, const QString& directive)
{
    if (idx >= words.size())
        return TVersionNumber::Nul();
    try {
        return TVersionNumber::Parse(words[idx]);
    } catch (const std::exception&) {
        // A malformed version would otherwise escape as a conversion fault; name the line.
        throw EDatabaseIniFile(EAssignable::Fmt(
            QStringLiteral("Invalid version number \"%s\" in database directive \"%s\""),
            {words[idx], directive}));
    }
}
} // namespace

TDatabasePreprocessor::TDatabasePreprocessor() : fVersion(TVersionInfo::ProductVerNum()) {}

TDatabasePreprocessor::TDatabasePreprocessor(const TVersionNumber& version) : fVersion(version) {}

bool TDatabasePreprocessor::Evaluate(const QString& directive, bool& isDirective) const
{
    enum class TOp
    {
        lt,
        gt,
        inrange,
        eq,
        neq
    };
    static const std::pair<QString, TOp> cDirectives[] = {
        {QStringLiteral(";#if-ver-lt"), TOp::lt},
        {QStringLiteral(";#if-ver-gt"), TOp::gt},
        {QStringLiteral(";#if-ver-inrange"), TOp::inrange},
        {QStringLiteral(";#if-ver-eq"), TOp::eq},
        {QStringLiteral(";#if-ver-neq"), TOp::neq},
    };
    isDirective = false;
    for (const auto& [prefix, op] : cDirectives) {
        if (!directive.startsWith(prefix))
            continue;
        isDirective = true;
        const QStringList words = directive.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const TVersionNumber v1 = DirectiveVersion(words, 1, directive);
        switch (op) {
        case TOp::lt:
            return fVersion < v1;
        case TOp::gt:
            return fVersion > v1;
        case TOp::eq:
            return fVersion == v1;
        case TOp::neq:
            return fVersion != v1;
        case TOp::inrange:
            if (words.size() < 3)
                return false;
            return fVersion >= v1 && fVersion <= DirectiveVersion(words, 2, directive);
        }
    }
    return false;
}

std::shared_ptr<IStringList>
TDatabasePreprocessor::PreProcess(const std::shared_ptr<IStringList>& lines) const
{
    auto result = std::make_shared<TIStringList>();
    const QStringList src = lines ? lines->ToArray() : QStringList();
    QStringList out;
    out.reserve(src.size());
    for (qsizetype i = 0; i < src.size(); ++i) {
        const QString line = StrTrim(src[i]);
        bool isDirective = false;
        const bool taken = Evaluate(line, isDirective);
        if (isDirective) {
            for (++i; i < src.size() && StrTrim(src[i]) != cEndIf; ++i) {
                if (taken)
                    out.append(src[i]);
            }
            continue;
        }
        if (!line.startsWith(cDirectivePrefix))
            out.append(line);
    }
    result->CopyFrom(out, true);
    return result;
}

// ---------------------------------------------------------------------------------------------
// TDatabaseIniFile

TDatabaseIniFile::TDatabaseIniFile(const TMainDBFileReader& fileReader, const QString& fileName)
{
    Load(fileReader, fileName, TDatabasePreprocessor());
}

TDatabaseIniFile::TDatabaseIniFile(const TMainDBFileReader& fileReader, const QString& fileName,
                                   const TVersionNumber& version)
{
    Load(fileReader, fileName, TDatabasePreprocessor(version));
}

void TDatabaseIniFile::Load(const TMainDBFileReader& fileReader, const QString& fileName,
                            const TDatabasePreprocessor& preprocessor)
{
    const std::shared_ptr<IStringList> files = TDatabaseFileMapper::GetRelatedFiles(fileName);
    if (files->Count() == 0)
        throw EDatabaseIniFile(EAssignable::Fmt(
            QStringLiteral("Neither category file \"%s\" nor its alternate exists."),
            {QFileInfo(fileName).fileName()}));
    auto lines = std::make_shared<TIStringList>();
    for (const QString& file : *files)
        lines->Add(fileReader.ReadAllStrings(file));
    SetStrings(preprocessor.PreProcess(lines)->ToArray());
}

QString TDatabaseIniFile::ReadString(const QString& section, const QString& key,
                                     const QString& def) const
{
    QString value = TMemIniFile::ReadString(section, key, def);
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        value = value.mid(1, value.size() - 2);
    return value;
}
