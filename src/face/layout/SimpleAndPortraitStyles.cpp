// The window-style layouts of the simple styles 5 to 7 in landscape, and the portrait layouts of
// all seven styles: they divide the face frame into the panel frames and the bar cells by weights
// whose widths reach one pixel into their right neighbour.
#include <array>
#include <cstdint>

#include "common/Settings.h"
#include "common/Startup.h"
#include "common/WindowMetrics.h"
#include "face/layout/PanelGrid.h"
#include "face/layout/SimpleAndPortraitStyles.h"
#include "face/layout/StyleLayouts.h"
#include "face/layout/WeightCells.h"
#include "mainwin/N_ZolveCalc.h"

namespace {

// The face frame's columns: the left edge bar, the face, the right edge bar.
constexpr double kEdgeColumns[] = {0, 1, 0, 88, 0, 1, 0};

// ---- Style 5 ----
// Rows: edge bar, editors, bar, display, bar, memory and keypad, edge bar.
constexpr double kStyle5Rows[] = {0, 1, 0, 9, 0, 1, 0, 7, 0, 1, 0, 25, 0, 1, 0};

// ---- Styles 6 and 7 ----
constexpr double kStyle67Rows[] = {0, 1, 0, 50, 0, 1, 0};
// Heights of the editors (a) and of the memory panel (b) in the left column of 50 rows, below
// and above the display's 6.
struct LeftColumnRows {
    double editors;
    double memory;
};
constexpr LeftColumnRows kStyle6Rows{14, 30};
constexpr LeftColumnRows kStyle7Rows{21, 23};

// ---- Portrait ----
// Styles 1 to 4: the side panels' row, the editors, the display, the memory row, the keypad.
constexpr double kPortraitRows1to4[4][5] = {
    {25, 20, 8, 35, 40},
    {29, 38, 8, 25, 28},
    {23, 18, 16, 33, 38},
    {21, 15, 10, 37, 45},
};
// The side panels' row: tabs, clipboard over base keys, clear and undo.
constexpr double kPortraitTopRowCols[] = {0, 15, 0, 13, 0, 15, 0};
constexpr double kPortraitFullWidth[] = {0, 45, 0};
// The memory row: left lower panel, memory panel, right lower panel.
constexpr double kPortraitMemoryRowCols[] = {0, 10, 0, 30, 0, 10, 0};
// Styles 5 to 7: the editors, the display, the memory panel, the keypad.
constexpr double kPortraitRows5to7[3][4] = {
    {15, 12, 36, 52},
    {20, 10, 35, 50},
    {40, 10, 30, 35},
};

double PixelX() { return TwipsPerPixelX; }
double PixelY() { return TwipsPerPixelY; }

// A column of a window-style list: its width reaches one pixel into its right neighbour.
double StyleWidth(const WeightCells& cells, int n) { return cells.CellSize(n) + PixelX(); }

// The live skinned window, whose frames the window styles place.
N_ZolveCalc* SkinnedWindow() { return dynamic_cast<N_ZolveCalc*>(MainForm); }

platform::Control* Bar(PanelKeyArray& cells, int k) { return cells[k].Control; }

// A frame or bar cell and the cell of a weight list it takes.
struct Placed {
    platform::Control* control;
    int cell;
};

// Widths (a pixel wider than the cells) and then Lefts of the listed controls.
void PlaceStyleColumns(const WeightCells& cells, std::initializer_list<Placed> placed)
{
    for (const Placed& p : placed)
        SetWidthOf(p.control, StyleWidth(cells, p.cell));
    for (const Placed& p : placed)
        SetLeftOf(p.control, cells.CellPos(p.cell));
}

// Heights and then Tops of the listed controls.
void PlaceStyleRows(const WeightCells& cells, std::initializer_list<Placed> placed)
{
    for (const Placed& p : placed)
        SetHeightOf(p.control, cells.CellSize(p.cell));
    for (const Placed& p : placed)
        SetTopOf(p.control, cells.CellPos(p.cell));
}

// The columns of the simple styles: the left edge bars (11 to 15), the bars across the face (2,
// 3, 0, 28, 1) and the right edge bars (23 to 27).
void PlaceEdgeColumns(FaceButton& face, PanelKeyArray& cells)
{
    PlaceStyleColumns(WeightCells(kEdgeColumns, WidthOf(face)),
                      {{Bar(cells, 11), 1}, {Bar(cells, 2), 2}, {Bar(cells, 23), 3}});
    for (const auto& [source, group] : {std::pair{11, std::array{12, 13, 14, 15}}, {2, {3, 0, 28, 1}},
                                         {23, {24, 25, 26, 27}}}) {
        for (int k : group)
            SetWidthOf(Bar(cells, k), WidthOf(Bar(cells, source)));
        for (int k : group)
            SetLeftOf(Bar(cells, k), LeftOf(Bar(cells, source)));
    }
}

// The editing area over the face's whole width and a pixel more, and the frames that copy it.
void PlaceFullWidth(FaceButton& face, N_ZolveCalc& w, std::initializer_list<platform::Control*> copies)
{
    const WeightCells full(kPortraitFullWidth, WidthOf(face));
    SetWidthOf(&w.Frame2, StyleWidth(full, 1));
    for (platform::Control* frame : copies)
        SetWidthOf(frame, WidthOf(&w.Frame2));
    SetLeftOf(&w.Frame2, full.CellPos(1));
    for (platform::Control* frame : copies)
        SetLeftOf(frame, LeftOf(&w.Frame2));
}

void LayoutStyle6Or7(FaceButton& face, PanelKeyArray& cells, const LeftColumnRows& left);
void LayoutPortrait1to4(FaceButton& face, PanelKeyArray& cells, const double (&rows)[5]);
void LayoutPortrait5to7(FaceButton& face, PanelKeyArray& cells, const double (&rows)[4]);

}  // namespace

