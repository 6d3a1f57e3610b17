#pragma once
// Keyboard codes as the program's handlers receive them: Windows virtual-key codes (with the
// keys of the Japanese keyboard), the shift mask, and mouse button numbers.
#include <cstdint>

class QKeyEvent;

namespace platform {

// Shift argument of key and mouse events: the sum of these.
enum ShiftMask : int16_t { ShiftKeyMask = 1, CtrlKeyMask = 2, AltKeyMask = 4 };
// Button argument of mouse events.
enum MouseButtonCode : int16_t { LeftButton = 1, RightButton = 2, MiddleButton = 4 };

// Virtual-key codes.
namespace Vk {
enum : int16_t {
    Back = 8,
    Tab = 9,
    Clear = 12,
    Return = 13,
    Shift = 16,
    Control = 17,
    Menu = 18,  // Alt
    Pause = 19,
    Capital = 20,
    Kana = 21,
    Kanji = 25,
    Escape = 27,
    Convert = 28,     // 変換
    NonConvert = 29,  // 無変換
    Space = 32,
    Prior = 33,  // Page Up
    Next = 34,   // Page Down
    End = 35,
    Home = 36,
    Left = 37,
    Up = 38,
    Right = 39,
    Down = 40,
    Snapshot = 44,
    Insert = 45,
    Delete = 46,
    Help = 47,
    Key0 = 48,  // '0'..'9' are 48..57
    KeyA = 65,  // 'A'..'Z' are 65..90
    LWin = 91,
    RWin = 92,
    Apps = 93,  // the context-menu key
    Numpad0 = 96,  // 96..105
    Multiply = 106,
    Add = 107,
    Separator = 108,
    Subtract = 109,
    Decimal = 110,
    Divide = 111,
    F1 = 112,  // 112..135 for F1..F24
    NumLock = 144,
    Scroll = 145,
    OemNecEqual = 146,  // "=" of the numeric keypad
    Oem1 = 186,       // ": *" on the Japanese keyboard
    OemPlus = 187,    // "; +"
    OemComma = 188,   // ", <"
    OemMinus = 189,   // "- ="
    OemPeriod = 190,  // ". >"
    Oem2 = 191,       // "/ ?"
    Oem3 = 192,       // "@ `"
    Oem4 = 219,       // "[ {"
    Oem5 = 220,       // "\ |" (the yen key)
    Oem6 = 221,       // "] }"
    Oem7 = 222,       // "^ ~"
    Oem102 = 226,     // "\ _" (the ro key)
    OemAttn = 240,    // 英数
    OemCopy = 242,    // カタカナ/ひらがな
    OemAuto = 243,    // 半角/全角
};
}  // namespace Vk

// The virtual-key code of a Qt key event (0 for a key without one), as the key types now.
int16_t VirtualKeyOf(const QKeyEvent& event);
// The character code that a key press types: the code-page-932 code of its character, the
// control codes of Enter (13; 10 with Ctrl), Backspace, Tab, Esc and Ctrl with a letter, and 0
// for a key that types nothing (and for any key with Alt, which types no character).
int16_t KeyAsciiOf(const QKeyEvent& event);

// A key as the program's key handlers are given it. A key is one key from its press to its
// release: the toolkit names a key by what it types now (Shift+= pressed comes as "+", its
// repeats and its release after Shift was let go as "="), but its repeats and its release carry
// the code and the shift mask that its press had, whatever Shift does meanwhile. They are known
// for the press's by the physical key they share. What the modifiers are as each event comes is
// Held.
struct KeyStroke {
    // The virtual-key code (0 for a key without one) and the shift mask, as the key was pressed.
    int16_t Code = 0;
    int16_t Shift = 0;
    // The physical key: the X key code that the events of one key share; a key whose events carry
    // none (one the program makes) is known by its code (KeyOfCode).
    uint32_t Key = 0;
    // A press that repeats a key held down (the keyboard's auto-repeat); a release that does is the
    // toolkit's, paired with such a press, and no key let go. Where the X server tells a repeat from
    // a key let go and pressed again, only a press of a key not let go is one (keys typed with no
    // gap are none, though a release and the next press of a key share one time); elsewhere the
    // toolkit's guess stands.
    bool Repeats = false;
    // The shift mask of the modifier keys held down as the event comes (Shift, Ctrl, Alt), not of
    // the character typed: a repeat after Shift was let go has no Shift here, and "=" typed
    // without Shift none, though its shift mask has the Shift of the Japanese keyboard's "=".
    int16_t Held = 0;
};
// The physical key of a key whose events carry no X key code: its code, apart from every X key code.
constexpr uint32_t KeyOfCode(int16_t code) { return 0x10000u | uint16_t(code); }
// What a key event is: a press that is no repeat takes its own code and shift mask, and notes them
// for the key; its repeats and its release take those noted, and the release ends the note. A
// release whose press went elsewhere is what it types now. Asked again of one event, it gives the
// same.
KeyStroke StrokeOf(const QKeyEvent& event);

// Shift, Ctrl, Alt and the Windows keys: keys held with the keys they modify.
constexpr bool IsModifierKey(int16_t code)
{
    return code == Vk::Shift || code == Vk::Control || code == Vk::Menu || code == Vk::LWin || code == Vk::RWin;
}

// The shift mask of the modifiers of a key or mouse event.
int16_t ShiftMaskOf(int qtModifiers);
// The shift mask of a key event as the Japanese keyboard gives it: a symbol of the main block
// carries the Shift bit that the Japanese keyboard needs to type that symbol ("=" is Shift with
// the "-" key there), whatever the keyboard in use; Ctrl and Alt stay as pressed.
int16_t KeyShiftMaskOf(const QKeyEvent& event);
// The Qt key that performs the default action of a virtual-key code (0 when none).
int QtKeyOfVirtualKey(int16_t vk);
// Qt modifiers of a shift mask.
int QtModifiersOfShiftMask(int16_t shift);

}  // namespace platform
