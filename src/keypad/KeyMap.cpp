// The keyboard map and the key animation: a key on the key catcher is looked up in the two
// tables of keys per command; the command found is shown on the face as if its key had been
// pressed, and runs.
#include "keypad/KeyMap.h"

#include "common/Settings.h"
#include "common/Startup.h"
#include "common/services/FaceServices.h"
#include "common/services/KeyCatcherKeys.h"
#include "common/services/MainWindowServices.h"
#include "keypad/Keypad.h"
#include "platform/runtime/FreshStart.h"

KeyAssign KeyMap1[191];
KeyAssign KeyMap2[191];

// A fresh start puts these back as the program starts with them.
static const platform::FreshStart fresh(KeyMap1, KeyMap2);

namespace {

enum : int16_t { S = 1, C = 2, A = 4 };
enum : int16_t {
    VK_BACK = 8, VK_RETURN = 13, VK_ESCAPE = 27, VK_SPACE = 32, VK_PRIOR = 33, VK_NEXT = 34,
    VK_END = 35, VK_HOME = 36, VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40,
    VK_INSERT = 45, VK_DELETE = 46, VK_NUM0 = 96, VK_MULTIPLY = 106, VK_ADD = 107,
    VK_SEPARATOR = 108, VK_SUBTRACT = 109, VK_DECIMAL = 110, VK_DIVIDE = 111, VK_F1 = 112,
    VK_NUMEQUAL = 146, VK_OEM_1 = 186, VK_OEM_PLUS = 187, VK_OEM_COMMA = 188, VK_OEM_MINUS = 189,
    VK_OEM_PERIOD = 190, VK_OEM_2 = 191, VK_OEM_5 = 220, VK_OEM_7 = 222,
};

int16_t Letter(char c)
{
    return int16_t(c);
}

int16_t F(int n)
{
    return int16_t(VK_F1 + n - 1);
}

}  // namespace

