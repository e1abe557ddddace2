#include "ui/main/DeviceMainDlg.h"

#include "i18n/LanguageText.h"
#include "platform/Settings.h"
#include "platform/Utf8.h"
#include "ui/UiTexts.h"
#include "ui/VersionText.h"
#include "ui/dialogs/AboutDlg.h"
#include "ui/dialogs/DPIMsgDlg.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/SaveWaitDlg.h"
#include "ui/dui/DUI.h"
#include "ui/dui/UiThread.h"
#include "ui/main/FrameIds.h"
#include "ui/main/WindowMessages.h"
#include "worker/DeviceMainDef.h"
#include "worker/DeviceTask.h"

#include <QCursor>
#include <QDesktopServices>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QUrl>

#include <cstdio>
#include <cstdlib>

namespace ui {

using namespace frame;

namespace {

constexpr int kCaptionHeight = 64;
constexpr int kTabTop = 72;
constexpr int kTabHeight = 64;
constexpr int kBottomHeight = 60;
constexpr int kMargin = 20;
constexpr int kStartDeviceType = 101;
constexpr uint32_t kDimText = 0xFF969CA6;
// Update prompt (message 1692, wParam 1 software / 2 firmware) and the download line.
constexpr int kUpdateSoftware = 1;
constexpr int kUpdateFirmware = 2;
constexpr int kModalFirstButton = 1;
constexpr int kFirmwareCaptionText = 551;
constexpr int kSoftwareCaptionText = 581;
constexpr int kUpdateQuestionText = 583;
constexpr int kDownloadingText = 590;
constexpr int kSoftwareStatusLine = 275;

// The desktop's mouse settings panels, tried in turn.
const char* const kMouseSettingsCommands[][3] = {
    {"gnome-control-center", "mouse", nullptr},
    {"systemsettings", "kcm_mouse", nullptr},
    {"kcmshell5", "mouse", nullptr},
    {"xfce4-mouse-settings", nullptr, nullptr},
};

} // namespace

std::string TrayTipFor(const std::string& deviceName) {
    return utf8::Left(deviceName, kTrayTipLength);
}

DeviceMainDlg::DeviceMainDlg(MainCoreLink& core) : core_(core) {
    exit_ = [](int code) {
        std::fflush(nullptr);
        std::_Exit(code);
    };
    openUrl_ = [](const std::string& url) {
        QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
    };
    messageBox_ = [this](const std::string& title, const std::string& message, int kind) {
        return ShowMessageBox(this, title, message, kind);
    };
    openMouseSettings_ = [this] {
        for (const auto& command : kMouseSettingsCommands) {
            QStringList arguments;
            if (command[1] != nullptr) {
                arguments << QString::fromLatin1(command[1]);
            }
            if (QProcess::startDetached(QString::fromLatin1(command[0]), arguments)) {
                return;
            }
        }
        MessageBoxText(ui_text::kNoticeTitle, 536, kMessageBoxOneButton);
    };
    about_ = [this] { ShowAboutDialog(this, core_.ReleaseNumber(0)); };
    dragBand_ = kCaptionHeight;
}

DeviceMainDlg::~DeviceMainDlg() {
    RemoveTray();
}

void DeviceMainDlg::CreateMain() {
    Create(nullptr, DUI::Manager::GetDeviceName(), DUI::kWsPopupWindow, 0,
           QRect(0, 0, kWidth, kHeight));
    CenterWindow();
}

void DeviceMainDlg::SetPageHandler(RouteTarget target, PageHandler* handler) {
    handlers_[target] = handler;
}

DUI::MTabLayout* DeviceMainDlg::Page(int pageId) const {
    return Ctrl<DUI::MTabLayout>(pageId);
}

// ------------------------------------------------------------------ building

void DeviceMainDlg::InitUI() {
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

void DeviceMainDlg::InitFrame() {
    CreateAs<DUI::MPicture>("MPicture", kBackground, {})->SetImage("main_bkg.png");
    auto* backdrop = CreateAs<DUI::MPicture>("MPicture", kBackdrop, {});
    backdrop->SetFillColor(0xFF181B20);
    backdrop->SetVisible(false);
    CreateAs<DUI::MPicture>("MPicture", kCaptionBar, {})->SetImage("img_area_caption.png");
    CreateAs<DUI::MPicture>("MPicture", kBottomBar, {})->SetImage("img_area_caption.png");
    CreateAs<DUI::MPicture>("MPicture", kLogo, {})->SetImage("logo.png");
    auto* title = CreateAs<DUI::MText>("MText", kTitle, {}, LanguageText(ui_text::kTitle));
    title->SetFontName("黑体");
    title->SetFont(18);
    title->SetFontStyle(1);
    title->SetWordWrap(false);
    auto* version = CreateAs<DUI::MText>("MText", kVersion, {});
    version->SetTextColor(kDimText);
    version->SetFont(13);
    version->SetWordWrap(false);
    auto* website = CreateAs<DUI::CTextButton>("CTextButton", kWebsite, {},
                                             LanguageText(ui_text::kWebsite));
    website->SetFont(13);
    struct SysButton {
        int id;
        const char* image;
        int tip;
    };
    const SysButton buttons[] = {
        {kClose, "sysbtn_close.png", ui_text::kTipClose},
        {kMinimise, "sysbtn_min.png", ui_text::kTipMinimise},
        {kSettings, "sysbtn_setting.png", ui_text::kTipSettings},
        {kMaximise, "sysbtn_maximize.png", ui_text::kTipMaximise},
    };
    for (const SysButton& b : buttons) {
        auto* button = CreateAs<DUI::CImageButton>("CImageButton", b.id, {});
        button->SetImage(b.image, 4);
        button->SetTooltip(LanguageText(b.tip));
    }
    auto* battery = CreateAs<DUI::BatteryCtrl>("BatteryCtrl", kBattery, {});
    battery->SetImages("icon\\icon_battery_bkg.png", "icon\\icon_charge.png",
                       "icon\\icon_batteryvalue.png");
    battery->SetFont(13);
    battery->SetVisible(false);
    auto* state = CreateAs<DUI::CDeviceState>("CDeviceState", kDeviceState, {},
                                            LanguageText(ui_text::kNoDevice));
    state->SetImage("img_area.png");
    state->SetFont(13);
    state->SetVisible(false);
    auto* profile = CreateAs<DUI::CIconButton>("CIconButton", kProfileButton, {},
                                             LanguageText(ui_text::kProfile));
    profile->SetImage("img_button.png", 4);
    profile->SetIcon("icon\\icon_arrow_up.png");
    profile->SetVisible(false);
    auto* restore = CreateAs<DUI::MButton>("MButton", kRestoreButton, {},
                                         LanguageText(ui_text::kRestore));
    restore->SetImage("img_button.png", 4);
    restore->SetVisible(false);
    auto* tabBack = CreateAs<DUI::MPicture>("MPicture", kTabBackground, {});
    tabBack->SetImage("img_tab_bkg.png");
    tabBack->SetVisible(false);
    auto* tabs = CreateAs<DUI::MTabCtrl>("MTabCtrl", kTabStrip, {});
    tabs->SetImage("img_tabitem_bkg.png", 3);
    tabs->SetItemSize(kTabItemWidth, kTabItemHeight);
    tabs->SetVisible(false);
}

void DeviceMainDlg::InitPages() {
    for (int page : {kPageHome, kPageKeys, kPageDpi, kPageMacro, kPageLight, kPageInfo,
                     kPageSettings}) {
        auto* layout = CreateAs<DUI::MTabLayout>("MTabLayout", page, {});
        layout->SetVisible(page == kPageHome);
    }
    // The key editor panel lives inside the key page.
    if (auto* keys = Page(kPageKeys)) {
        keys->CreateAs<DUI::MTabLayout>("MTabLayout", kPageKeyEditor, {})->SetVisible(false);
    }
    auto* tabs = Ctrl<DUI::MTabCtrl>(kTabStrip);
    for (const TabItem& item : kTabItems) {
        tabs->InsertItem(item.itemId, LanguageText(item.textNumber), item.icon, Page(item.page));
    }
    tabs->SetSelectItem(0);
}

void DeviceMainDlg::InitHomePage() {
    DUI::MTabLayout* home = Page(kPageHome);
    auto* list = home->CreateAs<DUI::CDeviceList>("CDeviceList", kDeviceList, {});
    list->SetImages("area_device.png", "device_mode.png");
    list->SetCaptions(LanguageText(ui_text::kVersionCaption), LanguageText(ui_text::kCable),
                      LanguageText(ui_text::kReceiver), LanguageText(ui_text::kNoDevice));
    auto* previous = home->CreateAs<DUI::CImageButton>("CImageButton", kPrevious, {});
    previous->SetImage("img_btn_pre.png", 4);
    previous->SetTooltip(LanguageText(ui_text::kTipPrevious));
    auto* next = home->CreateAs<DUI::CImageButton>("CImageButton", kNext, {});
    next->SetImage("img_btn_next.png", 4);
    next->SetTooltip(LanguageText(ui_text::kTipNext));
    auto* notice = home->CreateAs<DUI::MPicture>("MPicture", kNoticePicture, {});
    notice->SetImage("img_area3.png");
    notice->SetVisible(false);
    auto* text = home->CreateAs<DUI::MText>("MText", kNoticeText, {},
                                          LanguageText(ui_text::kNoUsableDevice));
    text->SetFont(18);
    text->SetAlignment(DUI::kAlignCenter);
    text->SetTextColor(kDimText);
    text->SetVisible(false);
}

void DeviceMainDlg::InitInfoPage() {
    DUI::MTabLayout* info = Page(kPageInfo);
    info->CreateAs<DUI::MPicture>("MPicture", kInfoBackground, {})->SetImage("img_area_bkg.png");
    info->CreateAs<DUI::MPicture>("MPicture", kInfoCaption, {})->SetImage("img_area_caption.png");
    auto* title = info->CreateAs<DUI::MText>("MText", kInfoTitle, {}, LanguageText(ui_text::kTabInfo));
    title->SetFont(18);
    title->SetFontStyle(1);
    for (int id : {kInfoRow1, kInfoRow2, kInfoRow3}) {
        info->CreateAs<DUI::MPicture>("MPicture", id, {})->SetImage("img_area_content.png");
    }
    for (int id : {kInfoDot1, kInfoDot2, kInfoDot3}) {
        auto* dot = info->CreateAs<DUI::CRoundArea>("CRoundArea", id, {});
        dot->SetColor(DUI::Theme::ToColorRef(DUI::Manager::SelectColor()));
    }
    const std::pair<int, int> labels[] = {{kMouseVersionText, ui_text::kMouseVersion},
                                          {kReceiverVersionText, ui_text::kReceiverVersion},
                                          {kRestoreText, ui_text::kRestore}};
    for (const auto& [id, text] : labels) {
        auto* label = info->CreateAs<DUI::MText>("MText", id, {}, LanguageText(text));
        label->SetFont(16);
        label->SetWordWrap(false);
    }
    for (int id : {kMouseStatusText, kReceiverStatusText}) {
        auto* status = info->CreateAs<DUI::MText>("MText", id, {}, LanguageText(ui_text::kLatest));
        status->SetTextColor(kDimText);
        status->SetFont(13);
        status->SetWordWrap(false);
    }
    for (int id : {kMouseUpgradeButton, kReceiverUpgradeButton}) {
        info->CreateAs<DUI::MButton>("MButton", id, {}, LanguageText(ui_text::kUpgrade))
            ->SetImage("img_button.png", 4);
    }
    info->CreateAs<DUI::MButton>("MButton", kInfoRestoreButton, {}, LanguageText(ui_text::kRestore))
        ->SetImage("img_button.png", 4);
}

// ------------------------------------------------------------------ layout

void DeviceMainDlg::UISize() {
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
    auto found = handlers_.find(target);
    if (found != handlers_.end() && found->second != nullptr) {
        found->second->Refresh();
    }
}

void DeviceMainDlg::SizeFrame() {
    const int w = width();
    const int h = height();
    auto place = [this](int id, int x, int y, int cw, int ch) {
        if (DUI::MControl* control = GetControl(id)) {
            control->SetRect(x, y, cw, ch);
        }
    };
    place(kBackground, 0, 0, w, h);
    place(kCaptionBar, 0, 0, w, kCaptionHeight);
    place(kBottomBar, 0, h - kBottomHeight, w, kBottomHeight);
    place(kLogo, 18, 12, 40, 40);
    place(kTitle, 68, 12, 260, 40);
    place(kVersion, 330, 22, 170, 24);
    place(kWebsite, 500, 22, 160, 24);
    place(kClose, w - 52, 14, 36, 36);
    place(kMaximise, w - 92, 14, 36, 36);
    place(kMinimise, w - 132, 14, 36, 36);
    place(kSettings, w - 172, 14, 36, 36);
    place(kDeviceState, w - 420, 16, 230, 32);
    place(kBattery, w - 540, 16, 110, 32);
    place(kTabBackground, kMargin, kTabTop, w - 2 * kMargin, kTabHeight);
    place(kTabStrip, kMargin + 10, kTabTop + 2, 6 * kTabItemWidth, kTabItemHeight);
    place(kProfileButton, kMargin, h - kBottomHeight + 10, 220, 40);
    place(kRestoreButton, w - kMargin - 220, h - kBottomHeight + 10, 220, 40);
    const int pageTop = kTabTop + kTabHeight + 10;
    const QRect pageRect(kMargin, pageTop, w - 2 * kMargin, h - pageTop - kBottomHeight - 10);
    place(kBackdrop, pageRect.x(), pageRect.y(), pageRect.width(), pageRect.height());
    for (int page : {kPageKeys, kPageDpi, kPageMacro, kPageLight, kPageInfo}) {
        place(page, pageRect.x(), pageRect.y(), pageRect.width(), pageRect.height());
    }
    place(kPageKeyEditor, pageRect.width() - 520, 0, 520, pageRect.height());
    place(kPageHome, 0, kCaptionHeight, w, h - kCaptionHeight - kBottomHeight);
    place(kPageSettings, kMargin, kTabTop, w - 2 * kMargin, h - kTabTop - kBottomHeight - 10);
}

void DeviceMainDlg::SizeHomePage() {
    DUI::MTabLayout* home = Page(kPageHome);
    if (home == nullptr) {
        return;
    }
    const int w = home->width();
    const int h = home->height();
    const int listHeight = std::min(460, h - 80);
    const int top = (h - listHeight) / 2;
    if (auto* c = GetControl(kDeviceList)) {
        c->SetRect(80, top, w - 160, listHeight);
    }
    if (auto* c = GetControl(kPrevious)) {
        c->SetRect(24, top + listHeight / 2 - 24, 44, 48);
    }
    if (auto* c = GetControl(kNext)) {
        c->SetRect(w - 68, top + listHeight / 2 - 24, 44, 48);
    }
    if (auto* c = GetControl(kNoticePicture)) {
        c->SetRect(w / 2 - 320, h / 2 - 130, 640, 260);
    }
    if (auto* c = GetControl(kNoticeText)) {
        c->SetRect(w / 2 - 300, h / 2 - 40, 600, 80);
    }
}

void DeviceMainDlg::SizeInfoPage() {
    DUI::MTabLayout* info = Page(kPageInfo);
    if (info == nullptr) {
        return;
    }
    const int w = info->width();
    const int h = info->height();
    auto place = [this](int id, int x, int y, int cw, int ch) {
        if (DUI::MControl* control = GetControl(id)) {
            control->SetRect(x, y, cw, ch);
        }
    };
    place(kInfoBackground, 0, 0, w, h);
    place(kInfoCaption, 0, 0, w, 52);
    place(kInfoTitle, 24, 10, 400, 32);
    const int rowIds[3][5] = {
        {kInfoRow1, kInfoDot1, kMouseVersionText, kMouseStatusText, kMouseUpgradeButton},
        {kInfoRow2, kInfoDot2, kReceiverVersionText, kReceiverStatusText, kReceiverUpgradeButton},
        {kInfoRow3, kInfoDot3, kRestoreText, 0, kInfoRestoreButton},
    };
    for (int row = 0; row < 3; ++row) {
        const int y = 76 + row * 104;
        place(rowIds[row][0], 24, y, w - 48, 88);
        place(rowIds[row][1], 48, y + 38, 12, 12);
        if (rowIds[row][3] != 0) {
            place(rowIds[row][2], 76, y + 14, w - 400, 30);
            place(rowIds[row][3], 76, y + 46, w - 400, 24);
        } else {
            place(rowIds[row][2], 76, y + 29, w - 400, 30);
        }
        place(rowIds[row][4], w - 244, y + 24, 196, 40);
    }
}

// ------------------------------------------------------------------ first show and end

int DeviceMainDlg::OnInitDialog() {
    DUI::MDialog::OnInitDialog();
    setProperty(DUI::Manager::GetDeviceName().c_str(), 1);
    const QString iconPath =
        QString::fromStdString(DUI::Manager::GetSkinDir()) + QStringLiteral("DeviceDriver.ico");
    QIcon icon = QFile::exists(iconPath) ? QIcon(iconPath) : DUI::Theme::AppIcon();
    AddTray();
    if (tray_ != nullptr) {
        tray_->setIcon(icon);
    }
    SetIcon(icon);
    dpiPopup_ = std::make_unique<DPIMsgDlg>();
    dpiPopup_->CreateHidden(this);
    core_.WriteSetting(kSettingDeviceType, kStartDeviceType);
    core_.LoadCatalogue();
    core_.RegisterDeviceNotifications();
    core_.Queue(kTaskScanAndRefresh);
    core_.Queue(kTaskCheckSoftware);
    if (!core_.WorkerRunning()) {
        core_.StartWorker();
    }
    SetMTimer(kAnimationTimer);
    return 1;
}

void DeviceMainDlg::DestroyWindow() {
    if (core_.WorkerRunning()) {
        core_.StopWorker();
    }
    RemoveTray();
    ClearDeviceList();
    if (dpiPopup_ != nullptr) {
        dpiPopup_->DestroyWindow();
        dpiPopup_.reset();
    }
    if (saveWait_ != nullptr) {
        saveWait_->DestroyWindow();
        saveWait_.reset();
    }
    DUI::MDialog::DestroyWindow();
}

void DeviceMainDlg::AddTray() {
    trayTip_ = TrayTipFor(DUI::Manager::GetDeviceName());
    if (tray_ == nullptr) {
        tray_ = new QSystemTrayIcon(this);
        connect(tray_, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    if (reason == QSystemTrayIcon::Trigger ||
                        reason == QSystemTrayIcon::DoubleClick) {
                        SendMessage(kWmTrayCallback, kTrayIconId, kTrayLeftDown);
                    } else if (reason == QSystemTrayIcon::Context) {
                        SendMessage(kWmTrayCallback, kTrayIconId, kTrayRightUp);
                    }
                });
    }
    tray_->setToolTip(QString::fromStdString(trayTip_));
    tray_->setIcon(DUI::Theme::AppIcon());
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        tray_->show();
    }
    trayPresent_ = true;
}

