/*
 * Draws in software on the picture selected into a device context. The setters swap one piece of
 * state and return the old one, so a caller can put it back afterwards. Copies run through
 * ScaledCopy, which walks the target pixels and leaves the mixing to a small function, and fills
 * run through FillWithBrush; thin lines are plotted pixel by pixel, wide ones and text go through
 * QPainter. Pixels are accessed as 32-bit values written with full alpha, and what was touched is
 * reported, clipped to the surface, through NotifyChanged. Drawing on a context without pixels
 * fails with false.
 */
#include "platform/gdi/DeviceContext.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <utility>

namespace platform {

// ---- drawing state -------------------------------------------------------------------------

Bitmap DeviceContext::SelectBitmap(Bitmap picture)
{
    // Only handles change places. The caller gets the former picture back, and what was drawn on
    // it stays there.
    std::swap(picture_, picture);
    return picture;
}

Pen DeviceContext::SelectPen(const Pen& pen)
{
    return std::exchange(pen_, pen);
}

Brush DeviceContext::SelectBrush(const Brush& brush)
{
    return std::exchange(brush_, brush);
}

Font DeviceContext::SelectFont(const Font& font)
{
    return std::exchange(font_, font);
}

ColorRef DeviceContext::SetTextColor(ColorRef color)
{
    // The top byte is dropped, so the stored colour keeps the form 0x00BBGGRR.
    return std::exchange(textColor_, color & 0xFFFFFFu);
}

ColorRef DeviceContext::SetBkColor(ColorRef color)
{
    return std::exchange(bkColor_, color & 0xFFFFFFu);
}

BkMode DeviceContext::SetBkMode(BkMode mode)
{
    return std::exchange(bkMode_, mode);
}

StretchMode DeviceContext::SetStretchBltMode(StretchMode mode)
{
    return std::exchange(stretchMode_, mode);
}

void DeviceContext::NotifyChanged(const QRect& rect) const
{
    // An area clipped away entirely comes in empty and is not reported.
    if (onChange_ && !rect.isEmpty())
        onChange_(rect);
}

// ---- pixel helpers -------------------------------------------------------------------------

namespace {

constexpr QRgb kRgbMask = 0x00FFFFFFu;

// Works bit by bit. SRCAND with white keeps the target and with black gives black; SRCPAINT with
// black keeps the target. A mask copied with the first and a picture on black with the second thus
// make a cut-out image.
QRgb Combine(QRgb target, QRgb source, RasterOp rop)
{
    switch (rop) {
    case SRCCOPY:
    case PATCOPY:
        return source | 0xFF000000u;
    case SRCAND:
        return (target & source) | 0xFF000000u;
    case SRCPAINT:
        return (target | source) | 0xFF000000u;
    case NOTSRCCOPY:
        // Inverting also turns the alpha bits over, so they are masked off before full alpha is
        // set: black 0xFF000000 gives white 0xFFFFFFFF.
        return (~source & kRgbMask) | 0xFF000000u;
    }
    // An operation not listed leaves the target as it is.
    return target;
}

bool HasSurface(const DeviceContext& dc)
{
    return !dc.Picture().IsNull();
}

QRect Bounds(const DeviceContext& dc)
{
    return QRect(0, 0, dc.Picture().Width(), dc.Picture().Height());
}

// Maps target offset i (0..w-1) to source offset in 0..sw-1, dropping or repeating whole pixels.
int ScaledIndex(int i, int w, int sw)
{
    // The product is formed in 64 bits, as two large sizes could overflow an int. Widening 2
    // pixels to 4 reads 0, 0, 1, 1; narrowing 4 to 2 reads 0 and 2.
    return static_cast<int>(static_cast<long long>(i) * sw / w);
}

// Calls put(targetX, targetY, sourcePixel) for every target pixel of (x, y, w, h) that lies on the
// target and whose scaled source pixel lies on the source.
template <typename Put>
void ForEachScaledPixel(const QImage& targetImage, int x, int y, int w, int h, const QImage& src,
                        int sx, int sy, int sw, int sh, Put put)
{
    // The loops are cut to the target beforehand, but offsets still count from x and y, so the
    // scale does not shift. With x = -3 the first column drawn is offset 3.
    const int x0 = std::max(0, -x), x1 = std::min(w, targetImage.width() - x);
    const int y0 = std::max(0, -y), y1 = std::min(h, targetImage.height() - y);
    for (int j = y0; j < y1; ++j) {
        const int srcY = sy + ScaledIndex(j, h, sh);
        // Rows and columns off the source are skipped, and the target keeps its pixels there.
        if (srcY < 0 || srcY >= src.height())
            continue;
        const auto* srcLine = reinterpret_cast<const QRgb*>(src.constScanLine(srcY));
        for (int i = x0; i < x1; ++i) {
            const int srcX = sx + ScaledIndex(i, w, sw);
            if (srcX < 0 || srcX >= src.width())
                continue;
            put(x + i, y + j, srcLine[srcX]);
        }
    }
}

QRgb* TargetPixel(QImage& image, int x, int y)
{
    // The cast relies on a 32-bit format. A non-const scanLine also gives the image its own data
    // first if another QImage shares it.
    return reinterpret_cast<QRgb*>(image.scanLine(y)) + x;
}

// The source image of a copy: a scratch copy when source and target share one surface, so that
// overlapping copies read the pixels from before the copy.
QImage SourceImageFor(const DeviceContext& target, const DeviceContext& source)
{
    // Moving a picture one pixel to the right within itself would otherwise read pixels it has
    // just written.
    if (source.Picture().SameSurface(target.Picture()))
        return source.Picture().Image().copy();
    // This copies only the QImage handle; the pixels are not duplicated.
    return source.Picture().Image();
}

bool FillWithBrush(DeviceContext& dc, int x, int y, int w, int h, const Brush& brush, RasterOp rop)
{
    // A negative size is an error, while a null brush or an area off the surface counts as success
    // with nothing drawn.
    if (!HasSurface(dc) || w < 0 || h < 0)
        return false;
    if (brush.null)
        return true;
    const QRect area = QRect(x, y, w, h).intersected(Bounds(dc));
    if (area.isEmpty())
        return true;
    QImage& image = dc.Picture().Image();
    const QRgb pattern = PixelOf(brush.color);
    // QRect's bottom() and right() are the last row and column inside, hence the "<=".
    for (int j = area.top(); j <= area.bottom(); ++j) {
        QRgb* line = TargetPixel(image, 0, j);
        for (int i = area.left(); i <= area.right(); ++i)
            line[i] = Combine(line[i], pattern, rop);
    }
    dc.NotifyChanged(area);
    return true;
}

}  // namespace

// ---- block copies --------------------------------------------------------------------------

bool BitBlt(DeviceContext& target, int x, int y, int w, int h, const DeviceContext& source, int sx,
            int sy, RasterOp rop)
{
    // A pattern fill does not use the source, so it works even when the source has no surface.
    if (rop == PATCOPY)
        return PatBlt(target, x, y, w, h, PATCOPY);
    // With equal sizes ScaledIndex returns its offset unchanged, which makes this a plain copy.
    return StretchBlt(target, x, y, w, h, source, sx, sy, w, h, rop);
}

bool PatBlt(DeviceContext& target, int x, int y, int w, int h, RasterOp rop)
{
    return FillWithBrush(target, x, y, w, h, target.CurrentBrush(), rop);
}

namespace {

// The common frame of the scaled copies: checks the arguments, then calls
// put(targetPixel, sourcePixel) for every target pixel of (x, y, w, h) whose scaled source pixel
// lies on the source, and reports the changed area.
template <typename Put>
bool ScaledCopy(DeviceContext& target, int x, int y, int w, int h, const DeviceContext& source,
                int sx, int sy, int sw, int sh, Put put)
{
    if (!HasSurface(target) || !HasSurface(source) || w < 0 || h < 0 || sw < 0 || sh < 0)
        return false;
    // A source size of 0 would scale each offset to 0 and spread a single source pixel over the
    // whole target area.
    if (w == 0 || h == 0 || sw == 0 || sh == 0)
        return true;
    // Taken before the first write, as a copy within one surface needs the old pixels.
    const QImage src = SourceImageFor(target, source);
    QImage& image = target.Picture().Image();
    ForEachScaledPixel(image, x, y, w, h, src, sx, sy, sw, sh,
                       [&](int tx, int ty, QRgb p) { put(TargetPixel(image, tx, ty), p); });
    // The whole target rectangle is reported, including pixels that found no source.
    target.NotifyChanged(QRect(x, y, w, h).intersected(Bounds(target)));
    return true;
}

}  // namespace

bool StretchBlt(DeviceContext& target, int x, int y, int w, int h, const DeviceContext& source,
                int sx, int sy, int sw, int sh, RasterOp rop)
{
    if (rop == PATCOPY)
        return PatBlt(target, x, y, w, h, PATCOPY);
    return ScaledCopy(target, x, y, w, h, source, sx, sy, sw, sh,
                      [rop](QRgb* t, QRgb p) { *t = Combine(*t, p, rop); });
}

bool TransparentBlt(DeviceContext& target, int x, int y, int w, int h,
                    const DeviceContext& source, int sx, int sy, int sw, int sh,
                    ColorRef transparent)
{
    // Compared without alpha. As scaling repeats or drops whole pixels and mixes none, the key
    // colour is still exact after it.
    const QRgb key = PixelOf(transparent) & kRgbMask;
    return ScaledCopy(target, x, y, w, h, source, sx, sy, sw, sh, [key](QRgb* t, QRgb p) {
        if ((p & kRgbMask) != key)
            *t = p | 0xFF000000u;
    });
}

bool AlphaBlend(DeviceContext& target, int x, int y, int w, int h, const DeviceContext& source,
                int sx, int sy, int sw, int sh, int constantAlpha)
{
    if (constantAlpha < 0 || constantAlpha > 255)
        return false;
    const int a = constantAlpha;
    // Adding 127 rounds to the nearest value: source 100 over target 0 with alpha 2 is 200 / 255,
    // and 327 / 255 gives 1 instead of 0. Alpha 255 yields the source exactly and alpha 0 the
    // target.
    const auto blend = [a](int s, int t) { return (s * a + t * (255 - a) + 127) / 255; };
    return ScaledCopy(target, x, y, w, h, source, sx, sy, sw, sh, [&](QRgb* t, QRgb p) {
        *t = qRgb(blend(qRed(p), qRed(*t)), blend(qGreen(p), qGreen(*t)), blend(qBlue(p), qBlue(*t)));
    });
}

// ---- lines and shapes ----------------------------------------------------------------------

namespace {

void PlotPixel(QImage& image, int x, int y, QRgb color)
{
    // Clipping per pixel lets a line start, end or pass outside the surface.
    if (x >= 0 && y >= 0 && x < image.width() && y < image.height())
        *TargetPixel(image, x, y) = color;
}

// A 1-pixel line from (x0, y0) towards (x1, y1), the end point left out.
void PlotLine(QImage& image, int x0, int y0, int x1, int y1, QRgb color)
{
    // Bresenham's method: dy is kept negative and err tells which axis is due for a step. From
    // (0,0) to (4,2) err starts at 2 and the pixels are (0,0), (1,1), (2,1) and (3,2). When start
    // and end coincide nothing is drawn.
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int stepX = x0 < x1 ? 1 : -1, stepY = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    while (x0 != x1 || y0 != y1) {
        PlotPixel(image, x0, y0, color);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += stepX;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += stepY;
        }
    }
}

}  // namespace

