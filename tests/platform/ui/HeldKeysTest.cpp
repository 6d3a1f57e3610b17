// Keys and clicks reach the toolkit in the order the user made them: X events as the X server
// sends them (the slave device's at once, the master pointer's when a window manager lets a
// frozen click go), and the events sent back through it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/HeldKeys.h"

using platform::detail::HeldKeys;

namespace {

constexpr uint8_t kXi = 131;  // the XInput extension's opcode on this made-up server
constexpr uint32_t kMark = 0x1f5;
constexpr uint32_t kProtocols = 0x144;
constexpr uint32_t kDeleteWindow = 0x146;
constexpr uint16_t kMaster = 2;
constexpr uint16_t kSlave = 4;
constexpr uint16_t kButton1 = 0x100;
constexpr uint32_t kWindow = 0x2a00007;
constexpr uint32_t kRoot = 0x1e6;

enum Type : uint8_t { KeyPress = 2, KeyRelease = 3, ButtonPress = 4, ButtonRelease = 5, ClientMessage = 33 };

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
std::vector<uint8_t> Core(Type type, uint8_t detail, uint32_t time, uint16_t state = 0)
{
    std::vector<uint8_t> event(32, 0);
    event[0] = type;
    event[1] = detail;
    Put(event, 4, time);
    Put(event, 8, kRoot);
    Put(event, 12, kWindow);
    Put(event, 28, state);
    return event;
}
std::vector<uint8_t> Key(uint8_t code, uint32_t time, uint16_t state = 0) { return Core(KeyPress, code, time, state); }

// An XInput 2 button event as the X library hands it over: of the slave device itself, or of the
// master pointer with the slave as its source; at the place given, with the buttons down before it.
std::vector<uint8_t> Xi(uint16_t device, Type type, uint32_t button, uint32_t time, int x = 10, int y = 20)
{
    std::vector<uint8_t> event(88, 0);
    event[0] = 35;
    event[1] = kXi;
    Put(event, 4, uint32_t(14));
    Put(event, 8, uint16_t(type));
    Put(event, 10, device);
    Put(event, 12, time);
    Put(event, 16, button);
    Put(event, 20, kRoot);
    Put(event, 24, kWindow);
    Put(event, 36, int32_t((x + 300) << 16));
    Put(event, 40, int32_t((y + 200) << 16));
    Put(event, 44, int32_t(x << 16));
    Put(event, 48, int32_t(y << 16));
    Put(event, 52, uint16_t(1));
    Put(event, 56, kSlave);
    Put(event, 84, type == ButtonRelease ? uint32_t(1u << button) : 0u);
    return event;
}

// The program's connection as the tests play it: what the toolkit is handed, in order ("p1@100":
// press of button 1 made at 100, "r1@101" its release, "k10" a key press, "k10^" its release),
// what goes back through the X server, and what the X server says when asked.
struct Fixture {
    std::vector<HeldKeys::CoreEvent> sent;
    std::vector<std::string> seen;
    bool heldOverProgram = true;
    int asked = 0;
    bool windowThere = true;
    HeldKeys keys{kXi, {kMark, kProtocols, kDeleteWindow},
                  [this](uint32_t window, const HeldKeys::CoreEvent& e) {
                      EXPECT_EQ(window, kWindow);
                      if (windowThere)
                          sent.push_back(e);
                      return windowThere;
                  },
                  [this](uint32_t root) {
                      EXPECT_EQ(root, kRoot);
                      ++asked;
                      return heldOverProgram;
                  }};

