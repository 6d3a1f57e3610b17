/*
 * Paints the pictures of the fixed face: the screen picture with its plates, display and keys, and
 * the parts picture with the pieces for other states, such as keypad tiles, lamps, focus frames
 * and angle labels. Tables supply each key's place, caption and style; LookOf turns a style into
 * colours, and PaintKey, PaintBar and PaintCaption put them on the image. BuiltIn draws both
 * pictures once and keeps them. The screen must come first, because DrawParts copies the blank key
 * strip out of it.
 */
#include "resources/FixedFacePictures.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "platform/gdi/Fonts.h"
#include "resources/FixedFaceTables.h"

namespace fixedface {

namespace {

// ---- Colours: the skinned face's default scheme, softened into gradients ----
const QColor kMargin(0x3C, 0x3A, 0x3E);
const QColor kPlateTop(0xA4, 0x9F, 0xA4);
const QColor kPlateBottom(0x7E, 0x79, 0x7D);
// The two line colours make a sunken frame: dark on the top and left, light on the bottom and
// right. The dark one also draws the lines between the groups.
const QColor kLineDark(0x2A, 0x28, 0x2C);
const QColor kLineLight(0xCC, 0xC8, 0xCC);
// Used for the display window, for the small operator indicator's background in the parts picture
// and for the fallback of LookOf, so that these keep the same colour.
const QColor kLcd(0xFA, 0xF9, 0xBB);
const QColor kLcdFrame(0xA6, 0xC1, 0x52);
const QColor kKeypadPlate(0x6E, 0x69, 0x72);
const QColor kMemoryPlate(0x76, 0x71, 0x78);
const QColor kAnglePlate(0xE6, 0xE4, 0xDA);

// Top and Bottom are the two ends of the face gradient, and PaintKey derives the key's light and
// dark edges from them too. Text and Shadow belong to the caption.
struct KeyLook {
    QColor Top, Bottom, Text, Shadow;
};

// The caption colour is black or white and the shadow is the opposite one: white text on the dark
// faces, black text on the light ones. Styles without a case get the flat LCD colour, as both
// gradient ends are equal.
KeyLook LookOf(Style style)
{
    const QColor black(0, 0, 0), white(0xFF, 0xFF, 0xFF);
    switch (style) {
    case Style::Digit: return {QColor(0xF4, 0xF4, 0xF2), QColor(0xB2, 0xB2, 0xB4), black, white};
    case Style::Function: return {QColor(0x50, 0x4E, 0x52), QColor(0x12, 0x12, 0x14), white, black};
    case Style::Clear: return {QColor(0xF0, 0x80, 0xF0), QColor(0xB0, 0x10, 0xB0), white, black};
    case Style::Off: return {QColor(0xF2, 0x6A, 0x60), QColor(0xC0, 0x08, 0x08), white, black};
    case Style::Paste: return {QColor(0x70, 0x8E, 0xF2), QColor(0x12, 0x32, 0xC4), white, black};
    case Style::Memory: return {QColor(0xDC, 0xDC, 0xDC), QColor(0x98, 0x98, 0x9A), black, white};
    case Style::MemValue: return {QColor(0xFC, 0xFC, 0xF4), QColor(0xE2, 0xE0, 0xD2), black, white};
    case Style::Mark: return {QColor(0x70, 0x6E, 0x72), QColor(0x36, 0x34, 0x38), white, black};
    case Style::Tab: return {QColor(0xC4, 0xC4, 0xFF), QColor(0x80, 0x80, 0xF6), black, white};
    case Style::Base: return {QColor(0xDE, 0xDE, 0xDE), QColor(0x98, 0x98, 0x9A), black, white};
    case Style::ClearMsg: return {QColor(0xFF, 0xE4, 0xFF), QColor(0xF4, 0xA8, 0xEC), black, white};
    case Style::Undo: return {QColor(0xEE, 0xEE, 0xFF), QColor(0xBC, 0xBC, 0xF8), black, white};
    case Style::FnKey: return {QColor(0xF2, 0xF2, 0xF2), QColor(0xBC, 0xBC, 0xBE), black, white};
    case Style::Bar: return {QColor(0x74, 0x6F, 0x76), QColor(0x58, 0x54, 0x5C), white, black};
    case Style::Tiny: return {QColor(0xFF, 0xE0, 0x70), QColor(0xD8, 0xA0, 0x10), black, white};
    case Style::Corner: return {QColor(0xF8, 0xD8, 0x60), QColor(0xC8, 0x90, 0x10), black, white};
    default: return {kLcd, kLcd, black, white};
    }
}

QFont CaptionFont(double pixels, bool bold = true)
{
    QFont font(platform::MapFontName(QStringLiteral("ＭＳ Ｐゴシック")));
    // The size is cut to whole pixels, so 12.54 gives a 12-pixel font. The lower bound of 1 is
    // there because Qt rejects a pixel size of zero or less.
    font.setPixelSize(std::max(1, int(pixels)));
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

// A caption centred in a rectangle: as large as fits, with a one-pixel shadow below and to the
// right.
void PaintCaption(QPainter& p, const QRect& r, const QString& text, const QColor& color, const QColor& shadow)
{
    if (text.isEmpty())
        return;
    // Two thirds of the height, held between 6 and 13. A key 21 pixels high passes an inner height
    // of 19, so the search starts at 19 * 0.66 = 12.54.
    double size = std::min(13.0, std::max(6.0, r.height() * 0.66));
    QFont font = CaptionFont(size);
    // Steps down one pixel at a time until the text leaves three pixels of the width free and its
    // ascent fits the height. If no size fits, the last one tried is used: from 12.54 that is
    // 6.54, a 6-pixel font, and from 13 it is 7. A start at 6 skips the loop and keeps the font
    // made above.
    while (size > 6) {
        font = CaptionFont(size);
        const QFontMetricsF m(font);
        if (m.horizontalAdvance(text) <= r.width() - 3 && m.ascent() <= r.height())
            break;
        size -= 1;
    }
    p.setFont(font);
    // The shadow goes first, so that the caption covers it where the two overlap.
    p.setPen(shadow);
    p.drawText(r.translated(1, 1), Qt::AlignCenter, text);
    p.setPen(color);
    p.drawText(r, Qt::AlignCenter, text);
}

// A raised key: light top row and left column, dark bottom row and right column, a gradient
// face. Pressing it swaps the edges (the press feedback copies them), so the edges carry the
// look of a press.
void PaintKey(QPainter& p, const QRect& r, Style style, const QString& caption)
{
    if (r.width() < 1 || r.height() < 1)
        return;
    const KeyLook look = LookOf(style);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, look.Top);
    g.setColorAt(1, look.Bottom);
    p.fillRect(r, g);
    // Below three pixels the edges would leave nothing of the face, so such a key is the bare
    // gradient.
    if (r.width() >= 3 && r.height() >= 3) {
        p.fillRect(QRect(r.left(), r.top(), r.width(), 1), look.Top.lighter(135));
        p.fillRect(QRect(r.left(), r.top(), 1, r.height()), look.Top.lighter(125));
        // Dividing the brightness by 2.3 takes the lower end of a Digit key from 180 to about 78.
        // The dark edges are painted after the light ones and so own the top right and bottom left
        // corners.
        const QColor dark = look.Bottom.darker(230);
        p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), dark);
        p.fillRect(QRect(r.right(), r.top(), 1, r.height()), dark);
    }
    // The caption gets the area inside the one-pixel edges, so its size is worked out from a
    // rectangle two pixels smaller each way.
    PaintCaption(p, r.adjusted(1, 1, -1, -1), caption, look.Text, look.Shadow);
}

