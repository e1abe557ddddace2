/*
 * Checks how raw key events, given as evdev codes, become captured keys with a code and a name,
 * and which of them a shortcut capture accepts. Decoding has a side effect: it also updates a
 * modifier state that lives outside the returned key. The events of one test therefore build on
 * each other, and their order matters wherever that state is read.
 */
#include "keys/KeyCodes.h"
#include "keys/RawKey.h"

#include <gtest/gtest.h>

namespace {

// evdev codes used below
constexpr int kKeyA = 30;
constexpr int kLeftShift = 42;
constexpr int kRightShift = 54;
constexpr int kLeftCtrl = 29;
constexpr int kRightAlt = 100;
constexpr int kLeftMeta = 125;
constexpr int kRightMeta = 126;
constexpr int kKeypad5 = 76;
constexpr int kKeypad7 = 71;
constexpr int kKeypadDot = 83;
constexpr int kKeypadEnter = 96;
constexpr int kEnter = 28;
constexpr int kHome = 102;
constexpr int kYen = 124;

// Decodes a key press. The modifier test calls this and Release only for their effect on the
// modifier state and drops the result.
CapturedKey Press(int code, bool numLock = true) {
    return DecodeRawKey({RawInputSource::Keyboard, code, false, numLock});
}
CapturedKey Release(int code, bool numLock = true) {
    return DecodeRawKey({RawInputSource::Keyboard, code, true, numLock});
}

// Clears the modifier state on both sides of each test. Without the second reset, a test that ends
// with keys held, such as the one leaving right Alt and right Shift down, would pass them on to
// whatever runs next.
class RawKeyTest : public ::testing::Test {
protected:
    void SetUp() override { ResetModifierState(); }
    void TearDown() override { ResetModifierState(); }
};

TEST_F(RawKeyTest, CodesAndNames) {
    struct Case {
        int evdevCode;
        bool numLock;
        int virtualKey;
        const char* name;
    };
    // Num Lock affects the name of a keypad key but not its code: evdev 71 gives 0x67 either way,
    // named "Num 7" with the lock on and "Home" with it off. Keypad 5 keeps its name in both
    // states.
    const Case cases[] = {
        {kKeyA, true, 'A', "A"},
        {kRightAlt, true, vk::RMenu, "RAlt"},
        {kLeftMeta, true, vk::LWin, "Windows"},
        {kRightMeta, true, vk::RWin, "RWindows"},
        {kLeftShift, true, vk::LShift, "Shift"},
        {kRightShift, true, vk::RShift, "RShift"},
        {kKeypad5, false, 0x65, "Num 5"},
        {kKeypad5, true, 0x65, "Num 5"},
        {kKeypad7, true, 0x67, "Num 7"},
        {kKeypad7, false, 0x67, "Home"}, // named like the navigation key it stands for
        {kKeypadDot, false, 0x6E, "Delete"},
        {kKeypadDot, true, 0x6E, "Num Del"},
        {kKeypadEnter, true, 0x6C, "Num Enter"},
        {kEnter, true, vk::Return, "Enter"},
        {kHome, false, vk::Home, "Home"}, // the navigation block is not re-mapped
        {kYen, true, vk::Yen, "￥"},
        {99, true, vk::Snapshot, "Print Screen"},
        {119, true, vk::Pause, "Pause"},
        {69, true, vk::NumLock, "Num Lock"},
        {127, true, vk::Apps, "Application"},
        {98, true, vk::Divide, "Num /"},
        {194, true, vk::F24, "F24"},
    };
    for (const Case& c : cases) {
        // The press comes before the release, so a modifier in the table is let go again before
        // the next case. Apart from the released flag, both must decode alike.
        for (bool released : {false, true}) {
            const CapturedKey key =
                DecodeRawKey({RawInputSource::Keyboard, c.evdevCode, released, c.numLock});
            EXPECT_EQ(key.kind, capturedkind::Keyboard);
            EXPECT_EQ(key.released, released ? 1 : 0);
            EXPECT_EQ(key.virtualKey, c.virtualKey) << c.evdevCode;
            EXPECT_EQ(key.name, c.name) << c.evdevCode;
        }
    }
}

TEST_F(RawKeyTest, SourcesAndUnknownKeys) {
    EXPECT_EQ(DecodeRawKey({RawInputSource::Mouse, kKeyA, false, true}).kind,
              capturedkind::Nothing);
    // The code is that of the A key in both calls, so only the source can make the difference.
    const CapturedKey other = DecodeRawKey({RawInputSource::OtherHid, kKeyA, false, true});
    EXPECT_EQ(other.kind, capturedkind::OtherHid);
    EXPECT_TRUE(other.name.empty());
    // A key code without a mapping still counts as keyboard input, so the kind alone does not
    // prove that there is a usable key; the code is 0 and the name empty.
    const CapturedKey unknown = Press(0x2FF);
    EXPECT_EQ(unknown.kind, capturedkind::Keyboard);
    EXPECT_EQ(unknown.virtualKey, 0);
    EXPECT_TRUE(unknown.name.empty());
}

TEST_F(RawKeyTest, ShortcutCaptureSkipsShiftCtrlAlt) {
    EXPECT_TRUE(AcceptedByShortcutCapture(Press(kKeyA)));
    EXPECT_TRUE(AcceptedByShortcutCapture(Release(kLeftMeta))); // Win may be captured
    EXPECT_FALSE(AcceptedByShortcutCapture(Press(kLeftShift)));
    EXPECT_FALSE(AcceptedByShortcutCapture(Press(kRightAlt)));
    EXPECT_FALSE(AcceptedByShortcutCapture(Press(kLeftCtrl)));
    EXPECT_FALSE(AcceptedByShortcutCapture(Press(0x2FF))); // no name
    EXPECT_FALSE(AcceptedByShortcutCapture(DecodeRawKey({RawInputSource::OtherHid, kKeyA})));
}

TEST_F(RawKeyTest, ModifierStateFollowsPressesAndReleases) {
    Press(kLeftCtrl);
    Press(kRightAlt);
    EXPECT_EQ(ModifierState(), modstate::LeftCtrl | modstate::RightAlt);
    Press(kLeftMeta);
    Press(kRightMeta);
    // Masking with the Win bit keeps the Ctrl and Alt bits, still set at this point, out of the
    // comparison.
    EXPECT_EQ(ModifierState() & modstate::Win, modstate::Win);
    Release(kRightMeta); // both Win keys share one bit
    EXPECT_EQ(ModifierState() & modstate::Win, 0);
    Press(kKeyA); // an ordinary key leaves the state alone
    Release(kLeftCtrl);
    EXPECT_EQ(ModifierState(), modstate::RightAlt);
    Press(kLeftShift);
    Press(kRightShift);
    Release(kLeftShift);
    // Unlike Win, each Shift key has its own bit, so releasing the left one leaves the right one
    // set. Right Alt is still held from the start of the test.
    EXPECT_EQ(ModifierState(), modstate::RightAlt | modstate::RightShift);
}

} // namespace
