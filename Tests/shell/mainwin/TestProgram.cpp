// The program itself, started as the user starts it (on the offscreen platform, with private
// settings and data folders): it comes up on the example database, is worked through its driver
// as a user would, and ends cleanly when asked to, saving the main window's state on the way out.
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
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
// A private home for one run of the program: settings and data folders of its own, with the
// example database where the program looks for its main database.
struct THome
{
    QTemporaryDir Dir;
    QString Config = Dir.filePath(QStringLiteral("config"));
    QString Data = Dir.filePath(QStringLiteral("data"));

    bool Install() const
    {
        const QString db = Data + QStringLiteral("/Corvane/Pelorin.4/Database");
        if (!Dir.isValid() || !QDir().mkpath(Config) || !QDir().mkpath(db))
            return false;
        const QDir example(QStringLiteral(PELORIN_SOURCE_DIR "/Data/example-db"));
        for (const QString& name : example.entryList(QDir::Files))
            if (!QFile::copy(example.filePath(name), db + QLatin1Char('/') + name))
                return false;
        return true;
    }

    // Starts the program on this home, offscreen.
    bool Start(QProcess& program, const QStringList& args) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), Config);
        env.insert(QStringLiteral("XDG_DATA_HOME"), Data);
        program.setProcessEnvironment(env);
        program.start(ProgramPath(), args);
        return program.waitForStarted(10000);
    }
};

// Talks to the program's driver: one command, one answer line.
class TDriver
{
public:
    explicit TDriver(QProcess& program) : fProgram(program) {}

    // The answer's JSON value; a null value with the error in LastError when it failed.
    QJsonValue Ask(const QString& command, int waitMs = 10000)
    {
        fProgram.write(command.toUtf8() + '\n');
        QElapsedTimer timer;
        timer.start();
        while (!fProgram.canReadLine()) {
            if (fProgram.state() != QProcess::Running || timer.elapsed() > waitMs) {
                LastError = QStringLiteral("no answer to ") + command;
                return {};
            }
            fProgram.waitForReadyRead(100);
        }
        const QString line = QString::fromUtf8(fProgram.readLine()).trimmed();
        if (!line.startsWith(QLatin1String("ok "))) {
            LastError = line;
            return {};
        }
        LastError.clear();
        const QJsonDocument doc = QJsonDocument::fromJson('[' + line.mid(3).toUtf8() + ']');
        return doc.array().at(0);
    }

    QJsonArray Windows() { return Ask(QStringLiteral("windows")).toArray(); }

    QJsonObject Window(const QString& name)
    {
        for (const QJsonValue& w : Windows())
            if (w.toObject().value(QStringLiteral("name")).toString() == name)
                return w.toObject();
        return {};
    }

    QString Eval(const QString& widget, const QString& script)
    {
        return Ask(QStringLiteral("eval ") + widget + QLatin1Char(' ') + script).toString();
    }

    QString LastError;

private:
    QProcess& fProgram;
};
} // namespace

