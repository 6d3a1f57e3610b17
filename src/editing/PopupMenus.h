#pragma once
// The context menus of the program, all held by the hidden form FrmQXPopUp:
//   PopUp1 the calculator face (the display's value item, the context-menu key on the key
//          catcher), PopUp2 the main window's text boxes, PopUp3 the user-function editor's box,
//   PopUp4 a memory key of the face, PopUp5 never opened, PopUp6 the memo's rich edit.
// A show procedure brings the items into the state that fits the moment (enabled, shown, ticked,
// caption) and opens the menu at the mouse; it returns when the menu has closed. The form is
// created by its first use and comes back with every item in its first state after it was
// unloaded (by the memo window and at exit).
#include <cstdint>

#include "platform/ui/ControlArray.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menu.h"

class FrmQXPopUp : public platform::Form {
public:
    FrmQXPopUp();

    // ---- PopUp1: the face ----
    platform::Menu PopUp1{this, QStringLiteral("PopUp1")};
    platform::Menu MnuCopy{&PopUp1, QStringLiteral("MnuCopy")};
    platform::Menu MnuPaste{&PopUp1, QStringLiteral("MnuPaste")};
    platform::Menu MnuLine130{&PopUp1, QStringLiteral("MnuLine130")};
    platform::Menu MnuCalc{&PopUp1, QStringLiteral("MnuCalc")};
    platform::ControlArray<platform::Menu> MnuReport{&MnuCalc, QStringLiteral("MnuReport"), 0, 7};
    platform::Menu MnuLine120{&PopUp1, QStringLiteral("MnuLine120")};
    platform::Menu MnuOLEDragMode{&PopUp1, QStringLiteral("MnuOLEDragMode")};
    platform::Menu MnuFormulaJoin{&PopUp1, QStringLiteral("MnuFormulaJoin")};
    platform::Menu MnuTop{&PopUp1, QStringLiteral("MnuTop")};
    platform::Menu MnuLine110{&PopUp1, QStringLiteral("MnuLine110")};
    platform::Menu MnuAllClear{&PopUp1, QStringLiteral("MnuAllClear")};
    platform::Menu MnuClear{&PopUp1, QStringLiteral("MnuClear")};
    platform::Menu MnuUndo{&PopUp1, QStringLiteral("MnuUndo")};
    platform::Menu MnuLine115{&PopUp1, QStringLiteral("MnuLine115")};
    platform::Menu MnuSet{&PopUp1, QStringLiteral("MnuSet")};
    platform::Menu MnuEnv{&MnuSet, QStringLiteral("MnuEnv")};
    platform::Menu MnuExEnv{&MnuSet, QStringLiteral("MnuExEnv")};
    platform::Menu MnuClip{&MnuSet, QStringLiteral("MnuClip")};
    platform::Menu MnuLine160{&MnuSet, QStringLiteral("MnuLine160")};
    platform::Menu MnuUserFun{&MnuSet, QStringLiteral("MnuUserFun")};
    platform::Menu MnuPatternMatch{&MnuSet, QStringLiteral("MnuPatternMatch")};
    platform::Menu MnuRichMemo{&MnuSet, QStringLiteral("MnuRichMemo")};
    platform::Menu MnuLine170{&PopUp1, QStringLiteral("MnuLine170")};
    platform::Menu MnuHelp{&PopUp1, QStringLiteral("MnuHelp")};
    platform::Menu MnuExplanation{&MnuHelp, QStringLiteral("MnuExplanation")};
    platform::Menu MnuZolveCalc{&MnuHelp, QStringLiteral("MnuZolveCalc")};
    platform::Menu MnuLine180{&MnuHelp, QStringLiteral("MnuLine180")};
    platform::Menu MnuHomepage{&MnuHelp, QStringLiteral("MnuHomepage")};
    platform::Menu MnuLine171{&PopUp1, QStringLiteral("MnuLine171")};
    platform::Menu MnuRun{&PopUp1, QStringLiteral("MnuRun")};

