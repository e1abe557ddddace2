#pragma once
// The online update steps run by the worker: the software and firmware version checks, the
// software download that starts a verified installer, and the firmware download that hands a
// verified image to the firmware write.

#include "update/HttpClient.h"
#include "update/UpdateView.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class DeviceMainDef;
class InstallerLauncher;

// What the update steps read from the configuration and the running program.
struct UpdateSettings {
    std::string softwareVersion; // the running software's version text
    std::string upgradeUrl;      // base address of the software update
    std::string firmwareUrl;     // base address of the current model's firmware
    std::string userDataDir;     // the per-user data folder (with or without a trailing '/')
    std::string signingKey;      // minisign public key every package must be signed with
    http::Limits limits;         // size and time limits of every request
};

// The installer inside the software package. Linux form of the setup program.
inline constexpr const char* kInstallerNameFormat = "Mouse-Setup-%s.run";

inline constexpr std::size_t kMaxSoftwareVersionChars = 10;
inline constexpr std::size_t kMaxFirmwareVersionChars = 9;
// The largest image the mouse can take: 65536 blocks of 16 bytes (16-bit block numbers).
inline constexpr std::size_t kMaxFirmwareImageBytes = 0x10000 * 16;

// Addresses and names, joined exactly as configured (no separator added or removed).
std::string SoftwareVersionUrl(const std::string& upgradeUrl);
std::string FirmwareVersionUrl(const std::string& firmwareUrl);
std::string SoftwarePackageName(const std::string& version);
std::string SoftwarePackageUrl(const std::string& upgradeUrl, const std::string& version);
std::string InstallerFileName(const std::string& version);
std::string FirmwarePackageName(const std::string& version);
std::string FirmwarePackageUrl(const std::string& firmwareUrl, const std::string& version);
std::string FirmwareImageName(const std::string& version);
std::string SignatureUrl(const std::string& packageUrl);
// "<userDataDir>/temp/"
std::string UpdateTempDir(const std::string& userDataDir);

// The firmware version text shown in a status line: first character, '.', last two characters.
std::string FirmwareVersionLabel(const std::string& version);

// The question asked when a newer package exists (message 1692): "<582>:V<version>, <583>" with
// the firmware version as FirmwareVersionLabel shows it; and the caption's text number.
std::string UpdatePromptText(UpdateKind kind, const std::string& newestVersion);
int UpdatePromptCaption(UpdateKind kind);
// A progress popup's line: "<text>: <percent>%".
std::string ProgressLine(int textNumber, int percent);

// Version texts: the server's answer without trailing line ends, spaces and tabs.
// Task 23: reads the newest software version. True when the check reached a verdict (state 1
// or 2); false changes nothing but the cleared newest version, and the view is told why
// (ShowCheckFailed).
bool CheckSoftwareUpdate(const UpdateSettings& settings, DeviceMainDef& state, UpdateView& view);

// Task 24: reads the newest firmware version and compares it with the mouse's version text. A
// failed request is told to the view; without a firmware address or a mouse version there is
// no verdict and nothing is shown.
bool CheckFirmwareUpdate(const UpdateSettings& settings, const std::string& mouseFirmwareVersion,
                         DeviceMainDef& state, UpdateView& view);

enum class UpdateOutcome {
    kDone,  // installer started / image handed to the firmware write
    kNoKey, // no signing key configured: nothing downloaded
    kDownloadFailed,
    kSignatureRejected,
    kNotUnpacked, // the package could not be opened as an archive
    kMissingFile, // the archive lacks the installer or image (or it is empty or too big)
    kNotStarted,  // the installer could not be started
    kWriteFailed, // the firmware write reported failure
};

// Task 26: downloads, verifies and unpacks the software package, starts the installer and ends
// the process through `launcher`. Every refusal is also told to the view, and leaves nothing in
// the download folder.
UpdateOutcome DownloadSoftwareUpdate(const UpdateSettings& settings, const DeviceMainDef& state,
                                     UpdateView& view, InstallerLauncher& launcher);

using FirmwareProgress = std::function<void(int textNumber, int percent)>;
using FirmwareWriter =
    std::function<bool(const std::vector<std::uint8_t>& image, const FirmwareProgress& progress)>;

// Task 27 without the closing of the popup: downloads, verifies and unpacks the firmware
// package and hands the image to `writeFirmware`, showing progress in the firmware popup. Every
// refusal is told to the view; the download folder is left empty.
UpdateOutcome DownloadFirmwareUpdate(const UpdateSettings& settings, const DeviceMainDef& state,
                                     UpdateView& view, const FirmwareWriter& writeFirmware);
