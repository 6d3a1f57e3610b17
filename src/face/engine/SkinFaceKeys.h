#pragma once
// The keys of the skinned face: what each key does when it is hovered, pressed with the left or
// the right button, double-clicked or stands for a keyboard key. A key procedure never runs a
// command itself: it leaves the command in FaceInput.PendingKey with the moment it runs
// (FireOn) and the look of the press (PressPhase); the mouse road and the keyboard road run it.
//
// The procedures are held as data: one descriptor per key, read by a few shared shapes. The
// tables are exposed so that tests can walk them.
#include <QString>
#include <cstdint>
#include <vector>

#include "face/engine/FaceButton.h"

namespace skinkeys {

// What the right button does (without direct input; the keypad's direct-input column is a second
// rule of the same kind).
enum class Right : uint8_t {
    Default,   // ignored, or counted as the left button in touch mode
    Ignored,   // ignored, also in touch mode
    Code,      // another code, with the key's own FireOn and PressPhase
    Flag,      // the key's own code, and the key's right-button flag set to 1
    Act,       // an action at once, then `Code` stored with FireOn 1 and PressPhase 1
};
// Whether an alternative applies in touch mode, or the right button counts as the left there.
enum class Touch : uint8_t { NotInTouch, Always };
// The actions of Right::Act.
enum class Act : uint8_t {
    None,
    AlphaToggle,      // ALPHA typing mode on or off, shown in the message line
    SendKey,          // a virtual key sent to the active editor
    TypeBackspace,    // ALPHA keys dropped, then a backspace typed into the editor
    InsertPrefix,     // a base prefix inserted as the start of a completion word
    TypeText,         // ALPHA keys dropped, then the text typed into the editor
    TypeTextKeepAlpha,  // the text typed, the ALPHA keys kept
    EndAlpha,         // ALPHA typing mode ended
};
// When a key is dead in the current state (a press stores nothing).
enum class Dead : uint8_t { Never, AnglesDead, PiDead, InDec };
// The keys whose procedure has its own shape.
enum class Shape : uint8_t { Plain, ValueItem, AngleKey, MemorySlot, DigitZero };

struct Rule {
    Right Kind = Right::Default;
    Touch InTouch = Touch::NotInTouch;
    int16_t Code = 0;         // Code: the code stored; Act: the value stored (-1 or -2)
    Act Action = Act::None;
    int16_t VirtualKey = 0;   // SendKey
    const char16_t* Text = nullptr;  // InsertPrefix, TypeText
};

// Bits of the number bases in which a keypad key echoes (bit n for CalcMode n).
enum : uint8_t { Bin = 1, Oct = 2, Dec = 4, Hex = 8, Time = 16, AllBases = 31 };

struct KeyProcedure {
    const char* Name = "";
    int16_t Code = -1;
    int16_t FireOn = 0;
    int16_t PressPhase = 0;
    Rule RightButton;
    // Keypad keys: the right button while DirectInput is not 0 (Right::Default: none, the rule
    // above applies).
    Rule DirectRight;
    // The code of the repeated press of a double click (PressFlag 1); -1 none.
    int16_t DoubleCode = -1;
    // DoubleCode only in direct input.
    bool DoubleOnlyDirect = false;
    // The drop-target id stored first, whatever the press (0 none).
    int16_t DropId = 0;
    // Returns at once in TIME mode: nothing stored, no echo.
    bool TimeGate = false;
    Dead DeadWhen = Dead::Never;
    // The echo of a keyboard key: the record of key EchoIndex of panel EchoPanel (FacePanels;
    // -2 the keypad of the current base), in the bases of EchoBases; -1 no echo.
    int16_t EchoPanel = -1;
    int16_t EchoIndex = -1;
    uint8_t EchoBases = AllBases;
    // Bar keys: the size pointer set when no echo is made (0 none).
    int16_t Pointer = 0;
    // The right-button flag of Right::Flag: 1 after a right press, 0 after any other press.
    int16_t* FlagOf = nullptr;
    // A press also clears the pressed rectangle (editor tabs, base keys).
    bool ClearsRectOnPress = false;
    Shape Form = Shape::Plain;
    // Memory-slot keys: the memory row 0-4.
    int16_t Row = 0;
};

// Every key procedure of the panels, the memory keys and the keypad, the keyboard-only ones
// included.
const std::vector<KeyProcedure>& KeyProcedures();
// The procedure of that name, or nullptr.
const KeyProcedure* FindKeyProcedure(const QString& name);
// Runs one procedure with the press state the caller has set (PressMode, PressFlag, ...).
void RunKeyProcedure(const KeyProcedure& key);

// The keypad's procedures by index (0-28) and base (0-4), as the keypad dispatcher calls them;
// nullptr where the base has no key.
const KeyProcedure* KeypadProcedure(int16_t index, int16_t base);
// The procedure of key `index` of a panel (FacePanels: Bar, F0, Memory, F3Top ... F4Angle), or
// nullptr for an index the panel does not dispatch.
const KeyProcedure* PanelProcedure(int16_t panel, int16_t index);

}  // namespace skinkeys

// Runs the key procedure of that name ("KeyOp_Add" ...); false when there is none.
bool RunKeyProcedureByName(const QString& name);

// The memory hint of a memory-slot key is up (EndButtonHint then only clears this), and the
// screen position of the pointer the memory-slot keys place their hint by.
extern int16_t MemHintShown;
extern int32_t HintCursor[2];
