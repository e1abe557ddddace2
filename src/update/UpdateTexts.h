#pragma once
// Language text numbers used by the update client.

namespace UpdateText {
inline constexpr int kFirmwareCaption = 551; // firmware prompt caption
inline constexpr int kNoUpdate = 580;        // status line when nothing newer exists (and at start)
inline constexpr int kSoftwareCaption = 581; // software prompt caption
inline constexpr int kNewVersion = 582;      // "new version" label of status lines and prompts
inline constexpr int kUpdateQuestion = 583;  // prompt question
inline constexpr int kDownloading = 590;     // firmware popup: downloading (also the download line)
inline constexpr int kPreparing = 591;       // firmware popup: unpacking and preparing the mouse
inline constexpr int kWriting = 592;         // firmware popup: transfer progress
inline constexpr int kFinished = 593;        // firmware popup: done

// Failed checks: "<kCheckFailed>: <reason>".
inline constexpr int kCheckFailed = 850;
inline constexpr int kNoConnection = 851;
inline constexpr int kServerError = 852; // followed by " (HTTP <status>)"
inline constexpr int kNotAVersion = 853;
inline constexpr int kTimedOut = 854;

// Why a package was not installed or flashed.
inline constexpr int kSignatureValid = 855;
inline constexpr int kNoSigningKey = 856;
inline constexpr int kBadSigningKey = 857;
inline constexpr int kNoSignature = 858;
inline constexpr int kMalformedSignature = 859;
inline constexpr int kWrongSigningKey = 860;
inline constexpr int kUnreadablePackage = 861;
inline constexpr int kSignatureMismatch = 862;
inline constexpr int kNotVerified = 863;
inline constexpr int kNotDownloaded = 864;
inline constexpr int kNotUnpacked = 865;
inline constexpr int kNoInstaller = 866;
inline constexpr int kInstallerNotStarted = 867;
inline constexpr int kNoDownloadFolder = 868;
inline constexpr int kNoFirmwareImage = 869;
} // namespace UpdateText
