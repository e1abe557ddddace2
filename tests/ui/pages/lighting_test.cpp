// The lighting page and the colour picker, driven through real controls and the window's
// notifications over a real store with the default lighting rows.

#include "DpiLightingFixture.h"

#include "store/Records.h"
#include "ui/main/FrameIds.h"
#include "ui/pages/lighting/LightingPage.h"
#include "ui/pages/lighting/LightingPageIds.h"
#include "ui/pages/lighting/MousePaletteDlg.h"
#include "worker/DeviceTask.h"

#include <QLineEdit>
#include <QTest>

namespace {

using namespace lighting_page;
using page_fixture::PageTest;

// Each test acts on a control, then compares what the page shows, the LightRecord row in the store
// and the device tasks queued. Choosing a mode comes first in nearly all page tests, since that
// decides which row later edits go to. Moves of a slider or the palette only change the display;
// the release, a preset click or a typed digit writes the row and queues one kTaskWriteLighting.
// Tests that count tasks therefore clear link.tasks after their preparation. Colours are packed
// with red in the low byte, then green, then blue. The palette dialog is tested apart, through its
// Result alone.
constexpr int kBreathing = 2; // config_func 2067
constexpr int kOff = 0;       // config_func 0
constexpr int kStatic = 3;    // config_func 17

class LightingPageTest : public PageTest {
protected:
    // Runs from within Build(), so the page exists by the time SetUp shows and refreshes it.
    void InstallPages() override {
        page = std::make_unique<ui::LightingPage>(*window, *core);
        window->SetPageHandler(ui::RouteTarget::kLighting, page.get());
    }
    void SetUp() override {
        Build();
        ShowPage(frame::kPageLight);
        page->Refresh();
        // Cleared last, so that nothing queued while the page was built and refreshed counts in a
        // test.
        link.tasks.clear();
    }
    // Searches by item data because a mode's number is not its position in the list. A mode that
    // is not listed fails the test without stopping it, and the page then keeps the mode it had.
    void ChooseMode(int mode) {
        auto* combo = window->Ctrl<DUI::MComboBox>(kMode);
        for (int i = 0; i < combo->GetItemCount(); ++i) {
            if (combo->GetItemData(i) == mode) {
                combo->Choose(i);
                return;
            }
        }
        ADD_FAILURE() << "no mode " << mode;
    }
    // Reads the store, not the page, so a test sees what was really saved. EXPECT is used because
    // gtest's ASSERT macros cannot return from a function with a result; a missing row leaves the
    // record as it was constructed.
    LightRecord Row(int mode) {
        LightRecord row;
        EXPECT_TRUE(store.GetLight(Profile(), mode, row));
        return row;
    }
    bool Visible(int id) { return window->GetControl(id)->IsVisible(); }
    // Empties the edit, then sends real key clicks, so the page gets one change per character:
    // "300" arrives as "3", "30" and "300". The emptying itself applies nothing, which the task
    // count in ColourEditsClampAndApply relies on.
    void Type(int edit, const std::string& text) {
        window->Ctrl<DUI::MEdit>(edit)->SetText("");
        QTest::keyClicks(window->Ctrl<DUI::MEdit>(edit)->LineEdit(), QString::fromStdString(text));
    }