    // ---- PopUp2: the main window's text boxes ----
    platform::Menu PopUp2{this, QStringLiteral("PopUp2")};
    platform::Menu MnuPaste20{&PopUp2, QStringLiteral("MnuPaste20")};
    platform::Menu MnuCut2{&PopUp2, QStringLiteral("MnuCut2")};
    platform::Menu MnuCopy2{&PopUp2, QStringLiteral("MnuCopy2")};
    platform::Menu MnuPaste2{&PopUp2, QStringLiteral("MnuPaste2")};
    platform::Menu MnuLine200{&PopUp2, QStringLiteral("MnuLine200")};
    platform::Menu MnuCalc2{&PopUp2, QStringLiteral("MnuCalc2")};
    platform::ControlArray<platform::Menu> MnuReport2{&MnuCalc2, QStringLiteral("MnuReport2"), 0, 7};
    platform::Menu MnuLine262{&PopUp2, QStringLiteral("MnuLine262")};
    platform::Menu MnuFile{&PopUp2, QStringLiteral("MnuFile")};
    platform::Menu MnuLoad2{&MnuFile, QStringLiteral("MnuLoad2")};
    platform::Menu MnuSave2{&MnuFile, QStringLiteral("MnuSave2")};
    platform::Menu MnuLine220{&PopUp2, QStringLiteral("MnuLine220")};
    platform::Menu MnuOLEDragMode2{&PopUp2, QStringLiteral("MnuOLEDragMode2")};
    platform::Menu MnuFormulaJoin2{&PopUp2, QStringLiteral("MnuFormulaJoin2")};
    platform::Menu MnuLine210{&PopUp2, QStringLiteral("MnuLine210")};
    platform::Menu MnuClear2{&PopUp2, QStringLiteral("MnuClear2")};
    platform::Menu MnuUndo2{&PopUp2, QStringLiteral("MnuUndo2")};
    platform::Menu MnuLine230{&PopUp2, QStringLiteral("MnuLine230")};
    platform::Menu MnuCommentIns2{&PopUp2, QStringLiteral("MnuCommentIns2")};
    platform::Menu MnuCommentDel2{&PopUp2, QStringLiteral("MnuCommentDel2")};
    platform::Menu MnuLine240{&PopUp2, QStringLiteral("MnuLine240")};
    platform::Menu MnuAllSelect2{&PopUp2, QStringLiteral("MnuAllSelect2")};
    platform::Menu MnuLine241{&PopUp2, QStringLiteral("MnuLine241")};
    platform::Menu MnuIndent2{&PopUp2, QStringLiteral("MnuIndent2")};
    platform::Menu MnuUnIndent2{&PopUp2, QStringLiteral("MnuUnIndent2")};
    platform::Menu MnuIndentAdjust2{&PopUp2, QStringLiteral("MnuIndentAdjust2")};
    platform::Menu MnuLine250{&PopUp2, QStringLiteral("MnuLine250")};
    platform::Menu MnuFind2{&PopUp2, QStringLiteral("MnuFind2")};
    platform::Menu MnuLine260{&PopUp2, QStringLiteral("MnuLine260")};
    platform::Menu MnuErrJump2{&PopUp2, QStringLiteral("MnuErrJump2")};

