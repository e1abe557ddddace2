#include "update/UpdateClient.h"

#include "i18n/LanguageText.h"
#include "platform/DebugLog.h"
#include "platform/FileRead.h"
#include "platform/Utf8.h"
#include "update/ArchiveExtract.h"
#include "update/DownloadFolder.h"
#include "update/FetchHelper.h"
#include "update/HttpClient.h"
#include "update/InstallerLauncher.h"
#include "update/PackageSignature.h"
#include "update/UpdateTexts.h"
#include "update/VersionCompare.h"
#include "worker/DeviceMainDef.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr const char* kSoftwarePackageFormat = "Mouse-Setup-%s.zip";
constexpr const char* kFirmwarePackageFormat = "firmware-%s.zip";
constexpr const char* kFirmwareImageFormat = "firmware-%s.bin";
constexpr const char* kSignatureSuffix = ".minisig";
constexpr std::size_t kMaxSignatureBytes = 4096;

// Firmware popup steps of the download.
constexpr int kProgressDownloading = 5;
constexpr int kProgressUnpacking = 7;
constexpr int kProgressWriting = 10;
constexpr int kProgressFinished = 100;

std::string WithVersion(const char* format, const std::string& version) {
    std::string text = format;
    const std::string::size_type at = text.find("%s");
    if (at != std::string::npos) {
        text.replace(at, 2, version);
    }
    return text;
}

// The version text in a server's answer: the body without the line end and blanks an ordinary
// editor leaves at the end of the file. Nothing else is trimmed.
std::string VersionAnswer(std::string body) {
    while (!body.empty() && std::string_view(" \t\r\n").find(body.back()) != std::string::npos) {
        body.pop_back();
    }
    return body;
}

// A version text the server sent: within the length limit, usable inside a file name, and a
// version: dot-separated parts that each start with a digit ("-1", "none" or an HTML page are
// not versions and never offered as an update).
bool IsUsableVersionText(const std::string& text, std::size_t maxChars) {
    const std::size_t length = utf8::Length(text);
    if (length < 1 || length > maxChars) {
        return false;
    }
    bool partStart = true;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) {
            return false;
        }
        if (partStart && (byte < '0' || byte > '9')) {
            return false;
        }
        partStart = c == '.';
    }
    return !partStart;
}

// What a fetch of a version text came to: the version, or why there is none.
struct VersionFetch {
    std::string version;
    std::optional<CheckFailure> failure;
};

// Fetched in the helper process: a check (the window runs one at every start and after every
// scan) leaves the HTTP and TLS libraries unmapped in the program.
VersionFetch FetchVersion(const std::string& url, std::size_t maxChars,
                          const http::Limits& limits) {
    VersionFetch fetch;
    std::string body;
    const http::Outcome outcome = http::FetchTextInHelper(url, body, limits);
    CheckFailure failure;
    failure.url = url;
    if (outcome.Done()) {
        const std::string text = VersionAnswer(body);
        if (IsUsableVersionText(text, maxChars)) {
            fetch.version = text;
            return fetch;
        }
        failure.problem = CheckProblem::kNotAVersion;
        failure.answer = body;
    } else if (outcome.failure == http::Failure::kServerError) {
        failure.problem = CheckProblem::kServerError;
        failure.httpStatus = outcome.status;
        failure.reason = outcome.reason;
    } else if (outcome.failure == http::Failure::kTooLarge) {
        failure.problem = CheckProblem::kTooLarge;
        failure.limit = limits.maxTextBytes;
    } else if (outcome.failure == http::Failure::kTimedOut) {
        failure.problem = CheckProblem::kTimedOut;
    } else {
        failure.problem = CheckProblem::kNoConnection;
        failure.reason = outcome.reason;
    }
    fetch.failure = failure;
    return fetch;
}

