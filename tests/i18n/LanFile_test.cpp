#include "i18n/LanFile.h"

#include "TestFiles.h"
#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <random>
#include <string>

namespace {

using i18n_test::ToUtf16Le;

const std::string kBody = "; frame\n[LAN]\n61=Profile\n62=配置\n63=😀 wide\n";

std::string WithCrLf(std::string text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

std::string SwappedPairs(std::string bytes) {
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        std::swap(bytes[i], bytes[i + 1]);
    }
    return bytes;
}

TEST(LanFile, ReadsEveryAcceptedEncodingAndLineEnd) {
    const std::string lf = kBody;
    const std::string crlf = WithCrLf(kBody);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"UTF-8, LF", lf},
        {"UTF-8, CR LF", crlf},
        {"UTF-8 BOM, LF", "\xEF\xBB\xBF" + lf},
        {"UTF-8 BOM, CR LF", "\xEF\xBB\xBF" + crlf},
        {"UTF-16LE BOM, LF", "\xFF\xFE" + ToUtf16Le(lf)},
        {"UTF-16LE BOM, CR LF", "\xFF\xFE" + ToUtf16Le(crlf)},
        {"UTF-16BE BOM, CR LF", "\xFE\xFF" + SwappedPairs(ToUtf16Le(crlf))},
        {"old Mac CR", "[LAN]\r61=Profile\r62=配置\r63=😀 wide\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const lan::TextTable table = lan::ParseBytes(c.bytes);
        ASSERT_EQ(table.size(), 3u);
        EXPECT_EQ(table.at(61), "Profile");
        EXPECT_EQ(table.at(62), "配置");
        EXPECT_EQ(table.at(63), "😀 wide");
    }
}

TEST(LanFile, OnlyLanSectionsCountWhateverTheirCase) {
    const lan::TextTable table = lan::ParseText("1=before any section\n"
                                                "[Other]\n2=other\n"
                                                "[lan]\n3=lower case\n"
                                                "[Strings]\n4=strings\n"
                                                "[ Lan ]\n5=spaced and mixed\n"
                                                "[LANGUAGE]\n6=longer name\n"
                                                "[LAN\n7=unclosed header\n");
    EXPECT_EQ(table.count(1), 0u);
    EXPECT_EQ(table.count(2), 0u);
    EXPECT_EQ(table.at(3), "lower case");
    EXPECT_EQ(table.count(4), 0u);
    EXPECT_EQ(table.at(5), "spaced and mixed");
    EXPECT_EQ(table.count(6), 0u);
    EXPECT_EQ(table.at(7), "unclosed header");
}

TEST(LanFile, KeysMustBeDecimalNumbersAsPrintfWritesThem) {
    const lan::TextTable table = lan::ParseText("[LAN]\n"
                                                "  10  =spaces around the key\n"
                                                "-1=negative\n"
                                                "007=leading zeros\n"
                                                "+8=plus sign\n"
                                                "9a=trailing letter\n"
                                                "99999999999=too large\n"
                                                "=no key\n"
                                                "11 no equals sign\n"
                                                ";12=commented out\n");
    EXPECT_EQ(table.at(10), "spaces around the key");
    EXPECT_EQ(table.at(-1), "negative");
    EXPECT_EQ(table.size(), 2u);
}

TEST(LanFile, ValuesAreTrimmedUnquotedAndFirstEntryWins) {
    const lan::TextTable table = lan::ParseText("[LAN]\n"
                                                "1=  padded\t \n"
                                                "2=\"  quoted  \"\n"
                                                "3='single'\n"
                                                "4=\"unbalanced\n"
                                                "5=a=b=c\n"
                                                "6=\n"
                                                "7=first\n"
                                                "7=second\n"
                                                "[LAN]\n"
                                                "7=third\n"
                                                "9=\"\"\n");
    EXPECT_EQ(table.at(1), "padded");
    EXPECT_EQ(table.at(2), "  quoted  ");
    EXPECT_EQ(table.at(3), "single");
    EXPECT_EQ(table.at(4), "\"unbalanced");
    EXPECT_EQ(table.at(5), "a=b=c");
    EXPECT_EQ(table.at(6), "");
    EXPECT_EQ(table.at(7), "first");
    EXPECT_EQ(table.at(9), "");
}

TEST(LanFile, NulInsideValueEndsIt) {
    const std::string text("[LAN]\n8=cut at\0NUL\n", 19);
    EXPECT_EQ(lan::ParseText(text).at(8), "cut at");
}

