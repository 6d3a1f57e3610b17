#pragma once
// Services of the main calculator windows that earlier subsystems call. The live main window
// installs the routines when it loads; until then they do nothing.
#include <QString>
#include <cstdint>

#include "common/services/Hook.h"

class CalcWindow;
namespace platform {
class Form;
}

// A text box as the engines and the edit helpers reach it (TxtFormula, TxtMFormula, TxtMemo,
// TxtClip, TxtMVal, the user-function editor's TxtUserFun, the memo's rich-edit box): its text
// and its selection in 0-based offsets, CR LF counting 2 (a rich-edit box counts a paragraph
// break as 1).
class FormulaBoxAccess {
public:
    virtual ~FormulaBoxAccess() = default;
    virtual QString Text() const = 0;
    virtual void SetText(const QString& text) = 0;
    virtual int32_t SelStart() const = 0;
    virtual int32_t SelLength() const = 0;
    // The selected text as the box gives it (a rich-edit box: a lone CR for each break).
    virtual QString SelText() const { return Text().mid(SelStart(), SelLength()); }
    virtual void SetSelection(int32_t start, int32_t length) = 0;
    // Replaces the selection; the caret goes behind the new text.
    virtual void SetSelText(const QString& text) = 0;

    // Used by the calculation drivers and the quick calculation.
    virtual QString ToolTipText() const { return QString(); }
    virtual void SetToolTipText(const QString& text) {}
    // 1 for a rich-edit box, 0 for a plain text box.
    virtual int16_t IsRichEdit() const { return 0; }
    // The caret position in pixels inside the box.
    virtual void CaretPos(int32_t& x, int32_t& y) const { x = y = 0; }
    // The pixel height of the digit "0" in the box's font: one text line, by which lists and
    // hints are placed under the caret line.
    virtual int32_t DigitHeight() const { return 0; }
    virtual void SetFocus() {}

