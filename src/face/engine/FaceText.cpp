#include "face/engine/FaceText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QHash>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "common/Settings.h"
#include "common/WindowHelpers.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Fonts.h"
#include "platform/runtime/ApplicationEnd.h"
#include "platform/runtime/FreshStart.h"
#include "platform/ui/Form.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/Screen.h"

QString CompletionFontName = QStringLiteral("ＭＳ Ｐゴシック");

// A fresh start puts it back as the program starts with it.
static const platform::FreshStart fresh(CompletionFontName);

namespace {

// Measuring a caption happens many times per paint (the caption fit steps the size down one
// point at a time), and every key paint draws its caption twice: the font and its metrics are
// made once per name, pixel size and style.
struct CachedFont {
    QFont font;
    QFontMetrics metrics;
};

const CachedFont& CachedFontOf(const platform::Font& font)
{
    struct Key {
        QString name;
        int pixels;
        bool bold;
        bool italic;
        bool operator==(const Key& o) const
        {
            return pixels == o.pixels && bold == o.bold && italic == o.italic && name == o.name;
        }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const
        {
            return qHash(k.name) ^ (size_t(k.pixels) << 2) ^ (k.bold ? 1 : 0) ^ (k.italic ? 2 : 0);
        }
    };
    // Fonts end with the application object, not in an exit handler.
    // Kept across fresh starts: the fonts are those their descriptions make.
    static platform::KeptForRun<std::unordered_map<Key, std::unique_ptr<CachedFont>, KeyHash>> fonts;
    auto& cache = fonts.Get();
    Key key{font.name, platform::FontPixelSize(font), font.bold, font.italic};
    auto it = cache.find(key);
    if (it == cache.end()) {
        if (cache.size() > 2000)
            cache.clear();
        const QFont qfont = platform::ToQFont(font);
        it = cache.emplace(key, std::make_unique<CachedFont>(CachedFont{qfont, QFontMetrics(qfont)})).first;
    }
    return *it->second;
}

const QFontMetrics& MetricsOf(const platform::Font& font)
{
    return CachedFontOf(font).metrics;
}

// Draws texts at cell positions on a device context's picture with one painter.
class TextPainter {
public:
    TextPainter(platform::DeviceContext& dc, const platform::Font& font)
        : dc_(dc), cached_(CachedFontOf(font)), painter_(&dc.Picture().Image())
    {
        painter_.setFont(cached_.font);
    }
    ~TextPainter()
    {
        painter_.end();
        if (!changed_.isEmpty())
            dc_.NotifyChanged(changed_.intersected(QRect(0, 0, dc_.Picture().Width(), dc_.Picture().Height())));
    }
    void Draw(int x, int y, const QString& text)
    {
        painter_.setPen(platform::ToQColor(dc_.TextColor()));
        painter_.drawText(QPoint(x, y + cached_.metrics.ascent()), text);
        // Italic and overhanging glyphs may reach a little beyond the advance width.
        const int slack = cached_.metrics.height() / 2 + 1;
        changed_ |= QRect(x - slack, y, cached_.metrics.horizontalAdvance(text) + 2 * slack, cached_.metrics.height());
    }

private:
    platform::DeviceContext& dc_;
    const CachedFont& cached_;
    QPainter painter_;
    QRect changed_;
};

platform::Font MakeFont(const QString& name, double size, int16_t bold, int16_t italic)
{
    platform::Font font;
    font.name = name;
    font.size = size;
    font.bold = bold != 0;
    font.italic = italic != 0;
    return font;
}

int32_t Width(const platform::Font& font, const QString& text)
{
    return MetricsOf(font).horizontalAdvance(text);
}

// The width of a text drawn one character after the other. A whole text can take less: digits
// next to a Japanese character take the Japanese font's narrower figures.
int32_t CharacterWidth(const platform::Font& font, const QString& text)
{
    int32_t width = 0;
    for (QChar c : text)
        width += Width(font, QString(c));
    return width;
}

// dx of the placement: 0 without a box, else half of what the box has beyond the text (halves
// to even), 0 when it has nothing.
int32_t BoxOffset(int32_t box, int32_t extent)
{
    if (box == 0)
        return 0;
    const int32_t spare = box - extent;
    if (spare <= 0)
        return 0;
    return int32_t(std::nearbyint(spare / 2.0));
}

// Steps 2 to 6 of the placement; false for an empty text.
bool PlaceText(platform::DeviceContext& dc, int32_t& x, int32_t& y, const QString& text, const platform::Font& font,
               int32_t colour, int32_t boxWidth, int32_t boxHeight, bool byCharacter = false)
{
    if (text.isEmpty())
        return false;
    dc.SelectFont(font);
    dc.SetTextColor(platform::ColorRef(colour) & 0xFFFFFFu);
    const QFontMetrics& metrics = MetricsOf(font);
    const int32_t cx = byCharacter ? CharacterWidth(font, text) : metrics.horizontalAdvance(text);
    const int32_t cy = metrics.height();
    const int32_t dx = BoxOffset(boxWidth, cx);
    const int32_t dy = BoxOffset(boxHeight, cy);
    x = x - cx - dx;
    y = y + dy;
    return true;
}

void DrawCharacters(platform::DeviceContext& dc, int32_t& x, int32_t y, const QString& text, const platform::Font& font,
                    int32_t colour)
{
    if (dc.Picture().IsNull())
        return;
    const bool display = colour == DisplayTextColor;
    const bool colours = display && RegFont == 1;
    TextPainter painter(dc, font);
    for (QChar c : text) {
        if (colours)
            dc.SetTextColor(DisplayCharColor(c, text));
        else if (display)
            dc.SetTextColor(platform::RGB(0, 0, 0));
        const QString one(c);
        painter.Draw(x, y, one);
        x += Width(font, one);
    }
}

}  // namespace

