# Shared by the real-shell tests: a private runtime, home, session bus and system bus, the
# build installed into a private prefix, and cleanup of every process started here.
# Sourced; expects BUILD_DIR. Sets WORK, PREFIX and the XDG and D-Bus variables.
# MOUSECFG_KEEP_WORK=1 keeps the work folder (logs of the shell and mousecfg) for a look.

skip() {
    echo "SKIPPED: $*"
    exit 77
}

started=()
cleanup() {
    for pid in "${started[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${started[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    [ -n "${MOUSECFG_KEEP_WORK:-}" ] || rm -rf "$WORK"
}

# Starts a command in the background, remembered for cleanup.
start() {
    "$@" &
    started+=("$!")
}

# Polls a command until it succeeds; fails after `seconds`.
wait_for() {
    local seconds=$1
    shift
    local end=$((SECONDS + seconds))
    until "$@" >/dev/null 2>&1; do
        if [ "$SECONDS" -ge "$end" ]; then
            return 1
        fi
        sleep 0.2
    done
}

bus_has() {
    gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
        -m org.freedesktop.DBus.NameHasOwner "$1" | grep -q true
}

private_session() {
    for tool in dbus-daemon gdbus; do
        command -v "$tool" >/dev/null || skip "$tool is not installed"
    done
    WORK=$(mktemp -d /tmp/mousecfg-shell-XXXXXX)
    trap cleanup EXIT
    mkdir -m 700 "$WORK/run"
    export HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/run"
    export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/run/bus"
    # The system bus too: the shells ask it for logind, accounts and the like, and must not
    # reach the machine's.
    export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$WORK/run/system_bus"
    for address in "$DBUS_SESSION_BUS_ADDRESS" "$DBUS_SYSTEM_BUS_ADDRESS"; do
        start dbus-daemon --session --nofork --address="$address"
    done
    wait_for 10 test -S "$WORK/run/bus" -a -S "$WORK/run/system_bus" || { echo "the buses did not start"; exit 1; }

    PREFIX="$WORK/prefix"
    cmake --install "$BUILD_DIR" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 ||
        { cat "$WORK/install.log"; exit 1; }
    export XDG_DATA_DIRS="$PREFIX/share:/usr/local/share:/usr/share"
}

# Rules of the automatic profiles, kept in the private store, and the window started with
# them on Qt's `platform` ("native": the compositor's Wayland socket when Qt's Wayland plug-in
# is installed); its log is $WORK/mousecfg.log and its process id MOUSECFG_PID.
start_configurator() {
    local desktop=$1 platform=$2
    local mousectl=("$PREFIX/bin/mousectl" --simulate)
    "${mousectl[@]}" profile auto add org.example.Writer 3 >/dev/null
    "${mousectl[@]}" profile auto on >/dev/null
    if [ "$platform" = native ]; then
        platform=offscreen
        if compgen -G "/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so" >/dev/null; then
            platform=wayland
        fi
    fi
    echo "mousecfg runs on Qt's $platform platform"
    XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP="$desktop" QT_QPA_PLATFORM=$platform \
        start "$PREFIX/bin/mousecfg" --simulate --verbose >"$WORK/mousecfg.log" 2>&1
    MOUSECFG_PID=${started[-1]}
    wait_for 30 bus_has org.mousecfg.configurator.ActiveWindow ||
        { echo "mousecfg did not offer its service"; cat "$WORK/mousecfg.log"; exit 1; }
}

# A GTK window whose application id the rules name, shown until the test ends. Drawn with
# cairo: GTK's GL renderer stalls on the compositors' virtual outputs.
start_writer_window() {
    GSK_RENDERER=cairo GDK_DEBUG=gl-disable start /usr/bin/python3 -c "
import gi
gi.require_version('Gtk', '4.0')
from gi.repository import Gtk
app = Gtk.Application(application_id='org.example.Writer')
app.connect('activate', lambda a: Gtk.ApplicationWindow(application=a, title='Writer').present())
app.run(None)"
}

gtk_available() {
    /usr/bin/python3 -c "import gi; gi.require_version('Gtk', '4.0'); from gi.repository import Gtk" 2>/dev/null
}

# The profile the rules chose is the one the window made current.
expect_profile_followed() {
    if ! wait_for 20 grep -q "org.example.Writer in front, profile 3" "$WORK/mousecfg.log"; then
        echo "the profile did not follow the window in front; mousecfg said:"
        cat "$WORK/mousecfg.log"
        exit 1
    fi
    echo "the profile followed: $(grep -m1 'in front, profile' "$WORK/mousecfg.log")"
}