    // Owned here; the window gets only the raw pointer, so the page has to live as long as a test
    // sends notifications.
    std::unique_ptr<ui::LightingPage> page;
};

TEST_F(LightingPageTest, LoadListsTheDefaultModesAndShowsTheActiveOne) {
    auto* combo = window->Ctrl<DUI::MComboBox>(kMode);
    ASSERT_EQ(combo->GetItemCount(), 6);
    EXPECT_EQ(combo->GetItemText(0), "Flowing");
    EXPECT_EQ(combo->GetCurData(), kBreathing);
    EXPECT_EQ(page->ConfigFunc(), 2067);
}

// The chooser still lists the modes after their rows are deleted, so kStatic can be picked with
// nothing behind it. The page must stay on the old mode, queue no task and not create the row on
// its own.
TEST_F(LightingPageTest, AModeWithoutARowChangesNothing) {
    ChooseMode(kBreathing);
    link.tasks.clear();
    store.DeleteLights(Profile());
    ChooseMode(kStatic);
    EXPECT_TRUE(link.tasks.empty());
    EXPECT_EQ(page->CurrentMode(), kBreathing);
    EXPECT_EQ(page->ConfigFunc(), 2067);
    EXPECT_EQ(store.CountLights(Profile()), 0);
}

TEST_F(LightingPageTest, SectionsFollowTheModesSettings) {
    const int brightness[] = {kBrightness, kBrightnessLine, kBrightnessCaption};
    const int speed[] = {kSpeed, kSpeedLine, kSpeedCaption};
    // Only the ends of the preset row are listed, along with one edit and one label, to stand for
    // the whole section.
    const int single[] = {kColourBack, kColourCaption, kFirstPreset, kLastPreset,
                          kPalette,    kSample,        kRedEdit,     kBlueLabel};
    const int set[] = {kSetCaption, kFirstSlot, kLastSlot};
    struct Case {
        int mode;
        bool brightness, speed, single, set;
    } const cases[] = {
        {kOff, false, false, false, false},
        {kBreathing, true, true, true, true},
        {kStatic, true, false, true, false},
        {1, true, true, false, false},
    };
    for (const Case& c : cases) {
        ChooseMode(c.mode);
        for (int id : brightness)
            EXPECT_EQ(Visible(id), c.brightness) << c.mode << " " << id;
        for (int id : speed)
            EXPECT_EQ(Visible(id), c.speed) << c.mode << " " << id;
        for (int id : single)
            EXPECT_EQ(Visible(id), c.single) << c.mode << " " << id;
        for (int id : set)
            EXPECT_EQ(Visible(id), c.set) << c.mode << " " << id;
        // The store and the shared state must both follow the choice, and the two must agree on
        // the same mode.
        EXPECT_EQ(store.GetActiveLight(Profile()), c.mode);
        EXPECT_EQ(core->State().currentLightMode, c.mode);
    }
    // The parentheses matter: they make four copies of the task, one for each mode chosen, whereas
    // braces would make a vector of two numbers. Choosing kOff queues a write like the others.
    EXPECT_EQ(link.tasks, std::vector<int>(std::size(cases), kTaskWriteLighting));

    // The settings background shrinks with what it holds.
    ChooseMode(kBreathing);
    // Measured with every section visible; kStatic then hides the speed and the colour set, so its
    // background must be lower.
    const int full = window->GetControl(kSettingsBack)->GetRect().height();
    ChooseMode(kStatic);
    EXPECT_LT(window->GetControl(kSettingsBack)->GetRect().height(), full);
}

TEST_F(LightingPageTest, PickedColourReachesTheFirstColourAndTheCheckedSlot) {
    ChooseMode(kBreathing);
    // Kept to show that a pick changes only the checked slot; the first slot is the one checked
    // when the mode opens.
    const LightRecord before = Row(kBreathing);
    link.tasks.clear();
    window->Ctrl<DUI::CColorButton>(kFirstPreset + 2)->Click();
    const uint32_t picked = kPresetColours[2];
    const LightRecord after = Row(kBreathing);
    EXPECT_EQ(static_cast<uint32_t>(after.color_value[0]), picked);
    EXPECT_EQ(window->Ctrl<DUI::CColorButton>(kFirstSlot)->GetColor(), picked);
    for (int i = 1; i < kSlotCount; ++i) {
        EXPECT_EQ(after.color_value[i], before.color_value[i]) << i;
    }
    EXPECT_EQ(window->Ctrl<DUI::CArea>(kSample)->GetColor(), picked);
    // Green is the second byte, hence the shift by 8 before the mask.
    EXPECT_EQ(window->Ctrl<DUI::MEdit>(kGreenEdit)->GetText(),
              std::to_string((picked >> 8) & 0xFF));
    EXPECT_EQ(link.tasks, std::vector<int>{kTaskWriteLighting});

    // Another slot checked: it takes the colour, and all seven slots are stored.
    window->Ctrl<DUI::CColorButton>(kFirstSlot + 4)->Click();
    window->Ctrl<DUI::CColorButton>(kFirstPreset + 5)->Click();
    const LightRecord last = Row(kBreathing);
    EXPECT_EQ(static_cast<uint32_t>(last.color_value[4]), kPresetColours[5]);
    for (int i = 0; i < kSlotCount; ++i) {
        EXPECT_EQ(static_cast<uint32_t>(last.color_value[i]),
                  window->Ctrl<DUI::CColorButton>(kFirstSlot + i)->GetColor())
            << i;
    }
}

TEST_F(LightingPageTest, ColourEditsClampAndApply) {
    ChooseMode(kStatic);
    // Green and blue are set first so that the whole packed value is known once red is typed: 255
    // + 0 * 256 + 16 * 65536.
    Type(kGreenEdit, "0");
    Type(kBlueEdit, "16");
    link.tasks.clear();
    Type(kRedEdit, "300");
    EXPECT_EQ(window->Ctrl<DUI::MEdit>(kRedEdit)->GetText(), "255");
    EXPECT_EQ(Row(kStatic).color_value[0], 255 + 65536 * 16);
    EXPECT_EQ(link.tasks.size(), 3u); // "3", "30", "300": one apply per change
    // A text that is not a number reads as 0.
    window->Ctrl<DUI::MEdit>(kRedEdit)->SetText("x");
    // SetText does not apply the colour by itself, so the change notification is sent by hand.
    Send(kRedEdit, DUI::kNotifyEditChanged);
    EXPECT_EQ(Row(kStatic).color_value[0] & 0xFF, 0);
}

TEST_F(LightingPageTest, PaletteMovesShowTheColourAndReleaseApplies) {
    ChooseMode(kStatic);
    // Checks a preset first; otherwise the test could not see that dragging in the palette
    // unchecks it.
    window->Ctrl<DUI::CColorButton>(kFirstPreset)->Click();
    link.tasks.clear();
    auto* palette = window->Ctrl<DUI::MPalette>(kPalette);
    palette->DragTo(QPointF(palette->width() / 3.0, palette->height() / 2.0), false);
    EXPECT_FALSE(window->Ctrl<DUI::CColorButton>(kFirstPreset)->GetCheck());
    EXPECT_TRUE(link.tasks.empty());
    // The same point again, now as a release: the colour already on display is what gets stored,
    // with a single task.
    palette->DragTo(QPointF(palette->width() / 3.0, palette->height() / 2.0), true);
    EXPECT_EQ(static_cast<uint32_t>(Row(kStatic).color_value[0]), palette->GetColor());
    EXPECT_EQ(link.tasks, std::vector<int>{kTaskWriteLighting});
}

TEST_F(LightingPageTest, SliderLinesAndStoredPositions) {
    ChooseMode(kBreathing);
    link.tasks.clear();
    auto* brightnessLine = window->Ctrl<DUI::MText>(kBrightnessLine);
    auto* speedLine = window->Ctrl<DUI::MText>(kSpeedLine);
    EXPECT_EQ(speedLine->GetTitle(), "Speed: 2");
    // Positions run from 0 to 4 in steps of 25%, so 2 gives 50%. A position past the end, such as
    // the 9 below, is held at 100%.
    for (auto [position, text] : {std::pair{0, "Brightness: 0%"}, std::pair{2, "Brightness: 50%"},
                                  std::pair{4, "Brightness: 100%"}}) {
        window->Ctrl<DUI::LightSlider>(kBrightness)->DragTo(position, false);
        EXPECT_EQ(brightnessLine->GetTitle(), text);
    }
    EXPECT_EQ(ui::BrightnessLine(9), "Brightness: 100%");
    EXPECT_TRUE(link.tasks.empty());
    window->Ctrl<DUI::LightSlider>(kBrightness)->DragTo(1, true);
    EXPECT_EQ(Row(kBreathing).brightness, 1);
    window->Ctrl<DUI::LightSlider>(kSpeed)->DragTo(3, false);
    // A drag writes the line with a full-width colon, given here as its UTF-8 bytes, and no space.
    // The literal is split because a hex escape takes in all hex digits that follow, and the 3
    // would become part of \x9A.
    EXPECT_EQ(speedLine->GetTitle(), "Speed\xEF\xBC\x9A"
                                     "3");
    window->Ctrl<DUI::LightSlider>(kSpeed)->DragTo(3, true);
    EXPECT_EQ(Row(kBreathing).speed, 3);
    // The outer parentheses keep the preprocessor from taking the comma inside the braces as a new
    // macro argument. One task per release; the moves before them queued none.
    EXPECT_EQ(link.tasks, (std::vector<int>{kTaskWriteLighting, kTaskWriteLighting}));
}

TEST_F(LightingPageTest, ResetAsksThenRecreatesTheDefaults) {
    ChooseMode(kBreathing);
    window->Ctrl<DUI::LightSlider>(kBrightness)->DragTo(1, true);
    // A copy of the row under another profile, to show below that a reset also removes the rows of
    // profiles other than the current one.
    LightRecord other = Row(kBreathing);
    other.profile = 2;
    store.AddLight(other);
    link.tasks.clear();

    // Answer 2 declines: the changed brightness stays and nothing is queued.
    boxAnswer = 2;
    window->Ctrl<DUI::CImageButton>(kReset)->Click();
    EXPECT_EQ(Row(kBreathing).brightness, 1);
    EXPECT_TRUE(link.tasks.empty());

    // Answer 1 goes ahead: brightness returns from 1 to 4, profile 2 is emptied and the current
    // profile has its six rows again.
    boxAnswer = 1;
    window->Ctrl<DUI::CImageButton>(kReset)->Click();
    EXPECT_EQ(Row(kBreathing).brightness, 4);
    EXPECT_EQ(store.CountLights(2), 0);
    EXPECT_EQ(store.CountLights(Profile()), 6);
    EXPECT_EQ(window->Ctrl<DUI::MComboBox>(kMode)->GetCurData(), kBreathing);
    EXPECT_EQ(link.tasks, std::vector<int>{kTaskWriteLighting});
    // The question was asked on both clicks, the declined one included.
    EXPECT_EQ(boxes, (std::vector<int>{4, 4}));
}

// Uses the dialog on its own, without parent, page or store. It is really shown and the pending
// events are handled, so that clicks and typed keys reach live controls.
class PaletteDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        dialog.CreateCentred(nullptr);
        dialog.ShowWindow(DUI::kSwShow);
        QApplication::processEvents();
    }
    void TearDown() override { dialog.DestroyWindow(); }
    std::string Edit(int id) { return dialog.Ctrl<DUI::MEdit>(id)->GetText(); }
    // Three different bytes, so a mix-up of the channels would show: red is 0x56, green 0x34 and
    // blue 0x12.
    ui::MousePaletteDlg dialog{0x123456};
};

