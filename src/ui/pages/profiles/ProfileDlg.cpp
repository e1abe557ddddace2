/*
 * Shows the profiles in a popup above a button and turns the user's actions into requests posted
 * to the main window; only a rename is written to the store from here. Control events arrive in
 * OnMessage and the menu's choice in OnWindowMessage. The popup ends after a delayed click, with a
 * request, or on losing activation, and closing_ tells a later path that the end has begun.
 * nameEdited_ and profile_ keep a rename in mind, so that RequestAndClose and OnNcActivate can
 * post a select for it.
 */
#include "ui/pages/profiles/ProfileDlg.h"

#include "i18n/LanguageText.h"
#include "profiles/Profiles.h"
#include "store/ConfigStore.h"
#include "ui/dui/DUI.h"
#include "ui/dui/LayoutScale.h"
#include "ui/main/WindowMessages.h"

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

#include <vector>

namespace ui {

namespace {
constexpr int kImportText = 26;
constexpr int kExportText = 27;
constexpr int kRenameText = 762;
constexpr int kApplicationsText = 923;
constexpr int kMenuWidth = 150;
constexpr int kListFontSize = 14;
constexpr int kMargin = 8;
} // namespace

ProfileDlg::ProfileDlg(ConfigStore& store, MWindow& mainWindow, int profile)
    : store_(store), mainWindow_(mainWindow), profile_(profile) {}

ProfileDlg::~ProfileDlg() = default;

int ProfileDlg::HeightFor(int count) {
    // No profiles still give one row. Five give 16 + 200 + 4 + 104 = 324, of which UISize leaves
    // the list 324 - 16 - 104 = 204: five rows of 40 and 4 to spare. The two calculations have to
    // change together.
    return 2 * kMargin + std::max(count, 1) * kRowHeight + 4 + 2 * kButtonRow;
}

void ProfileDlg::CreateAbove(QWidget* owner, const QRect& anchor) {
    std::vector<ProfileRecord> profiles;
    store_.ListProfiles(profiles);
    const int height = HeightFor(static_cast<int>(profiles.size()));
    // The anchor is in drawn pixels, the dialog's size in design pixels.
    const int width = std::max(kWidth, DUI::DesignLength(anchor.width()));
    // The top edge is found by going up from the anchor in drawn pixels, so the height is scaled
    // first. The design height would leave a gap or an overlap at any scale other than one.
    const int drawnHeight = DUI::ScaledLayout(QSize(width, height)).height();
    Create(owner, "ProfileDlg", DUI::kWsPopupWindow, DUI::kWsExToolWindow,
           QRect(anchor.left(), anchor.top() - drawnHeight - 4, width, height));
    ShowWindow(DUI::kSwShow);
    raise();
    activateWindow();
}

void ProfileDlg::InitUI() {
    setWindowTitle(QString::fromStdString(LanguageText(kProfileWordText)));
    auto* back = CreateAs<DUI::MPicture>("MPicture", kBackground, {});
    back->SetImage("img_area_content.png");
    back->SetShowMode(3, 10);
    auto* list = CreateAs<DUI::DListBox>("DListBox", kList, {});
    list->SetImage("img_list_bkg.png", 2);
    list->SetFont(kListFontSize);
    list->SetAlignment(DUI::kAlignCenter);
    list->SetEditable(true);
    for (const auto& [id, number] : {std::pair{kImport, kImportText}, std::pair{kExport, kExportText},
                                     std::pair{kApplications, kApplicationsText}}) {
        CreateAs<DUI::MButton>("MButton", id, {}, LanguageText(number))
            ->SetImage("img_button.png", 4);
    }
    // Placed before it is filled, so that selecting the current profile scrolls only as needed.
    UISize();
    std::vector<ProfileRecord> profiles;
    store_.ListProfiles(profiles);
    const std::string word = LanguageText(kProfileWordText);
    for (const ProfileRecord& record : profiles) {
        // The item data holds the profile id; SelectedId and CommitName depend on it, since a
        // row's position and text do not identify the profile.
        const int index = list->AddString(ProfileListText(record.name, word), record.profile);
        if (record.profile == profile_) {
            list->SetCurSel(index);
        }
    }
}

void ProfileDlg::UISize() {
    const QSize size = DUI::LayoutSize(*this);
    const int w = size.width();
    const int h = size.height();
    if (auto* c = GetControl(kBackground)) {
        c->SetRect(0, 0, w, h);
    }
    if (auto* c = GetControl(kList)) {
        c->SetRect(kMargin, kMargin, w - 2 * kMargin, h - 2 * kMargin - 2 * kButtonRow);
    }
    // Two buttons share the width with three margins: at 220 each gets (220 - 24) / 2 = 98, so
    // they span 8 to 106 and 114 to 212, flush with the wide button below them.
    const int buttonWidth = (w - 3 * kMargin) / 2;
    const int buttonTop = h - 2 * kButtonRow;
    if (auto* c = GetControl(kApplications)) {
        c->SetRect(kMargin, h - kButtonRow, w - 2 * kMargin, kButtonRow - kMargin);
    }
    if (auto* c = GetControl(kImport)) {
        c->SetRect(kMargin, buttonTop, buttonWidth, kButtonRow - kMargin);
    }
    if (auto* c = GetControl(kExport)) {
        c->SetRect(2 * kMargin + buttonWidth, buttonTop, buttonWidth, kButtonRow - kMargin);
    }
}

// A result of -1 means no row is selected. It is posted like an id, so the receiver has to expect
// it.
int ProfileDlg::SelectedId() const {
    auto* list = Ctrl<DUI::DListBox>(kList);
    const int index = list != nullptr ? list->GetCurSel() : -1;
    return index >= 0 ? static_cast<int>(list->GetItemData(index)) : -1;
}

void ProfileDlg::Post(ProfileRequest request, int profile) {
    mainWindow_.PostMessage(kWmProfileRequest, request, profile);
}

// For the commit and context notifications, value is a row index, not a profile id.
DUI::MsgParam ProfileDlg::OnMessage(int id, int code, DUI::MsgParam value,
                                    DUI::MsgParam /*extra*/) {
    if (id == kList && code == DUI::kNotifyClick) {
        ChooseAndClose();
        return 1;
    }
    if (id == kList && code == DUI::kNotifyCommitted) {
        CommitName(static_cast<int>(value));
        return 1;
    }
    if (id == kList && code == DUI::kNotifyListContext) {
        OpenContextMenu(static_cast<int>(value));
        return 1;
    }
    if (id == kApplications && code == DUI::kNotifyClick) {
        RequestAndClose(kRequestAppRules);
        return 1;
    }
    if ((id == kImport || id == kExport) && code == DUI::kNotifyClick) {
        RequestAndClose(id == kImport ? kRequestImport : kRequestExport);
        return 1;
    }
    return 0;
}

void ProfileDlg::ChooseAndClose() {
    if (closing_) {
        return;
    }
    Post(kRequestSelect, SelectedId());
    // The second click of a double click falls within this interval and opens the editor, which is
    // why the check waits for it. With this as the context object, the callback is dropped if the
    // dialog is destroyed first.
    QTimer::singleShot(QApplication::doubleClickInterval(), this, [this] {
        auto* list = Ctrl<DUI::DListBox>(kList);
        if (menuOpen_ || (list != nullptr && list->Editor()->isVisible())) {
            return; // a double click or a context click: the list stays open
        }
        Close();
    });
}

void ProfileDlg::Close() {
    if (closing_) {
        return;
    }
    // Set before the focus changes and DoOK, so that a deactivation they cause finds it set and
    // OnNcActivate returns at once.
    closing_ = true;
    if (auto* list = Ctrl<DUI::DListBox>(kList)) {
        list->FinishEdit();
        list->clearFocus();
    }
    DoOK();
}

void ProfileDlg::CommitName(int index) {
    auto* list = Ctrl<DUI::DListBox>(kList);
    if (list == nullptr || index < 0 || index >= list->GetItemCount()) {
        return;
    }
    const int profile = static_cast<int>(list->GetItemData(index));
    const std::string name = list->GetItemText(index);
    if (name.empty()) {
        // An empty name is refused: the item shows the stored name again.
        std::string stored;
        if (store_.GetProfileName(profile, stored)) {
            list->ModifyItemString(index, ProfileListText(stored, LanguageText(kProfileWordText)));
        }
        return;
    }
    store_.RenameProfile(profile, name);
    // The renamed profile takes the place of the one that was current at opening: rename profile 3
    // while 1 is current, click elsewhere, and OnNcActivate posts a select for 3.
    profile_ = profile;
    nameEdited_ = true;
}

void ProfileDlg::OpenContextMenu(int index) {
    auto* list = Ctrl<DUI::DListBox>(kList);
    if (list == nullptr || index < 0) {
        return;
    }
    // The menu commands work on the selected row and never see index, so the row under the cursor
    // has to become the selection first.
    list->SetCurSel(index);
    const QPoint cursor = QCursor::pos();
    menu_ = std::make_unique<DUI::MenuWnd>();
    menu_->Create(this, cursor.x(), cursor.y(), kWmListMenu, kMenuWidth);
    menu_->AddMenu(LanguageText(kRenameText), kMenuRename);
    menu_->AddMenu(LanguageText(kExportText), kMenuExport);
    menu_->AddMenu(LanguageText(kImportText), kMenuImport);
    menu_->ShowWindow(1);
    // While this is set, neither the delayed close nor a lost activation ends the list.
    // menuChosen_ is cleared with it, so that a choice from an earlier menu does not count for
    // this one.
    menuOpen_ = true;
    menuChosen_ = false;
    connect(menu_->Menu(), &QMenu::aboutToHide, this, [this] {
        // A choice arrives as a message posted right after the menu hides: look twice round the
        // event loop, so that it has run before the list decides whether it still has a use.
        QMetaObject::invokeMethod(
            this,
            [this] {
                QMetaObject::invokeMethod(this, [this] { MenuClosed(); }, Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
    });
}

void ProfileDlg::MenuClosed() {
    // Cleared first, because OnNcActivate below would otherwise take the menu as still open and
    // leave the list standing.
    menuOpen_ = false;
    // Dismissed by a click into another window: the list goes, as it does on losing activation.
    if (!menuChosen_ && !isActiveWindow()) {
        OnNcActivate(false);
    }
}

void ProfileDlg::RunMenuCommand(int command) {
    // Set for any command, so that MenuClosed does not mistake a choice for a dismissal.
    menuChosen_ = true;
    auto* list = Ctrl<DUI::DListBox>(kList);
    switch (command) {
    case kMenuRename:
        if (list != nullptr) {
            list->EditItem(list->GetCurSel());
        }
        return;
    case kMenuExport:
        RequestAndClose(kRequestExport);
        return;
    case kMenuImport:
        RequestAndClose(kRequestImport);
        return;
    default:
        return;
    }
}

void ProfileDlg::RequestAndClose(ProfileRequest request) {
    if (auto* list = Ctrl<DUI::DListBox>(kList)) {
        // The edit is finished before nameEdited_ is read, so a name committed at this point still
        // counts.
        list->FinishEdit();
        list->clearFocus();
    }
    const int selected = SelectedId();
    closing_ = true;
    if (nameEdited_) {
        // After renaming profile 3 and choosing Export with it selected, the main window gets
        // select 3 and then export 3.
        Post(kRequestSelect, selected);
    }
    Post(request, selected);
    DoOK();
}

DUI::MsgParam ProfileDlg::OnWindowMessage(uint32_t message, DUI::MsgParam wParam,
                                          DUI::MsgParam lParam) {
    if (message == kWmListMenu) {
        RunMenuCommand(static_cast<int>(wParam));
        return 0;
    }
    return DUI::MDialog::OnWindowMessage(message, wParam, lParam);
}

int ProfileDlg::OnNcActivate(bool active) {
    // The context menu may take the activation while it is open; the list stays.
    if (active || closing_ || menuOpen_) {
        return 1;
    }
    if (auto* list = Ctrl<DUI::DListBox>(kList)) {
        list->FinishEdit();
        list->clearFocus();
    }
    closing_ = true;
    // Without a rename nothing is posted, so clicking elsewhere leaves the current profile as it
    // is.
    if (nameEdited_) {
        Post(kRequestSelect, profile_);
    }
    DoOK();
    return 1;
}

} // namespace ui
