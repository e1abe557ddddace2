/*
 * Runs the main window: it builds the pages, hands control notifications and window messages to
 * whoever deals with them, and keeps the tray icon, popups and texts up to date. FindRoute names a
 * target for each control, which is either the frame code here or a registered page handler. Slow
 * work is not done here but queued as tasks for the core's worker, which OnInitDialog starts and
 * DestroyWindow stops. Plug events pass through a locked queue, with one window message posted for
 * each.
 */
#include "ui/main/DeviceMainDlg.h"

#include "i18n/ComposedText.h"
#include "i18n/LanguageText.h"
#include "platform/Settings.h"
#include "ui/UiTexts.h"
#include "ui/dialogs/AboutDlg.h"
#include "ui/dialogs/DPIMsgDlg.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/SaveWaitDlg.h"
#include "ui/dui/DUI.h"
#include "ui/dui/UiThread.h"
#include "ui/main/FrameIds.h"
#include "ui/main/FrameLayout.h"
#include "ui/main/WindowMessages.h"
#include "worker/DeviceMainDef.h"
#include "worker/DeviceTask.h"

#include <QDesktopServices>
#include <QFile>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QUrl>

#include <cstdio>
#include <cstdlib>

namespace ui {

using namespace frame;
using namespace frame_layout;

namespace {

constexpr int kStartDeviceType = 101;
// Update prompt (message 1692, wParam 1 software / 2 firmware) and the download line.
constexpr int kUpdateSoftware = 1;
constexpr int kUpdateFirmware = 2;
constexpr int kModalFirstButton = 1;
constexpr int kFirmwareCaptionText = 551;
constexpr int kSoftwareCaptionText = 581;
constexpr int kUpdateQuestionText = 583;
constexpr int kDownloadingText = 590;
constexpr int kSoftwareStatusLine = 275;

constexpr int kNoMouseSettingsText = 760;

// The desktop's mouse settings programs, tried in turn: program and its one argument.
struct MouseSettingsCommand {
    const char* program;
    // Null for a program that is started without an argument.
    const char* argument;
};
constexpr MouseSettingsCommand kMouseSettingsCommands[] = {
    {"gnome-control-center", "mouse"},  {"systemsettings", "kcm_mouse"},
    {"kcmshell6", "kcm_mouse"},         {"kcmshell5", "mouse"},
    {"xfce4-mouse-settings", nullptr},  {"cinnamon-settings", "mouse"},
    {"mate-mouse-properties", nullptr}, {"lxqt-config-input", nullptr},
};

} // namespace

// Fills the function members with their real actions: ending the process, opening links, message
// boxes, starting programs. The rest of the class goes through these members, so replacing one
// changes the behaviour everywhere it is used.
DeviceMainDlg::DeviceMainDlg(MainCoreLink& core) : core_(core) {
    exit_ = [](int code) {
        // _Exit runs no destructors or exit handlers and need not write out buffered output, so
        // the C streams are flushed first.
        std::fflush(nullptr);
        std::_Exit(code);
    };
    openUrl_ = [](const std::string& url) {
        return QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
    };
    messageBox_ = [this](const std::string& title, const std::string& message, int kind) {
        return ShowMessageBox(this, title, message, kind);
    };
    startProgram_ = [](const std::string& program, const std::vector<std::string>& arguments) {
        QStringList list;
        for (const std::string& argument : arguments) {
            list << QString::fromStdString(argument);
        }
        // Detached, so the program goes on when this one ends. The result tells only whether it
        // could be started, which OpenMouseSettings uses to move on to the next.
        return QProcess::startDetached(QString::fromStdString(program), list);
    };
    about_ = [this] { ShowAboutDialog(this, core_.ReleaseNumber(0)); };
    trayAvailable_ = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    dragBand_ = kCaptionHeight;
}

DeviceMainDlg::~DeviceMainDlg() {
    RemoveTray();
}

void DeviceMainDlg::CreateMain() {
    // Right to left for Arabic: the whole window is laid out mirrored.
    DUI::ApplyLanguageDirection();
    Create(nullptr, DUI::Manager::GetDeviceName(), DUI::kWsPopupWindow, 0,
           QRect(0, 0, kWidth, kHeight));
    CenterWindow();
}

void DeviceMainDlg::SetPageHandler(RouteTarget target, PageHandler* handler) {
    // Stores the bare pointer without taking ownership, so the handler must live as long as it is
    // registered. A second call for a target replaces the first, and null leaves the target
    // without a handler.
    handlers_[target] = handler;
}

DUI::MTabLayout* DeviceMainDlg::Page(int pageId) const {
    return Ctrl<DUI::MTabLayout>(pageId);
}

// ------------------------------------------------------------------ building

void DeviceMainDlg::InitUI() {
    // The frame and the window's own pages are set up before the handlers get their turn, so
    // InitPage can count on them.
    InitFrame();
    InitPages();
    InitHomePage();
    InitInfoPage();
    for (auto& [target, handler] : handlers_) {
        if (handler != nullptr) {
            handler->InitPage();
        }
    }
    RefreshVersionLines();
}

// ------------------------------------------------------------------ layout

void DeviceMainDlg::UISize() {
    // Runs again after each change of language, so sizing must give the same result however often
    // it is repeated.
    SizeFrame();
    SizeHomePage();
    SizeInfoPage();
    for (auto& [target, handler] : handlers_) {
        if (handler != nullptr) {
            handler->SizePage();
        }
    }
}

void DeviceMainDlg::RefreshPage(RouteTarget target) {
    DUI_ON_UI_THREAD(RefreshPage(target));
    // Looked up with find, as the index operator would add an empty entry for a target that has no
    // handler.
    auto found = handlers_.find(target);
    if (found != handlers_.end() && found->second != nullptr) {
        found->second->Refresh();
    }
}
// ------------------------------------------------------------------ first show and end

int DeviceMainDlg::OnInitDialog() {
    DUI::MDialog::OnInitDialog();
    setProperty(DUI::Manager::GetDeviceName().c_str(), 1);
    // A PNG read as one (QIcon(path) asks every image plug-in what the file is, and they all stay
    // loaded); an older skin has only the ICO.
    const QString skin = QString::fromStdString(DUI::Manager::GetSkinDir());
    const QString pngPath = skin + QStringLiteral("DeviceDriver.png");
    const QString icoPath = skin + QStringLiteral("DeviceDriver.ico");
    QIcon icon;
    if (QFile::exists(pngPath)) {
        icon.addPixmap(DUI::Theme::ImageFile(pngPath));
    } else if (QFile::exists(icoPath)) {
        icon = QIcon(icoPath);
    }
    // Catches both a skin with neither file and a PNG that gave no picture, since addPixmap
    // ignores an empty pixmap.
    if (icon.isNull()) {
        icon = DUI::Theme::AppIcon();
    }
    AddTray();
    // There may be no tray icon, and the window has to work without one.
    if (tray_ != nullptr) {
        tray_->setIcon(icon);
    }
    SetIcon(icon);
    dpiPopup_ = std::make_unique<DPIMsgDlg>();
    dpiPopup_->CreateHidden(this);
    // Read by the scan queued below, which stores the type it picks: written only if it does not.
    core_.HoldSetting(kSettingDeviceType, kStartDeviceType);
    // The catalogue is loaded and both tasks are queued before the worker starts, so it finds its
    // definitions and its first work in place.
    core_.LoadCatalogue();
    core_.RegisterDeviceNotifications();
    core_.Queue(kTaskScanAndRefresh);
    core_.Queue(kTaskCheckSoftware);
    // A worker that is already running is left alone and simply receives the new tasks.
    if (!core_.WorkerRunning()) {
        core_.StartWorker();
    }
    SetMTimer(kAnimationTimer);
    return 1;
}

void DeviceMainDlg::DestroyWindow() {
    // The worker stops first, before the popups, the tray icon and the device list that its tasks
    // may lead to are taken down.
    if (core_.WorkerRunning()) {
        core_.StopWorker();
    }
    RemoveTray();
    ClearDeviceList();
    if (dpiPopup_ != nullptr) {
        // The popup's window is closed before its object is freed. The empty pointer then makes
        // ShowDpiPopup do nothing, and a second call of this method skips the step.
        dpiPopup_->DestroyWindow();
        dpiPopup_.reset();
    }
    if (saveWait_ != nullptr) {
        saveWait_->DestroyWindow();
        saveWait_.reset();
    }
    DUI::MDialog::DestroyWindow();
}
// ------------------------------------------------------------------ notifications

DUI::MsgParam DeviceMainDlg::OnMessage(int id, int code, DUI::MsgParam value,
                                       DUI::MsgParam extra) {
    const std::optional<Route> route = FindRoute(id);
    // Most routes take clicks only; a route marked anyCode also gets the other notifications of
    // its control. A result of 0 means that nobody handled the message.
    if (!route || (!route->anyCode && code != DUI::kNotifyClick)) {
        return 0;
    }
    switch (route->target) {
    case RouteTarget::kFrame:
        return OnFrameMessage(id, code, value);
    case RouteTarget::kIgnored:
        // Reported as handled, unlike a control without a route, which gives 0.
        return 1;
    default: {
        auto found = handlers_.find(route->target);
        if (found == handlers_.end() || found->second == nullptr) {
            return 0;
        }
        return found->second->OnPageMessage(id, code, value, extra);
    }
    }
}

// The value matters for two controls only: the tab strip sends the page to switch to and the
// device list the entry to open. The links are fetched for each message, so they follow the
// catalogue.
DUI::MsgParam DeviceMainDlg::OnFrameMessage(int id, int /*code*/, DUI::MsgParam value) {
    const AppLinks links = core_.Links();
    switch (id) {
    case kTabStrip:
        SwitchPage(static_cast<int>(value));
        return 1;
    case kWebsite:
        OpenLink(links.website, true);
        return 1;
    case kLinkWebsite:
        OpenLink(links.website, false);
        return 1;
    case kLinkFeedback:
        OpenLink(links.feedback, false);
        return 1;
    case kLinkQa:
        OpenLink(links.qa, false);
        return 1;
    case kClose:
        Close();
        return 1;
    case kMinimise:
        ShowWindow(DUI::kSwMinimize);
        return 1;
    case kMaximise:
        ToggleMaximise();
        return 1;
    case kSettings:
        ShowSettingsPage();
        return 1;
    case kProfileButton:
        // Checked at the click, as the device can be unplugged while the button is in view.
        if (!UsableDeviceSelected()) {
            MessageBoxText(ui_text::kNoticeTitle, ui_text::kNotConnected, kMessageBoxOneButton);
        } else if (openProfiles_) {
            openProfiles_();
        }
        return 1;
    case kDeviceList:
        OpenDevice(static_cast<int>(value));
        return 1;
    case kPrevious:
    case kNext:
        if (auto* list = Ctrl<DUI::CDeviceList>(kDeviceList)) {
            // Done before either scroll, so no entry stays selected while the list moves.
            list->SetSelectIndex(-1);
            if (id == kNext) {
                list->ScrollNext();
            } else {
                list->ScrollPrevious();
            }
        }
        return 1;
    case kMouseSettings:
        OpenMouseSettings();
        return 1;
    default:
        return 0;
    }
}
// ------------------------------------------------------------------ window messages

DUI::MsgParam DeviceMainDlg::OnWindowMessage(uint32_t message, DUI::MsgParam wParam,
                                             DUI::MsgParam lParam) {
    // Gives 0 when the page has no handler, which the cases below read as "not dealt with" and
    // answer with their own fallback.
    auto toPage = [&](RouteTarget target) -> DUI::MsgParam {
        auto found = handlers_.find(target);
        if (found == handlers_.end() || found->second == nullptr) {
            return 0;
        }
        return found->second->OnPageWindowMessage(message, wParam, lParam);
    };
    switch (message) {
    case kWmDeviceChange: {
        // Other device changes, and those that concern no device interface, leave the queue
        // untouched.
        if ((wParam != kDeviceArrival && wParam != kDeviceRemoval) ||
            lParam != kDeviceInterfaceType) {
            return 0;
        }
        std::pair<std::string, bool> event;
        {
            // The lock covers only the taking of one event. Holding it during PlugEvent would
            // block PostPlugEvent for as long as the core works, and would deadlock if the call
            // led back there on the same thread.
            std::lock_guard<std::mutex> guard(plugLock_);
            // Each message takes one event from the front, so events are handled in the order they
            // came. The path and direction come from the queue, as the message's numbers cannot
            // carry a path.
            if (plugEvents_.empty()) {
                return 0;
            }
            event = plugEvents_.front();
            plugEvents_.pop_front();
        }
        core_.PlugEvent(event.first, event.second);
        return 0;
    }
    case kWmRawInput:
        // The keys page is asked first, and the macro page sees the input only if the keys page
        // returned 0.
        return toPage(RouteTarget::kKeys) != 0 ? 1 : toPage(RouteTarget::kMacro);
    case kWmCommand:
        if (wParam == kCommandQuit) {
            EndProcess();
            return 0;
        }
        if (wParam == kCommandAbout) {
            about_();
            return 0;
        }
        return DefWindowMessage(message, wParam, lParam);
    case kWmTrayCallback:
        if (lParam == kTrayLeftDown || lParam == kTrayLeftDoubleClick) {
            RestoreFromTray();
        } else if (lParam == kTrayRightUp) {
            ShowTrayMenu();
        }
        return 0;
    case kWmQuit:
        // A quit message without the agreed number is ignored, so a stray message with the same id
        // does not end the program.
        if (lParam == kQuitMagic) {
            EndProcess();
        }
        return 0;
    case kWmUpdateFound:
        // The settings page may deal with the update itself; the question is asked only when it
        // returns 0.
        if (toPage(RouteTarget::kSettings) != 0) {
            return 1;
        }
        AskForUpdate(static_cast<int>(wParam));
        return 0;
    case kWmDownloadProgress:
        // The line in the frame is a fallback for when the settings page does not show the
        // progress. The percentage arrives in lParam, so 42 is shown as "42%" behind the label.
        if (toPage(RouteTarget::kSettings) == 0) {
            if (auto* line = Ctrl<DUI::MControlFont>(kSoftwareStatusLine)) {
                line->SetTitle(LabelledValue(LanguageText(kDownloadingText),
                                             std::to_string(lParam) + "%"));
            }
        }
        return 0;
    case kWmProfileRequest:
        return toPage(RouteTarget::kProfiles);
    case kWmMacroListMenu:
    case kWmInsertMenu:
    case kWmEventMenu:
        return toPage(RouteTarget::kMacro);
    case kWmRebindTexts:
        // The texts are renewed first, and the message still goes on to the default handling.
        RebindTexts();
        return DefWindowMessage(message, wParam, lParam);
    case DUI::kWmClose:
        Close();
        return 0;
    default:
        return DefWindowMessage(message, wParam, lParam);
    }
}

int DeviceMainDlg::OnNcActivate(bool /*active*/) {
    return 0;
}

void DeviceMainDlg::OnTimer(int /*id*/) {}

void DeviceMainDlg::AskForUpdate(int kind) {
    const bool software = kind == kUpdateSoftware;
    // The flag above is false for firmware and for an unknown kind alike, so without this check an
    // unknown number would offer a firmware upgrade.
    if (kind != kUpdateSoftware && kind != kUpdateFirmware) {
        return;
    }
    const int answer = MessageBoxText(software ? kSoftwareCaptionText : kFirmwareCaptionText,
                                      kUpdateQuestionText, kMessageBoxTwoButtons);
    // Any other result, such as the second button, queues nothing.
    if (answer == kModalFirstButton) {
        core_.Queue(software ? kTaskDownloadSoftware : kTaskUpgradeFirmware);
    }
}

// Keeps the event's details in the queue and uses the message only to wake the window. An arrival
// followed by a removal of the same path gives two entries and two messages, handled in that
// order.
void DeviceMainDlg::PostPlugEvent(const std::string& path, bool arrival) {
    {
        // The event must be queued before the message is posted. A message that found the queue
        // empty would be dropped, and the event would lie there until the next one. The lock is
        // released before posting.
        std::lock_guard<std::mutex> guard(plugLock_);
        plugEvents_.emplace_back(path, arrival);
    }
    PostMessage(kWmDeviceChange, arrival ? kDeviceArrival : kDeviceRemoval, kDeviceInterfaceType);
}
// ------------------------------------------------------------------ helpers for pages

int DeviceMainDlg::MessageBox(const std::string& title, const std::string& message, int kind) {
    return messageBox_(title, message, kind);
}

int DeviceMainDlg::MessageBoxText(int titleText, int messageText, int kind) {
    return MessageBox(LanguageText(titleText), LanguageText(messageText), kind);
}

void DeviceMainDlg::ShowDpiPopup(int dpi, const std::string& profileName) {
    // The popup exists only between OnInitDialog and DestroyWindow, so a value that arrives
    // outside that time is dropped.
    if (dpiPopup_ != nullptr && core_.ShowsDpiTips()) {
        dpiPopup_->ShowValue(dpi, profileName);
    }
}

void DeviceMainDlg::ShowSaveWait() {
    DUI_ON_UI_THREAD(ShowSaveWait());
    if (!core_.ShowsSaveTips()) {
        return;
    }
    // Made on first use and then kept, so later saves show the same dialog again until
    // DestroyWindow removes it.
    if (saveWait_ == nullptr) {
        saveWait_ = std::make_unique<SaveWaitDlg>();
        saveWait_->CreateShown(this);
    }
    saveWait_->ShowWait();
}
// Tries the programs in the order of the table and stops at the first that starts. The user sees a
// message only when all of them have failed.
void DeviceMainDlg::OpenMouseSettings() {
    std::string tried;
    for (const MouseSettingsCommand& command : kMouseSettingsCommands) {
        std::vector<std::string> arguments;
        if (command.argument != nullptr) {
            arguments.emplace_back(command.argument);
        }
        if (startProgram_(command.program, arguments)) {
            return;
        }
        // Collects the names for that message, as in "gnome-control-center, systemsettings". The
        // name is wrapped in a string because two character pointers cannot be added.
        tried += (tried.empty() ? "" : ", ") + std::string(command.program);
    }
    MessageBox(LanguageText(ui_text::kNoticeTitle),
               FillText(LanguageText(kNoMouseSettingsText), tried), kMessageBoxOneButton);
}

void DeviceMainDlg::RebindTexts() {
    DUI_ON_UI_THREAD(RebindTexts());
    // Set before any text is replaced, so the layout pass at the end already works in the new
    // direction.
    DUI::ApplyLanguageDirection();
    // Pairs of control and text number. A control that does not exist is skipped below, so the
    // table may name controls that are not always there.
    const std::pair<int, int> titles[] = {
        {kTitle, ui_text::kTitle},           {kWebsite, ui_text::kWebsite},
        {kRestoreButton, ui_text::kRestore},
        {kInfoTitle, ui_text::kTabInfo},
        {kRestoreText, ui_text::kRestore},   {kMouseUpgradeButton, ui_text::kUpgrade},
        {kReceiverUpgradeButton, ui_text::kUpgrade}, {kInfoRestoreButton, ui_text::kRestore},
    };
    for (const auto& [id, text] : titles) {
        if (auto* control = Ctrl<DUI::MControlFont>(id)) {
            control->SetTitle(LanguageText(text));
        }
    }
    if (auto* notice = Ctrl<DUI::MControlFont>(kNoticeText)) {
        // This text is put together from parts, so it cannot be looked up by a single number as
        // the titles above are.
        notice->SetTitle(NoMouseNotice());
    }
    const std::pair<int, int> tips[] = {
        {kClose, ui_text::kTipClose},       {kMinimise, ui_text::kTipMinimise},
        {kSettings, ui_text::kTipSettings}, {kMaximise, ui_text::kTipMaximise},
        {kPrevious, ui_text::kTipPrevious}, {kNext, ui_text::kTipNext},
    };
    for (const auto& [id, text] : tips) {
        if (DUI::MControl* control = GetControl(id)) {
            control->SetTooltip(LanguageText(text));
        }
    }
    auto* tabs = Ctrl<DUI::MTabCtrl>(kTabStrip);
    for (int i = 0; i < static_cast<int>(std::size(kTabItems)); ++i) {
        tabs->SetItemText(i, LanguageText(kTabItems[i].textNumber));
    }
    // A connectionText_ of 0 means no connection state has been set, and the line then says that
    // there is no device.
    if (auto* state = Ctrl<DUI::CDeviceState>(kDeviceState)) {
        state->SetTitle(
            LanguageText(connectionText_ != 0 ? connectionText_ : ui_text::kNoDevice));
    }
    if (auto* list = Ctrl<DUI::CDeviceList>(kDeviceList)) {
        list->SetCaptions(LanguageText(ui_text::kVersionCaption), LanguageText(ui_text::kCable),
                          LanguageText(ui_text::kReceiver), LanguageText(ui_text::kNoDevice));
    }
    // Stored even without a tray icon, so the text kept for it is in the current language.
    trayTip_ = TrayTipFor(DUI::Manager::GetDeviceName());
    if (tray_ != nullptr) {
        tray_->setToolTip(QString::fromStdString(trayTip_));
    }
    if (trayLevel_ >= 0) {
        ShowTrayBattery(trayLevel_, trayCharging_); // its lines in the new language
    }
    // An empty line stays empty, as there is nothing yet to translate. With version 1.2 the line
    // becomes the label followed by "v1.2".
    if (!versionLine_.empty()) {
        // The catalogue's line, composed again in the new language.
        versionLine_ =
            LabelledValue(LanguageText(ui_text::kVersionLabel), "v" + core_.Links().version);
    }
    RefreshVersionLines();
    // The pages renew their own texts before the final sizing, which needs the new lengths.
    for (auto& [target, handler] : handlers_) {
        if (handler != nullptr) {
            handler->RebindTexts();
        }
    }
    // Places that follow the length of a text follow the new one.
    UISize();
}

} // namespace ui
