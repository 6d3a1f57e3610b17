#pragma once
// The command list "ヘルプ": the companion's 69 commands with their numbers, display names and
// keys, in the grouped order or (ChkInside checked) in command order. A double click runs a
// command; the whole list can be copied to the clipboard.
#include <QString>
#include <array>
#include <cstdint>

#include "companion/core/CommandTable.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListBox.h"

namespace companion {

// The list line of one command: "(" + the position in three digits + ")", the display name
// filled with blanks to 16 bytes, the command's key text from the given tables.
QString CommandListLine(int position, int command, const QString& name, const KeySlots& slotsA,
                        const KeySlots& slotsB);

class Help : public platform::Form {
public:
    Help();

    platform::CommandButton CmdOK{this, QStringLiteral("CmdOK")};
    platform::CheckBox ChkInside{this, QStringLiteral("ChkInside")};
    platform::CommandButton CmdPrint{this, QStringLiteral("CmdPrint")};
    platform::ListBox ListFun{this, QStringLiteral("ListFun"), platform::SelectOne, false, false};

    std::array<int16_t, CommandCount> Commands{};
    std::array<QString, CommandCount> Names;

    void Form_Load();
    void Form_Activate();
    void Form_Resize();
    void Form_QueryUnload(int16_t& Cancel, int16_t UnloadMode);
    void ChkInside_Click();
    void ListFun_DblClick();
    void CmdPrint_Click();
    void CmdOK_Click();

    // The text CmdPrint puts on the clipboard.
    QString ListText() const;

private:
    void FillList(int16_t mode);
};

extern platform::FormRef<Help> HelpForm;

}  // namespace companion