void SetDefaultKeys(KeyAssign* p, KeyAssign* a)
{
    for (int i = 0; i < 191; ++i)
        p[i] = a[i] = KeyAssign{};
    auto set = [&](int code, KeyAssign primary, KeyAssign alternative) {
        p[code] = primary;
        a[code] = alternative;
    };
    auto same = [&](int code, KeyAssign key) { set(code, key, key); };
    for (int d = 0; d <= 9; ++d)
        set(d, {0, int16_t('0' + d)}, {0, int16_t(VK_NUM0 + d)});
    for (int i = 0; i < 6; ++i)
        set(10 + i, {0, int16_t('A' + i)}, {C, int16_t(VK_NUM0 + 1 + i)});
    set(16, {C, '0'}, {C, VK_NUM0});
    set(20, {C, '7'}, {C, VK_NUM0 + 7});
    set(21, {C | A, Letter('F')}, {C | A, VK_NUM0 + 6});
    set(22, {C | A, '0'}, {C | A, VK_NUM0});
    set(26, {0, VK_SEPARATOR}, {0, VK_OEM_COMMA});
    same(27, {0, VK_INSERT});
    set(30, {0, VK_HOME}, {C, Letter('Y')});
    set(31, {0, VK_END}, {0, Letter('Y')});
    set(33, {S, VK_OEM_PLUS}, {0, VK_ADD});
    set(34, {0, VK_OEM_MINUS}, {0, VK_SUBTRACT});
    set(35, {S, VK_OEM_1}, {0, VK_MULTIPLY});
    set(36, {0, VK_OEM_2}, {0, VK_DIVIDE});
    set(37, {0, VK_BACK}, {C, Letter('H')});
    set(38, {0, VK_NUMEQUAL}, {S, VK_OEM_MINUS});
    set(39, {0, VK_DECIMAL}, {0, VK_OEM_PERIOD});
    set(42, {0, Letter('H')}, {S, Letter('F')});
    same(43, {0, Letter('R')});
    same(44, {S, '5'});
    set(45, {0, VK_PRIOR}, {0, VK_UP});
    set(46, {0, VK_NEXT}, {0, VK_DOWN});
    same(47, {0, VK_SPACE});
    set(48, {C, Letter('L')}, {0, VK_RIGHT});
    set(49, {C, Letter('K')}, {0, VK_LEFT});
    for (int n = 0; n < 5; ++n) {
        same(50 + n, {0, F(n + 1)});
        same(55 + n, {S, F(n + 1)});
        same(60 + n, {C, F(n + 1)});
        same(65 + n, {C | S, F(n + 1)});
        same(121 + n, {C | A | S, F(n + 1)});
    }
    same(70, {S, VK_OEM_7});
    same(71, {C, VK_OEM_7});
    same(72, {0, VK_OEM_7});
    same(73, {0, Letter('P')});
    set(74, {0, F(6)}, {S, '1'});
    set(75, {0, F(7)}, {S, '2'});
    set(76, {0, F(8)}, {S, '6'});
    set(77, {0, F(9)}, {S, VK_OEM_5});
    set(78, {0, F(10)}, {S, '7'});
    same(79, {S, VK_ESCAPE});
    set(80, {C, Letter('E')}, {S, VK_UP});
    set(81, {C, Letter('X')}, {S, VK_DOWN});
    set(82, {C, Letter('S')}, {S, VK_LEFT});
    set(83, {C, Letter('D')}, {S, VK_RIGHT});
    set(84, {C, Letter('C')}, {S, VK_DELETE});
    set(85, {C, Letter('P')}, {S, VK_INSERT});
    set(86, {0, Letter('Z')}, {C, VK_ADD});
    set(87, {0, Letter('X')}, {C, VK_SUBTRACT});
    set(88, {S, Letter('Z')}, {C, VK_MULTIPLY});
    set(89, {S, Letter('X')}, {C, VK_DIVIDE});
    set(90, {0, VK_RETURN}, {C, Letter('M')});
    same(91, {0, VK_DELETE});
    same(92, {0, Letter('Q')});
    same(93, {0, Letter('W')});
    same(94, {0, Letter('T')});
    same(95, {S, F(8)});
    same(96, {S, F(9)});
    same(97, {S, F(10)});
    static const char baseLetters[5] = {'B', 'O', 'D', 'H', 'T'};
    for (int i = 0; i < 5; ++i)
        set(98 + i, {C | S, Letter(baseLetters[i])}, {C, F(6 + i)});
    set(103, {A, VK_LEFT}, {S, VK_OEM_COMMA});
    set(104, {A, VK_RIGHT}, {S, VK_OEM_PERIOD});
    set(105, {A | S, VK_LEFT}, {A | S, VK_OEM_COMMA});
    set(106, {A | S, VK_RIGHT}, {A | S, VK_OEM_PERIOD});
    same(114, {0, Letter('I')});
    same(115, {C, Letter('W')});
    same(116, {C, Letter('A')});
    set(117, {S, Letter('C')}, {C, VK_DELETE});
    set(118, {S, Letter('P')}, {C, VK_INSERT});
    same(119, {C, Letter('Q')});
    same(120, {C, Letter('U')});
    same(126, {0, F(11)});
    same(127, {0, F(12)});
    same(128, {C, VK_RETURN});
    set(129, {S, VK_HOME}, {S, Letter('Y')});
    set(140, {S, VK_ADD}, {0, Letter('D')});
    set(141, {S, VK_SUBTRACT}, {0, 0});
    set(142, {S, VK_MULTIPLY}, {0, Letter('M')});
    set(143, {S, VK_DIVIDE}, {0, Letter('S')});
    set(145, {C | S, VK_ADD}, {S, Letter('D')});
    set(146, {C | S, VK_SUBTRACT}, {S, Letter('H')});
    set(147, {C | S, VK_MULTIPLY}, {S, Letter('M')});
    set(148, {C | S, VK_DIVIDE}, {S, Letter('S')});
    same(157, {0, VK_OEM_5});
    same(172, {0, VK_OEM_1});
}

int16_t FindKeyCommand(const KeyAssign* primary, const KeyAssign* alternative, int16_t shift,
                       int16_t keyCode)
{
    if (keyCode == 0)
        return -1;
    for (int16_t i = 0; i <= 185; ++i) {
        const bool hit1 = primary[i].Shift == shift && primary[i].KeyCode == keyCode;
        const bool hit2 = alternative[i].Shift == shift && alternative[i].KeyCode == keyCode;
        if (hit1 || hit2)
            return i;
    }
    return -1;
}

void KeyToCommand(const KeyAssign* primary, const KeyAssign* alternative, int16_t& keyCode)
{
    const int16_t i =
        FindKeyCommand(primary, alternative, FaceInput.LastKeyShift, FaceInput.LastKeyCode);
    if (i < 0)
        return;
    if (MemFocus == 0)
        AnimateKey(i);
    else
        MemFocusKey(i);
    keyCode = 0;
}

