/*
 * Turns an export file into a list of import proposals that the caller can adjust, then applies
 * the list to the user database. Import fills two lists, the parsed snippets and one entry per
 * snippet holding its proposed name and skip flag. The caller edits the entries through
 * ImportInfo, and UpdateDatabase then matches them to the snippets by the name in the file, not by
 * position, so those original names must stay as Import set them. UpdateDatabase works in three
 * passes: it checks names, orders the snippets by dependency, and stores them with their
 * references adjusted.
 */
#include "UCodeImportMgr.h"

#include "DB.UMain.h"
#include "UFormat.h"
#include "UIOUtils.h"
#include "USnippetValidator.h"
#include "UStrUtils.h"

#include <functional>

namespace
{
bool ContainsText(const QStringList& names, const QString& name)
{
    for (const QString& used : names)
        if (StrSameText(used, name))
            return true;
    return false;
}

// Index of the name in Names: an exact match first, else one ignoring case; -1 when none.
int IndexOfText(const QStringList& names, const QString& name)
{
    // Where a file holds both "Foo" and "foo", a dependency on "foo" must not land on "Foo" merely
    // because that comes first.
    const int exact = int(names.indexOf(name));
    if (exact >= 0)
        return exact;
    for (int i = 0; i < int(names.size()); ++i)
        if (StrSameText(names[i], name))
            return i;
    return -1;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// TImportInfo and its list

TImportInfo::TImportInfo(const QString& origName, const QString& importAsName, bool skip)
    : fOrigName(origName), fImportAsName(importAsName), fSkip(skip)
{
}

// Import name and skip flag play no part, which lets IndexOfName search with a probe that has only
// the original name set.
int TImportInfoComparer::Compare(const TImportInfo& left, const TImportInfo& right) const
{
    return StrCompareText(left.OrigName(), right.OrigName());
}

TImportInfoList::TImportInfoList() : fComparer(std::make_shared<TImportInfoComparer>()) {}

int TImportInfoList::Add(const TImportInfo& info)
{
    fList.append(info);
    return int(fList.size()) - 1;
}

int TImportInfoList::IndexOfName(const QString& name) const
{
    const TImportInfo probe(name, QString());
    int found = -1;
    for (int i = 0; i < int(fList.size()); ++i) {
        if (fComparer->Compare(fList[i], probe) != 0)
            continue;
        if (fList[i].OrigName() == name)
            return i;
        // Only the first loose match is kept, while the search goes on for an exact one. With
        // "Foo" and "foo" in the list, "foo" gives 1 and "FOO" gives 0.
        if (found < 0)
            found = i;
    }
    return found;
}

bool TImportInfoList::FindByName(const QString& name, TImportInfo& importInfo) const
{
    const int idx = IndexOfName(name);
    if (idx < 0)
        return false;
    // The caller gets a copy, so a change to it reaches the list only through SetItem. When
    // nothing is found, importInfo keeps its old value.
    importInfo = fList[idx];
    return true;
}

// ---------------------------------------------------------------------------------------------
// TCodeImportMgr

TCodeImportMgr::TCodeImportMgr() = default;

void TCodeImportMgr::Import(const QString& fileName)
{
    // Clearing before the read means that a file that fails to load leaves no entries of an
    // earlier file behind for UpdateDatabase to store.
    fUserInfo = TUserInfo::CreateNul();
    fSnippetInfoList.clear();
    fImportInfoList.Clear();
    try {
        const QByteArray data = TFileIO::ReadAllBytes(fileName);
        TCodeImporter::ImportData(fUserInfo, fSnippetInfoList, data);
    } catch (const EFileIOError& e) {
        throw ECodeImportMgr(e);
    } catch (const ECodeImporter& e) {
        throw ECodeImportMgr(e);
    }
    for (int i = 0; i < int(fSnippetInfoList.size()); ++i)
        fImportInfoList.Add(TImportInfo(fSnippetInfoList[i].Name, GetUniqueSnippetName(i)));
}

QString TCodeImportMgr::GetUniqueSnippetName(int idx) const
{
    const QString& name = fSnippetInfoList[idx].Name;
    QStringList used;
    for (const TSnippet* snippet : *Database()->GetSnippets())
        if (snippet->UserDefined())
            used.append(snippet->Name());
    // Names equal to this one but for case are left out here, so that the first of them can keep
    // its name. With "Foo" and "foo" in the file and neither in the database, the first stays
    // "Foo" and the second, meeting that proposal below, becomes "foo2".
    for (int i = 0; i < int(fSnippetInfoList.size()); ++i)
        if (i != idx && !StrSameText(fSnippetInfoList[i].Name, name))
            used.append(fSnippetInfoList[i].Name);
    // Names already proposed for earlier snippets: two snippets of one file named alike but for
    // case must not both be proposed under the one name, or the second would overwrite the first.
    for (const TImportInfo& info : fImportInfoList)
        used.append(info.ImportAsName());
    if (!ContainsText(used, name))
        return name;
    // If "Foo" and "Foo2" are both taken, the result is "Foo3". The list of used names is finite,
    // so a free suffix is found.
    for (int suffix = 2;; ++suffix) {
        const QString candidate = Format(QStringLiteral("%s%d"), {name, suffix});
        if (!ContainsText(used, candidate))
            return candidate;
    }
}

void TCodeImportMgr::UpdateDatabase()
{
    const auto edit = std::dynamic_pointer_cast<IDatabaseEdit>(Database());
    Assert(bool(edit), "TCodeImportMgr.UpdateDatabase: Database has no edit interface");
    const TSnippetList* snippets = Database()->GetSnippets();

    // Every check first: once the first snippet is stored, nothing may stop half-way.
    QList<int> planned;    // indexes into fSnippetInfoList, file order
    QStringList origNames; // of the planned snippets
    QStringList importNames;
    for (int i = 0; i < int(fSnippetInfoList.size()); ++i) {
        const TSnippetInfo& info = fSnippetInfoList[i];
        TImportInfo entry;
        if (!fImportInfoList.FindByName(info.Name, entry))
            throw EBug(
                Format(QStringLiteral("Can't find snippet \"%s\" in import data"), {info.Name}));
        // Skipped snippets leave before the name checks and stay out of origNames, so a dependency
        // on one is looked up in the database instead.
        if (entry.Skip())
            continue;
        const QString& importName = entry.ImportAsName();
        QString error;
        if (!TSnippetValidator::ValidateName(importName, false, error) ||
            StrTrim(importName) != importName)
            throw ECodeImportMgr(
                Format(QStringLiteral("Snippet \"%s\" cannot be imported as \"%s\": %s"),
                       {info.Name, importName,
                        error.isEmpty() ? QStringLiteral("white space around the name") : error}));
        // Only clashes within this import are refused; a name already in the user database is
        // accepted and leads to an update.
        if (ContainsText(importNames, importName))
            throw ECodeImportMgr(Format(
                QStringLiteral("More than one snippet is to be imported as \"%s\""), {importName}));
        planned.append(i);
        origNames.append(info.Name);
        importNames.append(importName);
    }

    // A snippet that requires another of the file goes in after it: a required snippet that is
    // not yet in the database would be dropped from the references.
    QList<int> order;
    // Indexed, like origNames and importNames, by position in planned, not in fSnippetInfoList.
    QList<int> state(planned.size(), 0); // 0 unvisited, 1 being visited, 2 done
    std::function<void(int)> visit = [&](int p) {
        if (state[p] != 0)
            return; // done, or a cycle: file order decides
        state[p] = 1;
        for (const TSnippetID& id : *fSnippetInfoList[planned[p]].Data.Refs.Depends) {
            const int required = IndexOfText(origNames, id.Name());
            if (required >= 0)
                visit(required);
        }
        state[p] = 2;
        // Added only after its dependencies: if snippet 0 requires snippet 1, the order becomes 1,
        // 0.
        order.append(p);
    };
    for (int p = 0; p < int(planned.size()); ++p)
        visit(p);

    for (int p : order) {
        const TSnippetInfo& info = fSnippetInfoList[planned[p]];
        const QString& importName = importNames[p];
        TSnippetEditData data;
        data.Assign(info.Data);
        const ISnippetIDListPtr& depends = data.Refs.Depends;
        for (int d = 0; d < depends->Count(); ++d) {
            const QString name = depends->GetItem(d).Name();
            // A snippet of the same file is required under the name it is imported as.
            const int inFile = IndexOfText(origNames, name);
            if (inFile >= 0)
                depends->SetItem(d, TSnippetID(importNames[inFile], true));
            else
                depends->SetItem(d, TSnippetID(name, snippets->Find(name, true) != nullptr));
        }
        // Only the user details count here; when they give an empty string, the extra notes stay
        // as they were read.
        const QString contributor = fUserInfo.Details.ToString();
        if (!contributor.isEmpty()) {
            if (!data.Props.Extra)
                data.Props.Extra = TActiveTextFactory::CreateActiveText();
            const IActiveTextPtr& extra = data.Props.Extra;
            extra->AddElem(TActiveTextFactory::CreateActionElem(TActiveTextActionElemKind::ekPara,
                                                                TActiveTextElemState::fsOpen));
            extra->AddElem(TActiveTextFactory::CreateTextElem(QStringLiteral("Contributed by: ") +
                                                              contributor));
            extra->AddElem(TActiveTextFactory::CreateActionElem(TActiveTextActionElemKind::ekPara,
                                                                TActiveTextElemState::fsClose));
        }
        // The lookup covers user-defined snippets only, so a main-database snippet of the same
        // name is not updated; the import is added beside it.
        if (TSnippet* existing = snippets->Find(importName, true))
            edit->UpdateSnippet(existing, data);
        else
            edit->AddSnippet(importName, data);
    }
}
