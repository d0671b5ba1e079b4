#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

// Failures show texts as text.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toUtf8().replace("\r", "\\r").replace("\n", "\\n").toStdString() << '"';
}

// Points the per-user and common folders into a fresh temporary folder for each test, so that
// every test starts with neither configuration file.
class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fDir.isValid());
        fOldConfig = qgetenv("XDG_CONFIG_HOME");
        fOldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_CONFIG_HOME", fDir.filePath(QStringLiteral("config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", fDir.filePath(QStringLiteral("data")).toLocal8Bit());
    }
    void TearDown() override
    {
        qputenv("XDG_CONFIG_HOME", fOldConfig);
        qputenv("XDG_DATA_HOME", fOldData);
    }

    QString UserDir() const { return fDir.filePath(QStringLiteral("config/Corvane/Pelorin.4")); }
    QString CommonDir() const { return fDir.filePath(QStringLiteral("data/Corvane/Pelorin.4")); }
    QString UserFile() const { return UserDir() + QStringLiteral("/User.config"); }
    QString CommonFile() const { return CommonDir() + QStringLiteral("/Common.config"); }

    static QByteArray Bytes(const QString& fileName)
    {
        QFile f(fileName);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The file's text, decoded from UTF-16 LE after the byte-order mark.
    static QString Text(const QString& fileName)
    {
        const QByteArray b = Bytes(fileName);
        if (!b.startsWith("\xFF\xFE"))
            return QStringLiteral("<no UTF-16 LE byte-order mark>");
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData() + 2),
                                  (b.size() - 2) / 2);
    }
    // Writes Text (lines joined by CR LF) as a UTF-16 LE file with byte-order mark.
    static void WriteText(const QString& fileName, const QString& text)
    {
        QFile f(fileName);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\xFF\xFE", 2);
        f.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    }

    QTemporaryDir fDir;
    QByteArray fOldConfig;
    QByteArray fOldData;
};
