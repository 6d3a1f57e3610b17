#include "face/engine/FaceButton.h"

#include <QImage>
#include <QPoint>
#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "common/Settings.h"
#include "common/WindowMetrics.h"
#include "face/engine/FaceText.h"
#include "face/engine/TaskBar.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Fonts.h"
#include "platform/runtime/FreshStart.h"
#include "platform/ui/Control.h"
#include "platform/ui/Form.h"
#include "platform/ui/Image.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/Screen.h"

std::array<FaceButton, FacePanels::Count> PanelBack;
std::array<PanelKeyArray, FacePanels::Count> PanelKeys;
FaceButton MouseKey;
FaceButton EchoKey;
int32_t HoverColor = 0;
int16_t ButtonFontMargin = 0;
QString ButtonFontSpacer;
int16_t ButtonPressState = 0;

// A fresh start puts these back as the program starts with them.
static const platform::FreshStart fresh(PanelBack, PanelKeys, MouseKey, EchoKey, HoverColor,
    ButtonFontMargin, ButtonFontSpacer, ButtonPressState);

namespace {

// Rounds halves to the even neighbour, as every real-to-coordinate conversion of the face does.
int N(double v)
{
    return static_cast<int>(std::nearbyint(v));
}

QRgb FacePixel(int red, int green, int blue)
{
    return qRgb(red, green, blue);
}

// The key image under construction, written pixel by pixel: lines as the drawing layer draws
// them (from the first point up to, not including, the second), horizontal, vertical and the
// rising diagonal only; parts outside the picture are left out.
class Raster {
public:
    explicit Raster(QImage& image)
        : bits_(image.bits()), stride_(image.bytesPerLine() / 4), width_(image.width()), height_(image.height())
    {
    }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void Fill(QRgb pixel)
    {
        for (int y = 0; y < height_; ++y)
            std::fill_n(Row(y), width_, pixel);
    }
    void HLine(int x1, int x2, int y, QRgb pixel)
    {
        if (y < 0 || y >= height_ || x1 == x2)
            return;
        const int from = std::max(x1 < x2 ? x1 : x2 + 1, 0);
        const int to = std::min(x1 < x2 ? x2 - 1 : x1, width_ - 1);
        if (from <= to)
            std::fill(Row(y) + from, Row(y) + to + 1, pixel);
    }
    void VLine(int x, int y1, int y2, QRgb pixel)
    {
        if (x < 0 || x >= width_ || y1 == y2)
            return;
        const int from = std::max(y1 < y2 ? y1 : y2 + 1, 0);
        const int to = std::min(y1 < y2 ? y2 - 1 : y1, height_ - 1);
        for (int y = from; y <= to; ++y)
            Row(y)[x] = pixel;
    }
    // The diagonal line from (0, i) up to (i, 0), end point left out.
    void RisingDiagonal(int i, QRgb pixel)
    {
        const int first = std::max(0, i - (height_ - 1));
        const int last = std::min(i - 1, width_ - 1);
        for (int x = first; x <= last; ++x)
            Row(i - x)[x] = pixel;
    }

private:
    QRgb* Row(int y) { return reinterpret_cast<QRgb*>(bits_) + qsizetype(y) * stride_; }
    uchar* bits_;
    qsizetype stride_;
    int width_;
    int height_;
};

QRgb RampPixel(int r, int g, int b, double step, double span, double offset)
{
    return FacePixel(RampValue(r, step, span, offset), RampValue(g, step, span, offset),
                     RampValue(b, step, span, offset));
}

// Step 4: the face of an opaque key by its gradient style.
void PaintFace(Raster& image, const FaceButton& key, int W, int H, double Wr, double Hr)
{
    int r, g, b;
    SplitColor(key.FaceColor, r, g, b);
    const double offset = key.GradientOffset;
    switch (key.GradientStyle) {
    case 1:
    case 2:
        for (int x = 0; x <= W; ++x) {
            const double step = key.GradientStyle == 1 ? x : N(Wr - x);
            image.VLine(x, 0, H, RampPixel(r, g, b, step, Wr, offset));
        }
        break;
    case 3:
    case 4:
        for (int y = 0; y <= H; ++y) {
            const double step = key.GradientStyle == 3 ? y : N(Hr - y);
            image.HLine(0, W, y, RampPixel(r, g, b, step, Hr, offset));
        }
        break;
    case 5:
    case 6: {
        const int D = N(Wr + Hr);
        for (int i = 0; i <= D; ++i) {
            const double step = key.GradientStyle == 5 ? i : D - i;
            image.RisingDiagonal(i, RampPixel(r, g, b, step, D, offset));
        }
        break;
    }
    default:
        image.Fill(FacePixel(r, g, b));
        break;
    }
}

// Step 6: the frame; the outermost ring ends black except its four corner pixels.
void PaintFrame(Raster& image, int W, int H)
{
    const QRgb grey = FacePixel(128, 128, 128);
    const QRgb black = FacePixel(0, 0, 0);
    image.HLine(0, W, 0, grey);
    image.VLine(0, 0, H, grey);
    image.HLine(0, W, H, grey);
    image.VLine(W - 1, 0, H, grey);
    image.HLine(1, W - 1, 0, black);
    image.VLine(0, 1, H - 1, black);
    image.HLine(1, W - 1, H - 1, black);
    image.VLine(W - 1, 1, H - 1, black);
}

// Step 7: BevelWidth + 2 rings, light ones (top, left) first, inner rings lighter with a gradient.
void PaintBevel(Raster& image, const FaceButton& key, int32_t light, int32_t dark, int W, int H)
{
    const int rings = key.BevelWidth + 1;
    auto ringPixel = [&](int32_t colour, int ring) {
        int r, g, b;
        SplitColor(colour, r, g, b);
        if (key.GradientStyle > 0)
            return RampPixel(r, g, b, rings - ring, rings, double(key.GradientOffset) + 1);
        return FacePixel(r, g, b);
    };
    for (int ring = 0; ring <= rings; ++ring) {
        const QRgb pixel = ringPixel(light, ring);
        image.HLine(ring + 2, W - ring - 2, ring + 1, pixel);
        image.VLine(ring + 1, ring + 1, H - ring - 1, pixel);
    }
    for (int ring = 0; ring <= rings; ++ring) {
        const QRgb pixel = ringPixel(dark, ring);
        image.HLine(ring + 1, W - ring - 1, H - ring - 2, pixel);
        image.VLine(W - ring - 2, ring + 1, H - ring - 1, pixel);
    }
}

// The surface a transparent key takes its background from.
platform::DeviceContext* ParentSurface(platform::UiObject* parent)
{
    if (auto* box = dynamic_cast<platform::PictureBox*>(parent))
        return &box->hDC();
    if (auto* form = dynamic_cast<platform::Form*>(parent))
        return &form->hDC();
    return nullptr;
}

void DrawCaptionPass(platform::DeviceContext& dc, const FaceButton& key, int32_t x, int32_t y, int16_t size,
                     int32_t colour, int32_t box, int32_t boxHeight)
{
    if (colour == DisplayTextColor)
        DrawControlTextColored(dc, x, y, key.Caption, size, colour, key.FontName, key.FontBold, key.FontItalic, box,
                               boxHeight);
    else
        DrawControlText(dc, x, y, key.Caption, size, colour, key.FontName, key.FontBold, key.FontItalic, box,
                        boxHeight);
}

double FitCaptionToWidth(double width, platform::DeviceContext& dc, const QString& text, double size, int32_t colour,
                         const QString& fontName, int16_t fontBold, int16_t fontItalic)
{
    double s = size;
    while (s >= 2 && MeasureText(dc, text, int16_t(N(s)), colour, fontName, fontBold, fontItalic) >= width - 4)
        s -= 1;
    return s;
}

// Step 8: the caption, shadow first, both 1 pixel right and down when pressed. `margin` and
// `spacer` are the caption margin and spacer of the button style.
void PaintCaption(platform::DeviceContext& dc, const FaceButton& key, int p, int H, double Wr, int16_t margin,
                  const QString& spacer)
{
    int32_t x0;
    int32_t box = 0;
    if (key.Align == 0) {
        x0 = MeasureText(dc, key.Caption, int16_t(key.FontSize), key.ForeColor, key.FontName, key.FontBold,
                         key.FontItalic) + 8;
    } else if (key.Align == 1) {
        x0 = N(Wr - margin);
    } else {
        x0 = N(Wr + key.Indent);
        box = x0;
    }
    const double fitted = FitCaptionToWidth(Wr, dc, key.Caption + spacer, key.FontSize, key.ForeColor, key.FontName,
                                            key.FontBold, key.FontItalic);
    const int16_t size = int16_t(N(fitted));
    if (key.ShadowColor >= 0)
        DrawCaptionPass(dc, key, x0 + p, 1 + p, size, key.ShadowColor, box, H);
    DrawCaptionPass(dc, key, x0 - 1 + p, p, size, key.ForeColor, box, H);
}

// DrawButtonIcon: the icon at the height of the caption font, where the caption would stand.
void DrawButtonIcon(platform::DeviceContext& target, int32_t& x, int32_t& y, const QString& text, int16_t size,
                    int32_t colour, const QString& fontName, int16_t bold, int16_t italic, int32_t boxWidth,
                    int32_t boxHeight)
{
    if (text.isEmpty())
        return;
    const int16_t scaled = int16_t(DrawFontSize(size));
    platform::Font font;
    font.name = fontName;
    font.size = scaled;
    font.bold = bold != 0;
    font.italic = italic != 0;
    target.SelectFont(font);
    target.SetTextColor(platform::ColorRef(colour) & 0xFFFFFFu);
    const QSize extent = platform::GetTextExtentPoint(target, text);
    const int w = extent.width();
    const int h = extent.height();
    int dx = 0, dy = 0;
    if (boxWidth != 0 && boxWidth - w >= 1)
        dx = N((boxWidth - w) / 2.0);
    if (boxHeight != 0 && boxHeight - h >= 1)
        dy = N((boxHeight - h) / 2.0);
    x = x - w - dx;
    y = y + dy;
    if (h <= 0)
        return;
    TaskBarStore& bar = TaskBar();
    bar.PicTemp3 = platform::Bitmap(h, h);
    platform::DeviceContext scaledIcon(bar.PicTemp3);
    StretchPicture(scaledIcon, platform::DeviceContext(bar.PicSource));
    platform::TransparentBlt(target, x, y, h, h, scaledIcon, 0, 0, h, h, platform::RGB(255, 255, 0));
}

// Step 9: an icon key draws its icon (`icon`) where the placeholder "▲" would stand.
void PaintIcon(platform::DeviceContext& dc, const FaceButton& key, const platform::Bitmap& icon, int p, int H,
               double Wr)
{
    const QString placeholder = QStringLiteral("▲");
    int32_t x0;
    int32_t box = 0;
    if (key.Align == 0) {
        x0 = MeasureText(dc, placeholder, int16_t(key.FontSize), key.ForeColor, key.FontName, key.FontBold,
                         key.FontItalic) + 8;
    } else if (key.Align == 1) {
        x0 = N(Wr);
    } else {
        x0 = N(Wr + key.Indent);
        box = x0;
    }
    TaskBar().PicSource = icon;
    int32_t x = x0 - 1 + p;
    int32_t y = p;
    DrawButtonIcon(dc, x, y, placeholder, int16_t(key.FontSize), key.ForeColor, key.FontName, key.FontBold,
                   key.FontItalic, box, H);
}

// Step 10: the hover or press tint.
void PaintTint(FaceButton& key, int16_t pressed, platform::DeviceContext& dc, int W, int H)
{
    if (pressed != 1 && key.HighlightOnce != 1)
        return;
    key.HighlightOnce = 0;
    const int16_t m = MouseButton;
    if (m == 0 || (pressed == 1 && m <= 6))
        return;
    SetHoverColor(m);
    TaskBarStore& bar = TaskBar();
    bar.PicTemp2 = platform::Bitmap(W, H, platform::ColorRef(HoverColor) & 0xFFFFFFu);
    const platform::DeviceContext layer(bar.PicTemp2);
    if (m == 1)
        platform::BitBlt(dc, 0, 0, W, H, layer, 0, 0, platform::SRCAND);
    else
        platform::AlphaBlend(dc, 0, 0, W, H, layer, 0, 0, W, H, 22);
}

void ShowPicture(platform::Control* control, const platform::Bitmap& picture)
{
    if (auto* image = dynamic_cast<platform::Image*>(control)) {
        image->SetPicture(platform::Bitmap());
        image->SetPicture(picture);
    } else if (auto* box = dynamic_cast<platform::PictureBox*>(control)) {
        box->SetPicture(platform::Bitmap());
        box->SetPicture(picture);
    }
}

void Refresh(FaceButton& key)
{
    if (key.Control)
        key.Control->Refresh();
}

// What a key's picture is painted from: the record and everything outside it that the painter
// reads. The face lays its panels out several times while the window opens (each frame's resize
// lays its keys out again, then the fitting, the bevels and the bar visibility repaint them),
// mostly with nothing changed; a key or a panel whose control still shows the picture painted
// from the same inputs keeps it instead of being painted again.
struct PaintedFrom {
    FaceButton key;
    int16_t pressed = 0;
    double width = 0;  // the control's size, twips
    double height = 0;
    float twipsX = 0;
    float twipsY = 0;
    double screenTwips = 0;
    double fontDpi = 0;
    int16_t fontMargin = 0;
    QString fontSpacer;
    int16_t regFont = 0;
    int16_t exponentMode = 0;
    qint64 skinPicture = 0;  // the skin picture and the icon painted from (0: none)
    qint64 icon = 0;
    uint64_t shown = 0;      // the picture serial of an image control once it got the picture,
                             // the cache key of a picture box's picture

