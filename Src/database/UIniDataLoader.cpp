#include "UIniDataLoader.h"

#include "UDelphiRTL.h"
#include "UFormat.h"
#include "UIOUtils.h"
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
    // Names of ASCII characters alone (nearly every section name) fold to their lower case,
    // at a fraction of the cost of a full case folding; a name already folded is shared.
    qsizetype upper = -1;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        if (c >= 0x80)
            return name.toCaseFolded();
        if (upper < 0 && c >= u'A' && c <= u'Z')
            upper = i;
    }
    if (upper < 0)
        return name;
    QString folded = name;
    QChar* out = folded.data();
    for (qsizetype i = upper; i < folded.size(); ++i) {
        const char16_t c = out[i].unicode();
        if (c >= u'A' && c <= u'Z')
            out[i] = QChar(char16_t(c - u'A' + u'a'));
    }
    return folded;
}

// StrIsWhiteSpaceChar with the printable ASCII characters, which are none, answered here.
bool IsWhiteSpace(QChar ch)
{
    const char16_t c = ch.unicode();
    return c > 0x20 && c < 0x7F ? false : StrIsWhiteSpaceChar(ch);
}

// StrTrim on a view: no copy is made.
QStringView TrimView(QStringView text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && IsWhiteSpace(text[from]))
        ++from;
    while (to > from && IsWhiteSpace(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}
} // namespace

TMemIniFile::TMemIniFile(const QStringList& lines)
{
    SetStrings(lines);
}

TMemIniFile::~TMemIniFile() = default;

void TMemIniFile::SetStrings(const QStringList& lines)
{
    SetLines([&lines](const TLineSink& sink) {
        for (const QString& line : lines)
            sink(line);
    });
}

void TMemIniFile::SetLines(const TLineSource& lines)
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
    fKeyClasses.clear();
    QHash<QString, int> keyIDs;
    // Each new key's class is worked out once, so that finding a repeated key in a section
    // compares no text.
    std::vector<int>& keyClasses = fKeyClasses;
    TSection* current = nullptr;
    // The key ID at each place of the section before: sections mostly list the same keys in the
    // same order, and a key found there needs neither a copy nor a hash.
    std::vector<int> previousKeys;
    std::vector<int> currentKeys;
    lines([&](const QStringView rawLine) {
        const QStringView line = TrimView(rawLine);
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            return;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = TrimView(line.mid(1, line.size() - 2)).toString();
            const QString key = FoldKey(name);
            auto it = fIndex.constFind(key);
            if (it == fIndex.constEnd()) {
                fIndex.insert(key, int(fSections.size()));
                fExactIndex.insert(name, int(fSections.size()));
                fSections.push_back(TSection{name, {}});
                current = &fSections.back();
                // Sections mostly hold as many keys as the one before.
                current->Entries.reserve(currentKeys.size());
            } else {
                current = &fSections[*it];
            }
            if (!currentKeys.empty())
                previousKeys.swap(currentKeys);
            currentKeys.clear();
            return;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!current || eq < 0)
            return;
        const QStringView key = TrimView(line.left(eq));
        int id = -1;
        if (currentKeys.size() < previousKeys.size()) {
            const int hint = previousKeys[currentKeys.size()];
            if (fKeys[hint] == key)
                id = hint;
        }
        if (id < 0) {
            const QString keyText = key.toString();
            auto found = keyIDs.constFind(keyText);
            if (found != keyIDs.constEnd()) {
                id = *found;
            } else {
                id = int(fKeys.size());
                keyIDs.insert(keyText, id);
                fKeys.append(keyText);
                int keyClass = id;
                for (int other = 0; other < id; ++other) {
                    if (keyClasses[std::size_t(other)] == other &&
                        fKeys[other].size() == key.size() &&
                        QStringView(fKeys[other]).compare(key, Qt::CaseInsensitive) == 0) {
                        keyClass = other;
                        break;
                    }
                }
                keyClasses.push_back(keyClass);
            }
        }
        currentKeys.push_back(id);
        // The first occurrence of a key in the section is the one read.
        const int keyClass = keyClasses[std::size_t(id)];
        if (std::any_of(current->Entries.begin(), current->Entries.end(), [&](const TEntry& e) {
                return keyClasses[std::size_t(e.KeyID)] == keyClass;
            }))
            return;
        const QStringView value = TrimView(line.mid(eq + 1));
        const bool wide =
            std::any_of(value.begin(), value.end(), [](QChar c) { return c.unicode() > 0x7F; });
        TEntry entry{wide ? fWideValues.size() : fNarrowValues.size(), int(value.size()), id, wide};
        if (wide) {
            fWideValues.append(value);
        } else {
            const qsizetype pos = fNarrowValues.size();
            fNarrowValues.resize(pos + value.size());
            char* out = fNarrowValues.data() + pos;
            for (const QChar c : value)
                *out++ = char(c.unicode());
        }
        current->Entries.push_back(entry);
    });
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
    // Keys equal ignoring case are as long as each other (letters are folded one code unit at
    // a time): most keys asked for are in no section, and the lengths rule nearly all out. One
    // pass finds the key as written or else the first equal ignoring case.
    const TEntry* sameText = nullptr;
    for (const TEntry& e : section.Entries) {
        const QString& other = fKeys[e.KeyID];
        if (other.size() != key.size())
            continue;
        if (other == key)
            return &e;
        if (!sameText && QStringView(other).compare(key, Qt::CaseInsensitive) == 0)
            sameText = &e;
    }
    return sameText;
}

