// The cost of reading macro files: parsing a file of N events (up to the import bound), and a
// whole import of one file into a fresh store.

#include "macros/MacroFile.h"
#include "store/ConfigStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Events alternate, so 200 of them are 100 of type 2 with value 65 and 100 of type 1 with value
// 10. The delay runs from 100000 to 100199, which keeps every event distinct.
std::string FileOfEvents(int events) {
    FileMacro macro;
    macro.settings = {0, "bench", 0, 1, 1, 0};
    for (int i = 0; i < events; ++i) {
        MacroEventRecord event;
        event.desc = i % 2 == 0 ? "↓  A" : "10 ms";
        event.record_index = i;
        event.type = i % 2 == 0 ? 2 : 1;
        event.value = i % 2 == 0 ? 65 : 10;
        event.delay_time = 100000 + i;
        macro.events.push_back(event);
    }
    return SingleMacroFileText(macro);
}

void BM_ParseMacroFile(benchmark::State& state) {
    // The text is built once, outside the loop, so only parsing is timed.
    const std::string text = FileOfEvents(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A new macro each iteration, so no parse starts with the events of the one before.
        FileMacro macro;
        benchmark::DoNotOptimize(ParseSingleMacroFile(text, macro));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseMacroFile)->Arg(200)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

void BM_ImportMacroFile(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "macros_bench_XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so pattern holds the real folder name afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path folder(pattern);
    const std::string path = (folder / "macro.xml").string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the import reads it.
    std::ofstream(path, std::ios::binary) << FileOfEvents(static_cast<int>(state.range(0)));
    ConfigStore store;
    if (!store.OpenStore(folder.string(), "bench")) {
        state.SkipWithError("no store");
        return;
    }
    for (auto _ : state) {
        std::vector<MacroRecord> added;
        benchmark::DoNotOptimize(ImportMacroFile(store, path, added));
    }
    // Closed first, because the folder about to be removed was given to the store.
    store.CloseStore();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_ImportMacroFile)->Arg(200)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
