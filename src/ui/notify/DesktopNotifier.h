#pragma once
// Desktop notifications: org.freedesktop.Notifications on the session bus when a notification
// server answers there, else the fallback (the tray icon's balloon). Calls never block the UI
// thread: the server's answer arrives later, and a refusal or no answer shows the fallback.

#include <QObject>
#include <QString>

#include <functional>

#ifdef MOUSECFG_HAVE_QTDBUS
#include <QDBusConnection>
#endif

namespace ui {

class DesktopNotifier : public QObject {
    Q_OBJECT
public:
    enum class Urgency { kNormal = 1, kCritical = 2 };
    using Fallback = std::function<void(const QString& title, const QString& body, Urgency urgency)>;

    // appName and iconName are what the server shows beside the text; iconName is the desktop
    // entry's id (its icon has that name), sent as the notice's "desktop-entry" too.
    DesktopNotifier(QString appName, QString iconName, Fallback fallback, QObject* parent = nullptr);

#ifdef MOUSECFG_HAVE_QTDBUS
    // The bus to send on (the session bus unless a test gives its own).
    void SetConnection(const QDBusConnection& connection);
#endif

    // Shows one notice; a newer notice replaces the one this notifier showed before, so a
    // critical warning does not stack under the low one.
    void Notify(const QString& title, const QString& body, Urgency urgency);

    // How the last notice went out (for tests and the debug log).
    enum class Route { kNone, kPending, kServer, kFallback };
    Route LastRoute() const { return route_; }

signals:
    // The last notice has gone out by `route` (server or fallback).
    void Delivered(int route);

private:
    void UseFallback(const QString& title, const QString& body, Urgency urgency);

    QString appName_;
    QString iconName_;
    QString desktopEntry_;
    Fallback fallback_;
    Route route_ = Route::kNone;
    unsigned replacesId_ = 0;
#ifdef MOUSECFG_HAVE_QTDBUS
    QDBusConnection connection_;
#endif
};

} // namespace ui
