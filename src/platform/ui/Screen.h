#pragma once
// The screen as the forms see it: twips per pixel (1440 twips make an inch, so 15 at 96 dots per
// inch) and the size of the primary screen. Window geometry is kept in twips and turned into
// pixels only when it is shown.
#include <QRect>
#include <cstdint>
#include <optional>

namespace platform {

// What the screen reports. Tests may replace it with fixed values.
struct ScreenMetrics {
    int16_t twipsPerPixelX = 15;
    int16_t twipsPerPixelY = 15;
    QRect geometry;  // the primary screen in pixels
};

// The screen's current values (or the replacement set below).
ScreenMetrics CurrentScreenMetrics();
// Replaces what the screen reports, for tests; nullopt goes back to the real screen.
void SetScreenMetricsOverride(std::optional<ScreenMetrics> metrics);

namespace Screen {
// Twips per pixel of the screen, read fresh on every call.
int16_t TwipsPerPixelX();
int16_t TwipsPerPixelY();
// Size of the primary screen in twips.
double Width();
double Height();
}  // namespace Screen

// Conversions between twips and whole pixels (rounded to the nearest pixel).
int TwipsToPixelsX(double twips);
int TwipsToPixelsY(double twips);
double PixelsToTwipsX(int pixels);
double PixelsToTwipsY(int pixels);

}  // namespace platform
