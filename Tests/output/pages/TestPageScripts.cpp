/*
 * Runs two page scripts outside a browser, in node, and compares what they print with exact text.
 * Each test pairs a script from the program's resources with a JavaScript harness held here as a
 * string. The harness builds just enough of a page for the script, loads it into the global scope,
 * drives its handlers and logs the outcome. RunInNode puts both into a temporary directory owned
 * by the test, so script and harness last only as long as that test.
 */
#include "PageTestUtils.h"

#include "CIGuard.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Runs the page script external.js in node with stand-ins for the page, the web-channel
// transport and QWebChannel, and prints each call that reaches the program's object.
const char* const cHarness = R"JS(
const fs = require("fs");
const vm = require("vm");
globalThis.window = globalThis;
const appended = [];
globalThis.document = {
    head: { appendChild: (el) => appended.push(el) },
    createElement: (tag) => ({ tag: tag }),
};
globalThis.qt = { webChannelTransport: {} };
let channelReady = null;
const log = [];
const program = {};
["UpdateDbase", "DisplaySnippet", "ConfigCompilers", "EditSnippet", "Donate", "DisplayCategory",
 "NewSnippet", "ShowNews", "CheckForUpdates", "ShowAboutBox", "ShowPrefsPage"].forEach((name) => {
    program[name] = (...args) => log.push(name + JSON.stringify(args));
});
vm.runInThisContext(fs.readFileSync(process.argv[2], "latin1"));

// The channel library is not loaded yet: the script asks for it.
log.push("load " + appended.map((el) => el.src).join());
const results = [];
window.event = { ctrlKey: true };
results.push(displaySnippet("A \"q\"", true));
window.event = undefined;
results.push(displayCategory("cat"));
results.push(showPrefsPage("TUpdatePrefsFrame"));
log.push("queued");

globalThis.QWebChannel = function (transport, ready) { channelReady = ready; };
appended[0].onload();
channelReady({ objects: { external: program } });
log.push("ready");

results.push(editSnippet("B"), updateDbase(), configCompilers(), donate(), newSnippet(),
             showNews(), checkForUpdates(), showAboutBox());
log.push("results " + JSON.stringify(results));
console.log(log.join("\n"));
)JS";

// Runs overflowXFix.js over two source boxes and the results box: one box too wide for its
// window at load, then the window resized so that the results box is too wide instead.
const char* const cOverflowHarness = R"JS(
const fs = require("fs");
const vm = require("vm");
globalThis.window = globalThis;
const box = (name, padding) => ({ name: name, className: "", scrollWidth: 100, clientWidth: 100,
                                  style: { paddingBottom: padding, overflowY: "" } });
const wide = box("wide", "2px"); wide.className = "pas-source"; wide.scrollWidth = 300;
const narrow = box("narrow", "3px"); narrow.className = "x pas-source";
const other = box("other", "");
const results = box("results", "5px");
const source = { getElementsByTagName: () => [wide, other, narrow] };
globalThis.document = {
    getElementById: (id) => ({ sourcecode: source, "compile-results": results })[id] || null,
};
vm.runInThisContext(fs.readFileSync(process.argv[2], "latin1"));
const show = () => [wide, narrow, other, results].map(
    (b) => b.name + ":" + b.style.paddingBottom + "/" + b.style.overflowY).join(" ");
window.onload();
const atLoad = show();
wide.scrollWidth = 100;
results.scrollWidth = 500;
window.onresize();
console.log(atLoad + "\n" + show());
)JS";

// Writes the page script Name and Harness into Dir and runs the harness over the script in
// node, answering what it printed.
QString RunInNode(const QTemporaryDir& dir, const char* name, const char* harness)
{
    // This is an empty string when node is not on the path, and nothing here tests for that, so
    // callers check for node first.
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    const QString script = dir.filePath(QString::fromLatin1(name));
    // QFile::copy refuses to overwrite, so an earlier copy must go first. The copy itself is
    // needed because node cannot open a Qt resource path.
    QFile::remove(script);
    EXPECT_TRUE(QFile::copy(QStringLiteral(":/html/") + QString::fromLatin1(name), script));
    const QString harnessFile = dir.filePath(QStringLiteral("harness.js"));
    QFile f(harnessFile);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(harness);
    // Closing flushes the buffered text to disk, so node reads the whole harness.
    f.close();
    QProcess run;
    // With these arguments node sees the harness as argv[1] and the script as argv[2], which is
    // where both harnesses look for it.
    run.start(node, {harnessFile, script});
    // The limit is 30 seconds. The checks are EXPECT and not ASSERT because ASSERT returns without
    // a value, which a function returning QString cannot do.
    EXPECT_TRUE(run.waitForFinished(30000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    return QString::fromUtf8(run.readAllStandardOutput());
}

} // namespace

// The padding is replaced, not added to: wide goes from 2px to 18px, and results later from 5px to
// 18px. Once wide fits again it gets its own 2px back, though its overflowY stays hidden. The box
// that always fits and the one without the pas-source class are left untouched.
TEST(PageScripts, OverflowFixMakesRoomForScrollBarsAndGivesItBack)
{
    PELORIN_REQUIRE_TOOL(HaveProgram("node"), "node is not installed");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(RunInNode(dir, "overflowXFix.js", cOverflowHarness).toStdString(),
              "wide:18px/hidden narrow:3px/ other:/ results:5px/\n"
              "wide:2px/hidden narrow:3px/ other:/ results:18px/hidden\n");
}

// Calls made before the channel exists must arrive in order once it is ready, so they are logged
// between "queued" and "ready". The last argument of DisplaySnippet is the Ctrl state: it is true
// although window.event was cleared before delivery, so it has to be read when the link is
// clicked. All eleven calls, three queued and eight direct, return false.
TEST(PageScripts, ExternalObjectCallsAreQueuedUntilTheChannelIsReady)
{
    PELORIN_REQUIRE_TOOL(HaveProgram("node"), "node is not installed");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(RunInNode(dir, "external.js", cHarness).toStdString(),
              "load qrc:///qtwebchannel/qwebchannel.js\n"
              "queued\n"
              "DisplaySnippet[\"A \\\"q\\\"\",true,true]\n"
              "DisplayCategory[\"cat\",false]\n"
              "ShowPrefsPage[\"TUpdatePrefsFrame\"]\n"
              "ready\n"
              "EditSnippet[\"B\"]\n"
              "UpdateDbase[]\n"
              "ConfigCompilers[]\n"
              "Donate[]\n"
              "NewSnippet[]\n"
              "ShowNews[]\n"
              "CheckForUpdates[]\n"
              "ShowAboutBox[]\n"
              "results [false,false,false,false,false,false,false,false,false,false,false]\n");
}
