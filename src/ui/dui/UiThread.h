#pragma once
// Hands calls made on another thread to the thread that owns a widget: setters are queued,
// getters wait for their result. Calls made on the owning thread run at once.

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <utility>

namespace DUI {

inline bool OnOwnerThread(const QObject* object) {
    return QThread::currentThread() == object->thread();
}

// Queues `call` to the owner thread and returns true when the caller runs elsewhere; the queued
// call is dropped if the object is gone by then.
template <class Call> bool QueueToOwner(QObject* object, Call&& call) {
    if (OnOwnerThread(object)) {
        return false;
    }
    QMetaObject::invokeMethod(object, std::forward<Call>(call), Qt::QueuedConnection);
    return true;
}

// Runs `call` on the owner thread and returns its result (waits when called from elsewhere).
template <class Result, class Call> Result FetchFromOwner(const QObject* object, Call&& call) {
    if (OnOwnerThread(object)) {
        return call();
    }
    Result result{};
    QMetaObject::invokeMethod(const_cast<QObject*>(object), std::forward<Call>(call),
                              Qt::BlockingQueuedConnection, &result);
    return result;
}

} // namespace DUI

// Body prologue of a setter: re-issues the call on the owner thread when needed.
#define DUI_ON_UI_THREAD(...)                                                                      \
    do {                                                                                           \
        if (::DUI::QueueToOwner(this, [=, this] { __VA_ARGS__; })) {                               \
            return;                                                                                \
        }                                                                                          \
    } while (0)

// Body prologue of a getter: fetches the result from the owner thread when needed.
#define DUI_FETCH_ON_UI_THREAD(Type, ...)                                                          \
    do {                                                                                           \
        if (!::DUI::OnOwnerThread(this)) {                                                         \
            return ::DUI::FetchFromOwner<Type>(this, [=, this] { return __VA_ARGS__; });           \
        }                                                                                          \
    } while (0)
