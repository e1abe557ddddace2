/*
 * Feeds captured keys to a MacroRecorder under a clock moved by hand and compares the event list
 * that results. Start sets the delay mode and the fixed delay, Feed appends a delay where one is
 * due and then the key, and Stop returns a trailing delay that the test appends itself. Time
 * reaches the recorder through the clock's source, so Advance decides the gap the next event sees.
 * The list belongs to the test and is passed into each call, so what it already holds counts.
 */
#include "MacroTestSupport.h"

#include "keys/KeyCodes.h"
#include "macros/MacroRecorder.h"

#include <gtest/gtest.h>

namespace {

// The second field is 1 for a release and 0 for a press, which end up in the list as event types 3
// and 2.
CapturedKey Key(int virtualKey, const char* name, bool released) {
    return {capturedkind::Keyboard, released ? 1 : 0, virtualKey, name};
}

// Types and values of the list, delays as their value, keys as ±code.
std::vector<std::pair<int, int>> Shape(const MacroEventList& list) {
    std::vector<std::pair<int, int>> shape;
    for (const MacroEvent& event : list.Items()) {
        // The value is taken as stored, so a press and a release of the same key differ by their
        // type alone.
        shape.emplace_back(event.type, event.value);
    }
    return shape;
}

// Makes presses with stamps from 1 to count. None is a delay, so each one uses up a place in the
// event limit.
std::vector<MacroEvent> NonDelayEvents(int count) {
    std::vector<MacroEvent> events;
    for (int i = 0; i < count; ++i) {
        events.push_back({"↓  A", macroevent::KeyPress, 'A', i + 1});
    }
    return events;
}

TEST(MacroRecorder, RealDelaysBetweenEventsAndATrailingDelay) {
    FakeClock clock;
    MacroRecorder recorder(clock.Source());
    MacroEventList list;
    recorder.Start(delaymode::Real, 0);
    EXPECT_EQ(recorder.Feed(list, Key('A', "A", false)), MacroRecorder::FeedResult::Recorded);
    clock.Advance(120);
    recorder.Feed(list, Key('A', "A", true));
    clock.Advance(40000); // a long pause is capped
    recorder.Feed(list, Key('B', "B", false));
    clock.Advance(0); // no time between two events: no delay
    recorder.Feed(list, Key('B', "B", true));
    clock.Advance(75);
    const auto trailing = recorder.Stop(list);
    EXPECT_FALSE(recorder.IsActive());
    ASSERT_TRUE(trailing.has_value());
    list.Append(*trailing);

    // The pause of 40000 ms is cut to 31000, and the press and release of B stand side by side
    // because no time passed between them. The final 75 is the delay returned by Stop.
    const std::vector<std::pair<int, int>> expected = {
        {2, 'A'}, {1, 120}, {3, 'A'}, {1, 31000}, {2, 'B'}, {3, 'B'}, {1, 75},
    };
    EXPECT_EQ(Shape(list), expected);
    EXPECT_EQ(list.Items()[0].text, "↓  A");
    EXPECT_EQ(list.Items()[1].text, "120 ms");
    EXPECT_EQ(list.Items()[2].text, "↑  A");
    // stamps count up from the tick at the start, one per event, delays included
    for (int i = 0; i < list.ItemCount(); ++i) {
        // The fake clock starts at 1000, so the seven items carry 1001 to 1007. Advancing the
        // clock does not move the stamps; they keep the order of events, not the time.
        EXPECT_EQ(list.Items()[i].stamp, 1000 + i + 1) << i;
    }
}

TEST(MacroRecorder, FixedDelayBeforeEveryEventAfterTheFirst) {
    FakeClock clock;
    MacroRecorder recorder(clock.Source());
    MacroEventList list;
    recorder.Start(delaymode::Fixed, 50);
    recorder.Feed(list, Key('A', "A", false));
    clock.Advance(999); // real time does not count
    recorder.Feed(list, Key('A', "A", true));
    recorder.Feed(list, Key(vk::RMenu, "RAlt", false));
    // The optional is read without a check because a fixed delay of 50 after recorded keys must
    // give a trailing delay. The clock did not move before this Stop, and the delay is 50 all the
    // same.
    list.Append(*recorder.Stop(list));
    const std::vector<std::pair<int, int>> expected = {
        {2, 'A'}, {1, 50}, {3, 'A'}, {1, 50}, {2, vk::RMenu}, {1, 50},
    };
    EXPECT_EQ(Shape(list), expected);
    EXPECT_EQ(list.Items()[4].text, "↓  RAlt");
}

TEST(MacroRecorder, NoDelaysInModeZeroAndNoTrailingDelayWithoutEvents) {
    FakeClock clock;
    MacroRecorder recorder(clock.Source());
    MacroEventList list;
    recorder.Start(delaymode::Real, 0);
    clock.Advance(500);
    EXPECT_FALSE(recorder.Stop(list).has_value()); // nothing recorded

    // The recorder and the list are used again without being reset, so the item counts below add
    // up: two keys from this run, then a third from the next.
    recorder.Start(delaymode::None, 0);
    recorder.Feed(list, Key('A', "A", false));
    clock.Advance(300);
    recorder.Feed(list, Key('A', "A", true));
    EXPECT_FALSE(recorder.Stop(list).has_value());
    EXPECT_EQ(list.ItemCount(), 2);

    recorder.Start(delaymode::Fixed, 0); // a fixed delay of 0 adds nothing
    recorder.Feed(list, Key('B', "B", false));
    EXPECT_FALSE(recorder.Stop(list).has_value());
    EXPECT_EQ(list.ItemCount(), 3);
}

TEST(MacroRecorder, IgnoresWhatIsNotANamedKeyboardKey) {
    FakeClock clock;
    MacroRecorder recorder(clock.Source());
    MacroEventList list;
    // Before Start even a valid key is ignored.
    EXPECT_EQ(recorder.Feed(list, Key('A', "A", false)), MacroRecorder::FeedResult::Ignored);
    recorder.Start(delaymode::Real, 0);
    EXPECT_EQ(recorder.Feed(list, Key(0, "", false)), MacroRecorder::FeedResult::Ignored);
    // This has a valid code and name, so its kind alone is what gets it ignored.
    EXPECT_EQ(recorder.Feed(list, {capturedkind::OtherHid, 0, 'A', "A"}),
              MacroRecorder::FeedResult::Ignored);
    EXPECT_EQ(list.ItemCount(), 0);
}

TEST(MacroRecorder, LimitCountsTheEventsAlreadyInTheList) {
    FakeClock clock;
    MacroRecorder recorder(clock.Source());
    MacroEventList list;
    // 29 presses and one delay make 30 items but 29 counted events, which leaves room for exactly
    // one more key.
    list.Assign(NonDelayEvents(29));
    list.Append(MakeDelay(10, 99)); // delays do not count
    recorder.Start(delaymode::Real, 0);
    // The key that fills the last place is still appended, and the same call reports the limit and
    // ends the recording. The release that follows is therefore ignored.
    EXPECT_EQ(recorder.Feed(list, Key('C', "C", false)), MacroRecorder::FeedResult::LimitReached);
    EXPECT_FALSE(recorder.IsActive());
    EXPECT_EQ(list.EventCount(), 30);
    EXPECT_EQ(recorder.Feed(list, Key('C', "C", true)), MacroRecorder::FeedResult::Ignored);
}

TEST(MacroRecorder, LimitReachedAfterADelayDropsTheKey) {
    FakeClock clock;
    MacroRecorder recorder(clock.Source());
    MacroEventList list;
    list.Assign(NonDelayEvents(30));
    recorder.Start(delaymode::Fixed, 50);
    // The list is not empty, so even the first key of this recording is due a delay. That delay is
    // appended before the limit stops the key, giving 30 + 1 items.
    EXPECT_EQ(recorder.Feed(list, Key('C', "C", false)), MacroRecorder::FeedResult::LimitReached);
    ASSERT_EQ(list.ItemCount(), 31);
    EXPECT_EQ(list.Items().back().type, macroevent::Delay); // the key itself was not appended
}

TEST(MacroRecorder, TickWrapStillGivesTheElapsedTime) {
    FakeClock clock;
    *clock.now = 0xFFFFFFF0u;
    MacroRecorder recorder(clock.Source());
    MacroEventList list;
    recorder.Start(delaymode::Real, 0);
    recorder.Feed(list, Key('A', "A", false));
    clock.Advance(0x20); // wraps past zero
    recorder.Feed(list, Key('A', "A", true));
    ASSERT_EQ(list.ItemCount(), 3);
    // The clock goes from 0xFFFFFFF0 to 0x10. Subtracting the two as unsigned 32-bit numbers gives
    // 0x20, so the delay is 32 ms.
    EXPECT_EQ(list.Items()[1].value, 0x20);
}

} // namespace
