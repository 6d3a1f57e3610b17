/*
 * Shows a small popup with a title and three buttons that clear one memory, the marked memories or
 * all of them. Each button acts and then unloads the popup, while the title and the Escape key
 * unload it without clearing. Loading does not lay the popup out for the face in use; that waits
 * for a call to QXClear_Resize.
 */
#include "common/CalcWindow.h"
#include "common/Startup.h"
#include "common/WindowHelpers.h"
#include "common/services/FaceServices.h"
#include "common/services/KeypadServices.h"
#include "common/services/MainWindowServices.h"
#include "dialogs/DialogLayout.h"
#include "dialogs/FacePopups.h"
#include "face/engine/FaceButton.h"
#include "keypad/Keypad.h"
#include "platform/runtime/FreshStart.h"
#include "platform/ui/KeyCodes.h"

platform::FormRef<QXClear> QXClearForm;

// A fresh start unloads the popup if it was left loaded: it holds no files.
static const platform::FreshStart unload(platform::FreshStage::Forms,
                                         [] { platform::Unload(QXClearForm); });

QXClear::QXClear() : Form(QStringLiteral("QXClear"))
{
    MakeFacePopup(*this, Frame, 1275, 1515);
    LblClear.Move(0, 0, 1035, 315);
    CmdActive.Move(0, 300, 1040, 310);
    CmdMark.Move(0, 630, 1035, 315);
    CmdAll.Move(0, 960, 1040, 310);
    SetPopupTitle(LblClear, QStringLiteral("CLEAR"));
    CmdActive.SetCaption(QStringLiteral("ACTIVE"));
    CmdMark.SetCaption(QStringLiteral("MARK"));
    CmdAll.SetCaption(QStringLiteral("ALL"));
    for (platform::CommandButton* button : {&CmdActive, &CmdMark, &CmdAll})
        SetFont(*button, PopupFontName, 9.75);
    SetTabOrder({&Frame, &LblClear, &CmdActive, &CmdMark, &CmdAll});

    Load.Bind(this, &QXClear::Form_Load);
    Activate.Bind(this, &QXClear::Form_Activate);
    KeyDown.Bind(this, &QXClear::Form_KeyDown);
    LblClear.Click.Bind(this, &QXClear::LblClear_Click);
    CmdActive.Click.Bind(this, &QXClear::CmdActive_Click);
    CmdMark.Click.Bind(this, &QXClear::CmdMark_Click);
    CmdAll.Click.Bind(this, &QXClear::CmdAll_Click);
}

void QXClear::Form_Load() { SetDialogPointer(*this); }

void QXClear::Form_Activate() { ActivateFacePopup(*this); }

void QXClear::Form_KeyDown(int16_t& keyCode, int16_t)
{
    if (keyCode == PopupEscapeKey)
        platform::Unload(*this);
}

void QXClear::LblClear_Click() { platform::Unload(*this); }

void QXClear::CmdActive_Click()
{
    // The cleared value can be had back by undo.
    SaveUndoState();
    ClearMemory(PopupArg);
    // Repainting follows the clearing, so the rows are drawn from the new values.
    BlitMemoryRows();
    platform::Unload(*this);
}

void QXClear::CmdMark_Click()
{
    ClearCheckedMem();
    platform::Unload(*this);
}

void QXClear::CmdAll_Click()
{
    // The undo state must be taken before the clearing, or it would hold the emptied memories.
    SaveUndoState();
    ClearAllMemory();
    BlitMemoryRows();
    platform::Unload(*this);
}

void QXClear::QXClear_Resize()
{
    if (NFaceFlag == 1) {
        // The popup is measured in keys of the memory panel, so it grows and shrinks with the
        // skinned face.
        SizePopupFrame(*this, Frame, 6.5 * PopupKeyWidth(FacePanels::Memory, 10, 195),
                       4.3 * PopupKeyHeight(FacePanels::Memory, 10, 345));
        StackPopupColumn(Frame, {&LblClear, &CmdActive, &CmdMark, &CmdAll});
        return;
    }
    // On the fixed face the buttons start 20 pixels apart (21, 41, 61) but are 21 high, so
    // neighbours overlap by one pixel and share a border line.
    SetClientSize(*this, Px(69), Py(81));
    PlaceInPixels({{&LblClear, 0, 0, 69, 21, 14},
                   {&CmdActive, 0, 21, 69, 21, 10},
                   {&CmdMark, 0, 41, 69, 21, 10},
                   {&CmdAll, 0, 61, 69, 21, 10}});
}
