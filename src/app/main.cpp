// mousecfg: the desktop configurator. Start-up order: options, the start-up items of config.xml,
// the single-instance guard, the language, the user's folders, the core, then the main window
// run modally; its first-show handler starts the worker.

#include "app/AppIdentity.h"
#include "app/AppOptions.h"
#include "app/DesktopAppearance.h"
#include "app/DeferredCoreLink.h"
#include "app/DesktopFeatures.h"
#include "app/InstanceHandOver.h"
#include "app/LanguageWatch.h"
#include "app/DeferredUpdateChecks.h"
#include "app/ReadyProbe.h"
#include "app/Screenshots.h"
#include "catalogue/DeviceCatalogue.h"
#include "catalogue/StartupConfig.h"
#include "device/FailureReaction.h"
#include "device/HidDeviceManager.h"
#include "device/HidapiBackend.h"
#include "device/MouseLock.h"
#include "device/TracingBackend.h"
#include "device/UdevMonitor.h"
#include "i18n/LanguageText.h"
#include "platform/DebugLog.h"
#include "platform/FolderTree.h"
#include "platform/LanguageChoice.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "platform/StaleFiles.h"
#include "update/DownloadFolder.h"
#include "update/UpdateClient.h"
#include "platform/SingleInstance.h"
#include "platform/StartOptions.h"
#include "sim/SimBackend.h"
#include "sim/SimCatalogue.h"
#include "store/ConfigStore.h"
#include "ui/dui/DisplayFit.h"
#include "ui/dui/Manager.h"
#include "ui/main/CoreLink.h"
#include "ui/main/DeviceMainDlg.h"
#include "ui/main/WindowViews.h"
#include "ui/pages/PageSet.h"
#include "worker/tasks/DeviceMainCore.h"
#include "worker/tasks/UpdateTasks.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>

namespace {

constexpr const char* kDefaultDeviceName = "mousecfg";
constexpr int kExitOrderly = 1;
constexpr int kExitFailed = 2;
constexpr int kExitUsage = 2;
// How long the start waits for the desktop's light or dark preference before it draws anyway.
constexpr int kPortalWaitMs = 300;

// The HID layer: hidapi or the simulated mouse, optionally traced.
struct HidStack {
    std::unique_ptr<HidapiBackend> hidapi;
    std::unique_ptr<SimBackend> sim;
    std::unique_ptr<TracingBackend> tracer;
    std::unique_ptr<HidDeviceManager> manager;
    std::string simModel; // the simulated model, empty for real mice

    bool Build(const AppOptions& options, const AppConfig& config, const std::string& userDir) {
        HidBackend* backend = nullptr;
        if (options.simulate) {
            std::string model = options.simulateModel;
            if (model.empty() && !config.modes.empty()) {
                model = config.modes.front().model.definitionName;
            }
            sim = MakeProgramSimulation(config.modes, model, userDir);
            simModel = model;
            if (!sim) {
                std::fprintf(stderr, "mousecfg: --simulate=%s: no such model\n", model.c_str());
                return false;
            }
            backend = sim.get();
        } else {
            hidapi = std::make_unique<HidapiBackend>();
            backend = hidapi.get();
        }
        if (options.trace) {
            tracer = std::make_unique<TracingBackend>(*backend, [](const std::string& line) {
                std::fprintf(stderr, "%s\n", line.c_str());
            });
            backend = tracer.get();
        }
        manager = std::make_unique<HidDeviceManager>(*backend);
        if (sim) {
            manager->SetSleep([](int) {});
        }
        return true;
    }
};

} // namespace