    bool operator==(const PaintedFrom&) const = default;
};

// A paint as it was asked for: its inputs, with the skin picture and the icon as they were.
struct KeyPaint {
    PaintedFrom from;
    platform::Bitmap skin;
    platform::Bitmap icon;
};

qint64 SurfaceKey(const platform::Bitmap& picture)
{
    return picture.IsNull() ? 0 : picture.Image().cacheKey();
}

KeyPaint PaintOf(const FaceButton& key, int16_t pressed)
{
    KeyPaint paint;
    PaintedFrom& p = paint.from;
    p.key = key;
    p.pressed = pressed;
    p.width = key.Control->Width();
    p.height = key.Control->Height();
    p.twipsX = TwipsPerPixelX;
    p.twipsY = TwipsPerPixelY;
    p.screenTwips = platform::Screen::TwipsPerPixelX();
    p.fontDpi = platform::FontPixelsPerInch();
    p.fontMargin = ButtonFontMargin;
    p.fontSpacer = ButtonFontSpacer;
    p.regFont = RegFont;
    p.exponentMode = ExponentMode;
    if (key.HasSkinPicture == 1 && key.SkinPicture)
        paint.skin = key.SkinPicture->Picture();
    if (key.IconMode == -1 && key.Icon)
        paint.icon = key.Icon->Picture();
    p.skinPicture = SurfaceKey(paint.skin);
    p.icon = SurfaceKey(paint.icon);
    if (const auto* image = dynamic_cast<const platform::Image*>(key.Control))
        p.shown = image->PictureSerial();
    return paint;
}

// The settings that the text drawing reads, as they were when a paint was asked for, while a
// picture made later is painted.
class PaintSettings {
public:
    explicit PaintSettings(const PaintedFrom& from)
        : regFont_(RegFont), exponentMode_(ExponentMode), fontDpi_(platform::FontPixelsPerInch())
    {
        RegFont = from.regFont;
        ExponentMode = from.exponentMode;
        platform::SetFontPixelsPerInch(from.fontDpi);
    }
    ~PaintSettings()
    {
        RegFont = regFont_;
        ExponentMode = exponentMode_;
        platform::SetFontPixelsPerInch(fontDpi_);
    }
    PaintSettings(const PaintSettings&) = delete;
    PaintSettings& operator=(const PaintSettings&) = delete;

private:
    int16_t regFont_;
    int16_t exponentMode_;
    double fontDpi_;
};

// Steps 1 to 10: the key's image, built off-screen. A transparent key takes its background from
// `behind` at `at` (pixels).
platform::Bitmap PaintKeyPicture(const KeyPaint& paint, const platform::DeviceContext* behind, QPoint at)
{
    const PaintedFrom& in = paint.from;
    FaceButton key = in.key;
    const int16_t pressed = in.pressed;
    const double Wr = in.width / in.twipsX;
    const double Hr = in.height / in.twipsY;
    const int W = N(Wr);
    const int H = N(Hr);
    TaskBarStore& bar = TaskBar();
    const int32_t light = pressed != 0 ? key.BevelColor2 : key.BevelColor1;
    const int32_t dark = pressed != 0 ? key.BevelColor1 : key.BevelColor2;
    const int p = pressed != 0 ? 1 : 0;

    bar.PicTemp = platform::Bitmap(W, H, platform::RGB(240, 240, 240));
    platform::DeviceContext dc(bar.PicTemp);
    if (key.Transparent == 1) {
        if (behind)
            platform::BitBlt(dc, 0, 0, W, H, *behind, at.x(), at.y(), platform::SRCCOPY);
    } else if (key.Transparent == 0) {
        Raster image(bar.PicTemp.Image());
        PaintFace(image, key, W, H, Wr, Hr);
        if (key.HasSkinPicture == 1 && key.SkinPicture) {
            bar.PicSource = paint.skin;
            if (!bar.PicSource.IsNull()) {
                dc.SetStretchBltMode(platform::COLORONCOLOR);
                platform::StretchBlt(dc, 0, 0, W, H, platform::DeviceContext(bar.PicSource), 0, 0,
                                     bar.PicSource.Width(), bar.PicSource.Height());
            }
        }
        Raster finish(bar.PicTemp.Image());
        PaintFrame(finish, W, H);
        PaintBevel(finish, key, light, dark, W, H);
    }
    if (!key.Caption.isEmpty())
        PaintCaption(dc, key, p, H, Wr, in.fontMargin, in.fontSpacer);
    if (key.IconMode == -1)
        PaintIcon(dc, key, paint.icon, p, H, Wr);
    PaintTint(key, pressed, dc, W, H);
    // The next paint makes a new work picture: the control may keep this one.
    return bar.PicTemp;
}

std::unordered_map<const platform::Control*, PaintedFrom>& PaintedKeys()
{
    static std::unordered_map<const platform::Control*, PaintedFrom> painted;
    static const platform::FreshStart freshPainted(painted);
    return painted;
}

// True when the image control already shows (or will make) what this paint would give it.
bool Shows(const platform::Image& image, const PaintedFrom& from)
{
    const auto it = PaintedKeys().find(&image);
    return it != PaintedKeys().end() && it->second == from;
}

// True when the picture box shows the picture this paint would give it, and nothing else: no
// drawing on it since (which setting the picture again would clear).
bool Shows(const platform::PictureBox& box, PaintedFrom from)
{
    const auto it = PaintedKeys().find(&box);
    if (it == PaintedKeys().end())
        return false;
    from.shown = it->second.shown;
    return it->second == from && box.ShowsOnlyPicture(qint64(from.shown));
}

// Notes what the control now shows: what it was painted from, with the image control's new
// picture serial or the picture box's picture.
void NotePainted(const platform::Control& control, PaintedFrom from, uint64_t shown)
{
    auto& painted = PaintedKeys();
    // Controls come and go with their windows; the notes of gone ones are only dropped here.
    if (painted.size() > 4096)
        painted.clear();
    from.shown = shown;
    painted[&control] = std::move(from);
}

void NotePainted(const platform::Image& image, PaintedFrom from)
{
    NotePainted(image, std::move(from), image.PictureSerial());
}

// Repaints in the latched look (pressed when Pressed is 1).
void RepaintLatched(FaceButton& key, int16_t paintMode)
{
    DrawFaceButton(key, key.Pressed == 1 ? int16_t(1) : int16_t(0), paintMode);
}

}  // namespace

