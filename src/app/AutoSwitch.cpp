#include "app/AutoSwitch.h"

#include "appswitch/ShellReport.h"
#include "platform/DebugLog.h"

#include <QSocketNotifier>

#include <string_view>
#include <unistd.h>

#ifdef MOUSECFG_HAVE_XCB
#include "appswitch/X11ActiveWindow.h"
#else
class X11ActiveWindow {};
#endif

#ifdef MOUSECFG_HAVE_QTDBUS
#include "app/ShellReportService.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>
// The service's D-Bus class info must name the interface the shell scripts call.
static_assert(std::string_view(kShellReportInterface) == "org.mousecfg.configurator.ActiveWindow");
#endif

class AutoSwitch::QtSettleTimer : public SettleTimer {
public:
    explicit QtSettleTimer(QTimer& timer) : timer_(timer) {}
    void Arm(std::chrono::milliseconds delay) override { timer_.start(delay); }
    void Cancel() override { timer_.stop(); }

private:
    QTimer& timer_;
};

AutoSwitch::AutoSwitch(ConfigStore& store, Hooks hooks, QObject* parent)
    : QObject(parent),
      store_(store),
      settle_(std::make_unique<QtSettleTimer>(timer_))
#ifdef MOUSECFG_HAVE_QTDBUS
      ,
      connection_(QDBusConnection::sessionBus())
#endif
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { switcher_->OnSettled(); });
    AppSwitcherHooks switcherHooks;
    switcherHooks.rules = [this] { return LoadAppRules(store_); };
    switcherHooks.currentProfile = std::move(hooks.currentProfile);
    switcherHooks.profileExists = std::move(hooks.profileExists);
    switcherHooks.switchTo = std::move(hooks.select);
    switcher_ = std::make_unique<AppSwitcher>(*settle_, std::move(switcherHooks), static_cast<int>(getpid()));
}

void AutoSwitch::Stop() {
#ifdef MOUSECFG_HAVE_QTDBUS
    if (kwinScriptLoaded_) {
        kwinScriptLoaded_ = false;
        UnloadKWinScript(QDBus::Block); // waits for KWin, or the call may die with the process
    }
#endif
}

AutoSwitch::~AutoSwitch() {
    Stop();
#ifdef MOUSECFG_HAVE_QTDBUS
    if (service_ != nullptr) {
        connection_.unregisterObject(QString::fromLatin1(kShellReportPath));
        connection_.unregisterService(QString::fromLatin1(kShellReportService));
    }
#endif
}

#ifdef MOUSECFG_HAVE_QTDBUS
void AutoSwitch::SetConnection(const QDBusConnection& connection) { connection_ = connection; }
#endif

SessionChoice AutoSwitch::Start(SessionChoice choice) {
    switch (choice.source) {
    case ActiveWindowSource::kX11:
        if (!StartX11()) {
            choice.source = ActiveWindowSource::kNone;
            choice.unavailable = SwitchUnavailable::kNoX11Support;
        }
        break;
    case ActiveWindowSource::kKWin:
    case ActiveWindowSource::kGnomeShell:
        if (!OfferShellService()) {
            choice.source = ActiveWindowSource::kNone;
            choice.unavailable = SwitchUnavailable::kNoSessionBus;
        }
        break;
    case ActiveWindowSource::kNone:
        break;
    }
    choice_ = choice;
    if (choice_.source == ActiveWindowSource::kKWin && !kwinScript_.isEmpty()) {
        LoadKWinScript();
    } else if (choice_.source == ActiveWindowSource::kGnomeShell) {
        CheckGnomeExtension();
    }
    return choice_;
}

void AutoSwitch::MarkUnavailable(SwitchUnavailable reason) {
    choice_.source = ActiveWindowSource::kNone;
    choice_.unavailable = reason;
    if (choiceChanged_) {
        choiceChanged_();
    }
}

bool AutoSwitch::StartX11() {
#ifdef MOUSECFG_HAVE_XCB
    auto detector = std::make_unique<X11ActiveWindow>();
    if (!detector->Open()) {
        DebugLog(1, "automatic profiles: the X display refused the connection");
        return false;
    }
    detector->SetListener([this](const ActiveApp& app) { switcher_->OnActiveApp(app); });
    x11Notifier_ = std::make_unique<QSocketNotifier>(detector->Fd(), QSocketNotifier::Read);
    connect(x11Notifier_.get(), &QSocketNotifier::activated, this, [this] {
        x11_->Dispatch();
        if (!x11_->IsOpen()) {
            x11Notifier_->setEnabled(false); // the display went away; nothing more will come
        }
    });
    x11_ = std::move(detector);
    switcher_->OnActiveApp(x11_->Current());
    return true;
#else
    return false;
#endif
}

bool AutoSwitch::OfferShellService() {
#ifdef MOUSECFG_HAVE_QTDBUS
    if (!connection_.isConnected()) {
        return false;
    }
    auto service = std::make_unique<ShellReportService>(
        [this](const QString& appId, const QString& wmClass, const QString& wmInstance, const QString& pid) {
            OnShellReport(appId, wmClass, wmInstance, pid);
        });
    if (!connection_.registerObject(QString::fromLatin1(kShellReportPath), service.get(),
                                    QDBusConnection::ExportAllSlots) ||
        !connection_.registerService(QString::fromLatin1(kShellReportService))) {
        DebugLog(1, "automatic profiles: the D-Bus service could not be registered: %s",
                 qUtf8Printable(connection_.lastError().message()));
        connection_.unregisterObject(QString::fromLatin1(kShellReportPath));
        return false;
    }
    service_ = std::move(service);
    return true;
#else
    return false;
#endif
}

