// The lower panels: the editing keys with the link marks (Frame3_Bottom), the function keys
// with the angle panel (Frame4_Bottom) and the memory panel (Frame1_Memory).
#include "common/Settings.h"
#include "common/services/FaceServices.h"
#include "face/layout/PanelGrid.h"
#include "face/layout/PanelLayouts.h"
#include "face/layout/WeightCells.h"

namespace {

// A command row of 12 over five rows of 14: the rows of the memory panel, which the link keys of
// Frame3_Bottom share so that both line up when the panels are equally high.
constexpr double kMemoryRows[] = {6, 12, 3, 14, 2, 14, 2, 14, 2, 14, 2, 14, 6};

// ---- Frame3_Bottom ----
// Two key columns; then the left one halved.
constexpr double kEditKeyCols[] = {5, 32, 5, 32, 5};
constexpr double kEditKeyHalfCols[] = {5, 15, 2, 15, 5, 32, 5};
constexpr KeyCopy kEditKeyColumnCopies[] = {{7, 6}, {8, 6}, {0, 5}, {1, 5}};
constexpr KeyCopy kEditKeyHalfColumnCopies[] = {{11, 9}, {13, 9}, {12, 10}, {14, 10}, {3, 2}, {4, 2}};
// The left column's keys that take the six rows, top to bottom.
constexpr int16_t kEditKeyRowAnchors[] = {6, 7, 8, 9, 11, 13};
constexpr KeyCopy kEditKeyRowCopies[] = {{10, 9}, {12, 11}, {14, 13}, {5, 6}, {0, 7},
                                         {1, 8},  {2, 9},   {3, 11},  {4, 13}};
// Divisors of keys 0-8; keys 9 and 10 take 5 and keys 11-14 take 7, both 3 more under the font
// style whose caption font is "メイリオ".
constexpr double kEditKeyDivisor = 7;
constexpr double kCursorKeyDivisor = 5;
constexpr int16_t kMeiryoFontStyle = 16;

// ---- Frame4_Bottom ----
constexpr double kFunctionCols[] = {5, 22, 4, 32, 5};
constexpr double kTaxCols[] = {5, 27, 4, 27, 5};
constexpr double kShiftCols[] = {5, 13, 2, 13, 2, 13, 2, 13, 5};
constexpr double kFunctionRows[] = {6, 11, 2, 11, 2, 11, 2, 12, 2, 12, 2, 12, 2, 12, 6};
// Keys 0-5 and 9 take the seven rows; keys 6-8 stand beside 3-5 under the angle panel.
constexpr int16_t kFunctionRowAnchors[] = {0, 1, 2, 3, 4, 5, 9};
constexpr double kFunctionDivisor = 6.8;

// ---- Frame1_Memory ----
// The command row: C, up, down, PASTE, COPY, CLEAR, S.
constexpr double kMemoryCommandCols[] = {5, 9, 3, 10, 2, 10, 3, 29, 2, 29, 2, 29, 3, 9, 5};
// The memory rows: operator mark, memory, check mark.
constexpr double kMemoryRowCols[] = {5, 9, 3, 116, 3, 9, 5};
constexpr double kMemoryDivisors[] = {5, 5, 5, 5, 5, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7,
                                      6.2, 6.2, 6.2, 6.2, 6.2, 6.2, 6.2,
                                      NoDivisor, NoDivisor, NoDivisor, NoDivisor};
constexpr int16_t kBand = 22;
constexpr int16_t kMemoryFocus = 23;
constexpr int16_t kCheckFocus = 24;
constexpr int16_t kOperatorFocus = 25;

}  // namespace

void LayoutFrame3Bottom(FaceButton& panel, PanelKeyArray& keys)
{
    if (!panel.Control)
        return;
    PlaceColumns(keys, WeightCells(kEditKeyCols, WidthOf(panel)), {6, 5});
    CopyColumns(keys, kEditKeyColumnCopies);
    PlaceColumns(keys, WeightCells(kEditKeyHalfCols, WidthOf(panel)), {9, 10, 2});
    CopyColumns(keys, kEditKeyHalfColumnCopies);
    PlaceRows(keys, WeightCells(kMemoryRows, HeightOf(panel)), kEditKeyRowAnchors);
    CopyRows(keys, kEditKeyRowCopies);
    FitFontFrame3Bottom(panel, keys);
}

void FitFontFrame3Bottom(FaceButton& panel, PanelKeyArray& keys)
{
    const double c = QxFontStyle == kMeiryoFontStyle ? 3 : 0;
    double divisors[15];
    for (int i = 0; i < 15; ++i)
        divisors[i] = i <= 8 ? kEditKeyDivisor : i <= 10 ? kCursorKeyDivisor + c : kEditKeyDivisor + c;
    FitKeyFonts(panel, keys, divisors);
}

