// The window with a settings store that cannot be used: it never shows the store's zeros as
// settings, says which file is wrong, and for a damaged file offers to move it aside (kept,
// renamed with the date) and start afresh.

#include "WindowAppFixture.h"

#include "app/Screenshots.h"
#include "ui/UiTexts.h"
#include "ui/main/FrameIds.h"

#include <QElapsedTimer>

#include <atomic>
#include <fstream>
#include <memory>
#include <regex>

namespace {

using window_app::WindowAppFixture;

struct ShownBox {
    std::string title;
    std::string message;
    int kind;
};

class WindowFailuresTest : public WindowAppFixture {
protected:
    // Closes the store, damages its file and rescans the way a start-up does; `answer` is given
    // to every message box.
    void DamageStoreAndRescan(int answer) {
        path = store.Path();
        store.CloseStore();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << "no settings in here";
        window->SetMessageBoxHandler([this, answer](const std::string& title,
                                                    const std::string& message, int kind) {
            boxes.push_back({title, message, kind});
            return answer;
        });
        sim->ClearLog();
        core->Queue(kTaskScanAndRefresh);
    }
    std::vector<std::string> DamagedCopies() const {
        std::vector<std::string> copies;
        for (const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::path(path).parent_path())) {
            if (entry.path().string().rfind(path + ".damaged-", 0) == 0) {
                copies.push_back(entry.path().string());
            }
        }
        return copies;
    }

    std::string path;
    std::vector<ShownBox> boxes;
};

TEST_F(WindowFailuresTest, ADamagedStoreIsNamedAndLeftAsItWasWhenTheUserDeclines) {
    DamageStoreAndRescan(2);
    ASSERT_TRUE(WaitProcessing([this] { return !boxes.empty() && !core->HasPendingTask(); }));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, LanguageText(ui_text::kStoreTitle));
    EXPECT_EQ(boxes[0].message, LanguageText(ui_text::kStoreDamaged) + "\n" + path + "\n\n" +
                                    LanguageText(ui_text::kStoreMoveAside));
    EXPECT_EQ(boxes[0].kind, 4);
    EXPECT_FALSE(store.IsOpen());
    // Nothing of the empty store was sent to the mouse as its settings.
    for (int command : {0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x09}) {
        EXPECT_TRUE(sim->CommandWrites(command).empty()) << command;
    }

    // The same file is not asked about at every scan; it stays as it was.
    core->Queue(kTaskScanAndRefresh);
    ASSERT_TRUE(WaitProcessing([this] { return !core->HasPendingTask(); }));
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(DamagedCopies().empty());
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "no settings in here");
}

TEST_F(WindowFailuresTest, ADamagedStoreIsMovedAsideWithTheDateAndAFreshOneStarts) {
    // A refresh that read the mouse to the end asks for the firmware check last.
    auto refreshed = std::make_shared<std::atomic<bool>>(false);
    core->RegisterTask(kTaskCheckFirmware, [refreshed] { *refreshed = true; });
    DamageStoreAndRescan(1);
    ASSERT_TRUE(WaitProcessing([this, refreshed] {
        return store.IsOpen() && *refreshed && !core->HasPendingTask();
    }));
    ASSERT_EQ(boxes.size(), 1u);
    const std::vector<std::string> copies = DamagedCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(std::regex_match(copies[0].substr(path.size()), std::regex(R"(\.damaged-\d{8}-\d{6})")))
        << copies[0];
    std::ifstream in(copies[0], std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "no settings in here");
    // The fresh store has its profiles again, read from the mouse.
    std::vector<ProfileRecord> profiles;
    EXPECT_GT(store.ListProfiles(profiles), 0);
    EXPECT_GT(Profile(), 0);
}

// Opening the mouse's card while its store is unusable shows no pages of blank values: the
// window stays home and asks again, and a yes then moves the file aside for a fresh store.
TEST_F(WindowFailuresTest, OpeningTheCardOfADeclinedDamagedStoreAsksAgainInsteadOfShowingPages) {
    DamageStoreAndRescan(2);
    ASSERT_TRUE(WaitProcessing([this] { return !boxes.empty() && !core->HasPendingTask(); }));
    ASSERT_EQ(boxes.size(), 1u);

    window->OpenDevice(0);
    ASSERT_TRUE(WaitProcessing([this] { return boxes.size() == 2; }));
    EXPECT_EQ(boxes[1].message, boxes[0].message);
    EXPECT_FALSE(window->GetControl(frame::kTabStrip)->IsVisible());
    EXPECT_FALSE(window->GetControl(frame::kPageKeys)->IsVisible());
    EXPECT_TRUE(DamagedCopies().empty());

    window->SetMessageBoxHandler([this](const std::string& title, const std::string& message, int kind) {
        boxes.push_back({title, message, kind});
        return 1;
    });
    window->OpenDevice(0);
    ASSERT_TRUE(WaitProcessing([this] { return store.IsOpen() && !core->HasPendingTask(); }));
    EXPECT_EQ(boxes.size(), 3u);
    EXPECT_EQ(DamagedCopies().size(), 1u);
}

// A screenshot run has nobody to answer the window's questions: the store question asked while
// the window settles is declined (the run neither waits for an answer nor moves the file).
TEST_F(WindowFailuresTest, AScreenshotRunLeavesADamagedStoreAsItWas) {
    DamageStoreAndRescan(1); // an answer given after the window settled would move the file
    QElapsedTimer settling;
    settling.start();
    int views = 0;
    // The rescan on the simulated mouse takes milliseconds; its question comes while settling.
    VisitViews(
        *window, [&] { return settling.elapsed() > 2000 && !core->HasPendingTask(); },
        [&views](QWidget&, const QString&) { ++views; }, false);
    EXPECT_GT(views, 0);
    EXPECT_TRUE(boxes.empty()) << "the question went to the confirming handler";
    EXPECT_TRUE(DamagedCopies().empty());
    EXPECT_FALSE(store.IsOpen());
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "no settings in here");
}

} // namespace

namespace {

// A mouse whose node this user may not open: one box naming the node and the udev rule, and not
// again at the next refresh (every plug event refreshes).
TEST_F(WindowFailuresTest, ANodeThatMayNotBeOpenedIsNamedOnceWithTheRule) {
    window->SetMessageBoxHandler([this](const std::string& title, const std::string& message, int kind) {
        boxes.push_back({title, message, kind});
        return 1;
    });
    views->ShowAccessDenied("/dev/hidraw6");
    views->ShowAccessDenied("/dev/hidraw6");
    ASSERT_TRUE(WaitProcessing([this] { return !boxes.empty(); }));
    WaitProcessing([] { return false; }, 100);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].message.find("/dev/hidraw6"), std::string::npos) << boxes[0].message;
    EXPECT_NE(boxes[0].message.find("70-mousecfg.rules"), std::string::npos) << boxes[0].message;
}

} // namespace
