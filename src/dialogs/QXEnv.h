#pragma once
// The settings dialog " 環境設定": the display cursor, digit grouping and digit limits of the
// calculator's current base, the rounding of results, the tax rate, the extended keypad
// functions, saving at exit, which panels of the face may be open, and in time mode the time
// display level. It edits a private copy of the settings and writes it back on OK.
#include <QString>
#include <cstdint>
#include <vector>

#include "dialogs/DialogCommon.h"
#include "editing/DialogButtons.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ControlArray.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/Timer.h"

class QXEnv : public platform::Form {
public:
    QXEnv();

    // ---- Controls, back to front ----
    platform::ControlArray<platform::Shape> Shape{this, QStringLiteral("Shape"), 0, 7};
    platform::Line Line1{this, QStringLiteral("Line1")};
    platform::Shape ShpScreen{this, QStringLiteral("ShpScreen")};
    platform::PictureBox ImgOK{this, QStringLiteral("ImgOK")};
    platform::CommandButton CmdCancel{this, QStringLiteral("CmdCancel")};
    platform::CommandButton CmdFirst{this, QStringLiteral("CmdFirst")};
    platform::Label LblScreen{this, QStringLiteral("LblScreen")};
    // The panel sketch: 0 upper bar, 1 lower bar, 2 left bar, 3 right bar.
    platform::ControlArray<platform::CommandButton> CmdBarVsbl{this, QStringLiteral("CmdBarVsbl"), 0, 3};
    platform::Label LblOpr{this, QStringLiteral("LblOpr")};
    platform::Label LblDisplay{this, QStringLiteral("LblDisplay")};
    platform::Label LblCsr{this, QStringLiteral("LblCsr")};
    platform::Label LblPause{this, QStringLiteral("LblPause")};
    platform::Label LblInteger{this, QStringLiteral("LblInteger")};
    platform::Label LblDecimal{this, QStringLiteral("LblDecimal")};
    platform::Label LblOutResult{this, QStringLiteral("LblOutResult")};
    platform::Label LblTax{this, QStringLiteral("LblTax")};
    platform::Label LblExpand{this, QStringLiteral("LblExpand")};
    platform::Label LblSave{this, QStringLiteral("LblSave")};
    platform::ComboBox CboCsr{this, QStringLiteral("CboCsr"), platform::ComboDropDownList};
    platform::CommandButton CmdCmaEnbl{this, QStringLiteral("CmdCmaEnbl")};
    platform::ComboBox CboCmaFig{this, QStringLiteral("CboCmaFig"), platform::ComboDropDownList};
    platform::CommandButton CmdCmaForm{this, QStringLiteral("CmdCmaForm")};
    // 0 "秒", 1 "分", 2 "時", 3 "日".
    platform::ControlArray<platform::OptionButton> OptTimeMode{this, QStringLiteral("OptTimeMode"), 0, 3};
    platform::Label LblTimeHint{this, QStringLiteral("LblTimeHint")};
    platform::ControlArray<platform::Label> Lbl{this, QStringLiteral("Lbl"), 0, 3};
    platform::ControlArray<platform::Label> LblIn{this, QStringLiteral("LblIn"), 0, 1};
    platform::ControlArray<platform::Label> LblOut{this, QStringLiteral("LblOut"), 0, 1};
    platform::ComboBox CboIntIn{this, QStringLiteral("CboIntIn"), platform::ComboDropDownList};
    platform::ComboBox CboIntOut{this, QStringLiteral("CboIntOut"), platform::ComboDropDownList};
    platform::ComboBox CboDecIn{this, QStringLiteral("CboDecIn"), platform::ComboDropDownList};
    platform::ComboBox CboDecOut{this, QStringLiteral("CboDecOut"), platform::ComboDropDownList};
    platform::ComboBox CboOutResult{this, QStringLiteral("CboOutResult"), platform::ComboDropDownList};
    platform::Label LblTaxRate{this, QStringLiteral("LblTaxRate")};
    platform::Label LblExcise{this, QStringLiteral("LblExcise")};
    platform::HScrollBar HScrTaxRate{this, QStringLiteral("HScrTaxRate")};
    platform::CommandButton CmdExpand{this, QStringLiteral("CmdExpand")};
    platform::CommandButton CmdSave{this, QStringLiteral("CmdSave")};
    platform::Timer Timer1{this, QStringLiteral("Timer1")};

    // ---- State ----
    EnvCopyRecord EnvCopy;
    int16_t EnvCopyPending = 0;
    CaptionTable YesNoCaptions;
    CaptionTable SeparatorCaptions;
    CaptionTable BarCaptions;
    CaptionTable DigitCaptions;
    OkKey OkButton;
    // The base whose column the lists show and the handlers edit.
    int16_t ListBase = -1;

    // Lays the dialog out for the face in use.
    void QXEnv_Resize();

    void Form_Load();
    void Form_Activate();
    void Form_Click();

    void CboCsr_Click();
    void CboCmaFig_Click();
    void CboIntIn_Click();
    void CboIntOut_Click();
    void CboDecIn_Click();
    void CboDecOut_Click();
    void CboOutResult_Click();
    void CmdCmaEnbl_Click();
    void CmdCmaForm_Click();
    void CmdExpand_Click();
    void CmdSave_Click();
    void CmdBarVsbl_Click(int16_t index);
    void HScrTaxRate_Change();
    void HScrTaxRate_Scroll();
    void OptTimeMode_Click(int16_t index);
    void CmdFirst_Click();
    void CmdCancel_Click();
    void Timer1_Timer();

    // Shows EnvCopy in every control.
    void EnvDialogRefresh();
    // The OK action: commit, save, apply the panels, unload.
    void EnvDialogCommit();

private:
    void FillIntInList();
    void FillIntOutList();
    void FillDecInList();
    void FillDecOutList();
    void FillBaseLists();
    int16_t& Column(int group) { return EnvCopy.Copy.EnvSlot[group + ListBase]; }
    void ShowTaxRate();
    void LayoutSkinned();
    void LayoutFixed();
};

extern platform::FormRef<QXEnv> QXEnvForm;

// The values of the settings record that the dialog edits (every base's column of the per-base
// settings); its OK writes back those its user changed.
std::vector<int> QXEnvEditedValues();
