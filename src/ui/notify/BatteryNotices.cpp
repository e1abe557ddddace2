/*
 * Passes a battery notice from the calling thread to the notifier's thread, where its text is
 * looked up and shown.
 */
#include "ui/notify/BatteryNotices.h"

#include "ui/notify/BatteryTexts.h"
#include "ui/notify/DesktopNotifier.h"

#include <QMetaObject>

namespace ui {

void BatteryNotices::ShowBatteryNotice(BatteryNotice notice, int level) {
    // The lambda holds the notifier's address, not this. As the call's context object, the
    // notifier also takes the queued call with it if destroyed first.
    DesktopNotifier* notifier = &notifier_;
    QMetaObject::invokeMethod(
        notifier,
        [notifier, notice, level] {
            const BatteryNoticeText text = NoticeText(notice, level);
            if (text.title.empty()) {
                return;
            }
            notifier->Notify(QString::fromStdString(text.title), QString::fromStdString(text.body),
                             notice == BatteryNotice::kCritical ? DesktopNotifier::Urgency::kCritical
                                                                : DesktopNotifier::Urgency::kNormal);
        },
        Qt::QueuedConnection);
}

} // namespace ui
