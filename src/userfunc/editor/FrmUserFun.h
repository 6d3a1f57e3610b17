#pragma once
// The user-function editor window: one window for the user-function source (mode 0) and the
// pattern-match table (mode 1), with its function list, debug pane, button row, font-size bar,
// two splitters, menus and timers.
//
// The window is created on demand through UserFunEditorWindow (UserFunEditor.h); its mode is
// UserFunMode, set before it loads. Its first activation puts the text in; its close stores the
// text back (and, in mode 0, compiles it). A window that was loaded but never activated has an
// empty editor box, and its close stores and compiles nothing.
#include <QString>
#include <cstdint>
#include <memory>

#include "editing/DialogButtons.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ControlArray.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/Timer.h"

class TextBoxAccess;
struct UndoSnap;

class FrmUserFun : public platform::Form {
public:
    FrmUserFun();
    ~FrmUserFun() override;

    // ---- Public members ----
    // Arms the one-shot deferred action: 1 recompile, 2 apply the font size; a later call
    // before it fires replaces the pending one.
    void RunTimerCtrl(int16_t mode, int16_t interval);
    // Puts the sample pattern table into an empty editor.
    void Sample_PatternMatch();
    // Stores an undo snapshot of the editor when its text is not empty and differs from the
    // newest one (the argument is not used).
    void SetBackUpUserFun(int16_t mode);
    // Cut, clear and undo in the box that last had the focus (editor or debug pane).
    void Cut();
    void Clear();
    void Undo();
    // Mode 0: recompiles the editor text and puts the caret back; mode 1 with flag 1: the
    // sample table into an empty editor.
    void Update(int16_t flag);
    // Applies the font-size bar's value to the fonts and the button sizes and lays out.
    void HScrlSize_Bat();
    // Ends the rest of the 35 ms timer (Timer_Timer), so that its next tick does what a flag
    // just set asks for (nothing while it runs or is off).
    void WakeTimer();
    // Drops the last line of the debug pane (of DebugText while the window is closed) unless a
    // compile error is pending.
    void Debug_LastLineClear();
    void MnuAutoUpdate_Click();
    void MnuOLEDragMode_Click();

    // Places the controls from the window's size and the splitter positions; flag 1 also
    // repaints the bar and the panel.
    void LayoutUserFunEditor(int16_t flag);

    // True once the first activation has put the text into the editor.
    bool EditorFilled() const { return FirstEditorActivation == 0; }
    // A pattern table that replaced PatternSource while the window shows the table: it goes into
    // the editor too (after an undo snapshot) and becomes the text Cancel goes back to.
    void TakeNewPatternSource();
    // Writes section USERFUN of Qx_pos.ini (the window's size, its splitters, font size and
    // automatic update), in one write, as the window's close does.
    void SaveSettings();
    // The editor box as the shared editing behaviours reach it.
    TextBoxAccess& EditorAccess() { return *editorAccess_; }

    // ---- Controls ----
    platform::PictureBox Frame_UserFun{this, QStringLiteral("Frame_UserFun")};
    platform::TextBox TxtUserFun{&Frame_UserFun, QStringLiteral("TxtUserFun"), true, platform::ScrollVertical};
    platform::ListBox LstUserFunc{&Frame_UserFun, QStringLiteral("LstUserFunc")};
    platform::TextBox TxtUserFunMessage{&Frame_UserFun, QStringLiteral("TxtUserFunMessage"), true,
                                        platform::ScrollVertical};
    platform::PictureBox ImgOK{&Frame_UserFun, QStringLiteral("ImgOK")};
    platform::CommandButton CmdCancel{&Frame_UserFun, QStringLiteral("CmdCancel")};
    platform::CommandButton BtnClear{&Frame_UserFun, QStringLiteral("BtnClear")};
    platform::CommandButton BtnUndo{&Frame_UserFun, QStringLiteral("BtnUndo")};
    platform::CommandButton BtnUpdate{&Frame_UserFun, QStringLiteral("BtnUpdate")};
    platform::CommandButton BtnRun{&Frame_UserFun, QStringLiteral("BtnRun")};
    platform::HScrollBar HScrlSize{&Frame_UserFun, QStringLiteral("HScrlSize")};
    platform::ControlArray<platform::PictureBox> PicSeparate{&Frame_UserFun, QStringLiteral("PicSeparate"), 0, 1};
    platform::PictureBox PicDummy{&Frame_UserFun, QStringLiteral("PicDummy")};
    platform::Timer Timer{this, QStringLiteral("Timer")};
    platform::Timer TimerCtrl{this, QStringLiteral("TimerCtrl")};