void DeviceMainDlg::RemoveTray() {
    if (tray_ != nullptr) {
        tray_->hide();
    }
    trayPresent_ = false;
}

void DeviceMainDlg::EndProcess() {
    RemoveTray();
    exit_(0);
}

void DeviceMainDlg::RestoreFromTray() {
    ShowWindow(DUI::kSwShowNormal);
    raise();
    activateWindow();
    update();
}

void DeviceMainDlg::ShowTrayMenu() {
    if (trayMenu_ == nullptr) {
        trayMenu_ = new QMenu(this);
        trayMenu_->setStyleSheet(QStringLiteral(
            "QMenu { background: #23272e; border: 1px solid #3a404b; padding: 4px; }"
            "QMenu::item { color: #e6e8eb; padding: 6px 18px; }"
            "QMenu::item:selected { background: %1; }")
                                     .arg(DUI::Theme::Accent().name()));
    }
    trayMenu_->clear();
    QAction* quit = trayMenu_->addAction(QString::fromStdString(LanguageText(ui_text::kQuit)));
    connect(quit, &QAction::triggered, this, [this] { PostMessage(kWmCommand, kCommandQuit, 0); });
    trayMenu_->popup(QCursor::pos());
}

// ------------------------------------------------------------------ notifications

DUI::MsgParam DeviceMainDlg::OnMessage(int id, int code, DUI::MsgParam value,
                                       DUI::MsgParam extra) {
    const std::optional<Route> route = FindRoute(id);
    if (!route || (!route->anyCode && code != DUI::kNotifyClick)) {
        return 0;
    }
    switch (route->target) {
    case RouteTarget::kFrame:
        return OnFrameMessage(id, code, value);
    case RouteTarget::kIgnored:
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
            list->SetSelectIndex(-1);
            if (id == kNext) {
                list->ScrollNext();
            } else {
                list->ScrollPrevious();
            }
        }
        return 1;
    case kMouseSettings:
        openMouseSettings_();
        return 1;
    default:
        return 0;
    }
}

