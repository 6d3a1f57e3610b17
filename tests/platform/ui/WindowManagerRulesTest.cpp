// The X11 link's decisions from what it read of the X server: which window manager runs, the
// state a window is in and the frame round it, for window managers alive, dead or none.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/ui/WindowManagerRules.h"
#include "platform/ui/WindowStates.h"

using namespace platform;
using namespace platform::x11;

namespace {

// Atom numbers as an X server might give them.
constexpr Atoms kAtoms{300, 301, 302, 303, 304, 305};
constexpr uint32_t kSupportedState = 300;
constexpr uint32_t kAbove = 310;  // a state the window keeps whoever manages it
// Every state and the frame extents: what an EWMH window manager lists in _NET_SUPPORTED.
const std::vector<uint32_t> kEverything = {300, 301, 302, 303, 304, 305};

Manager Ewmh(std::vector<uint32_t> supported = kEverything)
{
    return DecideManager({true, std::vector<uint32_t>{0x400001}, std::vector<uint32_t>{0x400001}, supported});
}
Manager NoEwmh() { return DecideManager({true, std::nullopt, std::nullopt, std::nullopt}); }
Manager None() { return DecideManager({false, std::nullopt, std::nullopt, std::nullopt}); }

}  // namespace

TEST(WindowManagerRules, WhichWindowManagerRunsAndWhatItKeeps)
{
    struct Case {
        const char* name;
        ManagerReading reading;
        bool runs, alive, keepsStates, tellsFrames;
    };
    const std::vector<uint32_t> check{0x400001};
    const Case cases[] = {
        {"none: nothing redirects the root's children", {false, std::nullopt, std::nullopt, std::nullopt},
         false, false, false, false},
        {"one that died leaves its properties and its check window's id behind", {false, check, check, kEverything},
         false, false, false, false},
        {"an EWMH manager whose check window names itself", {true, check, check, kEverything}, true, true, true, true},
        {"one that keeps states but tells no frames", {true, check, check, std::vector<uint32_t>{kSupportedState}},
         true, true, true, false},
        {"the check window's id given out again: it names no window", {true, check, std::nullopt, kEverything},
         true, false, false, false},
        {"the check window names another window", {true, check, std::vector<uint32_t>{0x500001}, kEverything},
         true, false, false, false},
        {"a manager without EWMH (twm) after one that died", {true, check, std::nullopt, kEverything},
         true, false, false, false},
        {"a manager without EWMH", {true, std::nullopt, std::nullopt, std::nullopt}, true, false, false, false},
        {"two check windows named: no answer", {true, std::vector<uint32_t>{1, 2}, check, kEverything},
         true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Manager m = DecideManager(c.reading);
        EXPECT_EQ(m.runs, c.runs);
        EXPECT_EQ(m.alive, c.alive);
        EXPECT_EQ(m.KeepsStates(kAtoms), c.keepsStates);
        EXPECT_EQ(m.TellsFrames(kAtoms), c.tellsFrames);
    }
}

TEST(WindowManagerRules, TheStateIsTheWindowManagersWord)
{
    struct Case {
        const char* name;
        Manager manager;
        std::optional<uint32_t> wmState;
        std::vector<uint32_t> netState;
        std::optional<int16_t> state;
    };
    const Case cases[] = {
        {"no window manager: as the window stands", None(), std::nullopt, {302, 303}, StateNormal},
        {"not taken in yet", Ewmh(), std::nullopt, {}, std::nullopt},
        {"withdrawn (let go)", Ewmh(), 0u, {}, std::nullopt},
        {"normal", Ewmh(), kWmStateNormal, {kAbove}, StateNormal},
        {"maximised", Ewmh(), kWmStateNormal, {302, 303}, StateMaximized},
        {"maximised along one axis", Ewmh(), kWmStateNormal, {302}, StateMaximized},
        {"maximised along the other axis", Ewmh(), kWmStateNormal, {303}, StateMaximized},
        {"fullscreen", Ewmh(), kWmStateNormal, {304}, StateMaximized},
        {"hidden", Ewmh(), kWmStateIconic, {301, 302, 303}, StateMinimized},
        {"iconic, from one that has no hidden state", Ewmh({300, 302, 303}), kWmStateIconic, {}, StateMinimized},
        {"iconic but not hidden, from one that has a hidden state", Ewmh(), kWmStateIconic, {}, StateNormal},
        {"twm: normal, maximised left by a manager that died", NoEwmh(), kWmStateNormal, {302, 303}, StateNormal},
        {"twm: iconic", NoEwmh(), kWmStateIconic, {}, StateMinimized},
        {"twm: not taken in yet", NoEwmh(), std::nullopt, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecideState(c.manager, kAtoms, c.wmState, c.netState), c.state);
    }
}

TEST(WindowManagerRules, TheFrameIsReadWhereTheWindowManagerSaysIt)
{
    struct Case {
        const char* name;
        Manager manager;
        std::optional<uint32_t> wmState;
        FrameSource source;
    };
    const Case cases[] = {
        {"told by the window manager, taken in or not", Ewmh(), std::nullopt, FrameSource::Extents},
        {"told by the window manager", Ewmh(), kWmStateNormal, FrameSource::Extents},
        {"one that tells no frames, not taken in yet", NoEwmh(), std::nullopt, FrameSource::None},
        {"one that tells no frames, taken in: the tree", NoEwmh(), kWmStateNormal, FrameSource::Tree},
        {"one that keeps states, tells no frames", Ewmh({300}), kWmStateNormal, FrameSource::Tree},
        {"none: the tree (the window back on the root, unframed)", None(), std::nullopt, FrameSource::Tree},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecideFrameSource(c.manager, kAtoms, c.wmState), c.source);
    }

    // _NET_FRAME_EXTENTS: left, right, top, bottom.
    EXPECT_EQ(FrameOfExtents(std::vector<uint32_t>{1, 2, 20, 3}), QMargins(1, 20, 2, 3));
    EXPECT_EQ(FrameOfExtents(std::vector<uint32_t>{0, 0, 0, 0}), QMargins());
    EXPECT_EQ(FrameOfExtents(std::vector<uint32_t>{1, 2, 20}), std::nullopt);
    EXPECT_EQ(FrameOfExtents(std::nullopt), std::nullopt);

    struct TreeCase {
        const char* name;
        TreeReading tree;
        QMargins frame;
    };
    const TreeCase trees[] = {
        // twm: a title bar of 21 pixels and a border of 2 round the frame window itself.
        {"twm's frame: title and border", {QRect(100, 50, 541, 317), 2, QSize(541, 296), QPoint(102, 73)},
         QMargins(2, 23, 2, 2)},
        {"a frame without border", {QRect(100, 50, 539, 316), 0, QSize(537, 296), QPoint(101, 69)},
         QMargins(1, 19, 1, 1)},
        {"the window put back where its frame stood", {QRect(100, 50, 537, 296), 0, QSize(537, 296), QPoint(100, 50)},
         QMargins()},
    };
    for (const TreeCase& c : trees) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FrameOfTree(c.tree), c.frame);
    }
}

