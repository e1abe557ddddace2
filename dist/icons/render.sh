#!/usr/bin/env bash
# Renders the PNG sizes of the application icon from its two drawings (run by hand after
# changing either): small.svg for 16 to 24 pixels, the scalable icon for the larger sizes.
# Needs rsvg-convert (librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
id=org.mousecfg.configurator
for size in 16 22 24 32 48 64 128 256; do
    source=hicolor/scalable/apps/$id.svg
    [ "$size" -le 24 ] && source=small.svg
    mkdir -p "hicolor/${size}x${size}/apps"
    rsvg-convert -w "$size" -h "$size" "$source" -o "hicolor/${size}x${size}/apps/$id.png"
done
