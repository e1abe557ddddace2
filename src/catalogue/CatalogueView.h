#pragma once
// What loading the catalogue and a device definition shows: the device list, the version lines,
// the mouse picture, the lighting tab, the performance page sections and the two key controls.
// The window and the CLI implement it; every method has an empty default body.
//
// LoadDeviceDefinition calls these while it holds the definition lock and may run on the worker
// thread: an implementation hands the work to its own thread without waiting for it.

#include "store/StoreHealth.h"

#include <string>

struct ShowFlags {
    bool dpiTips = true;
    bool saveTips = true;
    bool lod = true;
    bool sensor = true;
    bool respondTime = true;
};

class CatalogueView {
public:
    virtual ~CatalogueView() = default;

    // Device list control.
    virtual void ClearDeviceList() {}
    virtual void AddDevice(const std::string& /*name*/, int /*deviceType*/,
                           const std::string& /*imagePath*/) {}

    // Both version labels of the main window ("<text 17>: v<version>").
    virtual void SetVersionText(const std::string& /*text*/) {}

    // Main picture, a path relative to the skin folder ("device/<mouse_img>"); the control is
    // fitted to the picture.
    virtual void SetMainPicture(const std::string& /*relativePath*/) {}

    // The lighting tab (item id 5, index 4 of the main tab control); the window is laid out again.
    virtual void SetLightingTabVisible(bool /*visible*/) {}

    // The performance page shows or hides its optional sections and is laid out again.
    virtual void LayoutPerformancePage(const ShowFlags& /*flags*/) {}

    // Key layout control (the mouse picture with callout lines).
    virtual void ClearKeyLayout() {}
    virtual void AddKeyLayoutItem(const std::string& /*label*/, int /*keyValue*/, int /*direction*/,
                                  int /*x1*/, int /*y1*/, int /*x2*/, int /*y2*/, bool /*dashed*/) {
    }
    virtual void SelectKeyLayoutItem(int /*index*/) {}

    // Key list control (button name, default function description).
    virtual void ClearKeyList() {}
    virtual void AddKeyListItem(const std::string& /*name*/, const std::string& /*description*/,
                                int /*keyValue*/) {}
    virtual void SelectKeyListItem(int /*index*/) {}
    virtual void SizeKeyList(int /*itemCount*/) {}

    // The selected model's store cannot be used (damaged, unreadable or unwritable): say so with
    // its path; for a damaged file, offer to move it aside and start afresh. Told once per file.
    virtual void ShowStoreProblem(const StoreStatus& /*status*/) {}
};
