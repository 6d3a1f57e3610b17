// The five memories: the memory key (store, recall, combine with the operator mark), the
// TOTAL and JOIN links, clearing, the operator, check and link marks and their painting; the
// memory row selection, the check-all key and the memory arithmetic keys.
#include <QStringList>

#include "common/BaseConversion.h"
#include "common/services/EditingServices.h"
#include "common/NumberStrings.h"
#include "common/Settings.h"
#include "common/TextHelpers.h"
#include "common/services/FaceServices.h"
#include "common/services/KeyCatcherKeys.h"
#include "common/services/MainWindowServices.h"
#include "formula/Literals.h"
#include "keypad/Keypad.h"
#include "keypad/KeypadInternal.h"

using namespace keypad_detail;

namespace {

// A single blank is the mark ClearMemory leaves in a cleared memory. A zero-length text fails this
// test, so callers that must catch it too also ask isEmpty().
bool Empty(const QString& m)
{
    return m == QLatin1String(" ");
}

// Row 0 sits 44 pixels below the panel's top and rows follow every 28, so row 4 starts at 156. In
// PanelOrigin the second index 0 is the vertical and 1 the horizontal coordinate.
int Top1(int row)
{
    return PanelOrigin[1][0] + 44 + 28 * row;
}

const QString MarkFont = QStringLiteral("標準明朝");

// A mark drawn with shadow: black one pixel right and down, then white.
void DrawShadowed(int32_t x, int32_t y, const QString& text, double size, const QString& font,
                  int32_t boxWidth, int32_t boxHeight, bool shadow)
{
    // The shadow goes first so that the white text ends up on top of it.
    if (shadow)
        FaceHooks().DrawTextAt(x + 1, y + 1, text, size, 0, font, 0, 0, boxWidth, boxHeight);
    FaceHooks().DrawTextAt(x, y, text, size, 0xFFFFFF, font, 0, 0, boxWidth, boxHeight);
}

void BlankOprBox(int16_t row)
{
    // Marks are drawn as text over the picture, so the old one has to be covered with this patch
    // before a different mark is drawn, or both would show.
    FaceHooks().CopyFromScreenDC(181, 326 + 28 * row, PanelOrigin[1][1] + 10, Top1(row), 15, 23);
}

void DrawOprMark(int16_t row, bool shadow)
{
    DrawShadowed(PanelOrigin[1][1] + 25, Top1(row), MemOprMark(Live().MemOpr[row]), 10, MarkFont,
                 15, 23, shadow);
}

void BlankLinkCell(int16_t row)
{
    FaceHooks().CopyFromScreenDC(115, 326 + 28 * row, PanelOrigin[3][1] + 65,
                                 PanelOrigin[3][0] + 276 + 28 * row, 41, 23);
}

// Shows a memory value in its row: written in the current base, fitted, read back as decimal.
void ShowInRow(QString& m, int16_t mode)
{
    // The caller's own register makes the round trip: whatever text ShowPopupMemValue leaves in m
    // is what the memory holds afterwards.
    m = DecToBase(CalcMode, m);
    ShowPopupMemValue(m, mode);
    m = BaseToDec(CalcMode, m);
}

// Types a memory value (or recalls it into the entry).
void RecallOrType(int16_t row)
{
    CalcState& s = Live();
    // Works on a copy, so conversion and typing leave the stored decimal value as it is.
    QString m = s.MemReg[row];
    if (DirectInputActive()) {
        QString v = DecToBase(CalcMode, m);
        TypeMemToEditor(v);
        return;
    }
    // The recalled value becomes the entry and LastInpMode turns to NUM, so a following memory key
    // combines this entry with its memory instead of recalling again.
    s.RegInp = DecToBase(CalcMode, m);
    DisplayValue(s.RegInp);
    Blit(Area::DisplayStrip);
    Blit(Area::OperatorLamp);
    s.LastInpMode = QStringLiteral("NUM");
}

}  // namespace

