// The keypads of the five calculation modes. All share the 29 keys of Frame1_Calc; each base
// shows the keys it uses, places them in its own grid of proportional cells and sizes their
// captions. A layout runs: visibility, the top row of MC, DC and MENU, the column anchors, the
// keys that copy or span columns, the row anchors, the keys that copy or span rows, the fit.
#include <cstdint>
#include <span>

#include "common/WindowMetrics.h"
#include "face/layout/PanelGrid.h"
#include "face/layout/PanelLayouts.h"
#include "face/layout/WeightCells.h"
#include "platform/ui/Control.h"

namespace {

constexpr int kKeypadKeys = 29;

// The row of MC (26), DC (24) and MENU (25) over every keypad.
constexpr double kTopRowCols[] = {8, 19, 2, 19, 4, 26, 8};
constexpr int16_t kTopRowKeys[] = {26, 24, 25};

// Step 1: every key is shown, then the keys of the hidden set are hidden.
void ShowKeysExcept(PanelKeyArray& keys, std::initializer_list<int16_t> hidden)
{
    for (int i = 0; i < kKeypadKeys; ++i) {
        platform::Control* control = keys[i].Control;
        if (!control)
            continue;
        if (!control->Visible())
            control->SetVisible(true);
        for (int16_t h : hidden)
            if (h == i)
                control->SetVisible(false);
    }
}

// The first steps of every keypad: the keys of the base shown and the others hidden, MC, DC
// and MENU on the top row. False while the records are not bound to the keypad yet.
bool StartKeypad(FaceButton& panel, PanelKeyArray& keys, std::initializer_list<int16_t> hidden)
{
    if (!panel.Control)
        return false;
    ShowKeysExcept(keys, hidden);
    PlaceColumns(keys, WeightCells(kTopRowCols, WidthOf(panel)), kTopRowKeys);
    return true;
}

// Two keys that share the width of another key in halves, with a gap between them: the left half
// at the key's Left, the right one gap and one half further.
void SplitInHalves(PanelKeyArray& keys, int16_t whole, int16_t left, int16_t right, double gap)
{
    const double half = (WidthOf(keys[whole]) - gap) / 2;
    SetWidthOf(keys[left], half);
    SetWidthOf(keys[right], half);
    SetLeftOf(keys[left], LeftOf(keys[whole]));
    SetLeftOf(keys[right], LeftOf(keys[whole]) + gap + (WidthOf(keys[whole]) - gap) / 2);
}

// ---- Base 10 ----
constexpr double kDecCols[] = {8, 13, 2, 13, 2, 13, 4, 13, 2, 13, 8};
constexpr double kDecRows[] = {5, 11, 3, 11, 3, 13, 2, 13, 2, 13, 2, 13, 5};
constexpr int16_t kDecColumnAnchors[] = {23, 22, 21, 20, 16};
constexpr int16_t kDecRowAnchors[] = {26, 23, 7, 4, 1, 0};
constexpr KeyCopy kDecCopyDown[] = {{7, 23}, {8, 22},  {9, 21},  {18, 20}, {19, 16}, {4, 7},  {5, 8},
                                    {6, 9},  {17, 18}, {15, 19}, {1, 4},   {2, 5},   {3, 6},  {14, 15},
                                    {0, 1},  {10, 2},  {11, 3},  {12, 17}, {13, 14}};
// The keys of columns C2 to C4 take their rows from the column on their left ("＋" is placed
// apart, over two rows); those of C5 take them from C3.
constexpr KeyCopy kDecCopyAcross[] = {{22, 23}, {8, 7}, {5, 4},  {2, 1},   {10, 0},  {24, 26}, {21, 22}, {9, 8},
                                      {6, 5},   {3, 2}, {11, 10}, {25, 24}, {20, 21}, {18, 9},  {12, 11}};
constexpr KeyCopy kDecCopyAcrossC5[] = {{16, 21}, {19, 9}, {15, 6}, {14, 3}, {13, 11}};
// Font divisors of keys 0-9, 10-19 and 20-26, a row each (NoDivisor: the skin's size stays).
constexpr double kDecDivisors[] = {
    5, 5, 5, 5, 5, 5, 5, 5, 5, 5,
    6.2, 9, 6.7, 6.7, 6.7, 6.7, 6.7, 6.7, 6.7, 6.7,
    8, 6.7, 6.7, 6.7, 5, 5, 5
};

// ---- Base 16 ----
constexpr double kHexCols[] = {8, 12, 1, 12, 1, 12, 2, 12, 3, 15, 8};
constexpr double kHexRows[] = {5, 11, 4, 12, 2, 12, 1, 12, 1, 12, 2, 12, 5};
constexpr int16_t kHexColumnAnchors[] = {23, 22, 20, 16, 21};
constexpr int16_t kHexRowAnchors[] = {26, 23, 7, 4, 1, 0};
constexpr KeyCopy kHexCopyDown[] = {{7, 23}, {8, 22}, {9, 20}, {19, 16}, {13, 21}, {4, 7},
                                    {5, 8},  {6, 9},  {12, 19}, {1, 4},  {2, 5},   {3, 6}, {28, 12}};
constexpr KeyCopy kHexCopyAcross[] = {{24, 26}, {22, 23}, {8, 7}, {5, 4},  {2, 1},   {10, 0},  {25, 24},
                                      {20, 22}, {9, 8},   {6, 5}, {3, 2},  {16, 20}, {19, 9},  {12, 6}};
// Font divisors of keys 0-9, 10-19 and 20-28, a row each (NoDivisor: the skin's size stays).
constexpr double kHexDivisors[] = {
    5, 5, 5, 5, 5, 5, 5, 5, 5, 5,
    5, NoDivisor, 5, 6.2, 5, 5, 5, 5, 5, 5,
    5, 6.2, 5, 5, 5, 5, 5, NoDivisor, 6.7
};

// ---- Base 8 ----
constexpr double kOctCols[] = {8, 15, 1, 15, 1, 15, 6, 17, 8};
constexpr double kOctRows[] = {5, 11, 4, 16, 1, 16, 1, 16, 1, 16, 5};
constexpr int16_t kOctColumnAnchors[] = {4, 5, 6, 13};
constexpr int16_t kOctRowAnchors[] = {26, 7, 4, 1, 0};
// Font divisors of keys 0-9, 10-19 and 20-28, a row each (NoDivisor: the skin's size stays).
constexpr double kOctDivisors[] = {
    5, 5, 5, 5, 5, 5, 5, 5, NoDivisor, NoDivisor,
    5, NoDivisor, NoDivisor, 6.2, 5, 5, NoDivisor, 5, 5, NoDivisor,
    NoDivisor, 6.2, NoDivisor, NoDivisor, 5, 5, 5, 5, NoDivisor
};

// ---- Base 2 ----
constexpr double kBinCols[] = {8, 23, 2, 23, 5, 17, 8};
constexpr double kBinRows[] = {5, 11, 4, 23, 2, 14, 2, 12, 2, 12, 5};
constexpr int16_t kBinColumnAnchors[] = {0, 1, 21};
constexpr int16_t kBinRowAnchors[] = {26, 0, 10, 11, 19};
constexpr KeyCopy kBinCopyAcross[] = {{24, 26}, {25, 26}, {1, 0}, {23, 10}, {22, 10}, {20, 10}, {16, 11}, {12, 19}};
// Font divisors of keys 0-9, 10-19 and 20-28, a row each (NoDivisor: the skin's size stays).
constexpr double kBinDivisors[] = {
    9, 9, NoDivisor, NoDivisor, NoDivisor, NoDivisor, NoDivisor, NoDivisor, NoDivisor, NoDivisor,
    6.2, 6.2, 6.2, 6.2, 5, 5, 6.2, 5, 5, 6.2,
    6.2, 6.2, 6.2, 6.2, 5, 5, 5, NoDivisor, NoDivisor
};

// ---- Time ----
constexpr double kTimeCols[] = {8, 12, 1, 12, 1, 12, 1, 12, 2, 17, 8};
constexpr double kTimeRows[] = {4, 11, 2, 4, 0, 12, 1, 12, 1, 12, 1, 12, 1, 12, 4};
// The four lamps over the unit keys, and BK.
constexpr int16_t kTimeColumnAnchors[] = {23, 22, 20, 16, 21};
constexpr int16_t kTimeRowAnchors[] = {26, 23, 19, 7, 4, 1, 0};
constexpr KeyCopy kTimeUnitKeys[] = {{19, 23}, {12, 22}, {28, 20}, {27, 16}};
constexpr KeyCopy kTimeDigitCopyWidths[] = {{7, 19}, {8, 12}, {9, 28}, {4, 19}, {5, 12},
                                            {6, 28}, {1, 19}, {2, 12}, {3, 28}, {0, 19}};
constexpr KeyCopy kTimeCopyAcross[] = {{24, 26}, {22, 23}, {12, 19}, {8, 7}, {5, 4},  {2, 1},  {10, 0},
                                       {25, 26}, {20, 23}, {28, 19}, {9, 7}, {6, 4},  {3, 1},  {16, 20},
                                       {27, 28}};
// Font divisors of keys 0-9, 10-19 and 20-28, a row each (NoDivisor: the skin's size stays).
constexpr double kTimeDivisors[] = {
    5, 5, 5, 5, 5, 5, 5, 5, 5, 5,
    5, NoDivisor, 5.4, 6.2, 5, 5, NoDivisor, 5, 5, 5.4,
    NoDivisor, 6.2, NoDivisor, NoDivisor, 5, 5, 5, 5.4, 5.4
};

}  // namespace

