// Keys that reach the program before the click they follow wait for it: X events as the X server
// sends them, and the keys sent back through it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/ui/HeldKeys.h"

using platform::detail::HeldKeys;

namespace {

constexpr uint8_t kXi = 131;  // the XInput extension's opcode on this made-up server
constexpr uint16_t kButton1 = 0x100;
constexpr uint16_t kControl = 0x4;
constexpr uint8_t kKeyQ = 24;
constexpr uint32_t kWindow = 0x2a00007;

enum Type : uint8_t { KeyPress = 2, KeyRelease = 3, ButtonPress = 4, ButtonRelease = 5, Motion = 6 };

template <class T>
void Put(std::vector<uint8_t>& event, int at, T value)
{
    std::memcpy(event.data() + at, &value, sizeof value);
}
template <class T>
T Get(const uint8_t* event, int at)
{
    T value;
    std::memcpy(&value, event + at, sizeof value);
    return value;
}

// A core event: a key (by keycode) or the pointer (by button), with the state before it.
std::vector<uint8_t> Core(Type type, uint8_t detail, uint16_t state, uint32_t time = 1000)
{
    std::vector<uint8_t> event(32, 0);
    event[0] = type;
    event[1] = detail;
    Put(event, 4, time);
    Put(event, 12, kWindow);
    Put(event, 28, state);
    return event;
}

// An XInput 2 device event as the X library hands it over: the button and the buttons down
// before it (bit n for button n).
std::vector<uint8_t> Xi(uint16_t xiType, uint32_t button, uint32_t downBefore)
{
    std::vector<uint8_t> event(88, 0);
    event[0] = 35;
    event[1] = kXi;
    Put(event, 4, uint32_t(14));
    Put(event, 8, xiType);
    Put(event, 16, button);
    Put(event, 24, kWindow);
    Put(event, 52, uint16_t(1));
    Put(event, 84, downBefore);
    return event;
}
std::vector<uint8_t> XiPress(uint32_t button, uint32_t down = 0) { return Xi(ButtonPress, button, down); }
std::vector<uint8_t> XiRelease(uint32_t button) { return Xi(ButtonRelease, button, 1u << button); }
std::vector<uint8_t> XiMotion(uint32_t down) { return Xi(Motion, 0, down); }

struct Fixture {
    std::vector<HeldKeys::CoreEvent> sent;
    bool windowThere = true;
    HeldKeys keys{kXi, [this](const HeldKeys::CoreEvent& e) {
                      if (windowThere)
                          sent.push_back(e);
                      return windowThere;
                  }};

