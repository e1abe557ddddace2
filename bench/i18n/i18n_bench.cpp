// Figures for text lookups: a page build makes a few hundred of them, on two threads.

#include "i18n/LanFile.h"
#include "i18n/LanguageText.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

const std::string kLanguageDir = std::string(MOUSECFG_BENCH_DATA_DIR) + "/language/";

// One lookup of a cached language: a stat of the file and a table look-up.
void BM_LookupCached(benchmark::State& state) {
    SetLanguageFolder(kLanguageDir);
    SetCurrentLanguageId(1033);
    LanguageText(61);
    int number = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(LanguageText(100 + number));
        number = (number + 1) % 100;
    }
}
BENCHMARK(BM_LookupCached);

// A page build's worth of lookups, 300, right after a language change.
void BM_PageBuildAfterLanguageSwitch(benchmark::State& state) {
    SetLanguageFolder(kLanguageDir);
    int language = 0;
    for (auto _ : state) {
        SetCurrentLanguageId(language++ % 2 == 0 ? 1033 : 2052);
        for (int i = 0; i < 300; ++i) {
            benchmark::DoNotOptimize(LanguageText(i));
        }
    }
}
BENCHMARK(BM_PageBuildAfterLanguageSwitch)->Unit(benchmark::kMicrosecond);

// Parsing a whole shipped file, as a first lookup or a changed file does.
void BM_ParseShippedFile(benchmark::State& state) {
    std::ifstream file(kLanguageDir + "2052.lan", std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    const std::string content = bytes.str();
    for (auto _ : state) {
        benchmark::DoNotOptimize(lan::ParseBytes(content));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * content.size()));
}
BENCHMARK(BM_ParseShippedFile)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
