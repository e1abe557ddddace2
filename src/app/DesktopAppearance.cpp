/*
 * Fetches one number from the desktop portal over D-Bus and keeps it current. Start subscribes to
 * change signals, then sends an asynchronous ReadOne and falls back to Read when the portal does
 * not know that method. Replies and signals both end in Take, which unwraps the value with
 * PortalNumber, stores it and emits ColorSchemeChanged.
 */
#include "app/DesktopAppearance.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QEventLoop>
#include <QTimer>

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGroup = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");
constexpr int kDepthLimit = 4; // "Read" of older portals wraps the value twice

} // namespace

std::optional<uint32_t> PortalNumber(const QVariant& value) {
    QVariant inner = value;
    // Each pass removes one variant layer: a UInt 1 wrapped twice needs two passes. A value still
    // wrapped after four passes reaches the default case and gives none.
    for (int depth = 0; depth < kDepthLimit && inner.metaType() == QMetaType::fromType<QDBusVariant>();
         ++depth) {
        inner = inner.value<QDBusVariant>().variant();
    }
    switch (inner.metaType().id()) {
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::LongLong: {
        const qlonglong number = inner.toLongLong();
        // The range is checked before narrowing: -1 is refused, and 4294967296 gives none instead
        // of wrapping to 0.
        if (number >= 0 && number <= static_cast<qlonglong>(UINT32_MAX)) {
            return static_cast<uint32_t>(number);
        }
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

DesktopAppearance::DesktopAppearance(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)) {}

bool DesktopAppearance::Start(int waitMs) {
    if (!bus_.isConnected()) {
        return false;
    }
    // Subscribing before asking means that a change made while the question is under way is not
    // missed.
    bus_.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                 SLOT(OnSettingChanged(QDBusMessage)));
    QDBusMessage readOne = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                          QStringLiteral("ReadOne"));
    readOne << kGroup << kKey;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(readOne), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        const QDBusMessage reply = watcher->reply();
        // This runs inside the watcher's own signal, so the watcher may only be deleted later.
        watcher->deleteLater();
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            Take(reply.arguments().constFirst());
            return;
        }
        // Portals before version 2 have only "Read".
        if (reply.errorName() == QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod")) {
            QDBusMessage read = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                               QStringLiteral("Read"));
            read << kGroup << kKey;
            auto* older = new QDBusPendingCallWatcher(bus_.asyncCall(read), this);
            connect(older, &QDBusPendingCallWatcher::finished, this, [this, older] {
                const QDBusMessage answer = older->reply();
                older->deleteLater();
                if (answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().isEmpty()) {
                    Take(answer.arguments().constFirst());
                }
            });
        }
    });
    // The nested loop ends with the first reply or the timer, whichever comes first. Take was
    // connected before quit, so a ReadOne value is already stored by then. On an older portal the
    // error reply ends the wait, and the answer to Read arrives after Start has returned.
    if (waitMs > 0) {
        QEventLoop wait;
        connect(watcher, &QDBusPendingCallWatcher::finished, &wait, &QEventLoop::quit);
        QTimer::singleShot(waitMs, &wait, &QEventLoop::quit);
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return true;
}

void DesktopAppearance::OnSettingChanged(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    // The portal sends this signal for its other settings too, so group and key must both match.
    if (arguments.size() == 3 && arguments[0].toString() == kGroup &&
        arguments[1].toString() == kKey) {
        Take(arguments[2]);
    }
}

void DesktopAppearance::Take(const QVariant& value) {
    const std::optional<uint32_t> number = PortalNumber(value);
    // An unusable value keeps the previous number and emits nothing; a usable one is announced
    // even when it equals the stored one.
    if (!number) {
        return;
    }
    colorScheme_ = number;
    emit ColorSchemeChanged(*number);
}
