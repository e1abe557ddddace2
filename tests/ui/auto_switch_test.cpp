// Profiles that follow the application in the desktop program: the D-Bus service the KWin script
// and the GNOME Shell extension call, on a private session bus, called exactly as the script
// calls it; the settle time; what is unavailable and why.

#include "app/AutoSwitch.h"
#include "appswitch/AppRules.h"
#include "appswitch/ShellReport.h"
#include "store/ConfigStore.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#ifdef MOUSECFG_HAVE_QTDBUS
#include "PrivateBus.h"

#include <QDBusMessage>
#include <QVariantMap>
#endif

#include <functional>

#ifdef MOUSECFG_HAVE_QTDBUS
// Stand-ins for KWin's scripting interface and GNOME Shell's extension list.
class FakeKWinScripting : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.kwin.Scripting")
public:
    // Each entry joins path and name with "|", so one string comparison checks both arguments of a
    // load.
    QStringList loaded;
    QStringList unloaded;
    // The id that loadScript hands back. 7 goes with the object the Plasma test registers at
    // /Scripting/Script7, so the two must change together; -1 plays a KWin that refuses.
    int answer = 7;
public slots:
    int loadScript(const QString& path, const QString& name) {
        loaded << path + "|" + name;
        return answer;
    }
    bool unloadScript(const QString& name) {
        // Recorded even when no such script was loaded, so an unload sent ahead of the first load
        // shows up in the list too.
        unloaded << name;
        return true;
    }
};

class FakeKWinScript : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.kwin.Script")
public:
    int runs = 0;
public slots:
    void run() { ++runs; }
};

class FakeGnomeExtensions : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Shell.Extensions")
public:
    // The state is a double here, as in the refusal table further down. With 1.0 the GNOME test
    // expects the source to stay in use.
    QVariantMap info = {{QStringLiteral("state"), 1.0}};
    // Stays empty until the first query arrives, which is what the GNOME test waits for.
    QString asked;
public slots:
    QVariantMap GetExtensionInfo(const QString& uuid) {
        asked = uuid;
        return info;
    }
};

#endif