    // Used by the editing surface.
    // The window handle: tells two boxes apart (0 for a box without a window).
    virtual int32_t hWnd() const { return 0; }
    // The edit messages: the selection as (start, end), and a selection from start to end (a
    // start of -1 removes the selection and leaves the caret where it is).
    virtual void GetSel(int32_t& start, int32_t& end) const
    {
        start = SelStart();
        end = start + SelLength();
    }
    virtual void SetSel(int32_t start, int32_t end)
    {
        if (start >= 0)
            SetSelection(start, end >= start ? end - start : 0);
    }
    // Scrolls the caret into view.
    virtual void ScrollCaret() {}
    // The first line shown, and a vertical scroll by a number of lines.
    virtual int32_t GetFirstVisibleLine() const { return 0; }
    virtual void LineScroll(int32_t lines) {}
    // The line messages of a rich-edit box: the line holding a character offset, the offset
    // where a line starts, the length of the line holding an offset.
    virtual int32_t LineFromChar(int32_t offset) const { return 0; }
    virtual int32_t LineIndex(int32_t line) const { return 0; }
    virtual int32_t LineLength(int32_t offset) const { return 0; }
    // Keys sent by the program, as window messages: a key-down (KeyDown, then the key's own
    // action) and a character (KeyPress, then the character is typed); both run at once.
    virtual void SendKeyDown(int16_t keyCode) {}
    virtual void SendChar(int16_t keyAscii) {}
    // Edits made between these two calls count as one step of the box's own undo (the rich-edit
    // box's replace-all).
    virtual void BeginUndoGroup() {}
    virtual void EndUndoGroup() {}
    // Starts an OLE drag from the box (its start and end events run before this returns), and
    // the box's OLE drop mode (0 none, 1 manual).
    virtual void OLEDrag() {}
    virtual void SetOLEDropMode(int16_t mode) {}
};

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
    // The live main window as a form: MainForm (nullptr while none is loaded) unless another
    // routine is installed.
    Hook<platform::Form*()> MainWindowForm;

    // ---- Used by the calculation drivers ----
    // The box of a text mode (0 TxtFormula, 1 TxtMFormula, 2 TxtMemo, 4 TxtMVal); null when
    // there is none.
    Hook<FormulaBoxAccess*(int16_t textMode)> FormulaBox;
    // The text of the message line TxtMessage.
    Hook<QString()> TxtMessageText;
    // MnuErrJump.Enabled of the main window.
    Hook<void(int16_t enabled)> SetMnuErrJumpEnabled;
    // The caption of item `index` (0-7) of the report menu MnuReport.
    Hook<QString(int16_t index)> MnuReportCaption;
    // Shows the hint window with the text at (x, y) pixels from the main window's client corner,
    // `below` pixels under that point (`above` over it when keepOnMonitor is 1 and it would pass
    // the work area's bottom); nothing while ToolTipVisible is 0; an empty text only hides it.
    Hook<void(const QString& text, int32_t foreColor, int32_t shadowColor, int32_t faceColor,
              double x, double y, double below, double above, int16_t keepOnMonitor)>
        ShowHint;
    // The point under the caret's line of a formula box where the quick-calculation tip of its
    // selection goes, in pixels as ShowHint takes it.
    Hook<void(const FormulaBoxAccess& box, double& x, double& y)> QuickTipPoint;
    // Collapses the selection of the active formula editor to its caret.
    Hook<void()> CollapseFormulaSel;
    // TimerClip.Enabled of the main window.
    Hook<void(int16_t enabled)> SetTimerClipEnabled;
    // ---- Used by the keypad engine ----
    // Clears the calculation error, cuts a trailing operator, starts a new line in the box of
    // the text mode (0 TxtFormula, 1 TxtMFormula) and zeroes the join state.
    Hook<void(int16_t textMode)> StartJoinLine;
    // Editor services of the direct input (nothing while the editor panel is closed).
    Hook<void(const QString& text)> TypeToEditor;
    Hook<void(const QString& text, int16_t remember)> InsertEditorText;
    Hook<void(int32_t count)> MoveCaretBack;
    Hook<void(int32_t flag)> EndAlphaMode;
    Hook<void()> DeleteEditorSel;
    Hook<void(int16_t virtualKey)> SendKeyToEditor;
    // Focuses the key catcher, or the edit target in direct input with the panel open.
    Hook<void()> FocusInputTarget;
    // Places a popup form ("QXClip", "QXEnv", "QXMenu", "QXClear", "QXOpr") relative to the
    // main window and shows it.
    Hook<void(int16_t row, const QString& form, int16_t topUp, int16_t topOther, int16_t leftLeft,
              int16_t leftOther, int16_t rowStep)>
        PlaceFacePopup;
    // Lays a popup form out through its public resize member before it is placed.
    Hook<void(const QString& form)> ResizePopupForm;
    // The memory popup menu of row MemoryPopupRow.
    Hook<void()> ShowPopUp4;
    // 1 while the main window is minimised (a face key's command does not run then).
    Hook<int16_t()> IsMainFormMinimized;
    // MainForm.WindowState = 1; Unload MainForm; CenterForm(MainForm). The first two, like
    // MainWindowForm and IsMainFormMinimized, act on MainForm unless another routine is
    // installed.
    Hook<void()> MinimizeMainForm;
    Hook<void()> UnloadMainForm;
    Hook<void()> CenterMainForm;
    Hook<void()> ToggleTopMost;
    // Undo of the active editor (SetUndoEdit) and the clear of the active editor.
    Hook<void()> SetUndoEdit;
    Hook<void()> ClearFormulaText;
    // The row 0-4 label editor over a memory row.
    Hook<void(int16_t row)> OpenMemLabel;

    // ---- Popup placement, for windows the main windows cannot name ----
    // The window-relative rule: the popup (by its registered name) is created afresh and shown
    // below the reference window, or above it when it would leave the work area.
    Hook<void(const platform::Form& reference, const QString& popup)> PlacePopup;
    // The face-relative rule with showing (offsets in pixels).
    Hook<void(const platform::Form& reference, int16_t row, platform::Form& dialog, int32_t topOpen,
              int32_t topClosed, int32_t leftOpen, int32_t leftClosed, int32_t rowStep)>
        PlaceDialogBesideFace;
    // The face-relative rule of the function editor's completion list (moved, not shown).
    Hook<void(int16_t row, const platform::Form& reference, platform::Form& list, int32_t topOpen,
              int32_t topClosed, int32_t leftOpen, int32_t leftClosed, int32_t rowStep)>
        PlaceUserFunFillList;
};
MainWindowServices& MainWindowHooks();

// The font size in points of the active formula editor.
extern int16_t BaseFontSize;
