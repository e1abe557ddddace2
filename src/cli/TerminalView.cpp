#include "cli/TerminalView.h"

#include "i18n/LanguageText.h"

#include <unistd.h>

namespace {
constexpr int kBarWidth = 30;
const char* const kDefaultProgressText = "Writing firmware";
} // namespace

TerminalView::TerminalView(std::FILE* out, bool verbose)
    : out_(out), verbose_(verbose), tty_(isatty(fileno(out)) != 0) {}

void TerminalView::SetBattery(int deviceType, int batteryA, int batteryB) {
    std::lock_guard<std::mutex> guard(lock_);
    batteries_[deviceType] = {batteryA, batteryB};
}

void TerminalView::SetDeviceState(int deviceType, int mode, int online) {
    std::lock_guard<std::mutex> guard(lock_);
    states_[deviceType].mode = mode;
    states_[deviceType].online = online;
}

void TerminalView::SetDeviceVersion(int deviceType, int releaseNumber) {
    std::lock_guard<std::mutex> guard(lock_);
    states_[deviceType].releaseNumber = releaseNumber;
}

void TerminalView::ShowConnectionText(int textNumber) {
    std::lock_guard<std::mutex> guard(lock_);
    connectionText_ = textNumber;
}

void TerminalView::ShowMessage(int titleText, int messageText) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        messages_.emplace_back(titleText, messageText);
    }
    if (verbose_) {
        std::fprintf(stderr, "message: %s: %s\n", LanguageText(titleText).c_str(),
                     LanguageText(messageText).c_str());
    }
}

void TerminalView::ShowReceiverVersion(int /*labelText*/, const std::string& version,
                                       int /*secondLineText*/) {
    std::lock_guard<std::mutex> guard(lock_);
    receiverVersion_ = version;
}

void TerminalView::MacroTruncated(int keptEvents, int totalEvents) {
    std::fprintf(stderr,
                 "mousectl: warning: the macro has %d events; one upload carries %d, the rest "
                 "was not sent\n",
                 totalEvents, keptEvents);
}

void TerminalView::FirmwareProgress(int textNumber, int percent) {
    Progress(textNumber, percent);
}

void TerminalView::ShowFirmwareProgress(int textNumber, int percent) {
    Progress(textNumber, percent);
}

void TerminalView::Progress(int textNumber, int percent) {
    std::lock_guard<std::mutex> guard(lock_);
    if (percent == lastPercent_) {
        return;
    }
    lastPercent_ = percent;
    std::string text = LanguageText(textNumber);
    if (text.empty()) {
        text = kDefaultProgressText;
    }
    if (!tty_) {
        // Plain lines: one per tenth, and the end.
        if (percent / 10 != lastPrintedTenth_ || percent == 100) {
            lastPrintedTenth_ = percent / 10;
            std::fprintf(out_, "%s: %d%%\n", text.c_str(), percent);
            std::fflush(out_);
        }
        return;
    }
    const int clamped = percent < 0 ? 0 : percent > 100 ? 100 : percent;
    const int filled = clamped * kBarWidth / 100;
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(kBarWidth - filled), '.');
    std::fprintf(out_, "\r%s [%s] %3d%%", text.c_str(), bar.c_str(), clamped);
    std::fflush(out_);
    progressOpen_ = true;
}

void TerminalView::FinishProgress() {
    std::lock_guard<std::mutex> guard(lock_);
    if (progressOpen_) {
        std::fprintf(out_, "\n");
        progressOpen_ = false;
    }
    lastPercent_ = -1;
    lastPrintedTenth_ = -1;
}

void TerminalView::ShowDownloadProgress(int percent) {
    if (verbose_) {
        std::fprintf(stderr, "download: %d%%\n", percent);
    }
}

void TerminalView::CommandFailed() {
    std::lock_guard<std::mutex> guard(lock_);
    ++failures_;
}

void TerminalView::ClearDeviceList() {
    std::lock_guard<std::mutex> guard(lock_);
    models_.clear();
}

void TerminalView::AddDevice(const std::string& name, int deviceType,
                             const std::string& /*image*/) {
    std::lock_guard<std::mutex> guard(lock_);
    models_.push_back({name, deviceType});
}

void TerminalView::ShowProfileName(const std::string& text) {
    std::lock_guard<std::mutex> guard(lock_);
    profileName_ = text;
}

void TerminalView::SetSoftwareStatus(const std::string& text) {
    std::lock_guard<std::mutex> guard(lock_);
    softwareStatus_ = text;
    checkFailures_.erase(UpdateKind::kSoftware);
}

void TerminalView::SetFirmwareStatus(const std::string& text) {
    std::lock_guard<std::mutex> guard(lock_);
    firmwareStatus_ = text;
    checkFailures_.erase(UpdateKind::kFirmware);
}

void TerminalView::NotifyUpdateAvailable(UpdateKind kind) {
    std::lock_guard<std::mutex> guard(lock_);
    (kind == UpdateKind::kSoftware ? softwareAvailable_ : firmwareAvailable_) = true;
}

void TerminalView::ShowCannotInstall(UpdateKind /*kind*/, const std::string& reason) {
    std::lock_guard<std::mutex> guard(lock_);
    cannotInstall_ = reason;
}

void TerminalView::ShowCheckFailed(UpdateKind kind, const CheckFailure& failure) {
    std::lock_guard<std::mutex> guard(lock_);
    checkFailures_[kind] = failure;
}

std::optional<CheckFailure> TerminalView::LastCheckFailure(UpdateKind kind) const {
    std::lock_guard<std::mutex> guard(lock_);
    const auto found = checkFailures_.find(kind);
    if (found == checkFailures_.end()) {
        return std::nullopt;
    }
    return found->second;
}

int TerminalView::FailureCount() const {
    std::lock_guard<std::mutex> guard(lock_);
    return failures_;
}

void TerminalView::ClearFailures() {
    std::lock_guard<std::mutex> guard(lock_);
    failures_ = 0;
}

int TerminalView::ConnectionText() const {
    std::lock_guard<std::mutex> guard(lock_);
    return connectionText_;
}

std::string TerminalView::ReceiverVersion() const {
    std::lock_guard<std::mutex> guard(lock_);
    return receiverVersion_;
}

std::string TerminalView::ProfileName() const {
    std::lock_guard<std::mutex> guard(lock_);
    return profileName_;
}

std::string TerminalView::SoftwareStatus() const {
    std::lock_guard<std::mutex> guard(lock_);
    return softwareStatus_;
}

std::string TerminalView::FirmwareStatus() const {
    std::lock_guard<std::mutex> guard(lock_);
    return firmwareStatus_;
}

bool TerminalView::UpdateAvailable(UpdateKind kind) const {
    std::lock_guard<std::mutex> guard(lock_);
    return kind == UpdateKind::kSoftware ? softwareAvailable_ : firmwareAvailable_;
}

std::string TerminalView::CannotInstallReason() const {
    std::lock_guard<std::mutex> guard(lock_);
    return cannotInstall_;
}

std::vector<ViewModel> TerminalView::Models() const {
    std::lock_guard<std::mutex> guard(lock_);
    return models_;
}

std::map<int, ViewDeviceState> TerminalView::DeviceStates() const {
    std::lock_guard<std::mutex> guard(lock_);
    return states_;
}

std::map<int, std::pair<int, int>> TerminalView::Batteries() const {
    std::lock_guard<std::mutex> guard(lock_);
    return batteries_;
}

std::vector<std::pair<int, int>> TerminalView::Messages() const {
    std::lock_guard<std::mutex> guard(lock_);
    return messages_;
}