void MemFocusKey(int16_t c)
{
    auto reset = [] {
        FaceHooks().HideMemoryFocus(MemFocus);
        MemFocus = 0;
        DisplayColor = NormalDisplayColor;
        RedisplayRegister();
    };
    auto run = [&](int16_t code, bool thenReset) {
        AnimateKey(code);
        if (thenReset)
            reset();
    };
    const int16_t f = MemFocus;
    if (f < 1 || f > 3)
        return;
    if (c == 0) {
        run(30, false);
    } else if (c >= 1 && c <= 5) {
        run(f == 1 ? int16_t(c + 49) : f == 2 ? int16_t(c + 54) : int16_t(c + 59), f == 1);
    } else if (c >= 6 && c <= 9) {
        static const int16_t rows[4] = {42, 43, 44, 37};
        static const int16_t checks[4] = {70, 71, 72, 73};
        static const int16_t oprs[4] = {74, 75, 76, 77};
        const int k = c - 6;
        if (f == 1)
            run(rows[k], c != 9);
        else if (f == 2)
            run(checks[k], true);
        else
            run(oprs[k], false);
    } else if (c == 26 || c == 27) {
        FaceHooks().CycleMemoryFocus(MemFocus);
    } else if (c == 30 || c == 90) {
        run(f == 1 ? 108 : f == 2 ? 107 : 109, true);
    } else if (c == 31 || c == 38) {
        reset();
    } else if (c == 33 || c == 34) {
        if (f == 1) {
            run(c == 33 ? 86 : 87, true);
        } else if (f == 2) {
            run(c == 33 ? 48 : 49, false);
        } else if (CalcMode == ModeDec) {
            if (AngleKeysLive == 1) {
                if (c == 33)
                    NextAngleUnit();
                else
                    PrevAngleUnit();
            }
        } else {
            run(c == 33 ? 103 : 104, false);
        }
    } else if (c == 35 || c == 36) {
        if (f == 1)
            run(c == 35 ? 88 : 89, true);
        else if (f == 2)
            run(c == 35 ? 85 : 84, true);
        else
            run(c == 35 ? 78 : 46, false);
    } else if (c == 39) {
        run(31, true);
    } else if (c == 45 || c == 46 || c == 47) {
        run(c, false);
    }
}

