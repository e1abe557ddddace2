#!/usr/bin/env bash
# Runs one of our programs on a desk with a mouse laid out as the kernel shows it (fake /sys and
# /dev through umockdev's preload library; the simulated firmware answers behind the nodes), so
# that a report about a real mouse can be reproduced without one. The program uses its real
# hidraw and udev path, not --simulate.
#
#   scripts/testbed.sh [--model M] [--cable] [--receiver] [--asleep] [--deny]
#                      [--unplug-after N] [--control FIFO] [--log FILE] [--state FILE] -- COMMAND...
#
# Examples:
#   scripts/testbed.sh -- build/bin/mousectl show
#   scripts/testbed.sh --model aurora_w1 --receiver --asleep -- build/bin/mousectl list
#   scripts/testbed.sh --control /tmp/desk -- build/bin/mousecfg   # then: echo remove > /tmp/desk
#
# Needs umockdev (Debian: umockdev libumockdev-dev) and a build (BUILD_DIR, default build/).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$here/build}"
testbed="$build/bin/mousecfg-testbed"
if [ ! -x "$testbed" ]; then
    echo "testbed.sh: $testbed is missing: install umockdev (scripts/install-deps.sh) and build" >&2
    echo "            (cmake -S . -B build && cmake --build build --target mousecfg-testbed)" >&2
    exit 2
fi
exec "$testbed" "$@"
