// The command line's own helpers: JSON escaping, colours, option parsing, the command table and
// column alignment.

#include "cli/CliArgs.h"
#include "cli/CliOptions.h"
#include "cli/CliOutput.h"
#include "cli/CommandTable.h"
#include "cli/Json.h"

#include <gtest/gtest.h>

namespace {

// Calls the helpers directly, without running mousectl, and compares their results with fixed
// expectations. The plain parsers return an empty result for bad text, while CliArgs,
// ParseCliOptions and FindCommand throw CliError, and the tests hold each to its way of failing.
TEST(CliJson, StringsAreEscaped) {
    const struct {
        std::string text;
        std::string quoted;
    } cases[] = {
        {"plain", R"("plain")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"back\\slash", R"("back\\slash")"},
        {"tab\tnew\nline\rcr", R"("tab\tnew\nline\rcr")"},
        {std::string("nul\0end", 7), R"("nul\u0000end")"},
        {"\x01\x1f\x7f", R"("\u0001\u001f\u007f")"},
        {"配置 Ünïcode ↓", "\"配置 Ünïcode ↓\""},
        {"bad \xff byte", R"("bad \ufffd byte")"},
        {"cut \xe2\x86", R"("cut \ufffd\ufffd")"},
        {"overlong \xc0\xaf", R"("overlong \ufffd\ufffd")"},
        {"surrogate \xed\xa0\x80", R"("surrogate \ufffd\ufffd\ufffd")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JsonWriter::Quote(c.text), c.quoted) << c.text;
    }
}

TEST(CliJson, NestedContainersGetTheirCommas) {
    JsonWriter json;
    json.BeginObject()
        .Member("a", 1)
        .Key("list")
        .BeginArray()
        .Int(1)
        .BeginObject()
        .EndObject()
        .String("x")
        .EndArray();
    // The comma before "b" shows that the writer returns to the state of the outer object once the
    // array is closed.
    json.Member("b", true).Key("c").Null().Member("d", "t").EndObject();
    EXPECT_EQ(json.Text(), R"({"a":1,"list":[1,{},"x"],"b":true,"c":null,"d":"t"})");
}

TEST(CliArgsParsing, ColoursAreRrggbbWithRedInTheLowByte) {
    EXPECT_EQ(ParseColour("FF0000"), 0x0000FF);
    EXPECT_EQ(ParseColour("#00ff00"), 0x00FF00);
    EXPECT_EQ(ParseColour("0x0000FF"), 0xFF0000);
    // Red 12 lands in the low byte, green 34 in the middle and blue 56 on top, which gives
    // 0x563412.
    EXPECT_EQ(ParseColour("123456"), 0x563412);
    for (const char* bad : {"", "FFF", "FFFFFFF", "GG0000", "#", "12 456"}) {
        EXPECT_FALSE(ParseColour(bad)) << bad;
    }
    EXPECT_EQ(ColourText(0x563412), "123456");
}

TEST(CliArgsParsing, NumbersAndWords) {
    EXPECT_EQ(ParseInt("-5"), -5);
    EXPECT_EQ(ParseInt("+7"), 7);
    EXPECT_EQ(ParseInt("2147483647"), 2147483647);
    // 2147483648 is one more than the largest 32-bit int and must be refused, not wrapped.
    for (const char* bad : {"", "-", "1.5", "12a", "2147483648", " 1"}) {
        EXPECT_FALSE(ParseInt(bad)) << bad;
    }
    EXPECT_EQ(ParseOnOff("ON"), true);
    EXPECT_EQ(ParseOnOff("no"), false);
    // This checks that there is no value at all, whereas "no" above gives a value that is false.
    EXPECT_FALSE(ParseOnOff("maybe"));
    EXPECT_EQ(NameWord("Play/Pause"), "play-pause");
    EXPECT_EQ(NameWord("DPI +"), "dpi-+");
    EXPECT_EQ(FoldName("Motion_Sync"), FoldName("motion-sync"));
}

TEST(CliArgsParsing, MessagesNameTheCommandAndTheValue) {
    CliArgs args("dpi set", {"7", "x"});
    try {
        args.IntIn("stage", 1, 6);
        FAIL() << "accepted 7";
    } catch (const CliError& error) {
        EXPECT_STREQ(error.what(), "dpi set: stage must be 1..6, got 7");
        EXPECT_EQ(error.Status(), kExitUsage);
    }
    CliArgs rest("profile rename", {"Work", "and", "play"});
    EXPECT_EQ(rest.Rest("name"), "Work and play");
    // Rest has used up the remaining words, so asking for another one throws.
    EXPECT_THROW(rest.Word("more"), CliError);
}

TEST(CliOptionsParsing, GlobalOptionsAroundTheCommand) {
    // --profile and its value are taken out from between the command words, while -50 stays a word
    // although it starts with a dash.
    const char* argv[] = {
        "mousectl", "--simulate=basalt_c2", "--json", "dpi", "set", "--profile", "3", "1", "-50"};
    const CliOptions options = ParseCliOptions(9, argv);
    EXPECT_TRUE(options.simulate);
    EXPECT_EQ(options.simulateModel, "basalt_c2");
    EXPECT_TRUE(options.json);
    EXPECT_EQ(options.profile, 3);
    EXPECT_EQ(options.words, (std::vector<std::string>{"dpi", "set", "1", "-50"}));

    // After "--" even --json is a plain word, so a macro can have that name.
    const char* ended[] = {"mousectl", "macro", "rename", "1", "--", "--json"};
    EXPECT_EQ(ParseCliOptions(6, ended).words.back(), "--json");

    for (std::vector<const char*> bad : {std::vector<const char*>{"mousectl", "--profile"},
                                         {"mousectl", "--profile", "0"},
                                         {"mousectl", "--simulate="},
                                         {"mousectl", "--frob"}}) {
        EXPECT_THROW(ParseCliOptions(static_cast<int>(bad.size()), bad.data()), CliError)
            << bad.back();
    }
}

TEST(CliCommandTable, EveryEntryIsReachableAndDescribed) {
    for (const CommandEntry& entry : CommandTable()) {
        std::vector<std::string> words{entry.family};
        if (entry.name[0] != '\0') {
            words.push_back(entry.name);
        }
        words.push_back("tail");
        std::vector<std::string> rest;
        // Comparing addresses catches an entry hidden by another one that matches the same words;
        // "tail" must be left over as the argument.
        EXPECT_EQ(&FindCommand(words, rest), &entry) << entry.family << " " << entry.name;
        EXPECT_EQ(rest, std::vector<std::string>{"tail"});
        EXPECT_NE(std::string(entry.summary), "");
        if (std::string(entry.family) != "help") {
            EXPECT_NE(entry.handler, nullptr) << entry.family;
        }
    }
    std::vector<std::string> rest;
    EXPECT_THROW(FindCommand({"profile", "delete"}, rest), CliError);
}

TEST(CliTextTable, ColumnsAlignByCharacters) {
    TextTable table;
    table.Row({"配置", "a", "last"});
    table.Row({"xyz", "bb", ""});
    // Widths count characters, not bytes: 配置 is two wide and xyz three, so the first row gets one
    // space of padding plus the gap of two. The empty last cell leaves no trailing spaces.
    EXPECT_EQ(table.Text("  "), "  配置   a   last\n  xyz  bb\n");
}

} // namespace
