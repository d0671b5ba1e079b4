// "cmake --install" into a prefix of the user's choosing: the program, its desktop entry and its
// icons land where a freedesktop desktop looks for them, and the installed program runs.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

namespace
{
// The keys of the "[Desktop Entry]" group of a desktop file.
QMap<QString, QString> DesktopEntry(const QString& path)
{
    // An unreadable file gives an empty map, so the caller's comparisons fail rather than the
    // helper.
    QMap<QString, QString> keys;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    // Keys count while the last header seen was the wanted one, so a Name in a later group cannot
    // overwrite the entry's own.
    bool inEntry = false;
    for (const QString& raw : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        // Splits at the first '=', so "Exec=a --x=1" gives "Exec" and "a --x=1". Without '=' eq is
        // -1 and with an empty key 0; both are skipped.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (inEntry && eq > 0 && !line.startsWith(QLatin1Char('#')))
            keys.insert(line.left(eq), line.mid(eq + 1));
    }
    return keys;
}

// Asks the program's driver for its visible windows; empty when it did not answer.
QJsonArray Windows(QProcess& program)
{
    program.write("windows\n");
    QElapsedTimer timer;
    timer.start();
    // Waits in slices of 100 ms, so an exit of the program is noticed long before the 10 s are up.
    while (!program.canReadLine()) {
        if (program.state() != QProcess::Running || timer.elapsed() > 10000)
            return {};
        program.waitForReadyRead(100);
    }
    const QByteArray line = program.readLine().trimmed();
    if (!line.startsWith("ok "))
        return {};
    // The three characters of "ok " are cut off; text that is no JSON array parses to an empty
    // one.
    return QJsonDocument::fromJson(line.mid(3)).array();
}

// The name and the flag must match on the same object. The empty array of a failed query gives
// false, so a polling caller just asks again.
bool HasEnabledWindow(const QJsonArray& windows, const QString& name)
{
    for (const QJsonValue& w : windows)
        if (w.toObject().value(QStringLiteral("name")).toString() == name &&
            w.toObject().value(QStringLiteral("enabled")).toBool())
            return true;
    return false;
}
} // namespace

TEST(Install, PutsTheProgramItsDesktopEntryAndIconsUnderThePrefixAndTheProgramRuns)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    QProcess install;
    // Puts error output into readAll() too, which the failed exit code prints.
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(PELORIN_CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(PELORIN_BINARY_DIR),
                   QStringLiteral("--prefix"), prefix.path()});
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();

    const QDir root(prefix.path());
    const QString exe = root.filePath(QStringLiteral("bin/pelorin"));
    ASSERT_TRUE(QFileInfo(exe).isExecutable()) << exe.toStdString();

    const QMap<QString, QString> entry =
        DesktopEntry(root.filePath(QStringLiteral("share/applications/pelorin.desktop")));
    EXPECT_EQ(entry.value(QStringLiteral("Type")), QStringLiteral("Application"));
    EXPECT_EQ(entry.value(QStringLiteral("Name")), QStringLiteral("Pelorin"));
    EXPECT_EQ(entry.value(QStringLiteral("Exec")), QStringLiteral("pelorin"));
    EXPECT_EQ(entry.value(QStringLiteral("Icon")), QStringLiteral("pelorin"));
    // Whole items are compared, so a longer name holding "Development" would not do.
    EXPECT_TRUE(entry.value(QStringLiteral("Categories"))
                    .split(QLatin1Char(';'))
                    .contains(QStringLiteral("Development")))
        << entry.value(QStringLiteral("Categories")).toStdString();

    // The icon the entry names, at each size the theme lays out, of that size.
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString path =
            root.filePath(QStringLiteral("share/icons/hicolor/%1x%1/apps/pelorin.png").arg(size));
        const QImage icon(path);
        // A missing or unreadable file gives a null image of size 0x0, which fails here as well.
        EXPECT_EQ(icon.size(), QSize(size, size)) << path.toStdString();
    }
    QFile svg(root.filePath(QStringLiteral("share/icons/hicolor/scalable/apps/pelorin.svg")));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    EXPECT_TRUE(svg.readAll().contains("<svg"));

    // The installed program, started as a desktop would, on a home of its own.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform needs no display server.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    // Chromium's sandbox refuses to start under root.
    if (::geteuid() == 0)
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(home.path());
    program.start(exe, {QStringLiteral("--test-driver")});
    ASSERT_TRUE(program.waitForStarted(10000));
    const bool up = QTest::qWaitFor(
        [&] { return HasEnabledWindow(Windows(program), QStringLiteral("MainForm")); }, 60000);
    const QByteArray errors = program.readAllStandardError();
    // Stopped before the checks, so a window that did not come up does not end the test early with
    // the program still running.
    program.terminate();
    EXPECT_TRUE(program.waitForFinished(20000));
    ASSERT_TRUE(up) << "the installed program showed no main window: " << errors.toStdString();
    // A process killed by the signal would end as CrashExit, so this asks for an orderly shutdown
    // on terminate().
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}
