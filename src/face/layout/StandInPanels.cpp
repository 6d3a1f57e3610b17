#include "face/layout/StandInPanels.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <vector>

#include "common/Settings.h"
#include "common/Startup.h"
#include "common/WindowMetrics.h"
#include "face/engine/ButtonStyles.h"
#include "face/engine/FaceButton.h"
#include "face/engine/FaceText.h"
#include "face/engine/PanelServices.h"
#include "face/layout/StyleLayouts.h"
#include "mainwin/N_ZolveCalc.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/TextBox.h"

namespace {

N_ZolveCalc* Window()
{
    return dynamic_cast<N_ZolveCalc*>(MainForm);
}

// A key's place in a panel grid: column, row and the columns and rows it covers.
struct GridCell {
    int key;
    int column, row, columns = 1, rows = 1;
};

// Places keys on a grid of equal cells inside the panel's frame, with a margin of a twentieth of
// the smaller side around and between the cells, and sizes their captions to the cell.
void PlaceGrid(FaceButton& panel, PanelKeyArray& keys, int columns, int rows, const std::vector<GridCell>& cells,
               double fontShare = 0.42)
{
    if (!panel.Control)
        return;
    const double w = panel.Control->Width();
    const double h = panel.Control->Height();
    const double gap = std::min(w / columns, h / rows) / 20;
    const double cw = (w - gap) / columns;
    const double ch = (h - gap) / rows;
    for (const GridCell& c : cells) {
        FaceButton& key = keys[c.key];
        if (!key.Control)
            continue;
        const double width = std::max(0.0, cw * c.columns - gap);
        const double height = std::max(0.0, ch * c.rows - gap);
        key.Control->Move(gap + cw * c.column, gap + ch * c.row, width, height);
        key.FontSize = int32_t(std::lround(ArrayMin({width / TwipsPerPixelX, height / TwipsPerPixelY}) * fontShare));
    }
}

void Paint(FaceButton& panel, PanelKeyArray& keys, int last)
{
    DrawFaceButton(panel, 0, 0);
    for (int i = 0; i <= last; ++i)
        if (keys[i].Control && keys[i].Control->Visible())
            DrawFaceButton(keys[i], keys[i].Pressed == 1 ? 1 : 0, 0);
}

std::vector<GridCell> Rows(std::initializer_list<std::initializer_list<int>> rows)
{
    std::vector<GridCell> cells;
    int r = 0;
    for (const auto& row : rows) {
        int c = 0;
        for (int key : row) {
            if (key >= 0)
                cells.push_back({key, c, r});
            ++c;
        }
        ++r;
    }
    return cells;
}

void LayoutDisplay(FaceButton& panel, PanelKeyArray& keys)
{
    // OFF, PASTE, COPY down the left; the operator mark beside the value item.
    PlaceGrid(panel, keys, 10, 3, {{2, 0, 0}, {3, 0, 1}, {4, 0, 2}, {1, 1, 0, 1, 3}, {0, 2, 0, 8, 3}}, 0.34);
    Paint(panel, keys, 4);
}

void LayoutMemory(FaceButton& panel, PanelKeyArray& keys)
{
    std::vector<GridCell> cells;
    for (int r = 0; r < 5; ++r) {
        cells.push_back({5 + r, 0, r});
        cells.push_back({r, 1, r, 6, 1});
        cells.push_back({10 + r, 7, r});
    }
    for (int k = 15; k <= 21; ++k)
        cells.push_back({k, k - 15, 5});
    PlaceGrid(panel, keys, 8, 6, cells);
    Paint(panel, keys, 21);
}

void LayoutKeypad(FaceButton& panel, PanelKeyArray& keys)
{
    // The keys this base shows, five to a row.
    std::vector<GridCell> cells;
    int n = 0;
    for (int k = 0; k <= 28; ++k) {
        if (!keys[k].Control)
            continue;
        const bool shown = !keys[k].Caption.isEmpty();
        keys[k].Control->SetVisible(shown);
        if (shown) {
            cells.push_back({k, n % 5, n / 5});
            ++n;
        }
    }
    PlaceGrid(panel, keys, 5, (n + 4) / 5, cells);
    Paint(panel, keys, 28);
}

void LayoutTabs(FaceButton& panel, PanelKeyArray& keys)
{
    PlaceGrid(panel, keys, 1, 5, Rows({{0}, {1}, {2}, {3}, {4}}), 0.5);
    Paint(panel, keys, 4);
}

void LayoutClip(FaceButton& panel, PanelKeyArray& keys)
{
    PlaceGrid(panel, keys, 2, 2, {{0, 0, 0}, {3, 1, 0}, {1, 0, 1}, {2, 1, 1}}, 0.36);
    Paint(panel, keys, 3);
}

void LayoutEditKeys(FaceButton& panel, PanelKeyArray& keys)
{
    PlaceGrid(panel, keys, 3, 5, Rows({{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {9, 10, 11}, {12, 13, 14}}));
    Paint(panel, keys, 14);
}

void LayoutEditors(FaceButton& panel, PanelKeyArray&)
{
    N_ZolveCalc* w = Window();
    if (!w || !panel.Control)
        return;
    const double width = panel.Control->Width();
    const double height = panel.Control->Height();
    const double line = std::min(height / 3, 26.0 * TwipsPerPixelY);
    for (platform::TextBox* box : {&w->TxtFormula, &w->TxtMFormula, &w->TxtMemo, &w->TxtClip, &w->TxtMVal})
        box->Move(0, 0, width, std::max(0.0, height - line));
    w->TxtMessage.Move(0, std::max(0.0, height - line), width, line);
}

void LayoutCombos(FaceButton& panel, PanelKeyArray& keys)
{
    N_ZolveCalc* w = Window();
    if (!w || !panel.Control)
        return;
    PlaceGrid(panel, keys, 2, 4, {{0, 0, 0}, {1, 1, 0}}, 0.45);
    const double gap = panel.Control->Height() / 40;
    const double row = (panel.Control->Height() - gap) / 4;
    int r = 1;
    for (platform::ComboBox* combo : {&w->CboFavorite, &w->CboFunction, &w->CboVal}) {
        combo->Move(gap, gap + row * r, std::max(0.0, panel.Control->Width() - 2 * gap), row - gap);
        ++r;
    }
    Paint(panel, keys, 1);
}

void LayoutBases(FaceButton& panel, PanelKeyArray& keys)
{
    std::vector<GridCell> cells;
    for (int k = 0; k < 5; ++k) {
        cells.push_back({k, k, 0, 1, 3});
        cells.push_back({5 + k, k, 3});
    }
    PlaceGrid(panel, keys, 5, 4, cells);
    Paint(panel, keys, 9);
}

void LayoutFunctions(FaceButton& panel, PanelKeyArray& keys, FaceButton& angle)
{
    PlaceGrid(panel, keys, 4, 5, Rows({{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10}, {11, 12, 13, 14}}));
    // The angle panel takes the lowest row.
    if (panel.Control && angle.Control) {
        const double ch = panel.Control->Height() / 5;
        angle.Control->Move(0, ch * 4, panel.Control->Width(), ch);
    }
    Paint(panel, keys, 14);
}

void LayoutAngle(FaceButton& panel, PanelKeyArray& keys)
{
    PlaceGrid(panel, keys, 3, 2, {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 0, 1}, {4, 1, 1}, {5, 2, 1}}, 0.3);
    Paint(panel, keys, 5);
}

// ---- The default records ----

// The caption of a keypad key for a base: the Tag's parts are the DEC, HEX, TIME and BIN
// captions; digits stand alone.
QString KeypadCaption(const QString& tag, int16_t mode, int key)
{
    const QStringList parts = tag.split(QLatin1Char(','));
    if (parts.size() == 1) {
        if (mode == 0 && key > 1 && key <= 11)
            return QString();
        if (mode == 1 && (key == 8 || key == 9))
            return QString();
        if (key == 27 || key == 28)
            return QString();
        return tag;
    }
    int part = 0;
    switch (mode) {
    case 3: part = 1; break;
    case 4: part = 2; break;
    case 0: part = 3; break;
    default: part = 0; break;
    }
    if (key == 27 || key == 28)
        return mode == 3 ? parts.value(0) : mode == 4 ? parts.value(1) : QString();
    return parts.value(part);
}

int32_t Offset(int32_t factor)
{
    const int32_t c = 100 - Contrast;
    return c * factor;
}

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
    SetFaceButton(&w->ImgButton_F0[0], PanelKeys[F0][0], QStringLiteral("0."), 24, 1, DisplayTextColor, -1, 0xE9EEDF,
                  3, Offset(30), 0, ButtonFont, 0, 0, 0x404040, 0xFFFFFF);
    SetFaceButton(&w->ImgButton_F0[1], PanelKeys[F0][1], QString(), 20, 2, 0, -1, 0xE9EEDF, 3, Offset(30), 0,
                  ButtonFont, 0, 0, 0x404040, 0xFFFFFF);
    w->ImgButton_F0[5].SetVisible(false);
    w->ImgButton_F0[6].SetVisible(false);
    // The keypads: digits group 1, operators group 2, MC group 6.
    for (int16_t mode = 0; mode <= 4; ++mode) {
        const int16_t p = KeypadOf(mode);
        FillPanel(&w->Frame1_Calc, PanelBack[p], 0x6CE0A5);
        for (int i = 0; i <= 28; ++i) {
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
    for (int i : {9, 10, 14}) {
        PanelKeys[F3Bottom][i].Caption.clear();
        PanelKeys[F3Bottom][i].IconMode = -1;
    }
    PanelKeys[F3Bottom][9].Icon = &w->Img_F3_Left;
    PanelKeys[F3Bottom][10].Icon = &w->Img_F3_Right;
    PanelKeys[F3Bottom][14].Icon = &w->Img_F3_Enter;
    FillPanel(&w->Frame4_Angle, PanelBack[F4Angle], panelFace);
    FillArray(w->ImgButton_F4_Angle, PanelKeys[F4Angle], 5, 2);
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
    h.LayoutFrame0 = h.FitFontFrame0 = LayoutDisplay;
    h.LayoutFrame1Memory = h.FitFontFrame1Memory = LayoutMemory;
    h.LayoutFrame2 = LayoutEditors;
    h.LayoutFrame3Top = h.FitFontFrame3Top = LayoutTabs;
    h.LayoutFrame3Middle = h.FitFontFrame3Middle = LayoutClip;
    h.LayoutFrame3Bottom = h.FitFontFrame3Bottom = LayoutEditKeys;
    h.LayoutFrame4Top = h.FitFontFrame4Top = LayoutCombos;
    h.LayoutFrame4Middle = h.FitFontFrame4Middle = LayoutBases;
    h.LayoutFrame4Bottom = h.FitFontFrame4Bottom = LayoutFunctions;
    h.LayoutFrame4Angle = h.FitFontFrame4Angle = LayoutAngle;
    h.LayoutKeypadBin = h.LayoutKeypadOct = h.LayoutKeypadDec = h.LayoutKeypadHex = h.LayoutKeypadTime = LayoutKeypad;
    // Styles 5 to 7 and every portrait window take the landscape arrangement of style 1 (1 to 4
    // their own) until their layouts exist.
    for (FacePanelServices::PanelLayout* style :
         {&h.LayoutStyle5, &h.LayoutStyle6, &h.LayoutStyle7, &h.LayoutStyle1Portrait, &h.LayoutStyle2Portrait,
          &h.LayoutStyle3Portrait, &h.LayoutStyle4Portrait, &h.LayoutStyle5Portrait, &h.LayoutStyle6Portrait,
          &h.LayoutStyle7Portrait})
        *style = [](FaceButton& frame, PanelKeyArray& cells) {
            LayoutStyleArrangement(WindowStyle >= 1 && WindowStyle <= 4 ? WindowStyle : int16_t(1), frame, cells);
        };
    for (FacePanelServices::Skin* skin :
         {&h.SkinPanel_Bar, &h.SkinPanel_F0, &h.SkinKeypad_Bin, &h.SkinKeypad_Oct, &h.SkinKeypad_Dec,
          &h.SkinKeypad_Hex, &h.SkinKeypad_Time, &h.SkinPanel_Memory, &h.SkinPanel_F3Top, &h.SkinPanel_F3Middle,
          &h.SkinPanel_F3Bottom, &h.SkinPanel_F4Angle, &h.SkinPanel_F4Top, &h.SkinPanel_F4Middle,
          &h.SkinPanel_F4Bottom})
        skin->Reset();
    // One filler for the whole face, run by the first dispatcher of a skin application.
    h.SkinPanel_Bar = SkinAll;
}
