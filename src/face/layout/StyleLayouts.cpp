/*
 * Places the controls of the skinned face for the current WindowStyle. LayoutFaceStyle first shows
 * the frames and bar cells, then runs one layout: styles 1 to 4 share a landscape arrangement fed
 * with their own row weights, while their portrait forms and styles 5 to 7 are reached through the
 * panel hooks. The arrangement sizes one representative control per column and row from a weight
 * table and copies its place to the others, so representatives must be set before anything is
 * copied from them. Hiding by style is a separate step, which the layout does not run itself.
 */
#include "face/layout/StyleLayouts.h"

#include "common/Settings.h"
#include "common/Startup.h"
#include "common/WindowMetrics.h"
#include "face/engine/PanelServices.h"
#include "face/layout/PanelGrid.h"
#include "face/layout/WeightLayout.h"
#include "mainwin/N_ZolveCalc.h"
#include "platform/ui/Control.h"

namespace {

N_ZolveCalc* SkinnedWindow()
{
    // Gives null when there is no main form or it is of another class, so callers have to test the
    // result.
    return dynamic_cast<N_ZolveCalc*>(MainForm);
}

// The control of bar cell k (none when its record was never bound).
platform::Control* Cell(PanelKeyArray& cells, int k)
{
    return cells[k].Control;
}

// The side frames of the face.
std::array<platform::Control*, 6> SideFrames(N_ZolveCalc& w)
{
    return {&w.Frame3_Top, &w.Frame3_Middle, &w.Frame3_Bottom, &w.Frame4_Top, &w.Frame4_Middle, &w.Frame4_Bottom};
}

void SetCellsVisible(PanelKeyArray& cells, std::initializer_list<int> indexes, bool visible)
{
    for (int k : indexes)
        if (platform::Control* c = Cell(cells, k))
            c->SetVisible(visible);
}

// The row weights of the upper, middle and lower panel rows of styles 1 to 4.
struct RowWeights {
    double upper, middle, lower;
};

RowWeights RowWeightsOf(int16_t style)
{
    // Each set sums to 41, so with the four bars of weight 1 the total is 45 and the bars keep
    // their thickness across styles. At a height of 900 the unit is 20, making the upper row 460
    // in style 2 and 220 in style 4.
    switch (style) {
    case 2: return {23, 5, 13};
    case 3: return {16.5, 8, 16.5};
    case 4: return {11, 8, 22};
    default: return {18, 5, 18};
    }
}

void LayoutLandscape(FaceButton& faceFrame, PanelKeyArray& cells, const RowWeights& rows)
{
    N_ZolveCalc* window = SkinnedWindow();
    if (!window || !faceFrame.Control)
        return;
    N_ZolveCalc& w = *window;
    platform::Control* frame = faceFrame.Control;
    auto bar = [&](int k) { return Cell(cells, k); };
    const double px = TwipsPerPixelX;
    const double py = TwipsPerPixelY;

    // Columns: bar cells 4, 7, 11, 2, 23, 19 and 16 represent columns 0 to 6.
    WeightTable table;
    // The weights sum to 90. At a width of 900 the unit is 10, so column 3 starts at (1 + 14 + 1)
    // * 10 = 160 and is 580 wide plus the extra pixel, which makes it overlap column 4.
    table.SetWeights({1, 14, 1, 58, 1, 14, 1});
    double u = table.Unit(WidthOf(frame));
    const int columnCells[7] = {4, 7, 11, 2, 23, 19, 16};
    for (int i = 0; i < 7; ++i)
        SetWidthOf(bar(columnCells[i]), table.Size(WeightSlot(i), u) + px);
    for (int i = 0; i < 7; ++i)
        SetLeftOf(bar(columnCells[i]), table.Position(WeightSlot(i), u));

    // From here on the other controls take their column from the representatives just placed.
    CopyColumn({bar(5)}, bar(4));
    CopyColumn({bar(3), bar(0), bar(1)}, bar(2));
    CopyColumn({&w.Frame3_Top}, bar(7));
    // The editor area is two pixels narrower than its cell.
    w.Frame2.SetWidth(WidthOf(bar(2)) - 2 * px);
    // The width of bar 2 already includes the extra pixel, so the editor ends up one pixel below
    // the plain weighted width.
    w.Frame2.SetLeft(LeftOf(bar(2)));
    CopyColumn({&w.Frame0}, bar(2));
    CopyColumn({bar(20), bar(21), bar(22)}, bar(19));
    CopyColumn({&w.Frame4_Top, &w.Frame4_Middle, &w.Frame4_Bottom}, bar(19));
    CopyColumn({bar(17), bar(18)}, bar(16));
    CopyColumn({bar(8), &w.Frame3_Middle, bar(9), bar(10), &w.Frame3_Bottom}, bar(7));
    CopyColumn({bar(6)}, bar(4));
    CopyColumn({bar(12), bar(13), bar(14), bar(15)}, bar(11));
    CopyColumn({bar(24), bar(25), bar(26), bar(27)}, bar(23));

    // The split of the lower row: memory panel, divider bar 28, keypad.
    const int16_t memoryWeight = int16_t(36 - BarLine);
    const int16_t keypadWeight = int16_t(BarLine + 21);
    // Memory, divider and keypad add up to (36 - BarLine) + 1 + (BarLine + 21) = 58, the weight of
    // column 3, so the unit is unchanged and the split fills exactly that column. Raising BarLine
    // by 1 moves one unit from memory to keypad. BarLine must stay between -21 and 36, or a weight
    // turns negative.
    table.SetWeights({1, 14, 1, double(memoryWeight), 1, double(keypadWeight), 1, 14, 1});
    u = table.Unit(WidthOf(frame));
    platform::Control* split[3] = {&w.Frame1_Memory, bar(28), &w.Frame1_Calc};
    for (int i = 0; i < 3; ++i)
        SetWidthOf(split[i], table.Size(WeightSlot(3 + i), u) + px);
    for (int i = 0; i < 3; ++i)
        SetLeftOf(split[i], table.Position(WeightSlot(3 + i), u));

    // Rows: bar 7, Frame3_Top, bar 8, Frame3_Middle, bar 9, Frame3_Bottom and bar 10 represent
    // rows 0 to 6.
    table.Clear();
    // The table has to be cleared first: seven weights do not reach slots 15 and 17, which would
    // still hold 14 and 1 from the split and raise the sum from 45 to 60.
    table.SetWeights({1, rows.upper, 1, rows.middle, 1, rows.lower, 1});
    const double v = table.Unit(HeightOf(frame));
    platform::Control* rowCells[7] = {bar(7), &w.Frame3_Top, bar(8), &w.Frame3_Middle, bar(9), &w.Frame3_Bottom, bar(10)};
    for (int i = 0; i < 7; ++i)
        SetHeightOf(rowCells[i], table.Size(WeightSlot(i), v));
    for (int i = 0; i < 7; ++i)
        SetTopOf(rowCells[i], table.Position(WeightSlot(i), v));
    auto row = [&](int i) { return rowCells[i]; };
    // A cell spanning rows 1 to 5 (the side edges) takes the weights of those rows afresh.
    auto sideEdge = [&](platform::Control* c) {
        // Slots 3 to 11 cover three panel rows and the two bars between them, 41 + 2 = 43 units,
        // or 860 at a unit of 20.
        SetHeightOf(c, table.Span(WeightSlot(1), WeightSlot(5), v));
        SetTopOf(c, TopOf(row(1)));
    };
    // The upper and lower inner bar columns span two rows, from the read-back heights.
    auto upperSpan = [&](platform::Control* c) {
        SetHeightOf(c, HeightOf(row(0)) + HeightOf(row(1)));
        SetTopOf(c, TopOf(row(0)));
    };
    auto lowerSpan = [&](platform::Control* c) {
        SetHeightOf(c, HeightOf(row(5)) + HeightOf(row(6)));
        SetTopOf(c, TopOf(row(5)));
    };
    CopyRow(bar(4), row(0));
    sideEdge(bar(5));
    CopyRow(bar(6), row(6));
    upperSpan(bar(11));
    CopyRow(bar(12), row(2));
    CopyRow(bar(13), row(3));
    CopyRow(bar(14), row(4));
    lowerSpan(bar(15));
    auto panelsOfCentre = [&] {
        // The editor area is one pixel lower than its cell.
        w.Frame2.SetHeight(HeightOf(row(1)) - py);
        // Only the height gives up the pixel; the top stays level with row 1.
        w.Frame2.SetTop(TopOf(row(1)));
        CopyRow(&w.Frame0, row(3));
        CopyRow(&w.Frame1_Memory, row(5));
        CopyRow(&w.Frame1_Calc, row(5));
    };
    auto barsOfCentre = [&] {
        CopyRow(bar(2), row(0));
        CopyRow(bar(3), row(2));
        CopyRow(bar(0), row(4));
        CopyRow(bar(1), row(6));
        CopyRow(bar(28), row(5));
    };
    // Both orders give the same final places, since each step reads only the row representatives
    // and neither moves one. What changes is which controls move first.
    if (WindowStyle >= 2 && WindowStyle <= 4) {
        barsOfCentre();
        panelsOfCentre();
    } else {
        panelsOfCentre();
        barsOfCentre();
    }
    upperSpan(bar(23));
    CopyRow(bar(24), row(2));
    CopyRow(bar(25), row(3));
    CopyRow(bar(26), row(4));
    lowerSpan(bar(27));
    CopyRow(bar(19), row(0));
    CopyRow(bar(20), row(2));
    CopyRow(bar(21), row(4));
    CopyRow(bar(22), row(6));
    CopyRow(&w.Frame4_Top, row(1));
    CopyRow(&w.Frame4_Middle, row(3));
    CopyRow(&w.Frame4_Bottom, row(5));
    CopyRow(bar(16), row(0));
    sideEdge(bar(17));
    CopyRow(bar(18), row(6));

    // Painting waits until here because only now does each of the 29 bar cells have both its
    // column and its row.
    RepaintBars(faceFrame, cells);
}

}  // namespace