    // ---- PopUp3: the user-function editor's box ----
    platform::Menu PopUp3{this, QStringLiteral("PopUp3")};
    platform::Menu MnuPaste30{&PopUp3, QStringLiteral("MnuPaste30")};
    platform::Menu MnuCut3{&PopUp3, QStringLiteral("MnuCut3")};
    platform::Menu MnuCopy3{&PopUp3, QStringLiteral("MnuCopy3")};
    platform::Menu MnuPaste3{&PopUp3, QStringLiteral("MnuPaste3")};
    platform::Menu MnuLine320{&PopUp3, QStringLiteral("MnuLine320")};
    platform::Menu MnuOLEDragMode3{&PopUp3, QStringLiteral("MnuOLEDragMode3")};
    platform::Menu MnuAutoUpdate3{&PopUp3, QStringLiteral("MnuAutoUpdate3")};
    platform::Menu MnuLine310{&PopUp3, QStringLiteral("MnuLine310")};
    platform::Menu MnuClear3{&PopUp3, QStringLiteral("MnuClear3")};
    platform::Menu MnuUndo3{&PopUp3, QStringLiteral("MnuUndo3")};
    platform::Menu MnuLine330{&PopUp3, QStringLiteral("MnuLine330")};
    platform::Menu MnuCommentIns3{&PopUp3, QStringLiteral("MnuCommentIns3")};
    platform::Menu MnuCommentDel3{&PopUp3, QStringLiteral("MnuCommentDel3")};
    platform::Menu MnuLine340{&PopUp3, QStringLiteral("MnuLine340")};
    platform::Menu MnuAllSelect3{&PopUp3, QStringLiteral("MnuAllSelect3")};
    platform::Menu MnuLine345{&PopUp3, QStringLiteral("MnuLine345")};
    platform::Menu MnuIndent3{&PopUp3, QStringLiteral("MnuIndent3")};
    platform::Menu MnuUnIndent3{&PopUp3, QStringLiteral("MnuUnIndent3")};
    platform::Menu MnuIndentAdjust3{&PopUp3, QStringLiteral("MnuIndentAdjust3")};
    platform::Menu MnuLine350{&PopUp3, QStringLiteral("MnuLine350")};
    platform::Menu MnuFind3{&PopUp3, QStringLiteral("MnuFind3")};
    platform::Menu MnuLine360{&PopUp3, QStringLiteral("MnuLine360")};
    platform::Menu MnuErrJump3{&PopUp3, QStringLiteral("MnuErrJump3")};

    // ---- PopUp4: a memory key ----
    platform::Menu PopUp4{this, QStringLiteral("PopUp4")};
    platform::Menu MnuCopy4{&PopUp4, QStringLiteral("MnuCopy4")};
    platform::Menu MnuPaste4{&PopUp4, QStringLiteral("MnuPaste4")};
    platform::Menu MnuLine440{&PopUp4, QStringLiteral("MnuLine440")};
    platform::Menu MnuCalc4{&PopUp4, QStringLiteral("MnuCalc4")};
    platform::ControlArray<platform::Menu> MnuReport4{&MnuCalc4, QStringLiteral("MnuReport4"), 0, 7};
    platform::Menu MnuLine430{&PopUp4, QStringLiteral("MnuLine430")};
    platform::Menu MnuOLEDragMode4{&PopUp4, QStringLiteral("MnuOLEDragMode4")};
    platform::Menu MnuLine410{&PopUp4, QStringLiteral("MnuLine410")};
    platform::Menu MnuClear4{&PopUp4, QStringLiteral("MnuClear4")};
    platform::Menu MnuUndo4{&PopUp4, QStringLiteral("MnuUndo4")};
    platform::Menu MnuLine420{&PopUp4, QStringLiteral("MnuLine420")};
    platform::Menu MnuMemo4{&PopUp4, QStringLiteral("MnuMemo4")};

    // ---- PopUp5: never opened; its items do nothing ----
    platform::Menu PopUp5{this, QStringLiteral("PopUp5")};
    platform::Menu MnuCut5{&PopUp5, QStringLiteral("MnuCut5")};
    platform::Menu MnuCopy5{&PopUp5, QStringLiteral("MnuCopy5")};
    platform::Menu MnuPaste5{&PopUp5, QStringLiteral("MnuPaste5")};
    platform::Menu MnuLine540{&PopUp5, QStringLiteral("MnuLine540")};
    platform::Menu MnuClear5{&PopUp5, QStringLiteral("MnuClear5")};
    platform::Menu MnuUndo5{&PopUp5, QStringLiteral("MnuUndo5")};
    platform::Menu MnuLine550{&PopUp5, QStringLiteral("MnuLine550")};
    platform::Menu MnuAllSelect5{&PopUp5, QStringLiteral("MnuAllSelect5")};