int RampValue(int channel, double step, double span, double offset)
{
    const double denominator = offset + span;
    if (span == 0 || denominator == 0)
        return channel;
    const double v = 255 - std::floor((255 - channel) * ((offset + step) / denominator));
    return static_cast<int>(std::clamp(v, 0.0, 255.0));
}

void SplitColor(int32_t colour, int& red, int& green, int& blue)
{
    const uint32_t c = static_cast<uint32_t>(colour) & 0xFFFFFFu;
    red = static_cast<int>((c >> 16) & 0xFF);
    green = static_cast<int>((c >> 8) & 0xFF);
    blue = static_cast<int>(c & 0xFF);
}

bool ClampByte(int32_t value, int& byte)
{
    if (value < 0)
        return false;
    byte = value < 256 ? value : 255;
    return true;
}

void DrawLine(platform::DeviceContext& dc, int x1, int y1, int x2, int y2)
{
    platform::MoveToEx(dc, x1, y1);
    platform::LineTo(dc, x2, y2);
}

void StretchPicture(platform::DeviceContext& target, const platform::DeviceContext& source)
{
    target.SetStretchBltMode(platform::COLORONCOLOR);
    platform::StretchBlt(target, 0, 0, target.Picture().Width(), target.Picture().Height(), source, 0, 0,
                         source.Picture().Width(), source.Picture().Height());
}

