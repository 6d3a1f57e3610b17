#pragma once
// The environment dialog "環境設定": every setting of the companion on eight pages of a tab
// strip. It edits a copy of the settings; OK copies it back and applies it to the running
// companion (notification-area icon, formula history, title bar, always-on-top, layout, menus
// and toolbar), Cancel drops it. The three sound buttons open the sound chooser.
#include <QString>
#include <array>
#include <cstdint>

#include "companion/core/CompanionSettings.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ControlArray.h"
#include "platform/ui/Form.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/TabStrip.h"

namespace companion {

// The page the environment dialog shows, 0..7; every load starts on page 0.
extern int16_t EnvPage;

// The version text of the companion.
inline const QString CompanionVersionText = QStringLiteral("ゾルベ電卓Ｍ Ver5.8A(32)");

// The button's caption becomes captions[index]; an index outside the captions changes nothing.
void SetCaptionByIndex(platform::CommandButton& button, const QString* captions, int count,
                       int index);

class Env : public platform::Form {
public:
    Env();

    // ---- Controls (the tab strip first: it lies behind everything) ----
    platform::TabStrip TabStrip2{this, QStringLiteral("TabStrip2")};
    platform::ControlArray<platform::Frame> FraPage{this, QStringLiteral("FraPage"), 0, 7};
    // Page 0 起動
    platform::CheckBox ChkBeginPaste{&FraPage[0], QStringLiteral("ChkBeginPaste")};
    platform::CheckBox ChkRestore{&FraPage[0], QStringLiteral("ChkRestore")};
    platform::CheckBox ChkSendQx{&FraPage[0], QStringLiteral("ChkSendQx")};
    platform::CheckBox ChkSecurity{&FraPage[0], QStringLiteral("ChkSecurity")};
    // Element 0 on the sound page, element 1 on the start page.
    platform::ControlArray<platform::CheckBox> ChkSoundBegin{&FraPage[6], QStringLiteral("ChkSoundBegin"), 0, 1};
    platform::CheckBox ChkStationStart{&FraPage[0], QStringLiteral("ChkStationStart")};
    // Page 1 計算
    platform::CheckBox ChkPriority{&FraPage[1], QStringLiteral("ChkPriority")};
    platform::CheckBox ChkConstant{&FraPage[1], QStringLiteral("ChkConstant")};
    platform::ControlArray<platform::Label> LblExcise{&FraPage[1], QStringLiteral("LblExcise"), 0, 1};
    platform::Label LblTaxRate{&FraPage[1], QStringLiteral("LblTaxRate")};
    platform::HScrollBar HScrTaxRate{&FraPage[1], QStringLiteral("HScrTaxRate")};
    // Page 2 ｸﾘｯﾌﾟﾎﾞｰﾄﾞ
    platform::CheckBox ChkClipForm{&FraPage[2], QStringLiteral("ChkClipForm")};
    platform::CheckBox ChkClipSize{&FraPage[2], QStringLiteral("ChkClipSize")};
    platform::CheckBox ChkEqualCopy{&FraPage[2], QStringLiteral("ChkEqualCopy")};
    // Page 3 ﾕｰｻﾞｰｲﾝﾀｰﾌｪｲｽ
    platform::CheckBox ChkStation{&FraPage[3], QStringLiteral("ChkStation")};
    platform::CheckBox ChkFormulaVsbl{&FraPage[3], QStringLiteral("ChkFormulaVsbl")};
    platform::CheckBox ChkCaptionVsbl{&FraPage[3], QStringLiteral("ChkCaptionVsbl")};
    platform::CheckBox ChkMenuVsbl{&FraPage[3], QStringLiteral("ChkMenuVsbl")};
    platform::CheckBox ChkAutoParEnbl{&FraPage[3], QStringLiteral("ChkAutoParEnbl")};
    platform::CheckBox ChkToolBarVsbl{&FraPage[3], QStringLiteral("ChkToolBarVsbl")};
    platform::CommandButton CmdToolbarPlace{&FraPage[3], QStringLiteral("CmdToolbarPlace")};
    // Page 4 画面
    platform::CheckBox ChkTopWin{&FraPage[4], QStringLiteral("ChkTopWin")};
    platform::CheckBox ChkKeyVsbl{&FraPage[4], QStringLiteral("ChkKeyVsbl")};
    platform::CheckBox ChkHintVsbl{&FraPage[4], QStringLiteral("ChkHintVsbl")};
    platform::CheckBox ChkMemoVsbl{&FraPage[4], QStringLiteral("ChkMemoVsbl")};
    // Page 5 その他
    platform::CheckBox ChkCmaEnbl{&FraPage[5], QStringLiteral("ChkCmaEnbl")};
    platform::CheckBox ChkCmaFormula{&FraPage[5], QStringLiteral("ChkCmaFormula")};
    platform::CheckBox ChkFormulaClear{&FraPage[5], QStringLiteral("ChkFormulaClear")};
    // Page 6 ｻｳﾝﾄﾞ
    platform::CommandButton CmdSoundBegin{&FraPage[6], QStringLiteral("CmdSoundBegin")};
    platform::CheckBox ChkSoundInput{&FraPage[6], QStringLiteral("ChkSoundInput")};
    platform::CommandButton CmdSoundInput{&FraPage[6], QStringLiteral("CmdSoundInput")};
    // Element 0 on the sound page, element 1 on the end page.
    platform::ControlArray<platform::CheckBox> ChkSoundEnd{&FraPage[6], QStringLiteral("ChkSoundEnd"), 0, 1};
    platform::CommandButton CmdSoundEnd{&FraPage[6], QStringLiteral("CmdSoundEnd")};
    platform::CheckBox ChkSoundSync{&FraPage[6], QStringLiteral("ChkSoundSync")};
    platform::CheckBox ChkSoundNostop{&FraPage[6], QStringLiteral("ChkSoundNostop")};
    // Page 7 終了
    platform::CheckBox ChkEndCopy{&FraPage[7], QStringLiteral("ChkEndCopy")};
    platform::CheckBox ChkSave{&FraPage[7], QStringLiteral("ChkSave")};
    // Outside the pages.
    platform::CommandButton CmdPage{this, QStringLiteral("CmdPage")};
    platform::HScrollBar HscrPage{this, QStringLiteral("HscrPage")};
    platform::CommandButton CmdCancel{this, QStringLiteral("CmdCancel")};
    platform::CommandButton CmdOK{this, QStringLiteral("CmdOK")};
    platform::CommandButton CmdFirst{this, QStringLiteral("CmdFirst")};
    platform::ControlArray<platform::Label> LblVer{this, QStringLiteral("LblVer"), 0, 0};

