// The DPI and performance page driven through the window's notifications and real controls,
// over a real store and catalogue.

#include "DpiLightingFixture.h"

#include "profiles/DpiScale.h"
#include "store/ConfigKeys.h"
#include "ui/main/FrameIds.h"
#include "ui/main/WindowViews.h"
#include "ui/pages/dpi/DpiPage.h"
#include "ui/pages/dpi/DpiPageIds.h"
#include "worker/DeviceTask.h"

#include <QTest>

#include "ui/dui/FocusOrder.h"

namespace {

using namespace dpi_page;
using page_fixture::PageTest;

// Drives the page by notifications (Send) or by real controls, then checks three places: the
// control, the stored setting and the queued tasks in link.tasks.
class DpiPageTest : public PageTest {
protected:
    void InstallPages() override {
        page = std::make_unique<ui::DpiPage>(*window, *core);
        // Replaces the colour dialog: it records the colour the picker was opened with and returns
        // pickerAnswer at once.
        page->SetColourPicker([this](uint32_t initial) {
            pickerStarts.push_back(initial);
            return pickerAnswer;
        });
        window->SetPageHandler(ui::RouteTarget::kDpi, page.get());
    }
    void SetUp() override {
        Build();
        ShowPage(frame::kPageDpi);
    }
    // Stores settings and reloads the page from them.
    void Load(std::initializer_list<std::pair<std::string, int>> values) {
        // Only the listed keys are written; others keep their values. An empty list just refreshes
        // the page, which tests use after changing core->State().
        for (const auto& [key, value] : values) {
            store.SetConfigInt(Profile(), key, value);
        }
        page->Refresh();
        // The page load is not under test, so anything it queued is dropped and counting starts at
        // zero.
        link.tasks.clear();
    }
    DUI::DPIControl* Stages() { return window->Ctrl<DUI::DPIControl>(kStages); }
    DUI::DPISlider* Slider() { return window->Ctrl<DUI::DPISlider>(kSlider); }

