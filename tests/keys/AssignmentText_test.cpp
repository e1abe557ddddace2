#include "i18n/LanguageText.h"
#include "keys/AssignmentText.h"
#include "keys/KeyCodes.h"
#include "keys/KeyFunctions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// A language folder with small English and Chinese files, made fresh for each test.
class AssignmentTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("keys_lan_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
        Write(1033, "[LAN]\n106=Left button\n120=Media player\n127=Brightness up\n"
                    "139=Disabled\n146=DPI plus\n151=Special one\n155=Special five\n161=Fire\n"
                    "351=Custom\n");
        Write(2052, "[LAN]\n351=自定义\n");
        previousFolder_ = LanguageFolder();
        previousLanguage_ = CurrentLanguageId();
        SetLanguageFolder(folder_.string());
        SetCurrentLanguageId(1033);
    }
    void TearDown() override {
        SetLanguageFolder(previousFolder_);
        SetCurrentLanguageId(previousLanguage_);
        std::filesystem::remove_all(folder_);
    }
    void Write(int id, const std::string& text) {
        std::ofstream(folder_ / (std::to_string(id) + ".lan"), std::ios::binary) << text;
    }
    static KeyMacroRecord Row(int type, int value, const std::string& desc) {
        KeyMacroRecord row;
        row.macro_type = type;
        row.macro_value = value;
        row.macro_desc = desc;
        return row;
    }

    std::filesystem::path folder_;
    std::string previousFolder_;
    int previousLanguage_ = 0;
};

TEST_F(AssignmentTextTest, DescribesByTypeAndValue) {
    struct Case {
        int type;
        int value;
        const char* stored;
        const char* shown;
    };
    const Case cases[] = {
        {1, 1, "old", "Left button"},
        {1, 11, "kept text", "kept text"}, // no text for value 11
        {3, 1, "x", "Media player"},
        {3, 9, "x", "x"},
        {8, 1, "x", "Brightness up"},
        {6, 1, "x", "Special one"},
        {6, 6, "x", "Special five"},
        {6, 2, "offered as 181", "offered as 181"}, // value 2 keeps the stored text
        {7, 20, "anything", "Fire"},
        {9, 1, "anything", "Disabled"},
        {2, 4, "Shift+ Ctrl + A", "Shift+ Ctrl + A"},
        {5, 1, "DPI +", "DPI +"},
        {5, 1, "146", "DPI plus"}, // a definition's default row holds a text number
        {6, 2, "151", "Special one"},
        {2, 30, "1", "1"}, // a key's own name is never taken for a number
        {4, 3, "自定义 3", "Custom 3"},
        {12, 1, "unknown type", "unknown type"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DescribeAssignment(Row(c.type, c.value, c.stored)), c.shown)
            << "type " << c.type << " value " << c.value;
    }
}

TEST_F(AssignmentTextTest, MacroNameFollowsTheCurrentLanguage) {
    const KeyMacroRecord row = Row(4, 1, "Custom 1");
    EXPECT_EQ(DescribeAssignment(row), "Custom 1"); // 1033 does not recognise its own word
    SetCurrentLanguageId(2052);
    EXPECT_EQ(DescribeAssignment(row), "自定义 1");
    SetCurrentLanguageId(1031); // a language without forms keeps the name
    EXPECT_EQ(DescribeAssignment(row), "Custom 1");
}

TEST(MacroNameForms, EachLanguageRecognisesItsForeignForms) {
    struct Case {
        int language;
        const char* name;
        const char* shown;
    };
    const Case cases[] = {
        {1033, "自定义3", "W3"},
        {1033, "自定義 2", "W 2"},
        {1033, "カスタム 4", "W 4"},
        {1033, "Пользоватль 5", "Wль 5"},
        {1033, "Custom 1", "Custom 1"},
        {1033, "name 复制", "name  Copy"}, // two spaces: the one of the name and the pattern's
        {1033, "a 複製", "a  Copy"},
        {1033, "b Копировать", "b  Copy"},
        {1033, "c Copy", "c Copy"},
        {1033, "自定义 1 复制", "W 1 复制"}, // a prefix match excludes the copy rule
        {1033, "复制 a 复制", " Copy"},      // the first occurrence of the copy word counts
        {1033, "复制 a", "复制 a"},          // the word must end the name
        {2052, "Custom 1", "W 1"},
        {2052, "自定义 1", "自定义 1"},
        {2052, "m Copy", "m  复制"},
        {2052, "m 複製", "m  复制"},
        {1028, "Custom 1", "W 1"},
        {1028, "自定義 1", "自定義 1"},
        {1028, "m 复制", "m  複製"},
        {1041, "Custom2", "W2"},
        {1041, "カスタム2", "カスタム2"},
        {1041, "m Copy", "m  複製"},
        {1049, "カスタム 1", "W 1"},
        {1049, "Пользоват 1", "Пользоват 1"},
        {1049, "m Copy", "m  Копировать"},
        {1049, "m Копировать", "m Копировать"},
        {1031, "自定义 1", "自定义 1"},
        {1033, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DescribeMacroName(c.name, c.language, "W"), c.shown)
            << c.language << " " << c.name;
    }
}

