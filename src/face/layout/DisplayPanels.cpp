// The display panel Frame0 and the editing area Frame2: the two panels whose sizes also set fonts
// and places of the window's text boxes.
#include <cmath>

#include "common/Settings.h"
#include "common/Startup.h"
#include "common/WindowHelpers.h"
#include "common/services/FaceServices.h"
#include "common/services/MainWindowServices.h"
#include "face/layout/PanelGrid.h"
#include "face/layout/PanelLayouts.h"
#include "face/layout/WeightCells.h"
#include "mainwin/MainWindowState.h"
#include "common/CalcWindow.h"

namespace {

// Landscape for these two panels means strictly wider than high: a square window takes the
// portrait values here (the window styles count it as landscape).
bool WindowIsWide()
{
    return MainForm && MainForm->Height() < MainForm->Width();
}

// ---- Frame0 ----
// Columns: OFF, PASTE/COPY, the operator column, the value display.
constexpr double kDisplayColumns[] = {4, 15, 2, 20, 2, 16, 2, 180, 4};
// The OFF key's own rows: the middle third of the panel.
constexpr double kOffRows[] = {5, 5, 5};
// PASTE over COPY; the operator cell and the value display span both rows.
constexpr double kDisplayRows[] = {5, 13, 2, 13, 5};
// Font divisors of keys 0-6: value display, operator, OFF, PASTE, COPY, the two operator cells.
constexpr double kDisplayDivisors[] = {5, 5, 7, 7, 7, 6.2, 6.2};

// Divisor of the message line's font by WindowStyle: {landscape, portrait}; index 0 serves any
// style outside 1-7.
constexpr double kMessageDivisors[8][2] = {{5, 4}, {5, 4}, {4, 4}, {8, 8}, {8, 6}, {7, 7}, {5, 5}, {5, 5}};

// ---- Frame2 ----
// Height of the editors (T) and of the message line (M), of 92 with the two margins.
struct TextSplit {
    double editors;
    double message;
};
TextSplit TextSplitFor(bool wide, int16_t style)
{
    if (wide) {
        if (style == 4 || style == 6)
            return {75, 15};
        if (style == 5)
            return {70, 20};
        return {80, 10};
    }
    if (style == 2 || style == 7)
        return {80, 10};
    return {70, 20};
}

}  // namespace

void LayoutFrame0(FaceButton& panel, PanelKeyArray& keys)
{
    if (!panel.Control)
        return;
    const WeightCells cols(kDisplayColumns, WidthOf(panel));
    // OFF, PASTE (COPY below it), the operator cell, the value display.
    PlaceColumns(keys, cols, {2, 3, 1, 0});
    CopyColumns(keys, {{4, 3}, {5, 1}, {6, 1}});
    PlaceRows(keys, WeightCells(kOffRows, HeightOf(panel)), {2});
    const WeightCells rows(kDisplayRows, HeightOf(panel));
    PlaceRows(keys, rows, {3, 4});
    for (int k : {1, 0}) {
        SetHeightOf(keys[k], rows.EntrySpan(1, 3));
        SetTopOf(keys[k], TopOf(keys[3]));
    }
    CopyRows(keys, {{5, 3}, {6, 4}});
    FitFontFrame0(panel, keys);
}

void FitFontFrame0(FaceButton& panel, PanelKeyArray& keys)
{
    FitKeyFonts(panel, keys, kDisplayDivisors);
    const int32_t m2 = ShorterSidePixels(keys[2]);
    BaseFontSize = int16_t(std::nearbyint((m2 + 10) / 5.0 * 3));
    if (FaceReady == 1)
        FaceHooks().ApplyTextFontSize();
    if (!MainForm)
        return;
    const int16_t style = WindowStyle >= 1 && WindowStyle <= 7 ? WindowStyle : 0;
    const double d2 = kMessageDivisors[style][WindowIsWide() ? 0 : 1];
    const auto n = int16_t(std::nearbyint(m2 / d2 * 3));
    MainForm->TxtMessage.SetFontSize(ScaleFontSize(n));
}

void LayoutFrame2(FaceButton&, PanelKeyArray&)
{
    // Frame2 of the skinned window and the text boxes in it.
    CalcWindow* window = MainForm;
    platform::PictureBox* editorArea = window && window->IsSkinnedFace() == 1 ? window->EditorPanel() : nullptr;
    if (!editorArea)
        return;
    const platform::PictureBox& frame = *editorArea;
    platform::TextBox* boxes[] = {&window->TxtFormula, &window->TxtMFormula, &window->TxtMemo,
                                  &window->TxtClip, &window->TxtMVal, &window->TxtMessage};
    const WeightCells cols({1, 270, 1}, frame.Width());
    for (platform::TextBox* box : boxes) {
        box->SetWidth(cols.CellSize(1));
        box->SetLeft(cols.CellPos(1));
    }
    const TextSplit split = TextSplitFor(WindowIsWide(), WindowStyle);
    const WeightCells rows({1, split.editors, 0, split.message, 1}, frame.Height());
    for (int i = 0; i < 6; ++i) {
        const int cell = i < 5 ? 1 : 2;
        boxes[i]->SetHeight(rows.CellSize(cell));
        boxes[i]->SetTop(rows.CellPos(cell));
    }
}
