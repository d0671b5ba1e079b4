#pragma once

#include "UUnicodeIniFile.h"

#include <QString>
#include <optional>

// Brings a configuration file up to this program's format. Every change is made to a working copy
// of the file held in memory; only Stamp (or Commit) writes it, in one atomic replacement readable
// by the owner alone. A failure part way through an upgrade therefore leaves the file on disk as
// it was, and a file is never left half upgraded, which matters because some steps would give a
// different result if run a second time.
class TConfigFileUpdater
{
public:
    explicit TConfigFileUpdater(const QString& cfgFileName);
    virtual ~TConfigFileUpdater() = default;

    const QString& CfgFileName() const { return fCfgFileName; }

    // The format version this kind of file is stamped with.
    virtual int FileVersion() const = 0;
    // Writes the format and program versions into the working copy and then writes the file.
    // A file written by a newer program is left alone (see IsNewerThanProgram).
    virtual void Stamp();

    // Replaces the file by a copy of SrcFileName: nothing for an empty name or the file itself.
    // An ANSI source is converted to UTF-16 with a byte-order mark.
    void CopyFile(const QString& srcFileName, bool isAnsi);
    // Makes the file exist, empty, with its folder.
    void CreateNewFile();
    // Key "Version" of section "IniFile"; 1 when missing.
    int FileVer();
    // Whether the file's program version is the running program's.
    bool IsCurrentProgramVer();
    static bool IsCurrentProgramVer(const QString& cfgFileName);
    // Whether a newer program wrote the file: its format version is above FileVersion, or the
    // program version it was stamped with is later than ours. Such a file must not be rewritten.
    bool IsNewerThanProgram();

    // Writes the working copy (creating the folder) and drops it. Nothing when it was not read.
    void Commit();

protected:
    // The section and key that hold the program version the file was stamped with.
    virtual QString ProgramVerSection() const = 0;
    virtual QString ProgramVerKey() const = 0;
    // The working copy, read from the file on first use. A missing file reads as an empty one,
    // which writing creates, so the steps need not create the file first.
    TUnicodeIniFile& Ini();
    int ReadInteger(const QString& section, const QString& key, int def);
    void WriteInteger(const QString& section, const QString& key, int value);

private:
    QString fCfgFileName;
    std::optional<TUnicodeIniFile> fIni;
};

class TUserConfigFileUpdater : public TConfigFileUpdater
{
public:
    using TConfigFileUpdater::TConfigFileUpdater;

    int FileVersion() const override { return 15; }

    void CreateDefaultCodeGenEntries();
    void DeleteDetailsPaneIndex();
    void DeleteHighligherPrefs();
    void DeleteProxyPassword();
    bool HasProxyPassword();
    void RenameMainWindowSection();
    void UpdateCodeGenEntries();
    void UpdateFindXRefs();
    void UpdateFromOriginal();
    void UpdateNamespaces();

    // The namespace step applied to one "Switches" value: the remaining switches joined by ","
    // and the namespaces, those of later "-NS" switches first.
    static void SplitNamespaceSwitches(const QString& switches, QString& remaining,
                                       QStringList& namespaces);

protected:
    QString ProgramVerSection() const override;
    QString ProgramVerKey() const override;
};

class TCommonConfigFileUpdater : public TConfigFileUpdater
{
public:
    using TConfigFileUpdater::TConfigFileUpdater;

    int FileVersion() const override { return 6; }

protected:
    QString ProgramVerSection() const override;
    QString ProgramVerKey() const override;
};
