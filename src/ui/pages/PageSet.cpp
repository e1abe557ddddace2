#include "ui/pages/PageSet.h"

#include "ui/main/DeviceMainDlg.h"
#include "ui/main/PageHandler.h"
#include "ui/pages/keys/KeyPage.h"
#include "ui/pages/macros/MacroPage.h"
#include "ui/pages/dpi/DpiPage.h"
#include "ui/pages/lighting/LightingPage.h"
#include "ui/pages/profiles/ProfilesPage.h"
#include "ui/pages/settings/SettingsPage.h"
#include "ui/pages/StoreWatcher.h"
#include "store/ConfigStore.h"
#include "worker/tasks/DeviceMainCore.h"

namespace ui {

PageSet::PageSet(DeviceMainDlg& window, DeviceMainCore& core) {
    // Each page: create it, keep it, and let the window route its controls to it.
    auto install = [&](RouteTarget target, std::unique_ptr<PageHandler> page) {
        window.SetPageHandler(target, page.get());
        pages_.push_back(std::move(page));
    };
    auto settings = std::make_unique<SettingsPage>(window, core);
    settings_ = settings.get();
    install(RouteTarget::kSettings, std::move(settings));
    auto profiles = std::make_unique<ProfilesPage>(window, core);
    profiles_ = profiles.get();
    install(RouteTarget::kProfiles, std::move(profiles));
    install(RouteTarget::kDpi, std::make_unique<DpiPage>(window, core));
    install(RouteTarget::kLighting, std::make_unique<LightingPage>(window, core));
    install(RouteTarget::kKeys, std::make_unique<KeyPage>(window, core));
    install(RouteTarget::kMacro, std::make_unique<MacroPage>(window, core));
    (void)install;

    // What another program (mousectl) stores shows here too, and becomes what this window's next
    // change builds on: its active profile is followed and every page reloads.
    std::string folder = core.Paths().userDataDir;
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    storeWatcher_ = std::make_unique<StoreWatcher>(core.Store(), folder + "db/", [&window, &core] {
        const int active = core.Store().GetActiveProfile();
        if (active > 0) {
            core.State().currentProfile = active;
        }
        for (RouteTarget target : {RouteTarget::kProfiles, RouteTarget::kDpi, RouteTarget::kKeys,
                                   RouteTarget::kMacro}) {
            window.RefreshPage(target);
        }
        if (core.HasLighting()) {
            window.RefreshPage(RouteTarget::kLighting);
        }
    });
}

PageSet::~PageSet() = default;

} // namespace ui
