#pragma once

#include "DBIO.UFileIOIntf.h"
#include "UComparers.h"
#include "UVersionInfo.h"

#include <QDir>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

class TDatabaseIniFile;
class TMainDBFileReader;

// Refuses any name that is not a bare file name (one with "/", "\", "..", NUL, or empty): names
// read from a database may only ever address a file inside the database's own folder.
void CheckBareFileName(const QString& fileName);

// Reads the main database: "categories.ini", one ini file per category and one source file per
// snippet, all in one read-only folder.
class TIniDataReader : public IDataReader
{
public:
    // Reads the master file and every category file, against the program's own version.
    explicit TIniDataReader(const QString& dbDir);
    // The same against Version, for the version-conditional blocks. Each category's source files
    // are read ahead on ReadAheadThreads worker threads once its snippets are asked for (none:
    // each is read when its snippet is); what is read is the same either way.
    TIniDataReader(const QString& dbDir, const TVersionNumber& version,
                   int readAheadThreads = cReadAheadThreads);
    ~TIniDataReader() override;

    // Two workers keep well ahead of a loader that builds each snippet as it reads it.
    static constexpr int cReadAheadThreads = 2;

    // The master file, "categories.ini": without it a folder holds no main database.
    static QString MasterFileName();

    bool DatabaseExists() override;
    std::shared_ptr<IStringList> GetAllCatIDs() override;
    TCategoryData GetCatProps(const QString& catID) override;
    std::shared_ptr<IStringList> GetCatSnippets(const QString& catID) override;
    TSnippetData GetSnippetProps(const QString& snippet) override;
    std::shared_ptr<IStringList> GetSnippetXRefs(const QString& snippet) override;
    std::shared_ptr<IStringList> GetSnippetDepends(const QString& snippet) override;
    std::shared_ptr<IStringList> GetSnippetUnits(const QString& snippet) override;

    // The category ini files, opened on first use and kept until released, keyed by path
    // ignoring case.
    class TIniFileCache
    {
    public:
        TIniFileCache(const TMainDBFileReader& fileReader, const TVersionNumber& version);
        ~TIniFileCache();
        TDatabaseIniFile& GetIniFile(const QString& pathToFile);
        // Frees the file's text; a later GetIniFile reads the file again.
        void Release(const QString& pathToFile);

    private:
        const TMainDBFileReader& fFileReader;
        TVersionNumber fVersion;
        std::unordered_map<QString, std::unique_ptr<TDatabaseIniFile>,
                           TStdHash<TTextEqualityComparer>, TStdEqual<TTextEqualityComparer>>
            fCache;
    };

private:
    void Init();
    QString DataFile(const QString& fileName) const;
    // The path of the category's ini file, checked to be a bare name.
    QString CatToCatIni(const QString& catID) const;
    // Hands the source files of Snippets, in that order, to the read-ahead.
    void ReadSourcesAhead(const TDatabaseIniFile& ini, const QStringList& snippets) const;
    struct TSnippetRefs;
    std::shared_ptr<IStringList> GetSnippetReferences(const QString& snippet, const QString& key,
                                                      QString TSnippetRefs::*field);
    // Runs Op, turning the readers' own errors into EDataIO.
    template <class T> T Guard(const std::function<T()>& op);

    QString fDBDir;
    QDir fDir; // of fDBDir, made once: every snippet names a file in it
    TVersionNumber fVersion;
    int fReadAheadThreads;
    bool fExists = false;
    std::unique_ptr<TMainDBFileReader> fFileReader;
    std::unique_ptr<TIniFileCache> fIniFiles;
    std::unique_ptr<TDatabaseIniFile> fMasterIni;
    std::shared_ptr<IStringList> fCatIDs;
    // The references of a snippet, as its file gives them.
    struct TSnippetRefs
    {
        QString Depends, SeeAlso, Units;
    };
    // A category file: looked up by path once, when the reader opens, since hashing a path
    // that ignores case costs more than reading a value.
    struct TCatFile
    {
        QString Path;
        TDatabaseIniFile* File = nullptr; // owned by the cache; null until read or once freed
        int Unread = 0;                   // snippets whose properties have not been read yet
    };
    std::unordered_map<QString, TCatFile, TStdHash<TTextEqualityComparer>,
                       TStdEqual<TTextEqualityComparer>>
        fCatFiles;
    struct TSnippetHome
    {
        QString CatID;
        TCatFile* CatFile;
        // Taken from the file when the snippet's properties are read: the file is then freed
        // once every snippet it holds has been read, and the references asked for later come
        // from here.
        std::optional<TSnippetRefs> Refs;
    };
    TDatabaseIniFile& IniFile(TCatFile& catFile);
    // Snippet name (ignoring case) -> the category whose file holds it.
    std::unordered_map<QString, TSnippetHome, TStdHash<TTextEqualityComparer>,
                       TStdEqual<TTextEqualityComparer>>
        fSnippetCats;
    // The last snippet looked up: the loader asks for each snippet's properties and lists in a
    // row.
    QString fLastSnippet;
    TSnippetHome* fLastHome = nullptr;
    // The snippet's home; EDataIO when no category holds it.
    TSnippetHome& FindHome(const QString& snippet);
};
