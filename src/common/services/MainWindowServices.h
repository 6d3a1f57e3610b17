#pragma once
// Services of the main calculator windows that earlier subsystems call. The live main window
// installs the routines when it loads; until then they do nothing.
#include <QString>
#include <cstdint>

#include "common/services/Hook.h"

class CalcWindow;

struct MainWindowServices {
    // Writes the message line TxtMessage (its ToolTipText gets the same text).
    Hook<void(const QString& text)> SetTxtMessageText;
    // Writes the variables box TxtMVal.
    Hook<void(const QString& text)> SetTxtMValText;
    // Puts the caret of the variables box TxtMVal at the end of its text.
    Hook<void()> MoveCaretToEndMVal;
    // The edit target: gives 0 and the text of the text control that edit commands act on, or
    // 1 when TextMode is outside 0 to 4.
    Hook<int16_t(QString& targetText)> GetEditTarget;
    // Clears the join state and, when the editor panel is open and FormulaJoin is 1, starts a
    // new join line in the active formula box.
    Hook<void(int16_t flag)> ResetJoinLine;
    // The function list box CboFunction: Clear removes all items, AddItem appends one,
    // ListCount is the number of items (0 while no window has installed it).
    Hook<void()> CboFunctionClear;
    Hook<void(const QString& text)> CboFunctionAddItem;
    Hook<int32_t()> CboFunctionListCount;
    // Creates and loads a main window: 1 the skinned face N_ZolveCalc, 0 the fixed face
    // ZolveCalc. Gives the loaded window (nullptr when none could be loaded).
    Hook<CalcWindow*(int16_t skinned)> LoadMainWindow;
    // Hides the hint window (HintOwner becomes -1).
    Hook<void()> HideHint;
};
MainWindowServices& MainWindowHooks();
