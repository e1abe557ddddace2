// Checks the shipped language files: format, completeness and the words other code matches.

#include "i18n/LanFile.h"

#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kLanguageDir =
    std::filesystem::path(MOUSECFG_TEST_DATA_DIR) / "language";

// Every text number the program shows.
const std::set<int> kUsedNumbers = {
    1,   2,   3,   5,   6,   7,   11,  12,  15,  16,  17,  20,  22,  23,  25,  26,  27,  30,
    31,  32,  36,  38,  39,  50,  51,  52,  56,  57,  61,  71,  72,  73,  74,  75,  76,  85,
    86,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 112, 113, 114, 115, 116, 117,
    118, 119, 120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 139,
    140, 142, 146, 147, 150, 151, 152, 153, 154, 155, 160, 161, 162, 170, 171, 175, 177, 180,
    181, 182, 183, 185, 186, 187, 190, 191, 192, 193, 194, 195, 196, 197, 252, 253, 254, 255,
    256, 257, 258, 260, 267, 268, 269, 270, 271, 272, 275, 276, 278, 279, 280, 281, 282, 283,
    284, 285, 350, 351, 352, 353, 355, 357, 358, 359, 360, 361, 362, 363, 364, 365, 366, 367,
    368, 385, 386, 387, 388, 389, 390, 391, 392, 393, 394, 395, 397, 398, 400, 401, 402, 403,
    404, 410, 411, 415, 416, 417, 501, 502, 503, 505, 506, 507, 508, 509, 511, 512, 515, 516,
    517, 525, 531, 532, 533, 534, 535, 536, 537, 551, 552, 558, 570, 571, 576, 578, 580, 581,
    582, 583, 590, 591, 592, 593, 600, 603, 604, 605, 607, 608, 609, 611, 612, 615, 616, 630,
    // update check failures and package refusals
    850, 851, 852, 853, 854, 855, 856, 857, 858, 859, 860, 861, 862, 863, 864, 865, 866, 867,
    868, 869,
    // settings store that cannot be used
    870, 871, 872, 873, 874, 875, 876,
    // a mouse whose node may not be opened
    890,
};

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

std::map<int, std::filesystem::path> ShippedFiles() {
    std::map<int, std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(kLanguageDir)) {
        if (entry.path().extension() == ".lan") {
            files[std::stoi(entry.path().stem().string())] = entry.path();
        }
    }
    return files;
}

lan::TextTable Load(int id) {
    lan::TextTable table;
    EXPECT_TRUE(lan::ReadFile((kLanguageDir / (std::to_string(id) + ".lan")).string(), table))
        << id;
    return table;
}

std::string TextOf(int id, int number) {
    const lan::TextTable table = Load(id);
    const auto found = table.find(number);
    return found == table.end() ? std::string() : found->second;
}

std::set<int> Keys(const lan::TextTable& table) {
    std::set<int> keys;
    for (const auto& entry : table) {
        keys.insert(entry.first);
    }
    return keys;
}

TEST(LanguageData, EnglishHoldsEveryNumberTheProgramShows) {
    const std::set<int> keys = Keys(Load(1033));
    std::vector<int> missing;
    std::set_difference(kUsedNumbers.begin(), kUsedNumbers.end(), keys.begin(), keys.end(),
                        std::back_inserter(missing));
    EXPECT_TRUE(missing.empty()) << "first missing: " << (missing.empty() ? 0 : missing.front());
}

TEST(LanguageData, EveryOfferedLanguageShipsAndNothingElse) {
    const std::set<int> offered = {2052, 1028, 1025, 1031, 1033, 1034, 1036, 1040,
                                   1041, 1045, 1049, 1057, 1058, 1066, 2070};
    std::set<int> shipped;
    for (const auto& entry : ShippedFiles()) {
        shipped.insert(entry.first);
    }
    EXPECT_EQ(shipped, offered);
}

TEST(LanguageData, EveryFileIsCompleteWellFormedUtf8WithBomAndCrLf) {
    const auto files = ShippedFiles();
    ASSERT_TRUE(files.count(1033));
    const std::set<int> englishKeys = Keys(Load(1033));
    for (const auto& [id, path] : files) {
        SCOPED_TRACE(path.filename().string());
        const std::string bytes = ReadAll(path);
        ASSERT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
        EXPECT_TRUE(utf8::IsValid(bytes));
        for (std::size_t at = bytes.find('\n'); at != std::string::npos;
             at = bytes.find('\n', at + 1)) {
            ASSERT_TRUE(at > 0 && bytes[at - 1] == '\r') << "bare LF at byte " << at;
        }

        const lan::TextTable table = lan::ParseBytes(bytes);
        EXPECT_EQ(Keys(table), englishKeys);
        for (const auto& [number, text] : table) {
            EXPECT_FALSE(text.empty()) << number;
            EXPECT_LT(utf8::Length(text), lan::kMaxTextLength) << number << " would be cut";
        }
        // A duplicate key would be silently shadowed by its first entry.
        std::istringstream lines(bytes);
        std::set<std::string> seen;
        for (std::string line; std::getline(lines, line);) {
            const auto equals = line.find('=');
            if (equals != std::string::npos && line[0] != ';') {
                EXPECT_TRUE(seen.insert(line.substr(0, equals)).second) << "duplicate " << line;
            }
        }
    }
}

// Words that stored names are matched against when the language changes: the profile word
// (61), the "Custom" macro prefix (351) and the "Copy" suffix (31).
TEST(LanguageData, WordsMatchedInStoredNames) {
    const struct {
        int id;
        int number;
        const char* text;
    } cases[] = {
        {1033, 61, "Profile"},       {2052, 61, "配置"},           {1028, 61, "配置"},
        {1025, 61, "لتكوين"},        {1031, 61, "Konfiguration"},  {1034, 61, "Configuración"},
        {1036, 61, "Configuration"}, {1040, 61, "Configurazione"}, {1041, 61, "構成"},
        {1049, 61, "Конфигурация"},  {1057, 61, "Konfigurasi"},    {1058, 61, "Конфігурація"},
        {1066, 61, "Cấu hình"},      {2070, 61, "Configuração"},   {1033, 351, "Custom"},
        {2052, 351, "自定义"},       {1028, 351, "自定義"},        {1041, 351, "カスタム"},
        {1033, 31, "Copy"},          {2052, 31, "复制"},           {1028, 31, "複製"},
        {1049, 31, "Копировать"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextOf(c.id, c.number), c.text) << c.id << " text " << c.number;
    }
    EXPECT_EQ(TextOf(1049, 351).rfind("Пользоват", 0), 0u);
}

} // namespace
