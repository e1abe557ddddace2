// The program's command line and the single-instance hand-over between two starts.

#include "app/AppIdentity.h"
#include "app/AppOptions.h"
#include "app/InstanceHandOver.h"
#include "app/Screenshots.h"
#include "catalogue/StartupConfig.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Tests how the command line is read, in this process through ParseAppOptions and from outside by
// running the built program, and how a second start hands over to a running copy. Parse puts a
// program name in front of the words, because the parser takes them as main() would receive them.
// In the hand-over tests this process plays the running copy with Listen, and a child process
// plays the other side. XDG_RUNTIME_DIR decides the socket's path, so it has to be set before
// Listen, ServerName or AskRunningCopy is called. The show callbacks need this process's event
// loop, so the waits keep it running.
AppOptions Parse(std::vector<const char*> words) {
    words.insert(words.begin(), "mousecfg");
    return ParseAppOptions(static_cast<int>(words.size()), words.data());
}

TEST(AppOptionsTest, ReadsTheOptions) {
    const AppOptions plain = Parse({});
    EXPECT_FALSE(plain.simulate);
    EXPECT_FALSE(plain.hide);
    EXPECT_TRUE(plain.screenshotDir.empty());
    EXPECT_TRUE(plain.error.empty());

    // The model is joined to --simulate with "=", while the folder follows --screenshot as a word
    // of its own. One run mixes both forms with the single-dash spelling of hide, so a value taken
    // from the wrong word shows up in another field.
    const AppOptions all =
        Parse({"--simulate=cirrus_s3", "--trace", "--verbose", "--screenshot", "out", "-hide"});
    EXPECT_TRUE(all.error.empty()) << all.error;
    EXPECT_TRUE(all.simulate);
    EXPECT_EQ(all.simulateModel, "cirrus_s3");
    EXPECT_TRUE(all.trace);
    EXPECT_TRUE(all.verbose);
    EXPECT_EQ(all.screenshotDir, "out");
    EXPECT_TRUE(all.hide);

    // A bare --simulate is valid and leaves the model empty. "--simulate=" with nothing after the
    // sign is an error, as the list of refused words below requires.
    EXPECT_TRUE(Parse({"--simulate"}).simulate);
    EXPECT_TRUE(Parse({"--simulate"}).simulateModel.empty());
    EXPECT_EQ(Parse({"--screenshot=shots"}).screenshotDir, "shots");
    EXPECT_EQ(Parse({"--record", "bug.rec"}).recordFile, "bug.rec");
    EXPECT_FALSE(Parse({"--record"}).error.empty());
    EXPECT_TRUE(Parse({"--hide"}).hide);
    EXPECT_TRUE(Parse({"-autorun"}).autorun);
    EXPECT_FALSE(Parse({"-autorun"}).hide);
    EXPECT_TRUE(Parse({"--help"}).help);
    EXPECT_TRUE(Parse({"-h"}).help);
    EXPECT_TRUE(Parse({"--version"}).version);
    // Qt's own options are the application object's.
    const AppOptions qt = Parse({"-platform", "offscreen", "-reverse", "--simulate"});
    // "offscreen" is the value of -platform and has to be passed over together with it; taken by
    // itself it would be a stray word, which is refused like "extra" below.
    EXPECT_TRUE(qt.error.empty()) << qt.error;
    EXPECT_TRUE(qt.simulate);
}

// A language by tag or number for one run; "all" only for screenshots.
TEST(AppOptionsTest, LanguageByTagNumberOrAllForScreenshots) {
    EXPECT_EQ(Parse({"--language", "de"}).language, "de");
    EXPECT_TRUE(Parse({"--language", "1049"}).error.empty());
    EXPECT_TRUE(Parse({"--language", "zh-TW"}).error.empty());
    // "all" is accepted here because --screenshot is present; the same value without it is among
    // the refused cases of the next test.
    const AppOptions all = Parse({"--screenshot", "out", "--language", "all"});
    EXPECT_TRUE(all.error.empty()) << all.error;
    EXPECT_EQ(all.language, "all");
    // A tag gives its number ("ar" gives 1025), a known number written as text gives itself, and 0
    // means the language is not known.
    EXPECT_EQ(ViewLanguageId("ar"), 1025);
    EXPECT_EQ(ViewLanguageId("2070"), 2070);
    EXPECT_EQ(ViewLanguageId("xx"), 0);
    // Pins the size of the list, so adding or removing a view language means changing this number
    // too.
    EXPECT_EQ(ViewLanguages().size(), 15u);
}

