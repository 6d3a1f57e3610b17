/*
 * Builds the calculator's MENU popup, a title over a column of seven keys, and carries out what
 * each key asks. The handlers keep no calculator data here: they act on shared state such as
 * CalcStates, DirectInput and AlphaMode, or call through the face and editing hooks. Form_Load
 * fills the caption tables that the two toggle keys and QXMenu_Resize read, so it has to run
 * before either. The command keys leave the popup open; a click on the title or the escape key
 * unloads it.
 */
#include "common/FaceInputHelpers.h"
#include "common/CalcWindow.h"
#include "common/Settings.h"
#include "common/Startup.h"
#include "common/WindowHelpers.h"
#include "common/services/EditingServices.h"
#include "common/services/FaceServices.h"
#include "common/services/MainWindowServices.h"
#include "dialogs/DialogLayout.h"
#include "dialogs/FacePopups.h"
#include "face/engine/FaceButton.h"
#include "keypad/Keypad.h"
#include "mainwin/PopupPlacement.h"
#include "platform/runtime/FreshStart.h"

platform::FormRef<QXMenu> QXMenuForm;

// A fresh start unloads the popup if it was left loaded: it holds no files.
static const platform::FreshStart unload(platform::FreshStage::Forms,
                                         [] { platform::Unload(QXMenuForm); });

namespace {

// ColorRef holds blue in the high byte and red in the low one, so FF at the front gives blue here,
// not red.
constexpr platform::ColorRef kDirectBack = 0xFFC0C0;  // light blue
constexpr platform::ColorRef kNumberBack = 0xC0FFC0;  // light green
constexpr platform::ColorRef kEndBack = 0x808080;     // grey

}  // namespace

QXMenu::QXMenu() : Form(QStringLiteral("QXMenu"))
{
    MakeFacePopup(*this, Frame, 1335, 2835);
    // These are starting places in twips, 15 to the pixel: the width 1035 is the 69 pixels of the
    // fixed face. QXMenu_Resize places the same controls again for the face in use.
    LblMenu.Move(0, 0, 1035, 315);
    CmdUndo.Move(0, 300, 1035, 285);
    CmdPaste.Move(0, 600, 1035, 315);
    CmdCopy.Move(0, 930, 1035, 315);
    CmdSize.Move(0, 1260, 1035, 315);
    CmdDirect.Move(0, 1590, 1035, 285);
    CmdNumber.Move(0, 1890, 1035, 285);
    CmdEnd.Move(0, 2190, 1035, 315);
    SetPopupTitle(LblMenu, QStringLiteral("MENU"));
    CmdUndo.SetCaption(QStringLiteral("UNDO"));
    CmdPaste.SetCaption(QStringLiteral("PASTE"));
    CmdCopy.SetCaption(QStringLiteral("COPY"));
    CmdSize.SetCaption(QStringLiteral("SIZE"));
    CmdDirect.SetCaption(QStringLiteral("DIRECT"));
    CmdNumber.SetCaption(QStringLiteral("NUMBER"));
    CmdEnd.SetCaption(QStringLiteral("OFF"));
    CmdDirect.SetBackColor(kDirectBack);
    CmdNumber.SetBackColor(kNumberBack);
    CmdEnd.SetBackColor(kEndBack);
    for (platform::CommandButton* button : {&CmdUndo, &CmdPaste, &CmdCopy, &CmdSize, &CmdDirect, &CmdNumber, &CmdEnd})
        SetFont(*button, PopupFontName, 9.75);
    SetTabOrder({&Frame, &LblMenu, &CmdUndo, &CmdPaste, &CmdCopy, &CmdSize, &CmdDirect, &CmdNumber, &CmdEnd});

    Load.Bind(this, &QXMenu::Form_Load);
    Activate.Bind(this, &QXMenu::Form_Activate);
    KeyDown.Bind(this, &QXMenu::Form_KeyDown);
    LblMenu.Click.Bind(this, &QXMenu::LblMenu_Click);
    CmdUndo.Click.Bind(this, &QXMenu::CmdUndo_Click);
    CmdPaste.Click.Bind(this, &QXMenu::CmdPaste_Click);
    CmdCopy.Click.Bind(this, &QXMenu::CmdCopy_Click);
    CmdSize.Click.Bind(this, &QXMenu::CmdSize_Click);
    CmdDirect.Click.Bind(this, &QXMenu::CmdDirect_Click);
    CmdNumber.Click.Bind(this, &QXMenu::CmdNumber_Click);
    CmdEnd.Click.Bind(this, &QXMenu::CmdEnd_Click);
}