void LayoutKeypadDec(FaceButton& panel, PanelKeyArray& keys)
{
    if (!StartKeypad(panel, keys, {27, 28}))
        return;
    const WeightCells cols(kDecCols, WidthOf(panel));
    const double u = cols.Unit();
    PlaceColumns(keys, cols, kDecColumnAnchors);
    // MC and DC share C1 to C3 in halves with a gap of 2; MENU covers C4 and C5.
    const double halfOfThree = (3 * WidthOf(keys[23]) + u * 2) / 2;
    SetWidthOf(keys[26], halfOfThree);
    SetWidthOf(keys[24], halfOfThree);
    SetLeftOf(keys[26], LeftOf(keys[23]));
    SetLeftOf(keys[24], LeftOf(keys[26]) + WidthOf(keys[26]) + u * 2);
    SetLeftOf(keys[25], LeftOf(keys[20]));
    SetWidthOf(keys[25], WidthOf(keys[20]) + WidthOf(keys[16]) + u * 2);
    CopyColumns(keys, kDecCopyDown);

    const WeightCells rows(kDecRows, HeightOf(panel));
    PlaceRows(keys, rows, kDecRowAnchors);
    CopyRows(keys, kDecCopyAcross);
    // "＋" covers R4 and R5.
    SetHeightOf(keys[17], 2 * HeightOf(keys[11]) + rows.Unit() * 2);
    SetTopOf(keys[17], TopOf(keys[6]));
    CopyRows(keys, kDecCopyAcrossC5);
    FitFontKeypadDec(panel, keys);
}