void DeviceMainDlg::OpenLink(const std::string& url, bool skipEmpty) {
    if (skipEmpty && url.empty()) {
        return;
    }
    openUrl_(url);
}

void DeviceMainDlg::Close() {
    if (core_.ReadSetting(kSettingExitMode) == 1) {
        ShowWindow(DUI::kSwHide);
        return;
    }
    EndProcess();
}

void DeviceMainDlg::ToggleMaximise() {
    if (isMaximized()) {
        ShowWindow(DUI::kSwRestore);
    } else {
        ShowWindow(DUI::kSwMaximize);
    }
    if (auto* button = Ctrl<DUI::CImageButton>(kMaximise)) {
        button->SetImage(isMaximized() ? "sysbtn_restore.png" : "sysbtn_maximize.png", 4);
    }
}

void DeviceMainDlg::SetVisibleIds(std::initializer_list<int> ids, bool visible) {
    for (int id : ids) {
        if (DUI::MControl* control = GetControl(id)) {
            control->SetVisible(visible);
        }
    }
}

void DeviceMainDlg::SwitchPage(int index) {
    DUI_ON_UI_THREAD(SwitchPage(index));
    auto* tabs = Ctrl<DUI::MTabCtrl>(kTabStrip);
    if (SettingsPageOpen()) {
        SetVisibleIds({kPageSettings}, false);
        settingsOpen_ = false;
        SetVisibleIds({kClose, kMinimise, kSettings, kMaximise}, true);
    }
    const int itemId = tabs->GetItemID(index);
    if (itemId < 0) {
        return;
    }
    if (currentItem_ == kHomeItem) {
        SetVisibleIds({kBackdrop}, true);
    }
    SetVisibleIds({kBattery}, true);
    if (itemId == kHomeItem) {
        SetVisibleIds({kBackdrop, kTabBackground, kTabStrip, kDeviceState, kProfileButton,
                       kRestoreButton, kBattery},
                      false);
    }
    currentItem_ = itemId;
    tabs->SetSelectItem(index);
}

