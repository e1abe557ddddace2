#!/usr/bin/env bash
# Configures and builds into build/ (or build-sanitize/ with --sanitize), with CMake's progress
# lines and the time it took. --programs builds only what runs: mousecfg, mousectl, the update
# plug-in and its fetch helper (no test, benchmark or fuzz target).
set -euo pipefail
cd "$(dirname "$0")/.."

dir=build
flags=()
targets=()
for arg in "$@"; do
    case "$arg" in
    --sanitize)
        dir=build-sanitize
        flags+=(-DMOUSECFG_SANITIZE=ON -DMOUSECFG_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
        ;;
    --programs)
        targets=(--target mousecfg mousectl mousecfg_update mousecfg_fetch)
        ;;
    *)
        echo "build.sh: unknown option $arg (known: --sanitize, --programs)" >&2
        exit 2
        ;;
    esac
done
jobs=$(nproc 2>/dev/null || echo 2)
start=$SECONDS
echo "build: configuring $dir/"
cmake -S . -B "$dir" "${flags[@]}" >/dev/null
echo "build: building ${targets[*]:-everything} in $dir/ with $jobs jobs"
cmake --build "$dir" -j"$jobs" "${targets[@]}"
elapsed=$((SECONDS - start))
printf 'build: %s/ done in %dm%02ds\n' "$dir" $((elapsed / 60)) $((elapsed % 60))