void QXMenu::Form_Load()
{
    SetDialogPointer(*this);
    // The index is the value of the setting: DirectInput 0 picks INDIRECT and 1 picks DIRECT, and
    // AlphaMode picks from the second table in the same way.
    DirectCaptions[0] = QStringLiteral("INDIRECT");
    DirectCaptions[1] = QStringLiteral("DIRECT");
    InputModeCaptions[0] = QStringLiteral("NUMBER");
    InputModeCaptions[1] = QStringLiteral("ALPHA");
}

void QXMenu::Form_Activate() { ActivateFacePopup(*this); }

void QXMenu::Form_KeyDown(int16_t& keyCode, int16_t)
{
    if (keyCode == PopupEscapeKey)
        platform::Unload(*this);
}

void QXMenu::LblMenu_Click() { platform::Unload(*this); }

void QXMenu::CmdUndo_Click() { SwapCalcState(CalcStates[0], CalcStates[1]); }

void QXMenu::CmdPaste_Click() { PasteToEntry(0, QString()); }

void QXMenu::CmdCopy_Click()
{
    QString none;
    CopyResult(0, none);
}

void QXMenu::CmdSize_Click()
{
    // The main window's Resize handler ignores the size changes of the re-layout.
    WindowFitBusy = 1;
    FaceHooks().ToggleBarDown();
    // Cleared only once the re-layout is over; left at 1, it would make the main window go on
    // ignoring size changes.
    WindowFitBusy = 0;
}

void QXMenu::CmdDirect_Click()
{
    // The setting changes first, because both the caption and the sign key drawn after it depend
    // on the new value. The caption names the mode now in force, not the one a press would bring.
    CycleUp(DirectInput, 0, 1);
    SetButtonCaption(CmdDirect, DirectCaptions.data(), DirectInput);
    FaceHooks().DrawSignKey();
}

void QXMenu::CmdNumber_Click()
{
    CycleUp(AlphaMode, 0, 1);
    SetButtonCaption(CmdNumber, InputModeCaptions.data(), AlphaMode);
    EditingHooks().ShowInputMode(AlphaMode);
}

void QXMenu::CmdEnd_Click()
{
    // OFF closes the main window and not just this popup; with no main window loaded the key does
    // nothing.
    if (MainForm)
        platform::Unload(*MainForm);
}

void QXMenu::QXMenu_Resize()
{
    // The order must match tops below, since row k takes column[k] and tops[k].
    platform::Control* column[] = {&LblMenu, &CmdUndo, &CmdPaste, &CmdCopy, &CmdSize, &CmdDirect, &CmdNumber, &CmdEnd};
    if (NFaceFlag == 1) {
        SizePopupFrame(*this, Frame, 5 * PopupKeyWidth(FacePanels::F0, 2, 270),
                       13 * PopupKeyHeight(FacePanels::F0, 2, 225));
        StackPopupColumn(Frame, {&LblMenu, &CmdUndo, &CmdPaste, &CmdCopy, &CmdSize, &CmdDirect, &CmdNumber, &CmdEnd});
    } else {
        SetClientSize(*this, Px(69), Py(173));
        // Rows are 21 pixels high but partly only 20 apart, so neighbours share a pixel: the key
        // at 21 reaches 42 while the next starts at 41. The last row ends at 151 + 21 = 172,
        // within the 173 of the client area.
        const int tops[] = {0, 21, 41, 61, 81, 104, 127, 151};
        std::vector<ControlPlace> rows;
        for (int k = 0; k < 8; ++k)
            rows.push_back({column[k], 0, double(tops[k]), 69, 21, k == 0 ? 14.0 : 10.0});
        PlaceInPixels(rows);
    }
    // Both faces end here, so the toggle keys show the current settings instead of the
    // constructor's fixed captions.
    SetButtonCaption(CmdDirect, DirectCaptions.data(), DirectInput);
    SetButtonCaption(CmdNumber, InputModeCaptions.data(), AlphaMode);
}
