#pragma once

#include "UCodeImportExport.h"
#include "UComparers.h"

#include <QList>
#include <QString>
#include <memory>

// Reads an export file, proposes a name under which each of its snippets can be imported, and
// adds the snippets the user keeps to the user database.

class ECodeImportMgr : public EPelorin
{
    PELORIN_EXCEPTION_CLASS(ECodeImportMgr, EPelorin)
};

// How one snippet of the file is to be imported.
class TImportInfo
{
public:
    TImportInfo() = default;
    TImportInfo(const QString& origName, const QString& importAsName, bool skip = false);

    const QString& OrigName() const { return fOrigName; }
    void SetOrigName(const QString& value) { fOrigName = value; }
    const QString& ImportAsName() const { return fImportAsName; }
    void SetImportAsName(const QString& value) { fImportAsName = value; }
    bool Skip() const { return fSkip; }
    void SetSkip(bool value) { fSkip = value; }

private:
    QString fOrigName;     // the name in the file
    QString fImportAsName; // the name to import it as
    bool fSkip = false;
};

// Orders entries by their names in the file, ignoring case.
class TImportInfoComparer : public IComparer<TImportInfo>
{
public:
    int Compare(const TImportInfo& left, const TImportInfo& right) const override;
};

// The entries in the order they were added.
class TImportInfoList
{
public:
    using const_iterator = QList<TImportInfo>::const_iterator;

    TImportInfoList();

    int Add(const TImportInfo& info);
    void Clear() { fList.clear(); }
    int Count() const { return int(fList.size()); }
    const TImportInfo& Items(int idx) const { return fList.at(idx); }
    void SetItem(int idx, const TImportInfo& info) { fList[idx] = info; }
    const_iterator begin() const { return fList.cbegin(); }
    const_iterator end() const { return fList.cend(); }

    // The entry whose name in the file is Name. Names are compared ignoring case; an entry
    // whose name matches exactly is preferred, so that two snippets of one file whose names
    // differ only in case are still told apart.
    bool FindByName(const QString& name, TImportInfo& importInfo) const;
    int IndexOfName(const QString& name) const;

private:
    QList<TImportInfo> fList;
    std::shared_ptr<TImportInfoComparer> fComparer;
};

class TCodeImportMgr
{
public:
    TCodeImportMgr();

    // Reads the file and builds the import list: one entry per snippet in file order, under a
    // name that clashes with no user-database snippet and no other snippet of the file.
    void Import(const QString& fileName);
    // Adds (or, when the import name is that of a user-database snippet, updates) every snippet
    // not skipped. Everything that can be checked is checked before the first change, so a
    // refused update leaves the database as it was.
    void UpdateDatabase();

    const TUserInfo& UserInfo() const { return fUserInfo; }
    TImportInfoList& ImportInfo() { return fImportInfoList; }
    const TImportInfoList& ImportInfo() const { return fImportInfoList; }

private:
    // The name of snippet Idx of the file, or the first of it followed by 2, 3 and so on that
    // is free.
    QString GetUniqueSnippetName(int idx) const;

    TSnippetInfoList fSnippetInfoList;
    TImportInfoList fImportInfoList;
    TUserInfo fUserInfo;
};