QString MemOprMark(int16_t opr)
{
    // The index is the operator code kept in MemOpr. MemArithKey relies on the same order, so a
    // new operator must be added in both places. Codes outside 0 to 4 show as the full-width
    // blank.
    static const char16_t marks[5] = {u'　', u'＋', u'－', u'×', u'÷'};
    return (opr >= 0 && opr <= 4) ? QString(QChar(marks[opr])) : QString(QChar(u'　'));
}

QString MemCheckMarkText(int16_t chk)
{
    return chk == 1 ? QStringLiteral("○") : QStringLiteral("　");
}

QString MemLinkMark(int16_t link)
{
    if (link == 1)
        return QStringLiteral("TOTAL");
    if (link == 2)
        return QStringLiteral("JOIN");
    return QStringLiteral(" ");
}

// LastInpMode picks the action. OFF recalls the memory; NUM stores the entry or combines it by the
// row's mark; OPR combines the result in RegMem when OprMode is 0, and otherwise fills an empty
// memory from RegMem or recalls a filled one. With memory 10, mark × and entry 5 the memory
// becomes 50. SetMemSlotPointer repeats these cases for the pointer shape, so change both
// together.
void MemoryKey(int16_t row, int16_t mode)
{
    if (row < 0 || row > 4)
        return;
    CalcState& s = Live();
    PopupArg = row;
    // With the error value in either register the key does nothing, and OprMode stays as it was.
    if (s.RegMem == QLatin1String("?") || s.RegInp == QLatin1String("?"))
        return;
    const int16_t before = s.OprMode;
    bool recalled = false;
    QString& m = s.MemReg[row];
    if (s.LastInpMode == QLatin1String("OFF")) {
        if (Empty(m)) {
            SystemBeep();
        } else {
            RecallOrType(row);
            recalled = true;
        }
    } else if (s.LastInpMode == QLatin1String("NUM")) {
        // The blank of a cleared memory is not a number, so the entry replaces it instead of being
        // combined with it. RegInp is in digits of the current base and has to be turned into
        // decimal first.
        if (!Empty(m))
            ApplyOperator(m, BaseToDec(CalcMode, s.RegInp), s.MemOpr[row]);
        else
            m = BaseToDec(CalcMode, s.RegInp);
        ShowInRow(m, mode);
    } else if (s.LastInpMode == QLatin1String("OPR") && s.OprMode == 0) {
        // RegMem is already decimal text, so it needs no base conversion here.
        ApplyOperator(m, s.RegMem, s.MemOpr[row]);
        ShowInRow(m, mode);
    } else if (s.LastInpMode == QLatin1String("OPR")) {
        // An operator is waiting for its second operand, so a filled memory supplies that operand
        // and its own mark plays no part.
        if (Empty(m)) {
            if (s.RegMem.isEmpty()) {
                SystemBeep();
            } else {
                m = s.RegMem;
                ShowInRow(m, mode);
            }
        } else {
            RecallOrType(row);
            recalled = true;
        }
    }
    // A recall keeps the pending operator, so after "5 +" the recalled value can serve as the
    // second operand. The other paths end the operation with 0.
    s.OprMode = recalled ? before : int16_t(0);
}

