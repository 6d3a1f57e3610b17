#pragma once
// Services of the rich-text memo window that earlier subsystems call. The memo window installs
// the routines when it is built; until then they do nothing.
#include <cstdint>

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

    // ---- The rich edit's own commands, for the memo's popup menu ----
    Hook<void()> Cut;
    Hook<void()> Copy;
    Hook<void()> Paste;
    Hook<void()> Clear;
    Hook<void()> Undo;
    // Character decorations of the selection: strike-out, none, underline style (0 none,
    // 1 solid, 4 broken line).
    Hook<void()> SelStrikeOut;
    Hook<void()> SelUndecked;
    Hook<void(int16_t style)> SetSelUnderLine;
    // 1 before an indent command, so that the memo colours the changed lines again.
    Hook<void(int16_t flag)> SetRePaintFlag;
    // The colour and font choosers for the selection (or the whole text).
    Hook<void()> MemoTextColor;
    Hook<void()> MemoBackColor;
    Hook<void()> MemoFontDialog;
    // The check mark of the memo window's own MnuIndentAdjust.
    Hook<void(int16_t checked)> CheckIndentAdjust;
    // Before the program ends: the question of the memo window's close about its unsaved text
    // (F_RichMemo::KeepUnsavedText); true when the user keeps it open, which calls the end off.
    // The close that follows asks nothing more.
    Hook<bool()> KeepRichMemoOpen;
    // Writes what the open memo window keeps in Qx_pos.ini, as its close does, without touching
    // the display (F_RichMemo::SaveSettings): for an end that leaves the window open.
    Hook<void()> SaveRichMemoSettings;
    // The session manager's save at a logout: the memo window's unsaved-changes prompt, asked
    // once `mayAsk` says the user may be asked; true when the user calls the end off
    // (F_RichMemo::AskAboutUnsavedText).
    Hook<bool(const std::function<bool()>& mayAsk)> AskAboutUnsavedText;
    // The program ends without its windows: says on standard error that the memo's text not
    // saved is lost (F_RichMemo::SayUnsavedTextNotKept).
    Hook<void()> SayUnsavedTextNotKept;
};
MemoServices& MemoHooks();