double FitCaptionFont(const FaceButton& key, platform::DeviceContext& dc, const QString& text, double size,
                      int32_t colour, const QString& fontName, int16_t fontBold, int16_t fontItalic)
{
    const double width = key.Control ? key.Control->Width() / TwipsPerPixelX : 0;
    return FitCaptionToWidth(width, dc, text, size, colour, fontName, fontBold, fontItalic);
}

void DrawFaceButton(FaceButton& key, int16_t pressed, int16_t)
{
    if (!key.Control || TwipsPerPixelX == 0 || TwipsPerPixelY == 0)
        return;
    // A key of no size has nothing to show (and its gradient would have no span).
    if (N(key.Control->Width() / TwipsPerPixelX) <= 0 || N(key.Control->Height() / TwipsPerPixelY) <= 0)
        return;
    const KeyPaint paint = PaintOf(key, pressed);
    auto* image = dynamic_cast<platform::Image*>(key.Control);
    auto* box = dynamic_cast<platform::PictureBox*>(key.Control);
    // A released key painted from its own face (not from the surface behind it, which can change
    // unseen) and without a pending tint: a control that shows it already keeps its picture, and
    // an image control that stretches its picture makes it only when it is shown or read. So a
    // key on a closed panel is not painted before the panel opens, and of the paints asked for
    // meanwhile only the last is made. The picture boxes of the panels are painted at once,
    // since setting their picture also clears what was drawn on them.
    const bool plain = pressed == 0 && key.HighlightOnce != 1 && key.Transparent != 1;
    if (box && plain && Shows(*box, paint.from))
        return;
    if (image && plain) {
        if (Shows(*image, paint.from))
            return;
        if (image->Stretch()) {
            image->SetPictureSource([paint] {
                const PaintSettings settings(paint.from);
                return PaintKeyPicture(paint, nullptr, QPoint());
            });
            NotePainted(*image, paint.from);
            return;
        }
    }
    const platform::DeviceContext* behind = nullptr;
    QPoint at;
    if (key.Transparent == 1) {
        behind = ParentSurface(key.Parent);
        if (!behind)
            return;
        at = QPoint(N(key.Control->Left() / TwipsPerPixelX), N(key.Control->Top() / TwipsPerPixelY));
    }
    const platform::Bitmap picture = PaintKeyPicture(paint, behind, at);
    // The tint of a pressed key or of a highlighted one is spent with this paint.
    if (pressed == 1 || key.HighlightOnce == 1)
        key.HighlightOnce = 0;
    ShowPicture(key.Control, picture);
    if (image)
        NotePainted(*image, paint.from);
    else if (box)
        NotePainted(*box, paint.from, uint64_t(SurfaceKey(box->Picture())));
}