void FitFontKeypadDec(FaceButton& panel, PanelKeyArray& keys)
{
    FitKeyFonts(panel, keys, kDecDivisors, PressedLook::Released, 1);
}

void LayoutKeypadHex(FaceButton& panel, PanelKeyArray& keys)
{
    if (!StartKeypad(panel, keys, {11, 27}))
        return;
    const WeightCells cols(kHexCols, WidthOf(panel));
    const double u = cols.Unit();
    PlaceColumns(keys, cols, kHexColumnAnchors);
    CopyColumns(keys, kHexCopyDown);
    // "＋" and "×" split C5 in halves; "00" covers C2 and C3.
    SplitInHalves(keys, 13, 17, 14, u * 1);
    SetWidthOf(keys[0], WidthOf(keys[1]));
    SetWidthOf(keys[10], 2 * WidthOf(keys[0]) + u * 1);
    SetWidthOf(keys[18], WidthOf(keys[17]));
    SetWidthOf(keys[15], WidthOf(keys[14]));
    SetLeftOf(keys[0], LeftOf(keys[1]));
    SetLeftOf(keys[10], LeftOf(keys[2]));
    SetLeftOf(keys[18], LeftOf(keys[17]));
    SetLeftOf(keys[15], LeftOf(keys[14]));

    const WeightCells rows(kHexRows, HeightOf(panel));
    const double v = rows.Unit();
    PlaceRows(keys, rows, kHexRowAnchors);
    CopyRows(keys, kHexCopyAcross);
    // "FF" covers R5 and R6.
    SetHeightOf(keys[28], HeightOf(keys[3]) + HeightOf(keys[10]) + v * 2);
    SetTopOf(keys[28], TopOf(keys[3]));
    // C5: BK and "＝" stand two units higher than the grid rows; the operators take R5 and R6.
    SetHeightOf(keys[21], HeightOf(keys[16]));
    SetHeightOf(keys[13], HeightOf(keys[12]) + HeightOf(keys[19]) + v * 2);
    SetHeightOf(keys[17], HeightOf(keys[3]));
    SetHeightOf(keys[18], HeightOf(keys[3]));
    SetTopOf(keys[21], TopOf(keys[16]) - v * 2);
    SetTopOf(keys[13], TopOf(keys[19]) - v * 2);
    SetTopOf(keys[17], TopOf(keys[28]));
    SetTopOf(keys[18], TopOf(keys[28]) + HeightOf(keys[17]) + v * 2);
    CopyRows(keys, {{14, 17}, {15, 18}});
    FitFontKeypadHex(panel, keys);
}