// The frame of a window under a window manager that tells none is its ancestor that is a child of
// the root window, or of a virtual root of the window manager's: the walk up the tree stops at
// either, and a tree that cannot be read (a window gone, a parent read as none, a loop) gives
// nothing.
TEST(WindowManagerRules, TheFrameIsTheAncestorInTheRootOrAVirtualRoot)
{
    constexpr uint32_t kRoot = 1, kVirtual = 2, kFrame = 10, kInner = 11, kWindow = 12;
    const std::vector<uint32_t> virtualRoots{kVirtual};
    struct Case {
        const char* name;
        std::map<uint32_t, uint32_t> parents;
        std::optional<std::pair<uint32_t, uint32_t>> top;  // the frame, and its parent
    };
    const Case cases[] = {
        {"framed on the root", {{kWindow, kInner}, {kInner, kFrame}, {kFrame, kRoot}},
         std::pair<uint32_t, uint32_t>(kFrame, kRoot)},
        {"framed in a virtual root", {{kWindow, kInner}, {kInner, kFrame}, {kFrame, kVirtual}, {kVirtual, kRoot}},
         std::pair<uint32_t, uint32_t>(kFrame, kVirtual)},
        {"unframed on the root", {{kWindow, kRoot}}, std::pair<uint32_t, uint32_t>(kWindow, kRoot)},
        {"unframed in a virtual root", {{kWindow, kVirtual}, {kVirtual, kRoot}},
         std::pair<uint32_t, uint32_t>(kWindow, kVirtual)},
        {"a window of the tree gone", {{kWindow, kInner}}, std::nullopt},
        {"a parent read as none", {{kWindow, 0}}, std::nullopt},
        {"a loop", {{kWindow, kInner}, {kInner, kWindow}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto top = TopOfTree(kWindow, kRoot, virtualRoots, [&](uint32_t window) -> std::optional<uint32_t> {
            const auto found = c.parents.find(window);
            return found == c.parents.end() ? std::nullopt : std::optional<uint32_t>(found->second);
        });
        ASSERT_EQ(top.has_value(), c.top.has_value());
        if (top) {
            EXPECT_EQ(top->window, c.top->first);
            EXPECT_EQ(top->parent, c.top->second);
        }
    }
}

TEST(WindowManagerRules, StatesNoWindowManagerKeepsAreTakenOff)
{
    EXPECT_EQ(WithoutManagersStates({kAbove, 302, 303, 301, 304}, kAtoms), std::vector<uint32_t>{kAbove});
    EXPECT_EQ(WithoutManagersStates({kAbove}, kAtoms), std::vector<uint32_t>{kAbove});
    EXPECT_TRUE(WithoutManagersStates({}, kAtoms).empty());
}

// Round trips through the window manager are answered in the order asked, by the place of the move
// the window manager carried out. One it never answers waits (its asker bounds the wait): the list
// of those waiting holds one for each window at most, the last one asked for it.
TEST(WindowManagerRules, RoundTripsAreAnsweredInOrderOneWaitingForEachWindow)
{
    QWidget* const main = reinterpret_cast<QWidget*>(0x10);
    QWidget* const dialog = reinterpret_cast<QWidget*>(0x20);
    std::vector<std::string> answered;
    RoundTrips trips;
    const auto ask = [&](QWidget* window, int place, std::string name) {
        trips.Ask(window, place, [&answered, name] { answered.push_back(name); });
    };
    const auto run = [](const std::vector<RoundTrips::Answer>& answers) {
        for (const auto& answer : answers)
            answer();
    };

    ask(main, -1, "first");
    ask(dialog, -2, "second");
    run(trips.Answered(-7));  // a move asked before, answered late
    EXPECT_TRUE(answered.empty());
    run(trips.Answered(-2));
    EXPECT_EQ(answered, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(trips.Empty());

    // The window manager stalls, and the windows ask again and again: each waits for its last one
    // only, and the answer to a move the window manager carries out at last answers those asked
    // before it.
    for (int n = 3; n < 1000; ++n) {
        ask(main, -n, "main " + std::to_string(n));
        ask(dialog, -n, "dialog " + std::to_string(n));
    }
    run(trips.Answered(-5));
    EXPECT_EQ(answered.size(), 2u) << "an answer to a round trip asked again in its place";
    run(trips.Answered(-999));
    EXPECT_EQ(answered, (std::vector<std::string>{"first", "second", "main 999", "dialog 999"}));
    EXPECT_TRUE(trips.Empty());
    run(trips.Answered(-999));  // its answer comes twice: nothing more
    EXPECT_EQ(answered.size(), 4u);

    // A window manager that ends leaves the moves undone: the ones waiting are asked again of the
    // next, whose answer answers them all; a window that goes takes its round trip along.
    ask(main, -4, "fourth");
    ask(dialog, -5, "fifth");
    trips.Forget(dialog);
    trips.AskedAgain(-8);
    run(trips.Answered(-4));
    EXPECT_EQ(answered.size(), 4u);
    run(trips.Answered(-8));
    EXPECT_EQ(answered.back(), "fourth");
    EXPECT_EQ(answered.size(), 5u);
}