// ---------------------------------------------------------------------------------------------
// Style 5: the editors over the display over the memory panel and the keypad side by side, with
// bars all round and between the rows. The hidden left column still carries the rows that the
// visible cells copy.

void LayoutStyle5(FaceButton& face, PanelKeyArray& cells)
{
    if (IsPortraitWindow()) {
        LayoutStyle5Portrait(face, cells);
        return;
    }
    N_ZolveCalc* w = SkinnedWindow();
    if (!w || !face.Control)
        return;
    ApplyStyleVisibility(cells, 0);
    const double q = PixelY();

    PlaceEdgeColumns(face, cells);
    // The editors are two pixels narrower than their column.
    SetWidthOf(&w->Frame3_Top, WidthOf(Bar(cells, 2)));
    SetWidthOf(&w->Frame2, WidthOf(Bar(cells, 2)) - 2 * PixelX());
    SetWidthOf(&w->Frame0, WidthOf(Bar(cells, 2)));
    for (platform::PictureBox* frame : {&w->Frame3_Top, &w->Frame2, &w->Frame0})
        SetLeftOf(frame, LeftOf(Bar(cells, 2)));

    // The memory panel, the divider and the keypad share the face's 88 units by BarLine.
    const int16_t barLine = BarLine;
    const double split[] = {0, 1, 0, double(int16_t(54 - barLine)), 0, 1, 0, double(int16_t(barLine + 33)), 0, 1, 0};
    PlaceStyleColumns(WeightCells(split, WidthOf(face)),
                      {{&w->Frame1_Memory, 2}, {Bar(cells, 28), 3}, {&w->Frame1_Calc, 4}});

    // The rows, on the hidden bar cells 7 to 10 and the left column's frames.
    const WeightCells rows(kStyle5Rows, HeightOf(face));
    PlaceStyleRows(rows, {{Bar(cells, 7), 1}, {&w->Frame3_Top, 2}, {Bar(cells, 8), 3}, {&w->Frame3_Middle, 4},
                          {Bar(cells, 9), 5}, {&w->Frame3_Bottom, 6}, {Bar(cells, 10), 7}});

    // Copies and spans, each height before its top.
    auto copyRow = [&](platform::Control* to, platform::Control* from) { CopyRow(to, from); };
    auto span = [](platform::Control* to, double height, double top) {
        SetHeightOf(to, height);
        SetTopOf(to, top);
    };
    // The side columns of bars: corner, edge over the rows 2 to 6, corner.
    auto sideBars = [&](int corner, int edge, int bottom) {
        copyRow(Bar(cells, corner), Bar(cells, 7));
        span(Bar(cells, edge), rows.EntrySpan(3, 11), TopOf(&w->Frame3_Top));
        copyRow(Bar(cells, bottom), Bar(cells, 10));
    };
    // A column of edge bars beside the face: the top one spans the top bar and the editors, the
    // bottom one the memory row and the bottom bar.
    auto edgeBars = [&](int first) {
        span(Bar(cells, first), HeightOf(Bar(cells, 7)) + HeightOf(&w->Frame3_Top), TopOf(Bar(cells, 7)));
        copyRow(Bar(cells, first + 1), Bar(cells, 8));
        copyRow(Bar(cells, first + 2), &w->Frame3_Middle);
        copyRow(Bar(cells, first + 3), Bar(cells, 9));
        span(Bar(cells, first + 4), HeightOf(Bar(cells, 10)) + HeightOf(&w->Frame3_Bottom), TopOf(&w->Frame3_Bottom));
    };
    sideBars(4, 5, 6);
    edgeBars(11);
    copyRow(Bar(cells, 2), Bar(cells, 7));
    copyRow(Bar(cells, 3), Bar(cells, 8));
    copyRow(Bar(cells, 0), Bar(cells, 9));
    copyRow(Bar(cells, 1), Bar(cells, 10));
    // The editors are one pixel lower than their row.
    span(&w->Frame2, HeightOf(&w->Frame3_Top) - q, TopOf(&w->Frame3_Top));
    copyRow(&w->Frame0, &w->Frame3_Middle);
    copyRow(&w->Frame1_Memory, &w->Frame3_Bottom);
    copyRow(&w->Frame1_Calc, &w->Frame3_Bottom);
    copyRow(Bar(cells, 28), &w->Frame3_Bottom);
    edgeBars(23);
    for (int k = 0; k < 4; ++k)
        copyRow(Bar(cells, 19 + k), Bar(cells, 7 + k));
    copyRow(&w->Frame4_Top, &w->Frame3_Top);
    copyRow(&w->Frame4_Middle, &w->Frame3_Middle);
    copyRow(&w->Frame4_Bottom, &w->Frame3_Bottom);
    sideBars(16, 17, 18);
    RepaintBars(face, cells);
}

