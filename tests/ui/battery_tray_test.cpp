// The window's battery side: desktop notifications over a private D-Bus session bus with a fake
// notification server (and the balloon when none answers), the notices' texts, the tray's
// tooltip lines and the level badge drawn on its icon.

#include "FakeCore.h"
#include "i18n/LanguageText.h"
#include "ui/dui/Theme.h"
#include "ui/main/DeviceMainDlg.h"
#include "ui/notify/BatteryBadge.h"
#include "ui/notify/BatteryNotices.h"
#include "ui/notify/BatteryTexts.h"
#include "ui/notify/DesktopNotifier.h"

#include <QApplication>
#include <QImage>
#include <QSignalSpy>

#ifdef MOUSECFG_HAVE_QTDBUS
#include "PrivateBus.h"

#include <QVariantMap>
#endif

#include <gtest/gtest.h>

#include <thread>

namespace {

// The language is shared by the whole process, so tests that compare texts call this first and do
// not depend on what an earlier test left. The folder is set before the language is chosen.
void UseEnglish() {
    SetLanguageFolder(std::string(MOUSECFG_TEST_DATA_DIR) + "/language/");
    SetCurrentLanguageId(1033);
}

struct BalloonCall {
    QString title;
    QString body;
    ui::DesktopNotifier::Urgency urgency;
};

// Builds a fallback that notes the notice instead of showing it. It keeps a reference, so the
// vector must outlive the notifier.
ui::DesktopNotifier::Fallback Recorder(std::vector<BalloonCall>& calls) {
    return [&calls](const QString& title, const QString& body, ui::DesktopNotifier::Urgency urgency) {
        calls.push_back({title, body, urgency});
    };
}

} // namespace

#ifdef MOUSECFG_HAVE_QTDBUS

// Stands in for the desktop's notification server: records each Notify call and answers with a
// fresh id.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Call {
        QString app;
        uint replaces = 0;
        QString summary;
        QString body;
        // -1 marks a notice without an urgency hint; 0 would not do, as it is a valid urgency in
        // the notification protocol.
        int urgency = -1;
        QString desktopEntry;
    };
    std::vector<Call> calls;

public slots:
    uint Notify(const QString& app, uint replaces, const QString& /*icon*/, const QString& summary,
                const QString& body, const QStringList& /*actions*/, const QVariantMap& hints,
                int /*timeout*/) {
        calls.push_back({app, replaces, summary, body, hints.value(QStringLiteral("urgency"), -1).toInt(),
                         hints.value(QStringLiteral("desktop-entry")).toString()});
        // The call is already stored when the id is computed, so the first notice gets 41 and the
        // second 42. An id is never 0, which in the replaces argument means that nothing is
        // replaced.
        return static_cast<uint>(calls.size()) + 40;
    }
};