bool IsPortraitWindow()
{
    // A missing main form counts as landscape.
    return MainForm && float(MainForm->Height()) > float(MainForm->Width());
}

void SetBarsVisible(PanelKeyArray& cells, int16_t flag)
{
    for (int k = 0; k <= 28; ++k)
        if (platform::Control* c = Cell(cells, k))
            c->SetVisible(flag != 0);
}

void ApplyStyleVisibility(PanelKeyArray& cells, int16_t flag)
{
    N_ZolveCalc* window = SkinnedWindow();
    // Flag 0 only ever hides, so going from one style to another needs a call with -1 first to
    // bring back what the old style hid.
    if (flag == -1) {
        if (window)
            for (platform::Control* frame : SideFrames(*window))
                frame->SetVisible(true);
        SetCellsVisible(cells, {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 2, 3, 0, 28, 1, 23, 24, 25, 26, 27, 19, 20, 21, 22, 16, 17, 18}, true);
        return;
    }
    if (flag != 0)
        return;
    if (WindowStyle >= 1 && WindowStyle <= 4) {
        SetBarsVisible(cells, 0);
    } else if (WindowStyle >= 5 && WindowStyle <= 7) {
        if (window)
            for (platform::Control* frame : SideFrames(*window))
                frame->SetVisible(false);
        // Landscape hides 14 cells here and keeps 15: 0 to 3, 11 to 15 and 23 to 28.
        if (IsPortraitWindow())
            SetBarsVisible(cells, 0);
        else
            SetCellsVisible(cells, {4, 5, 6, 7, 8, 9, 10, 16, 17, 18, 19, 20, 21, 22}, false);
        // In landscape this leaves nine cells: 0, 3, 12, 13, 14, 24, 25, 26 and 28. In portrait
        // they are all hidden already.
        if (WindowStyle == 6 || WindowStyle == 7)
            SetCellsVisible(cells, {11, 2, 23, 1, 15, 27}, false);
    }
}

