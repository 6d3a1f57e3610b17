#pragma once
// The companion's main window "ゾルベ電卓Ｍ": the painted face PicZolveCalc, the formula bar
// PicFormula with the formula box CboFormula and its four frame lines, the toolbar, the two
// menus and the 35 ms timer. Its handlers carry the lifecycle (load, activation, resize, close),
// the key routing, the pointer input on the face, the menu and toolbar commands and drag and
// drop; the routines they call live in the other files of this folder.
#include <QString>
#include <array>

#include "companion/core/CompanionServices.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ControlArray.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/Timer.h"
#include "platform/ui/Toolbar.h"
#include "resources/CompanionPictures.h"

namespace companion {

// The caption of the main window; a second start finds the running one by it.
inline const QString CompanionCaption = QStringLiteral("ゾルベ電卓Ｍ");

// The face: a picture box whose Tab key reaches the window while no other control takes the
// focus by Tab.
class FacePictureBox : public platform::PictureBox {
public:
    using PictureBox::PictureBox;

protected:
    bool TabMovesFocus() const override;
};

// The formula box as the calculator core sees it.
class ComboFormulaBox : public FormulaBoxControl {
public:
    explicit ComboFormulaBox(platform::ComboBox& box) : box_(box) {}
    QString Text() const override { return box_.Text(); }
    void SetText(const QString& text) override;
    int SelStart() const override { return box_.SelStart(); }
    void SetSelStart(int start) override { box_.SetSelStart(start); }
    int SelLength() const override { return box_.SelLength(); }
    void SetSelLength(int length) override { box_.SetSelLength(length); }
    int ListCount() const override { return box_.ListCount(); }
    QString List(int index) const override { return box_.List(index); }
    void AddItem(const QString& item, int index) override { box_.AddItem(item, index); }
    void RemoveItem(int index) override { box_.RemoveItem(index); }
    void ClearList() override;
    int ListIndex() const override { return box_.ListIndex(); }
    void SetListIndex(int index) override { box_.SetListIndex(index); }

private:
    platform::ComboBox& box_;
};

// The main window's position as the calculator core sees it, and saves it: in whole twips (a
// centred window may have been given half a twip).
class FormPlacement : public MainWindowControl {
public:
    explicit FormPlacement(platform::Form& form) : form_(form) {}
    double Left() const override;
    void SetLeft(double twips) override { form_.SetLeft(twips); }
    double Top() const override;
    void SetTop(double twips) override { form_.SetTop(twips); }
    double Width() const override { return form_.Width(); }
    double Height() const override { return form_.Height(); }
    bool IsNormalState() const override;
    double NormalLeft() const override;
    double NormalTop() const override;

private:
    platform::Form& form_;
};

class ZolveCalc : public platform::Form {
public:
    ZolveCalc();
    ~ZolveCalc() override;

    // ---- Controls ----
    FacePictureBox PicZolveCalc{this, QStringLiteral("PicZolveCalc")};
    platform::PictureBox PicFormula{this, QStringLiteral("PicFormula")};
    platform::ComboBox CboFormula{&PicFormula, QStringLiteral("CboFormula")};
    platform::ControlArray<platform::Line> Line{&PicFormula, QStringLiteral("Line"), 0, 3};
    platform::Toolbar QxmToolbar{this, QStringLiteral("QxmToolbar")};
    platform::Timer Timer{this, QStringLiteral("Timer")};
    // The four hand pointers.
    std::array<resources::CursorPicture, 4> Cursor;

