#!/usr/bin/env bash
# Remakes the screenshots the metainfo lists, from the program's own --screenshot views of the
# simulated mouse: each window view centred on a 16:9 canvas of 1408x792, the shape and size
# software centres show (AppStream: 16:9, at least 620 pixels wide, PNG).
# Usage: docs/screenshots/update.sh [BUILD_DIR]   (needs python3-gi with GdkPixbuf)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
work=$(mktemp -d /tmp/mousecfg-shots-XXXXXX)
trap 'rm -rf "$work"' EXIT

# A private home, so the views show the simulated mouse's factory settings.
HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data" \
    XDG_RUNTIME_DIR="$work" QT_QPA_PLATFORM=offscreen \
    "$build/bin/mousecfg" --simulate --language en --screenshot "$work/views" >/dev/null 2>&1

# view in the program's screenshots -> file shipped here
views=(window-home:home window-dpi:performance window-keys:buttons window-lighting:lighting window-macros:macros)
for pair in "${views[@]}"; do
    /usr/bin/python3 - "$work/views/${pair%%:*}.png" "$here/${pair##*:}.png" <<'PY'
import sys
import gi
gi.require_version('GdkPixbuf', '2.0')
from gi.repository import GdkPixbuf
view = GdkPixbuf.Pixbuf.new_from_file(sys.argv[1])
width, height = 1408, 792
if view.get_width() > width or view.get_height() > height:
    sys.exit(f'{sys.argv[1]}: {view.get_width()}x{view.get_height()} is larger than the canvas')
canvas = GdkPixbuf.Pixbuf.new(GdkPixbuf.Colorspace.RGB, False, 8, width, height)
canvas.fill(0x1c1d21ff)  # the dark theme's window background
view.copy_area(0, 0, view.get_width(), view.get_height(), canvas,
               (width - view.get_width()) // 2, (height - view.get_height()) // 2)
canvas.savev(sys.argv[2], 'png', ['compression'], ['9'])
PY
    echo "$here/${pair##*:}.png"
done