// An edge bar: a raised strip with a grip in its middle.
void PaintBar(QPainter& p, const QRect& r)
{
    PaintKey(p, r, Style::Bar, QString());
    // A thinner bar has no room for a grip between its edges.
    if (r.width() < 7 || r.height() < 7)
        return;
    const QColor grip = LookOf(Style::Bar).Top.lighter(160);
    const QColor gripDark = LookOf(Style::Bar).Bottom.darker(180);
    const QPoint c = r.center();
    // A bar longer than 30 pixels gets five dots along its longer side, 4 pixels apart. With the
    // dark half set off by one pixel, the row reaches from 9 pixels before the centre to 9 after
    // it, 19 in all. A short or square bar gets a single light dot.
    if (r.width() > r.height() && r.width() > 30) {
        for (int i = -2; i <= 2; ++i) {
            p.fillRect(QRect(c.x() + 4 * i - 1, c.y() - 1, 2, 2), grip);
            p.fillRect(QRect(c.x() + 4 * i, c.y(), 2, 2), gripDark);
        }
    } else if (r.height() > r.width() && r.height() > 30) {
        for (int i = -2; i <= 2; ++i) {
            p.fillRect(QRect(c.x() - 1, c.y() + 4 * i - 1, 2, 2), grip);
            p.fillRect(QRect(c.x(), c.y() + 4 * i, 2, 2), gripDark);
        }
    } else {
        p.fillRect(QRect(c.x() - 1, c.y() - 1, 2, 2), grip);
    }
}

