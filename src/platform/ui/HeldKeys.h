#pragma once
// Keys and clicks reach the toolkit in the order the user made them, each where it was made.
//
// A window manager that raises or focuses a window on a click takes the press in a grab that
// freezes the pointer, looks at it, and only then lets it go on to the window clicked. While it
// is busy (a loaded machine, or stopped) the press and every pointer event after it wait in the
// X server, while the keys typed after the click reach the program at once (unless the grab
// freezes the keyboard too: the X server then hands the keys over in order with the clicks). The
// X server tells the two apart by device: the master pointer is frozen, but the slave device the
// user worked (a mouse, the XTEST device) is not, and its XInput 2 events reach the program's
// window at once. So a slave's press or release on one of the program's windows says "a click
// was made here"; the master pointer's event of the same X server time (or a core one) says "the
// program has been told of it". Every input event carries the X server's time of the input,
// however late it is handed over: the order made is the order of those times.
//
// A key waits while a click made before it has not been told, and only while that click is known
// to be on its way: asked (a round trip), the X server says that the pointer holds a button down
// over one of the program's windows. Said otherwise, the click went elsewhere (a title bar,
// another program, a window manager that kept it) or has come already: a mark sent through the
// X server then comes back behind everything the server sent before its answer, and the keys go
// on once it is back. A key that goes on is sent back through the X server, so that it takes the
// way every key takes (shortcuts, menus, the focused window) behind what reached the program
// before it. A click told while keys made before it are on their way back is sent back behind
// them (as a core event, which the toolkit handles as it handles the XInput 2 one). An event sent
// back carries no mark of it: coming back, it is known as the one on its way back, the X server
// handing it over as it was sent (its sent flag and sequence number set); another client's sent
// event is input as any other.
//
// Where no slave device's events come (an X server without XInput 2, or a toolkit that does not
// ask for them), a key tells of a click by its state alone: a button down whose press the
// program has not been told. The key waits for that press on the same terms.
//
// A close the window manager sends (WM_DELETE_WINDOW) was asked for after the keys and clicks
// made before the program heard of it: it waits behind them and is sent back behind them, so
// that they act first. Which were made before it, their X server times tell: the X server is
// asked its time as the close comes (a change of no length to a property of the window, whose
// notice brings the time). A window manager that freezes the keyboard with a click it holds may
// send the close before it lets the click go, and the keys typed after that click come only
// with it: the close waits for the clicks seen made before it, and when it comes back from the
// X server behind keys made before it that came meanwhile, it goes back behind them again. Keys
// made after it do not hold it, and act after it. One rule (BeforeClose) tells the input that goes
// before a close from the input that goes after it, wherever the two meet.
//
// The X server hands a click released from a freeze over where the pointer stands by then, not
// where it was made: told, it is put back where its slave event says it was made.
//
// A key whose press reached the program and whose release went elsewhere (a window manager held
// the keyboard for a move, another program had it) is let go when the keyboard comes back to one
// of the program's windows: asked, the X server says which keys are up now, and their releases go
// back through it behind what came before, as the toolkit would have had them. A key let go
// after the keyboard came back, before the program heard of it, is up when asked and its own
// release then comes too: that one goes no further (one release for each press).
//
// What came between a key's press and its release, the toolkit told of it or not, is told on
// (Elsewhere) by its X server time: each mouse button pressed (the wheel's steps too), wherever it
// went, and the keyboard gone elsewhere. The menu bar takes an Alt press and release with nothing
// between them for a tap: either makes it none. From XInput 2.1 on the X server sends a client
// that asks for them on the root window the raw presses of every button whatever grab is active
// (a window manager's for an Alt+drag move included); XInput 2.0 sends them only while no client
// holds the pointer, and an X server without XInput 2 none. There, another client's grab of the
// pointer taken while the pointer is over one of the program's windows (a window manager's
// binding, which takes the press) tells of a press by the core crossing event it sends (the
// toolkit asks for XInput 2's crossing events only from XInput 2.2 on, where raw presses come).
//
// Where the X server tells a key held down from one let go and pressed again (XKB's detectable
// auto-repeat: it then sends no release for a repeat), a press of a key that is down as the
// toolkit is handed it is a repeat, and only that: a release followed at once by a press of the
// same key (keys typed with no gap) is no repeat, though both carry one X server time. The
// toolkit is handed the repeat's mark in the key's state (kRepeated), and no other press carries it.
//
// Nothing of the XInput extension is asked of an X server that does not have it.
//
// The X11 events are read as the X server sends them, before the toolkit handles any of them.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform::detail {