TEST(LanFile, LongValuesAreCutTo259CodePoints) {
    const auto repeat = [](std::string_view piece, int times) {
        std::string out;
        for (int i = 0; i < times; ++i) {
            out += piece;
        }
        return out;
    };
    const struct {
        const char* name;
        std::string value;
        std::string expected;
    } cases[] = {
        {"258 ASCII", repeat("a", 258), repeat("a", 258)},
        {"259 ASCII", repeat("a", 259), repeat("a", 259)},
        {"260 ASCII", repeat("a", 260), repeat("a", 259)},
        {"300 three-byte", repeat("字", 300), repeat("字", 259)},
        {"mixed widths", repeat("é字😀", 100), repeat("é字😀", 86) + "é"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& bytes :
             {"[LAN]\r\n1=" + c.value + "\r\n", "\xFF\xFE" + ToUtf16Le("[LAN]\r\n1=" + c.value)}) {
            const std::string text = lan::ParseBytes(bytes).at(1);
            EXPECT_EQ(text, c.expected);
            EXPECT_LE(utf8::Length(text), lan::kMaxTextLength);
        }
    }
}

TEST(LanFile, MalformedBytesBecomeReplacementCharacters) {
    const lan::TextTable table = lan::ParseBytes("[LAN]\n1=ok \xC3\x28 \xFF end\n2=\xE5\xAD\n");
    EXPECT_EQ(table.at(1), "ok \xEF\xBF\xBD( \xEF\xBF\xBD end");
    EXPECT_EQ(table.at(2), "\xEF\xBF\xBD\xEF\xBF\xBD");
    // An odd trailing byte of a UTF-16 file is dropped; a lone surrogate is replaced.
    const lan::TextTable wide =
        lan::ParseBytes("\xFF\xFE" + ToUtf16Le("[LAN]\n3=x") + std::string("\x00\xD8", 2) + "A");
    EXPECT_EQ(wide.at(3), "x\xEF\xBF\xBD");
}

TEST(LanFile, BinaryGarbageGivesOnlyWellFormedTexts) {
    std::mt19937 random(12345);
    for (const std::string prefix : {"", "\xFF\xFE", "\xEF\xBB\xBF"}) {
        std::string bytes = prefix + "[LAN]\n";
        for (int i = 0; i < 200000; ++i) {
            bytes += static_cast<char>(random() % 4 == 0 ? "=\n[]0123456789"[random() % 14]
                                                         : random() & 0xFF);
        }
        for (const auto& [number, text] : lan::ParseBytes(bytes)) {
            EXPECT_TRUE(utf8::IsValid(text)) << number;
            EXPECT_LE(utf8::Length(text), lan::kMaxTextLength);
        }
    }
}

TEST(LanFile, ReadFileStopsAtTheSizeCap) {
    i18n_test::TempFolder folder;
    const auto path = folder.Path() / "big.lan";
    std::string bytes = "[LAN]\n1=early\n";
    const std::string filler = "; " + std::string(1000, 'x') + "\n";
    while (bytes.size() < lan::kMaxFileBytes + 10) {
        bytes += filler;
    }
    bytes += "2=beyond the cap\n";
    i18n_test::WriteBytes(path, bytes);

    lan::TextTable table;
    ASSERT_TRUE(lan::ReadFile(path.string(), table));
    EXPECT_EQ(table.at(1), "early");
    EXPECT_EQ(table.count(2), 0u);
}

TEST(LanFile, ReadFileReadsOnlyRegularFiles) {
    i18n_test::TempFolder folder;
    lan::TextTable table{{1, "stale"}};
    EXPECT_FALSE(lan::ReadFile((folder.Path() / "absent.lan").string(), table));
    EXPECT_EQ(table.at(1), "stale");

    // A folder, a FIFO without a writer and an endless device are refused at once.
    const std::string fifo = (folder.Path() / "fifo.lan").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {folder.Path().string(), fifo, std::string("/dev/zero")}) {
        lan::TextTable notRead;
        EXPECT_FALSE(lan::ReadFile(path, notRead)) << path;
        EXPECT_TRUE(notRead.empty()) << path;
    }

    i18n_test::WriteBytes(folder.Path() / "empty.lan", "");
    ASSERT_TRUE(lan::ReadFile((folder.Path() / "empty.lan").string(), table));
    EXPECT_TRUE(table.empty());
}

} // namespace
