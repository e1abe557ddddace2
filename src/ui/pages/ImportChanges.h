#pragma once
// Tells the user which values of an imported file were changed to ones the mouse takes, and why
// an import that stored nothing failed.

#include <string>
#include <vector>

namespace ui {

class DeviceMainDlg;

inline constexpr int kImportChangesCaption = 720;
inline constexpr int kImportChangesText = 721;
inline constexpr int kImportFailedCaption = 877;
inline constexpr int kImportNotReadable = 878;
inline constexpr int kImportNameNotText = 879;
inline constexpr int kImportNotStored = 880;

enum class ImportFailure {
    kNotReadable, // missing, unreadable, malformed or not a file of this kind
    kNameNotText, // a name (the file's, or one in it) is not valid UTF-8
    kNotStored,   // the store refused the writes (a full disk, a read-only file)
};

// One message with a line per change; nothing when there is none.
void ShowImportChanges(DeviceMainDlg& window, const std::vector<std::string>& changes);

// One message naming the file and why nothing of it was imported.
void ShowImportFailure(DeviceMainDlg& window, ImportFailure failure, const std::string& path);

} // namespace ui
