// The program itself, started as the user starts it (on the offscreen platform, with private
// settings and data folders): it comes up on the example database and ends cleanly when asked to,
// saving the main window's state on the way out.
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace
{
QString ProgramPath()
{
    return QDir(QCoreApplication::applicationDirPath())
        .absoluteFilePath(QStringLiteral("../Src/shell/pelorin"));
}

// The files under Dir whose text contains Text, in UTF-8 or (as the configuration is written) in
// UTF-16.
QStringList FilesContaining(const QString& dir, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QStringList found;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray content = file.readAll();
        if (content.contains(utf8) || content.contains(utf16))
            found << file.fileName();
    }
    return found;
}
} // namespace

TEST(Program, StartsOnTheExampleDatabaseAndEndsCleanlyWhenTerminated)
{
    ASSERT_TRUE(QFile::exists(ProgramPath()))
        << "build the pelorin target first: " << ProgramPath().toStdString();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString config = home.filePath(QStringLiteral("config"));
    const QString data = home.filePath(QStringLiteral("data"));
    const QString db = data + QStringLiteral("/Corvane/Pelorin.4/Database");
    ASSERT_TRUE(QDir().mkpath(config));
    ASSERT_TRUE(QDir().mkpath(db));
    const QDir example(QStringLiteral(PELORIN_SOURCE_DIR "/Data/example-db"));
    for (const QString& name : example.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(example.filePath(name), db + QLatin1Char('/') + name));

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("XDG_DATA_HOME"), data);
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(ProgramPath(), {});
    ASSERT_TRUE(program.waitForStarted(10000));

    // The first start writes the program's configuration before the main window is made.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !QDir(config).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty() ||
                   program.state() != QProcess::Running;
        },
        20000));
    ASSERT_EQ(program.state(), QProcess::Running) << program.readAll().toStdString();
    // The main window is up once the splash's minimum time has passed; give it that and more.
    EXPECT_FALSE(program.waitForFinished(4000)) << program.readAll().toStdString();
    const QString section = QStringLiteral("WindowState:MainForm");
    ASSERT_TRUE(FilesContaining(config, section).isEmpty())
        << "the main window's state is stored before it closed";

    program.terminate();
    ASSERT_TRUE(program.waitForFinished(20000)) << "the program did not end";
    const QString output = QString::fromLocal8Bit(program.readAll());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(program.exitCode(), 0) << output.toStdString();
    // The normal shutdown ran: the main window's place was stored.
    EXPECT_FALSE(FilesContaining(config, section).isEmpty()) << output.toStdString();
}
