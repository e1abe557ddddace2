// The home page: the cards of the catalogue's mice, as discovery reports them.

#include "ui/main/DeviceMainDlg.h"

#include "i18n/ComposedText.h"
#include "i18n/LanguageText.h"
#include "ui/UiTexts.h"
#include "ui/VersionText.h"
#include "ui/dui/DUI.h"
#include "ui/dui/LayoutScale.h"
#include "ui/dui/UiThread.h"
#include "ui/main/FrameIds.h"
#include "ui/main/FrameLayout.h"
#include "worker/DeviceMainDef.h"

namespace ui {

using namespace frame;
using namespace frame_layout;

namespace {
constexpr int kMiceText = 800; // names the list of mouse cards for screen readers
} // namespace

// Fills the home page, which InitPages must have created. The list with its two arrows and the
// notice with its picture share the page, and ShowDeviceList shows one pair or the other; the
// notice starts hidden. Its first text is the plain sentence, replaced by the fuller one from
// NoMouseNotice before it is shown.
void DeviceMainDlg::InitHomePage() {
    DUI::MTabLayout* home = Page(kPageHome);
    auto* list = home->CreateAs<DUI::CDeviceList>("CDeviceList", kDeviceList, {});
    list->SetAccessibleText(kMiceText);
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

void DeviceMainDlg::SizeHomePage() {
    DUI::MTabLayout* home = Page(kPageHome);
    if (home == nullptr) {
        return;
    }
    const QSize size = DUI::LayoutSize(*home);
    const int w = size.width();
    const int h = size.height();
    // The list is at most 460 high and keeps 40 free above and below on a lower page. A page 600
    // high gives 460 with top at 70; one 500 high gives 420 with top at 40.
    const int listHeight = std::min(460, h - 80);
    // The notice is two sentences and a second paragraph: room for four lines.
    const int top = (h - listHeight) / 2;
    if (auto* c = GetControl(kDeviceList)) {
        c->SetRect(80, top, w - 160, listHeight);
    }
    if (auto* c = GetControl(kPrevious)) {
        // Centred on the list's height: with top 70 and height 460 the arrow starts at 276 and its
        // middle is at 300. Both arrows are 44 wide and stand 12 clear of the list, which runs
        // from 80 to w - 80.
        c->SetRect(24, top + listHeight / 2 - 24, 44, 48);
    }
    if (auto* c = GetControl(kNext)) {
        c->SetRect(w - 68, top + listHeight / 2 - 24, 44, 48);
    }
    if (auto* c = GetControl(kNoticePicture)) {
        c->SetRect(w / 2 - 320, h / 2 - 130, 640, 260);
    }
    if (auto* c = GetControl(kNoticeText)) {
        // Centred inside the notice picture, with 20 free at each side and 50 above and below.
        c->SetRect(w / 2 - 300, h / 2 - 80, 600, 160);
    }
}

// The types are cleared at once on the calling thread, and the cards on the window's thread.
// SelectDeviceCard therefore answers 0 from here on, even while old cards are still on the screen.
void DeviceMainDlg::ClearDeviceList() {
    {
        std::lock_guard<std::mutex> guard(listedLock_);
        listedTypes_.clear();
    }
    ClearDeviceCards();
}

void DeviceMainDlg::ClearDeviceCards() {
    DUI_ON_UI_THREAD(ClearDeviceCards());
    if (auto* list = Ctrl<DUI::CDeviceList>(kDeviceList)) {
        list->DeleteAllItems();
    }
}

// The type is recorded before the card is handed over, so a worker can call SelectDeviceCard
// straight after this and get its answer without waiting for the window. The lock covers only the
// set, never the work on the controls.
void DeviceMainDlg::AddDevice(const std::string& name, int deviceType,
                              const std::string& imagePath) {
    {
        std::lock_guard<std::mutex> guard(listedLock_);
        listedTypes_.insert(deviceType);
    }
    AddDeviceCard(name, deviceType, imagePath);
}

void DeviceMainDlg::AddDeviceCard(const std::string& name, int deviceType,
                                  const std::string& imagePath) {
    DUI_ON_UI_THREAD(AddDeviceCard(name, deviceType, imagePath));
    auto* list = Ctrl<DUI::CDeviceList>(kDeviceList);
    // One card for each type: a type reported again keeps its card, with the name and picture it
    // was first given.
    if (list != nullptr && list->FindDeviceType(deviceType) < 0) {
        list->AddItem(deviceType, name, imagePath, 0);
    }
}

// Updates a card that is already listed; a type without a card is ignored. The mode stored here is
// what SetBattery later reads to decide whether the card shows a level, and the online mark is
// what UsableDeviceSelected checks.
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

// The answer comes from listedTypes_ and not from the list control, which belongs to the window's
// thread. The lock is released before the highlight is requested.
int DeviceMainDlg::SelectDeviceCard(int deviceType) {
    {
        std::lock_guard<std::mutex> guard(listedLock_);
        if (listedTypes_.count(deviceType) == 0) {
            return 0;
        }
    }
    HighlightDeviceCard(deviceType);
    return deviceType;
}

void DeviceMainDlg::HighlightDeviceCard(int deviceType) {
    DUI_ON_UI_THREAD(HighlightDeviceCard(deviceType));
    auto* list = Ctrl<DUI::CDeviceList>(kDeviceList);
    // Looked up again here, because the list may have been cleared between the request and this
    // moment; then nothing is highlighted.
    const int index = list != nullptr ? list->FindDeviceType(deviceType) : -1;
    if (index >= 0) {
        list->SetSelectIndex(index);
    }
}

// Two paragraphs: that no usable mouse was found, then the number of HID devices seen. The count
// is read when the text is built, so the text is only as fresh as the last call.
std::string DeviceMainDlg::NoMouseNotice() {
    return LanguageText(ui_text::kNoUsableDevice) + "\n" +
           FillText(LanguageText(ui_text::kHidDevicesSeen),
                    LtrRun(std::to_string(core_.State().hidNodesSeen.load())));
}

void DeviceMainDlg::ShowDeviceList(bool show) {
    DUI_ON_UI_THREAD(ShowDeviceList(show));
    if (auto* notice = Ctrl<DUI::MControlFont>(kNoticeText); notice != nullptr && !show) {
        // Built anew each time the notice is about to appear, so that it gives the present count
        // in the present language.
        notice->SetTitle(NoMouseNotice());
    }
    SetVisibleIds({kDeviceList, kPrevious, kNext}, show);
    SetVisibleIds({kNoticePicture, kNoticeText}, !show);
    auto* list = Ctrl<DUI::CDeviceList>(kDeviceList);
    if (!show && list != nullptr && list->GetItemCount() == 0 && SettingsPageOpen()) {
        CloseSettingsPanel();
        SetVisibleIds({kSettings}, true);
    }
}

// Follows the connection without a click on a card: unlike OpenDevice it selects nothing in the
// core. An open settings page is left alone in both directions, so a mouse coming or going does
// not pull the user away from it.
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
    // Kept even if the control does not exist, since the number, and not the text, is what can be
    // shown again in another language.
    connectionText_ = textNumber;
    if (auto* state = Ctrl<DUI::CDeviceState>(kDeviceState)) {
        state->SetTitle(LanguageText(textNumber));
        state->SetState(textNumber != ui_text::kNoDevice);
    }
}

// Spreads one reading over the caption, the tray and the mouse's card. On the cable (mode 0) a
// level of -1 and no charging are passed on, whatever the bytes say. In another mode, bytes 80 and
// 1 become 80 percent and charging.
void DeviceMainDlg::SetBattery(int deviceType, int batteryA, int batteryB) {
    DUI_ON_UI_THREAD(SetBattery(deviceType, batteryA, batteryB));
    // Byte A carries the level in percent, byte B says whether the mouse charges.
    const bool cable = core_.SelectedMode() == 0;
    if (auto* battery = Ctrl<DUI::BatteryCtrl>(kBattery)) {
        battery->SetBattery(cable ? -1 : batteryA, !cable && batteryB != 0);
    }
    ShowTrayBattery(cable ? -1 : batteryA, !cable && batteryB != 0);
    auto* list = Ctrl<DUI::CDeviceList>(kDeviceList);
    const int index = list != nullptr ? list->FindDeviceType(deviceType) : -1;
    if (index >= 0) {
        // The card goes by its own mode, stored by SetDeviceState, while the caption and the tray
        // go by the mode of the connection in use; the two can differ.
        const bool cableCard = list->GetItemMode(index) == 0;
        list->SetItemBattery(index, cableCard ? -1 : batteryA, !cableCard && batteryB != 0);
    }
}

} // namespace ui
