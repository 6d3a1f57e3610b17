// Puts the keypad's routines into the service hooks through which the start-up, the formula
// engine, the main windows and the dialogs reach them.
#include "common/services/FaceServices.h"
#include "common/services/MainWindowServices.h"
#include "keypad/KeyMap.h"
#include "keypad/Keypad.h"
#include "keypad/UserAction.h"

// Must run before another module calls one of these hooks. The lambdas capture nothing and reach
// the keypad's globals when called, so they see current values; running this twice sets the same
// entries again.
void InstallKeypadServices()
{
    KeypadServices& h = KeypadHooks();
    h.AllClear = [](int16_t redraw) {
        // The UserAction object lives until the keypad routine returns. PickValue and PickFormula
        // create their own, so their hooks do not.
        UserAction action;
        AllClear(redraw);
    };
    h.RunKeyCommand = [](int16_t code) { RunKeyCommand(code); };
    // The two key maps are bound here, and the caller's key code is changed in place.
    h.KeyToCommand = [](int16_t& keyCode) { KeyToCommand(KeyMap1, KeyMap2, keyCode); };
    h.ClearRegisters = [](int16_t redraw) { ClearRegisters(redraw); };
    h.SaveUndoState = [] { SaveUndoState(); };
    h.SwapCalcState = [](int a, int b) {
        // An index outside 0 to 3 is ignored, which keeps the access within the calculator states.
        if (a >= 0 && a < 4 && b >= 0 && b < 4)
            SwapCalcState(CalcStates[a], CalcStates[b]);
    };
    h.UpdateDisplayStage = [] { UpdateDisplayStage(); };
    h.InitClipTables = [] { InitClipTables(); };
    h.SetDefaultKeys = [] { SetDefaultKeys(KeyMap1, KeyMap2); };
    h.ToDisplayText = [](const QString& text) { return ToDisplayText(text); };
    h.DisplayCapacity = [] { return DisplayCapacity; };
    h.ClearInput = [] { ClearInput(); };
    h.PressOperator = [](const QString& opr) { PressOperator(opr); };
    h.SetDisplayCapacity = [](int16_t base) { SetDisplayCapacity(base); };
    h.DisplayValue = [](const QString& value) {
        // DisplayValue fits its argument in place. The copy protects the caller's constant text,
        // and the fitted value is discarded.
        QString v = value;
        DisplayValue(v);
    };
    h.DrawDisplayText = [](const QString& text) { DrawDisplayText(text); };
    h.DeleteSelAndClear = [](int16_t textMode) {
        // Only text modes 0 and 1 look up a box. Any other mode passes null, so just the registers
        // and join state are cleared.
        if (textMode == 0 || textMode == 1)
            DeleteSelAndClear(MainWindowHooks().FormulaBox(textMode));
        else
            DeleteSelAndClear(nullptr);
    };
    h.FitDisplayText = [](const QString& text) { return FitDisplayText(text); };
    h.GetOverflowText = [](const QString& value, int16_t flag) {
        // GetOverflowText may rewrite its value; through this hook only the returned text reaches
        // the caller.
        QString v = value;
        return GetOverflowText(v, flag);
    };
    h.ResultToFormulaText = [](const QString& value) { return ResultToFormulaText(value); };
    h.RefreshMemories = [] { RefreshMemories(); };
    h.CopyResult = [](int16_t mode, const QString& text) {
        // In mode 1 the cleaned text is written to this copy and goes no further than the
        // clipboard.
        QString t = text;
        CopyResult(mode, t);
    };
    h.PasteToEntry = [](int16_t mode, const QString& text) { PasteToEntry(mode, text); };
    h.PickValue = [](const QString& value) { PickValue(value); };
    h.PickFormula = [](const QString& name) { PickFormula(name); };
    h.PercentApplied = [] { return PercentDone; };
    h.ClearJoinMode = [] { JoinMode = 0; };
    // PercentDone is cleared along with the inserted text, because PickValue and PickFormula
    // refuse to insert while it is nonzero.
    h.ClearJoinInsert = [] {
        JoinLastText.clear();
        JoinLastLength = 0;
        PercentDone = 0;
    };
    h.PasteSelText = [](FormulaBoxAccess& box) { PasteSelText(box); };
    h.CopySelText = [](FormulaBoxAccess& box) { CopySelText(box); };
    h.ClearCalc = [](int16_t redraw) {
        UserAction action;
        ClearCalc(redraw);
    };
    // The row has no effect: without checked rows CopyCheckedMem uses MemRow.
    h.CopyCheckedMem = [](int16_t row) { CopyCheckedMem(row); };
    h.PasteToCheckedMem = [](int16_t row, int16_t mode, const QString& text) {
        UserAction action;
        PasteToCheckedMem(row, mode, text);
    };
    h.ClearMemory = [](int16_t row) { ClearMemory(row); };
    // Both moves cover rows 0 to 4, all five memories; wrap is passed on unchanged.
    h.MoveMemCsrDown = [](int16_t wrap) { MoveMemCsrDown(0, 4, wrap); };
    h.MoveMemCsrUp = [](int16_t wrap) { MoveMemCsrUp(0, 4, wrap); };
    // This refresh is also placed in the face hooks, so face code can ask for it without going
    // through the keypad hooks.
    FaceHooks().RefreshMemories = [] { RefreshMemories(); };
}