// A plate: the background of a panel group, lighter at its top.
void PaintPlate(QPainter& p, const QRect& r, const QColor& top, const QColor& bottom)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(r, g);
}

// A sunken frame one pixel outside a rectangle.
void PaintSunken(QPainter& p, const QRect& inner)
{
    // The frame lies outside the rectangle passed in. Callers that want it on the outermost pixels
    // of their own area pass that area shrunk by one pixel.
    const QRect r = inner.adjusted(-1, -1, 1, 1);
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), kLineDark);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), kLineDark);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), kLineLight);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), kLineLight);
}

QString Utf8(const char* text)
{
    return QString::fromUtf8(text);
}

// Tells the keys that lie on the strip under the function keys by their codes. PaintTable uses it
// to leave them off the screen picture, and DrawParts uses it to find them again for the two strip
// versions.
bool InStrip(int16_t code)
{
    return code == 126 || code == 127 || (code >= 103 && code <= 106);
}

// The keys of a table, at the origin (x, y) of their group.
void PaintTable(QPainter& p, std::span<const FaceKey> keys, int x, int y, bool strip = false)
{
    for (const FaceKey& k : keys) {
        // Entries with the look None or Lcd are not drawn as keys. The strip test lets through
        // only the kind asked for, which by default means the keys outside the strip.
        if (k.Look == Style::None || k.Look == Style::Lcd || InStrip(k.Code) != strip)
            continue;
        const QRect r(x + k.Left, y + k.Top, k.Width, k.Height);
        if (k.Look == Style::Bar)
            PaintBar(p, r);
        else if (k.Look == Style::Corner) {
            const KeyLook look = LookOf(Style::Corner);
            // The dark fill stays visible only in the last column and the last row, because the
            // lighter rectangle on top is one pixel smaller there. Corner entries get no caption.
            p.fillRect(r, look.Bottom.darker(200));
            p.fillRect(r.adjusted(0, 0, -1, -1), look.Top);
        } else
            PaintKey(p, r, k.Look, Utf8(k.Caption));
    }
}

// ---- Lamps ----
void PaintBaseLamp(QPainter& p, int x, int y, bool on)
{
    // Three nested layers, each one pixel further in: a 15 x 7 rim, a 13 x 5 glass and a one-row
    // highlight 11 pixels wide. Only the rim is the same for on and off.
    p.fillRect(QRect(x, y, 15, 7), QColor(0x18, 0x18, 0x18));
    p.fillRect(QRect(x + 1, y + 1, 13, 5), on ? QColor(0x3C, 0xF0, 0x50) : QColor(0x22, 0x4A, 0x28));
    p.fillRect(QRect(x + 2, y + 2, 11, 1), on ? QColor(0xB8, 0xFF, 0xC0) : QColor(0x34, 0x60, 0x3A));
}

