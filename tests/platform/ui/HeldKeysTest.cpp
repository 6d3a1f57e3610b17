// Keys and clicks reach the toolkit in the order the user made them: X events as the X server
// sends them (the slave device's at once, the master pointer's when a window manager lets a
// frozen click go), and the events sent back through it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>
#include <xcb/xinput.h>
#include <xcb/xproto.h>

#include "platform/ui/HeldKeys.h"

using platform::detail::HeldKeys;

namespace {

constexpr uint8_t kXi = 131;  // the XInput extension's opcode on this made-up server
constexpr uint32_t kMark = 0x1f5;
constexpr uint32_t kProtocols = 0x144;
constexpr uint32_t kDeleteWindow = 0x146;
constexpr uint16_t kMaster = 2;
constexpr uint16_t kSlave = 4;
constexpr uint16_t kButton1 = XCB_BUTTON_MASK_1;
constexpr uint16_t kButton2 = XCB_BUTTON_MASK_2;
constexpr uint16_t kSecondGroup = 1 << 13;  // the keyboard group in a core state
constexpr uint32_t kWindow = 0x2a00007;
constexpr uint32_t kRoot = 0x1e6;
constexpr uint32_t kChild = 0x2a0000c;  // a window of the program's inside the one clicked

// An event read from its bytes as xcb's struct of its kind.
template <class Event>
Event As(const uint8_t* bytes)
{
    Event event;
    std::memcpy(&event, bytes, sizeof event);
    return event;
}
template <class Event>
std::vector<uint8_t> Bytes(const Event& event)
{
    std::vector<uint8_t> bytes(sizeof event);
    std::memcpy(bytes.data(), &event, sizeof event);
    return bytes;
}

// A core event: a key (by keycode) or the pointer (by button, or a motion or crossing), with the
// state before it.
std::vector<uint8_t> Core(uint8_t type, uint8_t detail, uint32_t time, uint16_t state = 0)
{
    xcb_key_press_event_t event{};
    event.response_type = type;
    event.detail = detail;
    event.time = time;
    event.root = kRoot;
    event.event = kWindow;
    event.state = state;
    event.same_screen = 1;
    return Bytes(event);
}
std::vector<uint8_t> Key(uint8_t code, uint32_t time, uint16_t state = 0) { return Core(XCB_KEY_PRESS, code, time, state); }

// An XInput 2 device event (a button's, or a motion) as the X library hands it over (the full
// sequence number after the first 32 bytes of the wire event), and the mask of the buttons down
// before it. Of the slave device itself, or of the master pointer with the slave as its source; at
// the place given, with the modifiers and keyboard group given.
std::vector<uint8_t> Xi(uint16_t device, uint16_t type, uint32_t button, uint32_t time, int x = 10, int y = 20,
                        uint32_t modifiers = 0, uint8_t group = 0)
{
    xcb_input_button_press_event_t event{};
    event.response_type = XCB_GE_GENERIC;
    event.extension = kXi;
    event.event_type = type;
    event.deviceid = device;
    event.time = time;
    event.detail = button;
    event.root = kRoot;
    event.event = kWindow;
    event.child = kChild;
    event.root_x = (x + 300) << 16;
    event.root_y = (y + 200) << 16;
    event.event_x = x << 16;
    event.event_y = y << 16;
    event.buttons_len = 1;
    event.sourceid = kSlave;
    event.mods.effective = modifiers;
    event.group.effective = group;
    const uint32_t buttons = type == XCB_INPUT_BUTTON_RELEASE ? 1u << button : 0u;
    // The words of the wire event past its first 32 bytes.
    event.length = (sizeof event - sizeof event.full_sequence + sizeof buttons - 32) / 4;
    std::vector<uint8_t> bytes = Bytes(event);
    const std::vector<uint8_t> mask = Bytes(buttons);
    bytes.insert(bytes.end(), mask.begin(), mask.end());
    return bytes;
}
using XiEvent = xcb_input_button_press_event_t;

// The notice of a change of the mark's property of the program's window (a new value, or its
// deletion), at that X server time.
HeldKeys::CoreEvent MarkNotice(uint32_t time, uint8_t state)
{
    xcb_property_notify_event_t notice{};
    notice.response_type = XCB_PROPERTY_NOTIFY;
    notice.window = kWindow;
    notice.atom = kMark;
    notice.time = time;
    notice.state = state;
    HeldKeys::CoreEvent e{};
    std::memcpy(e.data(), &notice, sizeof notice);
    return e;
}

// The program's connection as the tests play it: what the toolkit is handed, in order ("p1@100":
// press of button 1 made at 100, "r1@101" its release, "k10" a key press, "k10*" one marked as a
// repeat, "k10^" its release), what goes back through the X server (the X server's time asked
// comes back in the same stream, as its notice, and the notice of the property's deletion behind
// it), what the X server says when asked, and the presses told on. The slave devices' events
// come (the pointer moved over the program's window), unless the fixture is made without them;
// the X server sends raw presses whatever grab is active (XInput 2.1 on), unless made without.
struct Fixture {
    explicit Fixture(bool slaveEvents = true, bool rawUnderGrabs = true)
    {
        if (rawUnderGrabs)
            keys.RawPressesUnderGrabs();
        if (slaveEvents) {
            EXPECT_FALSE(Give(Xi(kSlave, XCB_INPUT_MOTION, 0, 1)));
        }
    }