class HeldKeys {
public:
    // One core X event, as the X server sends it (32 bytes).
    using CoreEvent = std::array<uint8_t, 32>;
    // Sends an event back to the program's window, through the X server; false when that window
    // is gone (the event goes with it).
    using Sender = std::function<bool(uint32_t window, const CoreEvent&)>;
    // Asks the X server (a round trip) whether the pointer holds a mouse button down over one of
    // the program's windows, on the screen of the root window given.
    using Asker = std::function<bool(uint32_t root)>;
    // Asks the X server (a round trip) which keys are down: a bit for each keycode; nothing when
    // it does not answer.
    using KeysAsker = std::function<std::optional<std::array<uint8_t, 32>>()>;
    // Asks the X server its time: a change of no length to the mark's property of the program's
    // window, whose notice (PropertyNotify, with the X server's time) comes back through Filter
    // behind what the X server sent before, and the property's deletion right after it (its
    // notice follows, and tells nothing); false when that window is gone.
    using Stamper = std::function<bool(uint32_t window)>;
    // Told of input made by that X server time, the toolkit told of it or not: a mouse button
    // pressed (its raw press, or another client's grab of the pointer over the program's window),
    // or keys let go while the keyboard was elsewhere.
    using Elsewhere = std::function<void(uint32_t time)>;
    // Told of a key the X server hands over (a press or a release, its keycode and its time), once
    // each: not again as it comes back from being held.
    using Arrived = std::function<void(bool press, uint8_t keycode, uint32_t time)>;

    // The atoms of the client messages it knows: its own mark's (also the property whose change
    // brings the X server's time), and the window manager's protocols (the type WM_PROTOCOLS,
    // the close WM_DELETE_WINDOW); 0 when unknown.
    struct Atoms {
        uint32_t mark = 0;
        uint32_t protocols = 0;
        uint32_t deleteWindow = 0;
    };

    // `inputOpcode` is the XInput extension's major opcode (0 when the server has none).
    HeldKeys(uint8_t inputOpcode, Atoms atoms, Sender send, Asker ask, Stamper stamp, KeysAsker askKeys = {},
             Elsewhere elsewhere = {}, Arrived arrived = {});

    // Takes one event the program received from the X server (any event: a generic event with
    // its whole length). True when the toolkit is not to see it now: a key held back, a click
    // sent back behind keys, a close sent back behind them, a mark, the X server's time. An
    // event sent back comes through here again and goes on, as the toolkit is to see it.
    bool Filter(uint8_t* event);
    // Whether the event is one sent back that comes back now (Filter lets it go on as sent).
    bool ComingBack(const uint8_t* event) const;

    // The X server sends the raw presses asked for whatever grab is active (XInput 2.1 on): no
    // grab's crossing event need tell of a press.
    void RawPressesUnderGrabs() { rawUnderGrabs_ = true; }
    // The X server sends no release for a key's auto-repeat (XKB's detectable auto-repeat): a
    // press of a key down is marked as a repeat (kRepeated) as it goes to the toolkit.
    void RepeatsDetectable() { repeatsDetectable_ = true; }

    // The bit of a key press's state, as the toolkit is handed it, that marks a repeat of a key held
    // down (where repeats are detectable). The toolkit hands the 16-bit core state on whole (a key
    // event's native modifiers); this is the one bit of it that the X server never sets (modifiers
    // 0-7, buttons 8-12, keyboard group 13-14), and it marks nothing else.
    static constexpr uint16_t kRepeated = 0x8000;

private:
    enum class Kind : uint8_t { Press, Release };
    // A click (a press or a release of buttons 1-3) made on one of the program's windows, by its
    // slave device's event, not told yet; `seq` counts the clicks made.
    struct Made {
        uint16_t device;
        Kind kind;
        uint8_t button;
        uint32_t time;
        uint64_t seq;
        // Where: the window and the place, on the screen and in the window (16.16 fixed point).
        uint32_t window;
        std::array<int32_t, 4> place;
    };
    // A key held back, or a close behind keys or clicks: it waits for the clicks seen made before
    // it came (up to the count `seq`), a key for those made by its X server time. A close's time
    // is the X server's as the program heard of it (0 until the X server has told it).
    struct Held {
        CoreEvent event;
        uint32_t time;
        uint64_t seq;
    };