    // ---- Menus ----
    platform::Menu MnuEdit{this, QStringLiteral("MnuEdit")};
    platform::Menu MnuUndo{&MnuEdit, QStringLiteral("MnuUndo")};
    platform::Menu MnuLine0{&MnuEdit, QStringLiteral("MnuLine0")};
    platform::Menu MnuCopy{&MnuEdit, QStringLiteral("MnuCopy")};
    platform::Menu MnuPaste{&MnuEdit, QStringLiteral("MnuPaste")};
    platform::Menu MnuLine2{&MnuEdit, QStringLiteral("MnuLine2")};
    platform::Menu MnuM1{&MnuEdit, QStringLiteral("MnuM1")};
    platform::Menu MnuMem1{&MnuM1, QStringLiteral("MnuMem1")};
    platform::Menu MnuClr1{&MnuM1, QStringLiteral("MnuClr1")};
    platform::Menu MnuAdd1{&MnuM1, QStringLiteral("MnuAdd1")};
    platform::Menu MnuSub1{&MnuM1, QStringLiteral("MnuSub1")};
    platform::Menu MnuM2{&MnuEdit, QStringLiteral("MnuM2")};
    platform::Menu MnuMem2{&MnuM2, QStringLiteral("MnuMem2")};
    platform::Menu MnuClr2{&MnuM2, QStringLiteral("MnuClr2")};
    platform::Menu MnuAdd2{&MnuM2, QStringLiteral("MnuAdd2")};
    platform::Menu MnuSub2{&MnuM2, QStringLiteral("MnuSub2")};
    platform::Menu MnuM3{&MnuEdit, QStringLiteral("MnuM3")};
    platform::Menu MnuMem3{&MnuM3, QStringLiteral("MnuMem3")};
    platform::Menu MnuClr3{&MnuM3, QStringLiteral("MnuClr3")};
    platform::Menu MnuAdd3{&MnuM3, QStringLiteral("MnuAdd3")};
    platform::Menu MnuSub3{&MnuM3, QStringLiteral("MnuSub3")};
    platform::Menu MnuClrMem{&MnuEdit, QStringLiteral("MnuClrMem")};
    platform::Menu MnuLine4{&MnuEdit, QStringLiteral("MnuLine4")};
    platform::Menu MnuQX{&MnuEdit, QStringLiteral("MnuQX")};
    platform::Menu MnuLine6{&MnuEdit, QStringLiteral("MnuLine6")};
    platform::Menu MnuEnd{&MnuEdit, QStringLiteral("MnuEnd")};
    platform::Menu MnuOpt{this, QStringLiteral("MnuOpt")};
    platform::Menu MnuTop{&MnuOpt, QStringLiteral("MnuTop")};
    platform::Menu MnuIcon{&MnuOpt, QStringLiteral("MnuIcon")};
    platform::Menu MnuLine8{&MnuOpt, QStringLiteral("MnuLine8")};
    platform::Menu MnuEnv{&MnuOpt, QStringLiteral("MnuEnv")};
    platform::Menu MnuKey{&MnuOpt, QStringLiteral("MnuKey")};
    platform::Menu MnuToolBar{&MnuOpt, QStringLiteral("MnuToolBar")};
    platform::Menu MnuSecurity{&MnuOpt, QStringLiteral("MnuSecurity")};
    platform::Menu MnuLine10{&MnuOpt, QStringLiteral("MnuLine10")};
    platform::Menu MnuHelp{&MnuOpt, QStringLiteral("MnuHelp")};
    platform::Menu MnuLine12{&MnuOpt, QStringLiteral("MnuLine12")};
    platform::Menu MnuHomepage{&MnuOpt, QStringLiteral("MnuHomepage")};

    // ---- Form variables ----
    // The twips position of the last press on the face, for dragging the window by its display.
    float PressPointX = 0;
    float PressPointY = 0;
    // 1 when the last formula-bar key moved in the history list: the next Click is ignored once.
    int16_t SkipListClick = 0;

    // ---- Lifecycle ----
    void Form_Load();
    void Form_Activate();
    void Form_Resize();
    // The window manager's frame turned out other than counted: the window kept its client area,
    // and the frame is measured again.
    void Form_Framed(double grownLeft, double grownTop, double grownWidth, double grownHeight);
    void Form_Deactivate();
    void Form_QueryUnload(int16_t& Cancel, int16_t UnloadMode);
    void Form_Unload(int16_t& Cancel);

