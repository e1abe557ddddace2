/*
 * Drives the live main window through its pages and dialogs and hands each one to a visitor. Both
 * VisitViews and VisitViewsIn first let the window settle while its questions are declined, then
 * swap in a confirming message box handler, then run ShootWindow and ShootDialogs once for each
 * language. TakeScreenshots supplies a visitor that saves PNG files. The interface language is
 * shared state: after each SetCurrentLanguageId the window needs RebindTexts, and the starting
 * language is put back at the end of a run that changed it.
 */
#include "app/Screenshots.h"

#include "i18n/LanguageText.h"
#include "profiles/Profiles.h"
#include "ui/dialogs/AboutDlg.h"
#include "ui/dialogs/DPIMsgDlg.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/SaveWaitDlg.h"
#include "ui/dui/DUI.h"
#include "ui/main/DeviceMainDlg.h"
#include "ui/UiTexts.h"
#include "ui/main/FrameIds.h"
#include "ui/pages/profiles/AppRulesDlg.h"
#include "worker/DeviceMainDef.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>

namespace {

// The id of the zh-CN entry in kViewLanguages.
constexpr int kChinese = 2052;
// An upper limit, not a fixed wait: Settle returns earlier once things are quiet.
constexpr int kSettleMs = 5000;
constexpr int kResetTitle = 570;
constexpr int kResetMessage = 571;

// Returns after five consecutive turns in which `idle` held; one busy turn starts the count again,
// because handling an event may queue new work. With nothing to do that takes at least 100 ms (5
// sleeps of 20 ms). When the time limit is reached first it returns all the same, without telling
// the caller.
void Settle(const std::function<bool()>& idle) {
    QElapsedTimer timer;
    timer.start();
    int quietTurns = 0;
    while (timer.elapsed() < kSettleMs && quietTurns < 5) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
        quietTurns = idle() ? quietTurns + 1 : 0;
    }
    // Handles what was posted during the last sleep.
    QApplication::processEvents();
}

// A question the window asks on its own while it settles (a damaged store, say) is declined:
// nobody is there to answer it, and a screenshot run changes no data.
void SettleDeclining(ui::DeviceMainDlg& window, const std::function<bool()>& idle) {
    // This handler stays on the window after the function returns, so
    // ConfirmAllButTheStoreQuestion has to come after it, not before.
    window.SetMessageBoxHandler([](const std::string&, const std::string&, int) { return 2; });
    Settle(idle);
}

// While the views are shot nobody answers a message box either: each is taken as confirmed so
// that the dialogs behind it show, but the store question is declined (it would move the
// user's file).
void ConfirmAllButTheStoreQuestion(ui::DeviceMainDlg& window) {
    window.SetMessageBoxHandler([](const std::string& title, const std::string&, int) {
        // The title is looked up when the question is asked, so the comparison follows the
        // language of the current pass.
        return title == LanguageText(ui_text::kStoreTitle) ? 2 : 1;
    });
}

// Hands each view to the visitor once the events before it were handled.
class Shooter {
public:
    explicit Shooter(const ViewVisitor& visit) : visit_(visit) {}
    void Save(QWidget& widget, const QString& name) {
        QApplication::processEvents();
        visit_(widget, name);
    }

private:
    // Only a reference: the visitor must outlive the Shooter, so never build one from a temporary.
    const ViewVisitor& visit_;
};

// Indexed by the page number given to SwitchPage, so the order must match the tabs.
const char* const kPageNames[] = {"home", "keys", "dpi", "macros", "lighting", "device"};