    // Hands the event to the filter: true when the toolkit does not see it now.
    bool Give(std::vector<uint8_t> event)
    {
        const bool kept = keys.Filter(event.data());
        if (!kept)
            See(event.data());
        return kept;
    }
    void See(const uint8_t* e)
    {
        const int type = e[0] & 0x7f;
        if (type == KeyPress || type == KeyRelease) {
            EXPECT_EQ(Get<uint16_t>(e, 28) & HeldKeys::kSentBack, 0) << "the toolkit sees the mark of a key sent back";
            seen.push_back(Label('k', e[1], type == KeyRelease ? "^" : ""));
        } else if (type == ButtonPress || type == ButtonRelease) {
            seen.push_back(Label(type == ButtonPress ? 'p' : 'r', e[1], At(Get<uint32_t>(e, 4))));
        } else if (type == ClientMessage) {
            seen.push_back(Get<uint32_t>(e, 12) == kDeleteWindow ? "close" : "message");
        } else if (type == 35 && Get<uint16_t>(e, 10) == kMaster) {
            seen.push_back(Label(Get<uint16_t>(e, 8) == ButtonPress ? 'p' : 'r', Get<uint32_t>(e, 16),
                                 At(Get<uint32_t>(e, 12))));
        }
    }
    static std::string At(uint32_t time)
    {
        std::string at(1, '@');
        at.append(std::to_string(time));
        return at;
    }
    static std::string Label(char what, uint32_t detail, const std::string& after)
    {
        std::string label(1, what);
        label.append(std::to_string(detail)).append(after);
        return label;
    }
    // A click made: the slave device's press and release, which reach the program at once.
    void Made(uint32_t time)
    {
        EXPECT_FALSE(Give(Xi(kSlave, ButtonPress, 1, time)));
        EXPECT_FALSE(Give(Xi(kSlave, ButtonRelease, 1, time + 1)));
    }
    // The click told: the master pointer's press and release (once a window manager lets it go).
    void Told(uint32_t time)
    {
        Give(Xi(kMaster, ButtonPress, 1, time));
        Give(Xi(kMaster, ButtonRelease, 1, time + 1));
    }
    // A key typed: its press and release, which the filter holds or lets go on.
    bool Type(uint8_t code, uint32_t time, uint16_t state = 0)
    {
        const bool held = Give(Key(code, time, state));
        EXPECT_EQ(Give(Core(KeyRelease, code, time, state)), held);
        return held;
    }
    // What was sent back comes back from the X server, marked as sent.
    void ComeBack()
    {
        std::vector<HeldKeys::CoreEvent> back;
        back.swap(sent);
        for (HeldKeys::CoreEvent& e : back) {
            e[0] |= 0x80;
            std::vector<uint8_t> event(e.begin(), e.end());
            const bool kept = Give(event);
            EXPECT_EQ(kept, (e[0] & 0x7f) == ClientMessage && Get<uint32_t>(e.data(), 8) == kMark)
                << "an event sent back is held again";
        }
    }
    int MarksSent() const
    {
        int marks = 0;
        for (const auto& e : sent)
            marks += e[0] == ClientMessage && Get<uint32_t>(e.data(), 8) == kMark && Get<uint32_t>(e.data(), 4) == kWindow;
        return marks;
    }
};

// A client message as a window manager sends it: the close (WM_DELETE_WINDOW) or another protocol.
std::vector<uint8_t> Protocol(uint32_t which, uint32_t time)
{
    std::vector<uint8_t> event(32, 0);
    event[0] = ClientMessage | 0x80;
    event[1] = 32;
    Put(event, 4, kWindow);
    Put(event, 8, kProtocols);
    Put(event, 12, which);
    Put(event, 16, time);
    return event;
}

const std::vector<std::string> kInOrder = {"p1@100", "r1@101", "k10", "k10^", "p1@200", "r1@201", "k11", "k11^"};

}  // namespace

// A window manager stopped (or busy) holds each click frozen in its grab while the keys typed after
// it reach the program at once; the slave device's events say where in the keys each click was
// made. Each key waits for the clicks made before it, and for no later one: click 7, type 1, click
// 8, type 2 reaches the toolkit as 7 1 8 2 however late the X server hands the clicks over, also
// when the second click is told before the key sent back ahead of it has come back (it goes back
// behind it).
TEST(HeldKeysTest, ClicksAndKeysReachTheToolkitInTheOrderMade)
{
    for (const bool keyBackFirst : {true, false}) {
        SCOPED_TRACE(keyBackFirst ? "the key comes back before the next click is told" : "the next click first");
        Fixture f;
        f.Made(100);
        EXPECT_TRUE(f.Type(10, 150, kButton1));
        f.Made(200);
        EXPECT_TRUE(f.Type(11, 250, kButton1));
        EXPECT_GT(f.asked, 0) << "held without asking whether the click is on its way";
        EXPECT_TRUE(f.seen.empty());
        f.Told(100);
        if (keyBackFirst)
            f.ComeBack();
        f.Told(200);
        f.ComeBack();
        f.ComeBack();
        EXPECT_EQ(f.seen, kInOrder);
        EXPECT_TRUE(f.sent.empty());
        // Nothing waits any more: the next key goes on at once.
        EXPECT_FALSE(f.Type(12, 300));
    }
}

// A window manager that freezes the keyboard with the pointer hands the keys over in the order
// made, once it lets the click go, after the slave device's events of later clicks: a key waits
// only for the clicks made before it, by the X server's time of the input.
TEST(HeldKeysTest, KeysTheServerHandsOverLateGoOnAtOnce)
{
    Fixture f;
    f.Made(100);
    f.Made(200);
    f.Told(100);
    EXPECT_FALSE(f.Type(10, 150));
    f.Told(200);
    EXPECT_FALSE(f.Type(11, 250));
    EXPECT_EQ(f.seen, kInOrder);
    EXPECT_TRUE(f.sent.empty());
}