// Runs through the five rows after a calculation and passes RegMem on by the row's link: 1 adds it
// to the memory, 2 hands it to ApplyOperator with code 0, or stores it when the memory is empty.
void ApplyMemLinks()
{
    CalcState& s = Live();
    const QString remembered = s.LastInpMode;
    for (int16_t n = 0; n < 5; ++n) {
        // A TOTAL row leaves LastInpMode at OPR, so it is put back before the next row is handled.
        s.LastInpMode = remembered;
        if (s.Link[n] == 1 && s.OprMode == 0) {
            // Mark 1 together with OPR and OprMode 0 steers MemoryKey into the branch that adds
            // RegMem: memory 10 and result 5 give 15. The row keeps the plus mark afterwards.
            SetMemOpr(n, 1, 1);
            s.LastInpMode = QStringLiteral("OPR");
            MemoryKey(n, 0);
        } else if (s.Link[n] == 2) {
            SetMemOpr(n, 0, 1);
            QString& m = s.MemReg[n];
            if (!m.isEmpty() && !Empty(m))
                ApplyOperator(m, s.RegMem, 0);
            else
                m = s.RegMem;
            // ShowPopupMemValue has no row parameter; PopupArg is set before the call, as
            // MemoryKey does.
            PopupArg = n;
            // The conversion works on a copy, so unlike in ShowInRow the memory keeps its decimal
            // text whatever the display does with it.
            QString shown = DecToBase(CalcMode, m);
            ShowPopupMemValue(shown, 0);
        }
    }
    s.LastInpMode = remembered;
}

// Stores the blank that marks an empty memory and shows its label, "Memory1" for row 0. On the
// fixed face this draws into the picture only; a caller that wants it on the screen follows with
// Blit, as ClearCheckedMem does.
void ClearMemory(int16_t row)
{
    if (row < 0 || row > 4)
        return;
    Live().MemReg[row] = QStringLiteral(" ");
    const QString label = QStringLiteral("Memory%1").arg(row + 1);
    ShownMemText[row] = label;
    if (FixedFace()) {
        FaceHooks().CopyFromScreenDC(205, 326 + 28 * row, PanelOrigin[1][1] + 34, Top1(row), 161,
                                     23);
        DrawFittedText(161, PanelOrigin[1][1] + 195, Top1(row), label, MemFontSize, 0xFFFFFF,
                       QStringLiteral("Times New Roman"), 1, 0, 161, 23);
    } else {
        // Labels use alignment 2 and values alignment 1 (see DrawMemValue), so both painters have
        // to set it every time.
        FaceHooks().SetFaceButtonAlign(PanelMemory, row, 2);
        FaceHooks().SetFaceButtonCaption(PanelMemory, row, label, 1);
    }
}

void ClearAllMemory()
{
    for (int16_t n = 0; n < 5; ++n)
        ClearMemory(n);
}

void ClearCheckedMem()
{
    // The undo copy must be taken before the first memory is cleared.
    SaveUndoState();
    bool any = false;
    for (int16_t n = 0; n < 5; ++n) {
        if (Live().MemChk[n] == 1) {
            ClearMemory(n);
            any = true;
        }
    }
    // Without a check mark the key acts on the selected row.
    if (!any)
        ClearMemory(MemRow);
    UpdateDisplayStage();
    RefreshMemories();
    Blit(Area::MemoryPanel);
}

void MemOprKey(int16_t row, int16_t)
{
    PopupArg = row;
    CycleMemOpr(row);
    if (MarkPopupPending == 1) {
        MainWindowHooks().ResizePopupForm(QStringLiteral("QXOpr"));
        if (FixedFace())
            MainWindowHooks().PlaceFacePopup(row, QStringLiteral("QXOpr"), 258, 74, 148, 36, 28);
        else
            PlacePopupBesidePressedKey(QStringLiteral("QXOpr"), -12);
    }
    // The request holds for one key press; left at 1, the next mark key would open the popup
    // again.
    MarkPopupPending = 0;
}

void CycleMemOpr(int16_t row)
{
    if (row < 0 || row > 4)
        return;
    int16_t& o = Live().MemOpr[row];
    // The codes run 0, 1, 2, 3, 4 and back to 0.
    o = o > 3 ? int16_t(0) : int16_t(o + 1);
    if (FixedFace()) {
        BlankOprBox(row);
        DrawOprMark(row, false);
        Blit(Area::MemoryPanel);
    } else {
        // The memory panel's buttons come in groups of five: 0 to 4 the values, 5 to 9 the
        // operator marks, 10 to 14 the check marks.
        FaceHooks().SetFaceButtonCaption(PanelMemory, int16_t(5 + row), MemOprMark(o), 1);
    }
}