bool FileExists(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

void RemoveFile(const std::string& path) {
    std::error_code ignored;
    fs::remove(path, ignored);
}

// Fetches "<package url>.minisig" and checks the package file against it.
SignatureResult VerifyPackage(const std::string& packagePath, const std::string& packageUrl,
                              const std::string& signingKey) {
    http::Limits limits;
    limits.maxTextBytes = kMaxSignatureBytes;
    std::string signature;
    if (!http::FetchText(SignatureUrl(packageUrl), signature, limits).Done()) {
        signature.clear();
    }
    return VerifyFileSignature(packagePath, signature, signingKey);
}

bool ReadImage(const std::string& path, std::vector<std::uint8_t>& image) {
    std::string bytes;
    if (ReadBoundedFile(path, kMaxFirmwareImageBytes, bytes) != FileRead::kDone ||
        bytes.empty()) {
        return false;
    }
    image.assign(bytes.begin(), bytes.end());
    return true;
}

void Refuse(UpdateView& view, UpdateKind kind, int textNumber) {
    view.ShowCannotInstall(kind, LanguageText(textNumber));
}

bool HasKey(const UpdateSettings& settings) {
    return settings.signingKey.find_first_not_of(" \t\r\n") != std::string::npos;
}

} // namespace

std::string SoftwareVersionUrl(const std::string& upgradeUrl) {
    return upgradeUrl + "version";
}
std::string FirmwareVersionUrl(const std::string& firmwareUrl) {
    return firmwareUrl + "/mouse/version";
}
std::string SoftwarePackageName(const std::string& version) {
    return WithVersion(kSoftwarePackageFormat, version);
}
std::string SoftwarePackageUrl(const std::string& upgradeUrl, const std::string& version) {
    return upgradeUrl + "//" + SoftwarePackageName(version);
}
std::string InstallerFileName(const std::string& version) {
    return WithVersion(kInstallerNameFormat, version);
}
std::string FirmwarePackageName(const std::string& version) {
    return WithVersion(kFirmwarePackageFormat, version);
}
std::string FirmwarePackageUrl(const std::string& firmwareUrl, const std::string& version) {
    return firmwareUrl + "//mouse//" + FirmwarePackageName(version);
}
std::string FirmwareImageName(const std::string& version) {
    return WithVersion(kFirmwareImageFormat, version);
}
std::string SignatureUrl(const std::string& packageUrl) {
    return packageUrl + kSignatureSuffix;
}

std::string UpdateTempDir(const std::string& userDataDir) {
    std::string dir = userDataDir;
    if (!dir.empty() && dir.back() != '/') {
        dir += '/';
    }
    return dir + "temp/";
}

std::string FirmwareVersionLabel(const std::string& version) {
    const std::size_t length = utf8::Length(version);
    const std::string lastTwo = length >= 2 ? utf8::Mid(version, length - 2) : version;
    return utf8::Left(version, 1) + "." + lastTwo;
}

std::string UpdatePromptText(UpdateKind kind, const std::string& newestVersion) {
    const std::string version =
        kind == UpdateKind::kFirmware ? FirmwareVersionLabel(newestVersion) : newestVersion;
    return LanguageText(UpdateText::kNewVersion) + ":V" + version + ", " +
           LanguageText(UpdateText::kUpdateQuestion);
}

int UpdatePromptCaption(UpdateKind kind) {
    return kind == UpdateKind::kFirmware ? UpdateText::kFirmwareCaption
                                         : UpdateText::kSoftwareCaption;
}

std::string ProgressLine(int textNumber, int percent) {
    return LanguageText(textNumber) + ": " + std::to_string(percent) + "%";
}

bool CheckSoftwareUpdate(const UpdateSettings& settings, DeviceMainDef& state, UpdateView& view) {
    state.SetNewestSoftwareVersion("");
    const VersionFetch fetch =
        FetchVersion(SoftwareVersionUrl(settings.upgradeUrl), kMaxSoftwareVersionChars,
                     settings.limits);
    if (fetch.failure) {
        view.ShowCheckFailed(UpdateKind::kSoftware, *fetch.failure);
        return false;
    }
    const std::string& text = fetch.version;
    state.SetNewestSoftwareVersion(text);
    const int verdict = CompareVersions(settings.softwareVersion, text);
    if (verdict == kVersionNewer || verdict == kVersionShapeDiffers) {
        state.softwareState = 1;
        view.EnableSoftwareButton(true);
        view.SetSoftwareStatus(LanguageText(UpdateText::kNewVersion) + ": v" + text);
        view.NotifyUpdateAvailable(UpdateKind::kSoftware);
    } else {
        state.softwareState = 2;
        view.SetSoftwareStatus(LanguageText(UpdateText::kNoUpdate));
        view.EnableSoftwareButton(false);
    }
    return true;
}