// ---------------------------------------------------------------------------------------------
// Styles 6 and 7: the editors, the display and the memory panel stacked on the left, the keypad
// over the full height on the right, the divider between them where BarLine puts it.

void LayoutStyle6(FaceButton& face, PanelKeyArray& cells)
{
    if (IsPortraitWindow()) {
        LayoutStyle6Portrait(face, cells);
        return;
    }
    LayoutStyle6Or7(face, cells, kStyle6Rows);
}

void LayoutStyle7(FaceButton& face, PanelKeyArray& cells)
{
    if (IsPortraitWindow()) {
        LayoutStyle7Portrait(face, cells);
        return;
    }
    LayoutStyle6Or7(face, cells, kStyle7Rows);
}

namespace {

void LayoutStyle6Or7(FaceButton& face, PanelKeyArray& cells, const LeftColumnRows& left)
{
    N_ZolveCalc* w = SkinnedWindow();
    if (!w || !face.Control)
        return;
    ApplyStyleVisibility(cells, 0);

    PlaceEdgeColumns(face, cells);

    // The left column, the divider and the keypad share the face's 88 units by BarLine.
    const int16_t barLine = BarLine;
    const double split[] = {0, 1, 0, double(int16_t(45 - barLine)), 0, 1, 0, double(int16_t(barLine + 42)), 0, 1, 0};
    PlaceStyleColumns(
        WeightCells(split, WidthOf(face)),
        {{&w->Frame2, 2}, {&w->Frame1_Memory, 2}, {&w->Frame0, 2}, {Bar(cells, 28), 3}, {&w->Frame1_Calc, 4}});

    // The bar rows and the inner height, then the left column's three rows.
    PlaceStyleRows(WeightCells(kStyle67Rows, HeightOf(face)),
                   {{Bar(cells, 12), 1}, {Bar(cells, 13), 2}, {Bar(cells, 14), 3}});
    const std::pair<platform::Control*, int> copies[] = {
        {Bar(cells, 3), 12}, {Bar(cells, 24), 12}, {Bar(cells, 25), 13}, {&w->Frame1_Calc, 13},
        {Bar(cells, 0), 14}, {Bar(cells, 26), 14}, {Bar(cells, 28), 13}};
    for (const auto& [control, source] : copies)
        CopyRow(control, Bar(cells, source));

    const double leftRows[] = {0, 1, 0, left.editors, 0, 6, 0, left.memory, 0, 1, 0};
    PlaceStyleRows(WeightCells(leftRows, HeightOf(face)), {{&w->Frame2, 2}, {&w->Frame0, 3}, {&w->Frame1_Memory, 4}});
    RepaintBars(face, cells);
}

// ---------------------------------------------------------------------------------------------
// Portrait: no bar cells. Styles 1 to 4 put the side panels in a row over the editors and beside
// the memory panel; styles 5 to 7 stack their four panels at full width.

void LayoutPortrait1to4(FaceButton& face, PanelKeyArray& cells, const double (&weights)[5])
{
    N_ZolveCalc* w = SkinnedWindow();
    if (!w || !face.Control)
        return;
    ApplyStyleVisibility(cells, 0);

    PlaceStyleColumns(WeightCells(kPortraitTopRowCols, WidthOf(face)),
                      {{&w->Frame3_Top, 1}, {&w->Frame3_Middle, 2}, {&w->Frame4_Middle, 2}, {&w->Frame4_Top, 3}});

    PlaceFullWidth(face, *w, {&w->Frame0, &w->Frame1_Calc});

    PlaceStyleColumns(WeightCells(kPortraitMemoryRowCols, WidthOf(face)),
                      {{&w->Frame3_Bottom, 1}, {&w->Frame1_Memory, 2}, {&w->Frame4_Bottom, 3}});

    const double list[] = {0, weights[0], 0, weights[1], 0, weights[2], 0, weights[3], 0, weights[4], 0};
    const WeightCells rows(list, HeightOf(face));
    // The clipboard panel over the base keys, each half the row.
    SetHeightOf(&w->Frame3_Top, rows.CellSize(1));
    SetHeightOf(&w->Frame3_Middle, rows.CellSize(1) / 2);
    SetHeightOf(&w->Frame4_Middle, rows.CellSize(1) / 2);
    SetHeightOf(&w->Frame4_Top, rows.CellSize(1));
    SetTopOf(&w->Frame3_Top, 0);
    SetTopOf(&w->Frame3_Middle, 0);
    SetTopOf(&w->Frame4_Middle, TopOf(&w->Frame3_Middle) + HeightOf(&w->Frame3_Middle));
    SetTopOf(&w->Frame4_Top, 0);

    SetHeightOf(&w->Frame2, rows.CellSize(2));
    SetHeightOf(&w->Frame0, rows.CellSize(3));
    SetHeightOf(&w->Frame1_Memory, rows.CellSize(4));
    SetHeightOf(&w->Frame3_Bottom, HeightOf(&w->Frame1_Memory));
    SetHeightOf(&w->Frame4_Bottom, HeightOf(&w->Frame1_Memory));
    SetHeightOf(&w->Frame1_Calc, rows.CellSize(5));
    SetTopOf(&w->Frame2, rows.CellPos(2));
    SetTopOf(&w->Frame0, rows.CellPos(3));
    SetTopOf(&w->Frame1_Memory, rows.CellPos(4));
    SetTopOf(&w->Frame3_Bottom, TopOf(&w->Frame1_Memory));
    SetTopOf(&w->Frame4_Bottom, TopOf(&w->Frame1_Memory));
    SetTopOf(&w->Frame1_Calc, rows.CellPos(5));
    RepaintBars(face, cells);
}

void LayoutPortrait5to7(FaceButton& face, PanelKeyArray& cells, const double (&weights)[4])
{
    N_ZolveCalc* w = SkinnedWindow();
    if (!w || !face.Control)
        return;
    ApplyStyleVisibility(cells, 0);

    PlaceFullWidth(face, *w, {&w->Frame0, &w->Frame1_Calc, &w->Frame1_Memory});
    const double list[] = {0, weights[0], 0, weights[1], 0, weights[2], 0, weights[3], 0};
    PlaceStyleRows(WeightCells(list, HeightOf(face)),
                   {{&w->Frame2, 1}, {&w->Frame0, 2}, {&w->Frame1_Memory, 3}, {&w->Frame1_Calc, 4}});
    RepaintBars(face, cells);
}

}  // namespace

void LayoutStyle1Portrait(FaceButton& face, PanelKeyArray& cells)
{
    LayoutPortrait1to4(face, cells, kPortraitRows1to4[0]);
}

void LayoutStyle2Portrait(FaceButton& face, PanelKeyArray& cells)
{
    LayoutPortrait1to4(face, cells, kPortraitRows1to4[1]);
}

void LayoutStyle3Portrait(FaceButton& face, PanelKeyArray& cells)
{
    LayoutPortrait1to4(face, cells, kPortraitRows1to4[2]);
}

void LayoutStyle4Portrait(FaceButton& face, PanelKeyArray& cells)
{
    LayoutPortrait1to4(face, cells, kPortraitRows1to4[3]);
}

void LayoutStyle5Portrait(FaceButton& face, PanelKeyArray& cells)
{
    LayoutPortrait5to7(face, cells, kPortraitRows5to7[0]);
}

void LayoutStyle6Portrait(FaceButton& face, PanelKeyArray& cells)
{
    LayoutPortrait5to7(face, cells, kPortraitRows5to7[1]);
}

void LayoutStyle7Portrait(FaceButton& face, PanelKeyArray& cells)
{
    LayoutPortrait5to7(face, cells, kPortraitRows5to7[2]);
}