// Shoots home, then the tabs of one opened device, then the settings. Without a visible tab strip
// only home and settings are produced.
void ShootWindow(ui::DeviceMainDlg& window, Shooter& shooter, const QString& suffix) {
    window.SwitchPage(0);
    shooter.Save(window, QStringLiteral("window-home") + suffix);
    auto* list = window.Ctrl<DUI::CDeviceList>(frame::kDeviceList);
    const int selected = window.Core().State().selectedDeviceType.load();
    // Prefers the card of the selected device. When that gives no index, the loop takes the first
    // online card: for offline, online, online it stops at 1. With none online, `card` stays
    // negative and no device is opened.
    int card = list != nullptr && selected > 0 ? list->FindDeviceType(selected) : -1;
    for (int i = 0; card < 0 && list != nullptr && i < list->GetItemCount(); ++i) {
        if (list->GetItemOnline(i)) {
            card = i;
        }
    }
    if (card >= 0) {
        window.OpenDevice(card);
    }
    auto* tabs = window.Ctrl<DUI::MTabCtrl>(frame::kTabStrip);
    if (tabs != nullptr && tabs->IsVisible()) {
        // Starts at 1 because home is already shot, and stops at 6, the size of kPageNames,
        // however many tabs there are. A strip of four tabs gives keys, dpi and macros.
        for (int i = 1; i < tabs->GetItemCount() && i < 6; ++i) {
            window.SwitchPage(i);
            shooter.Save(window, QStringLiteral("window-%1").arg(kPageNames[i]) + suffix);
        }
    }
    window.ShowSettingsPage();
    shooter.Save(window, QStringLiteral("window-settings") + suffix);
    window.CloseSettingsPanel();
}

// Shows one dialog at a time and closes or hides it before the next, so that every pass starts
// from the same state.
void ShootDialogs(ui::DeviceMainDlg& window, Shooter& shooter, const QString& suffix) {
    {
        ui::CUIMessageBox box(LanguageText(kResetTitle), LanguageText(kResetMessage),
                              ui::kMessageBoxTwoButtons);
        box.Create(&window, "MessageBox", DUI::kWsPopupWindow, DUI::kWsExToolWindow,
                   QRect(0, 0, ui::CUIMessageBox::kWidth, ui::CUIMessageBox::kHeight));
        box.ShowWindow(DUI::kSwShow);
        shooter.Save(box, QStringLiteral("dialog-message") + suffix);
        box.DestroyWindow();
    }
    if (ui::DPIMsgDlg* popup = window.DpiPopup()) {
        popup->ShowValue(3200);
        shooter.Save(*popup, QStringLiteral("dialog-dpi") + suffix);
        // As the automatic switcher shows it: with the name of the profile it chose.
        popup->ShowValue(1600, LocalizedProfileName("Profile 2", LanguageText(kProfileWordText)));
        shooter.Save(*popup, QStringLiteral("dialog-dpi-profile") + suffix);
        popup->ShowWindow(DUI::kSwHide);
    }
    {
        ui::SaveWaitDlg wait;
        wait.CreateShown(&window);
        wait.ShowWait();
        // Keeps the event loop turning for at least 300 ms (10 sleeps of 30 ms), so that the
        // dialog can update itself before it is shot.
        for (int i = 0; i < 10; ++i) {
            QApplication::processEvents(QEventLoop::AllEvents, 30);
            QThread::msleep(30);
        }
        shooter.Save(wait, QStringLiteral("dialog-savewait") + suffix);
        wait.DestroyWindow();
    }
    if (ui::AppRulesDlg* rules = window.OpenAppRules(false)) {
        shooter.Save(*rules, QStringLiteral("dialog-apprules") + suffix);
        rules->DestroyWindow();
        // Unlike the DPI popup, which is only hidden, this dialog is freed here, so OpenAppRules
        // must return a heap object that nothing else deletes.
        delete rules;
    }
    {
        ui::AboutDlg about(window.Core().ReleaseNumber(0));
        about.Create(&window, "About Window", DUI::kWsPopupWindow, 0,
                     QRect(0, 0, ui::AboutDlg::kWidth, ui::AboutDlg::kHeight));
        about.ShowWindow(DUI::kSwShow);
        shooter.Save(about, QStringLiteral("dialog-about") + suffix);
        about.DestroyWindow();
    }
}

