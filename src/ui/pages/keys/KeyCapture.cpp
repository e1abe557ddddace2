#include "ui/pages/keys/KeyCapture.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <memory>

namespace ui {

namespace {

constexpr quint32 kNumLockState = 0x10; // X11 Mod2

std::unique_ptr<KeyCapture>& Current() {
    static std::unique_ptr<KeyCapture> capture;
    return capture;
}

} // namespace

KeyCapture::KeyCapture(const void* owner, Consumer consumer)
    : owner_(owner), consumer_(std::move(consumer)) {}

void KeyCapture::Start(const void* owner, Consumer consumer) {
    Release();
    auto* app = QCoreApplication::instance();
    if (app == nullptr) {
        return;
    }
    Current().reset(new KeyCapture(owner, std::move(consumer)));
    app->installEventFilter(Current().get());
}

void KeyCapture::Release(const void* owner) {
    if (Current() == nullptr || (owner != nullptr && Current()->owner_ != owner)) {
        return;
    }
    std::unique_ptr<KeyCapture> old = std::move(Current());
    if (old != nullptr && QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeEventFilter(old.get());
        // A capture may end from inside its own filter call: delete it once that call is over.
        old.release()->deleteLater();
    }
}

bool KeyCapture::Active() {
    return Current() != nullptr;
}

CapturedKey KeyCapture::Decode(const QKeyEvent& event) {
    NativeKeyEvent native;
    native.source = RawInputSource::Keyboard;
    native.evdevCode = EvdevFromX11Keycode(static_cast<int>(event.nativeScanCode()));
    native.released = event.type() == QEvent::KeyRelease;
    native.numLock = (event.nativeModifiers() & kNumLockState) != 0;
    return DecodeRawKey(native);
}

bool KeyCapture::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::ShortcutOverride) {
        // Keep shortcuts from taking the key; the press follows.
        event->accept();
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) {
        return QObject::eventFilter(watched, event);
    }
    // Consumed at its first delivery, so it neither reaches the focused control nor travels up
    // to its parents. Held keys repeat as presses; only the first press counts.
    auto* key = static_cast<QKeyEvent*>(event);
    if (!key->isAutoRepeat()) {
        // The consumer may end this capture: call a copy, not the member.
        Consumer consumer = consumer_;
        consumer(Decode(*key));
    }
    return true;
}

} // namespace ui