void RepaintBars(FaceButton&, PanelKeyArray& cells)
{
    for (int k = 0; k <= 28; ++k)
        DrawFaceButton(cells[k], 0, 5);
}

void LayoutStyleArrangement(int16_t style, FaceButton& faceFrame, PanelKeyArray& cells)
{
    LayoutLandscape(faceFrame, cells, RowWeightsOf(style));
}

namespace {
void LayoutStyleOrPortrait(int16_t style, FaceButton& faceFrame, PanelKeyArray& cells,
                           const FacePanelServices::PanelLayout& portrait)
{
    // The shape is tested on each call, so a resized window changes arrangement only when its
    // layout is run again.
    if (IsPortraitWindow()) {
        portrait(faceFrame, cells);
        return;
    }
    LayoutStyleArrangement(style, faceFrame, cells);
}
}  // namespace

void LayoutStyle1(FaceButton& faceFrame, PanelKeyArray& cells)
{
    LayoutStyleOrPortrait(1, faceFrame, cells, FacePanelHooks().LayoutStyle1Portrait);
}

void LayoutStyle2(FaceButton& faceFrame, PanelKeyArray& cells)
{
    LayoutStyleOrPortrait(2, faceFrame, cells, FacePanelHooks().LayoutStyle2Portrait);
}

void LayoutStyle3(FaceButton& faceFrame, PanelKeyArray& cells)
{
    LayoutStyleOrPortrait(3, faceFrame, cells, FacePanelHooks().LayoutStyle3Portrait);
}

void LayoutStyle4(FaceButton& faceFrame, PanelKeyArray& cells)
{
    LayoutStyleOrPortrait(4, faceFrame, cells, FacePanelHooks().LayoutStyle4Portrait);
}

void LayoutFaceStyle(FaceButton& faceFrame, PanelKeyArray& cells)
{
    ApplyStyleVisibility(cells, -1);
    FacePanelServices& hooks = FacePanelHooks();
    // The hooks are looked up at the time of the call, so a routine installed later takes effect
    // at the next layout.
    switch (WindowStyle) {
    case 2: LayoutStyle2(faceFrame, cells); break;
    case 3: LayoutStyle3(faceFrame, cells); break;
    case 4: LayoutStyle4(faceFrame, cells); break;
    case 5: hooks.LayoutStyle5(faceFrame, cells); break;
    case 6: hooks.LayoutStyle6(faceFrame, cells); break;
    case 7: hooks.LayoutStyle7(faceFrame, cells); break;
    default: LayoutStyle1(faceFrame, cells); break;
    }
}
