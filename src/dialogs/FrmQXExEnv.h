#pragma once
// The extended settings window " 詳細設定": 63 settings and four history clears on six pages,
// picked from the list at the left and scrolled by the bar at the right or by the mouse wheel.
// The window edits a private copy of the settings; OK (ApplyExEnv) writes back what its user
// changed and brings the live main window in line: a new skin, contrast, key colours, key fonts
// or picture size restyles the face, a new window style lays it out again or, between the fixed
// face and a skinned style, replaces the main window by the other one; a new katakana setting
// converts the histories; the ticked histories are cleared.
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "dialogs/DialogCommon.h"
#include "editing/DialogButtons.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ControlArray.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/Timer.h"

// The page the window shows is SettingsPage (mainwin/MainWindowState.h), kept for the whole run
// so that the window reopens on it; PageScrollPos is the page's scroll position 0-5000.
extern int16_t PageScrollPos;

class FrmQXExEnv : public platform::Form {
public:
    FrmQXExEnv();

    // ---- The frame ----
    platform::PictureBox ImgOK{this, QStringLiteral("ImgOK")};
    platform::CommandButton CmdCancel{this, QStringLiteral("CmdCancel")};
    platform::CommandButton CmdFirst{this, QStringLiteral("CmdFirst")};
    platform::ListBox ListPage{this, QStringLiteral("ListPage")};
    platform::PictureBox FraPageWindow{this, QStringLiteral("FraPageWindow")};
    platform::ControlArray<platform::PictureBox> FraPage{&FraPageWindow, QStringLiteral("FraPage"), 0, 5};
    platform::ComboBox CboPageVScroll{&FraPageWindow, QStringLiteral("CboPageVScroll"), platform::ComboDropDownList};
    platform::VScrollBar FraPageVScroll{&FraPageWindow, QStringLiteral("FraPageVScroll")};
    platform::Timer Timer1{this, QStringLiteral("Timer1")};

    // ---- Page 0 "ﾕｰｻﾞｰｲﾝﾀｰﾌｪｲｽ" ----
    platform::Label LblWindowStyle{&FraPage[0], QStringLiteral("LblWindowStyle")};
    platform::ComboBox CboWindowStyle{&FraPage[0], QStringLiteral("CboWindowStyle"), platform::ComboDropDownList};
    platform::Label LblMousePointer{&FraPage[0], QStringLiteral("LblMousePointer")};
    platform::ComboBox CboMousePointer{&FraPage[0], QStringLiteral("CboMousePointer"), platform::ComboDropDownList};
    platform::Label LblMsMniEnbl{&FraPage[0], QStringLiteral("LblMsMniEnbl")};
    platform::CommandButton CmdMsMniEnbl{&FraPage[0], QStringLiteral("CmdMsMniEnbl")};
    platform::Label LblMouseButton{&FraPage[0], QStringLiteral("LblMouseButton")};
    platform::ComboBox CboMouseButton{&FraPage[0], QStringLiteral("CboMouseButton"), platform::ComboDropDownList};
    platform::Label LblSkin{&FraPage[0], QStringLiteral("LblSkin")};
    platform::CheckBox ChkQxSkinRandom{&FraPage[0], QStringLiteral("ChkQxSkinRandom")};
    platform::ComboBox CboSkin{&FraPage[0], QStringLiteral("CboSkin"), platform::ComboDropDownList};
    platform::Label LblContrast0{&FraPage[0], QStringLiteral("LblContrast0")};
    platform::HScrollBar HScrContrast{&FraPage[0], QStringLiteral("HScrContrast")};
    platform::Label LblContrast{&FraPage[0], QStringLiteral("LblContrast")};
    platform::CheckBox ChkQxButtonStyleRandom{&FraPage[0], QStringLiteral("ChkQxButtonStyleRandom")};
    platform::ComboBox CboButtonStyle{&FraPage[0], QStringLiteral("CboButtonStyle"), platform::ComboDropDownList};
    platform::CheckBox ChkQxFontStyleRandom{&FraPage[0], QStringLiteral("ChkQxFontStyleRandom")};
    platform::ComboBox CboFontStyle{&FraPage[0], QStringLiteral("CboFontStyle"), platform::ComboDropDownList};
    platform::Label LblKeyRepeat{&FraPage[0], QStringLiteral("LblKeyRepeat")};
    platform::CommandButton CmdKeyRepeatEnbl{&FraPage[0], QStringLiteral("CmdKeyRepeatEnbl")};
    platform::CheckBox ChkRegFont{&FraPage[0], QStringLiteral("ChkRegFont")};
    platform::CheckBox ChkDirectInput{&FraPage[0], QStringLiteral("ChkDirectInput")};
    platform::CheckBox ChkMaxButtonMode{&FraPage[0], QStringLiteral("ChkMaxButtonMode")};
    platform::CheckBox ChkToolTipVisible{&FraPage[0], QStringLiteral("ChkToolTipVisible")};
    platform::CheckBox ChkTouchPanelMode{&FraPage[0], QStringLiteral("ChkTouchPanelMode")};

