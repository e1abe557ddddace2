#pragma once
// Renders the main window (each page, in English and Chinese, or in every shipped language) and
// each dialog to PNG files, so that the look can be checked on a machine without a display.

#include <QString>

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace ui {
class DeviceMainDlg;
}

using ViewVisitor = std::function<void(QWidget& view, const QString& name)>;

// A shipped interface language and the tag its views' names end with ("ru", "zh-TW").
struct ViewLanguage {
    int id;
    const char* tag;
};
const std::vector<ViewLanguage>& ViewLanguages();
// The language of a tag or a number ("de", "1031"); 0 for none of the shipped ones.
int ViewLanguageId(const std::string& tagOrId);

// Waits for `idle` (declining every question the window asks meanwhile), then shows each page
// of the window and each dialog in turn and hands it to `visit` ("window-dpi", "dialog-about"…);
// with `bothLanguages` once more in Chinese (names ending in "-zh") unless the current language
// is Chinese.
void VisitViews(ui::DeviceMainDlg& window, const std::function<bool()>& idle,
                const ViewVisitor& visit, bool bothLanguages = true);
// The same once in each of `languageIds` (names end in "-<tag>"); the language of the window
// is restored after.
void VisitViewsIn(ui::DeviceMainDlg& window, const std::function<bool()>& idle,
                  const ViewVisitor& visit, const std::vector<int>& languageIds);

// Waits for `idle` (the worker has nothing queued), then writes the files into `folder` and
// returns their paths; empty when the folder cannot be made. With `languageIds`, the views in
// each of those languages instead of English and Chinese.
std::vector<std::string> TakeScreenshots(ui::DeviceMainDlg& window, const std::string& folder,
                                         const std::function<bool()>& idle,
                                         const std::vector<int>& languageIds = {});