    // ---- Form variables ----
    EnvSettingsRecord EnvCopy;
    std::array<QString, 9> PageCaptions;
    std::array<QString, 2> PlaceCaptions;

    // ---- Handlers ----
    void Form_Load();
    void Form_Activate();
    void Form_QueryUnload(int16_t& Cancel, int16_t UnloadMode);
    void CmdPage_Click();
    void HscrPage_Change();
    void HscrPage_Scroll();
    void TabStrip2_Click();
    void HScrTaxRate_Change();
    void HScrTaxRate_Scroll();
    void CmdToolbarPlace_Click();
    void ChkSoundBegin_Click(int16_t Index);
    void ChkSoundInput_Click();
    void ChkSoundEnd_Click(int16_t Index);
    void ChkSoundSync_Click();
    void ChkSoundNostop_Click();
    void CmdSoundBegin_Click();
    void CmdSoundInput_Click();
    void CmdSoundEnd_Click();
    void CmdFirst_Click();
    void CmdOK_Click();
    void CmdCancel_Click();

    void ShowEnvPage(int16_t page);
    void LoadEnvControls();

private:
    // A check box that edits one slot of EnvCopy.
    struct SlotBox {
        platform::CheckBox* Box;
        int Slot;
    };
    std::array<SlotBox, 24> SlotBoxes();
    void LayOutControls();
    void SetSoundBit(int16_t value, int16_t bit);
    void OpenSoundChooser(int16_t slot);

    // 1 while LoadEnvControls sets the controls from EnvCopy: the events that raises change
    // nothing in EnvCopy, so a value the controls cannot show stays as it is.
    bool filling_ = false;
};

extern platform::FormRef<Env> EnvForm;

}  // namespace companion
