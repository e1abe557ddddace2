#include "ui/pages/PageSet.h"

#include "ui/main/DeviceMainDlg.h"
#include "ui/main/PageHandler.h"

namespace ui {

PageSet::PageSet(DeviceMainDlg& window, DeviceMainCore& core) {
    // Each page: create it, keep it, and let the window route its controls to it.
    auto install = [&](RouteTarget target, std::unique_ptr<PageHandler> page) {
        window.SetPageHandler(target, page.get());
        pages_.push_back(std::move(page));
    };
    (void)install;
    (void)core;
}

PageSet::~PageSet() = default;

} // namespace ui