void PaintTimeLamp(QPainter& p, int x, int y, bool on)
{
    // With three rows in all, only the middle one shows the state: 22 coloured pixels inside a
    // dark rim.
    p.fillRect(QRect(x, y, 24, 3), QColor(0x18, 0x18, 0x18));
    p.fillRect(QRect(x + 1, y + 1, 22, 1), on ? QColor(0xFF, 0x50, 0x20) : QColor(0x50, 0x30, 0x2C));
}

// ---- Keypad tiles ----
// The keypad of a mode, drawn once and placed both in the parts picture and (DEC) in the screen
// picture, so that the two are the same pixels.
QImage DrawTile(int mode)
{
    QImage tile(TileWidth, TileHeight, QImage::Format_RGB32);
    QPainter p(&tile);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    const QRect r(0, 0, TileWidth, TileHeight);
    PaintPlate(p, r, kKeypadPlate.lighter(112), kKeypadPlate.darker(110));
    p.setPen(QColor(0, 0, 0));
    // The pen adds one pixel to the width and the height, so the rectangle is shrunk by one to
    // keep the right and bottom lines inside the tile.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    // Key rectangles are relative to the lower group; the tile lies at its keypad area.
    PaintTable(p, KeypadKeys(mode), -KeypadArea.Left, -KeypadArea.Top);
    // Only the keypad of mode 4 has time lamps. They are drawn unlit; the parts picture holds one
    // lamp of each state.
    if (mode == 4)
        for (int lamp = 0; lamp < 4; ++lamp)
            PaintTimeLamp(p, TimeLampLefts[lamp] - KeypadArea.Left, TimeLampTop - KeypadArea.Top, false);
    return tile;
}