TEST(Program, ShowsTheSplashThenTheWindowAndAClickedSnippetsHighlightedPage)
{
    ASSERT_TRUE(QFile::exists(ProgramPath()))
        << "build the pelorin target first: " << ProgramPath().toStdString();
    THome home;
    ASSERT_TRUE(home.Install());
    QProcess program;
    ASSERT_TRUE(home.Start(
        program, {QStringLiteral("--test-driver"), QStringLiteral("--test-server=127.0.0.1:9")}));
    TDriver driver(program);

    // The splash comes first, then the main window, ready once the splash has gone.
    bool splashSeen = false;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            splashSeen = splashSeen || !driver.Window(QStringLiteral("SplashForm")).isEmpty();
            const QJsonObject main = driver.Window(QStringLiteral("MainForm"));
            return !main.isEmpty() && main.value(QStringLiteral("enabled")).toBool() &&
                   driver.Window(QStringLiteral("SplashForm")).isEmpty();
        },
        30000))
        << "the main window did not become ready; " << driver.LastError.toStdString();
    EXPECT_TRUE(splashSeen);
    EXPECT_EQ(driver.Window(QStringLiteral("MainForm")).value(QStringLiteral("title")).toString(),
              QStringLiteral("Pelorin 4 [127.0.0.1:9]"));

    const QString heading = QStringLiteral("(function () { var e = document.querySelector('%1');"
                                           " return e ? e.textContent : ''; })()");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return driver.Eval(QStringLiteral("frmDetailView"), heading.arg(QStringLiteral("h1")))
                .contains(QStringLiteral("Pelorin 4"));
        },
        15000))
        << "the welcome page did not show";

    driver.Ask(QStringLiteral("click-item tvSnippets StrReverse"));
    ASSERT_TRUE(driver.LastError.isEmpty()) << driver.LastError.toStdString();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return driver.Eval(QStringLiteral("frmDetailView"),
                               heading.arg(QStringLiteral("#snippetname"))) ==
                   QStringLiteral("StrReverse");
        },
        15000))
        << "the snippet's page did not show";
    // Its source is highlighted: reserved words and numbers in classes of their own.
    const QString classes =
        driver.Eval(QStringLiteral("frmDetailView"),
                    QStringLiteral("(function () { var seen = {};"
                                   " document.querySelectorAll('pre.pas-source span').forEach("
                                   "function (s) { seen[s.className] = 1; });"
                                   " return Object.keys(seen).sort().join(' '); })()"));
    EXPECT_TRUE(classes.contains(QStringLiteral("pas-reserved")) &&
                classes.contains(QStringLiteral("pas-number")))
        << classes.toStdString();
    const QString source =
        driver.Eval(QStringLiteral("frmDetailView"), heading.arg(QStringLiteral("pre.pas-source")));
    EXPECT_TRUE(source.contains(QStringLiteral("StrReverse"))) << source.toStdString();

    program.terminate();
    ASSERT_TRUE(program.waitForFinished(20000)) << "the program did not end";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

// Asked to end while the splash still shows (the splash refuses to close before its minimum
// time), the program ends at once and cleanly, and the same when asked in the middle of its
// start-up.
TEST(Program, EndsCleanlyWhenAskedToEndDuringTheStartUp)
{
    for (const bool waitForWindow : {false, true}) {
        SCOPED_TRACE(waitForWindow ? "main window shown" : "splash only");
        THome home;
        ASSERT_TRUE(home.Install());
        QProcess program;
        ASSERT_TRUE(home.Start(program, {QStringLiteral("--test-driver")}));
        TDriver driver(program);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return !driver
                            .Window(waitForWindow ? QStringLiteral("MainForm")
                                                  : QStringLiteral("SplashForm"))
                            .isEmpty();
            },
            30000));
        program.terminate();
        ASSERT_TRUE(program.waitForFinished(15000)) << "the program did not end";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    }
}

TEST(Program, AnEarlierInstallationGetsTheFirstRunWizardAndItsChoicesAreCarriedOut)
{
    THome home;
    ASSERT_TRUE(home.Install());
    // An earlier version's settings and user database, where that version kept them.
    const QString oldDir = home.Config + QStringLiteral("/Corvane/Pelorin");
    ASSERT_TRUE(QDir().mkpath(oldDir + QStringLiteral("/UserData.3")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(PELORIN_FIXTURES_DIR "/firstrun/User.3.ini"),
                            oldDir + QStringLiteral("/User.3.ini")));
    QFile(oldDir + QStringLiteral("/User.3.ini"))
        .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QDir oldDB(QStringLiteral(PELORIN_FIXTURES_DIR "/dbio/user-v6"));
    for (const QString& name : oldDB.entryList(QDir::Files))
        ASSERT_TRUE(
            QFile::copy(oldDB.filePath(name), oldDir + QStringLiteral("/UserData.3/") + name));

    QProcess program;
    ASSERT_TRUE(home.Start(program, {QStringLiteral("--test-driver")}));
    TDriver driver(program);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !driver.Window(QStringLiteral("V4ConfigDlg")).isEmpty(); }, 30000))
        << "the wizard did not show; " << driver.LastError.toStdString();
    EXPECT_TRUE(driver.Window(QStringLiteral("MainForm")).isEmpty())
        << "the main window came before the wizard";

    // Through every page with the choices as offered (keep the settings and the database).
    for (int guard = 0; guard < 8; ++guard) {
        const QString caption = driver.Ask(QStringLiteral("property btnNext text")).toString();
        ASSERT_TRUE(driver.LastError.isEmpty()) << driver.LastError.toStdString();
        driver.Ask(QStringLiteral("click btnNext"));
        ASSERT_TRUE(driver.LastError.isEmpty()) << driver.LastError.toStdString();
        if (caption == QLatin1String("&Finish"))
            break;
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QJsonObject main = driver.Window(QStringLiteral("MainForm"));
            return !main.isEmpty() && main.value(QStringLiteral("enabled")).toBool();
        },
        30000))
        << "the main window did not follow the wizard; windows: "
        << QJsonDocument(driver.Windows()).toJson().toStdString();
    EXPECT_TRUE(driver.Window(QStringLiteral("V4ConfigDlg")).isEmpty());
    // The earlier settings were brought forward and the user database copied.
    EXPECT_FALSE(FilesContaining(home.Config + QStringLiteral("/Corvane/Pelorin.4"),
                                 QStringLiteral("proxy.example"))
                     .isEmpty());
    EXPECT_TRUE(QFileInfo::exists(home.Config +
                                  QStringLiteral("/Corvane/Pelorin.4/UserDatabase/database.xml")));

    program.terminate();
    ASSERT_TRUE(program.waitForFinished(20000)) << "the program did not end";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
}

