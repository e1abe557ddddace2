#!/usr/bin/env bash
# Builds every fuzz target as a libFuzzer program (Clang, ASan + UBSan, in build-fuzz/) and runs
# each for SECONDS (default 20) from its shipped corpus, then prints one line per target: the
# executions, executions per second, and what it found. New inputs go to a scratch folder, never
# into fuzz/corpus/; a finding is kept in build-fuzz/findings/<target>/. Exit status 1 when any
# target found something.
#
#   scripts/fuzz.sh [SECONDS]
#   MOUSECFG_FUZZ_TARGETS="archive_fuzz store_open_fuzz" scripts/fuzz.sh 60   # some targets only
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
case "$seconds" in
'' | *[!0-9]*)
    echo "usage: $0 [SECONDS]" >&2
    exit 2
    ;;
esac
build=${MOUSECFG_FUZZ_BUILD:-build-fuzz}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

if ! command -v clang++ >/dev/null; then
    echo "fuzz.sh: clang++ is missing (apt-get install clang libclang-rt-14-dev)" >&2
    exit 2
fi

# The targets, in the order fuzz/CMakeLists.txt adds them.
targets=${MOUSECFG_FUZZ_TARGETS:-$(sed -n 's/^mouse_add_fuzzer(\([a-z_]*\).*/\1/p' fuzz/CMakeLists.txt)}

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOUSECFG_FUZZ=ON \
    -DMOUSECFG_BUILD_UI=OFF -DMOUSECFG_BUILD_TESTS=OFF -DMOUSECFG_BUILD_BENCH=OFF >/dev/null
# shellcheck disable=SC2086 # one word per target
cmake --build "$build" -j"$jobs" --target $targets >/dev/null

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

found=0
printf '%-24s %12s %10s  %s\n' target executions per-second findings
for target in $targets; do
    corpus="fuzz/corpus/${target%_fuzz}"
    findings="$build/findings/$target"
    mkdir -p "$scratch/$target" "$findings"
    log="$scratch/$target.log"
    status=0
    "$build/bin/$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=25 \
        -print_final_stats=1 -artifact_prefix="$findings/" "$scratch/$target" "$corpus" \
        >"$log" 2>&1 || status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
    if [ "$status" -ne 0 ]; then
        found=1
        what=$(grep -m 1 -E '^==[0-9]+==ERROR|^SUMMARY|deadly signal|Test unit written' "$log" || echo "exit $status")
        kept=$(ls -t "$findings" 2>/dev/null | head -n 1)
        printf '%-24s %12s %10s  %s\n' "$target" "${runs:-?}" "${rate:-?}" "$what ($findings/$kept)"
    else
        printf '%-24s %12s %10s  %s\n' "$target" "${runs:-?}" "${rate:-?}" none
    fi
done
exit "$found"