namespace {

// A temporary directory that lives as long as the object. Declare it before the ConfigStore that
// uses it: locals and members are destroyed in reverse order, so the store is gone before its
// files are removed.
class StoreFolder {
public:
    StoreFolder() {
        char pattern[] = "/tmp/mousecfg-autoswitch-XXXXXX";
        // mkdtemp writes the chosen name over the six X characters, so the pattern has to be a
        // writable local array. Its result points into that array and is copied into path before
        // the array goes away.
        path = mkdtemp(pattern);
    }
    ~StoreFolder() {
        std::error_code ignored;
        // The overload with an error code reports a failed removal there instead of throwing out
        // of the destructor.
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

struct Switched {
    int profile;
    ActiveApp app;
};

// Plays the program's side of the hooks. The lambdas hold references, so both arguments must
// outlive the AutoSwitch that gets them. Profiles 1 to 4 exist, which covers the rules used below.
AutoSwitch::Hooks Recording(std::vector<Switched>& switched, int& current) {
    AutoSwitch::Hooks hooks;
    hooks.currentProfile = [&current] { return current; };
    hooks.profileExists = [](int profile) { return profile >= 1 && profile <= 4; };
    hooks.select = [&switched, &current](int profile, const ActiveApp& app) {
        switched.push_back({profile, app});
        // Feeds the switch back: after a switch to 2, currentProfile answers 2 as the real program
        // would, not the starting 1.
        current = profile;
    };
    return hooks;
}

TEST(AutoSwitch, SourcesThatCannotStartSayWhy) {
    StoreFolder folder;
    ConfigStore store;
    std::vector<Switched> switched;
    int current = 1;
    AutoSwitch none(store, Recording(switched, current));
    SessionChoice wayland;
    wayland.unavailable = SwitchUnavailable::kOtherWayland;
    EXPECT_EQ(none.Start(wayland).unavailable, SwitchUnavailable::kOtherWayland);

    AutoSwitch x11(store, Recording(switched, current));
    SessionChoice choice;
    choice.source = ActiveWindowSource::kX11;
    const char* display = std::getenv("DISPLAY");
    // Copied because the setenv below may invalidate the pointer that getenv returned.
    const std::string saved = display != nullptr ? display : "";
    setenv("DISPLAY", ":4093", 1); // no server there
    const SessionChoice started = x11.Start(choice);
    // Put back before the checks, since the environment belongs to the whole process and later
    // tests read it too.
    if (saved.empty()) {
        unsetenv("DISPLAY");
    } else {
        setenv("DISPLAY", saved.c_str(), 1);
    }
    // A source that cannot start is not kept with an error beside it: kX11 turns into kNone, and
    // the reason says why.
    EXPECT_EQ(started.source, ActiveWindowSource::kNone);
    EXPECT_EQ(started.unavailable, SwitchUnavailable::kNoX11Support);

#ifdef MOUSECFG_HAVE_QTDBUS
    AutoSwitch kwin(store, Recording(switched, current));
    // Nothing listens at this path, so Qt returns a connection object that is not connected. The
    // second argument is the name Qt files the connection under.
    kwin.SetConnection(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), "nobus-switch"));
    SessionChoice plasma;
    plasma.source = ActiveWindowSource::kKWin;
    EXPECT_EQ(kwin.Start(plasma).unavailable, SwitchUnavailable::kNoSessionBus);
#endif
    EXPECT_TRUE(switched.empty());
}

#ifdef MOUSECFG_HAVE_QTDBUS

// Runs an AutoSwitch on the private bus with two rules, kate to profile 2 and blender to profile
// 3. The current profile starts at 1, so a match with either is a real change. No fake KWin is
// offered here, and Start must answer kKWin all the same.
class ShellReportBus : public PrivateBus {
protected:
    void SetUp() override {
        PrivateBus::SetUp();
        // A skip or failed assertion in the base SetUp returns from that function only. Without
        // this check the code below would go on and use a server connection that may not exist.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(store.OpenStore(folder.path.string() + "/", "rules"));
        store.SetAppRule("org.kde.kate", 2);
        store.SetAppRule("blender", 3);
        store.SetAppRuleOption(kAppRuleOptionEnabled, 1);
        autoSwitch = std::make_unique<AutoSwitch>(store, Recording(switched, current));
        // Comes before Start, so that Start works on the private bus.
        autoSwitch->SetConnection(*server);
        SessionChoice plasma;
        plasma.source = ActiveWindowSource::kKWin;
        ASSERT_EQ(autoSwitch->Start(plasma).source, ActiveWindowSource::kKWin);
    }
    void TearDown() override {
        // Ends the AutoSwitch while its bus still runs; left to the member's destructor, it would
        // outlive the base TearDown.
        autoSwitch.reset();
        PrivateBus::TearDown();
    }
    // What the KWin script's callDBus sends: four strings.
    bool Report(const QString& appId, const QString& wmClass, const QString& wmInstance, const QString& pid) {
        QDBusMessage call = QDBusMessage::createMethodCall(kShellReportService, kShellReportPath,
                                                           kShellReportInterface, kShellReportMethod);
        call << appId << wmClass << wmInstance << pid;
        // Waits for the reply, so the report has been handled when this returns and a test can
        // look at SettlePending at once.
        return !CallAndWait(call).isError();
    }