    // ---- Menus ----
    platform::Menu MnuFile{this, QStringLiteral("MnuFile")};
    platform::Menu MnuLoad{&MnuFile, QStringLiteral("MnuLoad")};
    platform::Menu MnuSave{&MnuFile, QStringLiteral("MnuSave")};
    platform::Menu MnuEdit{this, QStringLiteral("MnuEdit")};
    platform::Menu MnuClear{&MnuEdit, QStringLiteral("MnuClear")};
    platform::Menu MnuUndo{&MnuEdit, QStringLiteral("MnuUndo")};
    platform::Menu MnuLine100{&MnuEdit, QStringLiteral("MnuLine100")};
    platform::Menu MnuCut{&MnuEdit, QStringLiteral("MnuCut")};
    platform::Menu MnuCopy{&MnuEdit, QStringLiteral("MnuCopy")};
    platform::Menu MnuPaste{&MnuEdit, QStringLiteral("MnuPaste")};
    platform::Menu MnuLine110{&MnuEdit, QStringLiteral("MnuLine110")};
    platform::Menu MnuFind{&MnuEdit, QStringLiteral("MnuFind")};
    platform::Menu MnuLine120{&MnuEdit, QStringLiteral("MnuLine120")};
    platform::Menu MnuErrJump{&MnuEdit, QStringLiteral("MnuErrJump")};
    platform::Menu MnuLine130{&MnuEdit, QStringLiteral("MnuLine130")};
    platform::Menu MnuCommentIns{&MnuEdit, QStringLiteral("MnuCommentIns")};
    platform::Menu MnuCommentDel{&MnuEdit, QStringLiteral("MnuCommentDel")};
    platform::Menu MnuLine140{&MnuEdit, QStringLiteral("MnuLine140")};
    platform::Menu MnuAllSelect{&MnuEdit, QStringLiteral("MnuAllSelect")};
    platform::Menu MnuLine150{&MnuEdit, QStringLiteral("MnuLine150")};
    platform::Menu MnuTxtRestore{&MnuEdit, QStringLiteral("MnuTxtRestore")};
    platform::Menu MnuSet{this, QStringLiteral("MnuSet")};
    platform::Menu MnuOLEDragMode{&MnuSet, QStringLiteral("MnuOLEDragMode")};
    platform::Menu MnuAutoUpdate{&MnuSet, QStringLiteral("MnuAutoUpdate")};

    // ---- Private fields, readable for the tests ----
    // The box that Cut, Clear and Undo act on: 0 TxtUserFun, 1 TxtUserFunMessage.
    int16_t TargetBox = 0;
    // Re-layouts still due after a splitter press.
    int16_t SettleCount = 0;
    // Top of the horizontal splitter as it was placed (stored or dragged to; it shows under the
    // list's last whole row) and left of the vertical one (twips).
    float Separate_0 = 4000;
    float Separate_1 = 6000;
    // The stored value of the font-size bar.
    float HScrlSizeValue = 1;
    // 1 from the load until the first activation has put the text in.
    int16_t FirstEditorActivation = 1;
    // The editor text put in at the first activation (Cancel goes back to it).
    QString OpenText;
    // The OK key painted on ImgOK: it closes the window on its release.
    OkKey Ok;

private:
    // Window events.
    void Form_Load();
    void Form_Activate();
    void Form_QueryUnload(int16_t& cancel, int16_t unloadMode);
    void Form_Unload(int16_t& cancel);
    void Form_Resize();
    void Form_Click();
    void Form_Deactivate();
    void Form_MouseMove(int16_t button, int16_t shift, double x, double y);

