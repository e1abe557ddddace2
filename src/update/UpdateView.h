#pragma once
// What the update client shows: status lines, button states, the update prompt, download progress
// and the firmware progress popup. The window and the CLI implement it; every method may be called
// from the worker thread.

#include <cstddef>
#include <string>

enum class UpdateKind : int {
    kSoftware = 1,
    kFirmware = 2,
};

// Why a version check reached no verdict.
enum class CheckProblem {
    kNoConnection, // the server could not be reached, or the transfer broke off
    kTimedOut,     // no whole answer within the time limit
    kServerError,  // an answer with a status outside 2xx
    kNotAVersion,  // an answer that is not a version text
    kTooLarge,     // an answer larger than a version text may be
};

struct CheckFailure {
    CheckProblem problem = CheckProblem::kNoConnection;
    std::string url;
    long httpStatus = 0; // kServerError: the status
    std::string answer;  // kNotAVersion: the answer as received
    std::string reason;  // kNoConnection: the transfer library's words; kServerError: why a
                         // redirect was not followed, if one was the answer
    std::size_t limit = 0; // kTooLarge: the largest answer taken, in bytes
};

// The status line of a failed check in the current language: "<failed>: <why>", with the HTTP
// status for a server error.
std::string CheckFailureText(const CheckFailure& failure);

class UpdateView {
public:
    virtual ~UpdateView() = default;

    // Software status line and its check button (settings page).
    virtual void SetSoftwareStatus(const std::string& /*text*/) {}
    virtual void EnableSoftwareButton(bool /*enabled*/) {}
    // Firmware status line and its check button (home page).
    virtual void SetFirmwareStatus(const std::string& /*text*/) {}
    virtual void EnableFirmwareButton(bool /*enabled*/) {}

    // A check failed: its status line says so (never "up to date") and its button stays usable
    // so that the check can be tried again.
    virtual void ShowCheckFailed(UpdateKind kind, const CheckFailure& failure);

    // A newer package exists: the window asks the user (software: queue the download and show the
    // download progress; firmware: queue the upgrade and show the firmware popup).
    virtual void NotifyUpdateAvailable(UpdateKind /*kind*/) {}

    // Software download progress, 0..100.
    virtual void ShowDownloadProgress(int /*percent*/) {}

    // Firmware popup: "<text>: <percent>%" and its bar; closed at the end of the upgrade.
    virtual void ShowFirmwareProgress(int /*textNumber*/, int /*percent*/) {}
    virtual void CloseFirmwarePopup() {}

    // A package was not installed or flashed; reason is a plain explanation.
    virtual void ShowCannotInstall(UpdateKind /*kind*/, const std::string& /*reason*/) {}
};