const char* FaceKeyProcedure(int16_t base, int16_t code)
{
    static const char* const digits[10] = {"KeyOp_Digit0", "KeyOp_Digit1", "KeyOp_Digit2",
                                           "KeyOp_Digit3", "KeyOp_Digit4", "KeyOp_Digit5",
                                           "KeyOp_Digit6", "KeyOp_Digit7", "KeyOp_Digit8",
                                           "KeyOp_Digit9"};
    // The table of the current base first.
    switch (base) {
    case ModeBin:
        switch (code) {
        case 0: return "KeyOp_Digit0_Bin";
        case 1: return "KeyOp_Digit1_Bin";
        case 17: return "KeyOp_Bin01";
        case 18: return "KeyOp_Bin10";
        case 19: return "KeyOp_Bin11";
        case 22: return "KeyOp_Digit000";
        case 23: return "KeyOp_Bin111";
        case 24: return "KeyOp_Bin0000";
        case 25: return "KeyOp_Bin1111";
        case 34: return "KeyOp_Subtract_Bin";
        case 35: return "KeyOp_Multiply_Bin";
        default: break;
        }
        break;
    case ModeOct:
        if (code >= 2 && code <= 7)
            return digits[code];
        if (code == 20)
            return "KeyOp_Oct77";
        if (code == 34)
            return "KeyOp_Subtract_Oct";
        if (code == 35)
            return "KeyOp_Multiply_Oct";
        break;
    case ModeDec:
        if (code >= 2 && code <= 9)
            return digits[code];
        if (code == 22)
            return "KeyOp_Digit000";
        if (code == 39)
            return "KeyOp_Point";
        break;
    case ModeHex: {
        static const char* const hex[6] = {"KeyOp_HexA", "KeyOp_HexB", "KeyOp_HexC",
                                           "KeyOp_HexD", "KeyOp_HexE", "KeyOp_HexF"};
        if (code >= 2 && code <= 9)
            return digits[code];
        if (code >= 10 && code <= 15)
            return hex[code - 10];
        if (code == 21)
            return "KeyOp_HexFF";
        if (code == 34)
            return "KeyOp_Subtract_Hex";
        if (code == 35)
            return "KeyOp_Multiply_Hex";
        break;
    }
    case ModeTime:
        if (code >= 2 && code <= 9)
            return digits[code];
        switch (code) {
        case 13:
        case 140: return "KeyOp_Day";
        case 34: return "KeyOp_Subtract_Time";
        case 35: return "KeyOp_Multiply_Time";
        case 42:
        case 141: return "KeyOp_Hour";
        case 142: return "KeyOp_Minute";
        case 143: return "KeyOp_Second";
        case 145: return "KeyOp_ToDays";
        case 146: return "KeyOp_ToHours";
        case 147: return "KeyOp_ToMinutes";
        case 148: return "KeyOp_ToSeconds";
        default: break;
        }
        break;
    default: break;
    }
    // The common table.
    static const struct {
        int16_t Code;
        const char* Name;
    } common[] = {
        {0, "KeyOp_Digit0"}, {1, "KeyOp_Digit1"}, {16, "KeyOp_Digit00"},
        {30, "KeyOp_Clear"}, {31, "KeyOp_ClearEntry"}, {32, "KeyOp_Menu"},
        {33, "KeyOp_Add"}, {34, "KeyOp_Subtract"}, {35, "KeyOp_Multiply"},
        {36, "KeyOp_Divide"}, {37, "KeyOp_BackSpace"}, {38, "KeyOp_Equal"},
        {42, "KeyOp_PlusMinus"}, {43, "KeyOp_Sqrt"}, {44, "KeyOp_Percent"},
        {45, "KeyOp_MemRowUp"}, {46, "KeyOp_MemRowDown"}, {47, "KeyOp_MemRowDown2"},
        {50, "KeyOp_MemSlot1"}, {51, "KeyOp_MemSlot2"}, {52, "KeyOp_MemSlot3"},
        {53, "KeyOp_MemSlot4"}, {54, "KeyOp_MemSlot5"}, {55, "KeyOp_MemCheck1"},
        {56, "KeyOp_MemCheck2"}, {57, "KeyOp_MemCheck3"}, {58, "KeyOp_MemCheck4"},
        {59, "KeyOp_MemCheck5"}, {60, "KeyOp_MemOpr1"}, {61, "KeyOp_MemOpr2"},
        {62, "KeyOp_MemOpr3"}, {63, "KeyOp_MemOpr4"}, {64, "KeyOp_MemOpr5"},
        {65, "KeyOp_MemLink1"}, {66, "KeyOp_MemLink2"}, {67, "KeyOp_MemLink3"},
        {68, "KeyOp_MemLink4"}, {69, "KeyOp_MemLink5"}, {70, "KeyOp_Square"},
        {71, "KeyOp_Cube"}, {72, "KeyOp_Power"}, {73, "KeyOp_Pi"}, {74, "KeyOp_Log"},
        {75, "KeyOp_Ln"}, {76, "KeyOp_Sin"}, {77, "KeyOp_Cos"}, {78, "KeyOp_Tan"},
        {79, "KeyOp_Off"}, {80, "KeyOp_BarUp"}, {81, "KeyOp_BarDown"}, {82, "KeyOp_BarLeft"},
        {83, "KeyOp_BarRight"}, {84, "KeyOp_CopyResult"}, {85, "KeyOp_PasteEntry"},
        {86, "KeyOp_MemPlus"}, {87, "KeyOp_MemMinus"}, {90, "KeyOp_Enter"},
        {92, "KeyOp_ClipForm"}, {93, "KeyOp_ClipSize"}, {95, "KeyOp_AngleDeg"},
        {96, "KeyOp_AngleRad"}, {97, "KeyOp_AngleGrad"}, {98, "KeyOp_BaseBin"},
        {99, "KeyOp_BaseOct"}, {100, "KeyOp_BaseDec"}, {101, "KeyOp_BaseHex"},
        {102, "KeyOp_BaseTime"}, {103, "KeyOp_ShiftLeft"}, {104, "KeyOp_ShiftRight"},
        {105, "KeyOp_SignShiftLeft"}, {106, "KeyOp_SignShiftRight"}, {107, "KeyOp_MemCheckAll"},
        {108, "KeyOp_MemClearChecked"}, {109, "KeyOp_MemOprClear"}, {110, "KeyOp_BarUpLeft"},
        {111, "KeyOp_BarUpRight"}, {112, "KeyOp_BarDownLeft"}, {113, "KeyOp_BarDownRight"},
        {115, "KeyOp_ClipSettings"}, {116, "KeyOp_LinkClear"}, {117, "KeyOp_MemCopy"},
        {118, "KeyOp_MemPaste"}, {126, "KeyOp_TaxIn"}, {127, "KeyOp_TaxOut"},
        {129, "KeyOp_AllClear"}, {150, "KeyOp_TextFormula"}, {151, "KeyOp_TextMFormula"},
        {152, "KeyOp_TextMemo"}, {153, "KeyOp_TextClip"}, {154, "KeyOp_TextMVal"},
        {158, "KeyOp_CursorUp"}, {159, "KeyOp_CursorDown"}, {160, "KeyOp_CursorLeft"},
        {161, "KeyOp_CursorRight"}, {163, "KeyOp_TypeSeparator"}, {167, "KeyOp_DirectInput"},
        {168, "KeyOp_TypeLParen"}, {169, "KeyOp_TypeRParen"}, {170, "KeyOp_NewLine"},
        {999, "KeyOp_NumItem"},
    };
    for (const auto& entry : common)
        if (entry.Code == code)
            return entry.Name;
    return "";
}