    // The hooks refer to switched and current, and the AutoSwitch to the store, so autoSwitch is
    // declared last and destroyed first.
    StoreFolder folder;
    ConfigStore store;
    std::vector<Switched> switched;
    int current = 1;
    std::unique_ptr<AutoSwitch> autoSwitch;
};

TEST_F(ShellReportBus, AnActivationReportSwitchesOnceTheWindowStaysInFront) {
    ASSERT_TRUE(Report("org.kde.kate", "kate", "kate", "1"));
    EXPECT_TRUE(switched.empty()) << "nothing before the settle time";
    ASSERT_TRUE(autoSwitch->SettlePending());
    // Called directly in place of waiting for the timer, so the test does not depend on how long
    // the settle time is.
    autoSwitch->OnSettled();
    ASSERT_EQ(switched.size(), 1u);
    EXPECT_EQ(switched[0].profile, 2);
    EXPECT_EQ(switched[0].app.appId, "org.kde.kate");
    EXPECT_EQ(switched[0].app.pid, 1);

    // A window that flashes past: the next report comes before the settle time.
    ASSERT_TRUE(Report("", "Blender", "blender", "2"));
    // Profile 2 is active with kate in front. Blender's report would lead to profile 3 once
    // settled, but kate's return cancels it, so the list still holds one switch.
    ASSERT_TRUE(Report("org.kde.kate", "kate", "kate", "1"));
    EXPECT_FALSE(autoSwitch->SettlePending()) << "back to the application already in front";
    EXPECT_EQ(switched.size(), 1u);

    // Our own window never counts.
    ASSERT_TRUE(Report("", "mousecfg", "mousecfg", QString::number(getpid())));
    // AutoSwitch runs inside the test process, so the pid just reported is its own.
    EXPECT_FALSE(autoSwitch->SettlePending());
}

TEST_F(ShellReportBus, UntrustedReportTextsAreCleanedAndABadPidIsIgnored) {
    ASSERT_TRUE(Report(QStringLiteral("  blender\x01\n"), "", "", "12ab"));
    autoSwitch->OnSettled();
    ASSERT_EQ(switched.size(), 1u);
    EXPECT_EQ(switched[0].profile, 3);
    EXPECT_EQ(switched[0].app.appId, "blender");
    // "12ab" gives 0, not 12: a pid with trailing text is dropped whole, while the rest of the
    // report still selects a profile.
    EXPECT_EQ(switched[0].app.pid, 0);
    // Too few arguments: refused by the bus, nothing reported.
    QDBusMessage shortCall = QDBusMessage::createMethodCall(kShellReportService, kShellReportPath,
                                                            kShellReportInterface, kShellReportMethod);
    shortCall << QStringLiteral("org.kde.kate");
    EXPECT_TRUE(CallAndWait(shortCall).isError());
    EXPECT_FALSE(autoSwitch->SettlePending());
}

// Runs the event loop in steps of 10 ms for about 5 s at most. The fakes and the AutoSwitch live
// in this thread and need those events to answer each other. The condition is asked once more at
// the end, so one met in the last step still counts; false means it timed out.
bool WaitFor(const std::function<bool()>& done) {
    for (int waited = 0; waited < 5000 && !done(); waited += 10) {
        QTest::qWait(10);
    }
    return done();
}

TEST_F(PrivateBus, OnPlasmaKWinLoadsAndRunsTheShippedScriptUntilTheProgramEnds) {
    FakeKWinScripting scripting;
    FakeKWinScript script;
    // The fakes sit on the client connection and the AutoSwitch on the server one, so calls cross
    // the bus. Objects are registered before the service name, so whoever sees the name finds them
    // there.
    ASSERT_TRUE(client->registerObject(QStringLiteral("/Scripting"), &scripting, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(client->registerObject(QStringLiteral("/Scripting/Script7"), &script, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(client->registerService(QStringLiteral("org.kde.KWin")));
    StoreFolder folder;
    ConfigStore store;
    std::vector<Switched> switched;
    int current = 1;
    SessionChoice choice;
    choice.source = ActiveWindowSource::kKWin;
    {
        // The inner block exists for its end: the destructor sends the last unload while the fakes
        // are still alive to record it.
        AutoSwitch plasma(store, Recording(switched, current));
        plasma.SetConnection(*server);
        plasma.SetKWinScript(QStringLiteral("/usr/share/mousecfg/kwin/main.js"));
        EXPECT_EQ(plasma.Start(choice).source, ActiveWindowSource::kKWin);
        ASSERT_TRUE(WaitFor([&] { return script.runs == 1; }));
        EXPECT_EQ(scripting.loaded, QStringList{"/usr/share/mousecfg/kwin/main.js|mousecfg-active-window"});
        EXPECT_EQ(plasma.Choice().source, ActiveWindowSource::kKWin);
        EXPECT_EQ(scripting.unloaded, QStringList{"mousecfg-active-window"}) << "a copy left by a crash goes first";
    }
    // The program ends: KWin is told to drop the script, so it does not keep reporting to no one.
    ASSERT_TRUE(WaitFor([&] { return scripting.unloaded.size() == 2; }));
    EXPECT_EQ(scripting.unloaded.last(), "mousecfg-active-window");

    // A KWin that refuses the script: switching is unavailable, and the page can say why.
    scripting.answer = -1;
    AutoSwitch refused(store, Recording(switched, current));
    refused.SetConnection(*server);
    refused.SetKWinScript(QStringLiteral("/nowhere/main.js"));
    refused.Start(choice);
    // The refusal arrives with KWin's reply, after Start has returned, so the test waits on Choice
    // and leaves Start's result unchecked.
    ASSERT_TRUE(WaitFor([&] { return refused.Choice().source == ActiveWindowSource::kNone; }));
    EXPECT_EQ(refused.Choice().unavailable, SwitchUnavailable::kKWinRefused);
}

TEST_F(PrivateBus, OnGnomeTheExtensionMustRunAndTheShellsReasonIsKept) {
    FakeGnomeExtensions extensions;
    ASSERT_TRUE(client->registerObject(QStringLiteral("/org/gnome/Shell"), &extensions, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(client->registerService(QStringLiteral("org.gnome.Shell")));
    StoreFolder folder;
    ConfigStore store;
    std::vector<Switched> switched;
    int current = 1;
    SessionChoice choice;
    choice.source = ActiveWindowSource::kGnomeShell;
    {
        AutoSwitch gnome(store, Recording(switched, current));
        gnome.SetConnection(*server);
        gnome.Start(choice);
        ASSERT_TRUE(WaitFor([&] { return !extensions.asked.isEmpty(); }));
        // The fake notes the uuid before its reply is delivered. This round of events lets the
        // reply come in, so a wrong withdrawal of the source has a chance to show.
        QApplication::processEvents();
        EXPECT_EQ(extensions.asked, "active-window@mousecfg.org");
        EXPECT_EQ(gnome.Choice().source, ActiveWindowSource::kGnomeShell);
    }
    // Each way the shell refuses the extension is told apart, as the shell answers it.
    struct Refusal {
        QVariantMap info;
        SwitchUnavailable reason;
    };
    // States 2 and 6 share one reason, while 3 and 4 have their own. The last row holds a state
    // that no other row uses, 99, which must count as a missing extension.
    const Refusal refusals[] = {
        {{}, SwitchUnavailable::kGnomeExtensionMissing}, // the shell does not know the uuid
        {{{"state", 2.0}}, SwitchUnavailable::kGnomeExtensionOff},
        {{{"state", 6.0}}, SwitchUnavailable::kGnomeExtensionOff}, // found, never enabled
        {{{"state", 4.0}, {"error", ""}}, SwitchUnavailable::kGnomeExtensionOutdated},
        {{{"state", 3.0}, {"error", "SyntaxError: import declarations may only appear at top level of a module"}},
         SwitchUnavailable::kGnomeExtensionFailed},
        {{{"state", 99.0}}, SwitchUnavailable::kGnomeExtensionMissing},
    };
    for (const Refusal& refusal : refusals) {
        // Set before Start, because the fake answers with whatever it holds when the query comes.
        // A new AutoSwitch per row keeps one row's reason from passing for the next one's.
        extensions.info = refusal.info;
        AutoSwitch refused(store, Recording(switched, current));
        refused.SetConnection(*server);
        refused.Start(choice);
        ASSERT_TRUE(WaitFor([&] { return refused.Choice().source == ActiveWindowSource::kNone; }))
            << static_cast<int>(refusal.reason);
        EXPECT_EQ(refused.Choice().unavailable, refusal.reason);
    }
}

#endif // MOUSECFG_HAVE_QTDBUS

} // namespace

#ifdef MOUSECFG_HAVE_QTDBUS
#include "auto_switch_test.moc"
#endif
