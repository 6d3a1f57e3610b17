#pragma once
// The contract of the two main windows (N_ZolveCalc with the skinned face, ZolveCalc with the
// fixed face): the controls and public members that every other part of the program reaches
// through MainForm by name. Both windows derive from this class; exactly one is live at a time.
#include <QSizeF>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "platform/ui/ComboBox.h"
#include "platform/ui/ControlArray.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/Timer.h"

class CalcWindow : public platform::Form {
public:
    ~CalcWindow() override;

    // ---- Public members ----
    // Applies the skin QxSkin to every panel (skinned window; nothing on the fixed one).
    virtual void StartScreen() {}
    // Arms the one-shot deferred action of TimerCtrl.
    virtual void QX_RunTimerCtrl(int16_t mode, int16_t interval) = 0;
    // Undo in the active editor from its text history.
    virtual void SetUndoEdit() = 0;
    // Stores the active editor's text in its history; modes 1 and 2 then delete or cut.
    virtual void SetBackUpFormula(int16_t mode) = 0;
    virtual void MnuOLEDragMode_Click() = 0;
    virtual void MnuReport_Click(int16_t index) = 0;
    virtual void MnuTop_Click() = 0;
    // The hover timer's tick.
    virtual void Timer_Timer() = 0;
    // Post-evaluation hooks: after the deferred calculation, after a report, after Enter.
    virtual void Formula_Add(platform::TextBox& box) = 0;
    virtual void M_Formula_Add_2(platform::TextBox& box) = 0;
    virtual void M_Formula_Add(platform::TextBox& box) = 0;

    // The face frame of the skinned window (Frame_N_ZolveCalc), the editor panel (Frame2 on the
    // skinned window, PicBlack on the fixed one); nullptr where the window has none.
    virtual platform::PictureBox* FaceFrame() { return nullptr; }
    virtual platform::PictureBox* EditorPanel() { return nullptr; }
    // The skinned window's face as the window comes back to its normal state from a maximise or
    // a minimise: the face frame's size (twips) and the eight panel flags (in the order of
    // PanelFlags) that its resize handling holds for that. Nothing while it holds none (in the
    // normal state, on the fixed face).
    struct HeldFace {
        QSizeF frame;
        std::array<int16_t, 8> bars{};
    };
    virtual std::optional<HeldFace> HeldNormalFace() { return std::nullopt; }
    // 1 for the skinned window, 0 for the fixed one.
    virtual int16_t IsSkinnedFace() const = 0;

    // ---- Controls reached by name ----
    platform::TextBox TxtFormula{this, QStringLiteral("TxtFormula"), true, platform::ScrollVertical};
    platform::TextBox TxtMFormula{this, QStringLiteral("TxtMFormula"), true, platform::ScrollVertical};
    platform::TextBox TxtMemo{this, QStringLiteral("TxtMemo"), true, platform::ScrollVertical};
    platform::TextBox TxtClip{this, QStringLiteral("TxtClip"), true, platform::ScrollVertical};
    platform::TextBox TxtMVal{this, QStringLiteral("TxtMVal"), true, platform::ScrollVertical};
    platform::TextBox TxtMessage{this, QStringLiteral("TxtMessage")};
    platform::ComboBox CboFavorite{this, QStringLiteral("CboFavorite")};
    platform::ComboBox CboFunction{this, QStringLiteral("CboFunction")};
    platform::ComboBox CboVal{this, QStringLiteral("CboVal")};
    // The key catcher that holds the focus when no editor has it.
    platform::PictureBox GetKey{this, QStringLiteral("GetKey")};
    // The hand-off receiver: its text is "ZPM" while nothing has been handed over.
    platform::TextBox ZPM{this, QStringLiteral("ZPM")};

    platform::Timer Timer{this, QStringLiteral("Timer")};          // hover tracking, 35 ms
    platform::Timer TimerClip{this, QStringLiteral("TimerClip")};  // clipboard mirror, 300 ms
    platform::Timer TimerCsr{this, QStringLiteral("TimerCsr")};    // memory-row cursor blink, 500 ms
    platform::Timer TimerCtrl{this, QStringLiteral("TimerCtrl")};  // one-shot deferred action, 1 ms

