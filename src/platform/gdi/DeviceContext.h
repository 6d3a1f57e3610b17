#pragma once
// Device contexts over pictures: a drawing state (picture, pen, brush, font, text colour, current
// position) and the drawing calls the program makes on it: block copies with raster operations,
// stretched, colour-keyed and blended copies, pattern fills, lines, rectangles and text.
//
// Coordinates are pixels of the selected picture, (0, 0) its top-left corner; a rectangle is
// given as x, y, width, height unless a call says otherwise. Parts of a copy that fall outside
// the source or the target are left out; the rest is done. Calls return false when there is
// nothing to draw on or the arguments make no sense (a negative size), true otherwise.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Color.h"
#include "platform/gdi/Fonts.h"

namespace platform {

// Raster operations of the block copies.
enum RasterOp {
    SRCCOPY,     // target = source
    SRCAND,      // target = target AND source (masks: black clears, white keeps)
    SRCPAINT,    // target = target OR source
    NOTSRCCOPY,  // target = NOT source
    PATCOPY,     // target = the selected brush (no source used)
};

// Pen styles; only solid and null pens are drawn.
enum PenStyle { PS_SOLID = 0, PS_NULL = 5 };

struct Pen {
    PenStyle style = PS_SOLID;
    int width = 1;
    ColorRef color = RGB(0, 0, 0);
};

struct Brush {
    bool null = false;  // a hollow brush fills nothing
    ColorRef color = RGB(255, 255, 255);
};

inline Pen CreatePen(PenStyle style, int width, ColorRef color) { return Pen{style, width, color}; }
inline Brush CreateSolidBrush(ColorRef color) { return Brush{false, color}; }
inline Brush HollowBrush() { return Brush{true, RGB(255, 255, 255)}; }

// Text background modes.
enum BkMode { TRANSPARENT = 1, OPAQUE = 2 };
// Stretch modes: COLORONCOLOR drops or repeats whole pixels; HALFTONE averages.
enum StretchMode { COLORONCOLOR = 3, HALFTONE = 4 };

class DeviceContext {
public:
    // A memory context with no picture selected: drawing on it does nothing.
    DeviceContext() = default;
    // A context drawing on the given picture (shared, not copied).
    explicit DeviceContext(Bitmap picture) : picture_(std::move(picture)) {}

    // Selection: each returns what was selected before.
    Bitmap SelectBitmap(Bitmap picture);
    Pen SelectPen(const Pen& pen);
    Brush SelectBrush(const Brush& brush);
    Font SelectFont(const Font& font);

    const Bitmap& Picture() const { return picture_; }
    Bitmap& Picture() { return picture_; }
    const Pen& CurrentPen() const { return pen_; }
    const Brush& CurrentBrush() const { return brush_; }
    const Font& CurrentFont() const { return font_; }

    ColorRef SetTextColor(ColorRef color);
    ColorRef TextColor() const { return textColor_; }
    ColorRef SetBkColor(ColorRef color);
    ColorRef BkColor() const { return bkColor_; }
    // New contexts draw text transparently, as the program's pictures and forms do.
    BkMode SetBkMode(BkMode mode);
    BkMode CurrentBkMode() const { return bkMode_; }
    StretchMode SetStretchBltMode(StretchMode mode);
    StretchMode CurrentStretchMode() const { return stretchMode_; }

    QPoint CurrentPosition() const { return position_; }
    void SetCurrentPosition(QPoint p) { position_ = p; }

    // Called after every drawing call with the rectangle of pixels it may have changed, so that
    // a window showing the picture can repaint that part.
    void SetChangeHandler(std::function<void(const QRect&)> handler) { onChange_ = std::move(handler); }
    void NotifyChanged(const QRect& rect) const;

private:
    Bitmap picture_;
    Pen pen_;
    Brush brush_;
    Font font_;
    ColorRef textColor_ = RGB(0, 0, 0);
    ColorRef bkColor_ = RGB(255, 255, 255);
    BkMode bkMode_ = TRANSPARENT;
    StretchMode stretchMode_ = COLORONCOLOR;
    QPoint position_;
    std::function<void(const QRect&)> onChange_;
};

// Block copy of w x h pixels from (sx, sy) of the source to (x, y) of the target with a raster
// operation. PATCOPY fills with the target's brush and ignores the source. The source may be
// the target itself; overlapping areas copy as if through a scratch copy.
bool BitBlt(DeviceContext& target, int x, int y, int w, int h, const DeviceContext& source, int sx,
            int sy, RasterOp rop);
// Pattern fill of a rectangle with the selected brush (PATCOPY, or NOTSRCCOPY/SRCAND/SRCPAINT
// read as the brush combined with the target the same way).
bool PatBlt(DeviceContext& target, int x, int y, int w, int h, RasterOp rop = PATCOPY);

// Copy of the source rectangle (sx, sy, sw, sh) scaled onto the target rectangle (x, y, w, h).
bool StretchBlt(DeviceContext& target, int x, int y, int w, int h, const DeviceContext& source,
                int sx, int sy, int sw, int sh, RasterOp rop = SRCCOPY);
// Scaled copy that leaves out every source pixel of the transparent colour.
bool TransparentBlt(DeviceContext& target, int x, int y, int w, int h,
                    const DeviceContext& source, int sx, int sy, int sw, int sh,
                    ColorRef transparent);
// Scaled copy blended over the target with one alpha for the whole source (0 keeps the target,
// 255 copies the source): target = (source * alpha + target * (255 - alpha)) / 255, rounded.
bool AlphaBlend(DeviceContext& target, int x, int y, int w, int h, const DeviceContext& source,
                int sx, int sy, int sw, int sh, int constantAlpha);

// Lines with the selected pen: the end point itself is not drawn.
bool MoveToEx(DeviceContext& dc, int x, int y, QPoint* previous = nullptr);
bool LineTo(DeviceContext& dc, int x, int y);
// Rectangle from (left, top) to (right, bottom), right and bottom excluded: outlined with the
// pen and filled inside with the brush.
bool Rectangle(DeviceContext& dc, int left, int top, int right, int bottom);
// Fills (left, top)-(right, bottom), right and bottom excluded, with a brush.
bool FillRect(DeviceContext& dc, const QRect& rect, const Brush& brush);

ColorRef GetPixel(const DeviceContext& dc, int x, int y);  // 0xFFFFFFFF outside the picture
bool SetPixel(DeviceContext& dc, int x, int y, ColorRef color);

// Text drawn with the selected font and text colour, its cell's top-left corner at (x, y).
bool TextOut(DeviceContext& dc, int x, int y, const QString& text);
// Width and height in pixels of a text in the selected font (the height is the font's cell
// height, also for an empty text).
QSize GetTextExtentPoint(const DeviceContext& dc, const QString& text);

}  // namespace platform
