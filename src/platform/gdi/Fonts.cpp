#include "platform/gdi/Fonts.h"

#include <QFontMetricsF>
#include <QtGlobal>
#include <clocale>
#include <cmath>
#include <system_error>
#include <thread>

#include <dlfcn.h>

#include "platform/runtime/FreshStart.h"

namespace platform {

namespace {

struct FontNamePair {
    const char16_t* from;
    const char* to;
};

// The fonts the program names and the installed fonts of the same metrics that stand for them.
constexpr FontNamePair kFontNames[] = {
    {u"ＭＳ 明朝", "IPAMincho"},
    {u"標準明朝", "IPAMincho"},
    {u"ＭＳ ゴシック", "IPAGothic"},
    {u"ＭＳ Ｐゴシック", "IPAPGothic"},
    {u"ＭＳ Ｐ明朝", "IPAPMincho"},
    {u"メイリオ", "IPAexGothic"},
    {u"Times New Roman", "Liberation Serif"},
};

double g_pixelsPerInch = 96.0;
const FreshStart freshPixelsPerInch(g_pixelsPerInch);

bool ContainsAny(const QString& name, std::initializer_list<const char16_t*> parts)
{
    for (const char16_t* part : parts)
        if (name.contains(QString::fromUtf16(part), Qt::CaseInsensitive))
            return true;
    return false;
}

}  // namespace

QString MapFontName(const QString& name)
{
    for (const FontNamePair& pair : kFontNames)
        if (name == QString::fromUtf16(pair.from))
            return QString::fromLatin1(pair.to);
    if (ContainsAny(name, {u"明朝", u"Mincho", u"教科書", u"楷書"}))
        return QStringLiteral("IPAPMincho");
    if (ContainsAny(name, {u"ゴシック", u"ｺﾞｼｯｸ", u"Gothic"}))
        return QStringLiteral("IPAexGothic");
    return name;
}

double FontPixelsPerInch()
{
    return g_pixelsPerInch;
}

void SetFontPixelsPerInch(double dpi)
{
    if (dpi > 0)
        g_pixelsPerInch = dpi;
}

namespace {
QFont BaseQFont(const Font& font)
{
    QFont f(MapFontName(font.name));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikeout);
    f.setStyleStrategy(QFont::PreferMatch);
    return f;
}
}  // namespace

int FontPixelSize(const Font& font)
{
    double pixels;
    if (font.height < 0) {
        pixels = -static_cast<double>(font.height);
    } else if (font.height > 0) {
        // A cell height: scale the character height by the font's cell-to-em ratio.
        QFont probe = BaseQFont(font);
        probe.setPixelSize(100);
        const double cell = QFontMetricsF(probe).height();
        pixels = cell > 0 ? font.height * 100.0 / cell : font.height;
    } else {
        pixels = font.size * g_pixelsPerInch / 72.0;
    }
    const int rounded = static_cast<int>(std::lround(pixels));
    return rounded < 1 ? 1 : rounded;
}

QFont ToQFont(const Font& font)
{
    QFont f = BaseQFont(font);
    f.setPixelSize(FontPixelSize(font));
    return f;
}

namespace {
// The thread that reads the font configuration while the toolkit starts. An exit() made before
// it is joined (the toolkit's, during its start) waits for it instead of ending the process by
// std::terminate.
struct ConfigurationLoader {
    std::thread thread;
    ~ConfigurationLoader()
    {
        if (thread.joinable())
            thread.join();
    }
};

std::thread& FontConfigurationLoader()
{
    // Kept across fresh starts: the font configuration is loaded once for the process.
    static ConfigurationLoader loader;
    return loader.thread;
}
}  // namespace

void StartFontConfigurationLoad()
{
    // The locale the toolkit sets as it starts, set first: the reading depends on it.
    std::setlocale(LC_ALL, "");
    // The toolkit takes a start-up notification's id out of the environment as it connects:
    // the reading, which looks variables up, is then left to the toolkit itself.
    if (qEnvironmentVariableIsSet("DESKTOP_STARTUP_ID"))
        return;
    std::thread& loader = FontConfigurationLoader();
    if (loader.joinable())
        return;
    // The toolkit's own fontconfig, loaded with its GUI library: FcInit reads the configuration
    // once for the whole process, and the toolkit's first text then finds it read.
    using InitFunction = int (*)();
    const auto init = reinterpret_cast<InitFunction>(::dlsym(RTLD_DEFAULT, "FcInit"));
    if (!init)
        return;
    try {
        loader = std::thread([init] { init(); });
    } catch (const std::system_error&) {
        // No thread to be had: the toolkit reads the configuration itself when it needs it.
    }
}

void FinishFontConfigurationLoad()
{
    std::thread& loader = FontConfigurationLoader();
    if (loader.joinable())
        loader.join();
}

}  // namespace platform
