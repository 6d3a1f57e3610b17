/*
 * Turns a touch of a face key, whether hover, press or right button, into a pending command. A
 * table of key procedures is built once; a lookup by name, keypad position or panel position gives
 * a row, and RunKeyProcedure works it out by FaceInput.PressMode: -1 is a hover, -2 the right
 * button, other values a press. Commands are not run here but left in PendingKey, FireOn and
 * PressPhase for the press road, though some right-button rules act on the editor at once.
 * PressMode and the key-down state must therefore be set before the call. For a key held on the
 * keyboard, EchoKey receives the face key to show pressed.
 */
#include "face/engine/SkinFaceKeys.h"
#include "face/engine/FaceDispatch.h"

#include <QCursor>
#include <array>

#include "common/BaseConversion.h"
#include "common/CalcWindow.h"
#include "common/EntryLimits.h"
#include "common/Settings.h"
#include "common/Startup.h"
#include "common/TextHelpers.h"
#include "common/WindowMetrics.h"
#include "common/services/EditKeyState.h"
#include "common/services/EditingServices.h"
#include "common/services/FaceServices.h"
#include "common/services/KeyCatcherKeys.h"
#include "common/services/MainWindowServices.h"
#include "face/engine/FaceInputState.h"
#include "face/engine/Pointers.h"
#include "keypad/Keypad.h"
#include "platform/runtime/FreshStart.h"
#include "platform/shell/Screens.h"

// 1 after a memory key has shown its hint; the ResetPressAndHover hook sets it back to 0.
int16_t MemHintShown = 0;
// The pointer's screen position, x then y, at the last touch of a memory key.
int32_t HintCursor[2] = {0, 0};

// A fresh start puts these back as the program starts with them.
static const platform::FreshStart fresh(MemHintShown, HintCursor);

