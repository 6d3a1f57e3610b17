// The command dispatcher: RunKeyCommand routes one command code by the number base, the
// direct-input state and a few flags to the routine that does the work.
#include "common/Settings.h"
#include "common/TextHelpers.h"
#include "common/services/EditingServices.h"
#include "common/services/FaceServices.h"
#include "common/services/MainWindowServices.h"
#include "formula/CalcErrors.h"
#include "formula/QuickCalc.h"
#include "formula/TimeValues.h"
#include "keypad/Keypad.h"
#include "keypad/KeypadInternal.h"
#include "keypad/UserAction.h"

using namespace keypad_detail;

namespace {

bool In(int16_t mode, std::initializer_list<int16_t> modes)
{
    for (int16_t m : modes)
        if (m == mode)
            return true;
    return false;
}

void TypeText(const QString& text)
{
    MainWindowHooks().TypeToEditor(text);
}

void EndAlpha(int32_t flag)
{
    MainWindowHooks().EndAlphaMode(flag);
}

// Inserts a function call into the editor and puts the caret between its brackets.
void InsertCall(const QString& call)
{
    MainWindowHooks().InsertEditorText(call, 0);
    MainWindowHooks().MoveCaretBack(1);
}

void CopyIfEqualCopy()
{
    if (EqualCopy != 0) {
        QString none;
        CopyResult(0, none);
    }
}

// The steps before a memory key's routine: the focus frame moves to the selected row.
void MemoryKeySteps(int16_t n)
{
    FaceHooks().HideMemoryFocus(MemFocus);
    SelectMemRow(n);
    FaceHooks().DrawMemoryFocus(MemFocus);
}

void TypedEnter()
{
    EndAlpha(0);
    TypeText(QString(QChar(13)));
}

void RunCommand(int16_t code)
{
    const bool di = DirectInputActive();
    const int16_t mode = CalcMode;

    if (code >= 0 && code <= 15) {
        if (code <= 1)
            EnterDigitKey(QString::number(code));
        else if (code <= 7) {
            if (mode != ModeBin)
                EnterDigitKey(QString::number(code));
        } else if (code <= 9) {
            if (In(mode, {ModeDec, ModeHex, ModeTime}))
                EnterDigitKey(QString::number(code));
        } else {
            if (mode == ModeHex)
                EnterDigitKey(QString(QChar(u'A' + (code - 10))));
            if (code == 13 && mode == ModeTime)
                EnterDigitKey(QStringLiteral("d"));
        }
        return;
    }
    switch (code) {
    case 16: EnterDigitKey(QStringLiteral("00")); break;
    case 17:
    case 18:
    case 19:
        if (mode == ModeBin)
            EnterDigitKey(code == 17 ? QStringLiteral("01") : code == 18 ? QStringLiteral("10")
                                                                         : QStringLiteral("11"));
        break;
    case 20:
        if (mode == ModeOct)
            EnterDigitKey(QStringLiteral("77"));
        break;
    case 21:
        if (mode == ModeHex)
            EnterDigitKey(QStringLiteral("FF"));
        break;
    case 22:
        if (In(mode, {ModeBin, ModeDec, ModeHex}))
            EnterDigitKey(QStringLiteral("000"));
        break;
    case 23:
    case 24:
    case 25:
        if (mode == ModeBin)
            EnterDigitKey(code == 23 ? QStringLiteral("111") : code == 24 ? QStringLiteral("0000")
                                                                          : QStringLiteral("1111"));
        break;
    case 26:
    case 27: FaceHooks().CycleMemoryFocus(MemFocus); break;
    case 28: FaceHooks().CycleBarLine(BarLineBackward); break;
    case 30:
        if (di)
            EndAlpha(1);
        ClearCalc(1);
        break;
    case 31:
        if (di) {
            EndAlpha(0);
            ClearEntryDirect(1);
            if (FaceInput.DeleteSelPending == 1) {
                FaceInput.DeleteSelPending = 0;
                MainWindowHooks().DeleteEditorSel();
            }
        } else {
            ClearInput();
        }
        break;
    case 32: ShowMenuPopup(); break;
    case 33:
    case 34:
    case 35:
    case 36: {
        static const char* const ops[4] = {"+", "-", "*", "/"};
        const QString op = QString::fromLatin1(ops[code - 33]);
        if (di) {
            EndAlpha(0);
            TypeText(op);
        } else {
            PressOperator(op);
        }
        break;
    }
    case 37:
        if (di) {
            EndAlpha(0);
            TypeText(QString(QChar(8)));
        } else {
            BackSpaceKey();
        }
        break;
    case 38:
    case 90:
        if (di) {
            TypedEnter();
        } else {
            PressOperator(QStringLiteral("="));
            CopyIfEqualCopy();
        }
        break;
    case 39:
        if (di) {
            EndAlpha(0);
            TypeText(QStringLiteral("."));
        } else if (mode == ModeDec) {
            PointKey();
        }
        break;
    case 42:
        if (mode == ModeDec) {
            if (di)
                TypeText(QStringLiteral("("));
            else
                MemArithKey(QStringLiteral("+/-"));
        }
        if (mode == ModeTime)
            EnterDigitKey(QStringLiteral("h"));
        break;
    case 43:
        if (mode == ModeDec) {
            if (di)
                InsertCall(QStringLiteral("Sqrt()"));
            else
                SqrtKey();
        }
        break;
    case 44:
        if (mode == ModeDec) {
            if (di)
                TypeText(QStringLiteral("%"));
            else
                PercentKey();
        }
        break;
    case 45: MoveMemCsrUp(0, 4, 1); break;
    case 46:
    case 47: MoveMemCsrDown(0, 4, 1); break;
    case 48: NextBase(); break;
    case 49: PrevBase(); break;
    case 50:
    case 51:
    case 52:
    case 53:
    case 54:
        MemoryKeySteps(int16_t(code - 50));
        MemoryKey(int16_t(code - 50), 1);
        Blit(Area::MemoryPanel);
        break;
    case 55:
    case 56:
    case 57:
    case 58:
    case 59:
        MemoryKeySteps(int16_t(code - 55));
        MemCheckKey(int16_t(code - 55), FaceInput.PressMode);
        break;
    case 60:
    case 61:
    case 62:
    case 63:
    case 64:
        MemoryKeySteps(int16_t(code - 60));
        MemOprKey(int16_t(code - 60), FaceInput.PressMode);
        break;
    case 65:
    case 66:
    case 67:
    case 68:
    case 69: CycleMemLink(int16_t(code - 65), 1, 1); break;
    case 70:
    case 71:
        if (di)
            MainWindowHooks().InsertEditorText(code == 70 ? QStringLiteral(" ^ 2")
                                                          : QStringLiteral(" ^ 3"),
                                               0);
        else
            PowerKey(code == 70 ? 2 : 3);
        break;
    case 72:
        if (di)
            MainWindowHooks().InsertEditorText(QStringLiteral(" ^ "), 0);
        else
            PressOperator(QStringLiteral("^"));
        break;
    case 73:
        if (mode == ModeDec) {
            if (di)
                MainWindowHooks().InsertEditorText(QStringLiteral("Pi()"), 0);
            else
                PiKey();
        }
        break;
    case 74:
    case 75:
    case 76:
    case 77:
    case 78: {
        static const char* const calls[5] = {"Log()", "Ln()", "Sin()", "Cos()", "Tan()"};
        static const char* const times[5] = {"12", "24", "60", "120", "3600"};
        static const char* const bitOps[5] = {"", "XNOR", "AND", "OR", "XOR"};
        static const char* const bitTexts[5] = {"", " Xnor ", " And ", " Or ", " Xor "};
        const int i = code - 74;
        if (mode == ModeDec) {
            if (di)
                InsertCall(QString::fromLatin1(calls[i]));
            else if (i <= 1)
                LogKey(int16_t(i));
            else
                TrigKey(int16_t(i - 2));
        } else if (mode == ModeTime) {
            EnterDigitKey(QString::fromLatin1(times[i]));
        } else if (i == 0) {
            if (di)
                InsertCall(QStringLiteral("Not()"));
            else
                BitShiftKey(QStringLiteral("NOT"));
        } else {
            if (di)
                MainWindowHooks().InsertEditorText(QString::fromLatin1(bitTexts[i]), 0);
            else
                PressOperator(QString::fromLatin1(bitOps[i]));
        }
        break;
    }
    case 79: PowerOff(); break;
    case 80:
    case 110:
    case 111:
        if (code == 80)
            FaceHooks().ToggleBarUp();
        else if (code == 110)
            FaceHooks().ToggleBarUpLeft();
        else
            FaceHooks().ToggleBarUpRight();
        MainWindowHooks().FocusInputTarget();
        break;
    case 81: FaceHooks().ToggleBarDown(); break;
    case 82: FaceHooks().ToggleBarLeft(); break;
    case 83: FaceHooks().ToggleBarRight(); break;
    case 112: FaceHooks().ToggleBarDownLeft(); break;
    case 113: FaceHooks().ToggleBarDownRight(); break;
    case 84: {
        QString none;
        CopyResult(0, none);
        break;
    }
    case 85: PasteToEntry(0, QString()); break;
    case 86:
    case 87:
    case 88:
    case 89: {
        static const char* const keys[4] = {"M+", "M-", "M*", "M/"};
        MemArithKey(QString::fromLatin1(keys[code - 86]));
        break;
    }
    case 91: BackSpaceKey(); break;
    case 92: ToggleClipForm(1); break;
    case 93: ToggleClipSize(1); break;
    case 94: MainWindowHooks().ToggleTopMost(); break;
    case 95:
    case 96:
    case 97:
        if (mode == ModeDec && AngleKeysLive == 1)
            AngleKey(int16_t(code - 95));
        Blit(Area::AngleLamps);
        Blit(Area::DisplayStrip);
        Blit(Area::OperatorLamp);
        break;
    case 98:
    case 99:
    case 100:
    case 101:
    case 102: SwitchBase(int16_t(code - 98)); break;
    case 103:
    case 104:
    case 105:
    case 106: {
        static const char* const ops[4] = {"LEFT", "RIGHT", "SIGN_LEFT", "SIGN_RIGHT"};
        static const char* const texts[4] = {" << ", " >> ", " <<< ", " >>> "};
        if (mode != ModeDec) {
            if (di)
                MainWindowHooks().InsertEditorText(QString::fromLatin1(texts[code - 103]), 0);
            else
                BitShiftKey(QString::fromLatin1(ops[code - 103]));
        }
        break;
    }
    case 107: CheckAllMemories(); break;
    case 108: ClearCheckedMem(); break;
    case 109: ResetMemOprs(1); break;
    case 114: MainWindowHooks().MinimizeMainForm(); break;
    case 115:
    case 119: {
        const QString form = code == 115 ? QStringLiteral("QXClip") : QStringLiteral("QXEnv");
        MainWindowHooks().PlaceFacePopup(0, form, 16, 16, 16, 16, 28);
        break;
    }
    case 116: ResetMemLinks(1); break;
    case 117: CopyCheckedMem(MemRow); break;
    case 118: PasteToCheckedMem(MemRow, 0, QString()); break;
    case 120:
        if (EnvBlock.EnvSlot[Slot::MenuVisible] == 0)
            SwapCalcState(CalcStates[0], CalcStates[1]);
        break;
    case 121:
    case 122:
    case 123:
    case 124:
    case 125:
        MemoryKeySteps(int16_t(code - 121));
        Blit(Area::MemoryPanel);
        MainWindowHooks().HideHint();
        MainWindowHooks().ShowPopUp4();
        break;
    case 126:
    case 127:
        if (mode == ModeDec) {
            if (di)
                InsertCall(code == 126 ? QStringLiteral("税込()") : QStringLiteral("税抜()"));
            else
                TaxKey(int16_t(code - 125), TaxRate);
        }
        break;
    case 128: MainWindowHooks().CenterMainForm(); break;
    case 129:
        SetMessage(QString());
        AllClear(1);
        break;
    case 140:
    case 141:
    case 142:
    case 143:
        if (mode == ModeTime) {
            static const char* const units[4] = {"d", "h", "m", "s"};
            EnterDigitKey(QString::fromLatin1(units[code - 140]));
        }
        break;
    case 145:
    case 146:
    case 147:
    case 148:
        if (mode == ModeTime)
            TimeEqualsKey(int16_t(148 - code));
        CopyIfEqualCopy();
        break;
    case 150:
    case 151:
    case 152:
    case 153:
    case 154: SelectTextMode(int16_t(code - 150), 0); break;
    case 155: MainWindowHooks().ClearFormulaText(); break;
    case 156: MainWindowHooks().SetUndoEdit(); break;
    case 157: PressOperator(QStringLiteral("\\")); break;
    case 158: MainWindowHooks().SendKeyToEditor(38); break;
    case 159: MainWindowHooks().SendKeyToEditor(40); break;
    case 160: MainWindowHooks().SendKeyToEditor(37); break;
    case 161: MainWindowHooks().SendKeyToEditor(39); break;
    case 162: MainWindowHooks().SendKeyToEditor(46); break;
    case 163: TypeText(TextMode == 0 ? QStringLiteral(";") : QStringLiteral(",")); break;
    case 164:
        ProgramKeyFlag = 1;
        TypeText(QString(QChar(10)));
        break;
    case 165: TypeText(QStringLiteral("=")); break;
    case 166: AtSignKey(); break;
    case 167:
        ToggleFlag(DirectInput);
        ShowMessage(QStringLiteral("[数式／電卓接続]を直接入力モードにする(") + MarkText(DirectInput) +
                    QStringLiteral(")"));
        FaceHooks().DrawSignKey();
        MainWindowHooks().FocusInputTarget();
        break;
    case 168: TypeText(QStringLiteral("(")); break;
    case 169: TypeText(QStringLiteral(")")); break;
    case 170: TypedEnter(); break;
    case 172:
        if (mode == ModeTime)
            TimeUnitKey();
        break;
    default: break;
    }
}

}  // namespace

void RunKeyCommand(int16_t code)
{
    if (code < 0)
        return;
    UserAction action;
    DisplayColor = NormalDisplayColor;
    RunCommand(code);
}

void EmptyHandler()
{
}

void TimeUnitKey()
{
    const QString e = Live().RegInp;
    const bool d = e.contains(QLatin1Char('d'));
    const bool h = e.contains(QLatin1Char('h'));
    const bool m = e.contains(QLatin1Char('m'));
    const bool s = e.contains(QLatin1Char('s'));
    QString unit;
    if (d)
        unit.clear();
    else if (!h && !m)
        unit = QStringLiteral("h");
    else if (!h && m)
        unit = s ? QString() : QStringLiteral("s");
    else if (h && !m)
        unit = s ? QString() : QStringLiteral("m");
    else
        unit = s ? QString() : QStringLiteral("s");
    if (!unit.isEmpty())
        EnterDigitKey(unit);
}

void AtSignKey()
{
    EndAlpha(0);
    EditingHooks().SavePrefix();
    EditingHooks().HideCompletion();
    TypeText(QStringLiteral("@"));
}
