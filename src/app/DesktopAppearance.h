#pragma once
// The desktop's light or dark preference: the "color-scheme" value of the "org.freedesktop.appearance"
// settings of the desktop portal, read over D-Bus at start and followed while the program runs.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

#include <cstdint>
#include <optional>

class DesktopAppearance : public QObject {
    Q_OBJECT
public:
    explicit DesktopAppearance(QDBusConnection bus = QDBusConnection::sessionBus(),
                               QObject* parent = nullptr);

    // Subscribes to the portal's changes and asks it for the value, waiting at most `waitMs`
    // for the answer (a later answer is taken when it comes). False without a bus.
    bool Start(int waitMs);
    // The portal's last value (0 no preference, 1 dark, 2 light); none until it answered, when
    // there is no portal, or when its answer was not a number.
    std::optional<uint32_t> ColorScheme() const { return colorScheme_; }

signals:
    // The portal answered or announced a new value.
    void ColorSchemeChanged(uint32_t value);

private slots:
    // "SettingChanged" (group, key, value) of the portal.
    void OnSettingChanged(const QDBusMessage& message);

private:
    void Take(const QVariant& value);

    QDBusConnection bus_;
    std::optional<uint32_t> colorScheme_;
};

// The number inside a portal value, however deeply it is wrapped in variants; none when it holds
// something else.
std::optional<uint32_t> PortalNumber(const QVariant& value);