// Sets the mark directly and draws it without a Blit, so several rows can be set before one copy
// to the screen. The repaint argument matters on the skinned face only.
void SetMemOpr(int16_t row, int16_t opr, int16_t repaint)
{
    if (row < 0 || row > 4)
        return;
    Live().MemOpr[row] = opr;
    if (FixedFace()) {
        BlankOprBox(row);
        DrawOprMark(row, true);
    } else {
        FaceHooks().SetFaceButtonCaption(PanelMemory, int16_t(5 + row), MemOprMark(opr), repaint);
    }
}

void ResetMemOprs(int16_t repaint)
{
    for (int16_t n = 0; n < 5; ++n) {
        Live().MemOpr[n] = 0;
        // Mark 0 is a blank, so on the fixed face wiping the box is enough.
        if (FixedFace())
            BlankOprBox(n);
        else
            FaceHooks().SetFaceButtonCaption(PanelMemory, int16_t(5 + n), MemOprMark(0), repaint);
    }
    Blit(Area::MemoryPanel);
}

void ToggleMemCheck(int16_t row)
{
    if (row < 0 || row > 4)
        return;
    int16_t& c = Live().MemChk[row];
    c = c == 1 ? int16_t(0) : int16_t(1);
    if (FixedFace()) {
        BlankCheckBox(row);
        DrawShadowed(PanelOrigin[1][1] + 221, Top1(row), MemCheckMarkText(c), 8, MarkFont, 15, 23,
                     false);
    } else {
        FaceHooks().SetFaceButtonCaption(PanelMemory, int16_t(10 + row), MemCheckMarkText(c), 1);
    }
}

// On the fixed face the mark is added to the picture without wiping the box; that is the job of
// BlankCheckBox.
void DrawMemCheckMark(int16_t row, int16_t repaint)
{
    if (row < 0 || row > 4)
        return;
    const QString mark = MemCheckMarkText(Live().MemChk[row]);
    if (FixedFace())
        DrawShadowed(PanelOrigin[1][1] + 221, Top1(row), mark, 8, MarkFont, 15, 23, true);
    else
        FaceHooks().SetFaceButtonCaption(PanelMemory, int16_t(10 + row), mark, repaint);
}

void BlankCheckBox(int16_t row)
{
    if (FixedFace())
        FaceHooks().CopyFromScreenDC(375, 326 + 28 * row, PanelOrigin[1][1] + 204, Top1(row), 15,
                                     23);
    else
        FaceHooks().SetFaceButtonCaption(PanelMemory, int16_t(10 + row), QStringLiteral("　"), 1);
}

// With a step other than 0 the link moves from none to JOIN, to TOTAL and back to none (0, 2, 1,
// 0); the sign and size of the step do not matter. Step 0 redraws the present link without
// changing it.
void CycleMemLink(int16_t row, int16_t step, int16_t repaint)
{
    if (row < 0 || row > 4)
        return;
    int16_t& l = Live().Link[row];
    if (step != 0) {
        l = l > 0 ? int16_t(l - 1) : int16_t(2);
        if (FixedFace())
            BlankLinkCell(row);
    }
    if (FixedFace()) {
        DrawShadowed(PanelOrigin[3][1] + 106, PanelOrigin[3][0] + 276 + 28 * row, MemLinkMark(l),
                     10, QStringLiteral("ＭＳ 明朝"), 41, 23, true);
        // Redraws with step 0 leave the copy to the caller, so ResetMemLinks can paint five cells
        // and copy once.
        if (step != 0)
            Blit(Area::LinkCells);
    } else {
        FaceHooks().SetFaceButtonCaption(PanelLinks, row, MemLinkMark(l), repaint);
    }
}

void ResetMemLinks(int16_t repaint)
{
    for (int16_t n = 0; n < 5; ++n) {
        Live().Link[n] = 0;
        if (FixedFace())
            BlankLinkCell(n);
        CycleMemLink(n, 0, FixedFace() ? int16_t(1) : repaint);
    }
    Blit(Area::LinkCells);
}