// A key goes on at once when the click before it is not on its way to the program: the button
// pressed elsewhere (the desktop, a title bar, a frame's border, another program's window: the
// program is told of no click, though the key says that the button is down), or a click on it
// that went elsewhere (a window manager that kept it, another client's grab): asked, the X server
// says that no button is held over the program's windows. What the X server sent before it
// answered is handed over first (a mark sent back behind it brings the keys on); a click that
// the user still holds waits for its release.
TEST(HeldKeysTest, KeysGoOnAtOnceWhenTheClickIsNotOnItsWay)
{
    {
        SCOPED_TRACE("a press elsewhere");
        Fixture f;
        EXPECT_FALSE(f.Type(10, 150, kButton1));
        EXPECT_EQ(f.asked, 0);
        EXPECT_TRUE(f.sent.empty());
    }
    {
        SCOPED_TRACE("a click on the program that went elsewhere");
        Fixture f;
        f.heldOverProgram = false;
        f.Made(100);
        EXPECT_TRUE(f.Type(10, 150, kButton1));
        EXPECT_EQ(f.MarksSent(), 1);
        EXPECT_EQ(f.asked, 1) << "asked again while the answer's mark is on its way";
        f.ComeBack();
        EXPECT_EQ(f.seen, (std::vector<std::string>{}));
        f.ComeBack();
        EXPECT_EQ(f.seen, (std::vector<std::string>{"k10", "k10^"}));
        EXPECT_FALSE(f.Type(11, 250));
    }
    {
        SCOPED_TRACE("a click told before the mark comes back");
        Fixture f;
        f.heldOverProgram = false;
        f.Made(100);
        EXPECT_TRUE(f.Type(10, 150, kButton1));
        f.Told(100);
        f.ComeBack();
        f.ComeBack();
        EXPECT_EQ(f.seen, (std::vector<std::string>{"p1@100", "r1@101", "k10", "k10^"}));
    }
    {
        SCOPED_TRACE("a button the user still holds");
        Fixture f;
        EXPECT_FALSE(f.Give(Xi(kSlave, ButtonPress, 1, 100)));
        EXPECT_TRUE(f.Type(10, 150, kButton1));
        EXPECT_TRUE(f.sent.empty());
        f.heldOverProgram = false;
        EXPECT_FALSE(f.Give(Xi(kSlave, ButtonRelease, 1, 160)));
        EXPECT_EQ(f.MarksSent(), 1);
        f.ComeBack();
        f.ComeBack();
        EXPECT_EQ(f.seen, (std::vector<std::string>{"k10", "k10^"}));
    }
}

// The X server hands a click that a grab held frozen over where the pointer stands when the grab
// lets it go (the user has moved on since): the click acts where it was made, as the slave
// device's event says. One that the toolkit is to see behind keys on their way back goes back as
// the core event the toolkit would have had: to the window clicked, at that place, with the
// modifiers and the button's state.
TEST(HeldKeysTest, AClickActsWhereItWasMade)
{
    {
        SCOPED_TRACE("handed on");
        Fixture f;
        f.Give(Xi(kSlave, ButtonPress, 1, 100, 35, 47));
        std::vector<uint8_t> press = Xi(kMaster, ButtonPress, 1, 100, 90, 60);
        EXPECT_FALSE(f.keys.Filter(press.data()));
        EXPECT_EQ(Get<int32_t>(press.data(), 36), 335 << 16);
        EXPECT_EQ(Get<int32_t>(press.data(), 40), 247 << 16);
        EXPECT_EQ(Get<int32_t>(press.data(), 44), 35 << 16);
        EXPECT_EQ(Get<int32_t>(press.data(), 48), 47 << 16);
    }
    {
        SCOPED_TRACE("sent back");
        Fixture f;
        f.Made(100);
        f.Type(10, 150);
        f.Give(Xi(kSlave, ButtonPress, 1, 200, 35, 47));
        f.Give(Xi(kSlave, ButtonRelease, 1, 201, 35, 47));
        f.Told(100);
        ASSERT_EQ(f.sent.size(), 2u);
        std::vector<uint8_t> press = Xi(kMaster, ButtonPress, 1, 200, 90, 60);
        Put(press, 76, uint32_t(0x4));  // Control held
        EXPECT_TRUE(f.Give(press));
        ASSERT_EQ(f.sent.size(), 3u);
        const uint8_t* core = f.sent[2].data();
        EXPECT_EQ(core[0], ButtonPress);
        EXPECT_EQ(core[1], 1);
        EXPECT_EQ(Get<uint32_t>(core, 4), 200u);
        EXPECT_EQ(Get<uint32_t>(core, 8), kRoot);
        EXPECT_EQ(Get<uint32_t>(core, 12), kWindow);
        EXPECT_EQ(Get<int16_t>(core, 20), 335);
        EXPECT_EQ(Get<int16_t>(core, 22), 247);
        EXPECT_EQ(Get<int16_t>(core, 24), 35);
        EXPECT_EQ(Get<int16_t>(core, 26), 47);
        EXPECT_EQ(Get<uint16_t>(core, 28), 0x4 | HeldKeys::kSentBack);
        EXPECT_EQ(core[30], 1);
        EXPECT_TRUE(f.Give(Xi(kMaster, ButtonRelease, 1, 201, 90, 60)));
        EXPECT_EQ(Get<uint16_t>(f.sent[3].data(), 28), kButton1 | HeldKeys::kSentBack);
        EXPECT_EQ(Get<int16_t>(f.sent[3].data(), 24), 35);
        f.ComeBack();
        EXPECT_EQ(f.seen, (std::vector<std::string>{"p1@100", "r1@101", "k10", "k10^", "p1@200", "r1@201"}));
    }
}