void FitFontKeypadHex(FaceButton& panel, PanelKeyArray& keys)
{
    FitKeyFonts(panel, keys, kHexDivisors, PressedLook::Released, 1);
}

void LayoutKeypadOct(FaceButton& panel, PanelKeyArray& keys)
{
    if (!StartKeypad(panel, keys, {8, 9, 11, 12, 16, 19, 20, 22, 23, 28}))
        return;
    const WeightCells cols(kOctCols, WidthOf(panel));
    const double u = cols.Unit();
    PlaceColumns(keys, cols, kOctColumnAnchors);
    CopyColumns(keys, {{7, 4}, {0, 4}, {1, 4}, {2, 5}, {3, 6}});
    // "77" and "00" cover C2 and C3.
    SetWidthOf(keys[27], 2 * WidthOf(keys[5]) + u * 1);
    SetWidthOf(keys[10], 2 * WidthOf(keys[5]) + u * 1);
    SetLeftOf(keys[27], LeftOf(keys[5]));
    SetLeftOf(keys[10], LeftOf(keys[2]));
    CopyColumns(keys, {{21, 13}});
    SplitInHalves(keys, 13, 17, 14, u * 1);
    CopyColumns(keys, {{18, 17}, {15, 14}});

    const WeightCells rows(kOctRows, HeightOf(panel));
    const double g = rows.Unit() * 1;
    PlaceRows(keys, rows, kOctRowAnchors);
    CopyRows(keys, {{24, 26}, {27, 7}, {5, 4}, {2, 1}, {10, 0}, {25, 24}, {6, 5}, {3, 2}});
    // The right-hand column is stacked by offsets, not on the digit rows.
    SetHeightOf(keys[21], HeightOf(keys[25]) + g);
    SetTopOf(keys[21], TopOf(keys[27]) - g / 2);
    SetHeightOf(keys[13], 2 * HeightOf(keys[21]) + g);
    SetTopOf(keys[13], TopOf(keys[6]) - 3 * g);
    SetHeightOf(keys[17], HeightOf(keys[25]) + g);
    SetTopOf(keys[17], TopOf(keys[13]) + HeightOf(keys[13]) + 2 * g);
    SetHeightOf(keys[18], HeightOf(keys[17]));
    SetTopOf(keys[18], TopOf(keys[17]) + HeightOf(keys[17]) + 2 * g);
    CopyRows(keys, {{14, 17}, {15, 18}});
    FitFontKeypadOct(panel, keys);
}

void FitFontKeypadOct(FaceButton& panel, PanelKeyArray& keys)
{
    FitKeyFonts(panel, keys, kOctDivisors, PressedLook::Released, 1);
}