void DrawMemValue(QString& text, int16_t row)
{
    // Limited to decimal because "e" is a digit in hexadecimal. A text such as 1.5e+20 becomes
    // 1.5E+20 with one blank behind it; the caller's text changes too, even when the row is then
    // refused.
    if (text.contains(QLatin1Char('e'), Qt::CaseInsensitive) && CalcMode == ModeDec &&
        ExponentMode == 1)
        text = TrimBlanks(text.toUpper()) + QLatin1Char(' ');
    if (row < 0 || row > 4)
        return;
    ShownMemText[row] = text;
    if (FixedFace()) {
        FaceHooks().CopyFromScreenDC(205, 326 + 28 * row, PanelOrigin[1][1] + 34, Top1(row), 161,
                                     23);
        DrawFittedText(161, PanelOrigin[1][1] + 195, Top1(row), text, MemFontSize, 0xFFFFFF,
                       QStringLiteral("ＭＳ 明朝"), 1, 0, 0, 23);
    } else {
        FaceHooks().SetFaceButtonAlign(PanelMemory, row, 1);
        FaceHooks().SetFaceButtonCaption(PanelMemory, row, text, 1);
    }
}

void RefreshMemories()
{
    for (int16_t n = 0; n < 5; ++n) {
        const QString m = Live().MemReg[n];
        // Both forms of empty get the label, and ClearMemory turns a zero-length memory into the
        // single blank that Empty recognises.
        if (Empty(m) || m.isEmpty()) {
            ClearMemory(n);
        } else {
            QString v = DecToBase(CalcMode, ExpandExponent(m, 0));
            ShowMemValue(v, n);
        }
    }
}

void RedrawMemoryPanel()
{
    // The capacity for the current base is set before RefreshMemories fits the values to it.
    SetDisplayCapacity(CalcMode);
    for (int16_t n = 0; n < 5; ++n)
        SetMemOpr(n, Live().MemOpr[n], 1);
    for (int16_t n = 0; n < 5; ++n)
        DrawMemCheckMark(n, 1);
    RefreshMemories();
}

// Predicts what MemoryKey would do with the row: 5 where it would recall, 2 where it would write
// to the memory, 12 where it would beep or return.
void SetMemSlotPointer(int16_t row)
{
    if (KeyDownState() != 0 || row < 0 || row > 4)
        return;
    const CalcState& s = Live();
    const bool filled = !Empty(s.MemReg[row]);
    // Stays -1 for a LastInpMode not handled below, and the pointer is then left alone.
    int16_t pointer = -1;
    if (s.RegMem == QLatin1String("?") || s.RegInp == QLatin1String("?"))
        pointer = 12;
    else if (s.LastInpMode == QLatin1String("OFF"))
        pointer = filled ? 5 : 12;
    else if (s.LastInpMode == QLatin1String("NUM"))
        pointer = 2;
    else if (s.LastInpMode == QLatin1String("OPR"))
        pointer = s.OprMode == 0 ? 2 : (filled ? 5 : (s.RegMem.isEmpty() ? 12 : 2));
    if (pointer >= 0)
        FaceHooks().SetMainPointer(pointer, MousePointer);
}

// The argument is rewritten into the text that is typed, base prefix included, so pass a copy of a
// value that must survive.
void TypeMemToEditor(QString& value)
{
    if (!DirectInputActive())
        return;
    const QString p = BasePrefix();
    value = CalcMode == ModeTime ? p + ToJapaneseTimeUnits(value) : p + value;
    MainWindowHooks().InsertEditorText(value, 0);
    // In TextMode 0 with AutoCalcMode above 1 a carriage return follows the value; ProgramKeyFlag
    // is raised before that key is sent.
    if (TextMode == 0 && AutoCalcMode > 1) {
        ProgramKeyFlag = 1;
        MainWindowHooks().TypeToEditor(QString(QChar(13)));
    }
}

