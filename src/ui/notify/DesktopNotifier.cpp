/*
 * Sends a notice over D-Bus without waiting, and turns to the fallback when the bus is not
 * connected or the call ends in an error. route_ follows the latest step, and Delivered is emitted
 * once a notice has gone out either way. Without QtDBus each notice goes straight to the fallback.
 */
#include "ui/notify/DesktopNotifier.h"

#include "platform/DebugLog.h"

#ifdef MOUSECFG_HAVE_QTDBUS
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>
#endif

namespace ui {

namespace {
#ifdef MOUSECFG_HAVE_QTDBUS
constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
// How long the server may take to answer before the fallback shows the notice.
constexpr int kAnswerTimeoutMs = 3000;
// Let the server choose how long the notice stays.
constexpr int kServerDefaultExpiry = -1;
#endif
} // namespace

// desktopEntry_ copies the member iconName_, because the parameter has been moved from by then.
// This relies on iconName_ being declared before desktopEntry_.
DesktopNotifier::DesktopNotifier(QString appName, QString iconName, Fallback fallback, QObject* parent)
    : QObject(parent),
      appName_(std::move(appName)),
      iconName_(std::move(iconName)),
      desktopEntry_(iconName_),
      fallback_(std::move(fallback))
#ifdef MOUSECFG_HAVE_QTDBUS
      ,
      connection_(QDBusConnection::sessionBus())
#endif
{
}

#ifdef MOUSECFG_HAVE_QTDBUS
void DesktopNotifier::SetConnection(const QDBusConnection& connection) { connection_ = connection; }
#endif

void DesktopNotifier::UseFallback(const QString& title, const QString& body, Urgency urgency) {
    // The route is set before the callback runs, so LastRoute already says kFallback inside it.
    route_ = Route::kFallback;
    if (fallback_) {
        fallback_(title, body, urgency);
    }
    emit Delivered(static_cast<int>(route_));
}

void DesktopNotifier::Notify(const QString& title, const QString& body, Urgency urgency) {
#ifdef MOUSECFG_HAVE_QTDBUS
    if (!connection_.isConnected()) {
        UseFallback(title, body, urgency);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    QVariantMap hints;
    // The notification protocol wants urgency as a byte, hence the uchar; a plain int would travel
    // as another D-Bus type.
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(static_cast<uchar>(urgency)));
    hints.insert(QStringLiteral("category"), QStringLiteral("device"));
    // The server groups the notice under our application and its settings (GNOME lists it
    // under Notifications once the entry says X-GNOME-UsesNotifications).
    if (!desktopEntry_.isEmpty()) {
        hints.insert(QStringLiteral("desktop-entry"), desktopEntry_);
    }
    // Order and types must match the protocol's Notify call. The empty list means no action
    // buttons, and a replacesId_ of 0 asks for a new notice.
    call << appName_ << replacesId_ << iconName_ << title << body << QStringList() << hints
         << kServerDefaultExpiry;
    route_ = Route::kPending;
    auto* watcher = new QDBusPendingCallWatcher(connection_.asyncCall(call, kAnswerTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, title, body, urgency](QDBusPendingCallWatcher* done) {
                done->deleteLater();
                const QDBusPendingReply<unsigned> reply = *done;
                if (reply.isError()) {
                    DebugLog(1, "notification server: %s", qUtf8Printable(reply.error().message()));
                    UseFallback(title, body, urgency);
                    return;
                }
                // The server's id goes into the next call, which makes that notice replace this
                // one.
                replacesId_ = reply.value();
                route_ = Route::kServer;
                emit Delivered(static_cast<int>(route_));
            });
#else
    UseFallback(title, body, urgency);
#endif
}

} // namespace ui