bool CheckFirmwareUpdate(const UpdateSettings& settings, const std::string& mouseFirmwareVersion,
                         DeviceMainDef& state, UpdateView& view) {
    state.SetNewestFirmwareVersion("");
    if (settings.firmwareUrl.empty()) {
        return false;
    }
    const VersionFetch fetch = FetchVersion(FirmwareVersionUrl(settings.firmwareUrl),
                                            kMaxFirmwareVersionChars, settings.limits);
    if (fetch.failure) {
        view.ShowCheckFailed(UpdateKind::kFirmware, *fetch.failure);
        return false;
    }
    state.SetNewestFirmwareVersion(fetch.version);
    const std::string& newest = fetch.version;
    if (mouseFirmwareVersion.empty()) {
        return false;
    }
    const int verdict = CompareVersions(mouseFirmwareVersion, newest);
    if (verdict == kVersionNewer || verdict == kVersionShapeDiffers) {
        state.firmwareState = 1;
        view.SetFirmwareStatus(LanguageText(UpdateText::kNewVersion) + ": V" +
                               FirmwareVersionLabel(newest));
        view.EnableFirmwareButton(true);
        view.NotifyUpdateAvailable(UpdateKind::kFirmware);
    } else {
        state.firmwareState = 2;
        view.SetFirmwareStatus(LanguageText(UpdateText::kNoUpdate));
        view.EnableFirmwareButton(false);
    }
    return true;
}

UpdateOutcome DownloadSoftwareUpdate(const UpdateSettings& settings, const DeviceMainDef& state,
                                     UpdateView& view, InstallerLauncher& launcher) {
    const std::string version = state.NewestSoftwareVersion();
    if (!HasKey(settings)) {
        Refuse(view, UpdateKind::kSoftware, UpdateText::kNoSigningKey);
        return UpdateOutcome::kNoKey;
    }
    if (settings.userDataDir.empty()) {
        Refuse(view, UpdateKind::kSoftware, UpdateText::kNoDownloadFolder);
        return UpdateOutcome::kDownloadFailed;
    }
    const std::string name = SoftwarePackageName(version);
    const std::string url = SoftwarePackageUrl(settings.upgradeUrl, version);
    const std::string tempDir = UpdateTempDir(settings.userDataDir);
    const std::string packagePath = tempDir + name;
    const std::string installerPath = tempDir + InstallerFileName(version);

    // The download folder holds only what this task puts there: emptied before the download and
    // after every refusal. An installer left by an earlier run must never stand in for this
    // package's one.
    DownloadFolderLock folderLock(tempDir);
    EmptyDownloadFolder(tempDir);
    const auto refuse = [&](UpdateOutcome outcome, const std::string& reason) {
        EmptyDownloadFolder(tempDir);
        view.ShowCannotInstall(UpdateKind::kSoftware, reason);
        return outcome;
    };
    const http::Outcome downloaded = http::DownloadFile(
        url, packagePath, [&view](int percent) { view.ShowDownloadProgress(percent); },
        settings.limits);
    if (!downloaded.Done() || !FileExists(packagePath)) {
        return refuse(UpdateOutcome::kDownloadFailed, LanguageText(UpdateText::kNotDownloaded));
    }
    const SignatureResult check = VerifyPackage(packagePath, url, settings.signingKey);
    if (check != SignatureResult::kValid) {
        DebugLog(2, "software package %s rejected", packagePath.c_str());
        return refuse(UpdateOutcome::kSignatureRejected, DescribeSignatureResult(check));
    }
    const bool unpacked = ExtractArchive(packagePath, tempDir);
    RemoveFile(packagePath);
    if (!unpacked) {
        return refuse(UpdateOutcome::kNotUnpacked, LanguageText(UpdateText::kNotUnpacked));
    }
    if (!FileExists(installerPath)) {
        return refuse(UpdateOutcome::kMissingFile, LanguageText(UpdateText::kNoInstaller));
    }
    folderLock.PassToChildren();
    if (!launcher.Launch(installerPath)) {
        return refuse(UpdateOutcome::kNotStarted, LanguageText(UpdateText::kInstallerNotStarted));
    }
    launcher.EndProcess();
    return UpdateOutcome::kDone;
}

