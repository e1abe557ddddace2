#include "i18n/LanguageText.h"
#include "i18n/LanguageFileCheck.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

// Read before any test can change it.
const int initialLanguageId = CurrentLanguageId();

using i18n_test::TempFolder;
using i18n_test::WriteBytes;

class LanguageTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedFolder_ = LanguageFolder();
        savedId_ = CurrentLanguageId();
        SetLanguageFolder(folder_.Slashed());
    }
    void TearDown() override {
        SetLanguageFolder(savedFolder_);
        SetCurrentLanguageId(savedId_);
    }

    void WriteLanguage(int id, std::string_view body) {
        WriteBytes(folder_.Path() / (std::to_string(id) + ".lan"), body);
    }
    // Moves the file's modification time on, as a later save would.
    void Touch(int id, int seconds) {
        const auto path = folder_.Path() / (std::to_string(id) + ".lan");
        std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) +
                                                   std::chrono::seconds(seconds));
    }

    TempFolder folder_;

private:
    std::string savedFolder_;
    int savedId_ = 0;
};

TEST(LanguageTextState, StartsWithSimplifiedChinese) {
    EXPECT_EQ(initialLanguageId, 2052);
}

TEST_F(LanguageTextTest, MissingFolderFileOrEntryGivesEmptyText) {
    WriteLanguage(1033, "\xEF\xBB\xBF[LAN]\r\n61=Profile\r\n");
    SetCurrentLanguageId(1033);
    EXPECT_EQ(LanguageText(61), "Profile");
    EXPECT_EQ(LanguageText(62), "");
    EXPECT_EQ(LanguageTextIn(1049, 61), "");

    SetLanguageFolder((folder_.Path() / "no such folder").string());
    EXPECT_EQ(LanguageText(61), "");
}

TEST_F(LanguageTextTest, LanguageChangeTakesEffectAtTheNextLookup) {
    WriteLanguage(1033, "[LAN]\n61=Profile\n");
    WriteLanguage(2052, "\xFF\xFE" + i18n_test::ToUtf16Le("[LAN]\r\n61=配置\r\n"));
    const struct {
        int id;
        const char* expected;
    } steps[] = {{1033, "Profile"}, {2052, "配置"}, {1033, "Profile"}, {7, ""}, {2052, "配置"}};
    for (const auto& step : steps) {
        SetCurrentLanguageId(step.id);
        EXPECT_EQ(LanguageText(61), step.expected) << step.id;
    }
    EXPECT_EQ(LanguageTextIn(1033, 61), "Profile");
}

TEST_F(LanguageTextTest, RewrittenCreatedAndDeletedFilesAreSeen) {
    SetCurrentLanguageId(1033);
    EXPECT_EQ(LanguageText(5), ""); // not there yet

    WriteLanguage(1033, "[LAN]\n5=Close\n");
    EXPECT_EQ(LanguageText(5), "Close");

    WriteLanguage(1033, "[LAN]\n5=Shut\n"); // same size: only the time tells
    Touch(1033, 2);
    EXPECT_EQ(LanguageText(5), "Shut");

    WriteLanguage(1033, "[LAN]\n5=Close window\n");
    EXPECT_EQ(LanguageText(5), "Close window");

    std::filesystem::remove(folder_.Path() / "1033.lan");
    EXPECT_EQ(LanguageText(5), "");
}

// A short-lived program reads each file once; the window looks again only when told the folder
// changed; a folder change is always seen.
TEST_F(LanguageTextTest, FileCheckPolicyDecidesWhenAnEditIsSeen) {
    struct Restore {
        ~Restore() { SetLanguageFileCheck(LanguageFileCheck::kEveryLookup); }
    } restore;
    SetCurrentLanguageId(1033);
    int seconds = 0;
    const auto edit = [&](const char* text) {
        WriteLanguage(1033, std::string("[LAN]\n5=") + text + "\n");
        Touch(1033, seconds += 2);
    };

    edit("one");
    SetLanguageFileCheck(LanguageFileCheck::kNever);
    EXPECT_EQ(LanguageText(5), "one");
    edit("two");
    EXPECT_EQ(LanguageText(5), "one");
    LanguageFilesChanged();
    EXPECT_EQ(LanguageText(5), "one");

    SetLanguageFileCheck(LanguageFileCheck::kWhenTold);
    LanguageFilesChanged();
    EXPECT_EQ(LanguageText(5), "two");
    edit("six");
    EXPECT_EQ(LanguageText(5), "two");
    LanguageFilesChanged();
    EXPECT_EQ(LanguageText(5), "six");
    EXPECT_EQ(LanguageTextIn(1033, 5), "six");

    TempFolder other;
    WriteBytes(other.Path() / "1033.lan", "[LAN]\n5=elsewhere\n");
    SetLanguageFolder(other.Slashed());
    EXPECT_EQ(LanguageText(5), "elsewhere");
}

TEST_F(LanguageTextTest, FolderChangeIsSeenAndTrailingSlashIsOptional) {
    WriteLanguage(1033, "[LAN]\n2=first\n");
    TempFolder other;
    WriteBytes(other.Path() / "1033.lan", "[LAN]\n2=second\n");
    SetCurrentLanguageId(1033);

    EXPECT_EQ(LanguageText(2), "first");
    SetLanguageFolder(other.Path().string()); // no trailing slash
    EXPECT_EQ(LanguageText(2), "second");
    SetLanguageFolder(folder_.Slashed());
    EXPECT_EQ(LanguageText(2), "first");
}

TEST_F(LanguageTextTest, LookupsOnSeveralThreadsSeeWholeTexts) {
    WriteLanguage(1033, "[LAN]\n61=Profile\n");
    WriteLanguage(2052, "[LAN]\n61=配置\n");
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 2; ++t) {
        readers.emplace_back([&] {
            while (!stop.load()) {
                const std::string text = LanguageText(61);
                if (text != "Profile" && text != "配置") {
                    ++wrong;
                }
            }
        });
    }
    for (int i = 0; i < 400; ++i) {
        SetCurrentLanguageId(i % 2 == 0 ? 1033 : 2052);
        if (i % 50 == 0) { // replaced whole, as an editor saves, so no reader sees half a file
            const auto path = folder_.Path() / "1033.lan";
            WriteBytes(folder_.Path() / "1033.tmp", "[LAN]\n61=Profile\n");
            std::filesystem::rename(folder_.Path() / "1033.tmp", path);
            Touch(1033, i + 1);
        }
        LanguageText(61);
    }
    stop = true;
    for (auto& reader : readers) {
        reader.join();
    }
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