double MeasureFontSize(int16_t size)
{
    return ScaleFontSize(size);
}

int32_t DrawFontSize(int32_t size)
{
    const double t = platform::Screen::TwipsPerPixelX();
    return int32_t(std::nearbyint(size + ((size - 12) * 0.06363636363 + 0.81) * (t - 15)));
}

int32_t MeasureText(platform::DeviceContext& dc, const QString& text, int16_t size, int32_t colour,
                    const QString& fontName, int16_t bold, int16_t italic)
{
    const platform::Font font = MakeFont(fontName, MeasureFontSize(size), bold, italic);
    dc.SelectFont(font);
    dc.SetTextColor(platform::ColorRef(colour) & 0xFFFFFFu);
    // A text in the display colour is drawn one character after the other.
    return colour == DisplayTextColor ? CharacterWidth(font, text) : Width(font, text);
}

int32_t MeasureText(platform::PictureBox& picture, const QString& text, int16_t size, int32_t colour,
                    const QString& fontName, int16_t bold, int16_t italic)
{
    return MeasureText(picture.hDC(), text, size, colour, fontName, bold, italic);
}

int32_t MeasureFormText(platform::Form& form, const QString& text, int16_t size, int32_t colour,
                        const QString& fontName, int16_t bold, int16_t italic)
{
    // A form's texts are drawn one character after the other (DrawTextAt).
    platform::DeviceContext& dc = form.hDC();
    MeasureText(dc, text, size, colour, fontName, bold, italic);
    return CharacterWidth(MakeFont(fontName, MeasureFontSize(size), bold, italic), text);
}

void DrawControlText(platform::DeviceContext& dc, int32_t& x, int32_t& y, const QString& text, int16_t size,
                     int32_t colour, const QString& fontName, int16_t bold, int16_t italic, int32_t boxWidth,
                     int32_t boxHeight)
{
    const platform::Font font = MakeFont(fontName, int16_t(DrawFontSize(size)), bold, italic);
    if (!PlaceText(dc, x, y, text, font, colour, boxWidth, boxHeight) || dc.Picture().IsNull())
        return;
    TextPainter(dc, font).Draw(x, y, text);
}

void DrawControlTextColored(platform::DeviceContext& dc, int32_t& x, int32_t& y, const QString& text,
                            int16_t size, int32_t colour, const QString& fontName, int16_t bold,
                            int16_t italic, int32_t boxWidth, int32_t boxHeight)
{
    const platform::Font font = MakeFont(fontName, int16_t(DrawFontSize(size)), bold, italic);
    if (!PlaceText(dc, x, y, text, font, colour, boxWidth, boxHeight, true))
        return;
    DrawCharacters(dc, x, y, text, font, colour);
}

void DrawTextAt(platform::Form& form, int32_t& x, int32_t& y, const QString& text, int32_t size, int32_t colour,
                const QString& fontName, int16_t bold, int16_t italic, int32_t boxWidth, int32_t boxHeight)
{
    platform::DeviceContext& dc = form.hDC();
    const platform::Font font = MakeFont(fontName, DrawFontSize(size), bold, italic);
    if (!PlaceText(dc, x, y, text, font, colour, boxWidth, boxHeight, true))
        return;
    DrawCharacters(dc, x, y, text, font, colour);
}

platform::ColorRef DisplayCharColor(QChar c, const QString& text)
{
    const platform::ColorRef blue = platform::RGB(0, 0, 192);
    const platform::ColorRef red = platform::RGB(192, 0, 0);
    const platform::ColorRef black = platform::RGB(0, 0, 0);
    if (c == u',' || c == u'\'')
        return blue;
    if (c == u'.' || c == u'-' || c == u'!' || c == u'?')
        return red;
    if (c == u'日' || c == u'時' || c == u'間' || c == u'分' || c == u'秒')
        return blue;
    if (c == u'E') {
        const bool exponentText = !text.startsWith(u'O') && !text.startsWith(u'e') && !text.startsWith(u'E');
        return ExponentMode == 1 && exponentText ? blue : black;
    }
    return black;
}

int16_t DigitHeight(const platform::UiObject& control)
{
    const platform::Font font = MakeFont(CompletionFontName, control.FontSize(), 0, 0);
    return int16_t(MetricsOf(font).height());
}