void LayoutFrame4Bottom(FaceButton& panel, PanelKeyArray& keys, FaceButton& angle)
{
    if (!panel.Control)
        return;
    const WeightCells cols(kFunctionCols, WidthOf(panel));
    SetWidthOf(keys[0], cols.CellSize(1));
    SetWidthOf(angle, cols.CellSize(2));
    SetLeftOf(keys[0], cols.CellPos(1));
    SetLeftOf(angle, cols.CellPos(2));
    CopyColumns(keys, {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}});
    for (int k : {6, 7, 8})
        CopyColumn(keys[k], angle);

    PlaceColumns(keys, WeightCells(kTaxCols, WidthOf(panel)), {9, 10});
    PlaceColumns(keys, WeightCells(kShiftCols, WidthOf(panel)), {11, 12, 13, 14});

    const WeightCells rows(kFunctionRows, HeightOf(panel));
    PlaceRows(keys, rows, kFunctionRowAnchors);
    // The angle panel stands beside the first three rows and the gaps between them.
    SetHeightOf(angle, rows.EntrySpan(1, 5));
    SetTopOf(angle, TopOf(keys[0]));
    CopyRows(keys, {{6, 3}, {7, 4}, {8, 5}, {10, 9}, {11, 9}, {12, 9}, {13, 9}, {14, 9}});
    FitFontFrame4Bottom(panel, keys, angle);
}

void FitFontFrame4Bottom(FaceButton& panel, PanelKeyArray& keys, FaceButton& angle)
{
    // The angle panel's background is painted with this panel; its keys are its own fit's.
    DrawFaceButton(panel, 0, 0);
    DrawFaceButton(angle, 0, 0);
    double divisors[15];
    for (double& d : divisors)
        d = kFunctionDivisor;
    FitKeys(keys, divisors);
}

void LayoutFrame1Memory(FaceButton& panel, PanelKeyArray& keys)
{
    if (!panel.Control)
        return;
    PlaceColumns(keys, WeightCells(kMemoryCommandCols, WidthOf(panel)), {15, 16, 17, 18, 19, 20, 21});

    const WeightCells cols(kMemoryRowCols, WidthOf(panel));
    const double u = cols.Unit();
    PlaceColumns(keys, cols, {5, 0, 10});

    // The band reaches one gutter beyond the outer columns; a focus frame leaves half a gutter on
    // the left and the gutter divided by 1.6 on the right of the keys it surrounds.
    const double gutter = kMemoryRowCols[2];
    const double memoryWidth = kMemoryRowCols[3];
    const double markWidth = kMemoryRowCols[1];
    SetWidthOf(keys[kBand], (gutter + cols.EntrySum(1, 5) + gutter) * u);
    SetLeftOf(keys[kBand], LeftOf(keys[5]) - gutter * u);
    const double frameMargins = gutter / 2 + gutter / 1.6;
    SetWidthOf(keys[kMemoryFocus], (memoryWidth + frameMargins) * u);
    SetLeftOf(keys[kMemoryFocus], LeftOf(keys[0]) - gutter / 2 * u);
    SetWidthOf(keys[kOperatorFocus], (markWidth + frameMargins) * u);
    SetLeftOf(keys[kOperatorFocus], LeftOf(keys[5]) - gutter / 2 * u);
    SetWidthOf(keys[kCheckFocus], (markWidth + frameMargins) * u);
    SetLeftOf(keys[kCheckFocus], LeftOf(keys[10]) - gutter / 2 * u);
    for (int16_t r = 1; r < 5; ++r)
        CopyColumns(keys, {{int16_t(5 + r), int16_t(4 + r)}, {r, int16_t(r - 1)}, {int16_t(10 + r), int16_t(9 + r)}});

    const WeightCells rows(kMemoryRows, HeightOf(panel));
    const double v = rows.Unit();
    PlaceRows(keys, rows, {15, 5, 6, 7, 8, 9});
    // The band covers a memory row and the row gap above and below it; it goes to the selected
    // row, and another MemRow leaves it where it is.
    const double rowGap = kMemoryRows[4];
    SetHeightOf(keys[kBand], rowGap * v + HeightOf(keys[5]) + rowGap * v);
    if (MemRow >= 0 && MemRow <= 4)
        SetTopOf(keys[kBand], TopOf(keys[5 + MemRow]) - rowGap * v);
    // The focus frames run from half the top margin to a third of the bottom margin.
    SetHeightOf(keys[kMemoryFocus], (kMemoryRows[0] / 2 + rows.EntrySum(1, 11) + kMemoryRows[12] / 3) * v);
    SetTopOf(keys[kMemoryFocus], TopOf(keys[15]) - rowGap * v);
    CopyRows(keys, {{kOperatorFocus, kMemoryFocus}, {kCheckFocus, kMemoryFocus}, {16, 15}, {17, 15}, {18, 15},
                    {19, 15}, {20, 15}, {21, 15}});
    for (int16_t r = 0; r < 5; ++r)
        CopyRows(keys, {{r, int16_t(5 + r)}, {int16_t(10 + r), int16_t(5 + r)}});
    FitFontFrame1Memory(panel, keys);
}

void FitFontFrame1Memory(FaceButton& panel, PanelKeyArray& keys)
{
    FitKeyFonts(panel, keys, kMemoryDivisors);
}