// ---- The screen picture ----
QImage DrawScreen()
{
    QImage image(ScreenWidth, ScreenHeight, QImage::Format_RGB32);
    image.fill(kMargin);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // Table positions are relative to their group. This adds the group's place on the face and the
    // face's place in the picture, so FaceX and FaceY move everything together.
    auto origin = [](Group g) { return QPoint(FaceX + Groups[g].Left, FaceY + Groups[g].Top); };
    auto groupRect = [&](Group g) { return QRect(origin(g), QSize(Groups[g].Width, Groups[g].Height)); };

    // Plates and the lines where the groups meet.
    for (Group g : {GroupLeft, GroupRight, GroupUpper, GroupLower})
        PaintPlate(p, groupRect(g), kPlateTop, kPlateBottom);
    PaintPlate(p, groupRect(GroupDisplay), kPlateBottom.darker(115), kPlateBottom.darker(125));
    p.fillRect(QRect(FaceX + 120, FaceY, 1, FaceHeight), kLineDark);
    p.fillRect(QRect(FaceX + 518, FaceY, 1, FaceHeight), kLineDark);
    // The two horizontal lines run only between the vertical ones: 397 pixels from column 121 end
    // at column 517, just before the line at 518.
    p.fillRect(QRect(FaceX + 121, FaceY + 192, 397, 1), kLineDark);
    p.fillRect(QRect(FaceX + 121, FaceY + 232, 397, 1), kLineDark);

    // Editor area: the recess behind the editors.
    {
        const QPoint o = origin(GroupUpper);
        const QRect editors(o.x() + 3, o.y() + 11, 391, 166);
        p.fillRect(editors, QColor(0x10, 0x10, 0x12));
        // The frame falls on the pixels around the recess, so the full 391 x 166 area stays dark.
        PaintSunken(p, editors);
    }
    // Display: the LCD window around the operator box and the value box.
    {
        const QPoint o = origin(GroupDisplay);
        // The window spans both boxes with a border of two pixels: it starts 2 before the operator
        // box and ends 2 past the right side of the value box, and the 4 added to the height is 2
        // above and 2 below.
        const QRect window(o.x() + OperatorBox.Left - 2, o.y() + OperatorBox.Top - 2,
                           ValueBox.Left + ValueBox.Width + 2 - (OperatorBox.Left - 2), OperatorBox.Height + 4);
        p.fillRect(window, kLcdFrame);
        p.fillRect(window.adjusted(1, 1, -1, -1), kLcd);
        PaintSunken(p, window.adjusted(1, 1, -1, -1));
        // A thin divider between the operator and the value, one free column to the right of the
        // operator box and three pixels short of it at the top and at the bottom.
        p.fillRect(QRect(o.x() + OperatorBox.Left + OperatorBox.Width + 1, o.y() + OperatorBox.Top + 3, 1,
                         OperatorBox.Height - 6),
                   kLcdFrame);
    }
    // Memory rows and keypad.
    {
        const QPoint o = origin(GroupLower);
        const QRect memory(o.x() + 1, o.y() + 9, 226, 178);
        PaintPlate(p, memory, kMemoryPlate.lighter(108), kMemoryPlate.darker(108));
        PaintSunken(p, memory.adjusted(1, 1, -1, -1));
        // Mode 2 is the DEC keypad. Its keys come with the tile and not from the tables painted at
        // the end.
        p.drawImage(o.x() + KeypadArea.Left, o.y() + KeypadArea.Top, DrawTile(2));
    }
    // Left column: the clipboard caption beside its settings key.
    {
        const QPoint o = origin(GroupLeft);
        p.setFont(CaptionFont(10));
        p.setPen(QColor(0x20, 0x20, 0x24));
        p.drawText(QRect(o.x() + 33, o.y() + 194, 80, 13), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("クリップボード"));
    }
    // Right column: the angle area (blank), the base lamps (off), the pi key.
    {
        const QPoint o = origin(GroupRight);
        const QRect angle(o.x() + AngleArea.Left, o.y() + AngleArea.Top, AngleArea.Width, AngleArea.Height);
        p.fillRect(angle, kAnglePlate);
        PaintSunken(p, angle.adjusted(1, 1, -1, -1));
        // All five lamps start unlit, whichever base is in use. The lit and the unlit lamp are
        // both in the parts picture, made by the same painter at the same size.
        for (int b = 0; b < 5; ++b)
            PaintBaseLamp(p, o.x() + BaseKeyLeft(b), o.y() + BaseLampTop, false);
        PaintKey(p, QRect(o.x() + PiKeyRect.Left, o.y() + PiKeyRect.Top, PiKeyRect.Width, PiKeyRect.Height),
                 Style::Function, QStringLiteral("π"));
    }

    // Keys go on last, over plates, frames and recesses. The strip keys of the right column are
    // skipped here, and DrawParts depends on that: a key painted on the strip would show up in
    // both of its copies.
    PaintTable(p, DisplayKeys(), origin(GroupDisplay).x(), origin(GroupDisplay).y());
    PaintTable(p, UpperKeys(), origin(GroupUpper).x(), origin(GroupUpper).y());
    PaintTable(p, MemoryKeys(), origin(GroupLower).x(), origin(GroupLower).y());
    PaintTable(p, LeftKeys(), origin(GroupLeft).x(), origin(GroupLeft).y());
    PaintTable(p, RightKeys(), origin(GroupRight).x(), origin(GroupRight).y());
    return image;
}

// ---- The parts picture ----
// A sprite pair: the mask is white where the target stays and black under the sprite; the image
// is black outside the sprite. `paint` draws the sprite's shape in the colour it is given.
template <class Paint>
void PaintSprite(QPainter& p, QPoint mask, QPoint image, QSize size, const QColor& color, Paint paint)
{
    // White and black are the neutral backgrounds of the two halves, so whatever the shape does
    // not touch leaves the target as it is.
    p.fillRect(QRect(mask, size), Qt::white);
    p.fillRect(QRect(image, size), Qt::black);
    p.save();
    // The shape is drawn twice from the same origin, once in black and once in its colour, so both
    // halves cover the same pixels. Save and restore also keep the pen, brush and smoothing set by
    // the shape from reaching later drawing.
    p.translate(mask);
    paint(p, QColor(0, 0, 0));
    p.restore();
    p.save();
    p.translate(image);
    paint(p, color);
    p.restore();
}