namespace {

bool IsTrigCode(int16_t code)
{
    return code >= 76 && code <= 78;
}

// Steps 5 to 8 of the animation, after a key procedure or hit test claimed the code.
void FinishPress(int16_t code)
{
    if (code != -1 && DirectInput == 1 && BarUp == 1) {
        FaceInput.FireOn = 0;
        FaceInput.PressPhase = 0;
    }
    if (FaceInput.PressPhase == 1 || FaceInput.PressPhase == 3) {
        if (!IsTrigCode(FaceInput.PendingKey)) {
            DrawAngleLamps(0, Live().Angle);
            if (NFaceFlag == 0)
                FaceHooks().BlitToScreen(PanelOrigin[4][0] + 244, PanelOrigin[4][1] + 52, 62, 54);
        }
        if (NFaceFlag == 0) {
            FaceHooks().PressedFrameAtRect();
            FaceInput.ButtonHeld = 1;
            FaceHooks().BlitToScreen(PanelOrigin[0][0] + 4, PanelOrigin[0][1] + 104, 33, 289);
        } else {
            FaceHooks().ButtonDownEcho();
            FaceInput.ButtonHeld = 1;
        }
    } else if (FaceInput.PressPhase == 2) {
        FaceInput.ButtonHeld = 1;
        FaceHooks().DrawAngleChoice(Live().Angle, Live().Angle);
    }
    if (FaceInput.FireOn == 1)
        RunKeyCommand(FaceInput.PendingKey);
}

}  // namespace

void AnimateKey(int16_t code)
{
    FaceHooks().RemoveHover();
    if (FaceInput.ButtonHeld != 0 && FaceInput.PressPhase != 2) {
        if (NFaceFlag == 0)
            FaceHooks().RestorePressedRect();
        else
            FaceHooks().ButtonUpEcho();
        FaceInput.PendingKey = -1;
        FaceInput.ButtonHeld = 0;
    }
    FaceInput.FireOn = 0;
    FaceInput.PressPhase = 0;
    if (NFaceFlag == 1) {
        const QString procedure = QString::fromLatin1(FaceKeyProcedure(CalcMode, code));
        if (procedure.isEmpty() || !FaceHooks().KeyOp.IsSet()) {
            // No face key for the command: it runs at once, without a pressed look.
            if (MainWindowHooks().IsMainFormMinimized() == 0)
                RunKeyCommand(code);
            FaceInput.PendingKey = -1;
            FaceInput.FireOn = 0;
            FaceInput.PressPhase = 0;
            FaceHooks().RemoveHover();
            if (KeyDownState() != 0)
                FaceHooks().ClearEchoKey();
        } else {
            FaceHooks().KeyOp(procedure, code);
            FinishPress(code);
        }
        FaceHooks().SetMainPointer(99, MousePointer);
        return;
    }
    static const char* const keypads[5] = {"HitBinKeypad", "HitOctKeypad", "HitDecKeypad",
                                           "HitHexKeypad", "HitTimeKeypad"};
    static const char* const panels[5] = {"HitDisplayPanel", "HitMemoryPanel", "HitPanelBar",
                                          "HitLeftPanel", "HitRightPanel"};
    if (CalcMode >= 0 && CalcMode <= 4)
        FaceHooks().HitTest(QString::fromLatin1(keypads[CalcMode]), code);
    for (const char* panel : panels) {
        if (FaceInput.FireOn != 0 || FaceInput.PressPhase != 0)
            break;
        FaceHooks().HitTest(QString::fromLatin1(panel), code);
    }
    if (FaceInput.FireOn == 0 && FaceInput.PressPhase == 0) {
        RunKeyCommand(code);
        return;
    }
    FinishPress(code);
    FaceHooks().SetMainPointer(99, MousePointer);
}