    // Buttons.
    void BtnRun_Click();
    void BtnUpdate_Click();
    void BtnUndo_Click();
    void BtnClear_Click();
    void CmdCancel_Click();
    void Button_GotFocus();

    // Menus.
    void MnuLoad_Click();
    void MnuSave_Click();
    void MnuEdit_Click();
    void MnuClear_Click();
    void MnuUndo_Click();
    void MnuCut_Click();
    void MnuCopy_Click();
    void MnuPaste_Click();
    void MnuFind_Click();
    void MnuErrJump_Click();
    void MnuCommentIns_Click();
    void MnuCommentDel_Click();
    void MnuAllSelect_Click();
    void MnuTxtRestore_Click();
    void ShowSlotDialog(int16_t popupArg);

    // The function list.
    void LstUserFunc_Click();
    void LstUserFunc_DblClick();
    // The caret at the start of a listed function's body (the end of its Func line).
    void CaretToFunctionBody(int32_t index);

    // The font-size bar.
    void HScrlSize_Change();
    void HScrlSize_Scroll();

    // The splitters.
    void PicSeparate_MouseDown(int16_t index, int16_t button, int16_t shift, double x, double y);
    void PicSeparate_MouseMove(int16_t index, int16_t button, int16_t shift, double x, double y);
    void PicSeparate_MouseUp(int16_t index, int16_t button, int16_t shift, double x, double y);
    void PicSeparate_DblClick(int16_t index);
    // Whether the buttons drag a splitter (the left one, or the right one in touch mode).
    static bool DragButton(int16_t button);
    void SettleSplitters(int16_t button, int16_t shift, double x, double y);

    // The editor box.
    void TxtUserFun_Change();
    void TxtUserFun_KeyDown(int16_t& keyCode, int16_t shift);
    void TxtUserFun_KeyPress(int16_t& keyAscii);
    void TxtUserFun_KeyUp(int16_t& keyCode, int16_t shift);
    void TxtUserFun_GotFocus();
    void TxtUserFun_LostFocus();
    void TxtUserFun_Click();
    void TxtUserFun_DblClick();
    void TxtUserFun_MouseDown(int16_t button, int16_t shift, double x, double y);
    void TxtUserFun_MouseUp(int16_t button, int16_t shift, double x, double y);
    void TxtUserFun_OLEStartDrag(platform::DataObject& data, int32_t& allowedEffects);
    void TxtUserFun_OLEDragOver(platform::DataObject& data, int32_t& effect, int16_t button, int16_t shift,
                                double x, double y, int16_t state);
    void TxtUserFun_OLEDragDrop(platform::DataObject& data, int32_t& effect, int16_t button, int16_t shift,
                                double x, double y);
    void TxtUserFun_OLECompleteDrag(int32_t& effect);

    // The debug pane.
    void TxtUserFunMessage_Change();
    void TxtUserFunMessage_DblClick();
    void TxtUserFunMessage_GotFocus();
    void TxtUserFunMessage_KeyPress(int16_t& keyAscii);

    // Timers.
    void Timer_Timer();
    void TimerCtrl_Timer();
    void PicDummy_Paint();

    // Drops the message of a run error (FunErr) from the debug pane and forgets the error.
    void ForgetRunError();
    // The undo snapshots of the mode shown, and the editor's text and selection as one.
    static UndoSnap* Snapshots();
    UndoSnap EditorState() const;
    // Cut (with the clipboard) or clear in the box that last had the focus.
    void CutOrClear(bool cut);
    // Sets the three font sizes of the boxes.
    void SetBoxFontSize(double points);

    std::unique_ptr<TextBoxAccess> editorAccess_;
    std::unique_ptr<TextBoxAccess> paneAccess_;
};
