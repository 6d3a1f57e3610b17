#pragma once
// What the companion's display shows: a value fitted to the 14-digit display ("E " when it is
// the error value or does not fit), its display text with digit grouping and the last cell
// ("." for a whole number, a blank otherwise), its width in glyph pixels; and the clipboard
// side of the calculator: the copy and paste forms.
#include <QString>
#include <cstdint>

#include "companion/core/CompanionSettings.h"

namespace companion {

// The error mark of the display.
inline const QString ErrorMark = QStringLiteral("E ");

// Fits the value in place: 0 when it fits, 1 when it does not, 2 for the error value "?".
int FitDisplayValue(QString& value);
QString FormatDisplayText(const QString& value);
// Fits the register in place and draws it on the display.
void ShowValue(QString& value);
// ShowValue of RegInp, or of RegMem after an operator.
void ShowCurrentValue();
// Draws the entry as typed (without fitting).
void ShowInputText(const KeypadStateRecord& record);
// Fits memory n in place and hands its display text to the memory panel.
void ShowPanelMemory(QString& memory, int16_t n);
int LargeTextWidth(const QString& text);
int SmallTextWidth(const QString& text);

// The clipboard text of a value: "0" for the error value and for an empty one, a "0" before a
// leading point, grouped when the flag is 1, no trailing point.
QString FormatClipText(const QString& value, int16_t grouping);
// COPY: the current value on the clipboard in the ClipForm and ClipSize forms.
void CopyValue();
// PASTE: mode 0 the clipboard, mode 1 a dropped text; the number in it is typed as an entry.
void PasteValue(int16_t mode, const QString& dropped);

}  // namespace companion