    std::vector<HeldKeys::CoreEvent> sent;
    std::vector<std::string> seen;
    // The state of each key event the toolkit sees (its modifiers and buttons), the repeat's mark
    // left out.
    std::vector<uint16_t> keyStates;
    // The keys told arrived, as the X server handed them over.
    std::vector<std::string> arrived;
    // The X server's time when it is asked.
    uint32_t now = 1000;
    std::vector<uint32_t> elsewhere;
    bool heldOverProgram = true;
    int asked = 0;
    bool windowThere = true;
    // The keys down as the X server says when asked (a bit for each keycode).
    std::array<uint8_t, 32> keysDown{};
    int keysAsked = 0;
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
                  },
                  [this](uint32_t window) {
                      EXPECT_EQ(window, kWindow);
                      if (!windowThere)
                          return false;
                      sent.push_back(MarkNotice(now, XCB_PROPERTY_NEW_VALUE));
                      sent.push_back(MarkNotice(now, XCB_PROPERTY_DELETE));
                      return true;
                  },
                  [this] {
                      ++keysAsked;
                      return std::optional<std::array<uint8_t, 32>>(keysDown);
                  },
                  [this](uint32_t time) { elsewhere.push_back(time); },
                  [this](bool press, uint8_t code, uint32_t) { arrived.push_back(Label('k', code, press ? "" : "^")); }};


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
        if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
            // A press the toolkit is to take for a repeat is marked; a release never is.
            const auto key = As<xcb_key_press_event_t>(e);
            const bool marked = key.state & HeldKeys::kRepeated;
            EXPECT_FALSE(marked && type == XCB_KEY_RELEASE) << "a release marked as a repeat";
            seen.push_back(Label('k', key.detail, type == XCB_KEY_RELEASE ? "^" : marked ? "*" : ""));
            keyStates.push_back(uint16_t(key.state & ~HeldKeys::kRepeated));
        } else if (type == XCB_BUTTON_PRESS || type == XCB_BUTTON_RELEASE) {
            const auto button = As<xcb_button_press_event_t>(e);
            seen.push_back(Label(type == XCB_BUTTON_PRESS ? 'p' : 'r', button.detail, At(button.time)));
        } else if (type == XCB_CLIENT_MESSAGE) {
            const auto message = As<xcb_client_message_event_t>(e);
            seen.push_back(message.data.data32[0] == kDeleteWindow ? "close" : "message");
        } else if (type == XCB_GE_GENERIC && As<XiEvent>(e).deviceid == kMaster) {
            const auto xi = As<XiEvent>(e);
            seen.push_back(Label(xi.event_type == XCB_INPUT_BUTTON_PRESS ? 'p' : 'r', xi.detail, At(xi.time)));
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
        EXPECT_FALSE(Give(Xi(kSlave, XCB_INPUT_BUTTON_PRESS, 1, time)));
        EXPECT_FALSE(Give(Xi(kSlave, XCB_INPUT_BUTTON_RELEASE, 1, time + 1)));
    }
    // The click told: the master pointer's press and release (once a window manager lets it go).
    void Told(uint32_t time)
    {
        Give(Xi(kMaster, XCB_INPUT_BUTTON_PRESS, 1, time));
        Give(Xi(kMaster, XCB_INPUT_BUTTON_RELEASE, 1, time + 1));
    }
    // A key typed: its press and release, which the filter holds or lets go on.
    bool Type(uint8_t code, uint32_t time, uint16_t state = 0)
    {
        const bool held = Give(Key(code, time, state));
        EXPECT_EQ(Give(Core(XCB_KEY_RELEASE, code, time, state)), held);
        return held;
    }
    // What was sent back comes back from the X server, marked as sent, and the X server's time
    // asked meanwhile with it. A close that comes back behind keys made before it goes back
    // behind them (`closeAgain`).
    void ComeBack(bool closeAgain = false)
    {
        std::vector<HeldKeys::CoreEvent> back;
        back.swap(sent);
        for (HeldKeys::CoreEvent& e : back) {
            if (e[0] != XCB_PROPERTY_NOTIFY)
                e[0] |= 0x80;
            std::vector<uint8_t> event(e.begin(), e.end());
            const bool kept = Give(event);
            EXPECT_EQ(kept, IsMark(e) || e[0] == XCB_PROPERTY_NOTIFY || (closeAgain && IsClose(e)))
                << "an event sent back is held again";
        }
    }
    // Until nothing more goes back (a few rounds: a close goes back once its time is told).
    void Settle()
    {
        for (int round = 0; round < 4 && !sent.empty(); ++round)
            ComeBack();
        EXPECT_TRUE(sent.empty());
    }
    static bool IsMark(const HeldKeys::CoreEvent& e)
    {
        const auto message = As<xcb_client_message_event_t>(e.data());
        return (e[0] & 0x7f) == XCB_CLIENT_MESSAGE && message.type == kMark;
    }
    static bool IsClose(const HeldKeys::CoreEvent& e)
    {
        const auto message = As<xcb_client_message_event_t>(e.data());
        return (e[0] & 0x7f) == XCB_CLIENT_MESSAGE && message.type == kProtocols &&
               message.data.data32[0] == kDeleteWindow;
    }
    int MarksSent() const
    {
        int marks = 0;
        for (const auto& e : sent)
            marks += IsMark(e) && As<xcb_client_message_event_t>(e.data()).window == kWindow;
        return marks;
    }
};

