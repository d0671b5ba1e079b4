#pragma once

#include "DB.USnippetKind.h"
#include "UBaseObjects.h"

#include <QList>
#include <QString>
#include <array>
#include <memory>

class ISettingsSection;

// The parts a snippet's detail page can show. The ordinal indexes the part catalogue.
enum class TSnippetPagePartId
{
    sppDescription,
    sppSourceCode,
    sppKind,
    sppCategory,
    sppUnits,
    sppDepends,
    sppXRefs,
    sppCompileResults,
    sppExtra,
};

inline constexpr std::size_t SnippetPagePartCount =
    static_cast<std::size_t>(TSnippetPagePartId::sppExtra) + 1;

// One page part: its ID, its name in the settings and the name shown to the user.
class TSnippetPagePart
{
public:
    TSnippetPagePart() = default;
    TSnippetPagePart(TSnippetPagePartId id, const QString& key, const QString& displayName);

    TSnippetPagePartId Id() const { return fId; }
    const QString& Key() const { return fKey; }
    const QString& DisplayName() const { return fDisplayName; }

    bool operator==(const TSnippetPagePart& other) const = default;

private:
    TSnippetPagePartId fId = TSnippetPagePartId::sppDescription;
    QString fKey;
    QString fDisplayName;
};

// The catalogue of every page part, in ID order, built once on first use.
class TAllSnippetPageParts : public TNoConstructObject
{
public:
    static const std::array<TSnippetPagePart, SnippetPagePartCount>& Parts();
    static const TSnippetPagePart& Part(TSnippetPagePartId id);
    // The part whose key is exactly Key (case matters); false when there is none.
    static bool GetPartId(const QString& key, TSnippetPagePartId& id);
};

// The parts shown, in order, on the page of one kind of snippet. Nothing stops a part appearing
// twice: the editor that builds structures decides that.
class TSnippetPageStructure
{
public:
    explicit TSnippetPageStructure(TSnippetKind kind);

    void Clear();
    // Appends the catalogue part and returns its index.
    int AppendPart(TSnippetPagePartId partId);
    void AppendParts(const QList<TSnippetPagePartId>& partIds);
    // Idx may be Count, to append. A bad index raises EListError.
    void InsertPart(int idx, TSnippetPagePartId partId);
    void MovePart(int srcIdx, int destIdx);
    void DeletePart(int idx);
    // Copies Src's parts and kind.
    void Assign(const TSnippetPageStructure* src);

    bool IsEmpty() const;
    bool HasPart(TSnippetPagePartId partId) const;
    // In display order.
    QList<TSnippetPagePart> Parts() const;
    TSnippetKind Kind() const;

private:
    void CheckIndex(int idx, int count) const;

    TSnippetKind fKind;
    QList<TSnippetPagePart> fParts;
};

// One page structure for each snippet kind, in kind order.
class TSnippetPageStructures
{
public:
    TSnippetPageStructures();
    TSnippetPageStructures(const TSnippetPageStructures&) = delete;
    TSnippetPageStructures& operator=(const TSnippetPageStructures&) = delete;

    TSnippetPageStructure& Pages(TSnippetKind kind);
    const TSnippetPageStructure& Pages(TSnippetKind kind) const;
    // Assigns the structure of every kind from Src.
    void Assign(const TSnippetPageStructures* src);

    // The six structures in kind order: for (TSnippetPageStructure& page : structures).
    class Iterator
    {
    public:
        using Base =
            std::array<std::unique_ptr<TSnippetPageStructure>, SnippetKindCount>::const_iterator;
        explicit Iterator(Base it) : fIt(it) {}
        TSnippetPageStructure& operator*() const { return **fIt; }
        Iterator& operator++()
        {
            ++fIt;
            return *this;
        }
        bool operator==(const Iterator& other) const = default;

    private:
        Base fIt;
    };
    Iterator begin() const { return Iterator(fPages.cbegin()); }
    Iterator end() const { return Iterator(fPages.cend()); }

private:
    std::array<std::unique_ptr<TSnippetPageStructure>, SnippetKindCount> fPages;
};

class TDefaultPageStructures : public TNoConstructObject
{
public:
    // Free-form snippets show every part but the compile results, units show neither units nor
    // required snippets, the other kinds show every part, all in catalogue order.
    static QList<TSnippetPagePartId> GetParts(TSnippetKind kind);
    // Every structure := its kind's defaults.
    static void SetDefaults(TSnippetPageStructures& ps);
};

// Stores each structure as its part keys joined by commas, under "PageKind" and the kind's ordinal.
class TSnippetPageStructuresPersist : public TNoConstructObject
{
public:
    // Unknown keys are skipped; a structure left empty takes its kind's defaults.
    static void Load(const ISettingsSection& storage, TSnippetPageStructures& pageStructs);
    // Writes the six keys, then saves the section.
    static void Save(ISettingsSection& storage, const TSnippetPageStructures& pageStructs);
};
