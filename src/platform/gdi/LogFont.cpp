/*
 * Converts between the drawing code's Font and the byte-level LogFont, passing face names through
 * code page 932 and sizes through FontPixelSize, so point sizes return as pixel heights.
 */
#include "platform/gdi/Fonts.h"

#include "platform/runtime/CodePage.h"

namespace platform {

QString LogFontFaceName(const LogFont& lf)
{
    QByteArray bytes;
    for (uint8_t b : lf.lfFaceName) {
        if (b == 0)
            break;
        bytes.append(static_cast<char>(b));
    }
    return FromCp932(bytes);
}

void SetLogFontFaceName(LogFont& lf, const QString& name)
{
    // Clearing all 32 bytes first supplies the terminating zero, since the copy below never
    // reaches the last byte.
    lf.lfFaceName.fill(0);
    const QByteArray bytes = ToCp932(LeftB(name, static_cast<int>(lf.lfFaceName.size()) - 1));
    for (int i = 0; i < bytes.size() && i < static_cast<int>(lf.lfFaceName.size()) - 1; ++i)
        lf.lfFaceName[static_cast<size_t>(i)] = static_cast<uint8_t>(bytes[i]);
}

Font FontFromLogFont(const LogFont& lf)
{
    Font font;
    font.name = LogFontFaceName(lf);
    font.height = lf.lfHeight;
    // With height 0, FontPixelSize falls back to the point size, so 12 replaces Font's default of
    // 9.
    if (lf.lfHeight == 0)
        font.size = 12.0;
    font.bold = lf.lfWeight >= 600;
    font.italic = lf.lfItalic != 0;
    font.underline = lf.lfUnderline != 0;
    font.strikeout = lf.lfStrikeOut != 0;
    return font;
}

LogFont LogFontFromFont(const Font& font)
{
    LogFont lf;
    // Negative marks a character height: 9 points at 96 pixels per inch gives 12, stored as -12.
    lf.lfHeight = -FontPixelSize(font);
    lf.lfWeight = font.bold ? 700 : 400;
    lf.lfItalic = font.italic ? 255 : 0;
    lf.lfUnderline = font.underline ? 1 : 0;
    lf.lfStrikeOut = font.strikeout ? 1 : 0;
    lf.lfCharSet = 1;
    SetLogFontFaceName(lf, font.name);
    return lf;
}

}  // namespace platform