bool SetFaceButton(platform::Control* control, FaceButton& key, const QString& caption, int32_t fontSize,
                   int16_t align, int32_t foreColor, int32_t shadowColor, int32_t faceColor, int32_t gradientStyle,
                   int32_t gradientOffset, int32_t bevelWidth, const QString& fontName, int16_t fontBold,
                   int16_t fontItalic, int32_t bevelColor1, int32_t bevelColor2)
{
    constexpr int32_t low = std::numeric_limits<int16_t>::min();
    constexpr int32_t high = std::numeric_limits<int16_t>::max();
    if (gradientStyle < low || gradientStyle > high || bevelWidth < low || bevelWidth > high)
        return false;
    key.Control = control;
    key.Caption = caption;
    key.FontSize = fontSize;
    key.Align = align;
    key.ForeColor = foreColor;
    key.ShadowColor = shadowColor;
    key.FaceColor = faceColor;
    key.GradientStyle = int16_t(gradientStyle);
    key.GradientOffset = gradientOffset;
    key.BevelWidth = int16_t(bevelWidth);
    key.FontName = fontName;
    key.FontBold = fontBold;
    key.FontItalic = fontItalic;
    key.BevelColor1 = bevelColor1;
    key.BevelColor2 = bevelColor2;
    return true;
}