TEST(Program, StartsOnTheExampleDatabaseAndEndsCleanlyWhenTerminated)
{
    ASSERT_TRUE(QFile::exists(ProgramPath()))
        << "build the pelorin target first: " << ProgramPath().toStdString();
    THome home;
    ASSERT_TRUE(home.Install());
    const QString config = home.Config;
    QProcess program;
    program.setProcessChannelMode(QProcess::MergedChannels);
    ASSERT_TRUE(home.Start(program, {}));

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

// Every command of the main menu that is enabled, run once on the example database with a
// snippet shown, each dialog it opens cancelled (its own messages too): none ends in the error
// report, and the program answers and shows pages afterwards. Commands that open web pages hand
// them to the desktop, which records them here; Exit comes last and ends the program cleanly.
TEST(Program, EveryCommandOfTheMainMenuRunsWithoutAnErrorReport)
{
    ASSERT_TRUE(QFile::exists(ProgramPath()))
        << "build the pelorin target first: " << ProgramPath().toStdString();
    THome home;
    ASSERT_TRUE(home.Install());
    QProcess program;
    ASSERT_TRUE(home.Start(
        program, {QStringLiteral("--test-driver"), QStringLiteral("--test-server=127.0.0.1:9")}));
    TDriver driver(program);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QJsonObject main = driver.Window(QStringLiteral("MainForm"));
            return !main.isEmpty() && main.value(QStringLiteral("enabled")).toBool() &&
                   driver.Window(QStringLiteral("SplashForm")).isEmpty();
        },
        30000))
        << "the main window did not become ready; " << driver.LastError.toStdString();
    driver.Ask(QStringLiteral("record-urls http https mailto"));
    ASSERT_TRUE(driver.LastError.isEmpty()) << driver.LastError.toStdString();

    const QString snippetName =
        QStringLiteral("(function () { var e = document.querySelector('#snippetname');"
                       " return e ? e.textContent : ''; })()");
    const auto shown = [&] {
        return driver.Eval(QStringLiteral("frmDetailView"), snippetName) ==
               QStringLiteral("StrReverse");
    };
    const auto showSnippet = [&] {
        // A click on the node selected already shows nothing new: another one comes first.
        driver.Ask(QStringLiteral("click-item tvSnippets GCD"));
        driver.Ask(QStringLiteral("click-item tvSnippets StrReverse"));
        const bool ok = QTest::qWaitFor(shown, 15000);
        // The commands follow the view once the window's idle update has run.
        QTest::qWait(400);
        return ok;
    };
    ASSERT_TRUE(showSnippet()) << "the snippet's page did not show";

    // The windows each command opened, by class.
    QMap<QString, QStringList> opened;
    bool newsOffered = false;
    // Closes what the command opened, dialog after dialog, until none has come up for a while.
    const auto closeDialogs = [&](const QString& action) {
        QElapsedTimer sinceLast;
        sinceLast.start();
        QElapsedTimer total;
        total.start();
        while (sinceLast.elapsed() < 800) {
            if (total.elapsed() > 60000) {
                ADD_FAILURE() << action.toStdString() << " keeps a window open";
                return;
            }
            const QJsonValue modal = driver.Ask(QStringLiteral("modal"), 30000);
            ASSERT_TRUE(driver.LastError.isEmpty())
                << action.toStdString() << ": " << driver.LastError.toStdString();
            if (modal.isObject()) {
                const QString cls = modal.toObject().value(QStringLiteral("class")).toString();
                EXPECT_NE(cls, QStringLiteral("TTrappedBugReportDlg"))
                    << action.toStdString() << " ended in an error";
                opened[action] << cls;
                if (cls == QLatin1String("TDBUpdateDlg"))
                    newsOffered = driver.Ask(QStringLiteral("property btnNews enabled")).toBool();
                driver.Ask(QStringLiteral("close-modal"));
                sinceLast.restart();
            }
            QTest::qWait(100);
        }
    };

    const QJsonArray actions = driver.Ask(QStringLiteral("menu MainForm")).toArray();
    ASSERT_FALSE(actions.isEmpty()) << driver.LastError.toStdString();
    QStringList run;
    bool exitOffered = false;
    for (const QJsonValue& value : actions) {
        const QJsonObject action = value.toObject();
        const QString name = action.value(QStringLiteral("name")).toString();
        if (action.value(QStringLiteral("submenu")).toBool())
            continue;
        if (name == QLatin1String("actExit")) {
            exitOffered = true;
            continue;
        }
        SCOPED_TRACE(name.toStdString());
        // Each command starts on the snippet's page: one that went elsewhere (the welcome page,
        // closing every tab) would leave the snippet's commands disabled for the rest.
        if (!shown()) {
            ASSERT_TRUE(showSnippet()) << "the snippet's page did not show again";
        }
        driver.Ask(QStringLiteral("trigger ") + name);
        // An earlier command may have changed what is shown, and with it what is enabled.
        if (driver.LastError.endsWith(QLatin1String("is disabled")))
            continue;
        ASSERT_TRUE(driver.LastError.isEmpty()) << driver.LastError.toStdString();
        run << name;
        closeDialogs(name);
        if (HasFatalFailure())
            return;
    }
    EXPECT_TRUE(run.contains(QStringLiteral("actPreferences"))) << run.join(u' ').toStdString();
    EXPECT_TRUE(run.contains(QStringLiteral("actFindText"))) << run.join(u' ').toStdString();
    for (const char* name : {"actPrint", "actSaveSnippet", "actTestCompile", "actFindXRefs"})
        EXPECT_TRUE(run.contains(QString::fromLatin1(name)))
            << name << " was not run; ran " << run.join(u' ').toStdString();
    // The dialog each of these commands opens first.
    const std::pair<const char*, const char*> dialogs[] = {
        {"actPrint", "TPrintDlg"},
        {"actPreferences", "TPreferencesDlg"},
        {"actNews", "TNewsDlg"},
        {"actSWAGImport", "TSWAGImportDlg"},
        {"actUpdateDbase", "TDBUpdateDlg"},
        {"actFindText", "TFindTextDlg"},
        {"actAbout", "TAboutDlg"},
        {"actDonate", "TDonateDlg"},
    };
    for (const auto& [action, dialog] : dialogs)
        EXPECT_EQ(opened.value(QString::fromLatin1(action)).value(0), QString::fromLatin1(dialog))
            << action;
    EXPECT_TRUE(newsOffered) << "the update dialog offers the latest news";
    EXPECT_FALSE(driver.Ask(QStringLiteral("urls")).toArray().isEmpty())
        << "the web site commands hand their pages to the desktop";

    // Still answering, and still showing pages.
    ASSERT_TRUE(showSnippet()) << "the program no longer shows pages";
    ASSERT_TRUE(exitOffered);
    driver.Ask(QStringLiteral("trigger actExit"));
    ASSERT_TRUE(program.waitForFinished(30000)) << "Exit did not end the program";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
}