bool MoveToEx(DeviceContext& dc, int x, int y, QPoint* previous)
{
    // Read before the position is overwritten; a null pointer means the caller does not want it.
    if (previous)
        *previous = dc.CurrentPosition();
    dc.SetCurrentPosition(QPoint(x, y));
    return true;
}

bool LineTo(DeviceContext& dc, int x, int y)
{
    const QPoint from = dc.CurrentPosition();
    // The position moves on even when nothing can be drawn. As a thin line leaves out its end
    // point, the next one starts by plotting it.
    dc.SetCurrentPosition(QPoint(x, y));
    if (!HasSurface(dc))
        return false;
    const Pen& pen = dc.CurrentPen();
    if (pen.style == PS_NULL)
        return true;
    QImage& image = dc.Picture().Image();
    if (pen.width <= 1) {
        PlotLine(image, from.x(), from.y(), x, y, PixelOf(pen.color));
    } else {
        // The painter lives only in this block, so it has let go of the image before the change is
        // reported.
        QPainter painter(&image);
        painter.setPen(QPen(ToQColor(pen.color), pen.width, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(from, QPoint(x, y));
    }
    // The pen's width on each side covers a wide line's thickness and round caps; normalized()
    // turns round the rectangle of a line drawn leftwards or upwards.
    const int margin = std::max(1, pen.width);
    dc.NotifyChanged(QRect(from, QPoint(x, y)).normalized().adjusted(-margin, -margin, margin, margin)
                         .intersected(Bounds(dc)));
    return true;
}

bool Rectangle(DeviceContext& dc, int left, int top, int right, int bottom)
{
    if (!HasSurface(dc))
        return false;
    // Corners may come in either order.
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    const Pen& pen = dc.CurrentPen();
    const bool outline = pen.style != PS_NULL;
    // From left 0 to right 10 with a pen, the inside is 8 wide, columns 1 to 8, and the outline
    // lies on 0 and 9. Without a pen it is 9 wide, columns 0 to 8.
    const int inset = outline ? 1 : 0;
    // The inside ends one pixel before right and bottom; without a pen it starts at left and
    // top, so the filled area is one pixel smaller than the rectangle.
    FillWithBrush(dc, left + inset, top + inset, std::max(0, right - 1 - left - inset),
                  std::max(0, bottom - 1 - top - inset), dc.CurrentBrush(), PATCOPY);
    // An empty rectangle has no outline; one that is a single pixel wide has both vertical sides
    // on the same column. The outline is one pixel thick whatever the pen's width.
    if (outline && right - left >= 1 && bottom - top >= 1) {
        QImage& image = dc.Picture().Image();
        const QRgb c = PixelOf(pen.color);
        for (int i = left; i < right; ++i) {
            PlotPixel(image, i, top, c);
            PlotPixel(image, i, bottom - 1, c);
        }
        for (int j = top; j < bottom; ++j) {
            PlotPixel(image, left, j, c);
            PlotPixel(image, right - 1, j, c);
        }
        dc.NotifyChanged(QRect(left, top, right - left, bottom - top).intersected(Bounds(dc)));
    }
    return true;
}

bool FillRect(DeviceContext& dc, const QRect& rect, const Brush& brush)
{
    // QRect's right() is inclusive; the area here is left..right-1 as the caller gives it.
    return FillWithBrush(dc, rect.left(), rect.top(), rect.width(), rect.height(), brush, PATCOPY);
}

ColorRef GetPixel(const DeviceContext& dc, int x, int y)
{
    // No real colour equals this value, since ColorOfPixel leaves the top byte 0. A context
    // without pixels has empty bounds and ends up here too.
    if (!Bounds(dc).contains(x, y))
        return 0xFFFFFFFFu;
    return ColorOfPixel(dc.Picture().Image().pixel(x, y));
}

bool SetPixel(DeviceContext& dc, int x, int y, ColorRef color)
{
    // The bounds of a missing surface are empty, so this check covers that case as well.
    if (!Bounds(dc).contains(x, y))
        return false;
    *TargetPixel(dc.Picture().Image(), x, y) = PixelOf(color);
    dc.NotifyChanged(QRect(x, y, 1, 1));
    return true;
}

// ---- text ----------------------------------------------------------------------------------

bool TextOut(DeviceContext& dc, int x, int y, const QString& text)
{
    if (!HasSurface(dc))
        return false;
    if (text.isEmpty())
        return true;
    const QFont font = ToQFont(dc.CurrentFont());
    const QFontMetrics metrics(font);
    // x and y name the top left corner of the text cell. drawText wants the baseline, so the
    // ascent is added below.
    const QRect cell(x, y, metrics.horizontalAdvance(text), metrics.height());
    QPainter painter(&dc.Picture().Image());
    if (dc.CurrentBkMode() == OPAQUE)
        painter.fillRect(cell, ToQColor(dc.BkColor()));
    painter.setFont(font);
    painter.setPen(ToQColor(dc.TextColor()));
    painter.drawText(QPoint(x, y + metrics.ascent()), text);
    // Ended before the change is reported, so that whoever is told can use the image freely.
    painter.end();
    // Italic and overhanging glyphs may reach a little beyond the advance width.
    const int slack = metrics.height() / 2 + 1;
    dc.NotifyChanged(cell.adjusted(-slack, 0, slack, 0).intersected(Bounds(dc)));
    return true;
}

QSize GetTextExtentPoint(const DeviceContext& dc, const QString& text)
{
    // The same metrics as in TextOut, so the size matches the cell it fills; no surface is needed
    // to measure.
    const QFontMetrics metrics(ToQFont(dc.CurrentFont()));
    return QSize(metrics.horizontalAdvance(text), metrics.height());
}

}  // namespace platform
