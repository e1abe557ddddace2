#!/usr/bin/env bash
# Makes the recordings the tests replay (tests/data/recordings/), each with the simulated mouse
# of one model in a fresh home: after a deliberate change to what mousectl sends, run this and
# commit the new files together with the change.
set -euo pipefail
cd "$(dirname "$0")/.."

mousectl=${MOUSECTL:-build/bin/mousectl}
out=tests/data/recordings
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$out"

for model in aurora_w1 basalt_c2 cirrus_s3; do
    rm -rf "${home:?}"/*
    HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
        XDG_RUNTIME_DIR="$home" MOUSECFG_DATA_DIR="$PWD/data" LANG=C \
        "$mousectl" --simulate="$model" --record "$out/$model-dpi-set.rec" dpi set 2 1200
done
echo "made: $(ls "$out")"
