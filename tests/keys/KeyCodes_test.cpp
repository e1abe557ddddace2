#include "keys/KeyCodes.h"

#include <gtest/gtest.h>

#include <set>

TEST(KeyCodes, KeyCodeFormSamples) {
    struct Case {
        int virtualKey;
        int usage;
    };
    const Case cases[] = {
        {'A', 4},
        {'Z', 29},
        {'1', 30},
        {'9', 38},
        {'0', 39},
        {vk::Return, 40},
        {vk::Escape, 41},
        {vk::Back, 42},
        {vk::Tab, 43},
        {vk::Space, 44},
        {189, 45},
        {187, 46},
        {219, 47},
        {221, 48},
        {220, 49},
        {666, 50},
        {186, 51},
        {222, 52},
        {192, 53},
        {188, 54},
        {190, 55},
        {191, 56},
        {20, 57},
        {112, 58},
        {123, 69},
        {124, 104},
        {135, 115},
        {44, 70},
        {145, 71},
        {19, 72},
        {45, 73},
        {36, 74},
        {33, 75},
        {46, 76},
        {35, 77},
        {34, 78},
        {39, 79},
        {37, 80},
        {40, 81},
        {38, 82},
        {144, 83},
        {111, 84},
        {106, 85},
        {109, 86},
        {107, 87},
        {108, 88},
        {97, 89},
        {105, 97},
        {96, 98},
        {110, 99},
        {226, 100},
        {93, 101},
        {162, 224},
        {160, 225},
        {164, 226},
        {91, 227},
        {163, 228},
        {161, 229},
        {165, 230},
        {92, 231},
        {254, 175},
        {136, 136},
        {139, 139},
        {301, 236},
        {302, 235},
        // without a usage
        {0, 0},
        {vk::Shift, 0},
        {vk::Control, 0},
        {vk::Menu, 0},
        {vk::Clear, 0},
        {0xFF, 0},
        {-1, 0},
        {140, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VirtualKeyToHidUsage(c.virtualKey), c.usage) << "virtual key " << c.virtualKey;
        if (c.usage != 0) {
            EXPECT_EQ(HidUsageToVirtualKey(c.usage), c.virtualKey) << "usage " << c.usage;
        }
    }
    EXPECT_EQ(HidUsageToVirtualKey(0), 0);
    EXPECT_EQ(HidUsageToVirtualKey(0x66), 0); // no virtual key gives this usage
}

TEST(KeyCodes, KeyUsageTableIsOneToOne) {
    std::set<int> keys;
    std::set<int> usages;
    for (const KeyUsagePair& pair : KeyUsageTable()) {
        EXPECT_TRUE(keys.insert(pair.virtualKey).second) << pair.virtualKey;
        EXPECT_TRUE(usages.insert(pair.usage).second) << pair.usage;
        EXPECT_GT(pair.usage, 0);
    }
}

TEST(KeyCodes, ModifierBitForm) {
    const int expected[][3] = {
        {162, 224, 0x01}, {160, 225, 0x02}, {164, 226, 0x04}, {91, 227, 0x08},
        {163, 228, 0x10}, {161, 229, 0x20}, {165, 230, 0x40}, {92, 231, 0x80},
    };
    for (const auto& row : expected) {
        EXPECT_EQ(ModifierBitForm(row[0]), row[2]) << row[0];
        EXPECT_EQ(ModifierBitForm(row[1]), row[2]) << row[1];
        EXPECT_EQ(ModifierBitToVirtualKey(row[2]), row[0]);
        EXPECT_TRUE(IsModifierUsage(row[1]));
    }
    EXPECT_EQ(ModifierBitForm(0), 0);
    EXPECT_EQ(ModifierBitForm('A'), 'A');
    EXPECT_EQ(ModifierBitForm(vk::Apps), vk::Apps);
    EXPECT_EQ(ModifierBitForm(166), 166);
    EXPECT_EQ(ModifierBitToVirtualKey(0x03), 0);
    EXPECT_FALSE(IsModifierUsage(223));
    EXPECT_FALSE(IsModifierUsage(232));
}