    std::unique_ptr<ui::DpiPage> page;
    std::vector<uint32_t> pickerStarts;
    uint32_t pickerAnswer = 0;
};

// Snapping depends on the sensor and is not plain rounding to the nearest step: sensor 4 takes
// 4999 down to 4500, while sensor 38 takes 150 up to 200. Values outside the range are pulled in,
// as 0 becomes 50 on sensor 17.
TEST_F(DpiPageTest, TypedValuesAreSnappedPerSensorShownAndStored) {
    struct Case {
        int sensor;
        int typed;
        int expected;
    } const cases[] = {
        {38, 150, 200},  {38, 10001, 10000},  {4, 4321, 4000}, {4, 4999, 4500},
        {4, 9000, 8000}, {999, 26049, 26000}, {999, 30, 50},   {17, 0, 50},
    };
    for (const Case& c : cases) {
        core->State().sensorId = static_cast<uint16_t>(c.sensor);
        Load({{ConfigKey::kDpiCount, 4}, {ConfigKey::kDpiIndex, 1}});
        // The last two arguments are the stage index and the typed value; stage 1 is the active
        // one here.
        Send(kStages, DUI::kNotifyCommitted, 1, c.typed);
        EXPECT_EQ(Stages()->GetItemValue(1), c.expected) << c.sensor << " " << c.typed;
        EXPECT_EQ(Config(ConfigKey::DpiValueKey(1)), c.expected) << c.sensor << " " << c.typed;
    }
    core->State().sensorId = 38;
    Load({});
    Send(kStages, DUI::kNotifyCommitted, 1, 200);
    // On the scale of sensor 38 the value 200 is slider position 1, not 0.
    EXPECT_EQ(Slider()->GetProgress(), 1);
}

TEST_F(DpiPageTest, EditingTheActiveStageQueuesOnceAndAnotherStageTwiceWithPopups) {
    Load({{ConfigKey::kDpiCount, 4}, {ConfigKey::kDpiIndex, 0}});
    // Taken as a baseline, so the check does not depend on what the popup holds before any edit.
    const int popupBefore = DpiPopupValue();

    Send(kStages, DUI::kNotifyCommitted, 0, 1200);
    EXPECT_EQ(link.tasks, std::vector<int>{kTaskWriteDpiStages});
    EXPECT_EQ(SaveWaits(), 0);
    EXPECT_EQ(DpiPopupValue(), popupBefore);

    link.tasks.clear();
    Send(kStages, DUI::kNotifyCommitted, 2, 5000);
    // Stage 2 was not active, so the edit also activates it: the write is queued twice, the popup
    // shows the value, and the stored index and the device state both move to 2.
    EXPECT_EQ(link.tasks, (std::vector<int>{kTaskWriteDpiStages, kTaskWriteDpiStages}));
    EXPECT_EQ(DpiPopupValue(), 5000);
    EXPECT_EQ(SaveWaits(), 1);
    EXPECT_EQ(Config(ConfigKey::kDpiIndex), 2);
    EXPECT_EQ(core->State().deviceDpiStage, 2);
    EXPECT_EQ(Stages()->GetSelectItem(), 2);
}

TEST_F(DpiPageTest, ClickingAStageMakesItActiveOnlyWhenItWasNot) {
    Load({{ConfigKey::kDpiCount, 4}, {ConfigKey::kDpiIndex, 1}});
    QTest::mouseClick(Stages(), Qt::LeftButton, Qt::NoModifier,
                      Stages()->ItemRect(1).topLeft() + QPoint(5, 5));
    // Stage 1 is already active, so clicking it must not cause a write to the mouse.
    EXPECT_TRUE(link.tasks.empty());

    QTest::mouseClick(Stages(), Qt::LeftButton, Qt::NoModifier,
                      Stages()->ItemRect(3).topLeft() + QPoint(5, 5));
    EXPECT_EQ(link.tasks, std::vector<int>{kTaskWriteDpiStages});
    EXPECT_EQ(Config(ConfigKey::kDpiIndex), 3);
    EXPECT_EQ(DpiPopupValue(), Stages()->GetItemValue(3));
    // The first argument is the sensor id, which this test does not set.
    EXPECT_EQ(Slider()->GetProgress(), DpiToSliderPosition(0, Stages()->GetItemValue(3)));
}

TEST_F(DpiPageTest, StageCountAndStoredIndexDecideTheActiveStage) {
    // A stored index outside the count selects stage 0 on load.
    Load({{ConfigKey::kDpiCount, 4}, {ConfigKey::kDpiIndex, 5}});
    EXPECT_EQ(Stages()->GetSelectItem(), 0);
    EXPECT_EQ(Stages()->GetItemCount(), 4);

    // Fewer stages than the active one: the last remaining stage becomes active.
    Load({{ConfigKey::kDpiCount, 4}, {ConfigKey::kDpiIndex, 3}});
    // Row 1 of the box means two stages. The active index 3 no longer exists and falls to 1, the
    // last of the two; count and index go out in a single write.
    window->Ctrl<DUI::MComboBox>(kCount)->Choose(1);
    EXPECT_EQ(Config(ConfigKey::kDpiCount), 2);
    EXPECT_EQ(Config(ConfigKey::kDpiIndex), 1);
    EXPECT_EQ(Stages()->GetItemCount(), 2);
    EXPECT_EQ(Stages()->GetSelectItem(), 1);
    EXPECT_EQ(core->State().deviceDpiStage, 1);
    EXPECT_EQ(core->State().deviceDpiCount, 2);
    EXPECT_EQ(link.tasks, std::vector<int>{kTaskWriteDpiStages});
}

// The mouse's own DPI button: the worker stores the new stage and count, then the page follows.
TEST_F(DpiPageTest, StageChangedOnTheMouseIsShownWithoutQueueing) {
    Load({{ConfigKey::kDpiCount, 4}, {ConfigKey::kDpiIndex, 1}});
    const int profile = core->State().currentProfile;
    // The store is changed before the view is told, because the page takes the new stage from
    // there.
    core->Store().SetConfigInt(profile, ConfigKey::kDpiIndex, 3);
    ui::WindowViews views(*window);
    views.DeviceDpiStageChanged(3, Stages()->GetItemValue(3));
    QApplication::processEvents();
    EXPECT_EQ(Stages()->GetSelectItem(), 3);
    EXPECT_EQ(Slider()->GetProgress(), DpiToSliderPosition(0, Stages()->GetItemValue(3)));

    core->Store().SetConfigInt(profile, ConfigKey::kDpiCount, 2);
    // Stored before the count is announced: with the old index 3 and only two stages, the page
    // would fall back to stage 0.
    core->Store().SetConfigInt(profile, ConfigKey::kDpiIndex, 1);
    views.DeviceDpiCountChanged(2);
    QApplication::processEvents();
    EXPECT_EQ(Stages()->GetItemCount(), 2);
    EXPECT_EQ(Stages()->GetSelectItem(), 1);
    // The mouse already has this stage and count, so nothing may be written back to it.
    EXPECT_TRUE(link.tasks.empty());
}

TEST_F(DpiPageTest, ReportRatesFollowTheDeviceClass) {
    auto* rates = window->Ctrl<DUI::ReporteCtrl>(kRates);
    // The class is not the number of rates: class 6 offers four, just as class 4 does.
    for (auto [rateClass, count] : {std::pair{7, 7}, std::pair{4, 4}, std::pair{6, 4}}) {
        core->State().reportRateClass = rateClass;
        Load({{ConfigKey::kReportRate, 1}});
        EXPECT_EQ(rates->GetItemCount(), count) << rateClass;
        EXPECT_EQ(rates->GetSelectCode(), 1);
    }
    core->State().reportRateClass = 7;
    // The loop ended on class 6 with four rates; this refresh brings back the seven that
    // ClickItem(6) needs.
    Load({});
    rates->ClickItem(6);
    // The seventh item stores its code, 64, and not its index. The wired and wireless keys change
    // together, with one task for both.
    EXPECT_EQ(Config(ConfigKey::kReportRate), 64);
    EXPECT_EQ(Config(ConfigKey::kReportRateWireless), 64);
    EXPECT_EQ(link.tasks, std::vector<int>{kTaskWriteReportRate});

    // The reset takes the definition's default.
    link.tasks.clear();
    window->Ctrl<DUI::CImageButton>(kRateReset)->Click();
    EXPECT_EQ(Config(ConfigKey::kReportRate), 1);
    EXPECT_EQ(Config(ConfigKey::kReportRateWireless), 1);
    EXPECT_EQ(rates->GetSelectCode(), 1);
    EXPECT_EQ(link.tasks, std::vector<int>{kTaskWriteReportRate});
}

TEST_F(DpiPageTest, ReportRateWithoutSelectionIsNotHandled) {
    window->Ctrl<DUI::ReporteCtrl>(kRates)->SetSelectItem(-1);
    // A result of 0 means not handled. Without a selection there is no rate code to store, so
    // nothing may be queued.
    EXPECT_EQ(Send(kRates, DUI::kNotifyClick), 0);
    EXPECT_TRUE(link.tasks.empty());
}

TEST_F(DpiPageTest, ResponseTimeTypedIsClampedStoredAndSent) {
    Load({{ConfigKey::kButtonRespondTime, 8}});
    auto* edit = window->Ctrl<DUI::NumberEdit>(kRespondEdit);
    // Each commit (Enter or leaving the edit) of a new time sends it; the same time again not.
    struct Case {
        const char* typed;
        const char* shown;
        // A running total over the cases, not the count for one case.
        std::size_t sends;
    };
    // The range is 4 to 20 and text that is no number becomes 4. Starting from 8, the times go 20,
    // 4, 12, 12, 4; the repeated 12 sends nothing, so the total stays at 3 there.
    const Case cases[] = {{"30", "20", 1}, {"2", "4", 2}, {"12", "12", 3}, {"12", "12", 3},
                          {"abc", "4", 4}};
    for (const Case& c : cases) {
        edit->SetText(c.typed);
        Send(kRespondEdit, DUI::kNotifyCommitted);
        EXPECT_EQ(edit->GetText(), c.shown) << c.typed;
        EXPECT_EQ(Config(ConfigKey::kButtonRespondTime), std::stoi(c.shown)) << c.typed;
        EXPECT_EQ(link.tasks, std::vector<int>(c.sends, kTaskWritePower)) << c.typed;
    }
    // A click sends the time even though it has not changed, which makes the fifth task.
    Send(kRespondEdit, DUI::kNotifyClick);
    EXPECT_EQ(link.tasks, std::vector<int>(5, kTaskWritePower));
}

TEST_F(DpiPageTest, PerformanceControlsStoreTheirValuesAndQueueTheirTask) {
    Load({{ConfigKey::kSensorFlag, 0}, {ConfigKey::kMoveWakeup, 0}});
    window->Ctrl<DUI::CRadioButton>(kLodHigh)->Click();
    EXPECT_EQ(Config(ConfigKey::kLiftoffHeight), 2);
    window->Ctrl<DUI::CCheckButton>(kSensorOption1)->Click();
    window->Ctrl<DUI::CCheckButton>(kSensorOption3)->Click();
    // Each option owns one bit of the flag: the first adds 4 and the third 16. The flag was loaded
    // as 0, so the sum is exactly 20.
    EXPECT_EQ(Config(ConfigKey::kSensorFlag), 4 + 16);
    window->Ctrl<DUI::MComboBox>(kSleep)->Choose(3);
    // The entry's own data value is stored, not its row 3.
    EXPECT_EQ(Config(ConfigKey::kSleepLight), 90);
    window->Ctrl<DUI::CCheckButton>(kWakeOnMove)->Click();
    EXPECT_EQ(Config(ConfigKey::kMoveWakeup), 1);
    // The lift-off choice and the two sensor options queue the advanced task; sleep and wake-up
    // queue the power task.
    EXPECT_EQ(link.tasks, (std::vector<int>{kTaskWriteAdvanced, kTaskWriteAdvanced,
                                            kTaskWriteAdvanced, kTaskWritePower, kTaskWritePower}));

    // The page load shows what was stored.
    page->Refresh();
    EXPECT_TRUE(window->Ctrl<DUI::CRadioButton>(kLodHigh)->GetCheck());
    EXPECT_FALSE(window->Ctrl<DUI::CRadioButton>(kLodLow)->GetCheck());
    EXPECT_TRUE(window->Ctrl<DUI::CCheckButton>(kSensorOption3)->GetCheck());
    // The second option was not clicked, so its bit must still be clear after the reload.
    EXPECT_FALSE(window->Ctrl<DUI::CCheckButton>(kSensorOption2)->GetCheck());
    EXPECT_EQ(window->Ctrl<DUI::MComboBox>(kSleep)->GetCurData(), 90);
}

TEST_F(DpiPageTest, ColourPickerBlackMeansNoChange) {
    Load({{ConfigKey::kDpiCount, 4}, {ConfigKey::DpiColourKey(2), 0x112233}});
    pickerAnswer = 0;
    Send(kStages, DUI::kNotifyColorSwatch, 2);
    // The picker opens on the colour stored for that stage.
    EXPECT_EQ(pickerStarts, std::vector<uint32_t>{0x112233});
    EXPECT_EQ(Config(ConfigKey::DpiColourKey(2)), 0x112233);
    EXPECT_EQ(Stages()->GetItemColor(2), 0x112233u);
    // An answer of 0 leaves the store, the stage and the queue alone, so black itself cannot be
    // chosen for a stage.
    EXPECT_TRUE(link.tasks.empty());

    pickerAnswer = 0x0080FF;
    Send(kStages, DUI::kNotifyColorSwatch, 2);
    EXPECT_EQ(Config(ConfigKey::DpiColourKey(2)), 0x0080FF);
    EXPECT_EQ(Stages()->GetItemColor(2), 0x0080FFu);
    EXPECT_EQ(link.tasks, std::vector<int>{kTaskWriteDpiColours});
    EXPECT_EQ(SaveWaits(), 1);
}

TEST_F(DpiPageTest, ResetAsksFirst) {
    // 2 declines the question and 1 accepts it. The question is asked both times, but only the
    // accepted one queues the restore.
    boxAnswer = 2;
    window->Ctrl<DUI::CImageButton>(kReset)->Click();
    EXPECT_TRUE(link.tasks.empty());
    boxAnswer = 1;
    window->Ctrl<DUI::CImageButton>(kReset)->Click();
    EXPECT_EQ(boxes, (std::vector<int>{4, 4}));
    EXPECT_EQ(link.tasks, std::vector<int>{kTaskRestoreDpiDefaults});
}

TEST_F(DpiPageTest, SliderUsesTheSensorScaleAndQueuesOnRelease) {
    core->State().sensorId = 150;
    ui::WindowViews views(*window);
    // The arguments are the labels of both ends, the number of positions and the offset. With a
    // step of 50 and an offset of 2, position 0 is 50 * 2 = 100, which matches the low label.
    views.ConfigureDpiSlider("100", "32000", 640, 2);
    QApplication::processEvents();
    EXPECT_EQ(Slider()->GetPosCount(), 640);
    EXPECT_EQ(Slider()->GetOffset(), 2);
    EXPECT_EQ(Slider()->GetHighDesc(), "32000");

    Load({{ConfigKey::kDpiCount, 4}, {ConfigKey::kDpiIndex, 1}});
    // The second argument tells whether the slider was released. While dragging, the value is
    // stored but not queued, so the mouse is not written at every move.
    Slider()->DragTo(40, false);
    EXPECT_EQ(Config(ConfigKey::DpiValueKey(1)), SliderPositionToDpi(150, 40));
    EXPECT_TRUE(link.tasks.empty());
    Slider()->DragTo(60, true);
    // Position 60 gives 50 * 62 = 3100.
    EXPECT_EQ(Config(ConfigKey::DpiValueKey(1)), 50 * (60 + 2));
    EXPECT_EQ(Stages()->GetItemValue(1), 50 * (60 + 2));
    EXPECT_EQ(link.tasks, std::vector<int>{kTaskWriteDpiStages});
}

// Tab reads the page as it is laid out: the stages at the top, then each column of sections
// down to its end before the next column.
TEST_F(DpiPageTest, TabReadsEachColumnOfSectionsInTurn) {
    const std::vector<int> top = {kCount, kHelp, kReset, kResend, kStages, kSlider};
    const std::vector<int> left = {kRateHelp, kRateReset, kRates, kLodHelp, kLodLow, kLodHigh,
                                   kSensorHelp, kSensorOption1, kSensorOption2, kSensorOption3};
    const std::vector<int> right = {kRespondEdit, kSleep, kWakeOnMove, kLightOffOnMove, kMouseSettings};
    auto stopsOnPage = [this] {
        std::vector<int> ids;
        QWidget* pageWidget = window->Page(frame::kPageDpi);
        for (QWidget* stop : DUI::TabStops(*window)) {
            // The stops cover the whole window; those outside this page, such as the frame's own
            // buttons, are left out.
            if (!pageWidget->isAncestorOf(stop)) {
                continue;
            }
            auto* control = qobject_cast<DUI::MControl*>(stop);
            if (control == nullptr) {
                control = qobject_cast<DUI::MControl*>(stop->parentWidget()); // an edit's text field
            }
            // A stop that belongs to no control is kept as -1, so it breaks the comparison below
            // instead of going unnoticed.
            ids.push_back(control != nullptr ? control->GetID() : -1);
        }
        return ids;
    };
    std::vector<int> expected = top;
    expected.insert(expected.end(), left.begin(), left.end());
    expected.insert(expected.end(), right.begin(), right.end());
    EXPECT_EQ(stopsOnPage(), expected);
}

// The same page over a definition that hides some of its sections. SetUp does not call the
// parent's, which would build the window with the default definition.
class DpiSectionsTest : public DpiPageTest {
protected:
    void SetUp() override {
        Build(page_fixture::Definition("0", "1", "0"));
        ShowPage(frame::kPageDpi);
    }
};

TEST_F(DpiSectionsTest, HiddenSectionsLetTheOnesBelowMoveUp) {
    for (int id : {kLodBack, kLodLow, kLodHigh, kRespondBack, kRespondEdit}) {
        EXPECT_FALSE(window->GetControl(id)->IsVisible()) << id;
    }
    EXPECT_TRUE(window->GetControl(kSensorBack)->IsVisible());
    const QRect rate = window->GetControl(kRateBack)->GetRect();
    const QRect sensor = window->GetControl(kSensorBack)->GetRect();
    EXPECT_GT(sensor.top(), rate.bottom());
    // A hidden section that still kept its space would push the gap past 20 pixels.
    EXPECT_LT(sensor.top() - rate.bottom(), 20);
    // The power section takes the response time's place at the top of its column.
    EXPECT_EQ(window->GetControl(kPowerBack)->GetRect().top(), rate.top());
}

} // namespace
