// The X11 link's decisions from what it read of the X server: which window manager runs, the
// state a window is in and the frame round it, for window managers alive, dead or none.
#include <gtest/gtest.h>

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

TEST(WindowManagerRules, StatesNoWindowManagerKeepsAreTakenOff)
{
    EXPECT_EQ(WithoutManagersStates({kAbove, 302, 303, 301, 304}, kAtoms), std::vector<uint32_t>{kAbove});
    EXPECT_EQ(WithoutManagersStates({kAbove}, kAtoms), std::vector<uint32_t>{kAbove});
    EXPECT_TRUE(WithoutManagersStates({}, kAtoms).empty());
}

// Round trips through the window manager are answered in the order asked, by the place of the move
// the window manager carried out; those it never answers are answered all the same once they have
// waited for the bound, and the list of those waiting does not grow for good.
TEST(WindowManagerRules, RoundTripsAreAnsweredInOrderOrAtTheirBound)
{
    constexpr int64_t kBound = 3000;
    QWidget* const main = reinterpret_cast<QWidget*>(0x10);
    QWidget* const dialog = reinterpret_cast<QWidget*>(0x20);
    std::vector<std::string> answered;
    RoundTrips trips;
    const auto ask = [&](QWidget* window, int place, int64_t now, std::string name) {
        trips.Ask(window, place, now, [&answered, name] { answered.push_back(name); });
    };
    const auto run = [](const std::vector<RoundTrips::Answer>& answers) {
        for (const auto& answer : answers)
            answer();
    };

    ask(main, -1, 0, "first");
    ask(dialog, -2, 100, "second");
    ask(main, -3, 200, "third");
    run(trips.Answered(-7));  // a move asked before, answered late
    EXPECT_TRUE(answered.empty());
    run(trips.Answered(-2));
    EXPECT_EQ(answered, (std::vector<std::string>{"first", "second"}));

    // The window manager stalls: the third waits for its bound, then stands answered.
    EXPECT_EQ(trips.NextBound(1000, kBound), 2200);
    run(trips.Unanswered(3199, kBound));
    EXPECT_EQ(answered.size(), 2u);
    run(trips.Unanswered(3200, kBound));
    EXPECT_EQ(answered.back(), "third");
    EXPECT_TRUE(trips.Empty());
    EXPECT_EQ(trips.NextBound(3200, kBound), std::nullopt);
    run(trips.Answered(-3));  // its answer comes after all: nothing more
    EXPECT_EQ(answered.size(), 3u);

    // A window manager that ends leaves the moves undone: the ones waiting are asked again of the
    // next, whose answer answers them all; a window that goes takes its round trips along.
    ask(main, -4, 4000, "fourth");
    ask(dialog, -5, 4100, "fifth");
    ask(main, -6, 4200, "sixth");
    trips.Forget(dialog);
    trips.AskedAgain(-8);
    run(trips.Answered(-4));
    EXPECT_EQ(answered.size(), 3u);
    run(trips.Answered(-8));
    EXPECT_EQ(answered, (std::vector<std::string>{"first", "second", "third", "fourth", "sixth"}));
}
