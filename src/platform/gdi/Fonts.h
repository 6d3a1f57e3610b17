#pragma once
// Fonts: the font record the drawing code selects, the one table that maps the Japanese font
// names the program uses to the fonts installed here, and the byte-level font record of the font
// chooser.
#include <QFont>
#include <QString>
#include <array>
#include <cstdint>

namespace platform {

// A font as the program describes it: a name, a size in points and the style flags.
struct Font {
    QString name;
    double size = 9.0;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    // When not 0 it replaces `size`: a positive value is the cell height in pixels (ascent plus
    // descent), a negative one the character height in pixels.
    int height = 0;
};

// The installed family that stands for a font name. The table:
//   "ＭＳ 明朝", "標準明朝" -> IPAMincho      "ＭＳ ゴシック" -> IPAGothic
//   "ＭＳ Ｐゴシック" -> IPAPGothic           "ＭＳ Ｐ明朝" -> IPAPMincho
//   "メイリオ" -> IPAexGothic                 "Times New Roman" -> Liberation Serif
// Other Japanese names fall back by kind: a Mincho-style name to IPAPMincho, a Gothic-style
// name to IPAexGothic. Any other name is returned as given.
QString MapFontName(const QString& name);

// Pixels per inch used to turn point sizes into pixels (96 unless the window layer sets the
// screen's value).
double FontPixelsPerInch();
void SetFontPixelsPerInch(double dpi);

// The character height in pixels of a font record (its size in points at FontPixelsPerInch,
// or its pixel height), at least 1.
int FontPixelSize(const Font& font);

// The Qt font for a record: mapped family, pixel size and style.
QFont ToQFont(const Font& font);

// Reading the system's font configuration (fontconfig's set-up files and font lists) takes the
// toolkit several milliseconds at the first text it lays out. StartFontConfigurationLoad() has it
// read on a thread of its own, so that it overlaps what the program does meanwhile (connecting to
// the display); FinishFontConfigurationLoad() waits for that thread, and the toolkit then finds
// the configuration read (fontconfig publishes the configuration it read atomically, so a text
// laid out meanwhile would still find one). The reading looks up environment variables and
// reads numbers in the process's locale: Start sets the locale the toolkit sets as it starts
// (the user's), and between the start and the finish nothing may add to the environment or
// change the locale to another one. Start leaves the reading to the toolkit when fontconfig is
// not loaded, and when the environment holds a start-up notification's id (the toolkit takes
// it out of the environment as it connects); Finish does nothing when nothing was started.
void StartFontConfigurationLoad();
void FinishFontConfigurationLoad();

// The byte-level font record the font chooser fills (heights in pixels, face name as code-page
// bytes ending in a zero byte).
struct LogFont {
    int32_t lfHeight = 0;  // > 0 cell height, < 0 character height, in pixels
    int32_t lfWidth = 0;
    int32_t lfEscapement = 0;
    int32_t lfOrientation = 0;
    int32_t lfWeight = 0;  // 400 normal, 700 bold
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 0;
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0;
    uint8_t lfPitchAndFamily = 0;
    std::array<uint8_t, 32> lfFaceName{};
};

// The face name of a record (bytes up to the first zero, decoded from code page 932), and the
// name stored into a record (encoded, cut to 31 bytes without splitting a character, then a
// zero byte).
QString LogFontFaceName(const LogFont& lf);
void SetLogFontFaceName(LogFont& lf, const QString& name);

// A font record from a byte-level record (weight 600 and above is bold) and back (weight 700
// or 400, height as the character height in pixels).
Font FontFromLogFont(const LogFont& lf);
LogFont LogFontFromFont(const Font& font);

}  // namespace platform