bool InitFaceButton(platform::Control* control, FaceButton& key, const QString& caption, int32_t fontSize,
                    int16_t align, int32_t foreColor, int32_t shadowColor, int32_t faceColor, int32_t gradientStyle,
                    int32_t gradientOffset, int32_t bevelWidth, const QString& fontName, int16_t fontBold,
                    int16_t fontItalic, int32_t bevelColor1, int32_t bevelColor2)
{
    if (!SetFaceButton(control, key, caption, fontSize, align, foreColor, shadowColor, faceColor, gradientStyle,
                       gradientOffset, bevelWidth, fontName, fontBold, fontItalic, bevelColor1, bevelColor2))
        return false;
    DrawFaceButton(key, 0, 0);
    return true;
}

void ButtonDown(FaceButton& key)
{
    ButtonPressState = 1;
    DrawFaceButton(key, ButtonPressState, 0);
    Refresh(key);
}

void ButtonUp(FaceButton& key)
{
    ButtonPressState = 0;
    DrawFaceButton(key, ButtonPressState, 0);
    Refresh(key);
}

void RepaintButton(FaceButton& key, int16_t flag)
{
    DrawFaceButton(key, 0, flag != 0 ? 2 : 0);
}

void HighlightButton(FaceButton& key, int16_t flag, int16_t repaint, int16_t paintMode)
{
    key.HighlightOnce = flag;
    if (repaint == 1)
        RepaintLatched(key, paintMode);
}

