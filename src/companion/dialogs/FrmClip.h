#pragma once
// The clipboard window "クリップボード": shows the clipboard's text and follows it every 500 ms
// while it is open; "アンドゥ" puts the previous text back on the clipboard, so that repeated
// undos step round the last three texts. The box cannot be typed into.
#include <QString>
#include <array>
#include <cstdint>

#include "platform/ui/Buttons.h"
#include "platform/ui/Form.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/Timer.h"

namespace companion {

// [0] the clipboard text of the last poll (or the box text an undo kept), [1] the text the box
// showed before, [2] the one before that. It lives for the whole run.
extern std::array<QString, 3> ClipRing;

class FrmClip : public platform::Form {
public:
    FrmClip();

    platform::CommandButton CmdOK{this, QStringLiteral("CmdOK")};
    platform::CommandButton CmdCancel{this, QStringLiteral("CmdCancel")};
    platform::TextBox TextClip{this, QStringLiteral("TextClip"), true, platform::ScrollVertical};
    platform::CommandButton BtnUndo{this, QStringLiteral("BtnUndo")};
    platform::Timer Timer1{this, QStringLiteral("Timer1")};

    void Form_Load();
    void Form_Resize();
    void Form_QueryUnload(int16_t& Cancel, int16_t UnloadMode);
    void Timer1_Timer();
    void BtnUndo_Click();
    void TextClip_KeyPress(int16_t& KeyAscii);
    void CmdOK_Click();
    void CmdCancel_Click();
};

extern platform::FormRef<FrmClip> FrmClipForm;

}  // namespace companion
