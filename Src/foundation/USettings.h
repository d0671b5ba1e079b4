#pragma once

#include "UBaseObjects.h"
#include "UExceptions.h"
#include "UUnicodeIniFile.h"

#include <QDateTime>
#include <QString>
#include <memory>

class IStringList;

// A stored setting that cannot be used as it stands.
class ESettings : public EPelorin
{
    PELORIN_EXCEPTION_CLASS(ESettings, EPelorin)
};

// The two configuration files.
enum class TSettingsStorageId
{
    ssUser,  // per-user file, TAppInfo::UserConfigFileName
    ssCommon // common file, TAppInfo::AppConfigFileName
};

// The sections of the store. The file that holds each is fixed here, not by its consumer.
enum class TSettingsSectionId
{
    ssFindText,
    ssFindCompiler,
    ssFindXRefs,
    ssCompilerInfo,
    ssApplication,
    ssPreferences,
    ssUserInfo,
    ssProxyServer,
    ssUnits,
    ssDuplicateSnippet,
    ssFavourites,
    ssWindowState,
    ssDatabase,
    ssUpdateChecks
};

// One named section: a private in-memory copy of its items, read by Load and written back whole by
// Save. Set operations change only the copy.
class ISettingsSection
{
public:
    virtual ~ISettingsSection() = default;

    virtual int GetItemCount() const = 0;
    virtual bool ItemExists(const QString& name) const = 0;
    virtual void DeleteItem(const QString& name) = 0;
    virtual void ClearItems() = 0;
    virtual void Save() = 0;
    virtual void Load() = 0;
    virtual bool GetBoolean(const QString& name, bool def = false) const = 0;
    virtual void SetBoolean(const QString& name, bool value) = 0;
    virtual int GetInteger(const QString& name, int def = 0) const = 0;
    virtual void SetInteger(const QString& name, int value) = 0;
    virtual QString GetString(const QString& name, const QString& def = QString()) const = 0;
    virtual void SetString(const QString& name, const QString& value) = 0;
    virtual double GetFloat(const QString& name, double def = 0.0) const = 0;
    virtual void SetFloat(const QString& name, double value) = 0;
    // Date-times are stored without a zone: they are read in UTC when Default is a UTC date-time,
    // else in local time, so a consumer that stores UTC reads UTC back by passing a UTC default.
    virtual QDateTime GetDateTime(const QString& name,
                                  const QDateTime& def = QDateTime()) const = 0;
    virtual void SetDateTime(const QString& name, const QDateTime& value) = 0;
    virtual QString GetEncryptedString(const QString& name) const = 0;
    virtual void SetEncryptedString(const QString& name, const QString& value) = 0;
    virtual std::shared_ptr<IStringList> GetStrings(const QString& countName,
                                                    const QString& itemFmt) const = 0;
    virtual void SetStrings(const QString& countName, const QString& itemFmt,
                            const std::shared_ptr<IStringList>& value) = 0;
};

class ISettings
{
public:
    virtual ~ISettings() = default;
    // A section object loaded from its file at once.
    virtual std::shared_ptr<ISettingsSection>
    ReadSection(TSettingsSectionId section, const QString& subSection = QString()) = 0;
    // A section object that starts empty, for replacing a section's whole content.
    virtual std::shared_ptr<ISettingsSection>
    EmptySection(TSettingsSectionId section, const QString& subSection = QString()) = 0;
};

// The process-wide store, made on first use.
std::shared_ptr<ISettings> Settings();

class TSettingsBase
{
public:
    virtual ~TSettingsBase() = default;
};

class TIniSettingsBase : public TSettingsBase
{
public:
    // Makes sure both application folders exist.
    TIniSettingsBase();

    // The file that holds a section.
    static TSettingsStorageId StorageForSection(TSettingsSectionId section);
    // The file name of a storage.
    static QString StorageName(TSettingsStorageId storage);
    // The ini name of a section, with ":" and the sub-section when there is one.
    static QString SectionName(TSettingsSectionId section, const QString& subSection = QString());

protected:
    // Opens a storage's file, first creating it holding only a UTF-16 LE byte-order mark.
    static TUnicodeIniFile CreateStorage(TSettingsStorageId storage);
};

class TIniSettings : public TIniSettingsBase, public ISettings
{
public:
    std::shared_ptr<ISettingsSection> ReadSection(TSettingsSectionId section,
                                                  const QString& subSection = QString()) override;
    std::shared_ptr<ISettingsSection> EmptySection(TSettingsSectionId section,
                                                   const QString& subSection = QString()) override;

private:
    std::shared_ptr<ISettingsSection> CreateSection(TSettingsSectionId section,
                                                    const QString& subSection);
};