namespace skinkeys {

namespace {

using namespace FacePanels;

// Has to differ from -1, which the table uses for keys without an echo.
constexpr int16_t kKeypad = -2;  // the echo panel: the keypad of the current base
// Echo tests these bits as 1 shifted by CalcMode, so their order has to follow the modes 0 to 4:
// BIN, OCT, DEC, HEX, TIME.
constexpr uint8_t NotBin = Oct | Dec | Hex | Time;

// ---- Building the tables ----

Rule Ignored() { return Rule{Right::Ignored}; }
// The right button then gives the key's own code, and the variable behind FlagOf tells the command
// which button asked. Without FlagOf the right button would do the same as the left.
Rule Flag() { return Rule{Right::Flag}; }
Rule Code(int16_t code, Touch touch) { return Rule{Right::Code, touch, code}; }
// The act is carried out during the press itself; `stored` is what PendingKey holds afterwards.
// The tables here pass -1 or -2 for it, not a command code.
Rule Action(Act act, int16_t stored, Touch touch, int16_t vk = 0, const char16_t* text = nullptr)
{
    return Rule{Right::Act, touch, stored, act, vk, text};
}

// In these tables FireOn 1 goes with keys that act on the press and 2 with keys that act at the
// release. Fields not given here keep their defaults, so the right button follows Right::Default
// until With or Pad changes it.
KeyProcedure Key(const char* name, int16_t code, int16_t fireOn, int16_t phase, int16_t echoPanel,
                 int16_t echoIndex)
{
    KeyProcedure k;
    k.Name = name;
    k.Code = code;
    k.FireOn = fireOn;
    k.PressPhase = phase;
    k.EchoPanel = echoPanel;
    k.EchoIndex = echoIndex;
    return k;
}

// Takes and returns the row by value, so it can be wrapped around Key inside a push_back.
KeyProcedure With(KeyProcedure k, Rule right)
{
    k.RightButton = right;
    return k;
}

// A keypad key: echoed from the keypad of the current base, in the bases given.
KeyProcedure Pad(const char* name, int16_t index, int16_t code, int16_t fireOn, uint8_t echoBases,
                 Rule direct = Rule{}, Rule right = Rule{})
{
    // `direct` serves the right button while direct input is on and `right` serves it otherwise;
    // when `direct` is left at its default, `right` holds in both cases.
    KeyProcedure k = Key(name, code, fireOn, 1, kKeypad, index);
    k.EchoBases = echoBases;
    k.DirectRight = direct;
    k.RightButton = right;
    return k;
}

void AddPanelKeys(std::vector<KeyProcedure>& t)
{
    // The bar cells: release-acting, the hint left alone, a size pointer on every touch.
    struct BarKey {
        const char* name;
        int16_t code, echo, pointer;
    };
    static const BarKey bars[] = {
        {"KeyOp_BarUp", 80, 3, 7},          {"KeyOp_BarDown", 81, 0, 7},
        {"KeyOp_BarLeft", 82, 13, 9},       {"KeyOp_BarRight", 83, 25, 9},
        {"KeyOp_BarUpLeft", 110, 12, 8},    {"KeyOp_BarUpRight", 111, 24, 6},
        {"KeyOp_BarDownLeft", 112, 14, 6},  {"KeyOp_BarDownRight", 113, 26, 8},
    };
    for (const BarKey& b : bars) {
        KeyProcedure k = With(Key(b.name, b.code, 2, 3, Bar, b.echo), Ignored());
        k.Pointer = b.pointer;
        t.push_back(k);
    }
    KeyProcedure line = With(Key("KeyOp_BarLine", 28, 2, 3, -1, -1), Flag());
    // A right press sets this flag and a left press clears it, so the one code 28 serves both
    // directions of the cycle.
    line.FlagOf = &BarLineBackward;
    line.Pointer = 9;
    t.push_back(line);

    // The display panel.
    KeyProcedure value = Key("KeyOp_NumItem", 999, 0, 0, -1, -1);
    // On the keys that take drops the drop id equals the command code, and it has to be one of the
    // ids in DropTargetId.
    value.DropId = 999;
    value.Form = Shape::ValueItem;
    t.push_back(value);
    t.push_back(Key("KeyOp_Off", 79, 2, 1, F0, 2));
    t.push_back(Key("KeyOp_PasteEntry", 85, 1, 1, F0, 3));
    KeyProcedure copy = Key("KeyOp_CopyResult", 84, 1, 1, F0, 4);
    copy.DropId = 84;
    t.push_back(copy);

    // The memory panel.
    static const char* const memorySlots[5] = {"KeyOp_MemSlot1", "KeyOp_MemSlot2", "KeyOp_MemSlot3", "KeyOp_MemSlot4",
                                         "KeyOp_MemSlot5"};
    static const char* const oprs[5] = {"KeyOp_MemOpr1", "KeyOp_MemOpr2", "KeyOp_MemOpr3", "KeyOp_MemOpr4",
                                        "KeyOp_MemOpr5"};
    static const char* const checks[5] = {"KeyOp_MemCheck1", "KeyOp_MemCheck2", "KeyOp_MemCheck3",
                                          "KeyOp_MemCheck4", "KeyOp_MemCheck5"};
    static const char* const links[5] = {"KeyOp_MemLink1", "KeyOp_MemLink2", "KeyOp_MemLink3", "KeyOp_MemLink4",
                                         "KeyOp_MemLink5"};
    // Each memory row has four keys: row 2 gets the codes 52, 62, 57 and 67, echoed from Memory
    // keys 2, 7 and 12 and from F3Bottom key 2.
    for (int16_t n = 0; n < 5; ++n) {
        KeyProcedure slot = Key(memorySlots[n], int16_t(50 + n), 2, 1, Memory, n);
        slot.Form = Shape::MemorySlot;
        slot.Row = n;
        slot.DropId = int16_t(50 + n);
        t.push_back(slot);
        KeyProcedure opr = With(Key(oprs[n], int16_t(60 + n), 2, 1, Memory, int16_t(5 + n)), Flag());
        opr.FlagOf = &MarkPopupPending;
        t.push_back(opr);
        KeyProcedure check = With(Key(checks[n], int16_t(55 + n), 2, 1, Memory, int16_t(10 + n)), Flag());
        check.FlagOf = &MarkPopupPending;
        t.push_back(check);
        t.push_back(Key(links[n], int16_t(65 + n), 2, 1, F3Bottom, n));
    }
    t.push_back(With(Key("KeyOp_MemOprClear", 109, 2, 1, Memory, 15), Ignored()));
    t.push_back(Key("KeyOp_MemRowUp", 45, 1, 1, Memory, 16));
    t.push_back(Key("KeyOp_MemRowDown", 46, 1, 1, Memory, 17));
    // Shares key 17 with the row above but has its own code. PanelProcedure gives KeyOp_MemRowDown
    // for that key, so this row is reached by name only.
    t.push_back(Key("KeyOp_MemRowDown2", 47, 1, 1, Memory, 17));
    t.push_back(Key("KeyOp_MemPaste", 118, 1, 1, Memory, 18));
    KeyProcedure memCopy = Key("KeyOp_MemCopy", 117, 1, 1, Memory, 19);
    memCopy.DropId = 117;
    t.push_back(memCopy);
    t.push_back(Key("KeyOp_MemClearChecked", 108, 2, 1, Memory, 20));
    t.push_back(Key("KeyOp_MemCheckAll", 107, 2, 1, Memory, 21));

    // The editor tabs act on the press and take drops; the keyboard shows no key for them.
    static const char* const tabs[5] = {"KeyOp_TextFormula", "KeyOp_TextMFormula", "KeyOp_TextMemo",
                                        "KeyOp_TextClip", "KeyOp_TextMVal"};
    for (int16_t n = 0; n < 5; ++n) {
        KeyProcedure tab = Key(tabs[n], int16_t(150 + n), 1, 0, -1, -1);
        tab.DropId = int16_t(150 + n);
        tab.ClearsRectOnPress = true;
        t.push_back(tab);
    }
    t.push_back(Key("KeyOp_ClipSettings", 115, 2, 1, F3Middle, 0));
    t.push_back(Key("KeyOp_ClipForm", 92, 2, 1, F3Middle, 1));
    t.push_back(Key("KeyOp_ClipSize", 93, 2, 1, F3Middle, 2));

    // The editing keys of the left column.
    t.push_back(Key("KeyOp_LinkClear", 116, 2, 1, F3Bottom, 5));
    t.push_back(With(Key("KeyOp_DirectInput", 167, 1, 1, F3Bottom, 6),
                     Action(Act::AlphaToggle, -2, Touch::NotInTouch)));
    // The right button of the four cursor keys goes further in the same direction. The numbers are
    // Windows virtual key codes: 33 Page Up, 34 Page Down, 36 Home and 35 End.
    t.push_back(With(Key("KeyOp_CursorUp", 158, 1, 1, F3Bottom, 7), Action(Act::SendKey, -2, Touch::NotInTouch, 33)));
    t.push_back(With(Key("KeyOp_CursorDown", 159, 1, 1, F3Bottom, 8), Action(Act::SendKey, -2, Touch::NotInTouch, 34)));
    t.push_back(With(Key("KeyOp_CursorLeft", 160, 1, 1, F3Bottom, 9), Action(Act::SendKey, -2, Touch::NotInTouch, 36)));
    t.push_back(With(Key("KeyOp_CursorRight", 161, 1, 1, F3Bottom, 10), Action(Act::SendKey, -2, Touch::NotInTouch, 35)));
    // The right button of the typing keys sends a backspace, so a character typed by mistake can
    // be removed without leaving the key.
    t.push_back(With(Key("KeyOp_TypeLParen", 168, 1, 1, F3Bottom, 11), Action(Act::TypeBackspace, -1, Touch::NotInTouch)));
    t.push_back(With(Key("KeyOp_TypeRParen", 169, 1, 1, F3Bottom, 12), Action(Act::TypeBackspace, -1, Touch::NotInTouch)));
    t.push_back(With(Key("KeyOp_TypeSeparator", 163, 1, 1, F3Bottom, 13),
                     Action(Act::TypeBackspace, -1, Touch::NotInTouch)));
    KeyProcedure enter = With(Key("KeyOp_NewLine", 170, 1, 1, F3Bottom, 14), Code(165, Touch::NotInTouch));
    // This key has three codes: 170 for a single press, 164 for the repeated press of a double
    // click, and 165 for the right button outside touch mode.
    enter.DoubleCode = 164;
    t.push_back(enter);

    // The clear and undo keys beside the history combos have no keyboard road.
    t.push_back(Key("KeyOp_MessageClear", 155, 1, 1, -1, -1));
    t.push_back(Key("KeyOp_Undo", 156, 1, 1, -1, -1));

    // The base keys act on the press.
    static const char* const bases[5] = {"KeyOp_BaseBin", "KeyOp_BaseOct", "KeyOp_BaseDec", "KeyOp_BaseHex",
                                         "KeyOp_BaseTime"};
    // The codes follow the order of the bases: HEX, n = 3, gets 98 + 3 = 101.
    for (int16_t n = 0; n < 5; ++n) {
        KeyProcedure base = Key(bases[n], int16_t(98 + n), 1, 0, F4Middle, n);
        base.ClearsRectOnPress = true;
        t.push_back(base);
    }

    // The function keys of the right column.
    t.push_back(Key("KeyOp_Square", 70, 1, 1, F4Bottom, 0));
    t.push_back(Key("KeyOp_Cube", 71, 1, 1, F4Bottom, 1));
    t.push_back(Key("KeyOp_Power", 72, 1, 1, F4Bottom, 2));
    KeyProcedure pi = Key("KeyOp_Pi", 73, 1, 1, F4Bottom, 3);
    // Two separate gates: TimeGate makes the key do nothing at all in TIME, not even on a hover,
    // whereas DeadWhen is asked only when the key is pressed.
    pi.TimeGate = true;
    pi.DeadWhen = Dead::PiDead;
    t.push_back(pi);
    static const char* const functions[5] = {"KeyOp_Log", "KeyOp_Ln", "KeyOp_Sin", "KeyOp_Cos", "KeyOp_Tan"};
    for (int16_t n = 0; n < 5; ++n)
        t.push_back(Key(functions[n], int16_t(74 + n), 1, 1, F4Bottom, int16_t(4 + n)));
    for (int16_t n = 0; n < 2; ++n) {
        KeyProcedure tax = Key(n == 0 ? "KeyOp_TaxIn" : "KeyOp_TaxOut", int16_t(126 + n), 1, 1, F4Bottom,
                               int16_t(9 + n));
        tax.TimeGate = true;
        t.push_back(tax);
    }
    struct ShiftKey {
        const char* name;
        int16_t code, index;
    };
    static const ShiftKey shifts[] = {{"KeyOp_SignShiftLeft", 105, 11},
                                      {"KeyOp_ShiftLeft", 103, 12},
                                      {"KeyOp_ShiftRight", 104, 13},
                                      {"KeyOp_SignShiftRight", 106, 14}};
    for (const ShiftKey& s : shifts) {
        KeyProcedure k = Key(s.name, s.code, 1, 1, F4Bottom, s.index);
        // These keys work in every base but DEC; in DEC a press clears the pressed rectangle and
        // stores no command.
        k.DeadWhen = Dead::InDec;
        t.push_back(k);
    }
    static const char* const angles[3] = {"KeyOp_AngleDeg", "KeyOp_AngleRad", "KeyOp_AngleGrad"};
    for (int16_t n = 0; n < 3; ++n) {
        // Press takes 95 off this code to get the angle unit, so the three codes must stay in a
        // row from 95.
        KeyProcedure angle = Key(angles[n], int16_t(95 + n), 1, 0, F4Angle, n);
        angle.TimeGate = true;
        angle.DeadWhen = Dead::AnglesDead;
        angle.Form = Shape::AngleKey;
        t.push_back(angle);
    }
}

// One keypad position can have several rows, one for each base or group of bases: position 12 is
// 1111 in BIN, the point in DEC, F in HEX and the hour key in TIME. KeypadProcedure picks the row
// for a mouse touch; the bases given here only decide when a keyboard press is shown on the face.
void AddKeypadKeys(std::vector<KeyProcedure>& t)
{
    // In touch mode a rule marked `never` is passed over and the right press counts as a left one;
    // a rule marked `always` holds there too.
    const Touch never = Touch::NotInTouch;
    const Touch always = Touch::Always;
    // Key 0: in direct input its right button switches the ALPHA typing mode.
    KeyProcedure zeroBin = Pad("KeyOp_Digit0_Bin", 0, 0, 1, Bin);
    zeroBin.Form = Shape::DigitZero;
    t.push_back(zeroBin);
    KeyProcedure zero = Pad("KeyOp_Digit0", 0, 0, 1, AllBases);
    zero.Form = Shape::DigitZero;
    t.push_back(zero);
    // In direct input the right buttons of the digits move the cursor as on a numeric pad: 8, 2, 4
    // and 6 give the cursor codes 158 to 161, and 7, 9, 1 and 3 give Home, Page Up, End and Page
    // Down. BIN lacks those digits, so there the keys 1, 111, 10 and 11 carry 158, 159, 160 and
    // 161.
    t.push_back(Pad("KeyOp_Digit1_Bin", 1, 1, 1, Bin, Code(158, never)));
    t.push_back(Pad("KeyOp_Digit1", 1, 1, 1, AllBases, Action(Act::SendKey, -1, never, 35)));
    t.push_back(Pad("KeyOp_Digit2", 2, 2, 1, NotBin, Code(159, never)));
    t.push_back(Pad("KeyOp_Digit3", 3, 3, 1, NotBin, Action(Act::SendKey, -1, never, 34)));
    t.push_back(Pad("KeyOp_Digit4", 4, 4, 1, NotBin, Code(160, never)));
    t.push_back(Pad("KeyOp_Digit5", 5, 5, 1, NotBin));
    t.push_back(Pad("KeyOp_Digit6", 6, 6, 1, NotBin, Code(161, never)));
    t.push_back(Pad("KeyOp_Digit7", 7, 7, 1, NotBin, Action(Act::SendKey, -1, never, 36)));
    t.push_back(Pad("KeyOp_Digit8", 8, 8, 1, Dec | Hex | Time, Code(158, never)));
    t.push_back(Pad("KeyOp_Digit9", 9, 9, 1, Dec | Hex | Time, Action(Act::SendKey, -1, never, 33)));
    t.push_back(Pad("KeyOp_Digit00", 10, 16, 1, AllBases));
    t.push_back(Pad("KeyOp_Digit000", 11, 22, 1, Bin | Dec));
    t.push_back(Pad("KeyOp_Bin1111", 12, 25, 1, Bin));
    t.push_back(Pad("KeyOp_Point", 12, 39, 1, Dec, Code(162, always)));
    t.push_back(Pad("KeyOp_HexF", 12, 15, 1, Hex));
    // The empty first rule makes the right button work the same with direct input on and off. It
    // stores 146, the code that KeyOp_ToHours has on the keyboard.
    t.push_back(Pad("KeyOp_Hour", 12, 141, 2, Time, Rule{}, Code(146, always)));
    KeyProcedure equal = Pad("KeyOp_Equal", 13, 38, 1, AllBases, Code(165, always));
    // A repeated press gives 164 in direct input only; elsewhere two quick presses are two
    // ordinary presses with code 38.
    equal.DoubleCode = 164;
    equal.DoubleOnlyDirect = true;
    t.push_back(equal);
    // In BIN, OCT and HEX the right button, in direct input, types a text with the letter of the
    // base, so each of these needs its own row; DEC and TIME store command 166 instead.
    t.push_back(Pad("KeyOp_Multiply_Bin", 14, 35, 1, Bin, Action(Act::TypeText, -1, always, 0, u"@&b")));
    t.push_back(Pad("KeyOp_Multiply_Oct", 14, 35, 1, Oct, Action(Act::TypeText, -1, always, 0, u"@&o")));
    t.push_back(Pad("KeyOp_Multiply", 14, 35, 1, AllBases, Code(166, always)));
    t.push_back(Pad("KeyOp_Multiply_Hex", 14, 35, 1, Hex, Action(Act::TypeText, -1, always, 0, u"@&h")));
    t.push_back(Pad("KeyOp_Multiply_Time", 14, 35, 1, Time, Code(166, always)));
    t.push_back(Pad("KeyOp_Divide", 15, 36, 1, AllBases));
    t.push_back(Pad("KeyOp_Bin111", 16, 23, 1, Bin, Code(159, never)));
    t.push_back(Pad("KeyOp_Sqrt", 16, 43, 1, Dec));
    t.push_back(Pad("KeyOp_HexD", 16, 13, 1, Hex));
    t.push_back(Pad("KeyOp_Add", 17, 33, 1, AllBases, Code(163, always)));
    // The right button, in direct input, inserts the prefix of the current base. DEC has no letter
    // and types the bare sign through TypeText, which also ends the ALPHA mode.
    t.push_back(Pad("KeyOp_Subtract_Bin", 18, 34, 1, Bin, Action(Act::InsertPrefix, -1, always, 0, u"&B")));
    t.push_back(Pad("KeyOp_Subtract_Oct", 18, 34, 1, Oct, Action(Act::InsertPrefix, -1, always, 0, u"&O")));
    t.push_back(Pad("KeyOp_Subtract", 18, 34, 1, AllBases, Action(Act::TypeText, -1, always, 0, u"&")));
    t.push_back(Pad("KeyOp_Subtract_Hex", 18, 34, 1, Hex, Action(Act::InsertPrefix, -1, always, 0, u"&H")));
    t.push_back(Pad("KeyOp_Subtract_Time", 18, 34, 1, Time, Action(Act::InsertPrefix, -1, always, 0, u"&T")));
    t.push_back(Pad("KeyOp_Bin0000", 19, 24, 1, Bin));
    t.push_back(Pad("KeyOp_Percent", 19, 44, 1, Dec));
    t.push_back(Pad("KeyOp_HexE", 19, 14, 1, Hex));
    t.push_back(Pad("KeyOp_Day", 19, 140, 2, Time, Rule{}, Code(145, always)));
    t.push_back(Pad("KeyOp_Bin11", 20, 19, 1, Bin, Code(161, never)));
    t.push_back(Pad("KeyOp_PlusMinus", 20, 42, 1, Dec, Action(Act::TypeTextKeepAlpha, -2, always, 0, u")")));
    t.push_back(Pad("KeyOp_HexC", 20, 12, 1, Hex));
    t.push_back(Pad("KeyOp_BackSpace", 21, 37, 1, AllBases, Code(162, never)));
    t.push_back(Pad("KeyOp_Bin10", 22, 18, 1, Bin, Code(160, never)));
    t.push_back(Pad("KeyOp_MemMinus", 22, 87, 2, Dec));
    t.push_back(Pad("KeyOp_HexB", 22, 11, 1, Hex));
    t.push_back(Pad("KeyOp_Bin01", 23, 17, 1, Bin));
    t.push_back(Pad("KeyOp_MemPlus", 23, 86, 2, Dec));
    t.push_back(Pad("KeyOp_HexA", 23, 10, 1, Hex));
    // The clear keys' right button is the same with and without direct input or touch mode.
    KeyProcedure clearEntry = Pad("KeyOp_ClearEntry", 24, 31, 2, AllBases, Rule{}, Flag());
    // The right button sets the flag and the left one clears it; code 31 is stored either way.
    clearEntry.FlagOf = &FaceInput.DeleteSelPending;
    t.push_back(clearEntry);
    t.push_back(Pad("KeyOp_Menu", 25, 32, 2, AllBases, Rule{}, Action(Act::EndAlpha, -1, always)));
    t.push_back(Pad("KeyOp_Clear", 26, 30, 2, AllBases, Rule{}, Code(129, always)));
    t.push_back(Pad("KeyOp_Oct77", 27, 20, 1, Oct, Code(158, never)));
    t.push_back(Pad("KeyOp_Second", 27, 143, 2, Time, Rule{}, Code(148, always)));
    t.push_back(Pad("KeyOp_HexFF", 28, 21, 1, Hex));
    t.push_back(Pad("KeyOp_Minute", 28, 142, 2, Time, Rule{}, Code(147, always)));

    // The commands that only the keyboard gives, with the key each stands for.
    t.push_back(Pad("KeyOp_AllClear", 26, 129, 2, AllBases));
    t.push_back(Pad("KeyOp_Enter", 13, 90, 1, AllBases));
    t.push_back(Pad("KeyOp_ToDays", 19, 145, 2, Time));
    t.push_back(Pad("KeyOp_ToHours", 12, 146, 2, Time));
    t.push_back(Pad("KeyOp_ToMinutes", 28, 147, 2, Time));
    t.push_back(Pad("KeyOp_ToSeconds", 27, 148, 2, Time));
}

// ---- The shapes ----

void Store(int16_t code, int16_t fireOn, int16_t phase)
{
    // The three values belong together: what is to run, on which part of the press, and the phase.
    // Nothing is run at this point.
    FaceInput.PendingKey = code;
    FaceInput.FireOn = fireOn;
    FaceInput.PressPhase = phase;
}

bool InDirectInput() { return DirectInput != 0; }

// Carries out the act at once, during the press. RightPress stores a value afterwards, so the act
// must not count on PendingKey being up to date.
void Perform(const Rule& rule)
{
    MainWindowServices& editor = MainWindowHooks();
    switch (rule.Action) {
    case Act::AlphaToggle:
        ToggleFlag(AlphaMode);
        // Has to follow the toggle, because it is given the new state.
        EditingHooks().ShowInputMode(AlphaMode);
        editor.EndAlphaMode(0);
        break;
    case Act::SendKey: editor.SendKeyToEditor(rule.VirtualKey); break;
    case Act::TypeBackspace:
        editor.EndAlphaMode(0);
        // Character 8 is the backspace, so this removes a character instead of typing one.
        editor.TypeToEditor(QString(QChar(8)));
        break;
    case Act::InsertPrefix: editor.InsertEditorText(QString::fromUtf16(rule.Text), 1); break;
    case Act::TypeText:
        editor.EndAlphaMode(0);
        editor.TypeToEditor(QString::fromUtf16(rule.Text));
        break;
    case Act::TypeTextKeepAlpha: editor.TypeToEditor(QString::fromUtf16(rule.Text)); break;
    case Act::EndAlpha: editor.EndAlphaMode(1); break;
    case Act::None: break;
    }
}

// Asked anew on each press, because the live flags and the base change while the program runs.
// Mode 2 is DEC.
bool IsDead(const KeyProcedure& key)
{
    switch (key.DeadWhen) {
    case Dead::AnglesDead: return AngleKeysLive == 0;
    case Dead::PiDead: return PiKeyLive == 0;
    case Dead::InDec: return CalcMode == 2;
    case Dead::Never: return false;
    }
    return false;
}

// A press of the key's own: its code (the double-click code on a repeated press), or nothing
// when the key is dead now.
void Press(const KeyProcedure& key)
{
    if (IsDead(key)) {
        ClearPressedRect();
        FaceInput.FireOn = 0;
        FaceInput.PressPhase = 0;
    } else if (key.Form == Shape::AngleKey) {
        // The codes 95 to 97 become the angle units 0 to 2, so 96 gives 1. The unit is set here
        // already, before the stored command runs.
        Live().Angle = int16_t(key.Code - 95);
        Store(key.Code, key.FireOn, key.PressPhase);
    } else {
        // PressFlag 1 marks the second press of a double click. On the equals key in direct input
        // it stores 164 in place of 38; a key with a negative DoubleCode stores its own code
        // again.
        const bool repeated = FaceInput.PressFlag == 1 && key.DoubleCode >= 0 &&
                              (!key.DoubleOnlyDirect || InDirectInput());
        Store(repeated ? key.DoubleCode : key.Code, key.FireOn, key.PressPhase);
    }
    // A left press takes back what an earlier right press set; otherwise the command would still
    // see the right button.
    if (key.FlagOf)
        *key.FlagOf = 0;
    if (key.ClearsRectOnPress)
        ClearPressedRect();
}

// The right button by its rule; false when it counts as the left button instead.
bool RightPress(const KeyProcedure& key, const Rule& rule)
{
    const bool touch = TouchPanelMode != 0;
    switch (rule.Kind) {
    case Right::Default:
        // A touch panel has no right button of its own to spare, so a key without a rule takes it
        // as a normal press. Elsewhere it does nothing but clear the pressed rectangle.
        if (touch)
            return false;
        ClearPressedRect();
        return true;
    case Right::Ignored: ClearPressedRect(); return true;
    case Right::Code:
        if (touch && rule.InTouch == Touch::NotInTouch)
            return false;
        // Only the code is exchanged; the moment of firing stays that of the key. The right button
        // of KeyOp_Clear thus stores 129 and still acts at the release.
        Store(rule.Code, key.FireOn, key.PressPhase);
        return true;
    case Right::Flag:
        Store(key.Code, key.FireOn, key.PressPhase);
        if (key.FlagOf)
            *key.FlagOf = 1;
        return true;
    case Right::Act:
        if (touch && rule.InTouch == Touch::NotInTouch)
            return false;
        // The act comes first and the value is stored after it, with fixed FireOn and PressPhase 1
        // whatever the key's own are.
        Perform(rule);
        Store(rule.Code, 1, 1);
        return true;
    }
    return true;
}

// The key catcher's key stands for this key: the keyboard shows it pressed.
bool Echo(const KeyProcedure& key)
{
    // Hovers, right presses and mouse presses show no echo, nor do keys whose EchoIndex is -1.
    if (KeyDownState() == 0 || FaceInput.PressMode != 1 || key.EchoIndex < 0)
        return false;
    if (key.EchoPanel == kKeypad) {
        // The range test must come before the shift and before KeypadOf. In OCT, mode 1, the
        // tested bit is 2, which key 8 does not have, so pressing 8 on the keyboard shows nothing.
        if (CalcMode < 0 || CalcMode > 4 || (key.EchoBases & (1 << CalcMode)) == 0)
            return false;
        EchoKey = PanelKeys[KeypadOf(CalcMode)][key.EchoIndex];
    } else {
        EchoKey = PanelKeys[key.EchoPanel][key.EchoIndex];
    }
    return true;
}

// The value item of the display: offers the shown value for a drag, or moves the window.
void ValueItem(const KeyProcedure& key)
{
    if (FaceInput.PressMode == -1) {
        ClearPressedRect();
        return;
    }
    if (FaceInput.PressMode == -2) {
        FaceHooks().ShowPopUp1();
        // Set after the popup call, so no command stays pending from the press that opened it.
        Store(-1, 0, 0);
        return;
    }
    // The value is made ready on the press, because the drag may start with the next move. FireOn
    // 0 keeps the press itself from running a command.
    PrepareValueDrag();
    Store(key.Code, 0, 0);
}

// A memory key: its hint on hover, its popup menu on the right button, its value offered for a
// drag on a press; the command runs at the release.
void MemorySlot(const KeyProcedure& key)
{
    const int16_t r = key.Row;
    const int16_t id = int16_t(50 + r);
    const QPoint cursor = platform::shell::GetCursorPos();
    HintCursor[0] = cursor.x();
    HintCursor[1] = cursor.y();
    SetMemSlotPointer(r);
    CalcState& s = Live();
    const int16_t mode = FaceInput.PressMode;
    if (mode == -1) {
        // The hint for this key is already up; showing it on every mouse move would be repeated
        // work.
        if (HintOwner == id) {
            MemHintShown = 1;
            ClearPressedRect();
            return;
        }
        HintOwner = id;
        QString prefix;
        // Only BIN can put the register's bits in brackets before the memo text; in the other
        // bases the hint is the memo alone.
        if (CalcMode == 0) {
            QString bits = DecToBase(0, s.MemReg[r]);
            if (IsOverflow(bits) != 0)
                prefix = QStringLiteral("[") + FitDisplayText(bits) + QStringLiteral("]");
        }
        const QString text = prefix + s.Memo[r];
        if (NFaceFlag == 1 && MainForm) {
            // Turns the screen position into one inside the window. The window's place is in
            // twips: a pointer at x 500 and a Left of 3000 at 15 twips per pixel give 500 - 200 =
            // 300. The y value also loses the height of the non-client part.
            const double x = HintCursor[0] - MainForm->Left() / TwipsPerPixelX;
            const double y = HintCursor[1] - MainForm->Top() / TwipsPerPixelY -
                             double(FaceInput.NonClientHeight) / TwipsPerPixelY;
            const int32_t h = FaceInput.PressRect[2];
            MainWindowHooks().ShowHint(text, 0xFFFFFF, 0, 255, x, y, h, 2.0 * h, 1);
        } else {
            MainWindowHooks().ShowHint(text, 0xFFFFFF, 0, 255, FaceInput.MouseX, FaceInput.MouseY, 20, 50, 1);
        }
        // Must come after the hint is placed, because the key height used for it is read from the
        // pressed rectangle.
        ClearPressedRect();
        MemHintShown = 1;
        return;
    }
    if (mode == -2) {
        // The popup's commands need to know which row was clicked, since the menu itself is opened
        // by the stored code: row 2 stores 120 + 2 + 1 = 123.
        MemoryPopupRow = r;
        Store(int16_t(120 + key.Row + 1), 2, 1);
    } else {
        // A key held on the keyboard cannot begin a drag, so no value is offered then.
        if (KeyDownState() == 0)
            PrepareMemoryDrag(r);
        Store(id, 2, 1);
    }
    // Done here because RunKeyProcedure returns straight after this routine and does not reach
    // Echo.
    if (KeyDownState() != 0 && FaceInput.PressMode == 1)
        EchoKey = PanelKeys[Memory][r];
}

// Key 0 of the keypad: in direct input the right button switches the ALPHA typing mode and the
// repeated press of a double click ends it.
bool DigitZeroDirect(const KeyProcedure& key)
{
    // False sends the touch on to the common road, where hovers and presses outside direct input
    // are handled.
    if (!InDirectInput() || FaceInput.PressMode == -1)
        return false;
    const bool touch = TouchPanelMode != 0;
    // In touch mode both special cases are passed over and the key stores the digit 0 like any
    // press.
    if (FaceInput.PressMode == -2 && !touch) {
        Perform(Rule{Right::Act, Touch::NotInTouch, -1, Act::AlphaToggle});
        Store(-1, 1, 1);
        return true;
    }
    // Returns before Store, so the press that ends the ALPHA mode does not ask for a digit itself.
    if (FaceInput.PressFlag == 1 && !touch && AlphaMode == 1) {
        MainWindowHooks().EndAlphaMode(1);
        return true;
    }
    Store(key.Code, key.FireOn, key.PressPhase);
    return true;
}

}  // namespace

// Built at the first call and constant from then on. KeypadProcedure keeps pointers to the rows,
// so the vector must not grow or be rebuilt later.
const std::vector<KeyProcedure>& KeyProcedures()
{
    static const std::vector<KeyProcedure> table = [] {
        std::vector<KeyProcedure> t;
        AddPanelKeys(t);
        AddKeypadKeys(t);
        return t;
    }();
    return table;
}

// Goes through the table row by row and compares exactly, upper and lower case included. An
// unknown name gives nullptr, which callers have to test.
const KeyProcedure* FindKeyProcedure(const QString& name)
{
    for (const KeyProcedure& key : KeyProcedures())
        if (name == QLatin1String(key.Name))
            return &key;
    return nullptr;
}

void RunKeyProcedure(const KeyProcedure& key)
{
    // Noted on a hover too, which is how a drag over the fixed face learns its target. Keys that
    // take no drops leave the last target in place.
    if (key.DropId != 0)
        FaceInput.DropTarget = key.DropId;
    // Mode 4 is TIME. The return comes before any change to the pressed rectangle or the pending
    // command.
    if (key.TimeGate && CalcMode == 4)
        return;
    // These two shapes handle hover, press and right button by themselves, so the common road is
    // skipped, Echo included.
    switch (key.Form) {
    case Shape::ValueItem: ValueItem(key); return;
    case Shape::MemorySlot: MemorySlot(key); return;
    default: break;
    }
    const int16_t mode = FaceInput.PressMode;
    if (mode == -1) {
        ClearPressedRect();
    } else if (key.Form == Shape::DigitZero && DigitZeroDirect(key)) {
        // The direct-input shape of key 0 has done its part.
    } else if (mode == -2) {
        // The direct rule is used only on keypad keys that have one. A right press on key 4 stores
        // 160 in direct input; outside it the default rule applies and nothing is stored. In touch
        // mode RightPress returns false in both cases, and the press stores 4.
        const bool direct = key.EchoPanel == kKeypad && InDirectInput() && key.DirectRight.Kind != Right::Default;
        if (!RightPress(key, direct ? key.DirectRight : key.RightButton))
            Press(key);
    } else {
        Press(key);
    }
    const bool echoed = Echo(key);
    // The pointer shape is set for hovers and mouse presses, while a press shown for the keyboard
    // leaves the mouse pointer alone.
    if (key.Pointer != 0 && !echoed)
        FaceHooks().SetMainPointer(key.Pointer, ::MousePointer);
}

const KeyProcedure* KeypadProcedure(int16_t index, int16_t base)
{
    // Index by index: the procedure of BIN, OCT, DEC, HEX and TIME (nullptr: none).
    static const char* const table[29][5] = {
        {"KeyOp_Digit0_Bin", "KeyOp_Digit0", "KeyOp_Digit0", "KeyOp_Digit0", "KeyOp_Digit0"},
        {"KeyOp_Digit1_Bin", "KeyOp_Digit1", "KeyOp_Digit1", "KeyOp_Digit1", "KeyOp_Digit1"},
        {nullptr, "KeyOp_Digit2", "KeyOp_Digit2", "KeyOp_Digit2", "KeyOp_Digit2"},
        {nullptr, "KeyOp_Digit3", "KeyOp_Digit3", "KeyOp_Digit3", "KeyOp_Digit3"},
        {nullptr, "KeyOp_Digit4", "KeyOp_Digit4", "KeyOp_Digit4", "KeyOp_Digit4"},
        {nullptr, "KeyOp_Digit5", "KeyOp_Digit5", "KeyOp_Digit5", "KeyOp_Digit5"},
        {nullptr, "KeyOp_Digit6", "KeyOp_Digit6", "KeyOp_Digit6", "KeyOp_Digit6"},
        {nullptr, "KeyOp_Digit7", "KeyOp_Digit7", "KeyOp_Digit7", "KeyOp_Digit7"},
        {nullptr, nullptr, "KeyOp_Digit8", "KeyOp_Digit8", "KeyOp_Digit8"},
        {nullptr, nullptr, "KeyOp_Digit9", "KeyOp_Digit9", "KeyOp_Digit9"},
        {"KeyOp_Digit00", "KeyOp_Digit00", "KeyOp_Digit00", "KeyOp_Digit00", "KeyOp_Digit00"},
        {"KeyOp_Digit000", nullptr, "KeyOp_Digit000", nullptr, nullptr},
        {"KeyOp_Bin1111", nullptr, "KeyOp_Point", "KeyOp_HexF", "KeyOp_Hour"},
        {"KeyOp_Equal", "KeyOp_Equal", "KeyOp_Equal", "KeyOp_Equal", "KeyOp_Equal"},
        {"KeyOp_Multiply_Bin", "KeyOp_Multiply_Oct", "KeyOp_Multiply", "KeyOp_Multiply_Hex", "KeyOp_Multiply_Time"},
        {"KeyOp_Divide", "KeyOp_Divide", "KeyOp_Divide", "KeyOp_Divide", "KeyOp_Divide"},
        {"KeyOp_Bin111", nullptr, "KeyOp_Sqrt", "KeyOp_HexD", nullptr},
        {"KeyOp_Add", "KeyOp_Add", "KeyOp_Add", "KeyOp_Add", "KeyOp_Add"},
        {"KeyOp_Subtract_Bin", "KeyOp_Subtract_Oct", "KeyOp_Subtract", "KeyOp_Subtract_Hex", "KeyOp_Subtract_Time"},
        {"KeyOp_Bin0000", nullptr, "KeyOp_Percent", "KeyOp_HexE", "KeyOp_Day"},
        {"KeyOp_Bin11", nullptr, "KeyOp_PlusMinus", "KeyOp_HexC", nullptr},
        {"KeyOp_BackSpace", "KeyOp_BackSpace", "KeyOp_BackSpace", "KeyOp_BackSpace", "KeyOp_BackSpace"},
        {"KeyOp_Bin10", nullptr, "KeyOp_MemMinus", "KeyOp_HexB", nullptr},
        {"KeyOp_Bin01", nullptr, "KeyOp_MemPlus", "KeyOp_HexA", nullptr},
        {"KeyOp_ClearEntry", "KeyOp_ClearEntry", "KeyOp_ClearEntry", "KeyOp_ClearEntry", "KeyOp_ClearEntry"},
        {"KeyOp_Menu", "KeyOp_Menu", "KeyOp_Menu", "KeyOp_Menu", "KeyOp_Menu"},
        {"KeyOp_Clear", "KeyOp_Clear", "KeyOp_Clear", "KeyOp_Clear", "KeyOp_Clear"},
        {nullptr, "KeyOp_Oct77", nullptr, nullptr, "KeyOp_Second"},
        {nullptr, nullptr, nullptr, "KeyOp_HexFF", "KeyOp_Minute"},
    };
    // The names are looked up once, at the first call, so that later touches need only an array
    // access. A name missing from the key procedures would become nullptr here, the same as an
    // empty place, so a spelling slip leaves the key dead without a message.
    static const auto resolved = [] {
        std::array<std::array<const KeyProcedure*, 5>, 29> r{};
        for (int i = 0; i < 29; ++i)
            for (int b = 0; b < 5; ++b)
                r[i][b] = table[i][b] ? FindKeyProcedure(QLatin1String(table[i][b])) : nullptr;
        return r;
    }();
    // `base` is numbered like CalcMode, 0 for BIN to 4 for TIME. Index 27 in HEX has no entry, so
    // nullptr is also a normal answer for values in range.
    if (index < 0 || index > 28 || base < 0 || base > 4)
        return nullptr;
    return resolved[index][base];
}

// Gives the row for a touched key outside the keypads. The position in each list below is the
// key's index in its panel, so it has to agree with the echo index that AddPanelKeys gives the
// same key.
const KeyProcedure* PanelProcedure(int16_t panel, int16_t index)
{
    auto find = [](const char* name) { return FindKeyProcedure(QLatin1String(name)); };
    // Both an index beyond the list and a nullptr entry mean that the key has no procedure.
    auto pick = [&](std::initializer_list<const char*> names) -> const KeyProcedure* {
        if (index < 0 || index >= int(names.size()))
            return nullptr;
        const char* name = names.begin()[index];
        return name ? find(name) : nullptr;
    };
    switch (panel) {
    // Several cells share one procedure, as a bar runs along more than one panel: cells 0, 1, 9,
    // 10, 21 and 22 all give KeyOp_BarDown. The echo shows just one of them, cell 0.
    case Bar: {
        // The cells of the bars around the panels, by the panel they open or close.
        static const char* const cells[29] = {
            "KeyOp_BarDown", "KeyOp_BarDown", "KeyOp_BarUp", "KeyOp_BarUp", "KeyOp_BarUpLeft",
            "KeyOp_BarLeft", "KeyOp_BarDownLeft", "KeyOp_BarUp", "KeyOp_BarUp", "KeyOp_BarDown",
            "KeyOp_BarDown", "KeyOp_BarLeft", "KeyOp_BarUpLeft", "KeyOp_BarLeft", "KeyOp_BarDownLeft",
            "KeyOp_BarLeft", "KeyOp_BarUpRight", "KeyOp_BarRight", "KeyOp_BarDownRight", "KeyOp_BarUp",
            "KeyOp_BarUp", "KeyOp_BarDown", "KeyOp_BarDown", "KeyOp_BarRight", "KeyOp_BarUpRight",
            "KeyOp_BarRight", "KeyOp_BarDownRight", "KeyOp_BarRight", "KeyOp_BarLine"};
        return index >= 0 && index <= 28 ? find(cells[index]) : nullptr;
    }
    // Key 1 has no procedure, yet its place must stay in the list, or the three keys after it
    // would move down by one.
    case F0: return pick({"KeyOp_NumItem", nullptr, "KeyOp_Off", "KeyOp_PasteEntry", "KeyOp_CopyResult"});
    case Memory:
        return pick({"KeyOp_MemSlot1", "KeyOp_MemSlot2", "KeyOp_MemSlot3", "KeyOp_MemSlot4", "KeyOp_MemSlot5",
                     "KeyOp_MemOpr1", "KeyOp_MemOpr2", "KeyOp_MemOpr3", "KeyOp_MemOpr4", "KeyOp_MemOpr5",
                     "KeyOp_MemCheck1", "KeyOp_MemCheck2", "KeyOp_MemCheck3", "KeyOp_MemCheck4", "KeyOp_MemCheck5",
                     "KeyOp_MemOprClear", "KeyOp_MemRowUp", "KeyOp_MemRowDown", "KeyOp_MemPaste", "KeyOp_MemCopy",
                     "KeyOp_MemClearChecked", "KeyOp_MemCheckAll"});
    case F3Top:
        return pick({"KeyOp_TextFormula", "KeyOp_TextMFormula", "KeyOp_TextMemo", "KeyOp_TextClip", "KeyOp_TextMVal"});
    case F3Middle: return pick({"KeyOp_ClipSettings", "KeyOp_ClipForm", "KeyOp_ClipSize"});
    case F3Bottom:
        return pick({"KeyOp_MemLink1", "KeyOp_MemLink2", "KeyOp_MemLink3", "KeyOp_MemLink4", "KeyOp_MemLink5",
                     "KeyOp_LinkClear", "KeyOp_DirectInput", "KeyOp_CursorUp", "KeyOp_CursorDown",
                     "KeyOp_CursorLeft", "KeyOp_CursorRight", "KeyOp_TypeLParen", "KeyOp_TypeRParen",
                     "KeyOp_TypeSeparator", "KeyOp_NewLine"});
    case F4Top: return pick({"KeyOp_MessageClear", "KeyOp_Undo"});
    case F4Middle: return pick({"KeyOp_BaseBin", "KeyOp_BaseOct", "KeyOp_BaseDec", "KeyOp_BaseHex", "KeyOp_BaseTime"});
    case F4Bottom:
        return pick({"KeyOp_Square", "KeyOp_Cube", "KeyOp_Power", "KeyOp_Pi", "KeyOp_Log", "KeyOp_Ln", "KeyOp_Sin",
                     "KeyOp_Cos", "KeyOp_Tan", "KeyOp_TaxIn", "KeyOp_TaxOut", "KeyOp_SignShiftLeft",
                     "KeyOp_ShiftLeft", "KeyOp_ShiftRight", "KeyOp_SignShiftRight"});
    case F4Angle: return pick({"KeyOp_AngleDeg", "KeyOp_AngleRad", "KeyOp_AngleGrad"});
    // The keypads end up here as well; their keys depend on the base and come from
    // KeypadProcedure.
    default: return nullptr;
    }
}

}  // namespace skinkeys

// True means that the name was found, not that a command was stored: a dead key or a TIME gate
// also gives true. With an unknown name the press state is left untouched.
bool RunKeyProcedureByName(const QString& name)
{
    const skinkeys::KeyProcedure* key = skinkeys::FindKeyProcedure(name);
    if (!key)
        return false;
    skinkeys::RunKeyProcedure(*key);
    return true;
}
