// The editing surface's shared marks (see common/services/EditKeyState.h).
#include "common/services/EditKeyState.h"

#include "common/Settings.h"
#include "common/services/EditingServices.h"
#include "platform/runtime/FreshStart.h"

// Each of these marks is also listed in the FreshStart object below; a new one must be added there
// too, or a fresh start leaves it as it is. They stand before that object because objects of one
// file are initialised in the order written.
QString TypedPrefix;
int32_t PrefixStart = 0;
int16_t RefillPending = 0;
int16_t CompletionTookKey = 0;
int32_t FillOwnerTop = 0;
int32_t FillOwnerLeft = 0;

int16_t AutoResultBlock = 0;
int16_t UndoSnapshotPending = 0;
int16_t CalcOnChange = 0;
int16_t KeepCaretColumn = 0;
int16_t CalcLineMode = 0;
int16_t BackspaceCalc = 0;
int16_t KeepFormatting = 0;
QString TypedNumberChar;
int16_t EnterKeyFlag = 0;
int16_t CtrlEnterAdd = 0;

int16_t ShiftSpaceBack = 0;
int16_t ShiftTab = 0;
int16_t ShiftEnter = 0;
int16_t KeyShiftState = 0;
int16_t FontStepped = 0;
int16_t WheelFontStep = 0;
int16_t EditorKeyChange = 0;
int32_t AutoIndentCount = 0;
int32_t SavedCaretColumn = 0;

int32_t SavedCaretPos = 0;
int32_t ComCtlVersion = 0;

int32_t DragSelValid = 0;
int32_t DragSelStart = 0;
int32_t DragSelExtent = 0;
QString DragText;
int16_t LineSelectPending = 0;
int16_t LeftPressed = 0;
int16_t PopUpState = 0;

// A fresh start puts these back as the program starts with them.
static const platform::FreshStart fresh(TypedPrefix, PrefixStart, RefillPending, CompletionTookKey,
    FillOwnerTop, FillOwnerLeft, AutoResultBlock, UndoSnapshotPending, CalcOnChange,
    KeepCaretColumn, CalcLineMode, BackspaceCalc, KeepFormatting, TypedNumberChar, EnterKeyFlag,
    CtrlEnterAdd, ShiftSpaceBack, ShiftTab, ShiftEnter, KeyShiftState, FontStepped, WheelFontStep,
    EditorKeyChange, AutoIndentCount, SavedCaretColumn, SavedCaretPos, ComCtlVersion, DragSelValid,
    DragSelStart, DragSelExtent, DragText, LineSelectPending, LeftPressed, PopUpState);

// Works in two steps that can cancel out: with ShiftEnter set and the exchange on, 13 becomes 10
// in the first step and 13 again in the second.
void ExchangeEnterKey(int16_t& keyAscii)
{
    if (keyAscii == 13 && ShiftEnter == 1) {
        // The mark serves one Enter: it is cleared as it is used, and a key other than 13 leaves
        // it set.
        ShiftEnter = 0;
        keyAscii = 10;
    }
    if (ProgramKeyFlag == 0 && MF_Return != 0) {
        // The two cases exclude each other; two separate tests would turn a 13 into 10 and
        // straight back.
        if (keyAscii == 13)
            keyAscii = 10;
        else if (keyAscii == 10)
            keyAscii = 13;
    }
}