    bool Filter(std::vector<uint8_t> event) { return keys.Filter(event.data()); }
    // The keys sent back come back from the X server (marked as sent) and are handed on as they
    // were typed: the state they carry then.
    std::vector<uint16_t> ComeBack()
    {
        std::vector<uint16_t> states;
        std::vector<HeldKeys::CoreEvent> back;
        back.swap(sent);
        for (HeldKeys::CoreEvent& e : back) {
            e[0] |= 0x80;
            EXPECT_FALSE(keys.Filter(e.data())) << "a key sent back is held again";
            states.push_back(Get<uint16_t>(e.data(), 28));
        }
        return states;
    }
    std::vector<int> SentTypes() const
    {
        std::vector<int> types;
        for (const auto& e : sent)
            types.push_back(e[0]);
        return types;
    }
};

// Ctrl+Q typed after a click the window manager holds: the keys say button 1 is down before the
// program has been told of its press. They wait for the press and the release, then go back
// through the X server in the order typed, to the window they were typed in, saying the button is
// up, and are handed on when they come back.
TEST(HeldKeysTest, KeysAfterAHeldClickGoOnAfterItsRelease)
{
    Fixture f;
    EXPECT_TRUE(f.Filter(Core(KeyPress, 37, kButton1)));
    EXPECT_TRUE(f.Filter(Core(KeyPress, kKeyQ, kButton1 | kControl, 1001)));
    EXPECT_TRUE(f.Filter(Core(KeyRelease, kKeyQ, kButton1 | kControl, 1002)));
    EXPECT_FALSE(f.Filter(XiPress(1)));
    EXPECT_FALSE(f.Filter(XiMotion(1u << 1)));
    EXPECT_TRUE(f.sent.empty()) << "keys went on before the click's release";
    EXPECT_FALSE(f.Filter(XiRelease(1)));
    ASSERT_EQ(f.SentTypes(), (std::vector<int>{KeyPress, KeyPress, KeyRelease}));
    EXPECT_EQ(f.sent[1][1], kKeyQ);
    EXPECT_EQ(Get<uint32_t>(f.sent[1].data(), 4), 1001u);
    EXPECT_EQ(Get<uint32_t>(f.sent[1].data(), 12), kWindow);
    EXPECT_EQ(f.ComeBack(), (std::vector<uint16_t>{0, kControl, kControl}));
    // Nothing is held any more.
    EXPECT_FALSE(f.Filter(Core(KeyPress, kKeyQ, kControl, 1003)));
}

// Keys typed while the user holds a button down whose press the program was told go on at once,
// and so does every key when no button is down.
TEST(HeldKeysTest, KeysWithAButtonThePressOfWhichCameGoOnAtOnce)
{
    Fixture f;
    EXPECT_FALSE(f.Filter(Core(KeyPress, kKeyQ, kControl)));
    EXPECT_FALSE(f.Filter(XiPress(1)));
    EXPECT_FALSE(f.Filter(Core(KeyPress, kKeyQ, kButton1 | kControl)));
    EXPECT_FALSE(f.Filter(Core(KeyRelease, kKeyQ, kButton1 | kControl)));
    EXPECT_FALSE(f.Filter(XiRelease(1)));
    EXPECT_FALSE(f.Filter(Core(KeyPress, kKeyQ, 0)));
    EXPECT_TRUE(f.sent.empty());
}

// A press that went elsewhere (a title bar dragged, another program's window): the wait ends at
// the first event that says the button is up, and the keys go on before anything typed later.
TEST(HeldKeysTest, AWaitForAPressThatWentElsewhereEndsWhenTheButtonIsSaidUp)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> buttonUp;
        bool isKey;
    };
    const std::vector<Case> cases = {
        {"a key", Core(KeyPress, 38, 0), true},
        {"a motion", XiMotion(0), false},
        {"a motion without XInput 2", Core(Motion, 0, 0), false},
        {"a press of another button", XiPress(3), false},
    };
    for (const Case& c : cases) {
        Fixture f;
        EXPECT_TRUE(f.Filter(Core(KeyPress, kKeyQ, kButton1 | kControl)));
        EXPECT_FALSE(f.Filter(XiMotion(1u << 1)));
        EXPECT_TRUE(f.sent.empty()) << "a motion with the button down ended the wait";
        EXPECT_EQ(f.Filter(c.buttonUp), c.isKey) << c.what;
        EXPECT_EQ(f.sent.size(), c.isKey ? 2u : 1u) << c.what;
        ASSERT_FALSE(f.sent.empty()) << c.what;
        EXPECT_EQ(f.sent[0][1], kKeyQ) << c.what;
    }
}

// Keys typed while held ones are on their way back go behind them; so does a key that says a
// button is down which the program has not been told of, until that press and release come.
TEST(HeldKeysTest, LaterKeysGoBehindTheKeysSentBack)
{
    Fixture f;
    EXPECT_TRUE(f.Filter(Core(KeyPress, kKeyQ, kButton1)));
    EXPECT_FALSE(f.Filter(XiPress(1)));
    EXPECT_FALSE(f.Filter(XiRelease(1)));
    ASSERT_EQ(f.sent.size(), 1u);
    EXPECT_TRUE(f.Filter(Core(KeyPress, 38, 0)));
    ASSERT_EQ(f.sent.size(), 2u);
    EXPECT_EQ(f.sent[1][1], 38);
    f.ComeBack();
    EXPECT_FALSE(f.Filter(Core(KeyPress, 39, 0)));

    // A key sent back whose window has gone does not keep later keys waiting.
    f.windowThere = false;
    EXPECT_TRUE(f.Filter(Core(KeyPress, kKeyQ, kButton1)));
    EXPECT_FALSE(f.Filter(Core(Motion, 0, 0)));
    f.windowThere = true;
    EXPECT_FALSE(f.Filter(Core(KeyPress, 39, 0)));
}

// Without XInput 2 the toolkit is told of the pointer by core events; events of another
// extension are not the pointer's.
TEST(HeldKeysTest, CoreButtonEventsAndOtherExtensions)
{
    Fixture f;
    EXPECT_TRUE(f.Filter(Core(KeyPress, kKeyQ, kButton1)));
    std::vector<uint8_t> other = XiRelease(1);
    other[1] = kXi + 1;
    EXPECT_FALSE(f.Filter(other));
    EXPECT_FALSE(f.Filter(Core(ButtonPress, 1, 0)));
    EXPECT_TRUE(f.sent.empty());
    EXPECT_FALSE(f.Filter(Core(ButtonRelease, 1, kButton1)));
    EXPECT_EQ(f.sent.size(), 1u);
}

}  // namespace
