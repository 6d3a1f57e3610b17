#pragma once
// Keys typed after a click are handled after the click.
//
// A window manager that raises or focuses a window on a click holds the pointer when the button
// goes down (a grab that freezes it) until it has looked at the press, and only then lets the
// press go on to the window clicked. While it is busy (a loaded machine, or stopped) the keys the
// user types after the click reach the program first: they say that the button is down, but the
// program has not been told of its press. Such keys are held, in the order typed, until the
// program has been told of the press and the release of that button, and go to the program
// after them (sent back through the X server, so that they take the way every key takes:
// shortcuts, menus, the focused window). Keys that come meanwhile go behind them. A key or a
// pointer event that says the button is up ends the wait too: the press went to another window
// (a title bar dragged, another program) and the keys go on at once.
//
// The X11 events are read as the X server sends them (core key, button and motion events, and
// the XInput 2 button and motion events the toolkit asks for), so that the order is the X
// server's, whatever the toolkit has handled yet.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>

namespace platform::detail {

class HeldKeys {
public:
    // One core X event, as the X server sends it (32 bytes).
    using CoreEvent = std::array<uint8_t, 32>;
    // Sends a key event back to the program's window named in it, through the X server; false
    // when that window is gone (the key goes with it).
    using Sender = std::function<bool(const CoreEvent&)>;

    // `inputOpcode` is the XInput extension's major opcode (0 when the server has none).
    HeldKeys(uint8_t inputOpcode, Sender send);

    // Takes one event the program received from the X server (any event: a generic event with
    // its whole length). True when the event is a key held back: the toolkit is not to see it
    // now. A key sent back comes through here again and goes on, as the toolkit is to see it.
    bool Filter(uint8_t* event);

    // The X state bit that marks a key sent back (no core state uses it).
    static constexpr uint16_t kSentBack = 0x8000;

private:
    bool FilterKey(uint8_t* event);
    void Pointer(int button, bool press, uint8_t downBefore);
    bool Holding() const { return (awaited_ | pressed_) != 0; }
    void SendHeld();

    uint8_t inputOpcode_;
    Sender send_;
    // Mouse buttons 1-3 as bits 0-2: those whose press the program was told, with no release
    // since; those said down by a held key whose press has not come yet; and those whose press
    // came while keys were held, whose release has not come yet.
    uint8_t told_ = 0;
    uint8_t awaited_ = 0;
    uint8_t pressed_ = 0;
    std::deque<CoreEvent> held_;
    // Keys sent back that have not come back yet.
    int inFlight_ = 0;
};

// On X11: holds the keys that come before the click they follow (done once, by the first form).
// Each key is also told, in the X server's order, to `arrived` (with its X server time), before
// the toolkit, which delivers it later, has seen it.
void InstallHeldKeys(std::function<void(uint32_t time)> arrived);

}  // namespace platform::detail
