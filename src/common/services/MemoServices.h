#pragma once
// Services of the rich-text memo window that earlier subsystems call. The memo window installs
// the routines when it is built; until then they do nothing.
#include "common/services/Hook.h"

class FormulaBoxAccess;
namespace platform {
class Form;
}

struct MemoServices {
    // The memo window F_RichMemo (null while it is not loaded).
    Hook<platform::Form*()> RichMemoForm;
    // Opens the memo window beside the main window (created afresh, shown and activated).
    Hook<void()> PlaceRichMemo;
    // Brings the open memo window back from minimised and shows it activated (top-most by Top).
    Hook<void()> ShowRichMemoInFront;
    // The memo's rich-edit box (null while the memo window is not loaded).
    Hook<FormulaBoxAccess*()> RichEditBox;
    // Sets RePaint_Flag of the memo's box: an indent or a replacement changed its text, so the
    // next click recolours around the caret.
    Hook<void(int16_t flag)> SetRePaintFlag;
    // Closes the memo window before the program ends; true when the user kept it open (its
    // text is not saved), which calls the end off.
    Hook<bool()> KeepRichMemoOpen;
    // The decoration and selection commands of the memo's box, and its font and colour
    // dialogs (its popup menu offers them too).
    Hook<void()> MemoStrikeOut;
    Hook<void()> MemoUndecked;
    Hook<void(int16_t kind)> MemoUnderLine;
    Hook<void()> ToggleSelectAllMemo;
    Hook<void()> MemoFontDialog;
    Hook<void()> MemoTextColor;
    Hook<void()> MemoBackColor;
};
MemoServices& MemoHooks();