UpdateOutcome DownloadFirmwareUpdate(const UpdateSettings& settings, const DeviceMainDef& state,
                                     UpdateView& view, const FirmwareWriter& writeFirmware) {
    view.ShowFirmwareProgress(UpdateText::kDownloading, kProgressDownloading);
    if (!HasKey(settings)) {
        Refuse(view, UpdateKind::kFirmware, UpdateText::kNoSigningKey);
        return UpdateOutcome::kNoKey;
    }
    if (settings.userDataDir.empty()) {
        // Never clear a "temp" folder of the working directory.
        Refuse(view, UpdateKind::kFirmware, UpdateText::kNoDownloadFolder);
        return UpdateOutcome::kDownloadFailed;
    }
    const std::string version = state.NewestFirmwareVersion();
    const std::string name = FirmwarePackageName(version);
    const std::string url = FirmwarePackageUrl(settings.firmwareUrl, version);
    const std::string tempDir = UpdateTempDir(settings.userDataDir);
    const std::string packagePath = tempDir + name;
    const std::string imagePath = tempDir + FirmwareImageName(version);

    DownloadFolderLock folderLock(tempDir);
    EmptyDownloadFolder(tempDir);
    const auto refuse = [&](UpdateOutcome outcome, const std::string& reason) {
        EmptyDownloadFolder(tempDir);
        view.ShowCannotInstall(UpdateKind::kFirmware, reason);
        return outcome;
    };
    const http::Outcome downloaded = http::DownloadFile(
        url, packagePath, [&view](int percent) { view.ShowDownloadProgress(percent); },
        settings.limits);
    if (!downloaded.Done() || !FileExists(packagePath)) {
        return refuse(UpdateOutcome::kDownloadFailed, LanguageText(UpdateText::kNotDownloaded));
    }
    const SignatureResult check = VerifyPackage(packagePath, url, settings.signingKey);
    if (check != SignatureResult::kValid) {
        DebugLog(2, "firmware package %s rejected", packagePath.c_str());
        return refuse(UpdateOutcome::kSignatureRejected, DescribeSignatureResult(check));
    }
    view.ShowFirmwareProgress(UpdateText::kPreparing, kProgressUnpacking);
    const bool unpacked = ExtractArchive(packagePath, tempDir);
    RemoveFile(packagePath);
    if (!unpacked) {
        return refuse(UpdateOutcome::kNotUnpacked, LanguageText(UpdateText::kNotUnpacked));
    }
    std::vector<std::uint8_t> image;
    const bool readable = FileExists(imagePath) && ReadImage(imagePath, image);
    EmptyDownloadFolder(tempDir); // the image is in memory now
    if (!readable) {
        return refuse(UpdateOutcome::kMissingFile, LanguageText(UpdateText::kNoFirmwareImage));
    }
    view.ShowFirmwareProgress(UpdateText::kPreparing, kProgressWriting);
    const bool written =
        writeFirmware && writeFirmware(image, [&view](int textNumber, int percent) {
            view.ShowFirmwareProgress(textNumber, percent);
        });
    view.ShowFirmwareProgress(UpdateText::kFinished, kProgressFinished);
    return written ? UpdateOutcome::kDone : UpdateOutcome::kWriteFailed;
}