TEST(AppOptionsTest, RefusesWhatItDoesNotKnow) {
    // The cases cover missing and empty values, unknown names, a longer word that merely begins
    // like a known option ("-hidden"), and stray words, which stay refused even after "--".
    const std::vector<std::vector<const char*>> wrong = {
        {"--screenshot"}, {"--screenshot="}, {"--simulate="}, {"--frobnicate"},
        {"-hidden"},      {"extra"},         {"--trace", "--", "file"},
        {"--language"},   {"--language", "xx"}, {"--language", "all"},
    };
    for (const auto& words : wrong) {
        EXPECT_FALSE(Parse(words).error.empty()) << words.front();
    }
}

// The program itself: --help and --version print and end without a display or a window, and a
// wrong option ends with status 2.
TEST(AppOptionsTest, HelpAndVersionPrintAndExitWithoutADisplay) {
    // The status also selects the stream to search: 0 looks in standard output, 2 in standard
    // error.
    const struct {
        QStringList arguments;
        int status;
        const char* expected; // in standard output (0) or error (2)
    } cases[] = {
        {{"--version"}, 0, "mousecfg 1."},
        {{"--help"}, 0, "--simulate"},
        {{"-hide", "--help"}, 0, "--screenshot <dir>"},
        {{"--frobnicate"}, 2, "frobnicate"},
        {{"stray"}, 2, "stray"},
    };
    for (const auto& c : cases) {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child inherits this environment, so the variables that would lead Qt to a display
        // are taken out. The program then has to deal with these options before it needs a window
        // system.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            env.remove(QString::fromLatin1(name));
        }
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(MOUSECFG_TEST_BINARY_DIR "/bin/mousecfg"), c.arguments);
        // The exit code and the complete output are there only once the program has ended, so a
        // timeout stops the test here instead of comparing half a result.
        ASSERT_TRUE(program.waitForFinished(10000)) << c.arguments.join(' ').toStdString();
        const QString out = QString::fromUtf8(program.readAllStandardOutput());
        const QString err = QString::fromUtf8(program.readAllStandardError());
        EXPECT_EQ(program.exitCode(), c.status) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE((c.status == 0 ? out : err).contains(QString::fromUtf8(c.expected)))
            << c.arguments.join(' ').toStdString() << "\nout: " << out.toStdString()
            << "\nerr: " << err.toStdString();
    }
}

TEST(AppIdentityTest, DesktopFileNameIsTheShippedEntry) {
    // Sets names on the application object of this whole test process. The desktop file name
    // carries no suffix, so ".desktop" is added below to find the shipped file.
    ApplyAppIdentity();
    const QString id = QGuiApplication::desktopFileName();
    EXPECT_TRUE(QFile::exists(QStringLiteral(MOUSECFG_TEST_SOURCE_DIR "/dist/") + id +
                              QStringLiteral(".desktop")))
        << id.toStdString();
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("mousecfg"));
}

std::string ShippedDeviceName() {
    // An unreadable configuration and one without a device name both come back as an empty string,
    // so a caller checks for empty before using the name.
    const std::optional<StartupConfig> startup =
        ReadStartupConfig(std::string(MOUSECFG_TEST_DATA_DIR) + "/config.xml");
    return startup && startup->deviceName ? *startup->deviceName : std::string();
}

