#pragma once
// What the panel and keypad layouts share: reading and writing the place of a key through its
// FaceButton record, copying a column's or a row's place from a key placed before, and the
// caption-font fit that sizes every key of a panel from its shorter side.
//
// Places are twips relative to the panel's frame, handed to the controls unrounded; a copy reads
// the value back from the control that holds it. A record that is not bound to a control yet
// reads as 0 and takes no writes.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <utility>

#include "face/engine/FaceButton.h"

class WeightCells;

namespace platform {
class Control;
}

// ---- The place of a control, and of a key through its record ----
double LeftOf(const platform::Control* control);
double TopOf(const platform::Control* control);
double WidthOf(const platform::Control* control);
double HeightOf(const platform::Control* control);
void SetLeftOf(platform::Control* control, double twips);
void SetTopOf(platform::Control* control, double twips);
void SetWidthOf(platform::Control* control, double twips);
void SetHeightOf(platform::Control* control, double twips);
double LeftOf(const FaceButton& key);
double TopOf(const FaceButton& key);
double WidthOf(const FaceButton& key);
double HeightOf(const FaceButton& key);
void SetLeftOf(FaceButton& key, double twips);
void SetTopOf(FaceButton& key, double twips);
void SetWidthOf(FaceButton& key, double twips);
void SetHeightOf(FaceButton& key, double twips);

// A key that takes its place from another: {to, from}, both indexes of the same key array.
struct KeyCopy {
    int16_t to;
    int16_t from;
};
// Width, then Left (columns), or Height, then Top (rows), of each listed key from its source,
// in the order of the list.
void CopyColumns(PanelKeyArray& keys, std::span<const KeyCopy> copies);
void CopyRows(PanelKeyArray& keys, std::span<const KeyCopy> copies);
void CopyColumns(PanelKeyArray& keys, std::initializer_list<KeyCopy> copies);
void CopyRows(PanelKeyArray& keys, std::initializer_list<KeyCopy> copies);
// The same between any two controls or records (a key and a frame, for example).
void CopyColumn(platform::Control* to, const platform::Control* from);
void CopyRow(platform::Control* to, const platform::Control* from);
// Width of every listed control, then Left of every listed control, from `from`.
void CopyColumn(std::initializer_list<platform::Control*> to, const platform::Control* from);
inline void CopyColumn(FaceButton& to, const FaceButton& from) { CopyColumn(to.Control, from.Control); }
inline void CopyRow(FaceButton& to, const FaceButton& from) { CopyRow(to.Control, from.Control); }

// Places keys in the cells of a weight list, the n-th key in cell n: Widths and then Lefts
// (columns), or Heights and then Tops (rows).
void PlaceColumns(PanelKeyArray& keys, const WeightCells& cells, std::span<const int16_t> anchors);
void PlaceRows(PanelKeyArray& keys, const WeightCells& cells, std::span<const int16_t> anchors);
void PlaceColumns(PanelKeyArray& keys, const WeightCells& cells, std::initializer_list<int16_t> anchors);
void PlaceRows(PanelKeyArray& keys, const WeightCells& cells, std::initializer_list<int16_t> anchors);

// ---- Caption fonts ----
// A key without a font divisor keeps the FontSize its skin gave it.
inline constexpr double NoDivisor = 0;
// Whether a fit repaints a key in its pressed look when its Pressed is 1, or always released.
enum class PressedLook { Released, Kept };

// The smaller side of a key in whole pixels (halves to even).
int32_t ShorterSidePixels(const FaceButton& key);
// The caption size of a key whose shorter side is m pixels, for divisor d: m / d x 3, rounded
// halves to even.
int32_t CaptionSizeFor(int32_t shorterSide, double divisor);
// For each key 0 .. divisors.size() - 1 in turn: sets its FontSize from its divisor (none:
// kept) and repaints it.
void FitKeys(PanelKeyArray& keys, std::span<const double> divisors, PressedLook look = PressedLook::Released);
// Paints the panel record released, then fits the keys. The keypads paint their panel in paint
// mode 1, the other panels in mode 0.
void FitKeyFonts(FaceButton& panel, PanelKeyArray& keys, std::span<const double> divisors,
                 PressedLook look = PressedLook::Released, int16_t panelPaintMode = 0);
