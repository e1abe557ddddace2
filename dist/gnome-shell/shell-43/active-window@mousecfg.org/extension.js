// Reports each change of the focused window to the mouse configurator's D-Bus service (it picks
// the mouse profile for that application). Nothing is sent while the focus does not change;
// when the configurator is not running, the call simply finds no one.
//
// The format GNOME Shell 43 and 44 load: a script with init(), imports through `imports`.
// shell-45/ holds the same extension as an ES module for GNOME Shell 45 and later.

const {Gio, GLib} = imports.gi;

const SERVICE = 'org.mousecfg.configurator.ActiveWindow';
const PATH = '/org/mousecfg/configurator/ActiveWindow';
const CALL_TIMEOUT_MS = 1000;

class ActiveWindowReport {
    enable() {
        this._focusId = global.display.connect('notify::focus-window', () => this._report());
        this._report();
    }

    disable() {
        if (this._focusId) {
            global.display.disconnect(this._focusId);
            this._focusId = 0;
        }
    }

    _report() {
        const window = global.display.focus_window;
        if (!window) {
            return;
        }
        const appId = window.get_gtk_application_id() || window.get_sandboxed_app_id() || '';
        const args = new GLib.Variant('(ssss)', [
            appId,
            window.get_wm_class() || '',
            window.get_wm_class_instance() || '',
            String(window.get_pid()),
        ]);
        Gio.DBus.session.call(SERVICE, PATH, SERVICE, 'Activated', args, null,
            Gio.DBusCallFlags.NO_AUTO_START, CALL_TIMEOUT_MS, null, (connection, result) => {
                try {
                    connection.call_finish(result);
                } catch (e) {
                    // The configurator is not running: nothing to tell.
                }
            });
    }
}

function init() {
    return new ActiveWindowReport();
}