// A private runtime folder, as the session makes $XDG_RUNTIME_DIR.
QString MakeRuntimeFolder(const QTemporaryDir& home, const QString& name) {
    const QString folder = home.path() + QLatin1Char('/') + name;
    QDir().mkpath(folder);
    // Replaces whatever mode the umask left with 0700: the owner may read, write and enter, nobody
    // else may.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}

// Runs the event loop until `condition` holds; false when `milliseconds` pass first.
bool WaitFor(const std::function<bool()>& condition, int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so one that already holds succeeds at once, even
    // with a limit of 0.
    while (!condition()) {
        if (timer.elapsed() > milliseconds) {
            return false;
        }
        // qWait runs the event loop for these 20 ms; a plain sleep would hold back the socket and
        // process events that the conditions wait for.
        QTest::qWait(20);
    }
    return true;
}

// Sets $XDG_RUNTIME_DIR for this process until it goes out of scope.
class RuntimeFolder {
public:
    // The old value is saved in the initializer, before the body overwrites it. Nested objects
    // therefore restore in reverse order, as their scopes end.
    explicit RuntimeFolder(const QString& folder) : old_(qgetenv("XDG_RUNTIME_DIR")) {
        qputenv("XDG_RUNTIME_DIR", folder.toUtf8());
    }
    ~RuntimeFolder() { qputenv("XDG_RUNTIME_DIR", old_); }

private:
    QByteArray old_;
};

TEST(SecondStart, CopiesWithDifferentRuntimeFoldersNeverReachEachOther) {
    const std::string deviceName = ShippedDeviceName();
    ASSERT_FALSE(deviceName.empty());
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString first = MakeRuntimeFolder(home, QStringLiteral("run-a"));
    const QString second = MakeRuntimeFolder(home, QStringLiteral("run-b"));

    // This process is the copy of session A.
    int shows = 0;
    // Held by pointer so that copy A can be destroyed in the middle of the test while B keeps
    // running.
    auto copyA = std::make_unique<InstanceHandOver>();
    {
        // The folder matters while the socket's path is being built. Once A listens, the variable
        // can go back to its old value and A stays reachable at that path.
        RuntimeFolder session(first);
        ASSERT_TRUE(copyA->Listen(deviceName, [&shows] { ++shows; }));
        EXPECT_TRUE(InstanceHandOver::ServerName(deviceName).startsWith(first))
            << "the socket lives beside the lock, in the private runtime folder";
    }

    // The program started in session B finds no copy there and becomes B's running copy.
    QProcess copyB;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // B gets its own runtime, configuration and data folders under the temporary home, so it
    // neither meets A nor touches the real user's files.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), second);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("MOUSECFG_DATA_DIR"), QStringLiteral(MOUSECFG_TEST_DATA_DIR));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    copyB.setProcessEnvironment(env);
    copyB.start(QStringLiteral(MOUSECFG_TEST_BINARY_DIR "/bin/mousecfg"), {"--simulate"});
    ASSERT_TRUE(copyB.waitForStarted(5000));
    QString socketB;
    {
        // The path is worked out under B's folder, since the same device name gives another path
        // under A's.
        RuntimeFolder session(second);
        socketB = InstanceHandOver::ServerName(deviceName);
    }
    EXPECT_TRUE(WaitFor(
        [&] { return QFile::exists(socketB) || copyB.state() == QProcess::NotRunning; }, 30000));
    // The wait above also ends when B exits, so this check tells a listening B from one that gave
    // up early.
    EXPECT_EQ(copyB.state(), QProcess::Running) << "B did not hand over to A and end";
    EXPECT_EQ(shows, 0) << "A was not asked to show itself";
    {
        RuntimeFolder session(second);
        EXPECT_TRUE(InstanceHandOver::AskRunningCopy(deviceName)) << "B answers in session B";
    }
    EXPECT_EQ(shows, 0);
    // Without A, session A finds nobody: B is out of its reach.
    copyA.reset();
    {
        // B is still alive here, so an unanswered question shows that the folders keep the
        // sessions apart, not that no copy exists.
        RuntimeFolder session(first);
        EXPECT_FALSE(InstanceHandOver::AskRunningCopy(deviceName, 500));
    }
    copyB.kill();
    copyB.waitForFinished(5000);
}

TEST(SecondStart, TheRunningCopyIgnoresAnotherUser) {
    // The child gives up root for another user id further down, which the system allows only to a
    // privileged process.
    if (geteuid() != 0) {
        GTEST_SKIP() << "connecting as another user needs root to change user";
    }
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // A folder anyone may enter, so that only the peer check stands in the way.
    const QString folder = home.path() + QStringLiteral("/open");
    QDir().mkpath(folder);
    // The temporary folder starts out closed to others. 0x7777 sets read, write and enter for Qt's
    // owner, user, group and other classes, so the child can pass through to the socket.
    QFile::setPermissions(home.path(), QFileDevice::Permissions(0x7777));
    QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));
    RuntimeFolder session(folder);
    int shows = 0;
    InstanceHandOver copy;
    ASSERT_TRUE(copy.Listen("Peer Test", [&shows] { ++shows; }));
    const std::string path = InstanceHandOver::ServerName("Peer Test").toStdString();
    // On Linux, connecting to a Unix socket needs write permission on its file, so that is opened
    // to other users as well.
    chmod(path.c_str(), 0777);

    // Everything the child needs is made before the fork: it only makes system calls.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less leaves room for the closing zero byte: with a 108-byte sun_path, a path of 107
    // characters copies exactly 108 bytes.
    ASSERT_LT(path.size(), sizeof(address.sun_path));
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // The limits are staggered: the child's read gives up after 20 s, its alarm ends it at 40 s,
    // and the parent waits 60 s. A slow step is thus reported by the child before the parent has
    // to kill it.
    const timeval readLimit{20, 0};

    int result[2];
    ASSERT_EQ(pipe(result), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Another user connects and asks; it must get no answer. Nothing here may wait for
        // ever, whatever the running copy does.
        alarm(40);
        char answer = 'n';
        // The group has to change first; once the user id is no longer root, setgid would be
        // refused.
        if (setgid(65534) == 0 && setuid(65534) == 0) {
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &readLimit, sizeof readLimit);
            if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
                answer = 'c';
                const char request[] = "show\n";
                char reply[16] = {};
                // The length leaves out the terminating zero, so 5 bytes are sent: "show" and the
                // line feed.
                const bool asked = write(fd, request, sizeof(request) - 1) > 0;
                // A read of 0 means the running copy closed the connection. No branch below
                // changes the letter then, so it stays 'c', the result the test expects.
                const ssize_t got = asked ? read(fd, reply, 15) : 0;
                if (got > 0) {
                    answer = 'r'; // answered: the check failed
                } else if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                    answer = 't'; // neither answered nor closed: the read timed out
                }
            }
        }
        (void)!write(result[1], &answer, 1);
        // _exit skips the destructors and exit handlers copied from the parent, which could
        // otherwise remove the temporary folder or disturb Qt's state.
        _exit(0);
    }
    // With the parent's write end closed, a child that dies without writing leaves an end of file,
    // so the read below returns 0 instead of blocking.
    close(result[1]);
    // The running copy refuses on its event loop, so that loop runs until the child ends.
    const bool ended =
        WaitFor([&] { return waitpid(child, nullptr, WNOHANG) == child; }, 60000);
    if (!ended) {
        // Kills and then reaps the child, so that no process outlives a failed test.
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    EXPECT_TRUE(ended) << "the other user's connection did not end";
    char answer = 0;
    if (ended) { // the child wrote its answer and closed the pipe: the read cannot block
        ASSERT_EQ(read(result[0], &answer, 1), 1);
        EXPECT_EQ(answer, 'c')
            << "c: refused after connecting; r: answered; t: left open; n: could not connect";
    }
    // Gives a show request still queued in the event loop its chance to be counted before the
    // check.
    QApplication::processEvents();
    EXPECT_EQ(shows, 0);
    close(result[0]);
}