    // ---- PopUp6: the memo ----
    platform::Menu PopUp6{this, QStringLiteral("PopUp6")};
    platform::Menu MnuPaste60{&PopUp6, QStringLiteral("MnuPaste60")};
    platform::Menu MnuEdit6{&PopUp6, QStringLiteral("MnuEdit6")};
    platform::Menu MnuForeColor6{&MnuEdit6, QStringLiteral("MnuForeColor6")};
    platform::Menu MnuBackColor6{&MnuEdit6, QStringLiteral("MnuBackColor6")};
    platform::Menu MnuFont6{&MnuEdit6, QStringLiteral("MnuFont6")};
    platform::Menu MnuLine615{&MnuEdit6, QStringLiteral("MnuLine615")};
    platform::Menu MnuStrikeOut6{&MnuEdit6, QStringLiteral("MnuStrikeOut6")};
    platform::Menu MnuUnderLine60{&MnuEdit6, QStringLiteral("MnuUnderLine60")};
    platform::Menu MnuUnderLine61{&MnuEdit6, QStringLiteral("MnuUnderLine61")};
    platform::Menu MnuUndecked6{&MnuEdit6, QStringLiteral("MnuUndecked6")};
    platform::Menu MnuCut6{&PopUp6, QStringLiteral("MnuCut6")};
    platform::Menu MnuCopy6{&PopUp6, QStringLiteral("MnuCopy6")};
    platform::Menu MnuPaste6{&PopUp6, QStringLiteral("MnuPaste6")};
    platform::Menu MnuLine620{&PopUp6, QStringLiteral("MnuLine620")};
    platform::Menu MnuClear6{&PopUp6, QStringLiteral("MnuClear6")};
    platform::Menu MnuUndo6{&PopUp6, QStringLiteral("MnuUndo6")};
    platform::Menu MnuLine630{&PopUp6, QStringLiteral("MnuLine630")};
    platform::Menu MnuAllSelect6{&PopUp6, QStringLiteral("MnuAllSelect6")};
    platform::Menu MnuLine641{&PopUp6, QStringLiteral("MnuLine641")};
    platform::Menu MnuIndent6{&PopUp6, QStringLiteral("MnuIndent6")};
    platform::Menu MnuUnIndent6{&PopUp6, QStringLiteral("MnuUnIndent6")};
    platform::Menu MnuIndentAdjust6{&PopUp6, QStringLiteral("MnuIndentAdjust6")};
    platform::Menu MnuLine650{&PopUp6, QStringLiteral("MnuLine650")};
    platform::Menu MnuFind6{&PopUp6, QStringLiteral("MnuFind6")};

    // The handlers with work of their own; MnuReport_Click serves MnuReport and MnuReport2.
    void MnuReport_Click(int16_t index);
    void MnuAllClear_Click();
    void MnuClear_Click();
    void MnuUndo_Click();
    void MnuReport4_Click(int16_t index);
    void MnuClear4_Click();
    void MnuPaste3_Click();
    void MnuCommentIns3_Click();
    void MnuCommentDel3_Click();
    void MnuFind3_Click();
    void MnuErrJump3_Click();
    void MnuIndentAdjust6_Click();
    void MnuFind6_Click();

private:
    void SetCaptions();
    void BindHandlers();
};

// The menu form; touching it loads it.
extern platform::FormRef<FrmQXPopUp> FrmQXPopUpForm;

void ShowPopUp1();
// button: the mouse button (2 right); mode 0 press, 1 double click, 2 release. A right-button
// press opens the menu and sets PopUpState (EditKeyState.h) to 2; a release or a double click
// opens it again only while PopUpState is 2.
void ShowTextPopUp(int16_t button, int16_t mode);
void ShowEditorPopUp(int16_t button, int16_t mode);
void ShowPopUp4();
void ShowMemoPopUp();

// Puts the show procedures into the services and registers the form's unload.
void InstallPopupMenus();