TEST(KeyboardAssignment, ShiftCtrlA) {
    ShortcutChoice choice;
    choice.virtualKey = 'A';
    choice.keyText = "A";
    choice.shift = true;
    choice.ctrl = true;
    KeyMacroRecord row;
    row.profile = 2;
    row.key_code = 3;
    ASSERT_TRUE(BuildKeyboardAssignment(choice, row));
    EXPECT_EQ(row.profile, 2);
    EXPECT_EQ(row.key_code, 3);
    EXPECT_EQ(row.macro_type, 2);
    EXPECT_EQ(row.macro_value, 0x04);
    EXPECT_EQ(row.macro_value2, 3);
    EXPECT_EQ(row.macro_desc, "Shift+ Ctrl + A");
}

TEST(KeyboardAssignment, DescriptionsAndMasks) {
    struct Case {
        int virtualKey;
        const char* keyText;
        bool shift, ctrl, win, alt;
        bool stored;
        int usage, mask;
        const char* desc;
    };
    const Case cases[] = {
        {vk::LWin, "Windows", false, false, false, false, true, 0xE3, 0, "Windows"},
        {0, "", true, true, true, true, true, 0, 15, "Shift+ Ctrl+ Win+ Alt"},
        {0, "", false, false, true, false, true, 0, 8, "Win"},
        {vk::F1 + 4, "F5", false, false, false, true, true, 62, 4, "Alt + F5"},
        {0, "", false, false, false, false, false, 0, 0, ""},
        // a captured key without a usage and no modifier: nothing to store
        {0xAD, "Mute", false, false, false, false, false, 0, 0, ""},
        // with a modifier it is stored with usage 0 and the name in the description
        {0xAD, "Mute", false, true, false, false, true, 0, 1, "Ctrl + Mute"},
        {vk::Yen, "￥", false, false, false, false, true, 0x89, 0, "￥"},
    };
    for (const Case& c : cases) {
        ShortcutChoice choice{c.virtualKey, c.keyText, c.shift, c.ctrl, c.win, c.alt};
        KeyMacroRecord row;
        row.macro_desc = "untouched";
        EXPECT_EQ(BuildKeyboardAssignment(choice, row), c.stored) << c.desc;
        if (c.stored) {
            EXPECT_EQ(row.macro_type, 2);
            EXPECT_EQ(row.macro_value, c.usage) << c.desc;
            EXPECT_EQ(row.macro_value2, c.mask) << c.desc;
            EXPECT_EQ(row.macro_desc, c.desc);
        } else {
            EXPECT_EQ(row.macro_desc, "untouched");
        }
    }
}

TEST(KeyboardAssignment, FromTypedShortcuts) {
    struct Case {
        const char* text;
        bool stored;
        int usage, mask;
        const char* desc;
    };
    const Case cases[] = {
        {"ctrl+shift+a", true, 0x04, 3, "Shift+ Ctrl + A"},
        {"lwin", true, 0xE3, 0, "Windows"},
        {"alt+num 5", true, 93, 4, "Alt + Num 5"},
        {"win", true, 0, 8, "Win"},
        {"mute", false, 0, 0, ""}, // no usage, no modifier
        {"ctrl+nosuchkey", false, 0, 0, ""},
    };
    for (const Case& c : cases) {
        KeyMacroRecord row;
        EXPECT_EQ(BuildKeyboardAssignmentFromText(c.text, row), c.stored) << c.text;
        if (c.stored) {
            EXPECT_EQ(row.macro_value, c.usage) << c.text;
            EXPECT_EQ(row.macro_value2, c.mask) << c.text;
            EXPECT_EQ(row.macro_desc, c.desc) << c.text;
        }
    }
}

} // namespace
