#!/usr/bin/env bash
# Installs, builds and runs the configurator. With a real mouse attached it talks to that mouse;
# without one it uses the simulated mouse. With a display the window opens; without one the
# window is rendered to screenshots and the command-line tool shows the current settings.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/build.sh --programs

gui=build/bin/mousecfg
cli=build/bin/mousectl

simulate=()
if [ -x "$cli" ] && ! "$cli" list >/dev/null 2>&1; then
    simulate=(--simulate)
fi

if [ -x "$gui" ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$gui" "${simulate[@]}"
fi
if [ -x "$gui" ]; then
    out=build/screenshots
    QT_QPA_PLATFORM=offscreen "$gui" "${simulate[@]}" --screenshot "$out"
    echo "No display: the window was rendered to $out/*.png"
fi
if [ -x "$cli" ]; then
    "$cli" "${simulate[@]}" list
    "$cli" "${simulate[@]}" show
    exit 0
fi
echo "The programs are not built yet; running the tests instead."
exec bash scripts/test.sh
