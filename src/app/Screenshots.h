#pragma once
// Renders the main window (each page, in English and Chinese) and each dialog to PNG files, so
// that the look can be checked on a machine without a display.

#include <functional>
#include <string>
#include <vector>

namespace ui {
class DeviceMainDlg;
}

// Waits for `idle` (the worker has nothing queued), then writes the files into `folder` and
// returns their paths; empty when the folder cannot be made.
std::vector<std::string> TakeScreenshots(ui::DeviceMainDlg& window, const std::string& folder,
                                         const std::function<bool()>& idle);