// The ids must stay nonzero, as ViewLanguageId returns 0 for no match.
const std::vector<ViewLanguage> kViewLanguages = {
    {1025, "ar"}, {1028, "zh-TW"}, {1031, "de"}, {1033, "en"}, {1034, "es"},
    {1036, "fr"}, {1040, "it"},    {1041, "ja"}, {1045, "pl"}, {1049, "ru"},
    {1057, "id"}, {1058, "uk"},    {1066, "vi"}, {2052, "zh-CN"}, {2070, "pt-PT"},
};

} // namespace

const std::vector<ViewLanguage>& ViewLanguages() {
    return kViewLanguages;
}

// Matches the whole text exactly, case included: "zh-TW" and "1028" both give 1028, while "zh-tw"
// gives 0.
int ViewLanguageId(const std::string& tagOrId) {
    for (const ViewLanguage& language : kViewLanguages) {
        if (tagOrId == language.tag || tagOrId == std::to_string(language.id)) {
            return language.id;
        }
    }
    return 0;
}

void VisitViewsIn(ui::DeviceMainDlg& window, const std::function<bool()>& idle,
                  const ViewVisitor& visit, const std::vector<int>& languageIds) {
    SettleDeclining(window, idle);
    ConfirmAllButTheStoreQuestion(window);
    Shooter shooter(visit);
    const int original = CurrentLanguageId();
    for (int id : languageIds) {
        // The number is the fallback: an id outside the table still gets distinct names, such as
        // "-1035".
        QString suffix = QStringLiteral("-") + QString::number(id);
        for (const ViewLanguage& language : kViewLanguages) {
            if (language.id == id) {
                suffix = QStringLiteral("-") + QString::fromLatin1(language.tag);
            }
        }
        SetCurrentLanguageId(id);
        window.RebindTexts();
        ShootWindow(window, shooter, suffix);
        ShootDialogs(window, shooter, suffix);
    }
    SetCurrentLanguageId(original);
    window.RebindTexts();
}

void VisitViews(ui::DeviceMainDlg& window, const std::function<bool()>& idle,
                const ViewVisitor& visit, bool bothLanguages) {
    SettleDeclining(window, idle);
    ConfirmAllButTheStoreQuestion(window);
    Shooter shooter(visit);
    // This pass has no suffix whatever the language is: in a German run "window-home" is German
    // and "window-home-zh" Chinese.
    ShootWindow(window, shooter, QString());
    ShootDialogs(window, shooter, QString());
    const int language = CurrentLanguageId();
    if (bothLanguages && language != kChinese) {
        SetCurrentLanguageId(kChinese);
        window.RebindTexts();
        ShootWindow(window, shooter, QStringLiteral("-zh"));
        ShootDialogs(window, shooter, QStringLiteral("-zh"));
        SetCurrentLanguageId(language);
        window.RebindTexts();
    }
}

// A view that cannot be saved is left out of the result and the run goes on, so the list is also
// empty when every save fails.
std::vector<std::string> TakeScreenshots(ui::DeviceMainDlg& window, const std::string& folder,
                                         const std::function<bool()>& idle,
                                         const std::vector<int>& languageIds) {
    const QString path = QString::fromStdString(folder);
    if (!QDir().mkpath(path)) {
        return {};
    }
    std::vector<std::string> written;
    const ViewVisitor save = [&](QWidget& widget, const QString& name) {
        // The ".png" ending also selects the format, since save() is given none.
        const QString file = path + QLatin1Char('/') + name + QStringLiteral(".png");
        if (widget.grab().save(file)) {
            written.push_back(file.toStdString());
        }
    };
    if (languageIds.empty()) {
        VisitViews(window, idle, save);
    } else {
        VisitViewsIn(window, idle, save, languageIds);
    }
    return written;
}