#ifdef MOUSECFG_HAVE_QTDBUS
namespace {
constexpr const char* kKWinService = "org.kde.KWin";
constexpr const char* kKWinScripting = "org.kde.kwin.Scripting";
constexpr const char* kKWinScript = "org.kde.kwin.Script";
constexpr const char* kKWinPluginName = "mousecfg-active-window";
constexpr const char* kGnomeShellService = "org.gnome.Shell";
constexpr const char* kGnomeExtensions = "org.gnome.Shell.Extensions";
constexpr const char* kGnomeExtensionUuid = "active-window@mousecfg.org";
constexpr int kShellAnswerMs = 5000;
// How long the program's end waits for KWin to drop the script.
constexpr int kUnloadAnswerMs = 500;
} // namespace
#endif

void AutoSwitch::UnloadKWinScript(int mode) {
#ifdef MOUSECFG_HAVE_QTDBUS
    QDBusMessage unload = QDBusMessage::createMethodCall(kKWinService, QStringLiteral("/Scripting"), kKWinScripting,
                                                         QStringLiteral("unloadScript"));
    unload << QString::fromLatin1(kKWinPluginName);
    connection_.call(unload, static_cast<QDBus::CallMode>(mode), kUnloadAnswerMs);
#else
    (void)mode;
#endif
}

void AutoSwitch::LoadKWinScript() {
#ifdef MOUSECFG_HAVE_QTDBUS
    // A copy left loaded by a run that crashed would refuse the new one: unload it first (no
    // answer needed), then load and run ours.
    UnloadKWinScript(QDBus::NoBlock);
    QDBusMessage load = QDBusMessage::createMethodCall(kKWinService, QStringLiteral("/Scripting"), kKWinScripting,
                                                       QStringLiteral("loadScript"));
    load << kwinScript_ << QString::fromLatin1(kKWinPluginName);
    auto* loading = new QDBusPendingCallWatcher(connection_.asyncCall(load, kShellAnswerMs), this);
    connect(loading, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        const QDBusPendingReply<int> reply = *done;
        if (reply.isError() || reply.value() < 0) {
            DebugLog(1, "automatic profiles: KWin did not load the script: %s",
                     qUtf8Printable(reply.error().message()));
            MarkUnavailable(SwitchUnavailable::kKWinRefused);
            return;
        }
        kwinScriptLoaded_ = true; // the script stays in KWin until we unload it on exit
        // Plasma 6 (and late 5.27) name the script /Scripting/Script<id>; earlier ones /<id>.
        const QString id = QString::number(reply.value());
        QDBusMessage run = QDBusMessage::createMethodCall(kKWinService, QStringLiteral("/Scripting/Script") + id,
                                                          kKWinScript, QStringLiteral("run"));
        auto* running = new QDBusPendingCallWatcher(connection_.asyncCall(run, kShellAnswerMs), this);
        connect(running, &QDBusPendingCallWatcher::finished, this, [this, id](QDBusPendingCallWatcher* ran) {
            ran->deleteLater();
            if (!ran->isError()) {
                return;
            }
            QDBusMessage older = QDBusMessage::createMethodCall(kKWinService, QStringLiteral("/") + id, kKWinScript,
                                                                QStringLiteral("run"));
            const QDBusMessage answer = connection_.call(older, QDBus::Block, kShellAnswerMs);
            if (answer.type() == QDBusMessage::ErrorMessage) {
                DebugLog(1, "automatic profiles: KWin did not run the script: %s",
                         qUtf8Printable(answer.errorMessage()));
                MarkUnavailable(SwitchUnavailable::kKWinRefused);
            }
        });
    });
#endif
}

void AutoSwitch::CheckGnomeExtension() {
#ifdef MOUSECFG_HAVE_QTDBUS
    QDBusMessage ask = QDBusMessage::createMethodCall(kGnomeShellService, QStringLiteral("/org/gnome/Shell"),
                                                      kGnomeExtensions, QStringLiteral("GetExtensionInfo"));
    ask << QString::fromLatin1(kGnomeExtensionUuid);
    auto* asking = new QDBusPendingCallWatcher(connection_.asyncCall(ask, kShellAnswerMs), this);
    connect(asking, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        const QDBusPendingReply<QVariantMap> reply = *done;
        if (reply.isError()) {
            DebugLog(1, "automatic profiles: GNOME Shell did not answer: %s",
                     qUtf8Printable(reply.error().message()));
            MarkUnavailable(SwitchUnavailable::kGnomeExtensionMissing);
            return;
        }
        const QVariantMap info = reply.value();
        const SwitchUnavailable problem =
            GnomeExtensionProblem(!info.isEmpty(), info.value(QStringLiteral("state")).toInt());
        if (problem != SwitchUnavailable::kNone) {
            // The shell keeps why it refused or stopped the extension ("error").
            DebugLog(1, "automatic profiles: GNOME Shell extension %s: state %d, %s", kGnomeExtensionUuid,
                     info.value(QStringLiteral("state")).toInt(),
                     qUtf8Printable(info.value(QStringLiteral("error")).toString()));
            MarkUnavailable(problem);
        }
    });
#endif
}

void AutoSwitch::OnShellReport(const QString& appId, const QString& wmClass, const QString& wmInstance,
                               const QString& pid) {
    switcher_->OnActiveApp(ActiveAppFromShell(appId.toStdString(), wmClass.toStdString(),
                                              wmInstance.toStdString(), pid.toStdString()));
}