    bool Key(const uint8_t* event);
    // Marks a key press that goes to the toolkit now as a repeat when its key is down.
    void NoteRepeat(uint8_t* event);
    // The order of a close among keys and clicks, decided here alone: input goes before a close
    // when it was made by the X server's time the program heard of the close at (`heardAt`, 0 until
    // the X server has told it: then all input that came before the close goes before it), and
    // after it when made later.
    static bool BeforeClose(const CoreEvent& input, uint32_t heardAt);
    // Holds a key, or a close, in the order made: keys in the order they came, closes too, and a
    // close among keys by BeforeClose.
    void Hold(const Held& held);
    // The X server's time, asked for a close held on that window.
    bool Stamped(const uint8_t* event);
    // A grab of the pointer taken from over the program's window into one around it, at that
    // time.
    void GrabTaken(uint32_t time);
    // The keyboard has come to one of the program's windows: the keys let go meanwhile go up.
    void KeyboardBack();
    // A client message: the mark back, or the window manager's close, held behind the keys and
    // clicks that came before it.
    bool Message(uint8_t* event);
    // What a key's state, or a core pointer event's, says of the buttons down: true when a press
    // the keys waited for is not coming.
    bool ButtonsSaid(uint16_t state, bool key);
    // The click the user made that the master pointer's (or a core) event tells: by the slave
    // device's event of the same time and kind.
    std::deque<Made>::iterator Match(uint16_t source, Kind kind, uint8_t button, uint32_t time);
    bool Told(const CoreEvent& core, std::deque<Made>::iterator made);
    // The event on its way back that a sent event is, as it comes back; end() when none.
    std::deque<CoreEvent>::const_iterator Returning(const uint8_t* event) const;
    // An event sent back has come back: false when it was not on its way back. One sent before it
    // that has not come back went with its window.
    bool CameBack(const uint8_t* event);
    void MarkReturned();
    // Sends on the keys no click made before them holds; asks the X server about the clicks that
    // hold the first one left (`mayAsk`).
    void Go(bool mayAsk = true);
    // Whether an input event of the X server time `at` was made by the time `by` (the times are
    // those of the input, kept however late the X server hands an event over; they wrap).
    static bool MadeBy(uint32_t at, uint32_t by) { return int32_t(at - by) <= 0; }
    // Whether a click it waits for has not been told.
    bool Gated(const Held& held) const;
    bool Send(const CoreEvent& event);

    uint8_t inputOpcode_;
    Atoms atoms_;
    Sender send_;
    Asker ask_;
    Stamper stamp_;
    KeysAsker askKeys_;
    Elsewhere elsewhere_;
    Arrived arrived_;
    std::deque<Made> made_;
    uint64_t madeCount_ = 0;
    // Whether the slave devices' events come (the toolkit asked for them): any one has come.
    bool slaves_ = false;
    // The mouse buttons (a bit each, button 1 the lowest) the program was told pressed (or gave
    // up waiting for) and the keys said down since; those a key said down that it was not told
    // of, which the keys wait for where no slave events come.
    uint8_t toldDown_ = 0;
    uint8_t awaited_ = 0;
    // The root window of the last input: where the X server is asked about the pointer.
    uint32_t root_ = 0;
    // The presses of the keys down, as they came (one for each key), whose release has not come.
    std::vector<CoreEvent> down_;
    // The keys let go when the keyboard came back whose own release may still come (a bit for
    // each keycode), until they are pressed again.
    std::array<uint8_t, 32> letGo_{};
    bool rawUnderGrabs_ = false;
    bool repeatsDetectable_ = false;
    // The keys down as the toolkit is handed them (a bit for each keycode).
    std::array<uint8_t, 32> toolkitDown_{};
    // Keys held back, with the closes that came behind them or wait for clicks.
    std::deque<Held> held_;
    // Events sent back that have not come back yet, in the order sent (as sent: no sent flag, no
    // sequence number).
    std::deque<CoreEvent> inFlight_;
    // A mark sent back after the X server said that no click was on its way: the clicks made up to
    // this count that it has not brought are given up when it comes back.
    std::optional<uint64_t> mark_;
};

// What the X events tell the toolkit level before the toolkit handles them.
struct InputNotes {
    // A key the X server handed over, as HeldKeys::Arrived, in the X server's order.
    HeldKeys::Arrived keyArrived;
    // Input between a key's press and its release, as HeldKeys::Elsewhere.
    std::function<void(uint32_t time)> elsewhere;
};

// On X11: holds the keys that come before the click they follow (done once, by the first form),
// and tells the toolkit level what it notes.
void InstallHeldKeys(InputNotes notes);

// Whether the X server sends no release for a key's auto-repeat (XKB's detectable auto-repeat, as
// InstallHeldKeys asks it): the toolkit's key presses then carry HeldKeys::kRepeated where they
// repeat a key held down, and only there, and a release is always the key let go.
bool RepeatsDetectable();

// Tells of the pointer's next move or button press wherever the pointer is (raw events the X
// server sends whatever grab is active, XInput 2.1 on): `moved` runs once, on the windows' thread,
// unless the watch ends first. Null where the X server cannot tell of such moves, or where the
// program has no X connection.
class PointerWatch {
public:
    virtual ~PointerWatch() = default;
};
std::unique_ptr<PointerWatch> WatchPointer(std::function<void()> moved);

// What the forms take from the X level (defined with them); tests that play the X level tell
// them through it.
InputNotes FormsInputNotes();

}  // namespace platform::detail
