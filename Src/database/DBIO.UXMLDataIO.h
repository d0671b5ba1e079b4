#pragma once

#include "DBIO.UFileIOIntf.h"
#include "UXMLDocHelper.h"

#include <QDomElement>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// The user database: "database.xml" and one source file per snippet, "1.dat", "2.dat" and so on,
// in the user data folder.

class TXMLDataIO
{
public:
    explicit TXMLDataIO(const QString& dbDir);
    virtual ~TXMLDataIO();
    TXMLDataIO(const TXMLDataIO&) = delete;
    TXMLDataIO& operator=(const TXMLDataIO&) = delete;

    static const QString cDatabaseFileName; // "database.xml"

protected:
    QString DataFile(const QString& fileName) const;

    QString fDBDir;
    TXMLDocHelper::TXMLDoc fXMLDoc;
};

class TXMLDataReader : public TXMLDataIO, public IDataReader
{
public:
    explicit TXMLDataReader(const QString& dbDir);

    bool DatabaseExists() override;
    std::shared_ptr<IStringList> GetAllCatIDs() override;
    TCategoryData GetCatProps(const QString& catID) override;
    std::shared_ptr<IStringList> GetCatSnippets(const QString& catID) override;
    TSnippetData GetSnippetProps(const QString& snippet) override;
    std::shared_ptr<IStringList> GetSnippetXRefs(const QString& snippet) override;
    std::shared_ptr<IStringList> GetSnippetDepends(const QString& snippet) override;
    std::shared_ptr<IStringList> GetSnippetUnits(const QString& snippet) override;

    int Version() const { return fVersion; }

private:
    // What the reader answers about one snippet, taken from its element as the file is read:
    // the elements of a few thousand snippets would take several times the memory of the
    // snippets made from them.
    struct TSnippetRecord
    {
        QString CatID, Description, SourceFile, DisplayName, Extra, Comments, Credits, CreditsURL;
        bool HiliteSource = true;
        TSnippetKind Kind = TSnippetKind::skFreeform;
        TCompileResults CompilerResults;
        QStringList Units, Depends, XRefs;
    };

    // What the reader answers about one category (the first element of each ID).
    struct TCategoryRecord
    {
        QString Desc;
        QStringList Snippets;
    };

    // Reads the snippet elements of the snippets list into their records.
    class TSnippetElementReader;

    void Load();
    // Keeps the IDs and records of the categories list.
    void TakeCategories();
    // The category's record; null when there is none.
    const TCategoryRecord* FindCategory(const QString& catID) const;
    // The snippet's record; EDataIO when there is none.
    const TSnippetRecord& SnippetRecord(const QString& snippet) const;
    // Runs Op, turning the errors of the file and XML layers into EDataIO.
    template <class T> T Guard(const std::function<T()>& op);

    bool fExists = false;
    int fVersion = 0;
    // Every category element's ID, in file order.
    QStringList fCatIDs;
    QHash<QString, TCategoryRecord> fCategories;
    QHash<QString, TSnippetRecord> fSnippets;
};

// Writes the whole user database. Nothing of the previous database is touched until the new
// one is complete: the source files with new bytes are staged in a folder of their own with a
// record of the old files that are to be renamed (their bytes only moved to another number) and
// flushed to disk once; then the old files no new one takes are moved to a backup folder, the
// others renamed to their new numbers, the staged ones moved in and "database.xml" replaced
// atomically last. A source file that keeps its bytes is not touched. When any step fails, the
// previous files are put back (renamed ones found by their inodes) and the error is raised.
class TXMLDataWriter : public TXMLDataIO, public IDataWriter
{
public:
    explicit TXMLDataWriter(const QString& dbDir);
    ~TXMLDataWriter() override;

    void Initialise() override;
    void WriteCatProps(const QString& catID, const TCategoryData& props) override;
    void WriteCatSnippets(const QString& catID,
                          const std::shared_ptr<IStringList>& snipList) override;
    void WriteSnippetProps(const QString& snippetName, const TSnippetData& props) override;
    void WriteSnippetUnits(const QString& snippetName,
                           const std::shared_ptr<IStringList>& units) override;
    void WriteSnippetDepends(const QString& snippetName,
                             const std::shared_ptr<IStringList>& depends) override;
    void WriteSnippetXRefs(const QString& snippetName,
                           const std::shared_ptr<IStringList>& xRefs) override;
    void Finalise() override;

    // Called before every file the save creates, moves or replaces, with what is about to
    // happen ("write", "backup", "move", "install", "commit") and the file: tests raise from it to
    // see that a save failing at that point leaves the previous database intact.
    using TFileOpHook = std::function<void(const QString& operation, const QString& fileName)>;
    static void SetFileOpHook(const TFileOpHook& hook);

    // How many bytes of the old source files a save reads ahead, while the snippets are given;
    // the rest are read one by one as they are compared. Tests lower it to see both ways give
    // the same files. Returns the limit it replaces.
    static qint64 SetReadAheadLimit(qint64 bytes);

    // Names of the working folders inside the database folder.
    static const QString cStagingDirName;
    static const QString cBackupDirName;

private:
    // What was given for a category or a snippet, in the order given: the file is written in
    // one pass at the end.
    struct TNameList
    {
        QString ListName;
        QStringList Names;
    };
    struct TCatRecord
    {
        QString ID;
        QString Desc;
        std::vector<TNameList> Lists;
    };
    struct TSnippetRecord
    {
        QString Name, Cat, Desc, FileName, DisplayName, Extra;
        bool HiliteSource = true;
        TSnippetKind Kind = TSnippetKind::skFreeform;
        TCompileResults CompilerResults;
        std::vector<TNameList> Lists;
    };

    void Guard(const std::function<void()>& op);
    void WriteNameList(const QString& snippetName, const QString& listName,
                       const std::shared_ptr<IStringList>& names);
    QByteArray BuildXML() const;
    void Commit(const QByteArray& xml);
    void RemoveWorkDirs() const;

    struct TScan;
    // The old files, scanned from Initialise on while the snippets are given.
    std::unique_ptr<TScan> fScan;
    int fFileNum = 0;
    // The bytes of source file N at N - 1, kept until the save finishes.
    std::vector<QByteArray> fSources;
    std::vector<TCatRecord> fCats;
    std::vector<TSnippetRecord> fSnippets;
    // Where the latest category or snippet of each ID or name is: what follows is added to it.
    QHash<QString, std::size_t> fCatIndex;
    QHash<QString, std::size_t> fSnippetIndex;
    bool fInitialised = false;
    bool fFinalised = false;
};
