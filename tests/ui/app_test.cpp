// The program's command line and the single-instance hand-over between two starts.

#include "app/AppIdentity.h"
#include "app/AppOptions.h"
#include "app/InstanceHandOver.h"
#include "catalogue/StartupConfig.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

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

    const AppOptions all =
        Parse({"--simulate=cirrus_s3", "--trace", "--verbose", "--screenshot", "out", "-hide"});
    EXPECT_TRUE(all.error.empty()) << all.error;
    EXPECT_TRUE(all.simulate);
    EXPECT_EQ(all.simulateModel, "cirrus_s3");
    EXPECT_TRUE(all.trace);
    EXPECT_TRUE(all.verbose);
    EXPECT_EQ(all.screenshotDir, "out");
    EXPECT_TRUE(all.hide);

    EXPECT_TRUE(Parse({"--simulate"}).simulate);
    EXPECT_TRUE(Parse({"--simulate"}).simulateModel.empty());
    EXPECT_EQ(Parse({"--screenshot=shots"}).screenshotDir, "shots");
    EXPECT_TRUE(Parse({"--hide"}).hide);
    EXPECT_TRUE(Parse({"-autorun"}).autorun);
    EXPECT_FALSE(Parse({"-autorun"}).hide);
    EXPECT_TRUE(Parse({"--help"}).help);
    EXPECT_TRUE(Parse({"-h"}).help);
    EXPECT_TRUE(Parse({"--version"}).version);
    // Qt's own options are the application object's.
    const AppOptions qt = Parse({"-platform", "offscreen", "-reverse", "--simulate"});
    EXPECT_TRUE(qt.error.empty()) << qt.error;
    EXPECT_TRUE(qt.simulate);
}

TEST(AppOptionsTest, RefusesWhatItDoesNotKnow) {
    const std::vector<std::vector<const char*>> wrong = {
        {"--screenshot"}, {"--screenshot="}, {"--simulate="}, {"--frobnicate"},
        {"-hidden"},      {"extra"},         {"--trace", "--", "file"},
    };
    for (const auto& words : wrong) {
        EXPECT_FALSE(Parse(words).error.empty()) << words.front();
    }
}

// The program itself: --help and --version print and end without a display or a window, and a
// wrong option ends with status 2.
TEST(AppOptionsTest, HelpAndVersionPrintAndExitWithoutADisplay) {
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
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            env.remove(QString::fromLatin1(name));
        }
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(MOUSECFG_TEST_BINARY_DIR "/bin/mousecfg"), c.arguments);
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
    ApplyAppIdentity();
    const QString id = QGuiApplication::desktopFileName();
    EXPECT_TRUE(QFile::exists(QStringLiteral(MOUSECFG_TEST_SOURCE_DIR "/dist/") + id +
                              QStringLiteral(".desktop")))
        << id.toStdString();
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("mousecfg"));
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
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());

    // This process plays the first copy: it holds the lock and listens.
    SingleInstance lock(deviceName);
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
    QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 30000);
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(shows, 1);
    // The second copy made no user folders: it stopped before the window and the store.
    EXPECT_FALSE(QDir(home.path() + QStringLiteral("/data")).exists());

    qputenv("XDG_RUNTIME_DIR", oldRuntime);
}

} // namespace
