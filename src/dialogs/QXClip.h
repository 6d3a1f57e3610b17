#pragma once
// The clipboard-format dialog " クリップボード設定": the prefix and suffix texts that the keypad's
// copy puts around a value, whether they are added, and whether the copy is filled with blanks,
// to which width and on which side. OK writes the six settings back; they reach the settings
// file with the other settings.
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
#include "platform/ui/Shapes.h"
#include "platform/ui/Timer.h"

class QXClip : public platform::Form {
public:
    QXClip();

    // ---- Controls, back to front ----
    platform::ControlArray<platform::Shape> Shape{this, QStringLiteral("Shape"), 0, 1};
    platform::Line Line1{this, QStringLiteral("Line1")};
    platform::PictureBox ImgOK{this, QStringLiteral("ImgOK")};
    platform::CommandButton CmdCancel{this, QStringLiteral("CmdCancel")};
    platform::CommandButton CmdFirst{this, QStringLiteral("CmdFirst")};
    platform::Label LblSpace{this, QStringLiteral("LblSpace")};
    platform::CommandButton CmdClipSpcEnbl{this, QStringLiteral("CmdClipSpcEnbl")};
    platform::CommandButton CmdClipSpcMode{this, QStringLiteral("CmdClipSpcMode")};
    platform::ComboBox CboClipSpace{this, QStringLiteral("CboClipSpace"), platform::ComboDropDownList};
    platform::Label LblAdd{this, QStringLiteral("LblAdd")};
    platform::CommandButton CmdClipAddEnbl{this, QStringLiteral("CmdClipAddEnbl")};
    platform::ControlArray<platform::Label> Lbl{this, QStringLiteral("Lbl"), 0, 1};
    platform::Label LblBefore{this, QStringLiteral("LblBefore")};
    platform::ComboBox CboCliphead{this, QStringLiteral("CboCliphead"), platform::ComboDropDownList};
    platform::Label LblBack{this, QStringLiteral("LblBack")};
    platform::ComboBox CboClipFoot{this, QStringLiteral("CboClipFoot"), platform::ComboDropDownList};
    platform::Timer Timer1{this, QStringLiteral("Timer1")};

    // ---- State ----
    EnvCopyRecord EnvCopy;
    CaptionTable YesNoCaptions;
    CaptionTable LeftRightCaptions;
    CaptionTable DigitCaptions;
    OkKey OkButton;

    // Lays the dialog out for the face in use.
    void QXClip_Resize();

    void Form_Load();
    void Form_Activate();
    void CboCliphead_Click();
    void CboClipFoot_Click();
    void CboClipSpace_Click();
    void CmdClipAddEnbl_Click();
    void CmdClipSpcEnbl_Click();
    void CmdClipSpcMode_Click();
    void CmdFirst_Click();
    void CmdCancel_Click();
    void Timer1_Timer();

    // Shows EnvCopy in every control.
    void ShowEnvCopy();
    // The OK action: writes the edited settings back and unloads the dialog.
    void ClipDialogCommit();
};

extern platform::FormRef<QXClip> QXClipForm;

// The values of the settings record that the dialog edits: CLIPBOARD slots 45-50.
std::vector<int> QXClipEditedValues();