const TMemIniFile::TEntry* TMemIniFile::FindEntry(const TSection& section, const QString& key) const
{
    // Working the matches out costs about as much as a few plain searches: worth it only for a
    // file of many sections.
    if (fSections.size() < cSectionsForKeyMatches)
        return FindEntry(section, QStringView(key));
    auto match = fKeyMatches.constFind(key);
    if (match == fKeyMatches.constEnd()) {
        int keyClass = -1;
        for (qsizetype id = 0; id < fKeys.size(); ++id) {
            if (fKeys[id].size() == key.size() &&
                QStringView(fKeys[id]).compare(key, Qt::CaseInsensitive) == 0) {
                keyClass = fKeyClasses[std::size_t(id)];
                break;
            }
        }
        match = fKeyMatches.insert(key, keyClass);
    }
    // Most compiler keys are in no section of the file at all.
    if (*match < 0)
        return nullptr;
    for (const TEntry& e : section.Entries) {
        if (fKeyClasses[std::size_t(e.KeyID)] == *match)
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

QString TMemIniFile::PeekString(const QString& section, const QString& key, const QString& def,
                                TPeekBuffer& buffer) const
{
    const TSection* sec = FindSection(section);
    const TEntry* entry = sec ? FindEntry(*sec, key) : nullptr;
    if (!entry)
        return def;
    if (entry->Wide)
        return QString::fromRawData(fWideValues.constData() + entry->ValuePos, entry->ValueLen);
    // An empty value needs no room; a long one is copied as ReadString copies it.
    if (entry->ValueLen == 0 || std::size_t(entry->ValueLen) > std::size(buffer.Chars))
        return Value(*entry);
    const char* in = fNarrowValues.constData() + entry->ValuePos;
    for (int i = 0; i < entry->ValueLen; ++i)
        buffer.Chars[i] = char16_t(uchar(in[i]));
    return QString::fromRawData(reinterpret_cast<const QChar*>(buffer.Chars), entry->ValueLen);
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

namespace
{
template <class TIsFile>
std::shared_ptr<IStringList> RelatedFiles(const QString& fileName, const TIsFile& isFile)
{
    auto result = std::make_shared<TIStringList>();
    const QString candidates[] = {
        fileName, TDatabaseFileMapper::AlternateName(fileName, QStringLiteral(".3")),
        TDatabaseFileMapper::AlternateName(fileName, QStringLiteral(".4"))};
    for (const QString& candidate : candidates) {
        if (isFile(candidate))
            result->Add(candidate);
    }
    return result;
}
} // namespace

std::shared_ptr<IStringList> TDatabaseFileMapper::GetRelatedFiles(const QString& fileName)
{
    return RelatedFiles(fileName, [](const QString& name) { return QFileInfo(name).isFile(); });
}

std::shared_ptr<IStringList>
TDatabaseFileMapper::GetRelatedFiles(const QString& fileName, const TMainDBFileReader& fileReader)
{
    return RelatedFiles(fileName,
                        [&fileReader](const QString& name) { return fileReader.IsFile(name); });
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
    QStringList out;
    if (lines) {
        TState state;
        for (const QString& line : *lines) {
            QStringView kept;
            if (Filter(line, state, kept))
                out.append(kept.toString());
        }
    }
    auto result = std::make_shared<TIStringList>();
    result->CopyFrom(out, true);
    return result;
}

bool TDatabasePreprocessor::Filter(QStringView line, TState& state, QStringView& kept) const
{
    if (state.InBlock) {
        // The lines of a block are kept as they are, up to the line that ends it.
        if (TrimView(line) == cEndIf) {
            state.InBlock = false;
            return false;
        }
        kept = line;
        return state.Taken;
    }
    kept = TrimView(line);
    // Every directive starts ";#": other lines need no closer look.
    if (!kept.startsWith(cDirectivePrefix))
        return true;
    bool isDirective = false;
    const bool taken = Evaluate(kept.toString(), isDirective);
    if (isDirective) {
        state.InBlock = true;
        state.Taken = taken;
    }
    return false;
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
    const std::shared_ptr<IStringList> files =
        TDatabaseFileMapper::GetRelatedFiles(fileName, fileReader);
    if (files->Count() == 0)
        throw EDatabaseIniFile(EAssignable::Fmt(
            QStringLiteral("Neither category file \"%s\" nor its alternate exists."),
            {QFileInfo(fileName).fileName()}));
    // Each file's lines are preprocessed and parsed as they are read, a piece of the file at a
    // time, with no copy of the file's whole text nor of all the files merged: the text of a
    // long file would otherwise be taken through memory once more for every pass over it. A
    // block that a file leaves open goes on into the next, as in the lines merged.
    SetLines([&](const TLineSink& sink) {
        TDatabasePreprocessor::TState state;
        for (const QString& file : *files) {
            fileReader.ReadLines(file, [&](QStringView line) {
                QStringView kept;
                if (preprocessor.Filter(line, state, kept))
                    sink(kept);
            });
        }
    });
}

namespace
{
QString Unquoted(QString value)
{
    // mid copies: a value peeked at is not kept by reference to it.
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        value = value.mid(1, value.size() - 2);
    return value;
}
} // namespace

QString TDatabaseIniFile::ReadString(const QString& section, const QString& key,
                                     const QString& def) const
{
    return Unquoted(TMemIniFile::ReadString(section, key, def));
}

QString TDatabaseIniFile::PeekString(const QString& section, const QString& key, const QString& def,
                                     TPeekBuffer& buffer) const
{
    return Unquoted(TMemIniFile::PeekString(section, key, def, buffer));
}