TEST_F(PaletteDialogTest, StartsFromTheCallersColourAndTakesEveryPick) {
    EXPECT_EQ(dialog.width(), ui::MousePaletteDlg::kWidth);
    EXPECT_EQ(dialog.Result(), 0x123456u);
    EXPECT_EQ(Edit(ui::MousePaletteDlg::kRedEdit), "86"); // 0x56

    // Control 42 is a preset of pure green, which leaves red and blue at 0 for the typing step
    // below.
    dialog.Ctrl<DUI::CColorButton>(42)->Click();
    EXPECT_EQ(dialog.Result(), 0x00FF00u);
    EXPECT_EQ(Edit(ui::MousePaletteDlg::kRedEdit), "0");
    EXPECT_EQ(Edit(ui::MousePaletteDlg::kGreenEdit), "255");
    EXPECT_EQ(dialog.Ctrl<DUI::CArea>(ui::MousePaletteDlg::kSample)->GetColor(), 0x00FF00u);

    QLineEdit* blue = dialog.Ctrl<DUI::MEdit>(ui::MousePaletteDlg::kBlueEdit)->LineEdit();
    // Selecting the old "0" lets the typed digits replace it. The 999 is held at 255, and blue
    // 0xFF over the green already picked gives 0xFFFF00.
    blue->selectAll();
    QTest::keyClicks(blue, "999");
    EXPECT_EQ(Edit(ui::MousePaletteDlg::kBlueEdit), "255");
    EXPECT_EQ(dialog.Result(), 0xFFFF00u);

    // Closing drops the colour picked so far: the result becomes 0, neither the last pick nor the
    // starting colour.
    dialog.Ctrl<DUI::CImageButton>(ui::MousePaletteDlg::kClose)->Click();
    EXPECT_EQ(dialog.Result(), 0u);
}

TEST(PalettePresets, NoTwoPresetsRepeat) {
    const auto& presets = ui::MousePaletteDlg::kPresets;
    for (std::size_t i = 0; i < std::size(presets); ++i) {
        // Starting at i + 1 compares each pair once and never a preset with itself.
        for (std::size_t j = i + 1; j < std::size(presets); ++j) {
            EXPECT_NE(presets[i], presets[j]) << i << " " << j;
        }
    }
}

} // namespace
