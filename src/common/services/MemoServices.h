#pragma once
// Services of the rich-text memo window that earlier subsystems call. The memo window installs
// the routines when it is built; until then they do nothing.
#include "common/services/Hook.h"

class FormulaBoxAccess;
namespace platform {
class Form;
}

struct MemoServices {
    // The memo window F_RichMemo; referring to it creates it when it does not exist.
    Hook<platform::Form*()> RichMemoForm;
    // Opens the memo window beside the main window (created afresh, shown and activated).
    Hook<void()> PlaceRichMemo;
    // Brings the open memo window back from minimised and shows it activated (top-most by Top).
    Hook<void()> ShowRichMemoInFront;
    // The memo's rich-edit box (null while the memo window is not loaded).
    Hook<FormulaBoxAccess*()> RichEditBox;
};
MemoServices& MemoHooks();
