// The program's command line and the single-instance hand-over between two starts.

#include "app/AppOptions.h"
#include "app/InstanceHandOver.h"
#include "catalogue/StartupConfig.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

AppOptions Parse(std::vector<const char*> words) {
    words.insert(words.begin(), "mousecfg");
    return ParseAppOptions(static_cast<int>(words.size()), words.data());
}

TEST(AppOptionsTest, ReadsTheOptionsAndKeepsTheCommandLine) {
    const AppOptions plain = Parse({});
    EXPECT_FALSE(plain.simulate);
    EXPECT_TRUE(plain.screenshotDir.empty());
    EXPECT_TRUE(plain.error.empty());

    const AppOptions all =
        Parse({"--simulate=cirrus_s3", "--trace", "--verbose", "--screenshot", "out", "-hide"});
    EXPECT_TRUE(all.simulate);
    EXPECT_EQ(all.simulateModel, "cirrus_s3");
    EXPECT_TRUE(all.trace);
    EXPECT_TRUE(all.verbose);
    EXPECT_EQ(all.screenshotDir, "out");
    EXPECT_NE(all.commandLine.find("-hide"), std::string::npos);

    EXPECT_TRUE(Parse({"--simulate"}).simulateModel.empty());
    EXPECT_EQ(Parse({"--screenshot=shots"}).screenshotDir, "shots");
    EXPECT_FALSE(Parse({"--screenshot"}).error.empty());
    EXPECT_FALSE(Parse({"--screenshot="}).error.empty());
    EXPECT_TRUE(Parse({"--help"}).help);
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
