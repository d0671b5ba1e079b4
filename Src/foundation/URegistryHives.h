#pragma once

#include <QString>

// Read-only access to the registry of a Wine prefix, which is where Windows programs run through
// Wine (the Delphi compilers among them) record their installations. Wine keeps the registry as
// text hives in the prefix folder: "system.reg" holds HKEY_LOCAL_MACHINE and "user.reg"
// HKEY_CURRENT_USER. There is nothing to read when there is no prefix.
enum class TRegistryRoot
{
    LocalMachine,
    CurrentUser
};

class TRegistryHives
{
public:
    // The prefix folder: PrefixDir, or when empty $WINEPREFIX, else ~/.wine.
    explicit TRegistryHives(const QString& prefixDir = {});

    const QString& PrefixDir() const { return fPrefixDir; }

    // The string value ValueName of the key KeyPath (backslash separated, a leading backslash
    // allowed, names compared ignoring case as Windows does) under Root. Empty when the hive, the
    // key or the value is missing or the value is not a string; "@" or an empty ValueName names
    // the key's default value.
    QString ReadString(TRegistryRoot root, const QString& keyPath, const QString& valueName) const;

    // Where the Windows path WindowsPath ("C:\\..." as the registry records it) lies in the prefix:
    // its drive mapped through the prefix's "dosdevices" folder. Windows ignores case, so a
    // folder or file that exists under another case is found; the rest is kept as given. A path
    // without a drive letter has its backslashes made slashes.
    QString UnixPath(const QString& windowsPath) const;

    static QString DefaultPrefixDir();

private:
    QString fPrefixDir;
};