namespace {

// The notification tests' bus, with the fake server offered on demand.
class NotificationBus : public PrivateBus {
protected:
    // Not part of SetUp, so a test can leave the bus without a notification server. The fake sits
    // on the server connection and the notifiers use the client one; the object is registered
    // before the name that leads callers to it.
    void ServeNotifications() {
        ASSERT_TRUE(server->registerObject(QStringLiteral("/org/freedesktop/Notifications"), &fake,
                                           QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(server->registerService(QStringLiteral("org.freedesktop.Notifications")));
    }
    // Sends one notice and waits until it went out one way or the other.
    ui::DesktopNotifier::Route Send(ui::DesktopNotifier& notifier, const QString& title, const QString& body,
                                    ui::DesktopNotifier::Urgency urgency) {
        // The spy has to exist before Notify, or a delivery signalled during that call would be
        // missed.
        QSignalSpy delivered(&notifier, &ui::DesktopNotifier::Delivered);
        notifier.Notify(title, body, urgency);
        // QSignalSpy::wait looks for a new signal only. After a delivery inside Notify it would
        // sit out the full 5 s for a second one, so it is skipped then.
        if (delivered.isEmpty()) {
            delivered.wait(5000);
        }
        return notifier.LastRoute();
    }

    FakeNotificationServer fake;
    std::vector<BalloonCall> balloons;
};

TEST_F(NotificationBus, NoticesReachTheNotificationServerAndReplaceTheEarlierOne) {
    ServeNotifications();
    // One notifier sends both notices, because it must remember the id from the first reply. Send
    // waits for delivery, so that id is known before the second notice goes out.
    ui::DesktopNotifier notifier("Mouse", "org.example.mouse", Recorder(balloons));
    notifier.SetConnection(*client);
    EXPECT_EQ(Send(notifier, "Low", "15 % left", ui::DesktopNotifier::Urgency::kNormal),
              ui::DesktopNotifier::Route::kServer);
    EXPECT_EQ(Send(notifier, "Critical", "4 % left", ui::DesktopNotifier::Urgency::kCritical),
              ui::DesktopNotifier::Route::kServer);
    ASSERT_EQ(fake.calls.size(), 2u);
    EXPECT_EQ(fake.calls[0].app, "Mouse");
    EXPECT_EQ(fake.calls[0].summary, "Low");
    EXPECT_EQ(fake.calls[0].body, "15 % left");
    EXPECT_EQ(fake.calls[0].replaces, 0u);
    // kNormal travels as 1 and kCritical as 2 in the urgency hint.
    EXPECT_EQ(fake.calls[0].urgency, 1);
    EXPECT_EQ(fake.calls[0].desktopEntry, "org.example.mouse") << "the server files it under our entry";
    EXPECT_EQ(fake.calls[1].replaces, 41u) << "the critical notice replaces the low one";
    EXPECT_EQ(fake.calls[1].urgency, 2);
    EXPECT_TRUE(balloons.empty());
}

TEST_F(NotificationBus, WithoutANotificationServerTheBalloonShowsTheNotice) {
    // The bus itself works here, but nobody owns the notification name. The notifier learns that
    // from the failed call, so Send may have to wait before the balloon is recorded.
    ui::DesktopNotifier notifier("Mouse", "mouse-icon", Recorder(balloons));
    notifier.SetConnection(*client);
    EXPECT_EQ(Send(notifier, "Low", "15 % left", ui::DesktopNotifier::Urgency::kNormal),
              ui::DesktopNotifier::Route::kFallback);
    ASSERT_EQ(balloons.size(), 1u);
    EXPECT_EQ(balloons[0].title, "Low");
    EXPECT_EQ(balloons[0].body, "15 % left");
}

TEST_F(NotificationBus, MonitorNoticesFromTheWorkerThreadArriveInTheCurrentLanguage) {
    UseEnglish();
    ServeNotifications();
    ui::DesktopNotifier notifier("Mouse", "mouse-icon", Recorder(balloons));
    notifier.SetConnection(*client);
    ui::BatteryNotices notices(notifier);
    QSignalSpy delivered(&notifier, &ui::DesktopNotifier::Delivered);
    // The join comes before any events are processed here, so ShowBatteryNotice must hand the
    // notice over and return. If it waited for the main thread, both would block for good.
    std::thread([&] { notices.ShowBatteryNotice(BatteryNotice::kCritical, 4); }).join();
    // This wait runs the main thread's event loop, where the notice handed over by the worker is
    // sent and the server's reply arrives.
    ASSERT_TRUE(delivered.wait(5000));
    ASSERT_EQ(fake.calls.size(), 1u);
    EXPECT_EQ(fake.calls[0].summary, "Mouse battery almost empty");
    EXPECT_EQ(fake.calls[0].body, "4 % left. The mouse will turn off soon.");
    EXPECT_EQ(fake.calls[0].urgency, 2);
}

} // namespace

#endif // MOUSECFG_HAVE_QTDBUS

namespace {

// No event loop runs in this test, so the fallback has to be called inside Notify itself. The same
// holds in a build without QtDBus, where no connection is set.
TEST(DesktopNotifier, ADisconnectedBusShowsTheBalloonAtOnce) {
    std::vector<BalloonCall> balloons;
    ui::DesktopNotifier notifier("Mouse", "mouse-icon", Recorder(balloons));
#ifdef MOUSECFG_HAVE_QTDBUS
    notifier.SetConnection(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), "nobus"));
#endif
    notifier.Notify("Charged", "full", ui::DesktopNotifier::Urgency::kNormal);
    EXPECT_EQ(notifier.LastRoute(), ui::DesktopNotifier::Route::kFallback);
    ASSERT_EQ(balloons.size(), 1u);
    EXPECT_EQ(balloons[0].title, "Charged");
}

TEST(BatteryTexts, NoticesAndTooltipLinesInEnglish) {
    UseEnglish();
    EXPECT_EQ(ui::NoticeText(BatteryNotice::kLow, 19).body, "19 % left. Charge the mouse soon.");
    EXPECT_EQ(ui::NoticeText(BatteryNotice::kCharged, 100).title, "Mouse charged");
    // An empty title is how NoticeText says there is nothing to show.
    EXPECT_TRUE(ui::NoticeText(BatteryNotice::kNone, 50).title.empty());

    auto estimate = [](BatteryEstimate::Kind kind, int level, int minutes) {
        BatteryEstimate e;
        e.kind = kind;
        e.level = level;
        e.minutesLeft = minutes;
        return e;
    };
    using Kind = BatteryEstimate::Kind;
    // The level appears once there is a reading, and the last line depends on the kind. Minutes
    // are split into hours from 60 on: 125 gives 2 h 5 min, while 59 stays in minutes. Without a
    // reading the tip is the name alone.
    const struct {
        BatteryEstimate estimate;
        std::string tip;
    } cases[] = {
        {estimate(Kind::kNoReading, 0, 0), "M1"},
        {estimate(Kind::kCharging, 60, 0), "M1\nBattery: 60 %\nCharging"},
        {estimate(Kind::kTooFewSamples, 80, 0), "M1\nBattery: 80 %\nToo few readings yet to estimate the time left"},
        {estimate(Kind::kKnown, 42, 125), "M1\nBattery: 42 %\nAbout 2 h 5 min left"},
        {estimate(Kind::kKnown, 7, 59), "M1\nBattery: 7 %\nAbout 59 min left"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ui::TrayTipWithBattery("M1", c.estimate), c.tip);
    }
}

// Reads one pixel from inside the bar, which starts at x = 6 and is 52 pixels wide. With
// whole-number division 80 % lands on 6 + 41 = 47, 10 % on 11 and 2 % on 7. The coordinates hold
// for an icon of kBadgeIconSize and must follow the drawing if the bar moves.
QRgb BarPixel(const QIcon& icon, int percentAcross) {
    const QImage image = icon.pixmap(ui::kBadgeIconSize, ui::kBadgeIconSize).toImage();
    // The bar's fill row, `percentAcross` of the way along its inside.
    return image.pixel(6 + 52 * percentAcross / 100, 55);
}

// The last two arguments are the low and critical limits. With 20 and 5, level 90 is green, 15
// amber and 4 red. The fills are checked by ranges of colour channels, so a shade can be adjusted
// a little without breaking the test.
TEST(BatteryBadge, TheBarFillsWithTheLevelInTheWarningColours) {
    QPixmap plain(ui::kBadgeIconSize, ui::kBadgeIconSize);
    // White differs from the bar's colours, so a pixel that is still white proves nothing was
    // drawn over it.
    plain.fill(Qt::white);
    const QIcon base(plain);
    // The exact colour of the bar's unfilled part, to be changed together with the badge's
    // drawing.
    const QRgb dark = qRgb(0x14, 0x16, 0x1a);
    const QRgb green = BarPixel(ui::BatteryBadgeIcon(base, 90, false, 20, 5), 10);
    EXPECT_GT(qGreen(green), 150);
    EXPECT_LT(qRed(green), 100);
    EXPECT_EQ(BarPixel(ui::BatteryBadgeIcon(base, 90, false, 20, 5), 80), green) << "90 % reaches past 80 %";
    EXPECT_EQ(BarPixel(ui::BatteryBadgeIcon(base, 30, false, 20, 5), 80), dark) << "30 % stops short of 80 %";
    // Low levels fill only a few pixels, so the sample moves left with them: at 5 % for level 15
    // and at 2 % for level 4. Further right it would hit the unfilled part.
    const QRgb amber = BarPixel(ui::BatteryBadgeIcon(base, 15, false, 20, 5), 5);
    EXPECT_GT(qRed(amber), 200);
    EXPECT_GT(qGreen(amber), 120);
    const QRgb red = BarPixel(ui::BatteryBadgeIcon(base, 4, false, 20, 5), 2);
    EXPECT_GT(qRed(red), 200);
    EXPECT_LT(qGreen(red), 100);
    // The same level 4 that was red above; only the charging flag differs.
    const QRgb blue = BarPixel(ui::BatteryBadgeIcon(base, 4, true, 20, 5), 2);
    EXPECT_GT(qBlue(blue), 200) << "charging shows blue whatever the level";
    EXPECT_EQ(BarPixel(ui::BatteryBadgeIcon(base, -1, false, 20, 5), 10), qRgb(255, 255, 255))
        << "no battery: the icon is left as it is";
}

TEST(BatteryTray, TheWindowsBatteryReadingReachesTheTrayTip) {
    UseEnglish();
    // Declared before the window, which refers to it, so it is destroyed after it.
    FakeCore core;
    core.mode = 1;
    ui::DeviceMainDlg window(core);
    // This estimator passes the level through and always says 90 minutes. The 33 in the tip can
    // therefore only have come through SetBattery, and 90 must read as 1 h 30 min.
    window.SetTrayBattery({[](int level, bool) {
                               BatteryEstimate e;
                               e.kind = BatteryEstimate::Kind::kKnown;
                               e.level = level;
                               e.minutesLeft = 90;
                               return e;
                           },
                           nullptr});
    window.CreateMain();
    window.SetBattery(101, 33, 0);
    EXPECT_NE(window.TrayTip().find("Battery: 33 %\nAbout 1 h 30 min left"), std::string::npos) << window.TrayTip();
    // Only the mode changes and the same reading is sent again, so the missing battery lines are
    // due to the mode and not to the values.
    core.mode = 0;
    window.SetBattery(101, 33, 0);
    EXPECT_EQ(window.TrayTip().find("Battery"), std::string::npos) << "on the cable the tip names the mouse only";
    window.DestroyWindow();
}

} // namespace

#include "battery_tray_test.moc"
