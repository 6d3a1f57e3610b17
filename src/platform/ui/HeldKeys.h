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
// them (as a core event, which the toolkit handles as it handles the XInput 2 one). A close the
// window manager sends (WM_DELETE_WINDOW) while keys wait or are on their way back was asked for
// after they reached the program: it is sent back behind them, so that the keys act first.
//
// The X server hands a click released from a freeze over where the pointer stands by then, not
// where it was made: told, it is put back where its slave event says it was made.
//
// The X11 events are read as the X server sends them, before the toolkit handles any of them.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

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

    // The atoms of the client messages it knows: its own mark's, and the window manager's
    // protocols (the type WM_PROTOCOLS, the close WM_DELETE_WINDOW); 0 when unknown.
    struct Atoms {
        uint32_t mark = 0;
        uint32_t protocols = 0;
        uint32_t deleteWindow = 0;
    };

    // `inputOpcode` is the XInput extension's major opcode (0 when the server has none).
    HeldKeys(uint8_t inputOpcode, Atoms atoms, Sender send, Asker ask);

    // Takes one event the program received from the X server (any event: a generic event with
    // its whole length). True when the toolkit is not to see it now: a key held back, a click
    // sent back behind keys, a close sent back behind them, a mark. An event sent back comes through here again and goes on, as
    // the toolkit is to see it.
    bool Filter(uint8_t* event);

    // The X state bit that marks an event sent back (no core state uses it).
    static constexpr uint16_t kSentBack = 0x8000;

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

    bool Key(const uint8_t* event);
    // A client message: the mark back, or the window manager's close, held behind the keys that
    // came before it.
    bool Message(uint8_t* event);
    // The click the user made that the master pointer's (or a core) event tells: by the slave
    // device's event of the same time and kind.
    std::deque<Made>::iterator Match(uint16_t source, Kind kind, uint8_t button, uint32_t time);
    bool Told(const CoreEvent& core, std::deque<Made>::iterator made);
    bool Returned(uint8_t* event);
    void MarkReturned();
    // Sends on the keys no click made before them holds; asks the X server about the clicks that
    // hold the first one left (`mayAsk`).
    void Go(bool mayAsk = true);
    // Whether an input event of the X server time `at` was made by the time `by` (the times are
    // those of the input, kept however late the X server hands an event over; they wrap).
    static bool MadeBy(uint32_t at, uint32_t by) { return int32_t(at - by) <= 0; }
    // Whether a click made by that time has not been told.
    bool Gated(uint32_t time) const { return !made_.empty() && MadeBy(made_.front().time, time); }
    bool Send(const CoreEvent& event);

    uint8_t inputOpcode_;
    Atoms atoms_;
    Sender send_;
    Asker ask_;
    std::deque<Made> made_;
    uint64_t madeCount_ = 0;
    // Keys held back, with the closes that came behind them (a close goes once it is first).
    std::deque<CoreEvent> held_;
    // Events sent back that have not come back yet, in the order sent (as sent).
    std::deque<CoreEvent> inFlight_;
    // A mark sent back after the X server said that no click was on its way: the clicks made up to
    // this count that it has not brought are given up when it comes back.
    std::optional<uint64_t> mark_;
};

// On X11: holds the keys that come before the click they follow (done once, by the first form).
// Each key is also told, in the X server's order, to `arrived` (with its X server time), before
// the toolkit, which delivers it later, has seen it.
void InstallHeldKeys(std::function<void(uint32_t time)> arrived);

}  // namespace platform::detail