void RingShape(QPainter& p, const QColor& color, QSize size, int inset, int width, int radius)
{
    QPainterPath outer, inner;
    // For a size of 219 x 31 with inset 1 and width 2, the outer shape is 217 x 29 and the hole
    // 213 x 25. The corner radius shrinks with it, from 3 to 1, and is kept from going negative.
    const QRectF o(inset, inset, size.width() - 2 * inset, size.height() - 2 * inset);
    outer.addRoundedRect(o, radius, radius);
    inner.addRoundedRect(o.adjusted(width, width, -width, -width), std::max(0, radius - width),
                         std::max(0, radius - width));
    // Without smoothing the ring has hard edges, and its mask and its image agree pixel for pixel.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillPath(outer.subtracted(inner), color);
}

// The screen picture must be complete, since the strip background is cut from it. Areas of the
// parts picture that nothing is painted on stay black.
QImage DrawParts(const QImage& screen)
{
    QImage image(PartsWidth, PartsHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing, true);

    // Keypad tiles.
    for (int mode = 0; mode < 5; ++mode)
        p.drawImage(KeypadTiles[mode].X, KeypadTiles[mode].Y, DrawTile(mode));

    // The small operator indicator's background.
    p.fillRect(QRect(parts::OperatorBack.X, parts::OperatorBack.Y, 33, 33), kLcd);

    // The sign key in direct input ("+/-" lies in the DEC tile).
    PaintKey(p, QRect(parts::SignBrackets.X, parts::SignBrackets.Y, 23, 19), Style::Function, QStringLiteral("( )"));

    // The strips under the function keys: tax keys in DEC, shift keys otherwise, on the blank
    // strip of the screen picture.
    const QPoint stripOnScreen(FaceX + Groups[GroupRight].Left + StripRect.Left,
                               FaceY + Groups[GroupRight].Top + StripRect.Top);
    const QImage stripBack = screen.copy(QRect(stripOnScreen, QSize(StripRect.Width, StripRect.Height)));
    for (const auto& [where, dec] : {std::pair{parts::StripDec, true}, std::pair{parts::StripOther, false}}) {
        // Both versions start from the same blank background, so they differ only in their keys.
        p.drawImage(QPoint(where.X, where.Y), stripBack);
        for (const FaceKey& k : RightKeys()) {
            // Among the strip codes, 126 and 127 belong to the DEC version and 103 to 106 to the
            // other one.
            if (!InStrip(k.Code) || (k.Code >= 126) != dec)
                continue;
            // Key positions are relative to the right group. Taking off the strip's own corner and
            // adding the target's places each key on the copy as it would lie on the face.
            PaintKey(p, QRect(where.X + k.Left - StripRect.Left, where.Y + k.Top - StripRect.Top, k.Width, k.Height),
                     k.Look, Utf8(k.Caption));
        }
    }

    // The pi key, greyed and live.
    PaintKey(p, QRect(parts::PiGreyed.X, parts::PiGreyed.Y, 31, 21), Style::Function, QString());
    // The rectangle is the one PaintKey would use for a 31 x 21 key, one pixel in on each side, so
    // the grey sign has the size and place of the live one.
    PaintCaption(p, QRect(parts::PiGreyed.X + 1, parts::PiGreyed.Y + 1, 29, 19), QStringLiteral("π"),
                 QColor(0x78, 0x78, 0x78), QColor(0, 0, 0));
    PaintKey(p, QRect(parts::PiLive.X, parts::PiLive.Y, 31, 21), Style::Function, QStringLiteral("π"));

    // The memory row band: a ring in the gaps around the row's cells.
    PaintSprite(p, QPoint(parts::BandMask.X, parts::BandMask.Y), QPoint(parts::BandImage.X, parts::BandImage.Y),
                QSize(219, 31), QColor(0xFF, 0xA0, 0x20),
                [](QPainter& q, const QColor& c) { RingShape(q, c, QSize(219, 31), 1, 2, 3); });
    // The keyboard focus frames of the memory columns.
    PaintSprite(p, QPoint(parts::FocusRowsMask.X, parts::FocusRowsMask.Y),
                QPoint(parts::FocusRowsImage.X, parts::FocusRowsImage.Y), QSize(171, 169), QColor(0x20, 0xE8, 0xFF),
                [](QPainter& q, const QColor& c) { RingShape(q, c, QSize(171, 169), 1, 2, 3); });
    // The check and operator columns have the same width, so a single mask serves both of the
    // coloured frames below. PaintSprite would draw a mask for each image.
    p.fillRect(QRect(parts::FocusNarrowMask.X, parts::FocusNarrowMask.Y, 25, 169), Qt::white);
    p.save();
    p.translate(parts::FocusNarrowMask.X, parts::FocusNarrowMask.Y);
    RingShape(p, Qt::black, QSize(25, 169), 1, 2, 3);
    p.restore();
    for (const auto& [where, color] : {std::pair{parts::FocusCheckImage, QColor(0x40, 0xF0, 0x40)},
                                       std::pair{parts::FocusOprImage, QColor(0xFF, 0x40, 0x40)}}) {
        p.fillRect(QRect(where.X, where.Y, 25, 169), Qt::black);
        p.save();
        p.translate(where.X, where.Y);
        RingShape(p, color, QSize(25, 169), 1, 2, 3);
        p.restore();
    }

    // The angle lamps.
    auto disc = [](QColor rim, QColor fill) {
        // The colour received is only a signal: pure black means the mask pass, which draws the
        // plain outline disc and stops. Any other colour draws the lamp in its own rim, fill and
        // highlight.
        return [rim, fill](QPainter& q, const QColor& c) {
            q.setRenderHint(QPainter::Antialiasing, true);
            q.setPen(Qt::NoPen);
            if (c == QColor(0, 0, 0)) {
                q.setBrush(c);
                // Same ellipse as the rim below, so mask and image share their smoothed edge. A
                // pixel covered by half becomes mid grey in the mask and about half the rim colour
                // in the image.
                q.drawEllipse(QRectF(0.5, 0.5, 12, 12));
                return;
            }
            q.setBrush(rim);
            q.drawEllipse(QRectF(0.5, 0.5, 12, 12));
            q.setBrush(fill);
            q.drawEllipse(QRectF(2, 2, 9, 9));
            q.setBrush(fill.lighter(160));
            q.drawEllipse(QRectF(3.5, 3, 3.5, 3));
        };
    };
    PaintSprite(p, QPoint(parts::LampOffMask.X, parts::LampOffMask.Y),
                QPoint(parts::LampOffImage.X, parts::LampOffImage.Y), QSize(13, 13), QColor(1, 1, 1),
                disc(QColor(0x30, 0x30, 0x30), QColor(0x2C, 0x48, 0x2C)));
    // The three lit lamps share one outline, so this mask is drawn once by itself.
    p.fillRect(QRect(parts::LampOnMask.X, parts::LampOnMask.Y, 13, 13), Qt::white);
    {
        p.save();
        p.translate(parts::LampOnMask.X, parts::LampOnMask.Y);
        // The mask pass returns before it uses the rim or the fill, so empty colours will do.
        disc(QColor(), QColor())(p, QColor(0, 0, 0));
        p.restore();
    }
    // The unit's lamp: bright green while the angle keys act, a darker green (still plainly lit)
    // while they do not, amber for the unit just chosen.
    for (const auto& [where, fill] : {std::pair{parts::LampLive, QColor(0x30, 0xF0, 0x50)},
                                      std::pair{parts::LampDead, QColor(0x40, 0xB0, 0x50)},
                                      std::pair{parts::LampChosen, QColor(0xFF, 0xC8, 0x10)}}) {
        p.fillRect(QRect(where.X, where.Y, 13, 13), Qt::black);
        p.save();
        p.translate(where.X, where.Y);
        // The value (1, 1, 1) appears nowhere in the picture. It only has to differ from black, so
        // that the disc takes its coloured branch.
        disc(QColor(0x30, 0x30, 0x30), fill)(p, QColor(1, 1, 1));
        p.restore();
    }

    // The angle labels.
    static const char* const labels[3] = {"DEG", "RAD", "GRAD"};
    for (int u = 0; u < 3; ++u) {
        const int w = parts::LabelWidths[u];
        const int y = parts::LabelRows[u];
        const QString text = QString::fromLatin1(labels[u]);
        const QFont font = CaptionFont(11);
        // One cell of a label, 16 pixels high and as wide as its unit needs. The same font and
        // centring in each version keep the letters in the same place, which the mask and its
        // image rely on.
        auto label = [&](int x, const QColor& back, const QColor& ink) {
            const QRect r(x, y, w, 16);
            p.fillRect(r, back);
            p.setFont(font);
            p.setPen(ink);
            p.drawText(r, Qt::AlignCenter, text);
        };
        label(parts::LabelGreyX[u], Qt::white, QColor(0x90, 0x90, 0x90));
        label(parts::LabelMaskX[u], Qt::white, Qt::black);
        // Black on black on purpose: the letters are cut out by the mask, and an all-black image
        // leaves them black.
        label(parts::LabelLiveX[u], Qt::black, Qt::black);
        // The chosen look: a filled box with the caption inverted.
        const QPoint m(parts::LabelChosenMask[u].X, parts::LabelChosenMask[u].Y);
        p.fillRect(QRect(m, QSize(w, 16)), Qt::white);
        // Only rows 1 to 14 of the 16 are covered, so the target stays visible in the first and
        // the last row. The coloured box below is cut in the same way and must keep the same rows.
        p.fillRect(QRect(m, QSize(w, 16)).adjusted(0, 1, 0, -1), Qt::black);
        const QRect chosen(parts::LabelChosenX[u], y, w, 16);
        p.fillRect(chosen, Qt::black);
        p.fillRect(chosen.adjusted(0, 1, 0, -1), QColor(0xD8, 0x68, 0x00));
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(chosen, Qt::AlignCenter, text);
    }

    // TIME lamps and base-key lamps.
    PaintTimeLamp(p, parts::TimeLampOff.X, parts::TimeLampOff.Y, false);
    PaintTimeLamp(p, parts::TimeLampOn.X, parts::TimeLampOn.Y, true);
    PaintBaseLamp(p, parts::BaseLampOff.X, parts::BaseLampOff.Y, false);
    PaintBaseLamp(p, parts::BaseLampOn.X, parts::BaseLampOn.Y, true);
    return image;
}

struct Pictures {
    QImage Screen;
    QImage Parts;
};

// The static local is filled on the first call and reused after that, and C++ makes this
// initialisation safe across threads. Text is drawn on that call, so Qt's application object has
// to exist by then.
const Pictures& BuiltIn()
{
    static const Pictures pictures = [] {
        Pictures made;
        made.Screen = DrawScreen();
        made.Parts = DrawParts(made.Screen);
        return made;
    }();
    return pictures;
}

}  // namespace

platform::Bitmap BuiltInScreenPicture()
{
    return platform::Bitmap(BuiltIn().Screen);
}

platform::Bitmap BuiltInPartsPicture()
{
    return platform::Bitmap(BuiltIn().Parts);
}

// Has the size of the screen picture, but does not go through BuiltIn, so asking for it does not
// cause the other two to be drawn.
platform::Bitmap BuiltInTintPicture()
{
    return platform::Bitmap(ScreenWidth, ScreenHeight, platform::RGB(255, 255, 255));
}

}  // namespace fixedface