TEST(SecondStart, AsksTheRunningCopyToShowItselfAndEndsWithZero) {
    const std::string dataDir = MOUSECFG_TEST_DATA_DIR;
    const std::optional<StartupConfig> startup = ReadStartupConfig(dataDir + "/config.xml");
    ASSERT_TRUE(startup && startup->deviceName);
    const std::string deviceName = *startup->deviceName;

    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString runtime = home.path() + QStringLiteral("/run");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    // Set before the lock is taken and the listener starts, so that this process and the child
    // below look in the same folder.
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());

    // This process plays the first copy: it holds the lock and listens.
    SingleInstance lock(deviceName);
    // The lock tells a second start that a copy is running, and the listener takes its request;
    // the test plays both parts.
    ASSERT_TRUE(lock.TryAcquire());
    InstanceHandOver first;
    int shows = 0;
    ASSERT_TRUE(first.Listen(deviceName, [&shows] { ++shows; }));

    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("MOUSECFG_DATA_DIR"), QString::fromStdString(dataDir));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(MOUSECFG_TEST_BINARY_DIR "/bin/mousecfg"), {"--simulate"});
    ASSERT_TRUE(second.waitForStarted(5000));
    // The macro keeps the event loop running while it waits, so the listener in this process can
    // answer the child. Blocking on the child's end would leave its request unserved.
    QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 30000);
    // Checked along with the exit code, because the code means nothing if the program crashed.
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(shows, 1);
    // The second copy made no user folders: it stopped before the window and the store.
    EXPECT_FALSE(QDir(home.path() + QStringLiteral("/data")).exists());

    qputenv("XDG_RUNTIME_DIR", oldRuntime);
}

} // namespace
