#!/usr/bin/env bash
# The GNOME Shell extension against the real shell, headless on private buses: the installed
# tree links the format this shell loads, the shell runs it (state 1), it reports a GTK window
# that takes the focus, and mousecfg makes the rule's profile current.
# Usage: gnome_shell_test.sh BUILD_DIR. Exits 77 (skipped) where the shell is not installed.
set -euo pipefail
BUILD_DIR=$(cd "$1" && pwd)
source "$(dirname "$0")/desktop_session.sh"

command -v gnome-shell >/dev/null ||
    skip "gnome-shell is not installed (MOUSECFG_DESKTOP_SHELLS=1 bash scripts/install-deps.sh)"
gtk_available || skip "python3-gi with GTK 4 is not installed (the window to focus)"
private_session

uuid=active-window@mousecfg.org
shell_call() {
    gdbus call --session -d org.gnome.Shell -o /org/gnome/Shell -m "org.gnome.Shell.Extensions.$1" "$uuid"
}
extension_running() {
    shell_call GetExtensionInfo | grep -q "'state': <1.0>"
}

# The headless shell gives a new window no focus (no seat, no user action): the test gives it
# the way a click would, through the shell's own window object (Eval needs --unsafe-mode).
focus_writer() {
    gdbus call --session -d org.gnome.Shell -o /org/gnome/Shell -m org.gnome.Shell.Eval "
        const writer = global.get_window_actors().map(actor => actor.meta_window)
            .find(window => window.get_wm_class() === 'org.example.Writer');
        if (writer) writer.activate(global.get_current_time());
        String(global.display.focus_window?.get_wm_class())" | grep -q "org.example.Writer"
}

export WAYLAND_DISPLAY=mousecfg-test GDK_BACKEND=wayland
GSETTINGS_BACKEND=memory start gnome-shell --headless --wayland --no-x11 --virtual-monitor 1280x720 \
    --unsafe-mode --wayland-display="$WAYLAND_DISPLAY" >"$WORK/shell.log" 2>&1
wait_for 60 shell_call GetExtensionInfo ||
    { echo "GNOME Shell did not start"; tail -20 "$WORK/shell.log"; exit 1; }
echo "$(gnome-shell --version): $(readlink "$PREFIX/share/gnome-shell/extensions/$uuid")"
shell_call EnableExtension >/dev/null
if ! wait_for 15 extension_running; then
    echo "the shell did not run the extension:"
    shell_call GetExtensionInfo
    exit 1
fi
echo "extension state 1 (running)"

# The window itself stays off this shell's screen: on the headless shell a native Qt window
# stalls its first frame long enough for the extension check to time out.
start_configurator GNOME offscreen
start_writer_window
wait_for 20 focus_writer || { echo "the GTK window did not appear or take the focus"; exit 1; }
expect_profile_followed
