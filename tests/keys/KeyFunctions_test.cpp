/*
 * Checks the tables that tie key functions to the items of their choosers, and the limits of the
 * fire settings. The first test compares both tables item by item, so a change to one that forgets
 * the other fails; the rest pin single entries, their order and the limits to literal numbers. A
 * text number of 0 stands for a value without a describing text.
 */
#include "keys/KeyFunctions.h"

#include <gtest/gtest.h>

#include <set>

// Every chooser item selects a value that the type knows, and no value twice.
TEST(KeyFunctions, ChooserItemsAreValuesOfTheirType) {
    for (int chooser :
         {keychooser::Mouse, keychooser::Multimedia, keychooser::System, keychooser::Special}) {
        const KeyFunctionType type = ChooserFunctionType(chooser);
        EXPECT_EQ(ChooserForType(type), chooser);
        std::set<int> values;
        for (const ChooserItem& item : ChooserItems(chooser)) {
            // insert reports false in second when the value is already in the set, so a duplicate
            // fails here and the loop still checks the remaining items.
            EXPECT_TRUE(values.insert(item.value).second) << chooser << " " << item.value;
            // the item shows the text that describes its value (special 2 has only an offer text)
            if (!(type == KeyFunctionType::Special && item.value == 2)) {
                EXPECT_EQ(FunctionValueTextNumber(type, item.value), item.text)
                    << chooser << " " << item.value;
            }
        }
    }
    // An empty item list does not mean an unknown chooser: Macro has no items but does have a
    // type, while the number 1 leads to None.
    EXPECT_TRUE(ChooserItems(keychooser::Macro).empty());
    EXPECT_EQ(ChooserFunctionType(keychooser::Macro), KeyFunctionType::Macro);
    EXPECT_EQ(ChooserFunctionType(1), KeyFunctionType::None);
}

TEST(KeyFunctions, ChooserOrderAndDpiLiterals) {
    const auto media = ChooserItems(keychooser::Multimedia);
    ASSERT_EQ(media.size(), 8u);
    EXPECT_EQ(media[0].text, 117);
    EXPECT_EQ(media[0].value, 6);
    EXPECT_EQ(media[3].value, 1); // the fourth item is selected by default
    const auto dpi = ChooserItems(keychooser::Dpi);
    ASSERT_EQ(dpi.size(), 3u);
    EXPECT_EQ(dpi[0].text, 142);
    EXPECT_STREQ(dpi[1].literal, "DPI +");
    EXPECT_EQ(dpi[1].value, 1);
    EXPECT_STREQ(dpi[2].literal, "DPI -");
    EXPECT_EQ(dpi[2].value, 2);
    const auto system = ChooserItems(keychooser::System);
    ASSERT_EQ(system.size(), 11u);
    // List order is not value order: index 9 holds 11 and index 10 holds 10, so a value cannot be
    // computed from its position.
    EXPECT_EQ(system[9].value, 11); // Ctrl+X before Ctrl+V
    EXPECT_EQ(system[10].value, 10);
}

TEST(KeyFunctions, ValueTextsAndFireLimits) {
    EXPECT_EQ(FunctionValueTextNumber(KeyFunctionType::Mouse, 4), 180);
    EXPECT_EQ(FunctionValueTextNumber(KeyFunctionType::Mouse, 11), 0);
    EXPECT_EQ(FunctionValueTextNumber(KeyFunctionType::Special, 2), 0);
    EXPECT_EQ(FunctionValueTextNumber(KeyFunctionType::System, 11), 36);
    EXPECT_EQ(FunctionValueTextNumber(KeyFunctionType::Dpi, 3), 0);
    EXPECT_EQ(MultimediaFunctionTexts()[0].usage, 0x0183);
    // The count is held to 0 through 255 and the interval to 5 through 255, so 2 is raised to 5
    // and 256 is cut to 255.
    EXPECT_EQ(ClampFireCount(300), 255);
    EXPECT_EQ(ClampFireCount(-1), 0);
    EXPECT_EQ(ClampFireInterval(2), 5);
    EXPECT_EQ(ClampFireInterval(256), 255);
    EXPECT_EQ(ClampFireInterval(100), 100);
}