void SetFaceButtonBevelWidth(FaceButton& key, int16_t width, int16_t repaint, int16_t paintMode)
{
    key.BevelWidth = width;
    if (repaint == 1)
        RepaintLatched(key, paintMode);
}

namespace {
template <class T>
void StoreAndRepaint(FaceButton& key, T FaceButton::*field, T value, int16_t repaint)
{
    key.*field = value;
    if (repaint != 0)
        DrawFaceButton(key, 0, 0);
}
}  // namespace

void SetFaceButtonFontSize(FaceButton& key, int32_t size, int16_t repaint) { StoreAndRepaint(key, &FaceButton::FontSize, size, repaint); }
void SetFaceButtonFaceColor(FaceButton& key, int32_t colour, int16_t repaint) { StoreAndRepaint(key, &FaceButton::FaceColor, colour, repaint); }
void SetFaceButtonForeColor(FaceButton& key, int32_t colour, int16_t repaint) { StoreAndRepaint(key, &FaceButton::ForeColor, colour, repaint); }
void SetFaceButtonBevelColor1(FaceButton& key, int32_t colour, int16_t repaint) { StoreAndRepaint(key, &FaceButton::BevelColor1, colour, repaint); }
void SetFaceButtonBevelColor2(FaceButton& key, int32_t colour, int16_t repaint) { StoreAndRepaint(key, &FaceButton::BevelColor2, colour, repaint); }
void SetFaceButtonIndent(FaceButton& key, int16_t indent, int16_t repaint) { StoreAndRepaint(key, &FaceButton::Indent, indent, repaint); }