    // ---- Page 1 "起動" ----
    platform::CheckBox ChkFormulaRestore{&FraPage[1], QStringLiteral("ChkFormulaRestore")};
    platform::CheckBox ChkMFormulaRestore{&FraPage[1], QStringLiteral("ChkMFormulaRestore")};
    platform::CheckBox ChkMemoRestore{&FraPage[1], QStringLiteral("ChkMemoRestore")};
    platform::CheckBox ChkMValRestore{&FraPage[1], QStringLiteral("ChkMValRestore")};
    platform::CheckBox ChkMemClearFlag{&FraPage[1], QStringLiteral("ChkMemClearFlag")};
    platform::CheckBox ChkQxFocus{&FraPage[1], QStringLiteral("ChkQxFocus")};
    platform::CheckBox ChkAutoRun{&FraPage[1], QStringLiteral("ChkAutoRun")};
    platform::CheckBox ChkMultiRun{&FraPage[1], QStringLiteral("ChkMultiRun")};

    // ---- Page 2 "数式" ----
    platform::Label LblCmaFormula{&FraPage[2], QStringLiteral("LblCmaFormula")};
    platform::CommandButton CmdCmaFormulaEnbl{&FraPage[2], QStringLiteral("CmdCmaFormulaEnbl")};
    platform::Label LblPriority{&FraPage[2], QStringLiteral("LblPriority")};
    platform::CommandButton CmdPriorityEnbl{&FraPage[2], QStringLiteral("CmdPriorityEnbl")};
    platform::Label LblAutoCalcMode{&FraPage[2], QStringLiteral("LblAutoCalcMode")};
    platform::ComboBox CboAutoCalcMode{&FraPage[2], QStringLiteral("CboAutoCalcMode"), platform::ComboDropDownList};
    platform::CheckBox ChkJoinQuick{&FraPage[2], QStringLiteral("ChkJoinQuick")};
    platform::CheckBox ChkCommentAutoOut{&FraPage[2], QStringLiteral("ChkCommentAutoOut")};
    platform::CheckBox ChkShowFill{&FraPage[2], QStringLiteral("ChkShowFill")};
    platform::CheckBox ChkUFuncEnabled{&FraPage[2], QStringLiteral("ChkUFuncEnabled")};
    platform::CheckBox ChkMFDblToolTip{&FraPage[2], QStringLiteral("ChkMFDblToolTip")};
    platform::CheckBox ChkAutoParEnbl{&FraPage[2], QStringLiteral("ChkAutoParEnbl")};
    platform::CheckBox ChkMFPercentMode{&FraPage[2], QStringLiteral("ChkMFPercentMode")};
    platform::CheckBox ChkExponentMode{&FraPage[2], QStringLiteral("ChkExponentMode")};
    platform::CheckBox ChkKatakanaMode{&FraPage[2], QStringLiteral("ChkKatakanaMode")};
    platform::Shape ShpBases{&FraPage[2], QStringLiteral("ShpBases")};
    platform::CheckBox ChkBin_Flag{&FraPage[2], QStringLiteral("ChkBin_Flag")};
    platform::CheckBox ChkOct_Flag{&FraPage[2], QStringLiteral("ChkOct_Flag")};
    platform::CheckBox ChkHex_Flag{&FraPage[2], QStringLiteral("ChkHex_Flag")};
    platform::CheckBox ChkTime_Flag{&FraPage[2], QStringLiteral("ChkTime_Flag")};
    platform::CheckBox ChkMF_Return{&FraPage[2], QStringLiteral("ChkMF_Return")};
    platform::CheckBox ChkMFSelectMode{&FraPage[2], QStringLiteral("ChkMFSelectMode")};
    platform::CheckBox ChkMFAutoResult{&FraPage[2], QStringLiteral("ChkMFAutoResult")};
    platform::CheckBox ChkMFCursorEnd{&FraPage[2], QStringLiteral("ChkMFCursorEnd")};
    platform::CheckBox ChkBracketRight{&FraPage[2], QStringLiteral("ChkBracketRight")};
    platform::Shape ShpCheckAnswer{&FraPage[2], QStringLiteral("ShpCheckAnswer")};
    platform::Label LblCheckAnswer{&FraPage[2], QStringLiteral("LblCheckAnswer")};
    platform::ComboBox CboCheckAnswer{&FraPage[2], QStringLiteral("CboCheckAnswer"), platform::ComboDropDownList};

