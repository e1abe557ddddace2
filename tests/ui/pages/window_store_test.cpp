// The window, its worker and the simulated mouse agree with the store: a profile switch sends
// the profile's own settings whatever the pages showed a moment before.

#include "WindowAppFixture.h"

#include "catalogue/FactoryDefaults.h"
#include "device/HidReport.h"
#include "profiles/Profiles.h"
#include "store/ConfigKeys.h"
#include "ui/dialogs/DPIMsgDlg.h"
#include "ui/dui/DpiControls.h"
#include "ui/main/WindowMessages.h"
#include "ui/pages/dpi/DpiPageIds.h"
#include "ui/pages/profiles/ProfileDlg.h"

namespace {

using window_app::WindowAppFixture;

class WindowStoreTest : public WindowAppFixture {};

TEST_F(WindowStoreTest, ProfileSwitchSendsTheLightingOfTheProfileSwitchedTo) {
    ASSERT_TRUE(core->HasLighting());
    const int first = Profile();
    const int second = first + 1;
    constexpr int kSteady = 3;
    constexpr int kBreathing = 2;
    EnsureDefaultLightRows(store, second, core->Catalogue().Definition());
    ASSERT_TRUE(store.SetActiveLight(second, kBreathing));
    // The lighting page shows steady for the first profile.
    ASSERT_TRUE(store.SetActiveLight(first, kSteady));
    views->RefreshLightingPage();
    ASSERT_TRUE(WaitProcessing([this] { return core->State().currentLightMode == kSteady; }));
    sim->ClearLog();

    // The profile list asks for the second profile; the worker writes everything while the
    // pages' refreshes wait for the window's thread.
    window->SendMessage(ui::kWmProfileRequest, ui::kRequestSelect, second);
    ASSERT_TRUE(WaitWorker([this] { return !sim->CommandWrites(Command::kPower).empty(); }));
    const auto lighting = sim->CommandWrites(Command::kLightingMode);
    ASSERT_EQ(lighting.size(), 1u);
    EXPECT_EQ(lighting[0][Frame::kPayload], kBreathing);
    EXPECT_EQ(store.GetActiveLight(second), kBreathing);
    EXPECT_EQ(store.GetActiveLight(first), kSteady);
    QApplication::processEvents();
}

TEST_F(WindowStoreTest, WhatAnotherProgramStoresShowsOnTheVisiblePage) {
    // Another program (mousectl) has its own connection to the same store.
    const std::filesystem::path path = store.Path();
    const std::string name = path.filename().string();
    const std::string model = name.substr(0, name.size() - std::string("_data1.db").size());
    ConfigStore other;
    ASSERT_TRUE(other.OpenStore(path.parent_path().parent_path().string(), model));
    auto* stages = window->Ctrl<DUI::DPIControl>(dpi_page::kStages);
    ASSERT_NE(stages, nullptr);
    const int first = Profile();
    const int shown = stages->GetItemValue(0);
    const int changed = shown == 1600 ? 1800 : 1600;

    ASSERT_TRUE(other.SetConfigInt(first, ConfigKey::DpiValueKey(0), changed));
    EXPECT_TRUE(WaitProcessing([&] { return stages->GetItemValue(0) == changed; }, 3000))
        << "still shows " << stages->GetItemValue(0);

    // A profile made active elsewhere becomes the window's profile, with its values.
    std::vector<ProfileRecord> profiles;
    store.ListProfiles(profiles);
    ASSERT_GE(profiles.size(), 2u);
    const int second = profiles[1].profile == first ? profiles[0].profile : profiles[1].profile;
    ASSERT_TRUE(other.SetConfigInt(second, ConfigKey::DpiValueKey(0), changed + 200));
    ASSERT_TRUE(other.SetActiveProfile(second));
    EXPECT_TRUE(WaitProcessing(
        [&] { return Profile() == second && stages->GetItemValue(0) == changed + 200; }, 3000))
        << "profile " << Profile() << ", stage 1 " << stages->GetItemValue(0);
}

// The automatic switcher's select names the profile in the DPI popup, with the DPI of that
// profile's active stage; a choice in the profile list does not show the popup.
TEST_F(WindowStoreTest, AProfileChosenForTheApplicationInFrontIsNamedInTheDpiPopup) {
    ui::DPIMsgDlg* popup = window->DpiPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(core->Catalogue().Definition().showDpiTips) << "the test model shows DPI tips";
    const int first = Profile();
    std::vector<ProfileRecord> profiles;
    store.ListProfiles(profiles);
    ASSERT_GE(profiles.size(), 3u);
    std::vector<int> others;
    for (const ProfileRecord& record : profiles) {
        if (record.profile != first) {
            others.push_back(record.profile);
        }
    }
    const int game = others[0];
    ASSERT_TRUE(store.RenameProfile(game, "Racing"));
    ASSERT_TRUE(store.SetConfigInt(game, ConfigKey::kDpiCount, 3));
    ASSERT_TRUE(store.SetConfigInt(game, ConfigKey::kDpiIndex, 1));
    ASSERT_TRUE(store.SetConfigInt(game, ConfigKey::DpiValueKey(0), 800));
    ASSERT_TRUE(store.SetConfigInt(game, ConfigKey::DpiValueKey(1), 2400));

    window->SendMessage(ui::kWmProfileRequest, ui::kRequestSelectForApp, game);
    ASSERT_TRUE(WaitProcessing([&] { return popup->isVisible() && !core->HasPendingTask(); }));
    EXPECT_EQ(Profile(), game);
    EXPECT_EQ(popup->LastValue(), 2400) << "the active stage's DPI, not the first stage's";
    EXPECT_EQ(popup->ShownProfileName(), "Racing");

    // A choice made by hand switches without the popup.
    popup->ShowWindow(DUI::kSwHide);
    const int chosen = others[1];
    window->SendMessage(ui::kWmProfileRequest, ui::kRequestSelect, chosen);
    ASSERT_TRUE(WaitProcessing([&] { return Profile() == chosen && !core->HasPendingTask(); }));
    EXPECT_FALSE(popup->isVisible());

    // A DPI change shows the value alone, without the name shown before.
    window->ShowDpiPopup(1600);
    QApplication::processEvents();
    EXPECT_EQ(popup->LastValue(), 1600);
    EXPECT_EQ(popup->ShownProfileName(), "");
}

} // namespace
