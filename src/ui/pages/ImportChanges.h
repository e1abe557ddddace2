#pragma once
// Tells the user which values of an imported file were changed to ones the mouse takes.

#include <string>
#include <vector>

namespace ui {

class DeviceMainDlg;

inline constexpr int kImportChangesCaption = 720;
inline constexpr int kImportChangesText = 721;

// One message with a line per change; nothing when there is none.
void ShowImportChanges(DeviceMainDlg& window, const std::vector<std::string>& changes);

} // namespace ui
