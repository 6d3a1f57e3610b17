// The upper side panels: editor tabs and clipboard keys on the left; clear and undo with the
// history combos, the base keys and the angle keys on the right.
#include <array>
#include <cmath>

#include "common/Startup.h"
#include "common/WindowHelpers.h"
#include "face/layout/PanelGrid.h"
#include "face/layout/PanelLayouts.h"
#include "face/layout/WeightCells.h"
#include "mainwin/N_ZolveCalc.h"

namespace {

// Five places stacked in one column, used by the editor tabs and by the clear/undo panel.
constexpr double kColumnOfFiveCols[] = {5, 69, 5};
constexpr double kColumnOfFiveRows[] = {6, 13, 3, 13, 3, 13, 3, 13, 3, 13, 6};
constexpr double kTabDivisors[] = {7.8, 7.8, 7.8, 7.8, 7.8};

// Clipboard panel: the small Clip key with its title cell above, VALUE and SMALL below.
constexpr double kClipTitleCols[] = {8, 11, 1, 60, 16};
constexpr double kClipOptionCols[] = {5, 33, 3, 33, 5};
constexpr double kClipOptionRows[] = {12, 10, 3};
constexpr double kClipTitleRows[] = {2, 8, 15};
constexpr double kClipDivisors[] = {NoDivisor, 6.8, 6.8, 4};

constexpr double kClearUndoDivisors[] = {7.8, 7.8};
// The combos' font follows key 1 with this divisor.
constexpr double kComboDivisor = 6;

// The formula history, the function list and the value history of the live window, in this
// order; none without a window.
std::array<platform::ComboBox*, 3> HistoryCombos()
{
    if (!MainForm)
        return {};
    return {&MainForm->CboFavorite, &MainForm->CboFunction, &MainForm->CboVal};
}

// Angle panel: a lamp touching the left of each of the three keys.
constexpr double kAngleCols[] = {3, 8, 0, 40, 3};
constexpr double kAngleRows[] = {5, 18, 2, 18, 2, 18, 5};
constexpr double kAngleDivisors[] = {7, 7, 7, NoDivisor, NoDivisor, NoDivisor};

// Base panel: five columns, a lamp touching the top of each key.
constexpr double kBaseCols[] = {3, 12, 2, 12, 2, 12, 2, 12, 2, 12, 3};
constexpr double kBaseRows[] = {4, 8, 0, 22, 5};
constexpr double kBaseDivisors[] = {6.8, 6.8, 6.8, 6.8, 6.8, NoDivisor, NoDivisor, NoDivisor, NoDivisor, NoDivisor};

}  // namespace

void LayoutFrame3Top(FaceButton& panel, PanelKeyArray& keys)
{
    if (!panel.Control)
        return;
    PlaceColumns(keys, WeightCells(kColumnOfFiveCols, WidthOf(panel)), {0});
    CopyColumns(keys, {{1, 0}, {2, 0}, {3, 0}, {4, 0}});
    PlaceRows(keys, WeightCells(kColumnOfFiveRows, HeightOf(panel)), {0, 1, 2, 3, 4});
    FitFontFrame3Top(panel, keys);
}

void FitFontFrame3Top(FaceButton& panel, PanelKeyArray& keys)
{
    FitKeyFonts(panel, keys, kTabDivisors, PressedLook::Kept);
}

void LayoutFrame3Middle(FaceButton& panel, PanelKeyArray& keys)
{
    if (!panel.Control)
        return;
    PlaceColumns(keys, WeightCells(kClipTitleCols, WidthOf(panel)), {0, 3});
    PlaceColumns(keys, WeightCells(kClipOptionCols, WidthOf(panel)), {1, 2});
    const WeightCells optionRows(kClipOptionRows, HeightOf(panel));
    for (int k : {1, 2}) {
        SetHeightOf(keys[k], optionRows.CellSize(1));
        SetTopOf(keys[k], optionRows.CellPos(1));
    }
    PlaceRows(keys, WeightCells(kClipTitleRows, HeightOf(panel)), {0});
    CopyRows(keys, {{3, 0}});
    FitFontFrame3Middle(panel, keys);
}

void FitFontFrame3Middle(FaceButton& panel, PanelKeyArray& keys)
{
    FitKeyFonts(panel, keys, kClipDivisors);
}

void LayoutFrame4Top(FaceButton& panel, PanelKeyArray& keys)
{
    if (!panel.Control)
        return;
    PlaceColumns(keys, WeightCells(kColumnOfFiveCols, WidthOf(panel)), {0});
    CopyColumns(keys, {{1, 0}});
    const std::array<platform::ComboBox*, 3> combos = HistoryCombos();
    for (platform::ComboBox* combo : combos)
        if (combo)
            combo->SetWidth(WidthOf(keys[0]));
    for (platform::ComboBox* combo : combos)
        if (combo)
            combo->SetLeft(LeftOf(keys[0]));

    const WeightCells rows(kColumnOfFiveRows, HeightOf(panel));
    PlaceRows(keys, rows, {0, 1});
    // The combos' height follows their font.
    for (int i = 0; i < 3; ++i)
        if (combos[i])
            combos[i]->SetTop(rows.CellPos(i + 3));
    FitFontFrame4Top(panel, keys);
}

void FitFontFrame4Top(FaceButton& panel, PanelKeyArray& keys)
{
    FitKeyFonts(panel, keys, kClearUndoDivisors);
    if (!MainForm)
        return;
    const int32_t m = ShorterSidePixels(keys[1]);
    const auto n = int16_t(std::nearbyint(m / kComboDivisor * 3));
    const std::array<platform::ComboBox*, 3> combos = HistoryCombos();
    for (platform::ComboBox* combo : combos)
        combo->SetFontSize(ScaleFontSize(n));
    for (platform::ComboBox* combo : combos)
        combo->Refresh();
}

void LayoutFrame4Angle(FaceButton& panel, PanelKeyArray& keys)
{
    if (!panel.Control)
        return;
    PlaceColumns(keys, WeightCells(kAngleCols, WidthOf(panel)), {3, 0});
    CopyColumns(keys, {{4, 3}, {5, 3}, {1, 0}, {2, 0}});
    // Each row holds a key and its lamp.
    const WeightCells rows(kAngleRows, HeightOf(panel));
    PlaceRows(keys, rows, {0, 1, 2});
    PlaceRows(keys, rows, {3, 4, 5});
    FitFontFrame4Angle(panel, keys);
}

void FitFontFrame4Angle(FaceButton& panel, PanelKeyArray& keys)
{
    FitKeyFonts(panel, keys, kAngleDivisors, PressedLook::Kept);
}

void LayoutFrame4Middle(FaceButton& panel, PanelKeyArray& keys)
{
    if (!panel.Control)
        return;
    PlaceColumns(keys, WeightCells(kBaseCols, WidthOf(panel)), {5, 6, 7, 8, 9});
    CopyColumns(keys, {{0, 5}, {1, 6}, {2, 7}, {3, 8}, {4, 9}});
    PlaceRows(keys, WeightCells(kBaseRows, HeightOf(panel)), {5, 0});
    CopyRows(keys, {{6, 5}, {7, 5}, {8, 5}, {9, 5}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
    FitFontFrame4Middle(panel, keys);
}

void FitFontFrame4Middle(FaceButton& panel, PanelKeyArray& keys)
{
    FitKeyFonts(panel, keys, kBaseDivisors, PressedLook::Kept);
}
