// The window, its worker and the simulated mouse agree with the store: a profile switch sends
// the profile's own settings whatever the pages showed a moment before.

#include "WindowAppFixture.h"

#include "catalogue/FactoryDefaults.h"
#include "device/HidReport.h"
#include "ui/main/WindowMessages.h"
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

} // namespace
