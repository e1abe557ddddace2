#!/usr/bin/env bash
# The KWin script against the real compositor (virtual output, Xwayland) on private buses:
# mousecfg loads the installed script, a GTK window that takes the focus makes the rule's
# profile current, and the script is gone from KWin once mousecfg is told to stop.
# Usage: kwin_test.sh BUILD_DIR. Exits 77 (skipped) where KWin is not installed.
set -euo pipefail
BUILD_DIR=$(cd "$1" && pwd)
source "$(dirname "$0")/desktop_session.sh"

kwin=$(command -v kwin_wayland) ||
    skip "kwin_wayland is not installed (MOUSECFG_DESKTOP_SHELLS=1 bash scripts/install-deps.sh)"
gtk_available || skip "python3-gi with GTK 4 is not installed (the window to focus)"
private_session

script_loaded() {
    gdbus call --session -d org.kde.KWin -o /Scripting -m org.kde.kwin.Scripting.isScriptLoaded \
        mousecfg-active-window | grep -q true
}

# The installed binary carries a file capability, which an unprivileged user (or a container
# without it) may not execute; a plain copy runs without it.
cp "$kwin" "$WORK/kwin_wayland"
# Xwayland needs the X11 socket folder; KWin ends when it cannot make its X11 socket.
xwayland=(--xwayland)
if [ ! -d /tmp/.X11-unix ] && ! mkdir -m 1777 /tmp/.X11-unix 2>/dev/null; then
    echo "no /tmp/.X11-unix and no right to make it: KWin runs without Xwayland"
    xwayland=()
fi
export WAYLAND_DISPLAY=mousecfg-kwin GDK_BACKEND=wayland
start "$WORK/kwin_wayland" --virtual "${xwayland[@]}" --width 1280 --height 720 --socket "$WAYLAND_DISPLAY" \
    --no-lockscreen --no-global-shortcuts --no-kactivities >"$WORK/kwin.log" 2>&1
wait_for 60 gdbus call --session -d org.kde.KWin -o /Scripting -m org.kde.kwin.Scripting.isScriptLoaded x ||
    { echo "KWin did not start"; tail -20 "$WORK/kwin.log"; exit 1; }
echo "$("$WORK/kwin_wayland" --version 2>/dev/null)"

start_configurator KDE native
wait_for 15 script_loaded || { echo "KWin did not load the script"; cat "$WORK/mousecfg.log"; exit 1; }
echo "KWin loaded the script"
start_writer_window
expect_profile_followed

kill -TERM "$MOUSECFG_PID"
wait "$MOUSECFG_PID" || true
if script_loaded; then
    echo "the script stayed loaded in KWin after mousecfg ended"
    exit 1
fi
echo "mousecfg ended and KWin dropped the script"
