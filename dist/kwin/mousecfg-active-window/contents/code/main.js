// Reports each newly active window to the configurator's D-Bus service, which picks the mouse
// profile for that application. Loaded by the configurator through KWin's scripting interface.
// Works with both scripting APIs: windowActivated/activeWindow (Plasma 6) and
// clientActivated/activeClient (Plasma 5).

var service = "org.mousecfg.configurator.ActiveWindow";
var path = "/org/mousecfg/configurator/ActiveWindow";

function text(value) {
    return value === undefined || value === null ? "" : String(value);
}

function report(window) {
    if (!window) {
        return;
    }
    callDBus(service, path, service, "Activated",
             text(window.desktopFileName), text(window.resourceClass), text(window.resourceName),
             text(window.pid));
}

if (workspace.windowActivated !== undefined) {
    workspace.windowActivated.connect(report);
    report(workspace.activeWindow);
} else {
    workspace.clientActivated.connect(report);
    report(workspace.activeClient);
}
