#pragma once
// Profiles that follow the application in front, in the desktop program: learns the active
// window the way this desktop allows (X11 property events; on KDE Plasma and GNOME on Wayland
// the reports our KWin script or GNOME Shell extension send to our D-Bus service), lets the
// switcher settle it, and has the window select the profile. Nothing runs while the active
// window does not change: the X11 connection is read only when it has events, the D-Bus
// service only answers calls, and the settle timer is armed only by a change.

#include "appswitch/AppSwitcher.h"
#include "appswitch/DesktopSession.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

class ConfigStore;
class QSocketNotifier;
class X11ActiveWindow;

#ifdef MOUSECFG_HAVE_QTDBUS
#include <QDBusConnection>
#endif

class AutoSwitch : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<int()> currentProfile;
        std::function<bool(int)> profileExists;
        // Makes the profile current and writes it to the mouse (on the UI thread).
        std::function<void(int profile, const ActiveApp& app)> select;
    };

    AutoSwitch(ConfigStore& store, Hooks hooks, QObject* parent = nullptr);
    ~AutoSwitch() override;

#ifdef MOUSECFG_HAVE_QTDBUS
    // The bus the D-Bus service is offered on (the session bus unless a test gives its own).
    void SetConnection(const QDBusConnection& connection);
#endif

    // The KWin script to load on KDE Plasma (main.js of the shipped package).
    void SetKWinScript(QString path) { kwinScript_ = std::move(path); }

    // Starts listening the way `choice` names; returns what is available now (a source that
    // could not start says why in `unavailable`). On KDE Plasma and GNOME the shell's answer
    // comes later: Choice() then says whether KWin ran our script or our extension is enabled.
    SessionChoice Start(SessionChoice choice);
    const SessionChoice& Choice() const { return choice_; }
    // Called whenever Choice() changes after Start returned (the shell's late answer).
    void SetChoiceListener(std::function<void()> listener) { choiceChanged_ = std::move(listener); }

    // Stops listening where the shell would go on running our code: unloads the KWin script.
    // The destructor does it too; this is for an end that skips destructors.
    void Stop();

    // The rules were turned on or changed: apply them to the application in front now.
    void ApplyNow() { switcher_->ApplyNow(); }
    // The application in front, as last reported (never our own window).
    const ActiveApp& Front() const { return switcher_->Front(); }

    // What the shell scripts report (the D-Bus method's arguments).
    void OnShellReport(const QString& appId, const QString& wmClass, const QString& wmInstance,
                       const QString& pid);
    // The settle time passed (the timer; tests call it instead of waiting).
    void OnSettled() {
        timer_.stop();
        switcher_->OnSettled();
    }
    bool SettlePending() const { return timer_.isActive(); }

private:
    class QtSettleTimer;
    bool StartX11();
    bool OfferShellService();
    // Asks KWin to load and run our script; a refusal makes switching unavailable.
    void LoadKWinScript();
    // Takes our script out of KWin (before loading it, and when the program ends); `mode` is a
    // QDBus::CallMode (this header does not need QtDBus).
    void UnloadKWinScript(int mode);
    // Asks GNOME Shell whether our extension is enabled.
    void CheckGnomeExtension();
    void MarkUnavailable(SwitchUnavailable reason);

    ConfigStore& store_;
    QTimer timer_;
    std::unique_ptr<QtSettleTimer> settle_;
    std::unique_ptr<AppSwitcher> switcher_;
    SessionChoice choice_;
    QString kwinScript_;
    bool kwinScriptLoaded_ = false;
    std::function<void()> choiceChanged_;
    std::unique_ptr<X11ActiveWindow> x11_;
    std::unique_ptr<QSocketNotifier> x11Notifier_;
#ifdef MOUSECFG_HAVE_QTDBUS
    QDBusConnection connection_;
    std::unique_ptr<QObject> service_;
#endif
};
