/*
 * Turns proportional cells into the places of panel keys, then sizes and repaints the keys'
 * captions. A layout first places a few anchor keys from WeightCells, then spreads their columns
 * and rows to other keys by copying, and ends with the font fit. The controls themselves hold the
 * intermediate results, so each step reads what earlier steps wrote and the order of calls
 * matters. The fit must come last because it derives the caption size from the final width and
 * height.
 */
#include "face/layout/PanelGrid.h"

#include <cmath>
#include <vector>

#include "common/WindowMetrics.h"
#include "face/layout/WeightCells.h"
#include "platform/ui/Control.h"

double LeftOf(const platform::Control* control) { return control ? control->Left() : 0; }
double TopOf(const platform::Control* control) { return control ? control->Top() : 0; }
double WidthOf(const platform::Control* control) { return control ? control->Width() : 0; }
double HeightOf(const platform::Control* control) { return control ? control->Height() : 0; }

void SetLeftOf(platform::Control* control, double twips)
{
    if (control)
        control->SetLeft(twips);
}

void SetTopOf(platform::Control* control, double twips)
{
    if (control)
        control->SetTop(twips);
}

void SetWidthOf(platform::Control* control, double twips)
{
    if (control)
        control->SetWidth(twips);
}

void SetHeightOf(platform::Control* control, double twips)
{
    if (control)
        control->SetHeight(twips);
}

double LeftOf(const FaceButton& key) { return LeftOf(key.Control); }
double TopOf(const FaceButton& key) { return TopOf(key.Control); }
double WidthOf(const FaceButton& key) { return WidthOf(key.Control); }
double HeightOf(const FaceButton& key) { return HeightOf(key.Control); }
void SetLeftOf(FaceButton& key, double twips) { SetLeftOf(key.Control, twips); }
void SetTopOf(FaceButton& key, double twips) { SetTopOf(key.Control, twips); }
void SetWidthOf(FaceButton& key, double twips) { SetWidthOf(key.Control, twips); }
void SetHeightOf(FaceButton& key, double twips) { SetHeightOf(key.Control, twips); }

// The source must already have its final column. An unbound source reads as 0, so a bound target
// would end up with width 0 at Left 0.
void CopyColumn(platform::Control* to, const platform::Control* from)
{
    SetWidthOf(to, WidthOf(from));
    SetLeftOf(to, LeftOf(from));
}

void CopyColumn(std::initializer_list<platform::Control*> to, const platform::Control* from)
{
    // The source is read again for each target, so listing it among its own targets does no harm:
    // it gets its own values back.
    for (platform::Control* c : to)
        SetWidthOf(c, WidthOf(from));
    for (platform::Control* c : to)
        SetLeftOf(c, LeftOf(from));
}

void CopyRow(platform::Control* to, const platform::Control* from)
{
    SetHeightOf(to, HeightOf(from));
    SetTopOf(to, TopOf(from));
}

void CopyColumns(PanelKeyArray& keys, std::span<const KeyCopy> copies)
{
    // List order matters because copies chain. With {7, 23} before {4, 7}, key 4 ends up in the
    // column of key 23; reversed, it would take the place key 7 had before.
    for (const KeyCopy& c : copies)
        CopyColumn(keys[c.to], keys[c.from]);
}

void CopyRows(PanelKeyArray& keys, std::span<const KeyCopy> copies)
{
    for (const KeyCopy& c : copies)
        CopyRow(keys[c.to], keys[c.from]);
}

void CopyColumns(PanelKeyArray& keys, std::initializer_list<KeyCopy> copies)
{
    // The span only borrows the list's array, which lives until the caller's call expression ends,
    // so nothing may keep it longer.
    CopyColumns(keys, std::span<const KeyCopy>(copies.begin(), copies.size()));
}

void CopyRows(PanelKeyArray& keys, std::initializer_list<KeyCopy> copies)
{
    CopyRows(keys, std::span<const KeyCopy>(copies.begin(), copies.size()));
}

void PlaceColumns(PanelKeyArray& keys, const WeightCells& cells, std::span<const int16_t> anchors)
{
    // Anchors count from 0 and cells from 1: in the base 10 keypad key 23, the first anchor, takes
    // cell 1 and key 16, the fifth, takes cell 5.
    for (size_t c = 0; c < anchors.size(); ++c)
        SetWidthOf(keys[anchors[c]], cells.CellSize(int(c) + 1));
    for (size_t c = 0; c < anchors.size(); ++c)
        SetLeftOf(keys[anchors[c]], cells.CellPos(int(c) + 1));
}

void PlaceRows(PanelKeyArray& keys, const WeightCells& cells, std::span<const int16_t> anchors)
{
    for (size_t r = 0; r < anchors.size(); ++r)
        SetHeightOf(keys[anchors[r]], cells.CellSize(int(r) + 1));
    for (size_t r = 0; r < anchors.size(); ++r)
        SetTopOf(keys[anchors[r]], cells.CellPos(int(r) + 1));
}

void PlaceColumns(PanelKeyArray& keys, const WeightCells& cells, std::initializer_list<int16_t> anchors)
{
    PlaceColumns(keys, cells, std::span<const int16_t>(anchors.begin(), anchors.size()));
}

void PlaceRows(PanelKeyArray& keys, const WeightCells& cells, std::initializer_list<int16_t> anchors)
{
    PlaceRows(keys, cells, std::span<const int16_t>(anchors.begin(), anchors.size()));
}

int32_t ShorterSidePixels(const FaceButton& key)
{
    // Each side is converted with its own axis's scale before comparing, since twips per pixel may
    // differ between X and Y.
    return ArrayMin({WidthOf(key) / double(TwipsPerPixelX), HeightOf(key) / double(TwipsPerPixelY)});
}

int32_t CaptionSizeFor(int32_t shorterSide, double divisor)
{
    // With divisor 6, a side of 9 gives 4.5 and rounds to 4, while 15 gives 7.5 and rounds to 8. A
    // larger divisor gives a smaller caption.
    return int32_t(std::nearbyint(shorterSide / divisor * 3));
}

void FitKeyFonts(FaceButton& panel, PanelKeyArray& keys, std::span<const double> divisors, PressedLook look,
                 int16_t panelPaintMode)
{
    DrawFaceButton(panel, 0, panelPaintMode);
    FitKeys(keys, divisors, look);
}

void FitKeys(PanelKeyArray& keys, std::span<const double> divisors, PressedLook look)
{
    // Keys past the end of the divisor list are neither resized nor repainted; the 27 divisors of
    // base 10 leave out its hidden keys 27 and 28.
    for (size_t i = 0; i < divisors.size() && i < keys.size(); ++i) {
        FaceButton& key = keys[i];
        const int32_t m = ShorterSidePixels(key);
        // NoDivisor is 0, so this test also keeps a division by zero out of CaptionSizeFor. The
        // size is set before the key is drawn below.
        if (divisors[i] != NoDivisor)
            key.FontSize = CaptionSizeFor(m, divisors[i]);
        const int16_t pressed = look == PressedLook::Kept && key.Pressed == 1 ? 1 : 0;
        DrawFaceButton(key, pressed, 0);
    }
}
