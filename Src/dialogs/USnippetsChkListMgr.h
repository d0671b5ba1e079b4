#pragma once

#include "USnippetIDs.h"

#include <QObject>
#include <memory>

class QListWidget;
class TSnippet;
class TSnippetList;

// Runs a check list of snippets (the snippet editor's dependencies and cross-references): each
// item shows a snippet's display name, in the heading colour of the snippet's database, and
// carries the snippet. The checks can be remembered and put back after the list is refilled.
class TSnippetsChkListMgr : public QObject
{
    Q_OBJECT

public:
    // CLB must not be null; it stays the caller's.
    explicit TSnippetsChkListMgr(QListWidget* clb);
    ~TSnippetsChkListMgr() override;

    void AddSnippet(TSnippet* snippet);
    void Clear();
    void ClearChecks();
    // Checks each listed snippet that is in SnipList.
    void CheckSnippets(const TSnippetList* snipList);
    bool HasCheckedItems() const;
    // Clears SnipList, then adds the checked snippets.
    void GetCheckedSnippets(TSnippetList* snipList) const;
    // IDs of the checked snippets in list order.
    ISnippetIDListPtr GetCheckedSnippets() const;
    // Remembers the checked snippets.
    void Save();
    // Clears every check, then checks the remembered snippets that are still listed.
    void Restore();

    // The snippet an item of the list carries.
    static TSnippet* ItemSnippet(const QListWidget* clb, int row);

private:
    QListWidget* fCLB;
    std::unique_ptr<TSnippetList> fSaveList;
};
