#pragma once
// The key customisation dialog "キーカスタマイズ": the two keys (slot A and slot B) of each of
// the companion's 69 commands, edited on a working copy. A key is chosen by name and modifier
// boxes or captured by pressing it; a command can be found by its key; a clash with another
// command's key is reported at once, in red when this command's key never acts and in blue when
// it wins. OK puts the working copy in force; key sets are read and written in SelectFile.
#include <QString>
#include <array>
#include <cstdint>

#include "companion/core/CommandTable.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ControlArray.h"
#include "platform/ui/Form.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/TextBox.h"

namespace companion {

// The dialog's working copy of the two key tables.
extern KeySlots KeyAssignEditA;
extern KeySlots KeyAssignEditB;
// The capture target of the key dialog (0 slot A, 1 slot B, 2 key search), which SelectFile
// reads as its mode (0 read a key set, 1 write one).
extern int16_t KeyDialogMode;

// The group names of the list, in order, and where each group starts.
QString GroupOfPosition(int position);
// 0, 16, 25, 32, 37, 44 or 56 for the seven group names; -1 for any other text.
int FirstPositionOfGroup(const QString& name);

class Key : public platform::Form {
public:
    Key();

    platform::CommandButton CmdOK{this, QStringLiteral("CmdOK")};
    platform::CommandButton CmdCancel{this, QStringLiteral("CmdCancel")};
    platform::CommandButton CmdFirst{this, QStringLiteral("CmdFirst")};
    platform::CommandButton CmdLoad{this, QStringLiteral("CmdLoad")};
    platform::CommandButton CmdSave{this, QStringLiteral("CmdSave")};
    platform::PictureBox GetKey{this, QStringLiteral("GetKey")};
    platform::CommandButton CmdJump{this, QStringLiteral("CmdJump")};
    platform::TextBox Message{this, QStringLiteral("Message")};
    platform::ListBox ListFun{this, QStringLiteral("ListFun"), platform::SelectOne, false, false};
    // The frames come before the controls they hold (a frame must outlive its controls).
    platform::ControlArray<platform::Frame> FraAssign{this, QStringLiteral("FraAssign"), 0, 1};
    // CmdGetKey(2), the key search, stands above the frames; CmdGetKey(0) and (1) stand in them.
    platform::ControlArray<platform::CommandButton> CmdGetKey{this, QStringLiteral("CmdGetKey"), 0, 2};
    platform::ComboBox CboFun{this, QStringLiteral("CboFun")};
    platform::Label Label1{&FraAssign[0], QStringLiteral("Label1")};
    platform::Label Label2{&FraAssign[1], QStringLiteral("Label2")};
    // Element i of each array stands in frame i.
    platform::ControlArray<platform::ComboBox> CboKey{&FraAssign[0], QStringLiteral("CboKey"), 0, 1};
    platform::ControlArray<platform::CheckBox> ChkShift{&FraAssign[0], QStringLiteral("ChkShift"), 0, 1};
    platform::ControlArray<platform::CheckBox> ChkCtrl{&FraAssign[0], QStringLiteral("ChkCtrl"), 0, 1};
    platform::ControlArray<platform::CheckBox> ChkAlt{&FraAssign[0], QStringLiteral("ChkAlt"), 0, 1};

    // ---- Form variables ----
    std::array<int16_t, CommandCount> CommandOrder{};
    std::array<QString, CommandCount> CommandNames;
    std::array<QString, 57> KeyNames;
    int16_t KeyEdited = 0;
    int16_t JumpTarget = 0;

    // ---- Handlers ----
    void Form_Load();
    void Form_Activate();
    void Form_Resize();
    void Form_QueryUnload(int16_t& Cancel, int16_t UnloadMode);
    void ListFun_Click();
    void ListFun_DblClick();
    void CboFun_Click();
    void CboFun_KeyDown(int16_t& KeyCode, int16_t Shift);
    void CboFun_GotFocus();
    void CboFun_LostFocus();
    void CboKey_GotFocus(int16_t Index);
    void CboKey_LostFocus(int16_t Index);
    void CboKey_Click(int16_t Index);
    void CboKey_KeyDown(int16_t Index, int16_t& KeyCode, int16_t Shift);
    void ChkShift_GotFocus(int16_t Index);
    void ChkCtrl_GotFocus(int16_t Index);
    void ChkAlt_GotFocus(int16_t Index);
    void ChkShift_Click(int16_t Index);
    void ChkCtrl_Click(int16_t Index);
    void ChkAlt_Click(int16_t Index);
    void CmdGetKey_Click(int16_t Index);
    void GetKey_GotFocus();
    void GetKey_LostFocus();
    void GetKey_KeyDown(int16_t& KeyCode, int16_t Shift);
    void Message_GotFocus();
    void CmdJump_Click();
    void CmdFirst_Click();
    void CmdLoad_Click();
    void CmdSave_Click();
    void CmdOK_Click();
    void CmdCancel_Click();

    // The list line of position p from the working copy.
    QString ListLine(int position) const;
    void RebuildList();
    void ShowCommandKeys(int command);
    void ApplySlotControls();
    void CheckKeyConflict(int command);
    void CaptureKey(int slot, int16_t keyCode, int16_t shift);
    void FindCommandByKey(int16_t keyCode, int16_t shift);
    // The first list position of a command.
    int CommandPosition(int command) const;

private:
    // The command of the selected line, -1 when none is selected.
    int SelectedCommand() const;
    void LayOutControls();
    void ReadSlotControls(int command, int slot);
    void OpenSelectFile(int16_t mode);

    bool applying_ = false;
};

extern platform::FormRef<Key> KeyForm;

}  // namespace companion
