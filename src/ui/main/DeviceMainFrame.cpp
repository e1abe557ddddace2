// The frame: caption, system buttons, indicators, tab strip and page containers, and how the
// window moves between its pages.

#include "ui/main/DeviceMainDlg.h"

#include "i18n/ComposedText.h"
#include "i18n/LanguageText.h"
#include "ui/UiTexts.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dui/DUI.h"
#include "ui/dui/LayoutScale.h"
#include "ui/dui/UiThread.h"
#include "ui/main/FrameIds.h"
#include "ui/main/FrameLayout.h"
#include "platform/Settings.h"
#include "worker/DeviceMainDef.h"

namespace ui {

using namespace frame;
using namespace frame_layout;

namespace {
// Names for screen readers: the pages without a tab, and the battery level.
constexpr int kSettingsPageText = 11; // "Settings"
constexpr int kKeyEditorText = 100;   // "Button settings"
constexpr int kBatteryText = 155;     // "Battery level"
constexpr int kNoBrowserText = 961;   // "No web browser could be started for %s."
} // namespace

// Creates the window's own controls with empty rectangles; SizeFrame gives them their places
// later, finding each one by its id. What belongs to an opened mouse (backdrop, battery,
// connection state, profile and restore buttons, tab strip) starts hidden, because the window
// opens on the home page. SwitchPage, OpenDevice and ShowDevicePages show these controls again.
// Texts are read in the language set at this moment, so a change of language has to bind them
// anew.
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
    // Each entry ties a button's id to its picture and tooltip. The maximise picture is only the
    // starting one: ToggleMaximise swaps it with the window's state.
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
    battery->SetAccessibleText(kBatteryText);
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

// Needs InitFrame to have run, since the tabs are inserted into the strip created there.
// InitHomePage and InitInfoPage in turn fill pages created here, so they have to come after this
// method.
void DeviceMainDlg::InitPages() {
    for (int page : {kPageHome, kPageKeys, kPageDpi, kPageMacro, kPageLight, kPageInfo,
                     kPageSettings}) {
        auto* layout = CreateAs<DUI::MTabLayout>("MTabLayout", page, {});
        layout->SetVisible(page == kPageHome);
    }
    // The key editor panel lives inside the key page.
    if (auto* keys = Page(kPageKeys)) {
        // Being a child of the key page, the editor is hidden along with it, and its rectangle in
        // SizeFrame counts from the key page's corner and not the window's.
        keys->CreateAs<DUI::MTabLayout>("MTabLayout", kPageKeyEditor, {})->SetVisible(false);
    }
    auto* tabs = Ctrl<DUI::MTabCtrl>(kTabStrip);
    for (const TabItem& item : kTabItems) {
        // The strip is given an item id and the page that goes with it. Ids and positions are
        // separate numbers: SwitchPage turns a position into an id with GetItemID, and
        // CloseSettingsPanel goes the other way with IndexOfItem.
        tabs->InsertItem(item.itemId, LanguageText(item.textNumber), item.icon, Page(item.page));
        // A screen reader names each page as its tab.
        Page(item.page)->SetAccessibleText(item.textNumber);
    }
    Page(kPageSettings)->SetAccessibleText(kSettingsPageText);
    if (auto* editor = Ctrl<DUI::MTabLayout>(kPageKeyEditor)) {
        editor->SetAccessibleText(kKeyEditorText);
    }
    tabs->SetSelectItem(0);
}

// Computes every place from the current layout size, so it can be run again after each resize.
// Controls on the right are measured from the right edge, those in the bottom bar from the lower
// edge.
void DeviceMainDlg::SizeFrame() {
    const QSize size = DUI::LayoutSize(*this);
    const int w = size.width();
    const int h = size.height();
    // An id without a control is passed over, so a size change that comes before the pages exist
    // does no harm.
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
    // The four system buttons are 36 wide and 40 apart, which leaves gaps of 4. At a layout width
    // of 1300 they start at 1248, 1208, 1168 and 1128; the connection state then covers 880 to
    // 1110 and the battery 760 to 870, clear of the buttons.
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
    // The area shared by the tabbed pages: 10 below the tab strip's background, and ending 10
    // above the bottom bar. The backdrop gets the same rectangle so that it lies exactly behind
    // them.
    const QRect pageRect(kMargin, pageTop, w - 2 * kMargin, h - pageTop - kBottomHeight - 10);
    place(kBackdrop, pageRect.x(), pageRect.y(), pageRect.width(), pageRect.height());
    for (int page : {kPageKeys, kPageDpi, kPageMacro, kPageLight, kPageInfo}) {
        place(page, pageRect.x(), pageRect.y(), pageRect.width(), pageRect.height());
    }
    // Relative to the key page: a panel 520 wide along its right edge, over its full height.
    place(kPageKeyEditor, pageRect.width() - 520, 0, 520, pageRect.height());
    // The home page shows no tab strip, so it takes the whole width between the caption and the
    // bottom bar.
    place(kPageHome, 0, kCaptionHeight, w, h - kCaptionHeight - kBottomHeight);
    // The strip is hidden while the settings are open, so this page starts at the strip's top and
    // is taller than the tabbed pages by kTabHeight + 10.
    place(kPageSettings, kMargin, kTabTop, w - 2 * kMargin, h - kTabTop - kBottomHeight - 10);
}

// With `skipEmpty` an empty address is dropped silently; without it the empty string goes to the
// opener like any other address, and a false answer brings up the message.
void DeviceMainDlg::OpenLink(const std::string& url, bool skipEmpty) {
    if (skipEmpty && url.empty()) {
        return;
    }
    if (!openUrl_(url)) {
        // Without a browser the click would do nothing visible: say so and give the address.
        MessageBox(LanguageText(ui_text::kNoticeTitle), FillText(LanguageText(kNoBrowserText), url),
                   kMessageBoxOneButton);
    }
}

// Exit mode 1 keeps the process running and only puts the window away; any other value ends the
// process. The tray is asked at each close, since one may have started or stopped since the last.
void DeviceMainDlg::Close() {
    if (core_.ReadSetting(kSettingExitMode) == 1) {
        // Hidden with no tray to bring it back, the window would be lost: the task bar keeps it.
        ShowWindow(TrayAvailable() ? DUI::kSwHide : DUI::kSwMinimize);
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
        // The state is asked again after ShowWindow, so the picture follows what the window became
        // and not what was requested.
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

// Moves to the tab at position `index`, leaving the settings page first if it is open. An index
// without an item still closes the settings but changes no tab. The controls around the page are
// set from both the page being left and the one entered, so currentItem_ must keep its old value
// until the end.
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
    // Leaving home brings the backdrop back. If home is also the target, the block below hides it
    // again.
    if (currentItem_ == kHomeItem) {
        SetVisibleIds({kBackdrop}, true);
    }
    SetVisibleIds({kBattery}, true);
    // Home shows none of the controls that belong to one mouse. This has to follow the line that
    // shows the battery, or the battery would stay visible there.
    if (itemId == kHomeItem) {
        SetVisibleIds({kBackdrop, kTabBackground, kTabStrip, kDeviceState, kProfileButton,
                       kRestoreButton, kBattery},
                      false);
    }
    currentItem_ = itemId;
    tabs->SetSelectItem(index);
}

// True only when a type is selected, its card is still in the list and the card is marked online.
// A selection alone is not enough, as the mouse may have gone offline while the settings were
// open.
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
    // The selection comes first: when the core refuses it, the window stays on the home page with
    // nothing half shown.
    if (!core_.SelectDevice(list->GetItemDeviceType(index))) {
        return;
    }
    SetVisibleIds({kTabBackground, kTabStrip}, true);
    SwitchPage(kKeysTabIndex);
    // SwitchPage handles only the backdrop and the battery on the way out of home, so the other
    // controls are shown here.
    SetVisibleIds({kBackdrop, kDeviceState, kProfileButton, kRestoreButton}, true);
}

bool DeviceMainDlg::SettingsPageOpen() const {
    return settingsOpen_;
}

// Covers the tabbed pages without touching currentItem_, which is how CloseSettingsPanel knows
// where to return. The settings and maximise buttons go away while the page is open; close and
// minimise stay.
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
    // The page shows what is true now (whether a tray runs, for one).
    RefreshPage(RouteTarget::kSettings);
}

void DeviceMainDlg::CloseSettingsPanel() {
    SetVisibleIds({kPageSettings}, false);
    // Cleared before SwitchPage may run below, which would otherwise go through its own leaving of
    // the settings page.
    settingsOpen_ = false;
    SetVisibleIds({kSettings, kMaximise}, true);
    auto* tabs = Ctrl<DUI::MTabCtrl>(kTabStrip);
    // Returns to the tab left behind only if its mouse can still be used; otherwise, or when home
    // was showing, the window goes to the home page with its list of cards.
    if (UsableDeviceSelected() && currentItem_ != kHomeItem) {
        SetVisibleIds({kBackdrop, kTabBackground, kTabStrip, kBattery, kProfileButton}, true);
        // ShowSettingsPage hid each page directly, behind the strip's back, so the current tab is
        // selected anew.
        tabs->SetSelectItem(tabs->IndexOfItem(currentItem_));
    } else {
        SwitchPage(0);
        ShowDeviceList(true);
    }
}

} // namespace ui