void LayoutKeypadBin(FaceButton& panel, PanelKeyArray& keys)
{
    if (!StartKeypad(panel, keys, {2, 3, 4, 5, 6, 7, 8, 9, 27, 28}))
        return;
    const WeightCells cols(kBinCols, WidthOf(panel));
    const double u = cols.Unit();
    PlaceColumns(keys, cols, kBinColumnAnchors);
    // "00" and "01" halve C1, "10" and "11" halve C2.
    SplitInHalves(keys, 0, 10, 23, u * 2);
    SplitInHalves(keys, 1, 22, 20, u * 2);
    CopyColumns(keys, {{11, 0}, {19, 0}, {16, 1}, {12, 1}, {13, 21}});
    // The operators halve C3 with a gap of one unit.
    SplitInHalves(keys, 13, 17, 14, u * 2 / 2);
    SplitInHalves(keys, 13, 18, 15, u * 2 / 2);

    const WeightCells rows(kBinRows, HeightOf(panel));
    const double g = rows.Unit() * 2 / 2;
    PlaceRows(keys, rows, kBinRowAnchors);
    CopyRows(keys, kBinCopyAcross);
    SetHeightOf(keys[21], HeightOf(keys[25]) + g);
    SetTopOf(keys[21], TopOf(keys[1]) - g / 2);
    // "＝" gets six pixels more height and stands one pixel lower than its weights give; the
    // product is 16-bit, and one that overflows ends the layout.
    const int32_t sixPixels = 6 * int32_t(TwipsPerPixelY);
    if (sixPixels > INT16_MAX || sixPixels < INT16_MIN)
        return;
    SetHeightOf(keys[13], 2 * HeightOf(keys[21]) - g + sixPixels);
    SetTopOf(keys[13], TopOf(keys[21]) + HeightOf(keys[21]) + 2 * g + TwipsPerPixelY);
    CopyRows(keys, {{17, 16}, {14, 16}, {18, 12}, {15, 12}});
    FitFontKeypadBin(panel, keys);
}

void FitFontKeypadBin(FaceButton& panel, PanelKeyArray& keys)
{
    FitKeyFonts(panel, keys, kBinDivisors, PressedLook::Released, 1);
}

void LayoutKeypadTime(FaceButton& panel, PanelKeyArray& keys)
{
    if (!StartKeypad(panel, keys, {11}))
        return;
    const WeightCells cols(kTimeCols, WidthOf(panel));
    const double u = cols.Unit();
    PlaceColumns(keys, cols, kTimeColumnAnchors);
    CopyColumns(keys, kTimeUnitKeys);
    for (const KeyCopy& c : kTimeDigitCopyWidths)
        SetWidthOf(keys[c.to], WidthOf(keys[c.from]));
    for (const KeyCopy& c : kTimeDigitCopyWidths)
        SetLeftOf(keys[c.to], LeftOf(keys[c.from]));
    SetLeftOf(keys[10], LeftOf(keys[12]));
    // The operator block lies under MENU, in halves with a gap of two units.
    SplitInHalves(keys, 25, 17, 14, u * 2);
    CopyColumns(keys, {{18, 17}, {15, 14}});
    // "00" covers C2 and C3; "＝" covers the width of MENU.
    SetWidthOf(keys[10], WidthOf(keys[2]) + WidthOf(keys[3]) + u * 1);
    CopyColumns(keys, {{13, 25}});

    const WeightCells rows(kTimeRows, HeightOf(panel));
    const double v = rows.Unit();
    PlaceRows(keys, rows, kTimeRowAnchors);
    CopyRows(keys, kTimeCopyAcross);
    // BK covers the lamp row and the unit keys' row.
    SetHeightOf(keys[21], HeightOf(keys[16]) + HeightOf(keys[27]));
    SetTopOf(keys[21], TopOf(keys[16]));
    // Two pairs of operators share R4 to R6 with one row gap between them.
    const double operatorHeight = v * (12 + 12 + 1 + 12) / 2;
    SetHeightOf(keys[17], operatorHeight);
    SetHeightOf(keys[14], operatorHeight);
    SetTopOf(keys[17], TopOf(keys[9]));
    SetTopOf(keys[14], TopOf(keys[9]));
    SetHeightOf(keys[18], HeightOf(keys[17]));
    SetHeightOf(keys[15], HeightOf(keys[14]));
    SetTopOf(keys[18], TopOf(keys[17]) + HeightOf(keys[17]) + v * 1);
    SetTopOf(keys[15], TopOf(keys[14]) + HeightOf(keys[14]) + v * 1);
    CopyRows(keys, {{13, 10}});
    FitFontKeypadTime(panel, keys);
}

void FitFontKeypadTime(FaceButton& panel, PanelKeyArray& keys)
{
    FitKeyFonts(panel, keys, kTimeDivisors, PressedLook::Released, 1);
}
