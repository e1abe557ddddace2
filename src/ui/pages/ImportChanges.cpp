/*
 * Builds the import result messages and shows them in a one-button message box of the main window.
 */
#include "ui/pages/ImportChanges.h"

#include "i18n/LanguageText.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/main/DeviceMainDlg.h"

namespace ui {

void ShowImportChanges(DeviceMainDlg& window, const std::vector<std::string>& changes) {
    if (changes.empty()) {
        return;
    }
    std::string message = LanguageText(kImportChangesText);
    for (const std::string& line : changes) {
        // The break goes before each line, so the intro text stands on its own line and the
        // message has no trailing break.
        message += "\n" + line;
    }
    window.MessageBox(LanguageText(kImportChangesCaption), message, kMessageBoxOneButton);
}

void ShowImportFailure(DeviceMainDlg& window, ImportFailure failure, const std::string& path) {
    // Any failure other than the two tested here, kNotReadable included, gets the not-readable
    // text.
    const int reason = failure == ImportFailure::kNameNotText ? kImportNameNotText
                       : failure == ImportFailure::kNotStored ? kImportNotStored
                                                               : kImportNotReadable;
    window.MessageBox(LanguageText(kImportFailedCaption), LanguageText(reason) + "\n" + path,
                      kMessageBoxOneButton);
}

} // namespace ui
