/*
 * Fills the face's panel and key records in one pass, taking most captions from the controls' Tags
 * and most key colours from ButtonColors. InstallStandInPanels empties the panel hooks and puts
 * this pass on the bar hook alone. When that hook runs, SkinAll finds the live window and goes
 * panel by panel: the frame, its keys by a general fill, then exceptions such as lamps and icon
 * keys. The exceptions must follow the general fill, which gives those keys their Tag as caption.
 */
#include "face/layout/StandInPanels.h"

#include <QStringList>

#include "common/Settings.h"
#include "common/Startup.h"
#include "face/engine/ButtonStyles.h"
#include "face/engine/FaceButton.h"
#include "face/engine/FaceText.h"
#include "face/engine/PanelServices.h"
#include "mainwin/N_ZolveCalc.h"

namespace {

// Null when there is no main form or it is another window class, so callers must check the result.
N_ZolveCalc* Window()
{
    return dynamic_cast<N_ZolveCalc*>(MainForm);
}

// The caption of a keypad key for a base: the Tag's parts are the DEC, HEX, TIME and BIN
// captions; digits stand alone.
QString KeypadCaption(const QString& tag, int16_t mode, int key)
{
    const QStringList parts = tag.split(QLatin1Char(','));
    // An empty Tag also lands here, because split then yields one empty part.
    if (parts.size() == 1) {
        // Binary keeps only keys 0 and 1 of the digits; octal, below, drops 8 and 9.
        if (mode == 0 && key > 1 && key <= 11)
            return QString();
        if (mode == 1 && (key == 8 || key == 9))
            return QString();
        if (key == 27 || key == 28)
            return QString();
        return tag;
    }
    int part = 0;
    // Octal (mode 1) has no part of its own and shares the DEC caption through the default.
    switch (mode) {
    case 3: part = 1; break;
    case 4: part = 2; break;
    case 0: part = 3; break;
    default: part = 0; break;
    }
    // Keys 27 and 28 carry captions in HEX and TIME only, and their Tag counts differently: part 0
    // is HEX and part 1 is TIME.
    if (key == 27 || key == 28)
        return mode == 3 ? parts.value(0) : mode == 4 ? parts.value(1) : QString();
    // value() gives an empty string when the Tag has too few parts, so a two-part Tag leaves the
    // key blank in binary.
    return parts.value(part);
}

// Scales a colour offset by how far Contrast lies below 100: at Contrast 90 a factor of 30 gives
// 300, at 100 every factor gives 0.
int32_t Offset(int32_t factor)
{
    const int32_t c = 100 - Contrast;
    return c * factor;
}

// Each colour group is three consecutive ButtonColors entries, so group 3 reads 9, 10 and 11. A
// font size already in the record is kept, with 12 used only for zero, and the bevel width is
// carried over too.
void FillKey(platform::Control* control, FaceButton& key, const QString& caption, int group, int16_t align = 2,
             int32_t offset = 25)
{
    SetFaceButton(control, key, caption, key.FontSize ? key.FontSize : 12, align, ButtonColors[3 * group + 1],
                  ButtonColors[3 * group + 2], ButtonColors[3 * group], 3, offset, key.BevelWidth, ButtonFont, 1, 0,
                  0xFFFFFF, 0x000000);
}

void FillPanel(platform::Control* frame, FaceButton& panel, int32_t face)
{
    SetFaceButton(frame, panel, QString(), 0, 2, 0, -1, face, 3, Offset(30), 0, ButtonFont, 0, 0, 0xFFFFFF, 0x000000);
}

// The index last is inclusive, and both the control array and the records must reach it.
template <class Array>
void FillArray(Array& array, PanelKeyArray& keys, int last, int group)
{
    for (int i = 0; i <= last; ++i)
        FillKey(&array[i], keys[i], array[i].Tag(), group, 2, Offset(1));
}

void SkinAll(int16_t&)
{
    using namespace FacePanels;
    N_ZolveCalc* w = Window();
    if (!w)
        return;
    const int32_t panelFace = 0x8D898E;
    // Bar cells: no caption, the diagonal gradient of group 3.
    for (int i = 0; i <= 28; ++i)
        SetFaceButton(&w->ImgButton_Bar[i], PanelKeys[Bar][i], QString(), 0, 2, ButtonColors[10], ButtonColors[11],
                      ButtonColors[9], 5, Offset(1), 0, ButtonFont, 0, 0, 0xFFFFFF, 0);
    // The display: the value item in the display colours, right-aligned.
    FillPanel(&w->Frame0, PanelBack[F0], panelFace);
    FillArray(w->ImgButton_F0, PanelKeys[F0], 6, 3);
    // Items 0 and 1 are filled a second time, replacing the Tag captions and group colours just
    // set.
    SetFaceButton(&w->ImgButton_F0[0], PanelKeys[F0][0], QStringLiteral("0."), 24, 1, DisplayTextColor, -1, 0xE9EEDF,
                  3, Offset(30), 0, ButtonFont, 0, 0, 0x404040, 0xFFFFFF);
    SetFaceButton(&w->ImgButton_F0[1], PanelKeys[F0][1], QString(), 20, 2, 0, -1, 0xE9EEDF, 3, Offset(30), 0,
                  ButtonFont, 0, 0, 0x404040, 0xFFFFFF);
    w->ImgButton_F0[5].SetVisible(false);
    w->ImgButton_F0[6].SetVisible(false);
    // The keypads: digits group 1, operators group 2, MC group 6.
    for (int16_t mode = 0; mode <= 4; ++mode) {
        // The five modes share one frame and one set of 29 controls, but each has its own records,
        // so every mode is filled here.
        const int16_t p = KeypadOf(mode);
        FillPanel(&w->Frame1_Calc, PanelBack[p], 0x6CE0A5);
        for (int i = 0; i <= 28; ++i) {
            // Keys 0-11, 27 and 28 take group 1, key 26 takes group 6, and 12-25 take group 2.
            const int group = i <= 11 || i >= 27 ? 1 : i == 26 ? 6 : 2;
            FillKey(&w->ImgButton_F1[i], PanelKeys[p][i], KeypadCaption(w->ImgButton_F1[i].Tag(), mode, i), group, 2,
                    Offset(1));
        }
    }
    FillPanel(&w->Frame1_Memory, PanelBack[Memory], panelFace);
    FillArray(w->ImgButton_F1_Memory, PanelKeys[Memory], 25, 0);
    for (int i = 0; i <= 4; ++i) {
        PanelKeys[Memory][i].Caption.clear();
        PanelKeys[Memory][i].Align = 1;
    }
    FillPanel(&w->Frame3_Top, PanelBack[F3Top], panelFace);
    FillArray(w->ImgButton_F3_Top, PanelKeys[F3Top], 4, 9);
    FillPanel(&w->Frame3_Middle, PanelBack[F3Middle], panelFace);
    FillArray(w->ImgButton_F3_Middle, PanelKeys[F3Middle], 3, 3);
    FillPanel(&w->Frame3_Bottom, PanelBack[F3Bottom], panelFace);
    FillArray(w->ImgButton_F3_Bottom, PanelKeys[F3Bottom], 14, 2);
    // These three keys show a picture instead of their Tag. The records point at images owned by
    // the window, so they are valid only while it lives.
    for (int i : {9, 10, 14}) {
        PanelKeys[F3Bottom][i].Caption.clear();
        PanelKeys[F3Bottom][i].IconMode = -1;
    }
    PanelKeys[F3Bottom][9].Icon = &w->Img_F3_Left;
    PanelKeys[F3Bottom][10].Icon = &w->Img_F3_Right;
    PanelKeys[F3Bottom][14].Icon = &w->Img_F3_Enter;
    FillPanel(&w->Frame4_Angle, PanelBack[F4Angle], panelFace);
    FillArray(w->ImgButton_F4_Angle, PanelKeys[F4Angle], 5, 2);
    // Items 3 to 5 are the lamps beside keys 0 to 2; they start without a caption and in state 0.
    for (int i = 3; i <= 5; ++i) {
        PanelKeys[F4Angle][i].Caption.clear();
        SetLampState(PanelKeys[F4Angle][i], 0);
    }
    FillPanel(&w->Frame4_Top, PanelBack[F4Top], panelFace);
    FillKey(&w->ImgButton_F4_Top[0], PanelKeys[F4Top][0], w->ImgButton_F4_Top[0].Tag(), 7, 2, Offset(3));
    FillKey(&w->ImgButton_F4_Top[1], PanelKeys[F4Top][1], w->ImgButton_F4_Top[1].Tag(), 8, 2, Offset(3));
    FillPanel(&w->Frame4_Middle, PanelBack[F4Middle], panelFace);
    FillArray(w->ImgButton_F4_Middle, PanelKeys[F4Middle], 9, 10);
    for (int i = 5; i <= 9; ++i) {
        PanelKeys[F4Middle][i].Caption.clear();
        SetLampState(PanelKeys[F4Middle][i], 0);
    }
    FillPanel(&w->Frame4_Bottom, PanelBack[F4Bottom], panelFace);
    FillArray(w->ImgButton_F4_Bottom, PanelKeys[F4Bottom], 14, 3);
    FillPanel(&w->Frame2, PanelBack[F2], panelFace);
}

}  // namespace

void InstallStandInPanels()
{
    FacePanelServices& h = FacePanelHooks();
    // The reset covers the bar hook as well, so it has to come before the assignment below.
    for (FacePanelServices::Skin* skin :
         {&h.SkinPanel_Bar, &h.SkinPanel_F0, &h.SkinKeypad_Bin, &h.SkinKeypad_Oct, &h.SkinKeypad_Dec,
          &h.SkinKeypad_Hex, &h.SkinKeypad_Time, &h.SkinPanel_Memory, &h.SkinPanel_F3Top, &h.SkinPanel_F3Middle,
          &h.SkinPanel_F3Bottom, &h.SkinPanel_F4Angle, &h.SkinPanel_F4Top, &h.SkinPanel_F4Middle,
          &h.SkinPanel_F4Bottom})
        skin->Reset();
    // One filler for the whole face, run by the first dispatcher of a skin application.
    h.SkinPanel_Bar = SkinAll;
}
