#!/usr/bin/env bash
# Instructions executed (valgrind's callgrind) by `mousectl --simulate show` and by the window's
# start up to its ready line, in user folders of its own. Unlike wall time, these counts barely
# move when the machine is busy, so two builds can be compared on a loaded machine.
#
# Usage: bench/limit/callgrind_counts.sh [BIN_DIR]     (default: build/bin)
# MOUSECFG_BENCH_DATA_DIR names the data folder of an earlier build; other environment for the
# runs (LD_BIND_NOW=1, for one) is passed through.
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
bin="$(cd "${1:-$here/build/bin}" && pwd)"
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 1; }

root="$(mktemp -d /tmp/callgrind_counts.XXXXXX)"
trap 'rm -rf "$root"' EXIT
mkdir -p "$root"/{home,config,data,cache,runtime}
chmod 700 "$root/runtime"
export HOME="$root/home" XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data" \
       XDG_CACHE_HOME="$root/cache" XDG_RUNTIME_DIR="$root/runtime" \
       MOUSECFG_DATA_DIR="${MOUSECFG_BENCH_DATA_DIR:-$here/data/}" QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

# Instructions of every thread of one run.
count() {
    local out="$root/callgrind.out"
    valgrind --tool=callgrind --callgrind-out-file="$out" "$@" >/dev/null 2>"$root/log" || true
    grep -o 'Collected : [0-9]*' "$root/log" | awk '{ sum += $3 } END { printf "%\047d\n", sum }'
}

"$bin/mousectl" --simulate show >/dev/null  # makes the store and the simulated mouse
"$bin/mousectl" --simulate show >/dev/null  # a normal run from then on
printf '%-40s %s\n' "mousectl --simulate show" "$(count "$bin/mousectl" --simulate show)"
if [ -x "$bin/mousecfg" ]; then
    MOUSECFG_QUIT_WHEN_READY=1 "$bin/mousecfg" --simulate >/dev/null 2>&1 || true
    printf '%-40s %s\n' "mousecfg --simulate (to ready)" \
        "$(MOUSECFG_QUIT_WHEN_READY=1 count "$bin/mousecfg" --simulate)"
fi
