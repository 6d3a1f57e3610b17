#pragma once
// The small popups of the calculator face, opened beside the key that called them and closed by
// Esc, by a click on their title, or by the next press on the main window:
//  - QXClear, from a right click on a memory row's check-mark key: clears that row's memory
//    (ACTIVE), the marked memories (MARK) or all five (ALL), then closes;
//  - QXMenu, from the keypad's MENU key: undo, paste, copy, the lower panel, the direct-input and
//    typing-mode toggles and OFF; it stays open for further commands;
//  - QXOpr, from a right click on a memory row's operator-mark key: sets the operator mark of
//    that row, or of all five rows, then closes.
// Each lays itself out by its public <form>_Resize member before its opener places it: on the
// skinned face from the size of a face key, on the fixed face at fixed pixel sizes.
#include <QString>
#include <cstdint>
#include <initializer_list>

#include "dialogs/DialogCommon.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ControlArray.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/Shapes.h"

class QXClear : public platform::Form {
public:
    QXClear();

    platform::PictureBox Frame{this, QStringLiteral("Frame")};
    platform::Label LblClear{&Frame, QStringLiteral("LblClear")};
    platform::CommandButton CmdActive{&Frame, QStringLiteral("CmdActive")};
    platform::CommandButton CmdMark{&Frame, QStringLiteral("CmdMark")};
    platform::CommandButton CmdAll{&Frame, QStringLiteral("CmdAll")};

    void QXClear_Resize();
    void Form_Load();
    void Form_Activate();
    void Form_KeyDown(int16_t& keyCode, int16_t shift);
    void LblClear_Click();
    void CmdActive_Click();
    void CmdMark_Click();
    void CmdAll_Click();
};

class QXMenu : public platform::Form {
public:
    QXMenu();

    platform::PictureBox Frame{this, QStringLiteral("Frame")};
    platform::Label LblMenu{&Frame, QStringLiteral("LblMenu")};
    platform::CommandButton CmdUndo{&Frame, QStringLiteral("CmdUndo")};
    platform::CommandButton CmdPaste{&Frame, QStringLiteral("CmdPaste")};
    platform::CommandButton CmdCopy{&Frame, QStringLiteral("CmdCopy")};
    platform::CommandButton CmdSize{&Frame, QStringLiteral("CmdSize")};
    platform::CommandButton CmdDirect{&Frame, QStringLiteral("CmdDirect"), true};
    platform::CommandButton CmdNumber{&Frame, QStringLiteral("CmdNumber"), true};
    platform::CommandButton CmdEnd{&Frame, QStringLiteral("CmdEnd"), true};

    // The captions of the two toggles: the state in force.
    CaptionTable DirectCaptions;
    CaptionTable InputModeCaptions;

    void QXMenu_Resize();
    void Form_Load();
    void Form_Activate();
    void Form_KeyDown(int16_t& keyCode, int16_t shift);
    void LblMenu_Click();
    void CmdUndo_Click();
    void CmdPaste_Click();
    void CmdCopy_Click();
    void CmdSize_Click();
    void CmdDirect_Click();
    void CmdNumber_Click();
    void CmdEnd_Click();
};

// A command button in the graphical style (it shows its BackColor), as a control array element.
class GraphicalButton : public platform::CommandButton {
public:
    GraphicalButton(platform::Container* container, const QString& name) : CommandButton(container, name, true) {}
};

class QXOpr : public platform::Form {
public:
    QXOpr();

    platform::PictureBox Frame{this, QStringLiteral("Frame")};
    // 0 no mark, 1 "＋", 2 "－", 3 "×", 4 "÷".
    platform::ControlArray<GraphicalButton> CmdOpr{&Frame, QStringLiteral("CmdOpr"), 0, 4};
    platform::Shape Shape1{&Frame, QStringLiteral("Shape1")};
    // Checked: a choice sets the mark of all five rows.
    platform::CheckBox ChkAll{&Frame, QStringLiteral("ChkAll"), true};

    // The caption ChkAll shows while checked: "○" on the skinned face, none on the fixed face.
    QString ChkAllMark;

    void QXOpr_Resize();
    void Form_Load();
    void Form_Activate();
    void Form_KeyDown(int16_t& keyCode, int16_t shift);
    void CmdOpr_Click(int16_t index);
    void ChkAll_Click();
};

// ---- What the three popups share ----
// Esc (KeyCode 27) closes a face popup, whichever of its controls has the focus.
inline constexpr int16_t PopupEscapeKey = 27;
// A face popup's window around its frame, the picture box that holds every control: the
// frame at the client's top left with the client area's size (twips).
void MakeFacePopup(platform::Form& popup, platform::PictureBox& frame, double width, double height);
// The frame of a popup at a new size, with the client area following it.
void SizePopupFrame(platform::Form& popup, platform::PictureBox& frame, double width, double height);
// Skinned face: the controls one under the other, each the frame's width and an equal share of
// its height, in the font size ScaleFontSize(BaseFontSize - 1).
void StackPopupColumn(platform::PictureBox& frame, std::initializer_list<platform::Control*> column);
// The popup title: centred on dark cyan, bold italic.
void SetPopupTitle(platform::Label& title, const QString& caption);
// The activation of a face popup: a popup is open, no face drag starts from the press that
// opened it, the main window is not active, the popup stays on the main window's monitor.
void ActivateFacePopup(platform::Form& popup);
// The size (twips) of key `key` of a skinned-face panel (FacePanels); the fallback while the key
// has no control or no size.
double PopupKeyWidth(int16_t panel, int16_t key, double fallback);
double PopupKeyHeight(int16_t panel, int16_t key, double fallback);
// Fixed face: copies the memory rows of the face's picture to the screen.
void BlitMemoryRows();

extern platform::FormRef<QXClear> QXClearForm;
extern platform::FormRef<QXMenu> QXMenuForm;
extern platform::FormRef<QXOpr> QXOprForm;