// ---- Memory row selection, check marks and memory arithmetic ----

// The face takes its band off the row MemRow names before it moves it, so MemRow changes only
// with the face's selection (and after it, for a face that does not draw the band).
void SelectMemRow(int16_t row)
{
    FaceHooks().SelectMemoryRow(row, Csr);
    MemRow = row;
}

// The focus is hidden while MemRow still names the old row and drawn again after the move. On row
// last the selection stays, or goes to row 0 when wrap is 1.
void MoveMemCsrDown(int16_t, int16_t last, int16_t wrap)
{
    FaceHooks().HideMemoryFocus(MemFocus);
    if (MemRow < last)
        SelectMemRow(int16_t(MemRow + 1));
    else if (wrap == 1)
        SelectMemRow(0);
    FaceHooks().DrawMemoryFocus(MemFocus);
    Blit(Area::MemoryPanel);
}

// Mirror of MoveMemCsrDown: from row 0 it goes to row last when wrap is 1.
void MoveMemCsrUp(int16_t, int16_t last, int16_t wrap)
{
    FaceHooks().HideMemoryFocus(MemFocus);
    if (MemRow > 0)
        SelectMemRow(int16_t(MemRow - 1));
    else if (wrap == 1)
        SelectMemRow(last);
    FaceHooks().DrawMemoryFocus(MemFocus);
    Blit(Area::MemoryPanel);
}

void MemCheckKey(int16_t row, int16_t)
{
    PopupArg = row;
    ToggleMemCheck(row);
    Blit(Area::MemoryPanel);
    if (MarkPopupPending == 1) {
        MainWindowHooks().ResizePopupForm(QStringLiteral("QXClear"));
        if (FixedFace())
            MainWindowHooks().PlaceFacePopup(row, QStringLiteral("QXClear"), 236, 52, 343, 231, 28);
        else
            PlacePopupBesidePressedKey(QStringLiteral("QXClear"), -2 * FaceInput.PressRect[2]);
    }
    MarkPopupPending = 0;
}

void CheckAllMemories()
{
    CalcState& s = Live();
    bool anyOff = false;
    for (int n = 0; n < 5; ++n)
        anyOff = anyOff || s.MemChk[n] == 0;
    // One box at 0 is enough to check all five; they are unchecked when none was off. So 1,0,1,1,1
    // becomes all 1, and the next press makes them all 0.
    const int16_t value = anyOff ? 1 : 0;
    const QString mark = MemCheckMarkText(value);
    for (int16_t n = 0; n < 5; ++n) {
        s.MemChk[n] = value;
        if (FixedFace()) {
            BlankCheckBox(n);
            FaceHooks().DrawTextAt(PanelOrigin[1][1] + 221, Top1(n), mark, 8.5, 0xFFFFFF, MarkFont,
                                   0, 0, 23, 15);
        } else {
            FaceHooks().SetFaceButtonCaption(PanelMemory, int16_t(10 + n), mark, 1);
        }
    }
    Blit(Area::MemoryPanel);
}

// The four memory keys finish the calculation, give the selected row the key's operator and then
// let MemoryKey combine. This order matters: MemoryKey reads both the registers and the mark. The
// mark remains for later presses.
void MemArithKey(const QString& text)
{
    CalcState& s = Live();
    static const QStringList keys = {"M+", "M-", "M*", "M/"};
    const int k = int(keys.indexOf(text));
    if (k >= 0) {
        EqualsForMemory(QStringLiteral("="));
        // List position plus one is the operator code: "M*" is at 2 and gives 3, the code of ×.
        SetMemOpr(MemRow, int16_t(k + 1), 1);
        MemoryKey(MemRow, 0);
    } else if (text == QLatin1String("+/-")) {
        // The sign key acts on the number being typed, or otherwise on the accumulator.
        if (IsNum())
            SignChange(s.RegInp);
        else
            SignChange(s.RegMem);
    }
    Blit(Area::MemoryPanel);
}
