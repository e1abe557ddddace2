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
} // namespace UpdateText