// Keys typed while others are on their way back go behind them; a key sent back to a window that
// has gone since (it goes with it) keeps no later key waiting.
TEST(HeldKeysTest, LaterKeysGoBehindTheKeysSentBack)
{
    Fixture f;
    f.Made(100);
    f.Type(10, 150);
    f.Told(100);
    EXPECT_TRUE(f.Type(11, 250));
    f.ComeBack();
    EXPECT_EQ(f.seen, (std::vector<std::string>{"p1@100", "r1@101", "k10", "k10^", "k11", "k11^"}));
    EXPECT_FALSE(f.Type(12, 300));

    f.windowThere = false;
    f.Made(400);
    EXPECT_TRUE(f.Type(13, 450));
    f.Told(400);
    f.windowThere = true;
    EXPECT_FALSE(f.Type(14, 500));
}

// Buttons other than the three mouse buttons (the wheel) make no click, nor do events of another
// extension; without XInput 2 the toolkit is told of clicks by core events, which go on at once
// when nothing waits.
TEST(HeldKeysTest, TheWheelAndOtherExtensionsMakeNoClick)
{
    Fixture f;
    EXPECT_FALSE(f.Give(Xi(kSlave, ButtonPress, 4, 100)));
    std::vector<uint8_t> other = Xi(kSlave, ButtonPress, 1, 110);
    other[1] = kXi + 1;
    EXPECT_FALSE(f.Give(other));
    EXPECT_FALSE(f.Type(10, 150));
    EXPECT_FALSE(f.Give(Core(ButtonPress, 1, 200)));
    EXPECT_FALSE(f.Give(Core(ButtonRelease, 1, 201, kButton1)));
    EXPECT_EQ(f.asked, 0);
    EXPECT_TRUE(f.sent.empty());
}

// The window manager's close reaches the program after keys that wait for a click, or that are on
// their way back: it acts after them (the keys typed before a close are on the display when the
// window closes and saves). Other protocols, and a close with nothing before it, go on at once.
TEST(HeldKeysTest, ACloseActsAfterTheKeysThatCameBeforeIt)
{
    for (const bool clickToldFirst : {false, true}) {
        SCOPED_TRACE(clickToldFirst ? "the close comes while the key is on its way back" : "while the key waits");
        Fixture f;
        f.Made(100);
        EXPECT_TRUE(f.Type(10, 150, kButton1));
        if (clickToldFirst)
            f.Told(100);
        EXPECT_FALSE(f.Give(Protocol(kMark + 7, 300))) << "another protocol is held";
        EXPECT_TRUE(f.Give(Protocol(kDeleteWindow, 300)));
        if (!clickToldFirst)
            f.Told(100);
        f.ComeBack();
        const std::vector<std::string> told = {"p1@100", "r1@101"};
        std::vector<std::string> expected = clickToldFirst ? told : std::vector<std::string>{};
        expected.push_back("message");
        if (!clickToldFirst)
            expected.insert(expected.end(), told.begin(), told.end());
        expected.insert(expected.end(), {"k10", "k10^", "close"});
        EXPECT_EQ(f.seen, expected);
        EXPECT_TRUE(f.sent.empty());
        EXPECT_FALSE(f.Give(Protocol(kDeleteWindow, 400)));
    }
}