void SetFaceButtonCaption(FaceButton& key, const QString& text, int16_t repaint)
{
    key.Caption = text;
    if (repaint != 0) {
        DrawFaceButton(key, 0, 0);
        Refresh(key);
    }
}

void SetFaceButtonAlign(FaceButton& key, int16_t align) { key.Align = align; }
void SetFaceButtonShadowColor(FaceButton& key, int32_t colour) { key.ShadowColor = colour; }
void SetFaceButtonParent(FaceButton& key, platform::UiObject* parent) { key.Parent = parent; }
bool SetFaceButtonTransparent(FaceButton& key, int32_t flag)
{
    if (flag < std::numeric_limits<int16_t>::min() || flag > std::numeric_limits<int16_t>::max())
        return false;
    key.Transparent = int16_t(flag);
    return true;
}
void SetFaceButtonIcon(FaceButton& key, platform::Image* icon) { key.Icon = icon; }
void SetFaceButtonIconMode(FaceButton& key, int16_t mode) { key.IconMode = mode; }
void SetFaceButtonHasSkinPicture(FaceButton& key, int16_t flag) { key.HasSkinPicture = flag; }
void SetFaceButtonSkinPicture(FaceButton& key, platform::Image* picture) { key.SkinPicture = picture; }
void StoreFaceButtonBevelWidth(FaceButton& key, int16_t width) { key.BevelWidth = width; }

void SetLampState(FaceButton& key, int16_t state)
{
    switch (state) {
    case 0:
        key.FaceColor = 0x001D01;
        key.BevelColor1 = 0x010080;
        key.BevelColor2 = 0x010096;
        break;
    case 1:
        key.FaceColor = 0x14FF12;
        key.BevelColor1 = 0xC0C0C0;
        key.BevelColor2 = 0xFFFFFF;
        break;
    case 2:
        key.FaceColor = 0x014401;
        key.BevelColor1 = 0xC0C0C0;
        key.BevelColor2 = 0xC0C0C0;
        break;
    default:
        break;
    }
    DrawFaceButton(key, 0, 0);
}

void SetLampLit(FaceButton& key, int16_t lit)
{
    SetLampState(key, lit != 0 ? 1 : 0);
}

void SetHoverColor(int16_t style)
{
    switch (style) {
    case 1:
    case 6:
    case 11: HoverColor = 0xFFFF00; break;
    case 3:
    case 8: HoverColor = 0xFF00FF; break;
    case 4:
    case 9: HoverColor = 0xFF; break;
    case 5:
    case 10: HoverColor = 0x80FF80; break;
    default: HoverColor = 0xFF0000; break;
    }
}

int32_t ArrayMin(const std::vector<double>& values)
{
    if (values.empty())
        return 0;
    int32_t result = N(values[0]);
    for (size_t i = 1; i < values.size(); ++i) {
        const int32_t v = N(values[i]);
        if (v < result)
            result = v;
    }
    return result;
}
