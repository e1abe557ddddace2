// A window killed right after a change loses nothing: the next start shows the change and keeps
// it, instead of reading the mouse's older value over it. The window runs in copies of this test
// program that share one folder; the first is killed by the system the moment its change is made.

#include "WindowAppFixture.h"

#include "store/ConfigKeys.h"
#include "ui/dui/DpiControls.h"
#include "ui/pages/dpi/DpiPageIds.h"

#include <QCoreApplication>
#include <QProcess>

#include <csignal>
#include <cstdlib>
#include <string>

using window_app::WindowAppFixture;

namespace {

constexpr int kChangedDpi = 1200;
constexpr int kDpiStagesCommand = 0x03;

// Which step a copy runs: "change" (killed at once), "change-sent" (killed once the mouse took
// the change) or "check"; empty in the test itself.
std::string Step() {
    const char* step = std::getenv("MOUSECFG_TEST_KILL_STEP");
    return step == nullptr ? std::string() : step;
}

class WindowKillCopy : public WindowAppFixture {
protected:
    void SetUp() override {
        if (Step().empty()) {
            GTEST_SKIP() << "runs only in a copy started by WindowKill.AChangeSurvivesAKill";
        }
        WindowAppFixture::SetUp();
    }
    DUI::DPIControl* Stages() { return window->Ctrl<DUI::DPIControl>(dpi_page::kStages); }
};

TEST_F(WindowKillCopy, Step) {
    ASSERT_NE(Stages(), nullptr);
    if (Step() != "check") {
        ASSERT_NE(Stages()->GetItemValue(0), kChangedDpi);
        const std::size_t sent = sim->CommandWrites(kDpiStagesCommand).size();
        window->DispatchNotification(dpi_page::kStages, DUI::kNotifyCommitted, 0, kChangedDpi);
        if (Step() == "change-sent") {
            ASSERT_TRUE(
                WaitWorker([&] { return sim->CommandWrites(kDpiStagesCommand).size() > sent; }));
        }
        std::raise(SIGKILL);
    }
    // Whether or not the mouse got the change before the kill, the store's value holds.
    EXPECT_EQ(store.GetConfigInt(Profile(), ConfigKey::DpiValueKey(0)), kChangedDpi);
    EXPECT_EQ(Stages()->GetItemValue(0), kChangedDpi);
}

struct CopyRun {
    bool killed = false;
    int exitCode = -1;
    std::string output;
};

CopyRun RunCopy(const std::string& root, const std::string& step) {
    QProcess copy;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MOUSECFG_TEST_SHARED_ROOT"), QString::fromStdString(root));
    env.insert(QStringLiteral("MOUSECFG_TEST_KILL_STEP"), QString::fromStdString(step));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    copy.setProcessEnvironment(env);
    copy.setProcessChannelMode(QProcess::MergedChannels);
    copy.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_filter=WindowKillCopy.Step")});
    copy.waitForFinished(60000);
    CopyRun run;
    run.killed = copy.exitStatus() == QProcess::CrashExit;
    run.exitCode = copy.exitCode();
    run.output = copy.readAll().toStdString();
    return run;
}

TEST(WindowKill, AChangeSurvivesAKillAndARestart) {
    if (!Step().empty()) {
        GTEST_SKIP() << "the copies run only their step";
    }
    char pattern[] = "/tmp/mousecfg-kill-XXXXXX";
    const std::string root = mkdtemp(pattern);
    for (const char* step : {"change", "change-sent"}) {
        const std::string folder = root + "/" + step;
        const CopyRun changed = RunCopy(folder, step);
        EXPECT_TRUE(changed.killed) << step << "\n" << changed.output;
        const CopyRun restarted = RunCopy(folder, "check");
        EXPECT_FALSE(restarted.killed) << step << "\n" << restarted.output;
        EXPECT_EQ(restarted.exitCode, 0) << step << "\n" << restarted.output;
        EXPECT_NE(restarted.output.find("[  PASSED  ] 1 test"), std::string::npos)
            << step << "\n"
            << restarted.output;
    }
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

} // namespace
