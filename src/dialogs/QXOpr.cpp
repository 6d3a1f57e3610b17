/*
 * Lets the user pick an operator mark for one memory row or for all of them, from a grid of two
 * rows and three columns: five keys and, in the sixth cell, the all-rows toggle. The opener leaves
 * the target row in PopupArg. A click on a key stores its index through SetMemOpr, closes the
 * popup and, on the fixed face, has the face laid out again. QXOpr_Resize sets the grid for the
 * face in use and also chooses the mark that the toggle shows.
 */
#include "common/CalcWindow.h"
#include "common/Settings.h"
#include "common/Startup.h"
#include "common/WindowHelpers.h"
#include "common/services/FaceServices.h"
#include "common/services/MainWindowServices.h"
#include "dialogs/DialogLayout.h"
#include "dialogs/FacePopups.h"
#include "face/engine/FaceButton.h"
#include "keypad/Keypad.h"
#include "platform/runtime/FreshStart.h"

platform::FormRef<QXOpr> QXOprForm;

// A fresh start unloads the popup if it was left loaded: it holds no files.
static const platform::FreshStart unload(platform::FreshStage::Forms,
                                         [] { platform::Unload(QXOprForm); });

namespace {

constexpr platform::ColorRef kNoMarkBack = 0x808080;
// The sixth cell that holds the all-rows toggle: a key-sized grey cell.
constexpr platform::ColorRef kCellFill = 0xC0C0C0;
constexpr platform::ColorRef kCellBorder = 0x808080;

}  // namespace

QXOpr::QXOpr() : Form(QStringLiteral("QXOpr"))
{
    MakeFacePopup(*this, Frame, 1455, 1065);
    SetFontName(DialogFontName);
    // Cells are 345 twips wide at a pitch of 360, which leaves a gap of 15. The third cell of the
    // second row, at 720, 360, goes to Shape1 and ChkAll.
    const double cells[5][2] = {{0, 0}, {360, 0}, {720, 0}, {0, 360}, {360, 360}};
    const QString captions[] = {QString(), QStringLiteral("＋"), QStringLiteral("－"), QStringLiteral("×"),
                                QStringLiteral("÷")};
    for (int i = 0; i < 5; ++i) {
        CmdOpr[i].Move(cells[i][0], cells[i][1], 345, 345);
        CmdOpr[i].SetCaption(captions[i]);
        SetFont(CmdOpr[i], DialogFontName, 9);
    }
    CmdOpr[0].SetBackColor(kNoMarkBack);
    Shape1.Move(720, 360, 345, 345);
    Shape1.SetFillStyle(0);
    Shape1.SetFillColor(kCellFill);
    Shape1.SetBorderColor(kCellBorder);
    ChkAll.Move(780, 420, 255, 225);
    ChkAll.SetCaption(QString());
    SetFont(ChkAll, DialogFontName, 6);
    SetTabOrder({&Frame, &CmdOpr[0], &CmdOpr[1], &CmdOpr[2], &CmdOpr[3], &CmdOpr[4], &ChkAll});

    Load.Bind(this, &QXOpr::Form_Load);
    Activate.Bind(this, &QXOpr::Form_Activate);
    KeyDown.Bind(this, &QXOpr::Form_KeyDown);
    // One handler serves the whole array; the index it receives is also the operator code that
    // gets stored, so the order of the captions above matters.
    CmdOpr.Bind(&platform::CommandButton::Click, this, &QXOpr::CmdOpr_Click);
    ChkAll.Click.Bind(this, &QXOpr::ChkAll_Click);
}

void QXOpr::Form_Load() { SetDialogPointer(*this); }

void QXOpr::Form_Activate() { ActivateFacePopup(*this); }

void QXOpr::Form_KeyDown(int16_t& keyCode, int16_t)
{
    if (keyCode == PopupEscapeKey)
        platform::Unload(*this);
}

void QXOpr::CmdOpr_Click(int16_t index)
{
    // With the toggle off only the row in PopupArg changes. With it on PopupArg is not used, and
    // rows 0 to 4 all take the same operator.
    if (ChkAll.Value() == 0) {
        SetMemOpr(PopupArg, index, 1);
    } else {
        for (int16_t row = 0; row <= 4; ++row)
            SetMemOpr(row, index, 1);
    }
    platform::Unload(*this);
    // The fixed face is drawn again where the popup lay.
    if (NFaceFlag == 0)
        FaceHooks().LayoutFace(BarUp, BarDown, BarLeft, BarRight);
}

// ChkAllMark comes from QXOpr_Resize, so that has to run before the first click for the mark to
// suit the face.
void QXOpr::ChkAll_Click() { ChkAll.SetCaption(ChkAll.Value() == 1 ? ChkAllMark : QString()); }

void QXOpr::QXOpr_Resize()
{
    if (NFaceFlag == 1) {
        ChkAllMark = QStringLiteral("○");
        SizePopupFrame(*this, Frame, 5 * PopupKeyWidth(FacePanels::Memory, 5, 255),
                       3 * PopupKeyHeight(FacePanels::Memory, 5, 330));
        // Read after SizePopupFrame, since the cells are shares of the frame: 10 u is a third of
        // its width and 10 v half its height. A frame of 900 by 600 gives u = 30 and v = 30, so
        // cells of 300 by 300 at 0, 300 and 600.
        const double u = Frame.Width() / 30;
        const double v = Frame.Height() / 20;
        for (int i = 0; i < 3; ++i)
            CmdOpr[i].Move(10 * i * u, 0, 10 * u, 10 * v);
        // The second row copies its places from keys already set, so the first row must be placed
        // before it.
        CmdOpr[3].Move(CmdOpr[0].Left(), 10 * v, CmdOpr[0].Width(), 10 * v);
        CmdOpr[4].Move(CmdOpr[1].Left(), CmdOpr[3].Top(), CmdOpr[0].Width(), CmdOpr[3].Height());
        Shape1.Move(CmdOpr[2].Left(), CmdOpr[3].Top(), CmdOpr[0].Width(), CmdOpr[3].Height());
        // One pixel to the right of Shape1, which leaves the left edge of the grey cell uncovered.
        ChkAll.Move(CmdOpr[2].Left() + TwipsPerPixelX, CmdOpr[3].Top(), CmdOpr[0].Width(), CmdOpr[3].Height());
        for (int i = 0; i < 5; ++i)
            CmdOpr[i].SetFontSize(ScaleFontSize(BaseFontSize));
        ChkAll.SetFontSize(BaseFontSize);
        return;
    }
    ChkAllMark = QString();
    SetClientSize(*this, Px(67), Py(45));
    // Cells of 23 pixels at a pitch of 22 overlap by one, and 44 + 23 = 67 and 22 + 23 = 45 fill
    // the client area. CmdOpr[0] is not listed: the constructor's 345 twips at 0, 0 are already 23
    // pixels.
    PlaceInPixels({{&CmdOpr[1], 22, 0, 23, 23, 10},
                   {&CmdOpr[2], 44, 0, 23, 23, 10},
                   {&CmdOpr[3], 0, 22, 23, 23, 10},
                   {&CmdOpr[4], 22, 22, 23, 23, 10},
                   {&Shape1, 44, 22, 23, 23, 0},
                   {&ChkAll, 48, 25, 17, 19, 5}});
}