    // ---- Menus ----
    platform::Menu MnuFile{this, QStringLiteral("MnuFile")};
    platform::Menu MnuLoad{&MnuFile, QStringLiteral("MnuLoad")};
    platform::Menu MnuSave{&MnuFile, QStringLiteral("MnuSave")};
    platform::Menu MnuLine000{&MnuFile, QStringLiteral("MnuLine000")};
    platform::Menu MnuRun{&MnuFile, QStringLiteral("MnuRun")};
    platform::Menu MnuExit{&MnuFile, QStringLiteral("MnuExit")};
    platform::Menu MnuEdit{this, QStringLiteral("MnuEdit")};
    platform::Menu MnuClear{&MnuEdit, QStringLiteral("MnuClear")};
    platform::Menu MnuUndo{&MnuEdit, QStringLiteral("MnuUndo")};
    platform::Menu MnuLine100{&MnuEdit, QStringLiteral("MnuLine100")};
    platform::Menu MnuPasteCopy{&MnuEdit, QStringLiteral("MnuPasteCopy")};
    platform::Menu MnuCopy{&MnuEdit, QStringLiteral("MnuCopy")};
    platform::Menu MnuPaste{&MnuEdit, QStringLiteral("MnuPaste")};
    platform::Menu MnuLine110{&MnuEdit, QStringLiteral("MnuLine110")};
    platform::Menu MnuFind{&MnuEdit, QStringLiteral("MnuFind")};
    platform::Menu MnuLine120{&MnuEdit, QStringLiteral("MnuLine120")};
    platform::Menu MnuErrJump{&MnuEdit, QStringLiteral("MnuErrJump")};
    platform::Menu MnuLine130{&MnuEdit, QStringLiteral("MnuLine130")};
    platform::Menu MnuCommentIns{&MnuEdit, QStringLiteral("MnuCommentIns")};
    platform::Menu MnuCommentDel{&MnuEdit, QStringLiteral("MnuCommentDel")};
    platform::Menu MnuLine131{&MnuEdit, QStringLiteral("MnuLine131")};
    platform::Menu MnuAllSelect{&MnuEdit, QStringLiteral("MnuAllSelect")};
    platform::Menu MnuLine140{&MnuEdit, QStringLiteral("MnuLine140")};
    platform::Menu MnuIndent{&MnuEdit, QStringLiteral("MnuIndent")};
    platform::Menu MnuUnIndent{&MnuEdit, QStringLiteral("MnuUnIndent")};
    platform::Menu MnuIndentAdjust{&MnuEdit, QStringLiteral("MnuIndentAdjust")};
    platform::Menu MnuLine141{&MnuEdit, QStringLiteral("MnuLine141")};
    platform::Menu MnuTxtRestore{&MnuEdit, QStringLiteral("MnuTxtRestore")};
    platform::Menu MnuCalc{this, QStringLiteral("MnuCalc")};
    platform::ControlArray<platform::Menu> MnuReport{&MnuCalc, QStringLiteral("MnuReport"), 0, 7};
    platform::Menu MnuSet{this, QStringLiteral("MnuSet")};
    platform::Menu MnuOLEDragMode{&MnuSet, QStringLiteral("MnuOLEDragMode")};
    platform::Menu MnuFormulaJoin{&MnuSet, QStringLiteral("MnuFormulaJoin")};
    platform::Menu MnuTop{&MnuSet, QStringLiteral("MnuTop")};
    platform::Menu MnuLine300{&MnuSet, QStringLiteral("MnuLine300")};
    platform::Menu MnuEnv{&MnuSet, QStringLiteral("MnuEnv")};
    platform::Menu MnuExEnv{&MnuSet, QStringLiteral("MnuExEnv")};
    platform::Menu MnuClip{&MnuSet, QStringLiteral("MnuClip")};
    platform::Menu MnuLine310{&MnuSet, QStringLiteral("MnuLine310")};
    platform::Menu MnuUserFun{&MnuSet, QStringLiteral("MnuUserFun")};
    platform::Menu MnuPatternMatch{&MnuSet, QStringLiteral("MnuPatternMatch")};
    platform::Menu MnuRichMemo{&MnuSet, QStringLiteral("MnuRichMemo")};
    platform::Menu MnuHelp{this, QStringLiteral("MnuHelp")};
    platform::Menu MnuExplanation{&MnuHelp, QStringLiteral("MnuExplanation")};
    platform::Menu MnuZolveCalc{&MnuHelp, QStringLiteral("MnuZolveCalc")};
    platform::Menu MnuLine400{&MnuHelp, QStringLiteral("MnuLine400")};
    // The home-page item (named MnuHomepage on the fixed window).
    platform::Menu MnuHomePage;

protected:
    // The caption of MnuIndentAdjust and the name of the home-page item differ between the two
    // windows.
    CalcWindow(const QString& name, const QString& indentAdjustCaption, const QString& homePageName);
};