bool DeviceMainDlg::UsableDeviceSelected() {
    const int type = core_.State().selectedDeviceType.load();
    if (type <= 0) {
        return false;
    }
    auto* list = Ctrl<DUI::CDeviceList>(kDeviceList);
    const int index = list != nullptr ? list->FindDeviceType(type) : -1;
    return index >= 0 && list->GetItemOnline(index);
}

void DeviceMainDlg::OpenDevice(int index) {
    auto* list = Ctrl<DUI::CDeviceList>(kDeviceList);
    if (list == nullptr || index < 0 || index >= list->GetItemCount()) {
        return;
    }
    if (!core_.SelectDevice(list->GetItemDeviceType(index))) {
        return;
    }
    SetVisibleIds({kTabBackground, kTabStrip}, true);
    SwitchPage(kKeysTabIndex);
    SetVisibleIds({kBackdrop, kDeviceState, kProfileButton, kRestoreButton}, true);
}

bool DeviceMainDlg::SettingsPageOpen() const {
    return settingsOpen_;
}

void DeviceMainDlg::ShowSettingsPage() {
    SetVisibleIds({kTabBackground, kTabStrip, kBackdrop, kBattery, kSettings, kMaximise}, false);
    for (int page : {kPageHome, kPageKeys, kPageDpi, kPageMacro, kPageLight, kPageInfo}) {
        SetVisibleIds({page}, false);
    }
    SetVisibleIds({kPageSettings}, true);
    if (auto* page = Page(kPageSettings)) {
        page->raise();
    }
    settingsOpen_ = true;
}

