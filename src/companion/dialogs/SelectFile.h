#pragma once
// The key-set slots of Qxm_key.ini: 21 named copies of both key slots of all 69 commands.
// The window SelectFile, opened from the key dialog's 読込む and 書込む, lists the slots by
// title, renames a slot (Enter in the title box), and reads the chosen slot into the key
// dialog's working copy or writes the working copy into it.
#include <QString>
#include <array>
#include <cstdint>

#include "platform/ui/Buttons.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/TextBox.h"

namespace companion {

// The key-set file of the per-user data folder, "Qxm_key.ini".
QString KeySetFile();
// The title a slot (1..21) has while none was written: "ファイル" and the two-digit number in
// full-width digits.
QString DefaultSlotTitle(int slot);

class SelectFile : public platform::Form {
public:
    SelectFile();

    platform::CommandButton CmdOK{this, QStringLiteral("CmdOK")};
    platform::CommandButton CmdCancel{this, QStringLiteral("CmdCancel")};
    platform::CommandButton CmdFirst{this, QStringLiteral("CmdFirst")};
    platform::TextBox TextFileName{this, QStringLiteral("TextFileName")};
    platform::ListBox ListFile{this, QStringLiteral("ListFile")};

    // The titles of slots 1..21.
    std::array<QString, 21> SlotTitles;

    void Form_Load();
    void Form_Activate();
    void ListFile_Click();
    void ListFile_DblClick();
    void TextFileName_KeyDown(int16_t& KeyCode, int16_t Shift);
    void TextFileName_KeyPress(int16_t& KeyAscii);
    void CmdOK_Click();
    void CmdFirst_Click();
    void CmdCancel_Click();

    void ReadSlotTitles();
    void WriteSlotTitles();
    void ResetSlotTitles();

private:
    // Writes the titles, then reads (mode 0) or writes (mode 1) the slot of the selected line.
    void RunAction();
};

extern platform::FormRef<SelectFile> SelectFileForm;

}  // namespace companion
