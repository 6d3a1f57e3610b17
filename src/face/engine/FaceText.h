#pragma once
// Face text drawing and measuring: captions and display texts are drawn with the device
// context calls of the drawing layer, placed by their right edge or centred in a box, scaled to
// the screen, and, for the colour DisplayTextColor, coloured character by character like the
// display of the calculator.
#include <QString>
#include <cstdint>

#include "platform/gdi/Color.h"

namespace platform {
class DeviceContext;
class Form;
class PictureBox;
class UiObject;
}

// The colour value that asks for the display colours per character instead of one colour.
inline constexpr int32_t DisplayTextColor = 0x101001;

// Font sizes on the current screen (T twips per pixel, read at each call): the measuring rule
// size + ((size - 12) * 0.059 + 0.8) * (T - 15), a real number, and the drawing rule, the same
// with 0.06363636363 and 0.81, rounded halves to even. Both leave the size as it is at T = 15.
double MeasureFontSize(int16_t size);
int32_t DrawFontSize(int32_t size);

// The width in pixels of a text in the font (measured at MeasureFontSize(size)); the font is left
// selected in the device context with the colour as its text colour.
int32_t MeasureText(platform::DeviceContext& dc, const QString& text, int16_t size, int32_t colour,
                    const QString& fontName, int16_t bold, int16_t italic);
int32_t MeasureText(platform::PictureBox& picture, const QString& text, int16_t size, int32_t colour,
                    const QString& fontName, int16_t bold, int16_t italic);
// The same on a form's client surface.
int32_t MeasureFormText(platform::Form& form, const QString& text, int16_t size, int32_t colour,
                        const QString& fontName, int16_t bold, int16_t italic);

// Draws a text (font size by the drawing rule). With boxWidth 0 the text ends at x (its last
// column is x - 1); otherwise x is the right edge of a box of that width in which the text is
// centred (halves to even; a box narrower than the text centres nothing). Vertically the same
// with y as the top and boxHeight. x and y come back as the point the text was drawn at. An
// empty text draws nothing and leaves x and y as they were.
void DrawControlText(platform::DeviceContext& dc, int32_t& x, int32_t& y, const QString& text, int16_t size,
                     int32_t colour, const QString& fontName, int16_t bold, int16_t italic, int32_t boxWidth,
                     int32_t boxHeight);
// The same placement, drawn one character at a time; x comes back as the left edge plus the
// widths of all characters. With DisplayTextColor the characters take the display colours
// (RegFont 1) or black (RegFont not 1).
void DrawControlTextColored(platform::DeviceContext& dc, int32_t& x, int32_t& y, const QString& text,
                            int16_t size, int32_t colour, const QString& fontName, int16_t bold,
                            int16_t italic, int32_t boxWidth, int32_t boxHeight);
// The character-by-character routine on a form's persistent image (the fixed face's captions
// and indicators).
void DrawTextAt(platform::Form& form, int32_t& x, int32_t& y, const QString& text, int32_t size, int32_t colour,
                const QString& fontName, int16_t bold, int16_t italic, int32_t boxWidth, int32_t boxHeight);

// The display colour of one character of a display text: blue for grouping marks, time units
// and (in exponent mode) the exponent mark, red for the decimal point, minus, "!" and "?",
// black otherwise.
platform::ColorRef DisplayCharColor(QChar c, const QString& text);

// The height in pixels of the digit "0" in the word-completion list's font at the control's font
// size: the editors add it to the caret position to place popups under the line.
int16_t DigitHeight(const platform::UiObject& control);
// The font the completion list measures in (set by the completion list when it loads).
extern QString CompletionFontName;