    // ---- Keys ----
    void Form_KeyDown(int16_t& KeyCode, int16_t Shift, const platform::KeyStroke& key);
    void Form_KeyPress(int16_t& KeyAscii);
    void Form_KeyUp(int16_t& KeyCode, int16_t Shift);
    void PicZolveCalc_KeyDown(int16_t& KeyCode, int16_t Shift);
    void CboFormula_GotFocus();
    void CboFormula_LostFocus();
    void CboFormula_KeyDown(int16_t& KeyCode, int16_t Shift);
    void CboFormula_KeyPress(int16_t& KeyAscii);
    void CboFormula_KeyUp(int16_t& KeyCode, int16_t Shift);
    void CboFormula_Click();

    // ---- The face ----
    void PicZolveCalc_Paint();
    void PicZolveCalc_GotFocus();
    void PicZolveCalc_MouseDown(int16_t Button, int16_t Shift, double X, double Y);
    void PicZolveCalc_MouseMove(int16_t Button, int16_t Shift, double X, double Y);
    void PicZolveCalc_MouseUp(int16_t Button, int16_t Shift, double X, double Y);
    void PicZolveCalc_DblClick();
    void Timer_Timer();

    // ---- Drag and drop ----
    void PicZolveCalc_OLEDragOver(platform::DataObject& Data, int32_t& Effect, int16_t Button,
                                  int16_t Shift, double X, double Y, int16_t State);
    void PicZolveCalc_OLEDragDrop(platform::DataObject& Data, int32_t& Effect, int16_t Button,
                                  int16_t Shift, double X, double Y);
    void PicZolveCalc_OLEStartDrag(platform::DataObject& Data, int32_t& AllowedEffects);
    void CboFormula_OLEDragOver(platform::DataObject& Data, int32_t& Effect, int16_t Button,
                                int16_t Shift, double X, double Y, int16_t State);
    void CboFormula_OLEDragDrop(platform::DataObject& Data, int32_t& Effect, int16_t Button,
                                int16_t Shift, double X, double Y);
    void CboFormula_OLEStartDrag(platform::DataObject& Data, int32_t& AllowedEffects);

    // ---- Menus ----
    void MnuUndo_Click();
    void MnuCopy_Click();
    void MnuPaste_Click();
    void MnuMem1_Click();
    void MnuMem2_Click();
    void MnuMem3_Click();
    void MnuClr1_Click();
    void MnuClr2_Click();
    void MnuClr3_Click();
    void MnuAdd1_Click();
    void MnuAdd2_Click();
    void MnuAdd3_Click();
    void MnuSub1_Click();
    void MnuSub2_Click();
    void MnuSub3_Click();
    void MnuClrMem_Click();
    void MnuQX_Click();
    void MnuEnd_Click();
    void MnuTop_Click();
    void MnuIcon_Click();
    void MnuEnv_Click();
    void MnuKey_Click();
    void MnuToolBar_Click();
    void MnuSecurity_Click();
    void MnuHelp_Click();
    void MnuHomepage_Click();

    // ---- Toolbar ----
    void QxmToolbar_ButtonClick(const QString& Key);
    void QxmToolbar_Click();
    void QxmToolbar_DblClick();
    void QxmToolbar_Change();
    void QxmToolbar_MouseMove(int16_t Button, int16_t Shift, double X, double Y);

    // ---- Pointer ----
    // The window's pointer shows hand picture `index` (it is the custom pointer while
    // MousePointer is 99).
    void ShowCursorPicture(int index);
    // The custom pointer: the hand picture shown last.
    void UseCustomPointer();

private:
    void BuildMenus();
    void BuildToolbar();
    void SetFormulaBarGeometry();

    ComboFormulaBox formulaBox_{CboFormula};
    FormPlacement placement_{*this};
    int shownCursor_ = -1;
};

// The main window; touching it loads it.
extern platform::FormRef<ZolveCalc> ZolveCalcForm;

// The live main window, nullptr when it is not loaded.
inline ZolveCalc* MainWindow() { return ZolveCalcForm.Loaded(); }

}  // namespace companion
