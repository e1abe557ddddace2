/*
 * Runs the software settings page: it builds the controls, lays them out, and turns clicks into
 * stored settings, queued tasks or a change to the autostart entry. InitPage creates the controls,
 * loads their state and ends in ShowTrayAvailability, which also does the layout through SizePage.
 * Later calls look the controls up by id on the window. OnPageMessage offers each message to the
 * automation section before its own switch, while OnPageWindowMessage passes update notices to
 * updates_. Choices are written as soon as a control is clicked; there is no separate step to
 * apply them.
 */
#include "ui/pages/settings/SettingsPage.h"

#include "catalogue/DeviceCatalogue.h"
#include "catalogue/StartupConfig.h"
#include "i18n/LanguageText.h"
#include "platform/Settings.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dui/DUI.h"
#include "ui/dui/LayoutScale.h"
#include "ui/main/DeviceMainDlg.h"
#include "ui/main/FrameIds.h"
#include "ui/main/WindowMessages.h"
#include "ui/pages/settings/SettingsIds.h"
#include "worker/DeviceMainDef.h"
#include "worker/DeviceTask.h"
#include "worker/tasks/DeviceMainCore.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <filesystem>

namespace ui {

using namespace settings_page;

namespace {

constexpr int kBackText = 110; // names the back arrow for screen readers

// The answer of the two-button box that FactoryReset takes as a refusal.
constexpr int kAnswerSecond = 2;
constexpr int kComboFontSize = 14;
constexpr int kFontSize = 16;
constexpr int kNoteFontSize = 13;
constexpr int kLinkFontSize = 20;
constexpr int kUnderline = 4;

// Captions and their text numbers, re-applied on a language change.
constexpr std::pair<int, int> kTitles[] = {
    {kStatusLine, text::kLatest},
    {kCheckSoftware, text::kCheckSoftware},
    {kFactoryReset, text::kFactoryReset},
    {kLanguageCaption, text::kLanguage},
    {kStartupCaption, text::kStartup},
    {kAutorun, text::kAutorun},
    {kAutorunMinimised, text::kAutorunMinimised},
    {kExitCaption, text::kCloseCaption},
    {kExitToTray, text::kCloseToTray},
    {kExitEnds, text::kCloseEnds},
    {kLinksCaption, text::kLinksCaption},
    {kLinkWebsite, text::kWebsite},
    {kLinkFeedback, text::kFeedback},
    {kLinkQa, text::kQuestions},
    {kTrayNote, text::kNoTray},
};

} // namespace

// Walks the table and not the set, so the result keeps the table's order: for {1028, 2052} the
// entry 2052 comes first, although the set sorts 1028 before it. An offered id without a table
// entry is dropped.
std::vector<std::pair<std::string, int>> OfferedLanguages(const std::set<int>& offered) {
    std::vector<std::pair<std::string, int>> listed;
    for (const LanguageEntry& entry : kLanguages) {
        if (offered.count(entry.id) != 0) {
            listed.emplace_back(entry.text, entry.id);
        }
    }
    return listed;
}

// The device name and the desktop file name are read once here for the autostart entry, so both
// have to be set before the page is constructed.
SettingsPage::SettingsPage(DeviceMainDlg& window, DeviceMainCore& core)
    : window_(window),
      core_(core),
      autostart_(DUI::Manager::GetDeviceName(), QGuiApplication::desktopFileName().toStdString()),
      updates_(window),
      appearance_(window),
      automation_(window, core) {}

std::set<int> SettingsPage::ReadOfferedLanguages() const {
    const std::string path = (std::filesystem::path(core_.Paths().dataDir) / "config.xml").string();
    const std::optional<StartupConfig> config = ReadStartupConfig(path);
    // When config.xml cannot be read the set is empty, and the language list then has no items.
    if (!config) {
        return {};
    }
    return std::set<int>(config->languages.begin(), config->languages.end());
}

// Returns without creating anything when the window has no settings page. The controls get empty
// rectangles here; their places come from SizePage at the end.
void SettingsPage::InitPage() {
    DUI::MTabLayout* page = window_.Page(frame::kPageSettings);
    if (page == nullptr) {
        return;
    }
    // Languages supplied beforehand, marked by offeredSet_, take the place of those in config.xml.
    // A program path that is already set is kept in the same way.
    if (!offeredSet_) {
        offered_ = ReadOfferedLanguages();
    }
    if (programPath_.empty()) {
        programPath_ = QCoreApplication::applicationFilePath().toStdString();
    }
    // This comes before IsEnabled is asked further down, so the check box shows the state of the
    // entry after the migration.
    autostart_.MigrateLegacyEntry(programPath_);
    const uint32_t mainText = DUI::Theme::DarkPalette().text.rgba(); // shown by the scheme in use
    auto* back = page->CreateAs<DUI::MPicture>("MPicture", kBackground, {});
    back->SetImage("img_area_bkg.png");
    back->SetShowMode(3, 30);
    auto* backButton = page->CreateAs<DUI::CImageButton>("CImageButton", kBack, {});
    backButton->SetImage("img_return.png", 4);
    backButton->SetAccessibleText(kBackText);
    auto* title = page->CreateAs<DUI::MText>("MText", kTitleLine, {});
    title->SetTextColor(mainText);
    title->SetFont(kFontSize);
    auto* status =
        page->CreateAs<DUI::MText>("MText", kStatusLine, {}, LanguageText(text::kLatest));
    status->SetTextColor(kStatusGreen);
    status->SetFont(kFontSize);
    status->SetWordWrap(false);
    for (const auto& [id, number] : {std::pair{kCheckSoftware, text::kCheckSoftware},
                                     std::pair{kFactoryReset, text::kFactoryReset}}) {
        auto* button = page->CreateAs<DUI::MButton>("MButton", id, {}, LanguageText(number));
        button->SetImage("img_button.png", 4);
        button->SetFont(kFontSize);
        button->SetTextColor(mainText);
    }
    auto caption = [&](int id, int number) {
        auto* label = page->CreateAs<DUI::MText>("MText", id, {}, LanguageText(number));
        label->SetTextColor(kWhite);
        label->SetFont(kFontSize);
        label->SetWordWrap(false);
        return label;
    };
    caption(kLanguageCaption, text::kLanguage);
    auto* combo = page->CreateAs<DUI::MComboBox>("MComboBox", kLanguage, {});
    combo->SetImage("img_combobox.png", 4);
    combo->SetTextColor(mainText);
    combo->SetFontName(DUI::Manager::GetFontName());
    combo->SetFont(kComboFontSize);
    combo->SetAlignment(DUI::kAlignCenter);
    // Each item carries its language id as data. The initial selection and RebindTexts find the
    // item by that id, and ChooseLanguage reads it back.
    for (const auto& [name, id] : OfferedLanguages(offered_)) {
        combo->AddItem(name, id);
    }
    appearance_.Create(*page);
    caption(kStartupCaption, text::kStartup);
    for (const auto& [id, number] : {std::pair{kAutorun, text::kAutorun},
                                     std::pair{kAutorunMinimised, text::kAutorunMinimised}}) {
        auto* check =
            page->CreateAs<DUI::CCheckButton>("CCheckButton", id, {}, LanguageText(number));
        check->SetImage("btn_checkbox.png", 8);
        check->SetTextColor(kWhite);
        check->SetFont(kFontSize);
        check->SetCheck(false);
    }
    // Starting minimised has a meaning only together with autostart, so this box stays disabled
    // until the entry is found to exist or the user turns autostart on.
    page->GetControl(kAutorunMinimised)->SetEnabled(false);
    for (int id : {kSeparator1, kSeparator2}) {
        auto* area = page->CreateAs<DUI::CArea>("CArea", id, {});
        area->SetTransparent(true);
        area->SetColor(kSeparatorColour);
    }
    caption(kExitCaption, text::kCloseCaption);
    for (const auto& [id, number] :
         {std::pair{kExitToTray, text::kCloseToTray}, std::pair{kExitEnds, text::kCloseEnds}}) {
        auto* radio =
            page->CreateAs<DUI::CRadioButton>("CRadioButton", id, {}, LanguageText(number));
        radio->SetImage("btn_radiobox.png", 8);
        // SetExitMode looks at the tray button alone, so it depends on the group clearing one
        // button when the other is picked.
        radio->SetGroup(kExitModeGroup);
        radio->SetTextColor(kWhite);
        radio->SetFont(kFontSize);
    }
    auto* note = page->CreateAs<DUI::MText>("MText", kTrayNote, {}, LanguageText(text::kNoTray));
    note->SetTextColor(DUI::Theme::DarkPalette().textDim.rgba());
    note->SetFont(kNoteFontSize);
    note->SetVCenter(false);
    auto* links = caption(kLinksCaption, text::kLinksCaption);
    links->SetAlignment(DUI::kAlignRight);
    for (const auto& [id, number] :
         {std::pair{kLinkWebsite, text::kWebsite}, std::pair{kLinkFeedback, text::kFeedback},
          std::pair{kLinkQa, text::kQuestions}}) {
        auto* link = page->CreateAs<DUI::CTextButton>("CTextButton", id, {}, LanguageText(number));
        link->SetFont(kLinkFontSize);
        link->SetAlignment(DUI::kAlignCenter);
        link->SetFontStyle(kUnderline);
    }

    // Initial state: the language in use, the autostart entry, the close behaviour.
    combo->SelectData(CurrentLanguageId());
    if (autostart_.IsEnabled()) {
        window_.Ctrl<DUI::CCheckButton>(kAutorun)->SetCheck(true);
        auto* minimised = window_.Ctrl<DUI::CCheckButton>(kAutorunMinimised);
        minimised->SetEnabled(true);
        minimised->SetCheck(window_.ReadSetting(kSettingAutorunMinimize) == 1);
    }
    // Any stored value other than 1 selects the button that ends the program.
    const bool toTray = window_.ReadSetting(kSettingExitMode) == 1;
    window_.Ctrl<DUI::CRadioButton>(toTray ? kExitToTray : kExitEnds)->SetCheck(true);
    // The section's controls must exist before the layout that follows, because placing skips an
    // id that has no control yet.
    automation_.Init(*page);
    ShowTrayAvailability();
}

void SettingsPage::Refresh() {
    ShowTrayAvailability();
}

// Disables the tray choice and shows the note when there is no tray. The stored exit mode is not
// changed, so the choice is still there when a tray becomes available.
void SettingsPage::ShowTrayAvailability() {
    const bool available = window_.TrayAvailable();
    if (auto* toTray = window_.GetControl(kExitToTray)) {
        toTray->SetEnabled(available);
    }
    if (auto* note = window_.GetControl(kTrayNote)) {
        note->SetVisible(!available);
    }
    // The battery rows under the close behaviour make way for the note.
    SizePage();
}

// Computes each place from the page's layout size, so it can be repeated after any change of size
// or of the note's visibility. The background serves as the sign that InitPage has run; without it
// there is nothing to place.
void SettingsPage::SizePage() {
    DUI::MTabLayout* page = window_.Page(frame::kPageSettings);
    if (page == nullptr || window_.GetControl(kBackground) == nullptr) {
        return;
    }
    const QSize size = DUI::LayoutSize(*page);
    const int w = size.width();
    const int h = size.height();
    auto place = [this](int id, int x, int y, int cw, int ch) {
        if (DUI::MControl* control = window_.GetControl(id)) {
            control->SetRect(x, y, cw, ch);
        }
    };
    constexpr int left = 80;
    // Leaves a margin of 80 on both sides and stops growing at 560: a page 700 wide gives 540, one
    // 1200 wide gives 560.
    const int column = std::min(560, w - 2 * left);
    place(kBackground, 0, 0, w, h);
    place(kBack, 24, 18, 36, 36);
    place(kTitleLine, 72, 20, 400, 32);
    place(kLanguageCaption, left, 70, column, 28);
    place(kLanguage, left, 104, 320, 40);
    place(kSeparator1, left, 166, w - 2 * left, 1);
    place(kStartupCaption, left, 184, column, 28);
    place(kAutorun, left, 218, column, 30);
    place(kAutorunMinimised, left, 254, column, 30);
    place(kSeparator2, left, 304, w - 2 * left, 1);
    place(kExitCaption, left, 322, column, 28);
    place(kExitToTray, left, 356, column, 30);
    place(kExitEnds, left, 392, column, 30);
    place(kTrayNote, left + 28, 424, column - 28, 40);
    // Right column: the software update and the factory reset.
    const int right = w / 2 + 80;
    // For a page 1200 wide the right column starts at 680 and is 1200 - 680 - 80 = 440 wide, clear
    // of the left column, which ends at 640. On a narrow page it keeps at least 200.
    const int rightWidth = std::max(200, w - right - left);
    place(kStatusLine, right, 70, rightWidth, 28);
    place(kCheckSoftware, right, 104, 220, 40);
    place(kFactoryReset, right + 240, 104, 220, 40);
    appearance_.Place(right, 184, rightWidth);
    // Battery levels under the close behaviour, automatic switching beside it.
    const DUI::MControl* trayNote = window_.GetControl(kTrayNote);
    // The note covers 424 to 464, so the battery rows start at 472 below it, or move up to 436
    // when it is hidden. isHidden asks about the note itself; a visibility test would also fail
    // while the page around it is not shown.
    const int batteryTop = trayNote != nullptr && !trayNote->isHidden() ? 472 : 436;
    automation_.Size({left, batteryTop}, {right, 322}, std::min(460, rightWidth));
    // Links along the bottom, centred, their caption before them on the same row so that the
    // rows above keep their room.
    constexpr int linkWidth = 220;
    // Three links of 220 take 660, so on a page 1200 wide they start at 270.
    const int linksLeft = (w - 3 * linkWidth) / 2;
    const int linksTop = h - 52;
    // The caption gets what is left between the margin and the links, less a gap of 16: 270 - 80 -
    // 16 = 174 on a page 1200 wide. At 852 or less nothing is left, and the limit of 0 keeps the
    // width from going negative.
    place(kLinksCaption, left, linksTop, std::max(0, linksLeft - left - 16), 32);
    place(kLinkWebsite, linksLeft, linksTop, linkWidth, 32);
    place(kLinkFeedback, linksLeft + linkWidth, linksTop, linkWidth, 32);
    place(kLinkQa, linksLeft + 2 * linkWidth, linksTop, linkWidth, 32);
}

void SettingsPage::RebindTexts() {
    for (const auto& [id, number] : kTitles) {
        if (auto* control = window_.Ctrl<DUI::MControlFont>(id)) {
            // The status line depends on the result of the last check, so its fixed number from
            // the table is not applied here.
            if (id == kStatusLine) {
                ShowSoftwareStatusAgain(*control);
                continue;
            }
            control->SetTitle(LanguageText(number));
        }
    }
    // The language box names the language in use, also when it changed without the box (a
    // run in a language given on the command line, or screenshots in every language).
    if (auto* combo = window_.Ctrl<DUI::MComboBox>(kLanguage)) {
        combo->SelectData(CurrentLanguageId());
    }
    // The two sections own their controls' texts, which kTitles does not list, so each has to be
    // told of the language change.
    appearance_.RebindTexts();
    automation_.RebindTexts();
}

// A failed check says so again in the new language; a found version stays as it is; otherwise
// the line says the version is the latest.
void SettingsPage::ShowSoftwareStatusAgain(DUI::MControlFont& line) {
    if (const std::optional<CheckFailure>& failure = window_.CheckFailureOf(UpdateKind::kSoftware)) {
        line.SetTitle(CheckFailureText(*failure));
        line.SetTextColor(kStatusFailed);
        return;
    }
    if (window_.Core().State().softwareState != 1) {
        line.SetTitle(LanguageText(text::kLatest));
    }
}

// Returns 1 for a message that was handled and 0 for one left to others. Apart from the automation
// section, which claims its ids for every code, a control here reacts to clicks alone.
DUI::MsgParam SettingsPage::OnPageMessage(int id, int code, DUI::MsgParam /*value*/,
                                          DUI::MsgParam /*extra*/) {
    if (automation_.OnMessage(id, code)) {
        return 1;
    }
    if (code != DUI::kNotifyClick) {
        return 0;
    }
    switch (id) {
    case kBack:
        window_.CloseSettingsPanel();
        return 1;
    case kCheckSoftware:
        window_.Core().Queue(kTaskCheckSoftware);
        return 1;
    // Three buttons in different places lead to the same reset, so they share its device check and
    // its question.
    case kFactoryReset:
    case kInfoRestore:
    case kRestoreButton:
        FactoryReset();
        return 1;
    case kLanguage:
        ChooseLanguage();
        return 1;
    case appearance::kChoice:
        appearance_.Choose();
        return 1;
    case kAutorun:
        SetAutorun();
        return 1;
    case kAutorunMinimised:
        SetAutorunMinimised();
        return 1;
    case kExitToTray:
    case kExitEnds:
        SetExitMode();
        return 1;
    case kMouseUpgrade:
        UpdateMouseFirmware();
        return 1;
    case kReceiverUpgrade:
        window_.MessageBoxText(text::kReceiverFirmware, text::kLatest, kMessageBoxOneButton);
        return 1;
    default:
        return 0;
    }
}

// Passes the two update messages on with their parameters and returns the updater's answer; any
// other message gives 0.
DUI::MsgParam SettingsPage::OnPageWindowMessage(uint32_t message, DUI::MsgParam wParam,
                                                DUI::MsgParam lParam) {
    if (message == kWmUpdateFound) {
        return updates_.OnUpdateFound(wParam);
    }
    if (message == kWmDownloadProgress) {
        return updates_.OnProgress(wParam, lParam);
    }
    return 0;
}

void SettingsPage::ChooseLanguage() {
    auto* combo = window_.Ctrl<DUI::MComboBox>(kLanguage);
    if (combo == nullptr || combo->GetCurSel() < 0) {
        return;
    }
    const int id = static_cast<int>(combo->GetCurData());
    // The new language is set before RebindTexts at the end, so that the texts fetched there are
    // already in it. The setting is written as well, to keep the choice for later.
    SetCurrentLanguageId(id);
    window_.Core().WriteSetting(kSettingLanguage, id);
    DUI::Manager::SetFontName(kLanguageFont);
    window_.RebindTexts();
}

// Keeps the two autostart boxes consistent. Turning autostart on frees the second box and creates
// the entry for programPath_. Turning it off clears and disables the second box and stores 0 for
// it, so a later start with autostart on does not bring back an old minimised choice.
void SettingsPage::SetAutorun() {
    auto* autorun = window_.Ctrl<DUI::CCheckButton>(kAutorun);
    auto* minimised = window_.Ctrl<DUI::CCheckButton>(kAutorunMinimised);
    if (autorun == nullptr || minimised == nullptr) {
        return;
    }
    if (autorun->GetCheck()) {
        minimised->SetEnabled(true);
        autostart_.Enable(programPath_);
        return;
    }
    minimised->SetCheck(false);
    minimised->SetEnabled(false);
    window_.Core().WriteSetting(kSettingAutorunMinimize, 0);
    autostart_.Disable();
}

void SettingsPage::SetAutorunMinimised() {
    if (auto* minimised = window_.Ctrl<DUI::CCheckButton>(kAutorunMinimised)) {
        window_.Core().WriteSetting(kSettingAutorunMinimize, minimised->GetCheck() ? 1 : 0);
    }
}

// Serves both radio buttons: 1 is stored when the tray button is checked, 0 otherwise, matching
// how InitPage reads the setting.
void SettingsPage::SetExitMode() {
    if (auto* toTray = window_.Ctrl<DUI::CRadioButton>(kExitToTray)) {
        window_.Core().WriteSetting(kSettingExitMode, toTray->GetCheck() ? 1 : 0);
    }
}

// A device counts when one is selected, it appears in the device list and that entry is online.
// The type is loaded once, so the test and the search use the same value even if the selection
// changes meanwhile. A missing list gives index -1, which keeps the last line from using a null
// pointer.
bool SettingsPage::UsableDevicePresent() {
    const int type = window_.Core().State().selectedDeviceType.load();
    auto* list = window_.Ctrl<DUI::CDeviceList>(frame::kDeviceList);
    const int index = type > 0 && list != nullptr ? list->FindDeviceType(type) : -1;
    return index >= 0 && list->GetItemOnline(index);
}

void SettingsPage::FactoryReset() {
    // The device is checked before the question, so the user is not asked to confirm a reset that
    // could not be sent.
    if (!UsableDevicePresent()) {
        window_.MessageBoxText(text::kNotice, text::kNotConnected, kMessageBoxOneButton);
        return;
    }
    if (window_.MessageBoxText(text::kResetTitle, text::kResetQuestion, kMessageBoxTwoButtons) ==
        kAnswerSecond) {
        return;
    }
    // The record of settings already read is dropped before the task is queued, so this holds even
    // if the worker takes up the task at once. The wait display comes last, once the work is on
    // its way.
    window_.Core().State().ForgetSettingsRead();
    window_.Core().Queue(kTaskFactoryReset);
    window_.ShowSaveWait();
}

void SettingsPage::UpdateMouseFirmware() {
    // Without a firmware address in the device's definition there is nothing to check against, so
    // the answer is given at once and no task is queued.
    if (core_.Catalogue().Definition().firmwareUrl.empty()) {
        window_.MessageBoxText(text::kMouseFirmware, text::kLatest, kMessageBoxOneButton);
        return;
    }
    window_.Core().Queue(kTaskCheckFirmware);
}

} // namespace ui
