// The editor window's layout: from top to bottom the font-size bar, the button row, the editor
// with the function list to its right (the vertical splitter between them), the horizontal
// splitter and the debug pane. All lengths are twips.
#include <algorithm>

#include "common/Settings.h"
#include "common/WindowMetrics.h"
#include "userfunc/editor/FrmUserFun.h"

namespace {

// The minimum outer size of the window.
constexpr double kMinWidth = 9200;
constexpr double kMinHeight = 6000;

}  // namespace

void FrmUserFun::LayoutUserFunEditor(int16_t flag)
{
    const double bar = TouchPanelMode == 1 ? 370 : 170;
    if (WindowState() != platform::StateMinimized) {
        if (Width() < kMinWidth)
            SetWidth(kMinWidth);
        if (Height() < kMinHeight)
            SetHeight(kMinHeight);
        Frame_UserFun.SetWidth(Width());
        Frame_UserFun.SetHeight(Height());
        const double scaleWidth = ScaleWidth();
        const double scaleHeight = ScaleHeight();

        // The splitter limits, tested with the controls where they stand now.
        if (TxtUserFun.Top() + 500 > Separate_0)
            Separate_0 = float(TxtUserFun.Top() + 500);
        if (TxtUserFunMessage.Top() + TxtUserFunMessage.Height() - 500 < Separate_0)
            Separate_0 = float(TxtUserFunMessage.Top() + TxtUserFunMessage.Height() - 500);
        if (scaleHeight - 500 < Separate_0)
            Separate_0 = float(scaleHeight - 1500);
        if (Separate_1 < 1000)
            Separate_1 = 1000;
        if (scaleWidth - TxtUserFun.Left() - 120 - 1000 < Separate_1)
            Separate_1 = float(scaleWidth - TxtUserFun.Left() - 120 - 1000);

        HScrlSize.Move(0, 0);
        ImgOK.SetTop(HScrlSize.Top() + HScrlSize.Height() + 100);
        for (platform::CommandButton* b : {&CmdCancel, &BtnClear, &BtnUndo, &BtnUpdate, &BtnRun})
            b->SetTop(ImgOK.Top());
        for (platform::CommandButton* b : {&CmdCancel, &BtnClear, &BtnUndo, &BtnUpdate, &BtnRun})
            b->SetHeight(ImgOK.Height());
        CmdCancel.SetLeft(ImgOK.Left() + ImgOK.Width() + 100);
        BtnClear.SetLeft(CmdCancel.Left() + CmdCancel.Width() + 200);
        BtnUndo.SetLeft(BtnClear.Left() + BtnClear.Width() + 100);
        BtnUpdate.SetLeft(BtnUndo.Left() + BtnUndo.Width() + 200);
        BtnRun.SetLeft(BtnUpdate.Left() + BtnUpdate.Width() + 100);

        PicSeparate[0].Move(100, Separate_0, std::max(0.0, scaleWidth - 100 - 120), bar);
        TxtUserFun.Move(100, ImgOK.Top() + ImgOK.Height() + 100);
        HScrlSize.SetWidth(std::max(0.0, scaleWidth - HScrlSize.Left()));
        TxtUserFun.SetWidth(std::max(0.0, Separate_1 - 100.0));
        TxtUserFun.SetHeight(std::max(0.0, PicSeparate[0].Top() - TxtUserFun.Top()));
        PicSeparate[1].Move(Separate_1, TxtUserFun.Top(), bar, TxtUserFun.Height());
        LstUserFunc.Move(Separate_1 + bar, TxtUserFun.Top(),
                         std::max(0.0, scaleWidth - TxtUserFun.Left() - 120 - TxtUserFun.Width() - bar),
                         TxtUserFun.Height());
        const double paneTop = PicSeparate[0].Top() + PicSeparate[0].Height();
        TxtUserFunMessage.Move(TxtUserFun.Left(), paneTop, std::max(0.0, scaleWidth - TxtUserFun.Left() - 120),
                               scaleHeight - paneTop - 120 < 0 ? 6000 : std::max(0.0, scaleHeight - paneTop - 130));

        // The list shows whole items only: the horizontal splitter shows under its rounded
        // height, and the editor and the vertical splitter, which share the list's height, follow
        // it; the debug pane keeps its bottom edge. Separate_0 keeps the place the splitter was
        // given (stored, or dragged to): every layout rounds from there, so a font stepped up and
        // back gives the same layout again instead of losing up to a row at each step.
        const double paneBottom = TxtUserFunMessage.Top() + TxtUserFunMessage.Height();
        PicSeparate[0].SetTop(LstUserFunc.Top() + LstUserFunc.Height());
        TxtUserFunMessage.Move(TxtUserFunMessage.Left(), PicSeparate[0].Top() + PicSeparate[0].Height(),
                               TxtUserFunMessage.Width(),
                               std::max(0.0, paneBottom - PicSeparate[0].Top() - PicSeparate[0].Height()));
        TxtUserFun.SetHeight(LstUserFunc.Height());
        PicSeparate[1].SetHeight(LstUserFunc.Height());
    }
    PicDummy.Move(PicDummy.Left(), TxtUserFun.Top() + TxtUserFun.Height(), 2.0 * TwipsPerPixelX,
                  2.0 * TwipsPerPixelY);
    if (flag == 1) {
        HScrlSize.Refresh();
        Frame_UserFun.Refresh();
    }
}
