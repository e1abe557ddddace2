#pragma once
// The window's keyboard capture: while one is active, every key press and release the
// application receives is decoded (evdev code from the native scan code, Num Lock from the native
// modifiers) and handed to its consumer instead of the focused control. At most one exists;
// starting one releases the previous one.

#include "keys/RawKey.h"

#include <QObject>

#include <functional>

class QKeyEvent;

namespace ui {

class KeyCapture : public QObject {
    Q_OBJECT
public:
    using Consumer = std::function<void(const CapturedKey&)>;

    // Starts a capture for `consumer` on behalf of `owner` (releasing any capture that exists).
    static void Start(const void* owner, Consumer consumer);
    // Ends the capture that exists when `owner` started it (any capture for null).
    static void Release(const void* owner = nullptr);
    static bool Active();

    // The decoded form of a Qt key event (X11 key code − 8, Num Lock = native state bit 0x10).
    static CapturedKey Decode(const QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyCapture(const void* owner, Consumer consumer);
    const void* owner_;
    Consumer consumer_;
};

} // namespace ui
