// The cost of the store's two frequent writes: one configuration value (every control change)
// and a whole macro of 200 events (the macro editor's save).

#include "store/ConfigStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A store on a new database in its own temporary folder, removed afterwards.
class BenchStore {
public:
    // Failure is kept in ok_ rather than thrown, and each step runs only if the one before
    // succeeded. The first profile must get id 1, because BM_SetConfigValue writes to profile 1.
    BenchStore() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "store_bench_XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            folder_ = pattern;
        }
        ok_ = !folder_.empty() && store_.OpenStore(folder_, "bench") &&
              store_.AddProfile(ProfileRecord{0, "bench", "", 0, 0}) == 1;
    }
    // Runs on a benchmark's early return too, so a failed setup also removes its folder. The store
    // is closed before its files are deleted.
    ~BenchStore() {
        store_.CloseStore();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    // A copy would make two destructors remove the same folder.
    BenchStore(const BenchStore&) = delete;
    BenchStore& operator=(const BenchStore&) = delete;

    bool Ok() const { return ok_; }
    ConfigStore& Store() { return store_; }

private:
    std::string folder_;
    ConfigStore store_;
    bool ok_ = false;
};

void BM_SetConfigValue(benchmark::State& state) {
    BenchStore bench;
    if (!bench.Ok()) {
        state.SkipWithError("cannot create the store");
        return;
    }
    const std::string key = "dpi_group2_value";
    int value = 0;
    for (auto _ : state) {
        // The value goes up each time, so no write repeats the one already stored under the key.
        benchmark::DoNotOptimize(bench.Store().SetConfigInt(1, key, value++));
    }
}
BENCHMARK(BM_SetConfigValue)->Unit(benchmark::kMicrosecond);

void BM_ReplaceMacroEvents(benchmark::State& state) {
    BenchStore bench;
    const int macro = bench.Store().AddMacro("bench");
    if (!bench.Ok() || macro == 0) {
        state.SkipWithError("cannot create the store");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    std::vector<MacroEventRecord> events;
    for (int i = 0; i < count; ++i) {
        // Types 2 and 3 alternate, and i / 2 gives both events of a pair the same number: events 4
        // and 5 both get 2.
        events.push_back(MacroEventRecord{0, macro, i % 2 == 0 ? 2 : 3, i, 65, i / 2, "A"});
    }
    for (auto _ : state) {
        // Deleting first keeps the macro from growing, so each iteration adds to an emptied macro.
        // Both calls are timed; the first delete finds no events.
        bench.Store().DeleteMacroEvents(macro);
        bench.Store().AddMacroEvents(events);
    }
    // Counts events rather than batches: 10 iterations of 200 report 2000 items.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ReplaceMacroEvents)->Arg(200)->Unit(benchmark::kMicrosecond);

// Times the add without the delete that BM_ReplaceMacroEvents includes. The same batch goes to the
// same macro each iteration with nothing cleared in between, so the two results are not for a
// store of equal size.
void BM_AddMacroEvents(benchmark::State& state) {
    BenchStore bench;
    const int macro = bench.Store().AddMacro("bench");
    if (!bench.Ok() || macro == 0) {
        state.SkipWithError("cannot create the store");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    std::vector<MacroEventRecord> events;
    for (int i = 0; i < count; ++i) {
        events.push_back(MacroEventRecord{0, macro, i % 2 == 0 ? 2 : 3, i, 65, i / 2, "A"});
    }
    for (auto _ : state) {
        bench.Store().AddMacroEvents(events);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AddMacroEvents)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