// A client message as a window manager sends it: the close (WM_DELETE_WINDOW) or another protocol.
std::vector<uint8_t> Protocol(uint32_t which, uint32_t time)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE | 0x80;
    event.format = 32;
    event.window = kWindow;
    event.type = kProtocols;
    event.data.data32[0] = which;
    event.data.data32[1] = time;
    return Bytes(event);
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
        // Each key was told arrived once, as it came, not again as it came back.
        EXPECT_EQ(f.arrived, (std::vector<std::string>{"k10", "k10^", "k11", "k11^", "k12", "k12^"}));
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
        EXPECT_FALSE(f.Give(Xi(kSlave, XCB_INPUT_BUTTON_PRESS, 1, 100)));
        EXPECT_TRUE(f.Type(10, 150, kButton1));
        EXPECT_TRUE(f.sent.empty());
        f.heldOverProgram = false;
        EXPECT_FALSE(f.Give(Xi(kSlave, XCB_INPUT_BUTTON_RELEASE, 1, 160)));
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
// modifiers, the keyboard group and the button's state.
TEST(HeldKeysTest, AClickActsWhereItWasMade)
{
    {
        SCOPED_TRACE("handed on");
        Fixture f;
        f.Give(Xi(kSlave, XCB_INPUT_BUTTON_PRESS, 1, 100, 35, 47));
        std::vector<uint8_t> press = Xi(kMaster, XCB_INPUT_BUTTON_PRESS, 1, 100, 90, 60);
        EXPECT_FALSE(f.keys.Filter(press.data()));
        const auto told = As<XiEvent>(press.data());
        EXPECT_EQ(told.root_x, 335 << 16);
        EXPECT_EQ(told.root_y, 247 << 16);
        EXPECT_EQ(told.event_x, 35 << 16);
        EXPECT_EQ(told.event_y, 47 << 16);
    }
    {
        SCOPED_TRACE("sent back");
        Fixture f;
        f.Made(100);
        f.Type(10, 150);
        f.Give(Xi(kSlave, XCB_INPUT_BUTTON_PRESS, 1, 200, 35, 47));
        f.Give(Xi(kSlave, XCB_INPUT_BUTTON_RELEASE, 1, 201, 35, 47));
        f.Told(100);
        ASSERT_EQ(f.sent.size(), 2u);
        EXPECT_TRUE(f.Give(Xi(kMaster, XCB_INPUT_BUTTON_PRESS, 1, 200, 90, 60, XCB_MOD_MASK_CONTROL, 1)));
        ASSERT_EQ(f.sent.size(), 3u);
        auto core = As<xcb_button_press_event_t>(f.sent[2].data());
        EXPECT_EQ(core.response_type, XCB_BUTTON_PRESS);
        EXPECT_EQ(core.detail, 1);
        EXPECT_EQ(core.time, 200u);
        EXPECT_EQ(core.root, kRoot);
        EXPECT_EQ(core.event, kWindow);
        EXPECT_EQ(core.child, kChild);
        EXPECT_EQ(core.root_x, 335);
        EXPECT_EQ(core.root_y, 247);
        EXPECT_EQ(core.event_x, 35);
        EXPECT_EQ(core.event_y, 47);
        EXPECT_EQ(core.state, XCB_MOD_MASK_CONTROL | kSecondGroup);
        EXPECT_EQ(core.same_screen, 1);
        EXPECT_TRUE(f.Give(Xi(kMaster, XCB_INPUT_BUTTON_RELEASE, 1, 201, 90, 60)));
        core = As<xcb_button_press_event_t>(f.sent[3].data());
        EXPECT_EQ(core.state, kButton1);
        EXPECT_EQ(core.event_x, 35);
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
    EXPECT_FALSE(f.Give(Xi(kSlave, XCB_INPUT_BUTTON_PRESS, 4, 100)));
    auto other = As<XiEvent>(Xi(kSlave, XCB_INPUT_BUTTON_PRESS, 1, 110).data());
    other.extension = kXi + 1;
    EXPECT_FALSE(f.Give(Bytes(other)));
    EXPECT_FALSE(f.Type(10, 150));
    EXPECT_FALSE(f.Give(Core(XCB_BUTTON_PRESS, 1, 200)));
    EXPECT_FALSE(f.Give(Core(XCB_BUTTON_RELEASE, 1, 201, kButton1)));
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
        f.Settle();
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

// A close the window manager sends while clicks the program saw made on its windows have not been
// told (a stalled manager holds them frozen in its grab, and reads the request to close before it
// lets them go) was asked for after them: it waits for them, as keys do, and acts after them, the
// keys before it with it. A click seen after the close came does not hold it, and one the X server
// says is not on its way (given up once its mark is back) holds it no longer.
TEST(HeldKeysTest, ACloseWaitsBehindTheClicksSeenMadeBeforeIt)
{
    {
        SCOPED_TRACE("the clicks told after the close came");
        Fixture f;
        f.Made(100);
        EXPECT_TRUE(f.Type(10, 150, kButton1));
        f.Made(200);
        f.Told(100);
        // The manager's time, which need not be the user's: it holds the close no less.
        EXPECT_TRUE(f.Give(Protocol(kDeleteWindow, 120)));
        f.Made(300);
        f.Told(200);
        f.Settle();
        EXPECT_EQ(f.seen, (std::vector<std::string>{"p1@100", "r1@101", "k10", "k10^", "p1@200", "r1@201", "close"}));
    }
    {
        SCOPED_TRACE("a click not on its way");
        Fixture f;
        f.Made(100);
        f.heldOverProgram = false;
        EXPECT_TRUE(f.Give(Protocol(kDeleteWindow, 0)));
        EXPECT_EQ(f.MarksSent(), 1);
        f.ComeBack();
        EXPECT_TRUE(f.seen.empty());
        f.ComeBack();
        EXPECT_EQ(f.seen, (std::vector<std::string>{"close"}));
    }
}

// The X server's time asked for a close is told by the change of the mark's property; the
// property is deleted right after, and that notice tells no close its time, not even one that
// waits for its own (an earlier close's deletion, told before the change asked for this one).
// Click 7, type 1 under a manager that freezes the keyboard with the click, close asked at 300: the
// 1, made at 150 and handed over behind the close, still acts before it.
TEST(HeldKeysTest, TheDeletionOfTheMarksPropertyTellsNoTime)
{
    Fixture f;
    f.Made(100);
    f.now = 300;
    EXPECT_TRUE(f.Give(Protocol(kDeleteWindow, 0)));
    const HeldKeys::CoreEvent deleted = MarkNotice(120, XCB_PROPERTY_DELETE);
    EXPECT_TRUE(f.Give(std::vector<uint8_t>(deleted.begin(), deleted.end())));
    f.ComeBack();
    f.Told(100);
    EXPECT_TRUE(f.Type(10, 150));
    f.ComeBack(true);
    f.Settle();
    EXPECT_EQ(f.seen, (std::vector<std::string>{"p1@100", "r1@101", "k10", "k10^", "close"}));
}

// A window manager that freezes the keyboard with the pointer (fluxbox, stopped or slow) sends
// its close before it lets go of the last click it holds, and hands the keys typed after that
// click over only with it: click 7, type 1, click 8, type 2, close asked. The close waits for the
// X server's time (its notice comes behind what the X server sent before) and for the clicks
// seen made before it; the keys made before that time that come as it goes back go first, and it
// goes back behind them again: 7 1 8 2, then the close. A key made after that time (typed after
// the close was asked) acts after it, and holds it no longer.
TEST(HeldKeysTest, ACloseActsAfterTheKeysAFrozenKeyboardHandsOverBehindIt)
{
    for (const bool typedAfter : {false, true}) {
        SCOPED_TRACE(typedAfter ? "a key typed after the close too" : "the keys typed before it");
        Fixture f;
        f.Made(100);
        f.Made(200);
        f.now = 300;
        EXPECT_TRUE(f.Give(Protocol(kDeleteWindow, 0)));
        f.ComeBack();
        EXPECT_TRUE(f.seen.empty());
        f.Told(100);
        EXPECT_TRUE(f.Type(10, 150));
        f.Told(200);
        EXPECT_TRUE(f.Type(11, 250));
        if (typedAfter) {
            EXPECT_TRUE(f.Type(12, 350));
        }
        f.ComeBack(true);
        f.Settle();
        std::vector<std::string> expected = {"p1@100", "r1@101", "k10", "k10^", "p1@200", "r1@201", "k11", "k11^", "close"};
        if (typedAfter)
            expected.insert(expected.end(), {"k12", "k12^"});
        EXPECT_EQ(f.seen, expected);
    }
}

// Input made by the X server's time the program heard of a close at goes before the close, a key
// or a click alike, also when made at that very time and told while the close is on its way back:
// click 7, close asked at 300 (it waits for the click, then goes back), then a key typed or a
// click made at 300.
TEST(HeldKeysTest, InputMadeByTheTimeACloseWasHeardAtGoesBeforeIt)
{
    for (const bool click : {false, true}) {
        SCOPED_TRACE(click ? "a click" : "a key");
        Fixture f;
        f.Made(100);
        f.now = 300;
        EXPECT_TRUE(f.Give(Protocol(kDeleteWindow, 0)));
        f.ComeBack();
        f.Told(100);
        ASSERT_EQ(f.sent.size(), 1u);
        std::vector<std::string> expected = {"p1@100", "r1@101"};
        if (click) {
            EXPECT_FALSE(f.Give(Xi(kSlave, XCB_INPUT_BUTTON_PRESS, 1, 300)));
            EXPECT_FALSE(f.Give(Xi(kSlave, XCB_INPUT_BUTTON_RELEASE, 1, 300)));
            EXPECT_FALSE(f.Give(Xi(kMaster, XCB_INPUT_BUTTON_PRESS, 1, 300)));
            EXPECT_FALSE(f.Give(Xi(kMaster, XCB_INPUT_BUTTON_RELEASE, 1, 300)));
            expected.insert(expected.end(), {"p1@300", "r1@300"});
        } else {
            EXPECT_TRUE(f.Type(10, 300));
            expected.insert(expected.end(), {"k10", "k10^"});
        }
        f.ComeBack(!click);
        f.Settle();
        expected.push_back("close");
        EXPECT_EQ(f.seen, expected);
    }
}

// Where the X server sends no release for a key's auto-repeat (XKB's detectable auto-repeat), a
// press of a key that the toolkit was handed pressed and not let go is a repeat, and is marked so;
// a release and the next press of the key in one millisecond (keys typed with no gap) are the key
// let go and pressed again. A key held back behind a click is marked as it comes back. Where the
// X server does not tell repeats, no press is marked (the toolkit's own guess stands).
TEST(HeldKeysTest, OnlyAPressOfAKeyNotLetGoIsARepeat)
{
    for (const bool detectable : {true, false}) {
        SCOPED_TRACE(detectable ? "repeats told" : "repeats not told");
        Fixture f;
        if (detectable)
            f.keys.RepeatsDetectable();
        EXPECT_FALSE(f.Give(Key(10, 100)));
        EXPECT_FALSE(f.Give(Key(10, 133)));
        EXPECT_FALSE(f.Give(Core(XCB_KEY_RELEASE, 10, 150)));
        EXPECT_FALSE(f.Type(10, 150));
        f.Made(200);
        EXPECT_TRUE(f.Give(Key(11, 250)));
        EXPECT_TRUE(f.Give(Key(11, 283)));
        EXPECT_TRUE(f.Give(Core(XCB_KEY_RELEASE, 11, 300)));
        f.Told(200);
        f.Settle();
        const std::string repeat = detectable ? "*" : "";
        EXPECT_EQ(f.seen, (std::vector<std::string>{"k10", "k10" + repeat, "k10^", "k10", "k10^", "p1@200", "r1@201",
                                                    "k11", "k11" + repeat, "k11^"}));
    }
}

// A repeat carries the modifiers held as it comes, as the X server gives them, whatever its press
// had: 1 held with Shift, then with Shift let go (the program decides from them whether a repeat
// acts); also a repeat held behind a click and sent back.
TEST(HeldKeysTest, ARepeatCarriesTheModifiersHeldAsItComes)
{
    const uint16_t shift = XCB_MOD_MASK_SHIFT;
    for (const bool behindClick : {false, true}) {
        SCOPED_TRACE(behindClick ? "held behind a click" : "at once");
        Fixture f;
        f.keys.RepeatsDetectable();
        EXPECT_FALSE(f.Give(Key(50, 100)));
        EXPECT_FALSE(f.Give(Key(10, 110, shift)));
        EXPECT_FALSE(f.Give(Key(10, 143, shift)));
        EXPECT_FALSE(f.Give(Core(XCB_KEY_RELEASE, 50, 150, shift)));
        if (behindClick)
            f.Made(160);
        EXPECT_EQ(f.Give(Key(10, 176)), behindClick);
        EXPECT_EQ(f.Give(Core(XCB_KEY_RELEASE, 10, 190)), behindClick);
        if (behindClick) {
            f.Told(160);
            f.Settle();
        }
        std::vector<std::string> keys;
        std::vector<uint16_t> states;
        for (std::size_t i = 0; i < f.seen.size(); ++i)
            if (f.seen[i].front() == 'k') {
                keys.push_back(f.seen[i]);
                states.push_back(f.keyStates[keys.size() - 1]);
            }
        EXPECT_EQ(keys, (std::vector<std::string>{"k50", "k10", "k10*", "k50^", "k10*", "k10^"}));
        EXPECT_EQ(states, (std::vector<uint16_t>{0, shift, shift, shift, 0, 0}));
    }
}

// The repeat's mark is that alone: an event sent back carries no mark, and is known as it comes
// back by being the one on its way. A press of a key held down, held behind a click and sent back,
// comes back marked as a repeat and is on its way no longer; another client's sent key, whatever
// its state (the repeat's bit included), is a key typed: it waits behind the click made before it,
// and the toolkit takes it for no repeat.
TEST(HeldKeysTest, TheRepeatsMarkIsNoMarkOfAnEventSentBack)
{
    Fixture f;
    f.keys.RepeatsDetectable();
    f.Made(100);
    EXPECT_TRUE(f.Give(Key(11, 150)));
    EXPECT_TRUE(f.Give(Key(11, 183)));
    std::vector<uint8_t> other = Key(12, 190, HeldKeys::kRepeated);
    other[0] |= 0x80;
    EXPECT_FALSE(f.keys.ComingBack(other.data()));
    EXPECT_TRUE(f.Give(other)) << "another client's key went ahead of the click made before it";
    EXPECT_TRUE(f.Give(Core(XCB_KEY_RELEASE, 11, 200)));
    f.Told(100);
    ASSERT_EQ(f.sent.size(), 4u);
    for (HeldKeys::CoreEvent back : f.sent) {
        back[0] |= 0x80;
        EXPECT_TRUE(f.keys.ComingBack(back.data()));
    }
    f.Settle();
    EXPECT_EQ(f.seen, (std::vector<std::string>{"p1@100", "r1@101", "k11", "k11*", "k12", "k11^"}));
    EXPECT_FALSE(f.Type(13, 300)) << "a key sent back is still taken for one on its way";
}

// Where no slave device's events come (an X server without XInput 2, or a toolkit that asks for
// none), the program is told of a click only by the core events the window manager lets go. A key
// that says a button is down whose press the program has not been told waits for that press while
// the X server says that the button is held over one of the program's windows (a key typed during
// a frozen click on 7 acts after it: 71); it goes on once the press is told, once a pointer event
// says that the button is up, or once the X server says that no button is held there (the press
// went elsewhere, and a key typed while it is held goes on at once). Once slave events come, a
// key's state tells nothing more.
TEST(HeldKeysTest, WithoutSlaveEventsAKeyWaitsForThePressItsStateTellsOf)
{
    {
        SCOPED_TRACE("the press told");
        Fixture f(false);
        EXPECT_TRUE(f.Type(10, 150, kButton1));
        EXPECT_GT(f.asked, 0);
        EXPECT_TRUE(f.seen.empty());
        EXPECT_FALSE(f.Give(Core(XCB_BUTTON_PRESS, 1, 100)));
        EXPECT_FALSE(f.Give(Core(XCB_BUTTON_RELEASE, 1, 101, kButton1)));
        f.ComeBack();
        EXPECT_EQ(f.seen, (std::vector<std::string>{"p1@100", "r1@101", "k10", "k10^"}));
        EXPECT_FALSE(f.Type(11, 200));
    }
    {
        SCOPED_TRACE("the button said up");
        Fixture f(false);
        EXPECT_TRUE(f.Type(10, 150, kButton1));
        EXPECT_FALSE(f.Give(Core(XCB_ENTER_NOTIFY, 0, 160, 0)));
        f.ComeBack();
        EXPECT_EQ(f.seen, (std::vector<std::string>{"k10", "k10^"}));
    }
    {
        SCOPED_TRACE("held elsewhere");
        Fixture f(false);
        f.heldOverProgram = false;
        EXPECT_TRUE(f.Type(10, 150, kButton1));
        EXPECT_EQ(f.MarksSent(), 1);
        f.ComeBack();
        f.ComeBack();
        EXPECT_EQ(f.seen, (std::vector<std::string>{"k10", "k10^"}));
        const int asked = f.asked;
        EXPECT_FALSE(f.Type(11, 160, kButton1));
        EXPECT_EQ(f.asked, asked) << "the press given up was waited for again";
    }
    {
        SCOPED_TRACE("slave events come after all");
        Fixture f(false);
        EXPECT_TRUE(f.Type(10, 150, kButton1));
        EXPECT_FALSE(f.Give(Xi(kSlave, XCB_INPUT_MOTION, 0, 160)));
        f.ComeBack();
        EXPECT_EQ(f.seen, (std::vector<std::string>{"k10", "k10^"}));
        EXPECT_FALSE(f.Type(11, 170, kButton2 | kButton1));
    }
}

// Every mouse button press is told on as the X server's raw press tells of it, wherever it went (a
// window manager may keep the press, as it does an Alt+drag: the master pointer never tells it),
// the toolkit told of it or not; the wheel's steps too (a step on the desktop between Alt's press
// and release makes it no tap). A slave device's press and a key's state tell nothing more of it.
TEST(HeldKeysTest, EveryPressIsToldOnByItsRawPress)
{
    constexpr uint8_t kAlt = 64;
    Fixture f;
    EXPECT_FALSE(f.Give(Key(kAlt, 100)));
    EXPECT_FALSE(f.Give(Core(XCB_KEY_RELEASE, kAlt, 105, XCB_MOD_MASK_1 | kButton1)));
    EXPECT_FALSE(f.Give(Xi(kSlave, XCB_INPUT_BUTTON_PRESS, 1, 110, 10, 20, XCB_MOD_MASK_1)));
    EXPECT_TRUE(f.elsewhere.empty());
    for (const uint32_t button : {1u, 4u, 3u}) {
        xcb_input_raw_button_press_event_t raw{};
        raw.response_type = XCB_GE_GENERIC;
        raw.extension = kXi;
        raw.event_type = XCB_INPUT_RAW_BUTTON_PRESS;
        raw.deviceid = kMaster;
        raw.sourceid = kSlave;
        raw.time = 200 + button;
        raw.detail = button;
        EXPECT_FALSE(f.Give(Bytes(raw)));
    }
    EXPECT_EQ(f.elsewhere, (std::vector<uint32_t>{201, 204, 203}));
}

namespace {
// The pointer leaves the program's window: how, and towards which window (a core event: the
// toolkit asks for XInput 2's crossing events only where raw presses come under every grab).
std::vector<uint8_t> PointerLeaves(uint8_t mode, uint8_t detail, uint32_t time)
{
    // The pointer events share the first fields of a key's.
    auto event = As<xcb_leave_notify_event_t>(Core(XCB_LEAVE_NOTIFY, detail, time).data());
    event.mode = mode;
    event.same_screen_focus = 1;
    return Bytes(event);
}
}  // namespace

// Where no raw press comes while another client holds the pointer (XInput 2.0, or no XInput 2 at
// all), a grab that another client takes from over the program's window (a window manager's
// binding, on its press, in the frame or the root window around it) is told on as a press at its
// time. The pointer merely leaving, or going into a window of its own grab elsewhere (the
// program's own popup), tells of none; where raw presses come under every grab, they tell.
TEST(HeldKeysTest, WithoutRawPressesUnderGrabsAGrabOverTheWindowIsThePress)
{
    struct Case {
        const char* what;
        bool rawUnderGrabs;
        uint8_t mode;
        uint8_t detail;
        bool told;
    };
    const Case cases[] = {
        {"a grab in the frame", false, XCB_NOTIFY_MODE_GRAB, XCB_NOTIFY_DETAIL_ANCESTOR, true},
        {"the pointer moved away", false, XCB_NOTIFY_MODE_NORMAL, XCB_NOTIFY_DETAIL_ANCESTOR, false},
        {"a grab in another window", false, XCB_NOTIFY_MODE_GRAB, XCB_NOTIFY_DETAIL_NONLINEAR, false},
        {"raw presses tell", true, XCB_NOTIFY_MODE_GRAB, XCB_NOTIFY_DETAIL_ANCESTOR, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f(false, c.rawUnderGrabs);
        EXPECT_FALSE(f.Give(Key(64, 100)));
        EXPECT_FALSE(f.Give(PointerLeaves(c.mode, c.detail, 150)));
        EXPECT_EQ(f.elsewhere, c.told ? std::vector<uint32_t>{150} : std::vector<uint32_t>{});
    }
}

namespace {
// The keyboard comes to the program's window (FocusIn), with the detail given: how the window
// stands to the one that had the keyboard, or that only the pointer is over it.
std::vector<uint8_t> KeyboardIn(uint8_t detail = XCB_NOTIFY_DETAIL_NONLINEAR, uint8_t mode = XCB_NOTIFY_MODE_UNGRAB)
{
    xcb_focus_in_event_t event{};
    event.response_type = XCB_FOCUS_IN;
    event.detail = detail;
    event.event = kWindow;
    event.mode = mode;
    return Bytes(event);
}
}  // namespace

// A key whose press reached the program and whose release went elsewhere (a window manager held
// the keyboard while it moved the window, Alt let go meanwhile) goes up once the keyboard is back:
// asked, the X server says it is up, and its release goes back through it, behind the clicks seen
// made before (the manager kept them) and ahead of the keys typed after; the input between its
// press and that release is told on. A key still held stays down; with no key down, or the
// pointer alone coming over the window, nothing is asked.
TEST(HeldKeysTest, AKeyLetGoWhileTheKeyboardWasElsewhereGoesUpWhenItIsBack)
{
    constexpr uint8_t kAlt = 64;
    constexpr uint8_t kShift = 50;
    {
        SCOPED_TRACE("let go during a move");
        Fixture f;
        f.heldOverProgram = false;
        EXPECT_FALSE(f.Give(Key(kAlt, 100)));
        EXPECT_FALSE(f.Give(Key(kShift, 105)));
        f.Made(110);
        f.keysDown[kShift / 8] = uint8_t(1u << (kShift % 8));
        EXPECT_FALSE(f.Give(KeyboardIn()));
        EXPECT_EQ(f.keysAsked, 1);
        EXPECT_EQ(f.elsewhere, (std::vector<uint32_t>{101}));
        EXPECT_EQ(f.MarksSent(), 1) << "the release went ahead of the clicks made before it";
        EXPECT_TRUE(f.Type(18, 300));
        f.ComeBack();
        f.ComeBack();
        f.ComeBack();
        EXPECT_EQ(f.seen, (std::vector<std::string>{"k64", "k50", "k64^", "k18", "k18^"}));
        f.keysDown = {};
        EXPECT_FALSE(f.Give(KeyboardIn(XCB_NOTIFY_DETAIL_ANCESTOR, XCB_NOTIFY_MODE_NORMAL)));
        f.ComeBack();
        EXPECT_EQ(f.seen.back(), "k50^");
        EXPECT_FALSE(f.Give(KeyboardIn()));
        EXPECT_EQ(f.keysAsked, 2) << "asked with no key down";
    }
    {
        SCOPED_TRACE("released here");
        Fixture f;
        EXPECT_FALSE(f.Type(10, 100));
        EXPECT_FALSE(f.Give(KeyboardIn()));
        EXPECT_EQ(f.keysAsked, 0);
    }
    {
        SCOPED_TRACE("the pointer alone");
        Fixture f;
        EXPECT_FALSE(f.Give(Key(kAlt, 100)));
        EXPECT_FALSE(f.Give(KeyboardIn(XCB_NOTIFY_DETAIL_POINTER, XCB_NOTIFY_MODE_NORMAL)));
        EXPECT_EQ(f.keysAsked, 0);
        EXPECT_TRUE(f.sent.empty());
    }
}

// A key let go after the keyboard came back, before the program heard that it had (the program
// busy or stopped): asked then, the X server says it is up, and its release goes on; the release
// of its own that comes after goes no further. A press of the key again has its own release.
TEST(HeldKeysTest, AKeyLetGoAsTheKeyboardCameBackIsReleasedOnce)
{
    constexpr uint8_t kAlt = 64;
    Fixture f;
    EXPECT_FALSE(f.Give(Key(kAlt, 100)));
    EXPECT_FALSE(f.Give(KeyboardIn()));
    f.ComeBack();
    EXPECT_TRUE(f.Give(Core(XCB_KEY_RELEASE, kAlt, 300)));
    EXPECT_FALSE(f.Type(kAlt, 400));
    EXPECT_EQ(f.seen, (std::vector<std::string>{"k64", "k64^", "k64", "k64^"}));
}
