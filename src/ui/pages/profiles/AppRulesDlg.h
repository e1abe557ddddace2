#pragma once
// The profile manager's application rules: the stored rules (application → profile) in a list,
// a rule added from the applications running in this session or from the application brought
// to the front within a three-second countdown, and a rule removed. Every change goes to the
// store at once, where the automatic switcher and mousectl's "profile auto" read it.

#include "appswitch/ActiveApp.h"
#include "appswitch/DesktopSession.h"
#include "store/Records.h"
#include "ui/dui/MDialog.h"

#include <QTimer>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

class ConfigStore;

namespace ui {

// Where the dialog learns the applications: those running, and the one in front as the
// program's active-window detector last reported it.
struct AppSources {
    std::function<std::vector<std::string>()> running;
    // Why no detector can say which application is in front (kNone: one can).
    std::function<SwitchUnavailable()> unavailable;
    std::function<ActiveApp()> front;
};

namespace app_rules_text {
inline constexpr int kTitle = 924;
inline constexpr int kAdd = 925;
inline constexpr int kRemove = 926;
inline constexpr int kAddFront = 927;
inline constexpr int kCountdown = 928;  // %1: seconds left
inline constexpr int kFrontFound = 929; // %1: the application
inline constexpr int kNothingInFront = 930;
inline constexpr int kHint = 931;
inline constexpr int kNoRules = 932;
inline constexpr int kApplication = 933;
inline constexpr int kTooManyRules = 934; // %1: the most rules kept
inline constexpr int kRuleNotSaved = 935;
} // namespace app_rules_text

class AppRulesDlg : public DUI::MDialog {
    Q_OBJECT
public:
    enum ControlId : int {
        kClose = 30,
        kTitle = 31,
        kRules = 32,
        kRemove = 33,
        kApplication = 34,
        kProfile = 35,
        kAdd = 36,
        kAddFront = 37,
        kStatus = 38,
        kListBack = 39,
        kEmpty = 40,
        kApplicationCaption = 41,
        kProfileCaption = 42,
    };
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 530;
    static constexpr int kCountdownSeconds = 3;

    AppRulesDlg(ConfigStore& store, AppSources sources);
    ~AppRulesDlg() override;

    // Creates the dialog centred over `owner` and shows it (the caller may then run it modally).
    void CreateOver(QWidget* owner);

    // The time between two countdown steps (one second; tests shorten it).
    void SetCountdownStep(std::chrono::milliseconds step) { step_ = step; }
    // The "add the application in front" button's action: starts the countdown.
    void StartCountdown();
    bool CountingDown() const { return countdown_.isActive(); }

    // The rules as listed (the store's order: by name).
    const std::vector<AppRuleRecord>& Rules() const { return rules_; }
    std::string StatusText() const;

protected:
    int OnInitDialog() override;
    void InitUI() override;
    void UISize() override;
    DUI::MsgParam OnMessage(int id, int code, DUI::MsgParam value, DUI::MsgParam extra) override;

private:
    void LoadRules();
    void FillApplications();
    void FillProfiles();
    void AddChosen();
    void RemoveSelected();
    // Remove is enabled while a rule is selected.
    void ShowRemovable();
    void CountdownStep();
    void TakeFront();
    // Puts `name` into the application list (once) and selects it.
    void ChooseApplication(const std::string& name);
    void SetStatus(const std::string& text);
    // The button that takes the application in front is enabled only with a detector; without
    // one its tip (and the status line) says why.
    void ShowDetectorState();
    // The status line when nothing is under way: why no detector, else a hint.
    void ShowIdleStatus();
    SwitchUnavailable Unavailable() const;
    std::string UnavailableText() const;

    ConfigStore& store_;
    AppSources sources_;
    std::vector<AppRuleRecord> rules_;
    QTimer countdown_;
    int secondsLeft_ = 0;
    std::chrono::milliseconds step_{1000};
};

} // namespace ui
