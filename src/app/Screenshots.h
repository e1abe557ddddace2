#pragma once
// Renders the main window (each page, in English and Chinese) and each dialog to PNG files, so
// that the look can be checked on a machine without a display.

#include <QString>

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace ui {
class DeviceMainDlg;
}

using ViewVisitor = std::function<void(QWidget& view, const QString& name)>;

// Waits for `idle`, then shows each page of the window and each dialog in turn and hands it to
// `visit` ("window-dpi", "dialog-about"…); with `bothLanguages` once more in Chinese
// (names ending in "-zh") unless the current language is Chinese.
void VisitViews(ui::DeviceMainDlg& window, const std::function<bool()>& idle,
                const ViewVisitor& visit, bool bothLanguages = true);

// Waits for `idle` (the worker has nothing queued), then writes the files into `folder` and
// returns their paths; empty when the folder cannot be made.
std::vector<std::string> TakeScreenshots(ui::DeviceMainDlg& window, const std::string& folder,
                                         const std::function<bool()>& idle);
