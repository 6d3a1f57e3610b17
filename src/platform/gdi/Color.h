#pragma once
// Colour values as the program stores them: 0x00BBGGRR (red in the low byte), and their
// conversion to Qt colours and to the 0xAARRGGBB pixels of our images.
#include <QColor>
#include <QRgb>
#include <cstdint>

namespace platform {

using ColorRef = uint32_t;

// The colour of three channel values (each taken modulo 256).
constexpr ColorRef RGB(int red, int green, int blue)
{
    return static_cast<ColorRef>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr int RedOf(ColorRef c) { return static_cast<int>(c & 0xFF); }
constexpr int GreenOf(ColorRef c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(ColorRef c) { return static_cast<int>((c >> 16) & 0xFF); }

// Opaque image pixel of a colour, and the colour of a pixel (its alpha is dropped).
constexpr QRgb PixelOf(ColorRef c)
{
    return 0xFF000000u | (static_cast<QRgb>(RedOf(c)) << 16) | (static_cast<QRgb>(GreenOf(c)) << 8) |
           static_cast<QRgb>(BlueOf(c));
}
constexpr ColorRef ColorOfPixel(QRgb p)
{
    return RGB(static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
               static_cast<int>(p & 0xFF));
}

inline QColor ToQColor(ColorRef c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }
inline ColorRef FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

}  // namespace platform
