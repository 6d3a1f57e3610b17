/*
 * Runs the keypad and formula-bar commands of the calculator on KeypadState[0], the current
 * record, with KeypadState[1] as the single undo step. Digits collect in RegInp; an operator joins
 * them to the formula text, which is formatted, put in the CboFormula box and evaluated into
 * RegMem for the display. LastInpMode tells which register counts: NUM for the typed entry, OPR
 * for the result, OFF after a clear. OprMode holds the pending operator and decides whether the
 * next digit continues the formula or starts a new one. Commands that change the state take the
 * undo snapshot before their changes.
 */
#include "companion/core/CalculatorCore.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "common/NumberStrings.h"
#include "companion/core/CompanionServices.h"
#include "companion/core/DisplayValues.h"
#include "companion/core/FormulaEvaluator.h"
#include "platform/runtime/Decimal.h"
#include "platform/runtime/FreshStart.h"

namespace companion {

// RecallFormula sets this to 0 on entry and to 1 only after it has started the restore timer.
int16_t FormulaRestorePending = 0;

// A fresh start puts it back as the program starts with it.
static const platform::FreshStart fresh(FormulaRestorePending);

namespace {

// Once the list holds 50 entries, AddFormulaHistory drops the one at index 49 before it adds
// another.
constexpr int kHistoryLimit = 50;

const QString kNum = QStringLiteral("NUM");
const QString kOpr = QStringLiteral("OPR");
const QString kOff = QStringLiteral("OFF");

KeypadStateRecord& Current()
{
    return KeypadState[0];
}

// An unused memory holds one space. An empty string counts as filled, so clearing a slot must
// write the space.
bool IsMemoryEmpty(const QString& memory)
{
    return memory == u" ";
}

// Erases the operator mark of the pending operator and shows the one of the new code.
void SetMark(int16_t code)
{
    // The old code is needed to erase its mark, so the erase comes before OprMode changes.
    KeypadStateRecord& s = Current();
    CompanionFaceHooks().EraseOperatorMark(s.OprMode);
    s.OprMode = code;
    CompanionFaceHooks().DrawOperatorMark(code);
}

// Leaves OprMode at -1, no operator at all, which differs from 0, the code of "=".
void EraseMark()
{
    KeypadStateRecord& s = Current();
    CompanionFaceHooks().EraseOperatorMark(s.OprMode);
    s.OprMode = -1;
}

void UpdateMemoryMenus()
{
    CompanionWindowHooks().UpdateMemoryMenus(EnvSettings.MenuVsbl);
}

void ShowZero()
{
    QString zero;
    ShowValue(zero);
}

// Formats a text that holds the caret mark, shows it in the box with the caret where the mark
// ended up, and returns it without the mark.
QString FormatAtCaret(const QString& text)
{
    QString formatted = FormatFormula(text);
    // The position counts from 1, so the caret goes to m - 1; the lower bound keeps a result of 0
    // from giving -1.
    const int m = FindCaretMark(formatted);
    formatted = RemoveCaretMark(formatted);
    // With the mark in front, the first pass did not see the formula's own first character at the
    // start, so the text is formatted once more without the mark.
    if (m == 1)
        formatted = FormatFormula(formatted);
    FormulaBoxControl& box = CboFormula();
    box.SetText(formatted);
    box.SetSelStart(std::max(m - 1, 0));
    return formatted;
}

void PutFormulaWithCaretAtEnd(const QString& formula)
{
    FormulaBoxControl& box = CboFormula();
    box.SetText(formula);
    box.SetSelStart(int(formula.size()));
}

// After "=" in the formula bar: the shown result (changed by `change`) becomes the formula.
template <class Change>
void ResultReplacesFormula(Change change)
{
    KeypadStateRecord& s = Current();
    change(s.RegMem);
    // The formula gets the grouped digits, while RegMem is read back without separators so that it
    // stays a plain number text.
    s.Formula = GroupFormulaDigits(s.RegMem, EnvSettings.CmaFormula);
    s.RegMem = RemoveSeparators_MI(s.Formula);
    PutFormulaWithCaretAtEnd(s.Formula);
}

// Compares with the top entry only; the same text further down the list stays and is added again.
void AddToHistoryTop(const QString& text)
{
    FormulaBoxControl& box = CboFormula();
    if (box.ListCount() == 0 || box.List(0) != text)
        box.AddItem(text, 0);
}

// Here r is the rate as a fraction. For v = 110 and r = 0.1, kind 0 gives the tax contained in v
// (110 - 110 / 1.1 = 10), kind 1 the tax on v (11), kind 2 v with tax (121) and kind 3 v without
// it (100). A decimal step without a result gives nullopt.
std::optional<platform::Decimal> TaxOf(int kind, const platform::Decimal& v,
                                       const platform::Decimal& r)
{
    using namespace platform;
    const auto onePlusR = DecAdd(Decimal(1), r);
    if (!onePlusR)
        return std::nullopt;
    switch (kind) {
    case 0: {
        const auto net = DecDiv(v, *onePlusR);
        return net ? DecSub(v, *net) : std::nullopt;
    }
    case 1:
        return DecMul(v, r);
    case 2:
        return DecMul(v, *onePlusR);
    case 3:
        return DecDiv(v, *onePlusR);
    default:
        return v;
    }
}

}  // namespace

// The code is the position in the symbol list: "=" 0, "+" 1, "-" 2, up to "^" 7. Unknown or longer
// text also gives 0, so the caller cannot tell it from "=".
int16_t OperatorCode(const QString& op)
{
    static const QString symbols = QStringLiteral("=+-*/\\%^");
    if (op.size() != 1)
        return 0;
    const qsizetype code = symbols.indexOf(op[0]);
    return code < 0 ? 0 : int16_t(code);
}

// Codes outside 0 to 7, such as the -1 of EraseMark, give an empty text.
QString OperatorSymbol(int16_t code)
{
    static const QString symbols = QStringLiteral("=+-*/\\%^");
    if (code < 0 || code > 7)
        return QString();
    return QString(symbols[code]);
}

QString CalcFormulaText(const QString& text)
{
    return EvaluateFormula(FormatFormula(text));
}

void SnapshotUndo()
{
    // The box can hold text that Formula does not have yet, so it is read first. Each call
    // overwrites the previous undo step.
    KeypadState[0].Formula = CboFormula().Text();
    KeypadState[1] = KeypadState[0];
}

// Exchanges the records instead of copying, so a second call with the same records redoes the
// step. The old mark is erased while its code is still in current, and the new one is drawn after
// the repaint. The memory menus follow because the memories are part of the record.
void SwapUndo(KeypadStateRecord& current, KeypadStateRecord& undo)
{
    CompanionFaceHooks().EraseOperatorMark(current.OprMode);
    std::swap(current, undo);
    CboFormula().SetText(FormatFormula(current.Formula));
    CompanionFaceHooks().HideMemoryPanel(1);
    CompanionFaceHooks().RepaintFace();
    ShowCurrentValue();
    CompanionFaceHooks().DrawOperatorMark(current.OprMode);
    UpdateMemoryMenus();
}

// True when `typed` must not be added to the entry; a key of several digits is refused whole. A
// leading minus is allowed for through neg and costs no digit.
bool IsInputFull(const KeypadStateRecord& record, const QString& typed)
{
    const QString& entry = record.RegInp;
    const int neg = entry.startsWith(u'-') ? 1 : 0;
    const int digits = DisplayDigits;
    const qsizetype point = entry.indexOf(u'.');
    if (FormatDisplayText(entry).size() > digits + neg)
        return true;
    // With MaxDec 3, the entry "1.25" still takes "0", but "00" would make four decimals and is
    // refused.
    if (point >= 0 && (entry.size() - point - 1) + typed.size() > EnvSettings.MaxDec)
        return true;
    if (point >= 0 && entry.size() + typed.size() > digits + neg)
        return true;
    // A decimal point is exempt, since it adds no integer digit: an entry at MaxInt digits can
    // still get its point.
    if (point < 0 && typed != u"." && entry.size() + typed.size() > EnvSettings.MaxInt + neg)
        return true;
    return FormatDisplayText(entry + typed).size() > digits + neg + 1;
}

void EnterDigits(const QString& digits)
{
    KeypadStateRecord& s = Current();
    // After a pending operator only the entry starts anew and the formula stays. After "=" (code
    // 0) the calculation is finished, so everything is reset and the old formula goes to the
    // history. This precedes the fullness test, which would otherwise measure the old number.
    if (s.LastInpMode == kOpr) {
        if (s.OprMode != 0)
            s.RegInp.clear();
        else
            ResetRegisters();
    }
    if (IsInputFull(s, digits))
        return;
    if (s.RegInp.contains(u'.')) {
        if (s.RegInp == u".")
            s.RegInp = QStringLiteral("0.") + digits;
        else
            s.RegInp += digits;
    } else {
        // Keeps leading zeros out: "00" on an empty entry gives "0", and "5" after "0" gives "5",
        // not "05".
        const bool zeroFirst = digits.startsWith(u'0');
        if (s.RegInp.isEmpty() && zeroFirst)
            s.RegInp = QStringLiteral("0");
        else if (s.RegInp == u"0" && zeroFirst)
            s.RegInp = QStringLiteral("0");
        else if (s.RegInp == u"0")
            s.RegInp = digits;
        else
            s.RegInp += digits;
    }
    ShowInputText(s);
    s.LastInpMode = kNum;
}

void EnterDecimalPoint()
{
    KeypadStateRecord& s = Current();
    if (s.LastInpMode == kOpr) {
        if (s.OprMode != 0) {
            s.LastInpMode = kNum;
            s.RegInp.clear();
        } else {
            ResetRegisters();
        }
    }
    // A second press directly after the point takes it back ("12." becomes "12"); a point further
    // inside the entry makes the key do nothing.
    if (s.RegInp.endsWith(u'.')) {
        s.RegInp.chop(1);
        return;
    }
    if (s.RegInp.contains(u'.'))
        return;
    s.RegInp += u'.';
    ShowInputText(s);
    s.LastInpMode = kNum;
}

// Joins the constant or box formula, the entry and the operator, then evaluates. "5", "+", "3",
// "=" passes through "5+" to "5+3=", before any automatic brackets.
void EnterOperator(const QString& op)
{
    KeypadStateRecord& s = Current();
    FormulaBoxControl& box = CboFormula();
    SnapshotUndo();
    // With no formula in the box, the last result becomes the entry, so the operator continues
    // from it.
    if (box.Text().isEmpty() && s.LastInpMode == kOpr) {
        s.Formula.clear();
        s.LastInpMode = kNum;
        s.RegInp = s.RegMem;
    }
    const int16_t code = OperatorCode(op);
    // Pressing the same operator twice keeps the formula as a constant: after "5", "+", "+", the
    // entries "3", "=" and then "4", "=" give 5+3 and 5+4. The test needs the previous OprMode, so
    // it must precede SetMark.
    if (EnvSettings.Constant != 0 && s.ConstOpr == 0 && code == s.OprMode &&
        s.LastInpMode == kOpr && s.OprMode != 0) {
        s.ConstOpr = s.OprMode;
        s.ConstFormula = box.Text();
    }
    SetMark(code);
    QString working = RemoveSpaces_MI(s.ConstOpr != 0 ? s.ConstFormula : box.Text());
    QString formula;
    if (s.LastInpMode == kNum) {
        // A negative entry after "-" or "%" would lose its sign when the formatter collapses
        // the two operators (5 - -3 would become 5 - 3), so it goes in brackets there even
        // when brackets around negative entries are off.
        const bool signWouldMerge = working.endsWith(u'-') || working.endsWith(u'%');
        if (s.RegInp.startsWith(u'-') && !working.isEmpty() &&
            (EnvSettings.AutoParEnbl != 0 || signWouldMerge))
            formula = working + u'(' + s.RegInp + u')' + op;
        else
            formula = working + s.RegInp + op;
        if (op == u"=" && formula != u"=" && EnvSettings.AutoParEnbl != 0)
            formula = u'(' + formula + u')';
    } else {
        // An "=" straight after an operator replaces it: "5+" becomes "5=".
        if (op == u"=" && !working.isEmpty() && IsOperatorChar_MI(working.right(1)))
            working.chop(1);
        if (s.ConstOpr != 0) {
            formula = box.Text() + op;
            if (op == u"=")
                s.ConstOpr = 0;
        } else {
            formula = working + op;
        }
    }
    s.Formula = FormatFormula(formula);
    box.SetText(s.Formula);
    s.RegMem = EvaluateFormula(s.Formula);
    ShowValue(s.RegMem);
    s.LastInpMode = kOpr;
    if (op == u"=") {
        if (EnvSettings.EqualCopy != 0)
            CopyValue();
        AddFormulaHistory();
    }
    // Another operator ends the constant, but only after its formula was built; "=" has code 0 and
    // leaves it in force for the next entry.
    if (s.OprMode != 0 && s.OprMode != s.ConstOpr)
        s.ConstOpr = 0;
}

// Inserts the operator at the caret, with the caret mark behind it so that FormatAtCaret can find
// the place again after formatting. In an empty box only "-" can start a formula; any other
// operator is put behind the current entry or result, without evaluation.
void EnterFormulaOperator(const QString& op)
{
    KeypadStateRecord& s = Current();
    FormulaBoxControl& box = CboFormula();
    SnapshotUndo();
    SetMark(OperatorCode(op));
    if (op == u"-" || !box.Text().isEmpty()) {
        const QString working = ToHalfWidthFormula(box.Text());
        s.Formula = FormatAtCaret(InsertAtPos(box.SelStart() + 1, op + CaretMark, working));
        s.RegMem = EvaluateFormula(s.Formula);
        ShowValue(s.RegMem);
        s.LastInpMode = kOpr;
        if (op == u"=" && EnvSettings.EqualCopy != 0)
            CopyValue();
        return;
    }
    const QString value = s.LastInpMode == kOpr ? s.RegMem : s.RegInp;
    s.Formula = FormatFormula(value + OperatorSymbol(OperatorCode(op)));
    PutFormulaWithCaretAtEnd(s.Formula);
}

// Works like the insertion in EnterFormulaOperator but leaves the operator mark alone. LastInpMode
// becomes OPR because the display now shows RegMem.
void InsertIntoFormula(const QString& text)
{
    KeypadStateRecord& s = Current();
    FormulaBoxControl& box = CboFormula();
    SnapshotUndo();
    s.Formula = FormatAtCaret(InsertAtPos(box.SelStart() + 1, text + CaretMark, box.Text()));
    s.RegMem = EvaluateFormula(s.Formula);
    ShowValue(s.RegMem);
    s.LastInpMode = kOpr;
}

void EnterSignOrParen(const QString& key)
{
    KeypadStateRecord& s = Current();
    FormulaBoxControl& box = CboFormula();
    const bool formulaBar = s.InputMode != 0;
    if (key == u"+/-") {
        // While a number is typed on the keypad, only the entry changes sign. Otherwise the
        // formula is finished with "=" and its negated result replaces it: "5+3" becomes "-8".
        if (!formulaBar && s.LastInpMode == kNum) {
            NegateText(s.RegInp);
            return;
        }
        EnterFormulaOperator(QStringLiteral("="));
        ResultReplacesFormula([](QString& value) { NegateText(value); });
        if (!formulaBar)
            s.RegInp = s.RegMem;
        return;
    }
    if (key != u"(" && key != u")")
        return;
    if (formulaBar) {
        // Replacing a selection changes only the box; nothing is evaluated, and the next
        // SnapshotUndo takes the text into Formula.
        if (box.SelLength() > 0) {
            const int start = box.SelStart();
            const QString text = box.Text();
            box.SetText(text.left(start) + key + text.mid(start + box.SelLength()));
            box.SetSelStart(start + 1);
        } else {
            InsertIntoFormula(key);
        }
        return;
    }
    // With automatic brackets on, EnterOperator sets them itself, so the keypad's bracket keys do
    // nothing.
    if (EnvSettings.AutoParEnbl != 0)
        return;
    s.Formula = box.Text() + key;
    box.SetText(s.Formula);
}

// Changes the text in place and shows it. The error result "?" has no sign and becomes empty.
void NegateText(QString& value)
{
    if (value.startsWith(u'-'))
        value = value.mid(1);
    else if (value.isEmpty() || value == u"?")
        value.clear();
    else
        value.prepend(u'-');
    ShowValue(value);
}

void BackSpaceEntry()
{
    KeypadStateRecord& s = Current();
    if (s.LastInpMode == kNum) {
        DropLastDigit();
    } else if (s.LastInpMode == kOpr) {
        // A shown result becomes the entry and loses its last digit, so "128" turns into "12". The
        // formula and operator that led to it no longer fit and are dropped.
        s.LastInpMode = kNum;
        s.RegInp = s.RegMem;
        s.RegMem.clear();
        DropLastDigit();
        s.Formula.clear();
        CboFormula().SetText(QString());
        EraseMark();
    }
}

void DropLastDigit()
{
    KeypadStateRecord& s = Current();
    if (!s.RegInp.isEmpty()) {
        const QChar last = s.RegInp.back();
        s.RegInp.chop(1);
        // A point goes together with the digit before it: "12." becomes "1". A minus left alone is
        // removed below.
        if (last == u'.' && !s.RegInp.isEmpty())
            s.RegInp.chop(1);
        if (s.RegInp == u"-")
            s.RegInp.clear();
    }
    ShowInputText(s);
}

// The first clear drops only the typed entry and keeps the formula and pending operator. It leaves
// LastInpMode at OFF, so a second clear resets everything.
void ClearEntry()
{
    KeypadStateRecord& s = Current();
    if (s.LastInpMode != kNum) {
        ResetRegisters();
        return;
    }
    SnapshotUndo();
    s.LastInpMode = kOff;
    ShowZero();
    s.RegInp.clear();
}

// The snapshot comes before the registers are emptied, and the history entry before the box is,
// since both read the box text. ConstOpr stays, which lets a constant survive the reset before the
// next entry.
void ResetRegisters(int16_t show)
{
    KeypadStateRecord& s = Current();
    SnapshotUndo();
    s.RegInp.clear();
    s.RegMem.clear();
    s.LastInpMode = kOff;
    if (show != 0)
        ShowZero();
    EraseMark();
    AddFormulaHistory();
    s.Formula.clear();
    CboFormula().SetText(QString());
}

void AllClear()
{
    KeypadStateRecord& s = Current();
    // Cleared ahead of the snapshot in ResetRegisters, so undo does not bring the constant back.
    s.ConstOpr = 0;
    s.ConstFormula.clear();
    ResetRegisters(1);
}

void AddFormulaHistory()
{
    FormulaBoxControl& box = CboFormula();
    const QString text = box.Text();
    if (RemoveSpaces_MI(text).isEmpty())
        return;
    if (box.ListCount() >= kHistoryLimit)
        box.RemoveItem(kHistoryLimit - 1);
    AddToHistoryTop(text);
}

// One key both stores and recalls. A typed entry or a finished result is stored. With an operator
// pending, a filled memory is recalled as the next operand, and an empty one takes RegMem. After a
// clear it can only recall. Where there is nothing to recall or store, it beeps.
void RecallMemory(int n)
{
    if (n < 0 || n > 2)
        return;
    KeypadStateRecord& s = Current();
    const auto store = [&s, n](const QString& value) {
        SnapshotUndo();
        s.MemReg[n] = value;
        UpdateMemoryMenus();
    };
    const auto recall = [&s, n]() {
        SnapshotUndo();
        s.RegInp = s.MemReg[n];
        ShowValue(s.RegInp);
        s.LastInpMode = kNum;
    };
    if (s.LastInpMode == kNum) {
        store(s.RegInp);
    } else if (s.LastInpMode == kOpr && s.OprMode == 0) {
        store(s.RegMem);
    } else if (s.LastInpMode == kOpr) {
        if (!IsMemoryEmpty(s.MemReg[n]))
            recall();
        else if (!s.RegMem.isEmpty())
            store(s.RegMem);
        else
            CompanionWindowHooks().Beep();
    } else {
        if (!IsMemoryEmpty(s.MemReg[n]))
            recall();
        else
            CompanionWindowHooks().Beep();
    }
}

void AddToMemory(int n, const QString& sign)
{
    if (n < 0 || n > 2)
        return;
    KeypadStateRecord& s = Current();
    // After a clear there is no current value to add.
    if (s.LastInpMode == kOff)
        return;
    SnapshotUndo();
    const QString value = s.LastInpMode == kNum ? s.RegInp : s.RegMem;
    const QString memory = IsMemoryEmpty(s.MemReg[n]) ? QString() : s.MemReg[n];
    s.MemReg[n] = ApplyBinaryOp(memory, value, sign);
    UpdateMemoryMenus();
}

void ClearMemorySlot(int n)
{
    if (n < 0 || n > 2)
        return;
    Current().MemReg[n] = QStringLiteral(" ");
    if (MemoryPanelShown != 0)
        CompanionFaceHooks().DrawPanelMemory(int16_t(n), u'M' + QString::number(n + 1), 0);
    UpdateMemoryMenus();
}

void ClearAllMemories()
{
    // One snapshot covers all three slots, so a single undo restores them together;
    // ClearMemorySlot takes none itself.
    SnapshotUndo();
    for (int n = 0; n < 3; ++n)
        ClearMemorySlot(n);
}

// The rate is in percent, so 10 becomes 0.1. A failed calculation leaves "?" in value; a kind
// outside 0 to 3 leaves it unchanged.
void ComputeTax(int kind, QString& value, int16_t rate)
{
    if (kind < 0 || kind > 3)
        return;
    const auto r = platform::DecDiv(platform::Decimal(rate), platform::Decimal(100));
    const auto result = r ? TaxOf(kind, ToDecimal(value), *r) : std::nullopt;
    if (!result) {
        value = QStringLiteral("?");
        return;
    }
    QString text = NumText(*result);
    value = ExpandExponent_MI(text);
}

void EnterTax(int kind, int16_t rate)
{
    KeypadStateRecord& s = Current();
    SnapshotUndo();
    // In the formula bar the formula is evaluated first and the tax result replaces it. On the
    // keypad only the register on display changes, and the formula stays.
    if (s.InputMode != 0) {
        EnterFormulaOperator(QStringLiteral("="));
        ResultReplacesFormula([kind, rate](QString& value) {
            ComputeTax(kind, value, rate);
            ShowValue(value);
        });
    } else if (s.LastInpMode != kNum) {
        ComputeTax(kind, s.RegMem, rate);
        ShowValue(s.RegMem);
    } else {
        ComputeTax(kind, s.RegInp, rate);
        ShowValue(s.RegInp);
    }
}

void RecallFormula()
{
    KeypadStateRecord& s = Current();
    FormulaBoxControl& box = CboFormula();
    const int chosen = box.ListIndex();
    if (chosen < 0 || chosen >= box.ListCount())
        return;
    FormulaRestorePending = 0;
    // Copied directly, because SnapshotUndo would overwrite Formula with the box text, and the
    // earlier formula is still needed below.
    KeypadState[1] = KeypadState[0];
    const QString entry = box.List(chosen);
    box.RemoveItem(chosen);
    // With an operator pending, the chosen formula's value is appended: "5+" and the entry "2*3="
    // give "5+6". The entry returns to the list first, then the combined formula goes above it.
    if (s.OprMode != 0 && s.OprMode != -1) {
        AddToHistoryTop(entry);
        s.Formula += CalcFormulaText(entry);
    } else {
        s.Formula = entry;
    }
    AddToHistoryTop(s.Formula);
    s.LastInpMode = kOpr;
    // Marks the calculation as finished, so the next digit starts a new one. It must follow the
    // test of the pending operator above.
    SetMark(0);
    s.Formula = FormatAtCaret(InsertAtPos(box.SelStart() + 1, QString(CaretMark), s.Formula));
    s.RegMem = EvaluateFormula(s.Formula);
    ShowValue(s.RegMem);
    CompanionWindowHooks().StartFormulaRestoreTimer();
    FormulaRestorePending = 1;
    if (EnvSettings.EqualCopy != 0)
        CopyValue();
}

}  // namespace companion
