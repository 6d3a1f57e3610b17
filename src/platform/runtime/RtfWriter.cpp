// The RTF writer: one fixed, 7-bit shape (see Rtf.h).
#include <QStringList>

#include "platform/runtime/CodePage.h"
#include "platform/runtime/Rtf.h"

namespace platform::rtf {

// The separator goes only between paragraphs, so "a" and "b" give "a", CR LF, "b" with nothing
// after the last one. A document without paragraphs and one with a single empty paragraph both
// give an empty string.
QString Document::PlainText() const
{
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(paragraphs.size()));
    for (const Paragraph& paragraph : paragraphs) {
        QString line;
        for (const Run& run : paragraph)
            line += run.text;
        lines << line;
    }
    return lines.join(QStringLiteral("\r\n"));
}

// Formats are compared field by field, so a difference in protection or background alone starts a
// new run. Empty text is dropped even when its format is new, so this function adds no empty runs.
void AppendRun(Paragraph& paragraph, const QString& text, const CharFormat& format)
{
    if (text.isEmpty())
        return;
    if (!paragraph.empty() && paragraph.back().format == format)
        paragraph.back().text += text;
    else
        paragraph.push_back(Run{text, format});
}

namespace {

// Characters that text work on the RTF treats as formula characters; outside document text
// they are written as hex escapes.
bool IsFormulaCharacter(char16_t c)
{
    switch (c) {
    case u',': case u'.': case u'-': case u'+': case u'*': case u'/':
    case u'(': case u')': case u'<': case u'>': case u'[': case u']':
        return true;
    default:
        return false;
    }
}

// Always two digits, because the reader takes \' only with two hex digits after it: 0x09 becomes
// \'09.
void AppendHexByte(QString& out, uint8_t byte)
{
    static const char digits[] = "0123456789abcdef";
    out += QLatin1String("\\'");
    out += QLatin1Char(digits[byte >> 4]);
    out += QLatin1Char(digits[byte & 15]);
}

// The UTF-16 units of the character at i: 2 for a surrogate pair, else 1.
qsizetype CharLength(const QString& text, qsizetype i)
{
    // The bounds check comes before at(i + 1). A surrogate without its partner counts as one unit
    // and is handled alone.
    return text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
}

// One character (one or two UTF-16 units) beyond ASCII: its code-page bytes when they read back
// as the same character, otherwise \uN? per unit.
void AppendWide(QString& out, const QString& ch)
{
    if (FitsCp932(ch)) {
        const QByteArray bytes = ToCp932(ch);
        if (FromCp932(bytes) == ch) {
            for (const char b : bytes)
                AppendHexByte(out, static_cast<uint8_t>(b));
            return;
        }
    }
    for (const QChar unit : ch) {
        out += QLatin1String("\\u");
        out += QString::number(unit.unicode());
        out += QLatin1Char('?');
    }
}

// Document text.
void AppendText(QString& out, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += QLatin1Char('\\');
            out += QChar(c);
        } else if (c == u'\t') {
            out += QLatin1String("\\tab ");
        } else if (c >= 0x20 && c < 0x7F) {
            out += QChar(c);
        } else if (c < 0x80) {
            // Control characters, CR and LF among them, need the escape: the reader passes over a
            // raw CR or LF, so it would vanish from the text.
            AppendHexByte(out, static_cast<uint8_t>(c));
        } else {
            const qsizetype n = CharLength(text, i);
            AppendWide(out, text.mid(i, n));
            // The loop adds one itself, so only the low half of a surrogate pair is left to skip.
            i += n - 1;
        }
    }
}

// A font name in the font table: the formula characters, ";" and the braces as hex escapes.
void AppendFontName(QString& out, const QString& name)
{
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        if (c < 0x80) {
            // A raw ";" would end the entry in the reader's font table and cut the name short.
            if (c < 0x20 || c == 0x7F || c == u';' || c == u'\\' || c == u'{' || c == u'}' ||
                IsFormulaCharacter(c))
                AppendHexByte(out, static_cast<uint8_t>(c));
            else
                out += QChar(c);
        } else {
            const qsizetype n = CharLength(name, i);
            AppendWide(out, name.mid(i, n));
            i += n - 1;
        }
    }
}

// The fonts and colours of a document, numbered in order of first use. The constructor enters the
// default font first, which makes it font 0 as \deff0 says. Both lookups add what they don't find,
// so a lookup can change the tables.
class Tables {
public:
    explicit Tables(const Document& document)
    {
        FontIndex(document.defaultFont);
        for (const Paragraph& paragraph : document.paragraphs) {
            for (const Run& run : paragraph) {
                FontIndex(run.format.font.isEmpty() ? document.defaultFont : run.format.font);
                if (run.format.color)
                    ColorIndex(*run.format.color);
                if (run.format.back)
                    ColorIndex(*run.format.back);
            }
        }
    }
    int FontIndex(const QString& name)
    {
        const qsizetype i = fonts.indexOf(name);
        if (i >= 0)
            return static_cast<int>(i);
        fonts << name;
        return static_cast<int>(fonts.size() - 1);
    }
    // Entry 0 of the colour table is the automatic colour.
    int ColorIndex(uint32_t color)
    {
        // Positions are shifted by one to leave 0 free: the first colour stored gets 1, which is
        // also the size after the push below.
        for (size_t i = 0; i < colors.size(); ++i)
            if (colors[i] == color)
                return static_cast<int>(i + 1);
        colors.push_back(color);
        return static_cast<int>(colors.size());
    }