    // ---- Page 3 "その他" ----
    platform::CheckBox ChkUsbProfile{&FraPage[3], QStringLiteral("ChkUsbProfile")};
    platform::CheckBox ChkFunFavoriteClear{&FraPage[3], QStringLiteral("ChkFunFavoriteClear")};
    platform::CheckBox ChkValClear{&FraPage[3], QStringLiteral("ChkValClear")};
    platform::CheckBox ChkFindClear{&FraPage[3], QStringLiteral("ChkFindClear")};
    platform::CheckBox ChkReplaceClear{&FraPage[3], QStringLiteral("ChkReplaceClear")};
    platform::CheckBox ChkEqualCopy{&FraPage[3], QStringLiteral("ChkEqualCopy")};
    platform::CheckBox ChkEditPosEnd{&FraPage[3], QStringLiteral("ChkEditPosEnd")};
    platform::CheckBox ChkPMatchEnabled{&FraPage[3], QStringLiteral("ChkPMatchEnabled")};
    platform::CheckBox ChkPMatchRandom{&FraPage[3], QStringLiteral("ChkPMatchRandom")};
    platform::CheckBox ChkPMatchMode{&FraPage[3], QStringLiteral("ChkPMatchMode")};
    platform::PictureBox FraIndent{&FraPage[3], QStringLiteral("FraIndent")};
    platform::Label LblIndent{&FraIndent, QStringLiteral("LblIndent")};
    platform::ControlArray<platform::OptionButton> OptIndentNum{&FraIndent, QStringLiteral("OptIndentNum"), 0, 2};
    platform::CheckBox ChkTabMode{&FraIndent, QStringLiteral("ChkTabMode")};

    // ---- Page 4 "フォント" ----
    platform::ControlArray<platform::Label> LblFontTextSize{&FraPage[4], QStringLiteral("LblFontTextSize"), 0, 4};
    platform::ControlArray<DropDownListCombo> CboFontTextSize{&FraPage[4], QStringLiteral("CboFontTextSize"), 0, 4};

    // ---- Page 5 "動作" ----
    platform::PictureBox FraMachineLevel{&FraPage[5], QStringLiteral("FraMachineLevel")};
    platform::Label LblMachineLevel{&FraMachineLevel, QStringLiteral("LblMachineLevel")};
    platform::ControlArray<platform::OptionButton> OptMachineLevel{&FraMachineLevel, QStringLiteral("OptMachineLevel"), 0, 2};
    platform::PictureBox FraQualityLevel{&FraPage[5], QStringLiteral("FraQualityLevel")};
    platform::Label LblQualityLevel{&FraQualityLevel, QStringLiteral("LblQualityLevel")};
    platform::ControlArray<platform::OptionButton> OptQualityLevel{&FraQualityLevel, QStringLiteral("OptQualityLevel"), 0, 2};
    platform::PictureBox FraFunctionLevel{&FraPage[5], QStringLiteral("FraFunctionLevel")};
    platform::Label LblFunctionLevel{&FraFunctionLevel, QStringLiteral("LblFunctionLevel")};
    platform::ControlArray<platform::OptionButton> OptFunctionLevel{&FraFunctionLevel, QStringLiteral("OptFunctionLevel"), 0, 2};

    // The page titles (page 2 has a second one) and their frames.
    std::vector<std::unique_ptr<platform::Label>> LblIndex;
    std::vector<std::unique_ptr<platform::Shape>> ShpIndex;

    // ---- State ----
    // Copy: what the controls show and edit; Taken: the settings when the copy was taken (the
    // snapshot OK compares against).
    EnvCopyRecord EnvCopy;
    int16_t EnvCopyPending = 0;
    CaptionTable YesNoCaptions;
    OkKey OkButton;

    void Form_Load();
    void Form_Activate();
    void Form_QueryUnload(int16_t& cancel, int16_t unloadMode);
    void Form_Resize();
    void ListPage_Click();
    void FraPage_MouseMove(int16_t index, int16_t button, int16_t shift, double x, double y);
    void FraPageVScroll_Change();
    void FraPageVScroll_Scroll();
    void FraPageVScroll_LostFocus();
    void HScrContrast_Change();
    void HScrContrast_Scroll();
    void CmdFirst_Click();
    void CmdCancel_Click();
    void Timer1_Timer();

    // Shows the page and hides the others.
    void ShowSettingsPage(int16_t page);
    // Shows EnvCopy in every control (the history-clear ticks stay as the user left them).
    void FillExEnvControls();
    // The OK action.
    void ApplyExEnv();

private:
    // The settings items, for filling and for the generic handlers.
    struct CheckItem {
        platform::CheckBox* Box;
        int Slot;
    };
    struct ComboItem {
        platform::ComboBox* Combo;
        int Slot;
    };
    struct ToggleItem {
        platform::CommandButton* Button;
        int Slot;
    };
    struct OptionItem {
        platform::ControlArray<platform::OptionButton>* Options;
        int Slot;
    };
    std::vector<CheckItem> checks_;
    std::vector<ComboItem> combos_;
    std::vector<ToggleItem> toggles_;
    std::vector<OptionItem> options_;

    // Places the page list, the page viewport, its scroll bar and the pages in the client area.
    void LayoutFrame();
    void BuildItems();
    void LayoutPages();
    void FillCombos();
    void AddUserSkinNames();
    void BindItems();
    void SetSkinnedItemsEnabled(bool enabled);
    void ShowContrast();
    void ApplyInPlace(bool pictureSizeChanged);
};

extern platform::FormRef<FrmQXExEnv> FrmQXExEnvForm;

// Writes the defaults of every setting the window shows into the record; the other values of
// the record stay as they are.
void SetExEnvDefaults(EnvBlockRecord& record);
// The name of user skin n (5-9): the last line of Skins/Style<n>/Title.txt under the program
// folder, cut to 50 characters; "" when the file is missing or unreadable.
QString ReadSkinTitle(int16_t n);