void DeviceMainDlg::CloseSettingsPanel() {
    SetVisibleIds({kPageSettings}, false);
    settingsOpen_ = false;
    SetVisibleIds({kSettings, kMaximise}, true);
    auto* tabs = Ctrl<DUI::MTabCtrl>(kTabStrip);
    if (UsableDeviceSelected() && currentItem_ != kHomeItem) {
        SetVisibleIds({kBackdrop, kTabBackground, kTabStrip, kBattery, kProfileButton}, true);
        tabs->SetSelectItem(tabs->IndexOfItem(currentItem_));
    } else {
        SwitchPage(0);
        ShowDeviceList(true);
    }
}

// ------------------------------------------------------------------ window messages

DUI::MsgParam DeviceMainDlg::OnWindowMessage(uint32_t message, DUI::MsgParam wParam,
                                             DUI::MsgParam lParam) {
    auto toPage = [&](RouteTarget target) -> DUI::MsgParam {
        auto found = handlers_.find(target);
        if (found == handlers_.end() || found->second == nullptr) {
            return 0;
        }
        return found->second->OnPageWindowMessage(message, wParam, lParam);
    };
    switch (message) {
    case kWmDeviceChange: {
        if ((wParam != kDeviceArrival && wParam != kDeviceRemoval) ||
            lParam != kDeviceInterfaceType) {
            return 0;
        }
        std::pair<std::string, bool> event;
        {
            std::lock_guard<std::mutex> guard(plugLock_);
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
        if (lParam == kQuitMagic) {
            EndProcess();
        }
        return 0;
    case kWmUpdateFound:
        if (toPage(RouteTarget::kSettings) != 0) {
            return 1;
        }
        AskForUpdate(static_cast<int>(wParam));
        return 0;
    case kWmDownloadProgress:
        if (toPage(RouteTarget::kSettings) == 0) {
            if (auto* line = Ctrl<DUI::MControlFont>(kSoftwareStatusLine)) {
                line->SetTitle(LanguageText(kDownloadingText) + ": " + std::to_string(lParam) +
                               "%");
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
    if (kind != kUpdateSoftware && kind != kUpdateFirmware) {
        return;
    }
    const int answer = MessageBoxText(software ? kSoftwareCaptionText : kFirmwareCaptionText,
                                      kUpdateQuestionText, kMessageBoxTwoButtons);
    if (answer == kModalFirstButton) {
        core_.Queue(software ? kTaskDownloadSoftware : kTaskUpgradeFirmware);
    }
}

void DeviceMainDlg::PostPlugEvent(const std::string& path, bool arrival) {
    {
        std::lock_guard<std::mutex> guard(plugLock_);
        plugEvents_.emplace_back(path, arrival);
    }
    PostMessage(kWmDeviceChange, arrival ? kDeviceArrival : kDeviceRemoval, kDeviceInterfaceType);
}

// ------------------------------------------------------------------ device list

void DeviceMainDlg::ClearDeviceList() {
    DUI_ON_UI_THREAD(ClearDeviceList());
    if (auto* list = Ctrl<DUI::CDeviceList>(kDeviceList)) {
        list->DeleteAllItems();
    }
}

void DeviceMainDlg::AddDevice(const std::string& name, int deviceType,
                              const std::string& imagePath) {
    DUI_ON_UI_THREAD(AddDevice(name, deviceType, imagePath));
    auto* list = Ctrl<DUI::CDeviceList>(kDeviceList);
    if (list != nullptr && list->FindDeviceType(deviceType) < 0) {
        list->AddItem(deviceType, name, imagePath, 0);
    }
}

void DeviceMainDlg::SetDeviceState(int deviceType, int mode, bool online) {
    DUI_ON_UI_THREAD(SetDeviceState(deviceType, mode, online));
    auto* list = Ctrl<DUI::CDeviceList>(kDeviceList);
    const int index = list != nullptr ? list->FindDeviceType(deviceType) : -1;
    if (index >= 0) {
        list->SetItemMode(index, mode);
        list->SetItemOnline(index, online);
    }
}

void DeviceMainDlg::SetAllDeviceState(bool online) {
    DUI_ON_UI_THREAD(SetAllDeviceState(online));
    if (auto* list = Ctrl<DUI::CDeviceList>(kDeviceList)) {
        for (int i = 0; i < list->GetItemCount(); ++i) {
            list->SetItemOnline(i, online);
        }
    }
}

void DeviceMainDlg::SetDeviceVersion(int deviceType, int releaseNumber) {
    DUI_ON_UI_THREAD(SetDeviceVersion(deviceType, releaseNumber));
    auto* list = Ctrl<DUI::CDeviceList>(kDeviceList);
    const int index = list != nullptr ? list->FindDeviceType(deviceType) : -1;
    if (index >= 0) {
        list->SetItemVersion(index, "V" + ReleaseVersion(releaseNumber, true));
    }
}

int DeviceMainDlg::SelectDeviceCard(int deviceType) {
    DUI_FETCH_ON_UI_THREAD(int, SelectDeviceCard(deviceType));
    auto* list = Ctrl<DUI::CDeviceList>(kDeviceList);
    const int index = list != nullptr ? list->FindDeviceType(deviceType) : -1;
    if (index < 0) {
        return 0;
    }
    list->SetSelectIndex(index);
    return deviceType;
}

void DeviceMainDlg::ShowDeviceList(bool show) {
    DUI_ON_UI_THREAD(ShowDeviceList(show));
    SetVisibleIds({kDeviceList, kPrevious, kNext}, show);
    SetVisibleIds({kNoticePicture, kNoticeText}, !show);
    auto* list = Ctrl<DUI::CDeviceList>(kDeviceList);
    if (!show && list != nullptr && list->GetItemCount() == 0 && SettingsPageOpen()) {
        CloseSettingsPanel();
        SetVisibleIds({kSettings}, true);
    }
}

void DeviceMainDlg::ShowDevicePages(bool show) {
    DUI_ON_UI_THREAD(ShowDevicePages(show));
    if (!show) {
        if (!SettingsPageOpen()) {
            SwitchPage(0);
        }
        return;
    }
    if (SettingsPageOpen()) {
        return;
    }
    SetVisibleIds({kTabBackground, kTabStrip}, true);
    SwitchPage(kKeysTabIndex);
    SetVisibleIds({kBackdrop, kDeviceState, kProfileButton, kRestoreButton}, true);
}

void DeviceMainDlg::ShowConnectionText(int textNumber) {
    DUI_ON_UI_THREAD(ShowConnectionText(textNumber));
    if (auto* state = Ctrl<DUI::CDeviceState>(kDeviceState)) {
        state->SetTitle(LanguageText(textNumber));
        state->SetState(textNumber != ui_text::kNoDevice);
    }
}

void DeviceMainDlg::SetBattery(int deviceType, int batteryA, int batteryB) {
    DUI_ON_UI_THREAD(SetBattery(deviceType, batteryA, batteryB));
    // Byte A carries the level in percent, byte B says whether the mouse charges.
    const bool cable = core_.SelectedMode() == 0;
    if (auto* battery = Ctrl<DUI::BatteryCtrl>(kBattery)) {
        battery->SetBattery(cable ? -1 : batteryA, !cable && batteryB != 0);
    }
    auto* list = Ctrl<DUI::CDeviceList>(kDeviceList);
    const int index = list != nullptr ? list->FindDeviceType(deviceType) : -1;
    if (index >= 0) {
        const bool cableCard = list->GetItemMode(index) == 0;
        list->SetItemBattery(index, cableCard ? -1 : batteryA, !cableCard && batteryB != 0);
    }
}

// ------------------------------------------------------------------ helpers for pages

int DeviceMainDlg::MessageBox(const std::string& title, const std::string& message, int kind) {
    return messageBox_(title, message, kind);
}

int DeviceMainDlg::MessageBoxText(int titleText, int messageText, int kind) {
    return MessageBox(LanguageText(titleText), LanguageText(messageText), kind);
}

void DeviceMainDlg::ShowDpiPopup(int dpi) {
    if (dpiPopup_ != nullptr && core_.ShowsDpiTips()) {
        dpiPopup_->ShowValue(dpi);
    }
}

void DeviceMainDlg::ShowSaveWait() {
    DUI_ON_UI_THREAD(ShowSaveWait());
    if (!core_.ShowsSaveTips()) {
        return;
    }
    if (saveWait_ == nullptr) {
        saveWait_ = std::make_unique<SaveWaitDlg>();
        saveWait_->CreateShown(this);
    }
    saveWait_->ShowWait();
}

void DeviceMainDlg::RefreshVersionLines() {
    DUI_ON_UI_THREAD(RefreshVersionLines());
    const AppLinks links = core_.Links();
    if (auto* version = Ctrl<DUI::MText>(kVersion)) {
        version->SetTitle(!versionLine_.empty()
                              ? versionLine_
                              : LanguageText(ui_text::kSoftwareVersion) + ": v" + links.version);
    }
    auto* mouse = Ctrl<DUI::MText>(kMouseVersionText);
    auto* receiver = Ctrl<DUI::MText>(kReceiverVersionText);
    if (mouse == nullptr || receiver == nullptr) {
        return;
    }
    mouse->SetTitle(LanguageText(ui_text::kMouseVersion));
    receiver->SetTitle(LanguageText(ui_text::kReceiverVersion));
    Ctrl<DUI::MText>(kMouseStatusText)->SetTitle({});
    Ctrl<DUI::MText>(kReceiverStatusText)->SetTitle({});
    const int mode = core_.SelectedMode();
    const int release = core_.ReleaseNumber(mode == 1 ? 1 : 0);
    auto* mouseButton = Ctrl<DUI::MButton>(kMouseUpgradeButton);
    auto* receiverButton = Ctrl<DUI::MButton>(kReceiverUpgradeButton);
    if (mode == 1) {
        receiver->SetTitle(DeviceVersionLine(LanguageText(ui_text::kReceiverVersion), release));
        Ctrl<DUI::MText>(kReceiverStatusText)->SetTitle(LanguageText(ui_text::kLatest));
        mouseButton->SetEnabled(false);
        receiverButton->SetEnabled(true);
    } else {
        mouse->SetTitle(DeviceVersionLine(LanguageText(ui_text::kMouseVersion), release));
        Ctrl<DUI::MText>(kMouseStatusText)->SetTitle(LanguageText(ui_text::kLatest));
        mouseButton->SetEnabled(true);
        receiverButton->SetEnabled(false);
    }
}

void DeviceMainDlg::SetFirmwareStatus(const std::string& text) {
    DUI_ON_UI_THREAD(SetFirmwareStatus(text));
    const int id = core_.SelectedMode() == 1 ? kReceiverStatusText : kMouseStatusText;
    if (auto* line = Ctrl<DUI::MText>(id)) {
        line->SetTitle(text);
    }
}

void DeviceMainDlg::EnableFirmwareButton(bool enabled) {
    DUI_ON_UI_THREAD(EnableFirmwareButton(enabled));
    const int id = core_.SelectedMode() == 1 ? kReceiverUpgradeButton : kMouseUpgradeButton;
    if (DUI::MControl* button = GetControl(id)) {
        button->SetEnabled(enabled);
    }
}

void DeviceMainDlg::SetVersionLine(const std::string& line) {
    DUI_ON_UI_THREAD(SetVersionLine(line));
    versionLine_ = line;
    if (auto* version = Ctrl<DUI::MText>(kVersion)) {
        version->SetTitle(line);
    }
}

void DeviceMainDlg::RebindTexts() {
    DUI_ON_UI_THREAD(RebindTexts());
    const std::pair<int, int> titles[] = {
        {kTitle, ui_text::kTitle},           {kWebsite, ui_text::kWebsite},
        {kRestoreButton, ui_text::kRestore},
        {kNoticeText, ui_text::kNoUsableDevice}, {kInfoTitle, ui_text::kTabInfo},
        {kRestoreText, ui_text::kRestore},   {kMouseUpgradeButton, ui_text::kUpgrade},
        {kReceiverUpgradeButton, ui_text::kUpgrade}, {kInfoRestoreButton, ui_text::kRestore},
    };
    for (const auto& [id, text] : titles) {
        if (auto* control = Ctrl<DUI::MControlFont>(id)) {
            control->SetTitle(LanguageText(text));
        }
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
    if (auto* list = Ctrl<DUI::CDeviceList>(kDeviceList)) {
        list->SetCaptions(LanguageText(ui_text::kVersionCaption), LanguageText(ui_text::kCable),
                          LanguageText(ui_text::kReceiver), LanguageText(ui_text::kNoDevice));
    }
    trayTip_ = TrayTipFor(DUI::Manager::GetDeviceName());
    if (tray_ != nullptr) {
        tray_->setToolTip(QString::fromStdString(trayTip_));
    }
    if (!versionLine_.empty()) {
        // The catalogue's line, composed again in the new language.
        versionLine_ = LanguageText(ui_text::kVersionLabel) + ": v" + core_.Links().version;
    }
    RefreshVersionLines();
    for (auto& [target, handler] : handlers_) {
        if (handler != nullptr) {
            handler->RebindTexts();
        }
    }
}

} // namespace ui
