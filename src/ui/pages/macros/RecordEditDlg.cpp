#include "ui/pages/macros/RecordEditDlg.h"

#include "i18n/LanguageText.h"
#include "ui/dui/DUI.h"
#include "ui/dui/LayoutScale.h"
#include "ui/pages/keys/KeyCapture.h"

namespace ui {

namespace {
constexpr int kCloseTip = 5;
constexpr int kLabelText = 103;
constexpr int kOkText = 22;
constexpr int kKeyNameLimit = 10;
} // namespace

RecordEditDlg::~RecordEditDlg() {
    KeyCapture::Release(this);
}

void RecordEditDlg::InitUI() {
    SetBackMode(1, 10);
    SetBackColors(DUI::Theme::ToColorRef(DUI::Theme::DarkPalette().panel),
                  DUI::Theme::ToColorRef(DUI::Theme::DarkPalette().panelBorder));
    CreateAs<DUI::MText>("MText", kTitle, {});
    setWindowTitle(QString::fromStdString(LanguageText(kLabelText)));
    auto* close = CreateAs<DUI::CImageButton>("CImageButton", kClose, {});
    close->SetImage("sysbtn_close.png");
    close->SetTooltip(LanguageText(kCloseTip));
    CreateAs<DUI::MText>("MText", kLabel, {}, LanguageText(kLabelText));
    auto* edit = CreateAs<DUI::MEdit>("MEdit", kKeyEdit, {});
    edit->SetImage("img_edit.png");
    edit->SetLimitText(kKeyNameLimit);
    edit->SetAlignment(DUI::kAlignCenter);
    CreateAs<DUI::MButton>("MButton", kOk, {}, LanguageText(kOkText))->SetImage("img_button.png");
}

void RecordEditDlg::UISize() {
    const int w = DUI::LayoutSize(*this).width();
    auto place = [this](int id, int x, int y, int cw, int ch) {
        if (auto* c = GetControl(id)) {
            c->SetRect(x, y, cw, ch);
        }
    };
    place(kTitle, 16, 8, w - 60, 28);
    place(kClose, w - 40, 8, 28, 28);
    place(kLabel, 20, 50, 70, 36);
    place(kKeyEdit, 96, 50, w - 116, 36);
    place(kOk, w / 2 - 60, 100, 120, 36);
}

int RecordEditDlg::OnInitDialog() {
    if (auto* edit = Ctrl<DUI::MEdit>(kKeyEdit)) {
        edit->SetFocus();
    }
    return 1;
}

void RecordEditDlg::TakeKey(const CapturedKey& key) {
    if (key.kind != capturedkind::Keyboard || key.name.empty()) {
        return;
    }
    key_ = key;
    if (auto* edit = Ctrl<DUI::MEdit>(kKeyEdit)) {
        edit->SetText(key.name);
    }
}

DUI::MsgParam RecordEditDlg::OnMessage(int id, int code, DUI::MsgParam, DUI::MsgParam) {
    switch (id) {
    case kKeyEdit:
        if (code == DUI::kNotifySecondary) {
            KeyCapture::Start(this, [this](const CapturedKey& key) { TakeKey(key); });
        } else if (code == DUI::kNotifyCommitted) {
            KeyCapture::Release(this);
        }
        return 1;
    case kClose:
    case kOk:
        if (code == DUI::kNotifyClick) {
            KeyCapture::Release(this);
            DoOK();
        }
        return 1;
    default:
        return 0;
    }
}

CapturedKey RecordEditDlg::Run(QWidget* parent) {
    RecordEditDlg dialog;
    dialog.Create(parent, "RecordEditDlg", DUI::kWsPopupWindow, DUI::kWsExToolWindow,
                  QRect(0, 0, kWidth, kHeight));
    dialog.CenterWindow();
    dialog.ShowModal(1);
    const CapturedKey key = dialog.Key();
    dialog.DestroyWindow();
    return key;
}

} // namespace ui
