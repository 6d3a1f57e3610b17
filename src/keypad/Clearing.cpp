// Clearing at four levels (CE, the quiet register reset, C and AC), the delete-and-clear of
// the formula join, power-off and the menu key.
#include "common/Settings.h"
#include "common/services/EditingServices.h"
#include "common/services/FaceServices.h"
#include "common/services/MainWindowServices.h"
#include "formula/CalcErrors.h"
#include "keypad/Keypad.h"
#include "keypad/KeypadInternal.h"
#include "userfunc/PatternMatch.h"

using namespace keypad_detail;

namespace {

// The register reset shared by ClearRegisters, ClearCalc and AllClear.
void ResetRegisters()
{
    CalcState& s = Live();
    s.RegInp.clear();
    s.RegMem.clear();
    s.LastEntry.clear();
    s.LastInpMode = QStringLiteral("OFF");
    s.OprMode = -1;
    s.KeyConstOpr = -1;
    s.LastOprMode = -1;
    s.NumBeforeOpr = 0;
    UnaryResult = 0;
    PercentDivState = 0;
    PercentDone = 0;
    DisplayColor = NormalDisplayColor;
}

// With all false the four progress fields JoinMode, JoinState, JoinPending and JoinCount survive,
// so ClearRegisters leaves the join where it stands.
void ForgetJoin(bool all)
{
    LastPatternKey.clear();
    JoinLastText.clear();
    JoinLastLength = 0;
    if (all) {
        JoinMode = 0;
        JoinState = 0;
        JoinPending = 0;
        JoinCount = 0;
    }
}

// The time text ends in a blank and the others in a point, the same forms that ToDisplayText gives
// for an empty value.
void ShowZero()
{
    DrawDisplayText(CalcMode == ModeTime ? QStringLiteral("0 ") : QStringLiteral("0."));
}

void StartJoinLineIfActive()
{
    if (JoinActive())
        MainWindowHooks().StartJoinLine(TextMode);
}

// The hook needs the old MemFocus to know what to hide, so the field is zeroed after the call.
void HideFocus()
{
    FaceHooks().HideMemoryFocus(MemFocus);
    MemFocus = 0;
}

}  // namespace

// RegMem, OprMode and the memories stay, so a pending calculation can go on with a new entry.
// After an operator there is no entry to clear and the call does nothing, except when JoinCount is
// 1 and JoinState is 2, the state JoinOperator leaves after writing " = ".
void ClearInput()
{
    CalcState& s = Live();
    if (IsOpr() && !(JoinCount == 1 && JoinState == 2))
        return;
    s.LastInpMode = QStringLiteral("OFF");
    s.RegInp.clear();
    s.LastEntry.clear();
    UnaryResult = 0;
    if (CalcMode != ModeBin) {
        SetDisplayCapacity(CalcMode);
        UpdateDisplayStage();
    }
    ShowZero();
    RefreshMemories();
    Blit(Area::OperatorLamp);
}

// The undo state is saved before the first field is emptied. ShowZero is not called here, unlike
// in ClearCalc and AllClear, so the display text is left to the caller.
void ClearRegisters(int16_t redraw)
{
    SaveUndoState();
    CalcErr.Flag = 0;
    ForgetJoin(false);
    ResetRegisters();
    DrawIndicators(QString(), 0);
    HideFocus();
    if (CalcMode != ModeBin)
        UpdateDisplayStage();
    if (redraw != 0) {
        RefreshMemories();
        Blit(Area::DisplayStrip);
        Blit(Area::OperatorLamp);
        Blit(Area::MemoryPanel);
        Blit(Area::AngleLamps);
        if (!FixedFace())
            FaceHooks().FitFontFrame0();
    }
}

void ClearEntryDirect(int16_t redraw)
{
    ClearRegisters(redraw);
    JoinMode = 0;
    JoinState = 0;
    JoinPending = 0;
    JoinCount = 0;
}

void ClearCalc(int16_t redraw)
{
    SaveUndoState();
    CalcErr.Flag = 0;
    ForgetJoin(true);
    ResetRegisters();
    DrawIndicators(QString(), 1);
    HideFocus();
    SetMessage(QString());
    // The stage drops to 0 and is then worked out again. RegInp is empty by now, so only a long
    // memory value can raise it.
    DisplayStage = 0;
    SetDisplayCapacity(CalcMode);
    if (CalcMode != ModeBin)
        UpdateDisplayStage();
    if (redraw != 0) {
        ShowZero();
        RefreshMemories();
        Blit(Area::DisplayStrip);
        Blit(Area::OperatorLamp);
        Blit(Area::MemoryPanel);
        Blit(Area::AngleLamps);
    }
    StartJoinLineIfActive();
}

void AllClear(int16_t redraw)
{
    SaveUndoState();
    DisplayStage = 0;
    SetDisplayCapacity(CalcMode);
    FaceHooks().HideMemoryFocus(MemFocus);
    // Row 0 becomes current either way; without redraw it is set directly instead of through
    // SelectMemRow.
    if (redraw != 0)
        SelectMemRow(0);
    else
        MemRow = 0;
    FaceHooks().DrawMemoryFocus(MemFocus);
    Blit(Area::MemoryPanel);
    ForgetJoin(true);
    AlphaKeys.clear();
    AlphaMode = 0;
    ResetRegisters();
    DrawIndicators(QString(), 0);
    HideFocus();
    SetMessage(QString());
    ClearAllMemory();
    ResetMemOprs(0);
    // The check marks are blanked even when redraw is 0.
    for (int16_t n = 0; n < 5; ++n) {
        Live().MemChk[n] = 0;
        BlankCheckBox(n);
    }
    ResetMemLinks(0);
    if (redraw != 0) {
        ShowZero();
        RefreshMemories();
        if (FixedFace()) {
            Blit(Area::DisplayStrip);
            Blit(Area::OperatorLamp);
            Blit(Area::MemoryPanel);
            Blit(Area::AngleLamps);
        } else {
            FaceHooks().FitFontFrame0();
            FaceHooks().FitFontFrame1Memory();
            FaceHooks().FitFontFrame3Bottom();
        }
    }
    StartJoinLineIfActive();
}

// A null box is allowed: the registers are then cleared without touching formula text.
void DeleteSelAndClear(FormulaBoxAccess* box)
{
    if (box) {
        EditingHooks().SelectLastLine(*box);
        box->SetSelText(QString());
    }
    // ForgetJoin leaves JoinText alone, so it is emptied here, before ClearCalc starts a new join
    // line.
    Live().JoinText.clear();
    ClearCalc(1);
}

void PowerOff()
{
    MainWindowHooks().UnloadMainForm();
}

void ShowMenuPopup()
{
    MainWindowHooks().ResizePopupForm(QStringLiteral("QXMenu"));
    if (FixedFace())
        MainWindowHooks().PlaceFacePopup(0, QStringLiteral("QXMenu"), 183, -2, 531, 419, 0);
    else
        PlacePopupBesidePressedKey(QStringLiteral("QXMenu"), -15 - FaceInput.PressRect[2]);
}
