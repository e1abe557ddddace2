#include "update/UpdateClient.h"

#include "i18n/LanguageText.h"
#include "platform/DebugLog.h"
#include "platform/Utf8.h"
#include "update/ArchiveExtract.h"
#include "update/HttpClient.h"
#include "update/InstallerLauncher.h"
#include "update/PackageSignature.h"
#include "update/UpdateTexts.h"
#include "update/VersionCompare.h"
#include "worker/DeviceMainDef.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// A version text the server sent: within the length limit and usable inside a file name.
bool IsUsableVersionText(const std::string& text, std::size_t maxChars) {
    const std::size_t length = utf8::Length(text);
    if (length < 1 || length > maxChars) {
        return false;
    }
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) {
            return false;
        }
    }
    return true;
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
    std::string signature;
    if (http::FetchText(SignatureUrl(packageUrl), signature, kMaxSignatureBytes) != http::kDone) {
        signature.clear();
    }
    return VerifyFileSignature(packagePath, signature, signingKey);
}

bool ReadImage(const std::string& path, std::vector<std::uint8_t>& image) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    if (error || size == 0 || size > kMaxFirmwareImageBytes) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    image.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return in.good() || in.eof() ? !image.empty() : false;
}

std::string NoKeyReason() {
    return DescribeSignatureResult(SignatureResult::kNoKey);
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
    std::string text;
    if (http::FetchText(SoftwareVersionUrl(settings.upgradeUrl), text) != http::kDone ||
        !IsUsableVersionText(text, kMaxSoftwareVersionChars)) {
        return false;
    }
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
    std::string text;
    if (http::FetchText(FirmwareVersionUrl(settings.firmwareUrl), text) == http::kDone &&
        IsUsableVersionText(text, kMaxFirmwareVersionChars)) {
        state.SetNewestFirmwareVersion(text);
    }
    const std::string newest = state.NewestFirmwareVersion();
    if (newest.empty() || mouseFirmwareVersion.empty()) {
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
    if (settings.signingKey.find_first_not_of(" \t\r\n") == std::string::npos) {
        view.ShowCannotInstall(UpdateKind::kSoftware, NoKeyReason());
        return UpdateOutcome::kNoKey;
    }
    if (settings.userDataDir.empty()) {
        view.ShowCannotInstall(UpdateKind::kSoftware, "No folder for downloads.");
        return UpdateOutcome::kDownloadFailed;
    }
    const std::string name = SoftwarePackageName(version);
    const std::string url = SoftwarePackageUrl(settings.upgradeUrl, version);
    const std::string tempDir = UpdateTempDir(settings.userDataDir);
    const std::string packagePath = tempDir + name;
    const std::string installerPath = tempDir + InstallerFileName(version);

    std::error_code error;
    fs::create_directories(tempDir, error);
    RemoveFile(packagePath);
    // An installer left by an earlier run must never stand in for this package's one.
    RemoveFile(installerPath);
    const int downloaded = http::DownloadFile(
        url, packagePath, [&view](int percent) { view.ShowDownloadProgress(percent); });
    if (downloaded != http::kDone || !FileExists(packagePath)) {
        view.ShowCannotInstall(UpdateKind::kSoftware, "The package could not be downloaded.");
        return UpdateOutcome::kDownloadFailed;
    }
    const SignatureResult check = VerifyPackage(packagePath, url, settings.signingKey);
    if (check != SignatureResult::kValid) {
        DebugLog(2, "software package %s rejected", packagePath.c_str());
        view.ShowCannotInstall(UpdateKind::kSoftware, DescribeSignatureResult(check));
        return UpdateOutcome::kSignatureRejected;
    }
    if (!ExtractArchive(packagePath, tempDir)) {
        view.ShowCannotInstall(UpdateKind::kSoftware, "The package could not be unpacked.");
        return UpdateOutcome::kNotUnpacked;
    }
    RemoveFile(packagePath);
    if (!FileExists(installerPath)) {
        view.ShowCannotInstall(UpdateKind::kSoftware, "The package holds no installer.");
        return UpdateOutcome::kMissingFile;
    }
    if (!launcher.Launch(installerPath)) {
        view.ShowCannotInstall(UpdateKind::kSoftware, "The installer could not be started.");
        return UpdateOutcome::kNotStarted;
    }
    launcher.EndProcess();
    return UpdateOutcome::kDone;
}

UpdateOutcome DownloadFirmwareUpdate(const UpdateSettings& settings, const DeviceMainDef& state,
                                     UpdateView& view, const FirmwareWriter& writeFirmware) {
    view.ShowFirmwareProgress(UpdateText::kDownloading, kProgressDownloading);
    if (settings.signingKey.find_first_not_of(" \t\r\n") == std::string::npos) {
        view.ShowCannotInstall(UpdateKind::kFirmware, NoKeyReason());
        return UpdateOutcome::kNoKey;
    }
    if (settings.userDataDir.empty()) {
        return UpdateOutcome::kDownloadFailed; // never clear a "temp" folder of the working
                                               // directory
    }
    const std::string version = state.NewestFirmwareVersion();
    const std::string name = FirmwarePackageName(version);
    const std::string url = FirmwarePackageUrl(settings.firmwareUrl, version);
    const std::string tempDir = UpdateTempDir(settings.userDataDir);
    const std::string packagePath = tempDir + name;
    const std::string imagePath = tempDir + FirmwareImageName(version);

    std::error_code error;
    fs::remove_all(tempDir, error);
    fs::create_directories(tempDir, error);
    const int downloaded = http::DownloadFile(
        url, packagePath, [&view](int percent) { view.ShowDownloadProgress(percent); });
    if (downloaded != http::kDone || !FileExists(packagePath)) {
        return UpdateOutcome::kDownloadFailed;
    }
    const SignatureResult check = VerifyPackage(packagePath, url, settings.signingKey);
    if (check != SignatureResult::kValid) {
        DebugLog(2, "firmware package %s rejected", packagePath.c_str());
        view.ShowCannotInstall(UpdateKind::kFirmware, DescribeSignatureResult(check));
        return UpdateOutcome::kSignatureRejected;
    }
    view.ShowFirmwareProgress(UpdateText::kPreparing, kProgressUnpacking);
    if (!ExtractArchive(packagePath, tempDir)) {
        return UpdateOutcome::kNotUnpacked;
    }
    RemoveFile(packagePath);
    std::vector<std::uint8_t> image;
    if (!FileExists(imagePath) || !ReadImage(imagePath, image)) {
        return UpdateOutcome::kMissingFile;
    }
    view.ShowFirmwareProgress(UpdateText::kPreparing, kProgressWriting);
    const bool written =
        writeFirmware && writeFirmware(image, [&view](int textNumber, int percent) {
            view.ShowFirmwareProgress(textNumber, percent);
        });
    RemoveFile(imagePath);
    view.ShowFirmwareProgress(UpdateText::kFinished, kProgressFinished);
    return written ? UpdateOutcome::kDone : UpdateOutcome::kWriteFailed;
}