    QStringList fonts;
    std::vector<uint32_t> colors;
};

// The state the reader is in, as far as the writer has set it.
struct WrittenState {
    // No table index is -1, so the first run always writes its \fN, even for font 0.
    int font = -1;
    int32_t twips = 0;
    bool bold = false;
    bool italic = false;
    bool strike = false;
    uint8_t underline = UnderlineNone;
    bool protect = false;
    int color = 0;
    int back = 0;
};

// A negative parameter means that none is written. The closing blank belongs to the word: without
// it, bold text starting with "0" would read as \b0.
void Word(QString& out, const char* word, int64_t parameter = -1)
{
    out += QLatin1Char('\\');
    out += QLatin1String(word);
    if (parameter >= 0)
        out += QString::number(parameter);
    out += QLatin1Char(' ');
}

// Writes only what differs from the state left by the previous run. The state carries over from
// one paragraph to the next, which holds because the body has no groups and the reader keeps the
// format across \par.
void AppendFormat(QString& out, const CharFormat& format, const QString& defaultFont, Tables& tables,
                  WrittenState& state)
{
    const int font = tables.FontIndex(format.font.isEmpty() ? defaultFont : format.font);
    if (font != state.font) {
        Word(out, "f", font);
        state.font = font;
    }
    // 210 twips give \fs21, which the reader multiplies by 10 to get 210 again; 214 also gives
    // \fs21 and so comes back as 210.
    if (format.twips != state.twips) {
        // Half points, rounded; \fs0 goes back to the reader's default size.
        Word(out, "fs", format.twips > 0 ? (format.twips + 5) / 10 : 0);
        state.twips = format.twips;
    }
    if (format.bold != state.bold)
        Word(out, format.bold ? "b" : "b0");
    if (format.italic != state.italic)
        Word(out, format.italic ? "i" : "i0");
    if (format.underline != state.underline) {
        switch (format.underline) {
        case UnderlineNone: Word(out, "ulnone"); break;
        case UnderlineSingle: Word(out, "ul"); break;
        default: Word(out, "uld"); break;
        }
    }
    if (format.strike != state.strike)
        Word(out, format.strike ? "strike" : "strike0");
    if (format.protect != state.protect)
        Word(out, format.protect ? "protect" : "protect0");
    // Index 0 is the empty first entry of the colour table, which the reader returns as nullopt,
    // so \highlight0 and \cf0 remove a colour set earlier.
    const int back = format.back ? tables.ColorIndex(*format.back) : 0;
    if (back != state.back)
        Word(out, "highlight", back);
    const int color = format.color ? tables.ColorIndex(*format.color) : 0;
    if (color != state.color)
        Word(out, "cf", color);
    state.bold = format.bold;
    state.italic = format.italic;
    state.underline = format.underline;
    state.strike = format.strike;
    state.protect = format.protect;
    state.back = back;
    state.color = color;
}

}  // namespace

QString Write(const Document& document)
{
    Tables tables(document);
    QString body;
    WrittenState state;
    for (const Paragraph& paragraph : document.paragraphs) {
        for (const Run& run : paragraph) {
            AppendFormat(body, run.format, document.defaultFont, tables, state);
            AppendText(body, run.text);
        }
        // The last paragraph gets its \par too, so each paragraph, even an empty one, reads back
        // as one. The reader ignores the CR LF.
        body += QLatin1String("\\par\r\n");
    }

    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl");
    for (qsizetype i = 0; i < tables.fonts.size(); ++i) {
        // The character set has to precede the name: the reader uses it to decode the name's hex
        // bytes, and later those of text in this font.
        out += QLatin1String("{\\f") + QString::number(i) + QLatin1String("\\fnil\\fcharset128 ");
        AppendFontName(out, tables.fonts.at(i));
        out += QLatin1String(";}");
    }
    out += QLatin1String("}\r\n");
    if (!tables.colors.empty()) {
        out += QLatin1String("{\\colortbl ;");
        // Red is the lowest byte of a COLORREF: 0x000080FF gives \red255\green128\blue0.
        for (const uint32_t c : tables.colors) {
            out += QLatin1String("\\red") + QString::number(c & 0xFF) + QLatin1String("\\green") +
                   QString::number((c >> 8) & 0xFF) + QLatin1String("\\blue") +
                   QString::number((c >> 16) & 0xFF) + QLatin1Char(';');
        }
        out += QLatin1String("}\r\n");
    }
    out += QLatin1String("\\viewkind4\\uc1\\pard ");
    out += body;
    out += QLatin1Char('}');
    return out;
}

}  // namespace platform::rtf
