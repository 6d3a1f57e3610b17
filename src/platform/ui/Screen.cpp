/*
 * Answers how many twips a pixel takes and how large the primary screen is, and converts lengths
 * between the two units. Each answer goes through CurrentScreenMetrics, which prefers the override
 * and otherwise asks Qt again, so a change of either shows at the next call.
 */
#include "platform/ui/Screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

#include "platform/runtime/FreshStart.h"

namespace platform {

namespace {
std::optional<ScreenMetrics>& Override()
{
    // Built at first use, so freshOverride can refer to it during static initialisation.
    static std::optional<ScreenMetrics> value;
    return value;
}

// A fresh start (tests) takes the override away.
const FreshStart freshOverride(Override());

int16_t TwipsPerPixelForDpi(double dpi)
{
    if (dpi <= 0)
        return 15;
    const long t = std::lround(1440.0 / dpi);
    // At 120 dpi this gives 12. The floor of 1 keeps TwipsToPixelsX and TwipsToPixelsY from
    // dividing by zero.
    return static_cast<int16_t>(t < 1 ? 1 : t);
}
}  // namespace

ScreenMetrics CurrentScreenMetrics()
{
    if (Override())
        return *Override();
    ScreenMetrics m;
    const QScreen* screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    // Without an application object or a screen, the default 15 twips per pixel stand with this
    // size.
    if (!screen) {
        m.geometry = QRect(0, 0, 1024, 768);
        return m;
    }
    m.twipsPerPixelX = TwipsPerPixelForDpi(screen->logicalDotsPerInchX());
    m.twipsPerPixelY = TwipsPerPixelForDpi(screen->logicalDotsPerInchY());
    m.geometry = screen->geometry();
    return m;
}

void SetScreenMetricsOverride(std::optional<ScreenMetrics> metrics)
{
    Override() = std::move(metrics);
}

namespace Screen {
int16_t TwipsPerPixelX() { return CurrentScreenMetrics().twipsPerPixelX; }
int16_t TwipsPerPixelY() { return CurrentScreenMetrics().twipsPerPixelY; }
double Width()
{
    const ScreenMetrics m = CurrentScreenMetrics();
    return double(m.geometry.width()) * m.twipsPerPixelX;
}
double Height()
{
    const ScreenMetrics m = CurrentScreenMetrics();
    return double(m.geometry.height()) * m.twipsPerPixelY;
}
}  // namespace Screen

int TwipsToPixelsX(double twips)
{
    return static_cast<int>(std::lround(twips / Screen::TwipsPerPixelX()));
}
int TwipsToPixelsY(double twips)
{
    return static_cast<int>(std::lround(twips / Screen::TwipsPerPixelY()));
}
// At 15 twips per pixel, 100 twips become 7 pixels but 7 pixels become 105 twips, so a round trip
// that starts from twips can shift the value.
double PixelsToTwipsX(int pixels) { return double(pixels) * Screen::TwipsPerPixelX(); }
double PixelsToTwipsY(int pixels) { return double(pixels) * Screen::TwipsPerPixelY(); }

}  // namespace platform