int main(int argc, char** argv) {
    const AppOptions options = ParseAppOptions(argc, argv);
    if (!options.error.empty()) {
        std::fprintf(stderr, "mousecfg: %s (see mousecfg --help)\n", options.error.c_str());
        return kExitUsage;
    }
    if (options.help || options.version) {
        std::fputs((options.help ? AppUsage() : AppVersionText()).c_str(), stdout);
        return 0;
    }
    if (options.verbose) {
        SetDebugLogSink([](int level, const std::string& text) {
            std::fprintf(stderr, "debug[%d]: %s\n", level, text.c_str());
        });
    }
    QApplication app(argc, argv);
    ApplyAppIdentity();
    QApplication::setQuitOnLastWindowClosed(false);

    // Start-up items of config.xml.
    const std::string dataDir = DataDir();
    const std::optional<StartupConfig> startup = ReadStartupConfig(dataDir + "config.xml");
    std::set<int> languages;
    if (startup) {
        languages.insert(startup->languages.begin(), startup->languages.end());
        if (startup->defaultLanguage) {
            SetCurrentLanguageId(*startup->defaultLanguage);
        }
    }
    DUI::Manager::SetDeviceName(startup && startup->deviceName && !startup->deviceName->empty()
                                    ? *startup->deviceName
                                    : kDefaultDeviceName);
    const std::string deviceName = DUI::Manager::GetDeviceName();

    // Single instance: a second start hands over to the first and ends with 0.
    const bool screenshots = !options.screenshotDir.empty();
    SingleInstance instance(deviceName);
    InstanceHandOver handOver;
    if (!screenshots && !instance.TryAcquire()) {
        InstanceHandOver::AskRunningCopy(deviceName);
        return 0;
    }

    Settings settings = Settings::ForDevice(deviceName);
    SetLanguageFolder(dataDir + "language/");
    SetCurrentLanguageId(ChooseLanguage(settings, UserLanguageId(languages), languages));
    std::vector<int> shotLanguages;
    if (options.language == "all") {
        for (const ViewLanguage& language : ViewLanguages()) {
            shotLanguages.push_back(language.id);
        }
    } else if (!options.language.empty()) {
        SetCurrentLanguageId(ViewLanguageId(options.language)); // this run only, not stored
    }
    WatchLanguageFiles(app);
    DUI::Manager::SetSkinDir(SkinDir(DUI::Manager::GetTheme()));
    // Light or dark: the stored choice, else the desktop's preference, followed while running.
    // Screenshots use the stored choice alone so that they do not depend on the desktop.
    DUI::Manager::SetColorSchemeChoice(settings.ReadInt(kSettingColorScheme));
    std::unique_ptr<DesktopAppearance> appearance;
    if (!screenshots) {
        appearance = std::make_unique<DesktopAppearance>();
        QObject::connect(appearance.get(), &DesktopAppearance::ColorSchemeChanged,
                         [](uint32_t value) { DUI::Manager::SetDesktopColorScheme(value); });
        appearance->Start(kPortalWaitMs);
    }
    // The simulated mouse keeps its own store (and state file) apart from a real mouse's.
    const std::string userDir = options.simulate ? SimulationDataDir(deviceName) : UserDataDir(deviceName);
    CreateFolderTree(userDir + "db/");
    RemoveStaleTemporaryFiles(FolderOf(settings.FilePath()));
    RemoveStaleTemporaryFiles(userDir); // the simulated mouse's state files
    ClearAbandonedDownloads(UpdateTempDir(userDir)); // what a killed update task left
    const bool hidden =
        !screenshots &&
        StartsHidden(options.hide, options.autorun, settings.ReadInt(kSettingAutorunMinimize));

    DeviceCatalogue catalogue;
    catalogue.LoadAppConfig(dataDir, dataDir + "skins/", nullptr);
    HidStack hid;
    if (!hid.Build(options, catalogue.Config(), userDir)) {
        return kExitFailed;
    }

    ConfigStore store;
    DeviceMainCore* corePointer = nullptr;
    std::unique_ptr<ui::DeviceMainDlg> window;
    std::unique_ptr<ui::WindowViews> views;
    std::unique_ptr<MouseLock> mouseLock;
    std::unique_ptr<DeviceMainCore> core;
    std::unique_ptr<ui::CoreLink> link;

    // On a screen too small for the window everything there is drawn smaller (screenshots
    // show the window at its own size).
    std::unique_ptr<DUI::DisplayFit> displayFit;
    if (!screenshots) {
        displayFit = std::make_unique<DUI::DisplayFit>(
            QSize(ui::DeviceMainDlg::kWidth, ui::DeviceMainDlg::kHeight));
    }

    // The window and its views exist before the core, which reports to them.
    DeferredCoreLink lateLink;
    window = std::make_unique<ui::DeviceMainDlg>(lateLink);
    views = std::make_unique<ui::WindowViews>(*window);
    DeviceMainPaths paths{dataDir, DUI::Manager::GetSkinDir(), userDir};
    DeviceMainViews viewSet;
    viewSet.device = views.get();
    viewSet.profile = views.get();
    viewSet.catalogue = views.get();
    core = std::make_unique<DeviceMainCore>(store, *hid.manager, settings, paths, viewSet);
    mouseLock = std::make_unique<MouseLock>(MouseLockPath(userDir, hid.simModel));
    mouseLock->SetWaitReporter([](const std::string& holder) {
        DebugLog(kDiagnosticLevel, "waiting for the mouse: %s is using it", holder.c_str());
    });
    core->SetMouseLock(mouseLock.get());
    corePointer = core.get();
    UpdateHooks(*core).view = views.get();
    DeferUpdateChecks(*window, *core, [&window, corePointer] {
        return window->isVisible() && !corePointer->HasPendingTask();
    });
    link = std::make_unique<ui::CoreLink>(*core);
    lateLink.Set(link.get());
    // The pages' logic, installed before the window builds its controls.
    ui::PageSet pages(*window, *core);
    // Battery notices and the tray badge; profiles that follow the application in front.
    auto features = std::make_unique<DesktopFeatures>(*window, *core, pages);
    features->SetKWinScript(dataDir + "kwin/mousecfg-active-window/contents/code/main.js");

    // The simulated mouse: what another program changes in its state file (mousectl's sim sleep,
    // wake and connect) arrives as the mouse would tell it, a presence report or a plug event.
    // The listener is dropped before the window goes.
    struct SimWatch {
        SimBackend* sim;
        ~SimWatch() {
            if (sim != nullptr) {
                sim->SetPlugListener({});
            }
        }
    } simWatch{hid.sim.get()};
    if (hid.sim) {
        hid.sim->SetPlugListener([&window](const std::string& path, bool arrival) { window->PostPlugEvent(path, arrival); });
        hid.sim->WatchStateFile();
    }

    // Hot-plug: the udev monitor is read in the event loop.
    UdevMonitor monitor;
    std::unique_ptr<QSocketNotifier> plugNotifier;
    link->SetNotificationStarter([&] {
        if (!hid.sim && monitor.Start() && monitor.Fd() >= 0) {
            plugNotifier = std::make_unique<QSocketNotifier>(monitor.Fd(), QSocketNotifier::Read);
            QObject::connect(plugNotifier.get(), &QSocketNotifier::activated, [&] {
                for (const PlugNotice& notice : monitor.Poll()) {
                    window->PostPlugEvent(notice.interfacePath, notice.arrival);
                }
            });
        }
    });

    window->SetExitHandler([](int code) {
        std::fflush(nullptr);
        std::_Exit(code);
    });
    window->CreateMain();
    if (!screenshots) {
        handOver.Listen(deviceName, [&window] { window->RestoreFromTray(); });
        features->StartAutoSwitch();
    }

    int result = kExitOrderly;
    if (screenshots) {
        QTimer::singleShot(0, window.get(), [&] {
            const std::vector<std::string> written =
                TakeScreenshots(*window, options.screenshotDir,
                                [corePointer] { return !corePointer->HasPendingTask(); },
                                shotLanguages);
            for (const std::string& file : written) {
                std::printf("%s\n", file.c_str());
            }
            result = written.empty() ? kExitFailed : 0;
            window->DoOK();
        });
    }
    StartReadyProbe(*window, [corePointer] {
        const DeviceMainDef& state = corePointer->State();
        return state.mousePresent.load() && state.firmwareVersion.load() != 0 &&
               !corePointer->HasPendingTask();
    });
    window->ShowModal(hidden ? 0 : 1);

    // Orderly end: the window's destruction stops the worker and removes the tray icon.
    window->DestroyWindow();
    features.reset(); // the worker has stopped: nothing reports battery readings any more
    plugNotifier.reset();
    monitor.Stop();
    core.reset();
    std::fflush(nullptr);
    return screenshots ? result : kExitOrderly;
}
