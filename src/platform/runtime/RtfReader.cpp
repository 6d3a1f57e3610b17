// The RTF reader: a loop over the characters with an explicit stack of groups (no recursion).
#include <QByteArray>
#include <QHash>
#include <algorithm>
#include <array>
#include <utility>

#include "platform/runtime/CodePage.h"
#include "platform/runtime/Rtf.h"

namespace platform::rtf {

namespace {

// Where the characters of a group go.
enum class Destination : uint8_t {
    Body,        // document text
    FontTable,   // {\fonttbl ...}
    ColorTable,  // {\colortbl ...}
    Skip,        // everything else that holds no document text
};

// The kinds of text that \loch, \hich, \dbch and \rtlch say the following characters are.
// \ab and \ai (associated bold and italic) set bold and italic for the kind of text selected
// when they appear; text of a kind without them takes the plain \b and \i.
enum TextKind : uint8_t {
    LowText,     // \loch: single-byte characters 0x00 to 0x7F (the default)
    HighText,    // \hich: single-byte characters 0x80 to 0xFF
    DoubleText,  // \dbch: double-byte characters
    RtlText,     // \rtlch: right-to-left text, whichever of the three above it is
    kTextKinds
};

// What a group carries: its destination and the character format in force.
struct GroupState {
    Destination destination = Destination::Body;
    int font = -1;  // -1: the default font
    CharFormat format;
    int unicodeSkip = 1;  // \ucN
    TextKind byteKind = LowText;  // the last of \loch, \hich and \dbch
    bool rtl = false;             // \rtlch (true) or \ltrch (false)
    std::array<std::optional<bool>, kTextKinds> associatedBold;
    std::array<std::optional<bool>, kTextKinds> associatedItalic;
    TextKind Kind() const { return rtl ? RtlText : byteKind; }
};

// The Windows code page of a font's character set; 0 for the character sets that name none
// (1 "default", 2 "symbol" and every other one), whose text follows the document's code page.
int CodePageOfCharset(int32_t charset)
{
    switch (charset) {
    case 0: return 1252;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: return 0;
    }
}

struct FontEntry {
    QString name;
    int charset = -1;
};

// Destinations without document text that are skipped even without "\*".
bool IsSkippedDestination(const QString& word)
{
    static const char* const kWords[] = {
        "info", "stylesheet", "pict", "object", "header", "headerl", "headerr", "headerf",
        "footer", "footerl", "footerr", "footerf", "footnote", "fldinst", "filetbl", "revtbl",
        "listtable", "listoverridetable", "rsidtbl", "xe", "tc", "nonshppict", "template",
        "private", "userprops", "docvar", "author", "operator", "title", "subject", "keywords",
        "comment", "doccomm", "annotation", "atnid", "atnauthor", "pn", "bkmkstart", "bkmkend",
        "objdata", "themedata", "datastore", "generator", "xmlnstbl", "latentstyles"};
    for (const char* w : kWords)
        if (word == QLatin1String(w))
            return true;
    return false;
}

// Underline words and the kind they give; -1 for a word that is no underline word.
int UnderlineOf(const QString& word, bool hasParameter, int32_t parameter)
{
    if (word == QLatin1String("ul"))
        return hasParameter && parameter == 0 ? UnderlineNone : UnderlineSingle;
    if (word == QLatin1String("ulnone"))
        return UnderlineNone;
    static const char* const kBroken[] = {"uld", "uldash", "uldashd", "uldashdd", "ulwave",
                                          "ulhwave", "ululdbwave", "ulthd", "ulthdash",
                                          "ulthdashd", "ulthdashdd", "ulldash", "ulthldash"};
    for (const char* w : kBroken)
        if (word == QLatin1String(w))
            return hasParameter && parameter == 0 ? UnderlineNone : UnderlineBroken;
    if (word == QLatin1String("uldb") || word == QLatin1String("ulth") || word == QLatin1String("ulw"))
        return hasParameter && parameter == 0 ? UnderlineNone : UnderlineSingle;
    return -1;
}

bool IsHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

int HexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u <= u'9')
        return u - u'0';
    if (u >= u'a')
        return u - u'a' + 10;
    return u - u'A' + 10;
}

bool IsLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

bool IsDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Bytes in hex (\'xx) waiting to become characters, and whether they end with a lead byte that
// still waits for its trail byte. A plain character after such a lead byte is its trail byte, so
// the reader asks this at every plain character: the answer is kept as the bytes come, for each
// double-byte code page (the code page in force may change before the bytes become text), and
// costs nothing however many bytes are waiting. Every other code page has no lead bytes.
class PendingBytes {
public:
    bool IsEmpty() const { return bytes_.isEmpty(); }

    void Append(char byte)
    {
        bytes_ += byte;
        // A byte after an open lead byte is its trail byte, whatever its value; any other byte
        // opens a character when it is a lead byte.
        for (size_t k = 0; k < kDoubleByte.size(); ++k)
            open_[k] = !open_[k] && IsLeadByteOf(kDoubleByte[k], static_cast<uint8_t>(byte));
    }

    // The bytes, leaving none behind.
    QByteArray Take()
    {
        open_ = {};
        return std::exchange(bytes_, QByteArray());
    }

    bool EndsWithOpenLeadByte(int codePage) const
    {
        for (size_t k = 0; k < kDoubleByte.size(); ++k)
            if (kDoubleByte[k] == codePage)
                return open_[k];
        return false;
    }

private:
    static constexpr std::array<int, 4> kDoubleByte{932, 936, 949, 950};
    QByteArray bytes_;
    std::array<bool, kDoubleByte.size()> open_{};
};

class Reader {
public:
    Reader(const QString& text, const ReadLimits& limits) : text_(text), limits_(limits) {}

    std::optional<Document> Run()
    {
        qsizetype i = 0;
        while (i < text_.size() && (text_.at(i).isSpace()))
            ++i;
        if (!text_.mid(i, 5).startsWith(QLatin1String("{\\rtf")))
            return std::nullopt;
        pos_ = i;
        Parse();
        FlushBytes();
        FlushText();
        if (!paragraph_.empty())
            document_.paragraphs.push_back(paragraph_);
        auto font = fonts_.find(defaultFont_);
        if (font != fonts_.end())
            document_.defaultFont = font->name;
        // Text read before the font table was known takes the default font.
        for (Paragraph& paragraph : document_.paragraphs) {
            Paragraph joined;
            for (rtf::Run& run : paragraph) {
                if (run.format.font.isEmpty())
                    run.format.font = document_.defaultFont;
                AppendRun(joined, run.text, run.format);
            }
            paragraph = std::move(joined);
        }
        return document_;
    }

private:
    GroupState& State() { return stack_.back(); }

    void Parse()
    {
        const qsizetype n = text_.size();
        while (pos_ < n) {
            const QChar c = text_.at(pos_);
            if (overflow_ > 0) {
                // Inside groups nested too deep: only the braces count.
                if (c == QLatin1Char('\\'))
                    pos_ += 2;
                else {
                    if (c == QLatin1Char('{'))
                        ++overflow_;
                    else if (c == QLatin1Char('}'))
                        --overflow_;
                    ++pos_;
                }
                continue;
            }
            if (c == QLatin1Char('{')) {
                ++pos_;
                OpenGroup();
            } else if (c == QLatin1Char('}')) {
                ++pos_;
                if (!CloseGroup())
                    return;  // the document's own group has ended
            } else if (c == QLatin1Char('\\')) {
                ++pos_;
                ControlSequence();
            } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                ++pos_;
            } else {
                ++pos_;
                Character(c);
            }
        }
    }

    void OpenGroup()
    {
        pendingSkip_ = 0;
        if (static_cast<int>(stack_.size()) >= limits_.maxDepth) {
            overflow_ = 1;
            return;
        }
        FlushBytes();
        if (stack_.empty())
            stack_.push_back(GroupState());
        else
            stack_.push_back(State());
        ignorable_ = false;
    }

    // False when the outermost group closed.
    bool CloseGroup()
    {
        pendingSkip_ = 0;
        FlushBytes();
        if (stack_.empty())
            return false;
        const Destination closing = State().destination;
        if (closing == Destination::FontTable)
            EndFontEntry();
        FlushText();
        stack_.pop_back();
        return !stack_.empty();
    }

    void ControlSequence()
    {
        if (pos_ >= text_.size())
            return;
        const QChar c = text_.at(pos_);
        if (IsLetter(c)) {
            const qsizetype start = pos_;
            while (pos_ < text_.size() && IsLetter(text_.at(pos_)))
                ++pos_;
            const QString word = text_.mid(start, pos_ - start);
            bool hasParameter = false;
            bool negative = false;
            int64_t value = 0;
            if (pos_ < text_.size() && text_.at(pos_) == QLatin1Char('-') && pos_ + 1 < text_.size() &&
                IsDigit(text_.at(pos_ + 1))) {
                negative = true;
                ++pos_;
            }
            while (pos_ < text_.size() && IsDigit(text_.at(pos_))) {
                hasParameter = true;
                value = std::min<int64_t>(value * 10 + (text_.at(pos_).unicode() - u'0'), 1LL << 40);
                ++pos_;
            }
            if (pos_ < text_.size() && text_.at(pos_) == QLatin1Char(' '))
                ++pos_;
            const int64_t clamped = std::clamp<int64_t>(negative ? -value : value, INT32_MIN, INT32_MAX);
            ControlWord(word, hasParameter, static_cast<int32_t>(clamped));
            return;
        }
        ++pos_;
        if (c == QLatin1Char('\'')) {
            if (pos_ + 1 < text_.size() && IsHexDigit(text_.at(pos_)) && IsHexDigit(text_.at(pos_ + 1))) {
                const int byte = HexValue(text_.at(pos_)) * 16 + HexValue(text_.at(pos_ + 1));
                pos_ += 2;
                if (pendingSkip_ > 0) {
                    --pendingSkip_;
                    return;
                }
                Byte(static_cast<char>(byte));
            }
            return;
        }
        if (c == QLatin1Char('*')) {
            ignorable_ = true;
            return;
        }
        if (stack_.empty())
            return;
        switch (c.unicode()) {
        case u'\\':
        case u'{':
        case u'}':
            Character(c);
            break;
        case u'~':
            Character(QChar(0x00A0));
            break;
        case u'_':
            Character(QChar(0x2011));
            break;
        case u'\r':
        case u'\n':
            if (State().destination == Destination::Body)
                EndParagraph();
            break;
        default:
            break;  // "\-" and other symbols hold no text
        }
    }

    void ControlWord(const QString& word, bool hasParameter, int32_t parameter)
    {
        if (stack_.empty())
            return;
        if (word == QLatin1String("bin")) {
            // Binary data: skipped whole.
            const qsizetype skip = hasParameter && parameter > 0 ? parameter : 0;
            pos_ = std::min<qsizetype>(text_.size(), pos_ + skip);
            return;
        }
        if (pendingSkip_ > 0) {
            --pendingSkip_;
            return;
        }
        GroupState& state = State();
        const bool ignorable = ignorable_;
        ignorable_ = false;
        if (word == QLatin1String("fonttbl")) {
            FlushText();
            state.destination = Destination::FontTable;
            return;
        }
        if (word == QLatin1String("colortbl")) {
            FlushText();
            state.destination = Destination::ColorTable;
            return;
        }
        if (IsSkippedDestination(word)) {
            FlushText();
            state.destination = Destination::Skip;
            return;
        }
        switch (state.destination) {
        case Destination::Skip:
            return;
        case Destination::FontTable:
            if (ignorable) {
                // {\*\panose ...}, {\*\falt ...}: no part of the name.
                state.destination = Destination::Skip;
                return;
            }
            FontTableWord(word, hasParameter, parameter);
            return;
        case Destination::ColorTable:
            if (ignorable) {
                state.destination = Destination::Skip;
                return;
            }
            if (word == QLatin1String("red"))
                red_ = std::clamp(parameter, 0, 255), colorSeen_ = true;
            else if (word == QLatin1String("green"))
                green_ = std::clamp(parameter, 0, 255), colorSeen_ = true;
            else if (word == QLatin1String("blue"))
                blue_ = std::clamp(parameter, 0, 255), colorSeen_ = true;
            return;
        case Destination::Body:
            break;
        }
        if (BodyWord(word, hasParameter, parameter))
            return;
        if (ignorable) {
            // An unknown destination marked "\*": everything in the group is skipped.
            FlushText();
            state.destination = Destination::Skip;
        }
    }

    void FontTableWord(const QString& word, bool hasParameter, int32_t parameter)
    {
        if (word == QLatin1String("f") && hasParameter) {
            EndFontEntry();
            fontNumber_ = parameter;
        } else if (word == QLatin1String("fcharset") && hasParameter) {
            fontCharset_ = parameter;
        } else if (word == QLatin1String("u") && hasParameter) {
            const int32_t unit = parameter < 0 ? parameter + 65536 : parameter;
            AppendChar(QChar(static_cast<char16_t>(unit & 0xFFFF)));
            pendingSkip_ = State().unicodeSkip;
        }
    }

    void EndFontEntry()
    {
        FlushBytes();
        if (fontNumber_ >= 0 && !fonts_.contains(fontNumber_)) {
            QString name = fontName_.trimmed();
            fonts_.insert(fontNumber_, FontEntry{name, fontCharset_});
        }
        fontNumber_ = -1;
        fontCharset_ = -1;
        fontName_.clear();
    }

    // A control word of document text; false when it is none that the reader knows.
    bool BodyWord(const QString& word, bool hasParameter, int32_t parameter)
    {
        GroupState& state = State();
        CharFormat& f = state.format;
        const bool on = !hasParameter || parameter != 0;
        auto change = [&](auto& field, auto value) {
            if (field != value) {
                FlushText();
                field = value;
            }
        };
        if (word == QLatin1String("par") || word == QLatin1String("line") || word == QLatin1String("sect") ||
            word == QLatin1String("page") || word == QLatin1String("row")) {
            EndParagraph();
        } else if (word == QLatin1String("tab") || word == QLatin1String("cell")) {
            Character(QLatin1Char('\t'));
        } else if (word == QLatin1String("u") && hasParameter) {
            FlushBytes();
            const int32_t unit = parameter < 0 ? parameter + 65536 : parameter;
            AppendChar(QChar(static_cast<char16_t>(unit & 0xFFFF)));
            pendingSkip_ = state.unicodeSkip;
        } else if (word == QLatin1String("uc")) {
            state.unicodeSkip = std::clamp(hasParameter ? parameter : 1, 0, 16);
        } else if (word == QLatin1String("emdash")) {
            Character(QChar(0x2014));
        } else if (word == QLatin1String("endash")) {
            Character(QChar(0x2013));
        } else if (word == QLatin1String("bullet")) {
            Character(QChar(0x2022));
        } else if (word == QLatin1String("lquote")) {
            Character(QChar(0x2018));
        } else if (word == QLatin1String("rquote")) {
            Character(QChar(0x2019));
        } else if (word == QLatin1String("ldblquote")) {
            Character(QChar(0x201C));
        } else if (word == QLatin1String("rdblquote")) {
            Character(QChar(0x201D));
        } else if (word == QLatin1String("plain")) {
            FlushText();
            const int unicodeSkip = state.unicodeSkip;
            const Destination destination = state.destination;
            state = GroupState();
            state.unicodeSkip = unicodeSkip;
            state.destination = destination;
        } else if (word == QLatin1String("loch")) {
            change(state.byteKind, LowText);
        } else if (word == QLatin1String("hich")) {
            change(state.byteKind, HighText);
        } else if (word == QLatin1String("dbch")) {
            change(state.byteKind, DoubleText);
        } else if (word == QLatin1String("rtlch")) {
            change(state.rtl, true);
        } else if (word == QLatin1String("ltrch")) {
            change(state.rtl, false);
        } else if (word == QLatin1String("ab")) {
            change(state.associatedBold[state.Kind()], std::optional<bool>(on));
        } else if (word == QLatin1String("ai")) {
            change(state.associatedItalic[state.Kind()], std::optional<bool>(on));
        } else if (word == QLatin1String("f") && hasParameter) {
            change(state.font, parameter);
        } else if (word == QLatin1String("fs")) {
            change(f.twips, hasParameter && parameter > 0 ? std::min(parameter, 3276) * 10 : 0);
        } else if (word == QLatin1String("b")) {
            change(f.bold, on);
        } else if (word == QLatin1String("i")) {
            change(f.italic, on);
        } else if (word == QLatin1String("strike") || word == QLatin1String("striked")) {
            change(f.strike, on);
        } else if (word == QLatin1String("protect")) {
            change(f.protect, on);
        } else if (word == QLatin1String("cf")) {
            change(f.color, ColorAt(hasParameter ? parameter : 0));
        } else if (word == QLatin1String("highlight") || word == QLatin1String("cb") ||
                   word == QLatin1String("chcbpat")) {
            change(f.back, ColorAt(hasParameter ? parameter : 0));
        } else if (word == QLatin1String("deff") && hasParameter) {
            defaultFont_ = parameter;
        } else if (word == QLatin1String("ansicpg") && hasParameter) {
            codePage_ = parameter;
        } else {
            const int underline = UnderlineOf(word, hasParameter, parameter);
            if (underline < 0)
                return false;
            change(f.underline, static_cast<uint8_t>(underline));
        }
        return true;
    }

    std::optional<uint32_t> ColorAt(int32_t index) const
    {
        if (index < 0 || index >= static_cast<int32_t>(colors_.size()))
            return std::nullopt;
        return colors_[static_cast<size_t>(index)];
    }

    void Character(QChar c)
    {
        if (stack_.empty())
            return;
        const Destination destination = State().destination;
        if (destination == Destination::ColorTable) {
            if (c == QLatin1Char(';')) {
                // An entry without components is the automatic colour.
                if (colorSeen_)
                    colors_.push_back(static_cast<uint32_t>(red_) | (static_cast<uint32_t>(green_) << 8) |
                                      (static_cast<uint32_t>(blue_) << 16));
                else
                    colors_.push_back(std::nullopt);
                red_ = green_ = blue_ = 0;
                colorSeen_ = false;
            }
            return;
        }
        if (pendingSkip_ > 0) {
            --pendingSkip_;
            return;
        }
        if (destination == Destination::FontTable) {
            if (c == QLatin1Char(';'))
                EndFontEntry();
            else
                AppendChar(c);
            return;
        }
        if (destination != Destination::Body)
            return;
        // A trail byte written as a plain character after a lead byte in hex.
        if (c.unicode() >= 0x40 && c.unicode() < 0x7F && !bytes_.IsEmpty() &&
            bytes_.EndsWithOpenLeadByte(CodePage())) {
            bytes_.Append(static_cast<char>(c.unicode()));
            return;
        }
        AppendChar(c);
    }

    void Byte(char byte)
    {
        if (stack_.empty())
            return;
        const Destination destination = State().destination;
        if (destination == Destination::Body || destination == Destination::FontTable)
            bytes_.Append(byte);
    }

    // Turns the hex bytes collected so far into characters.
    void FlushBytes()
    {
        if (bytes_.IsEmpty())
            return;
        const QByteArray bytes = bytes_.Take();
        AppendString(FromCodePage(CodePage(), bytes));
    }

    // The code page of bytes written in hex: the one of the current font's character set (in the
    // font table, the one of the entry being read), else the document's.
    int CodePage() const
    {
        int32_t charset = -1;
        if (!stack_.empty() && stack_.back().destination == Destination::FontTable) {
            charset = fontCharset_;
        } else if (const FontEntry* font = CurrentFont()) {
            charset = font->charset;
        }
        const int codePage = CodePageOfCharset(charset);
        return codePage != 0 ? codePage : codePage_;
    }

    // The font in force: the one chosen by \fN, else the default one; a font missing from the
    // table counts as the default one. nullptr when neither is in the table.
    const FontEntry* CurrentFont() const
    {
        if (stack_.empty())
            return nullptr;
        const int32_t number = stack_.back().font;
        auto font = fonts_.find(number < 0 ? defaultFont_ : number);
        if (font == fonts_.end())
            font = fonts_.find(defaultFont_);
        return font != fonts_.end() ? &font.value() : nullptr;
    }

    void AppendChar(QChar c)
    {
        FlushBytes();
        AppendString(QString(c));
    }

    void AppendString(const QString& s)
    {
        if (stack_.empty())
            return;
        if (State().destination == Destination::FontTable)
            fontName_ += s;
        else if (State().destination == Destination::Body)
            text_pending_ += s;
    }

    CharFormat EffectiveFormat() const
    {
        const GroupState& state = stack_.back();
        CharFormat f = state.format;
        const FontEntry* font = CurrentFont();
        f.font = font ? font->name : QString();
        f.bold = state.associatedBold[state.Kind()].value_or(f.bold);
        f.italic = state.associatedItalic[state.Kind()].value_or(f.italic);
        return f;
    }

    // Puts the text collected so far into the paragraph, in the format in force.
    void FlushText()
    {
        FlushBytes();
        if (text_pending_.isEmpty() || stack_.empty())
            return;
        AppendRun(paragraph_, text_pending_, EffectiveFormat());
        text_pending_.clear();
    }

    void EndParagraph()
    {
        FlushText();
        document_.paragraphs.push_back(paragraph_);
        paragraph_.clear();
    }

    const QString& text_;
    ReadLimits limits_;
    qsizetype pos_ = 0;
    std::vector<GroupState> stack_;
    int overflow_ = 0;
    bool ignorable_ = false;
    int pendingSkip_ = 0;
    PendingBytes bytes_;
    QString text_pending_;
    Paragraph paragraph_;
    Document document_;
    // Tables.
    QHash<int32_t, FontEntry> fonts_;
    int32_t fontNumber_ = -1;
    int32_t fontCharset_ = -1;
    QString fontName_;
    std::vector<std::optional<uint32_t>> colors_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colorSeen_ = false;
    int32_t defaultFont_ = 0;
    int32_t codePage_ = 932;
};

}  // namespace

bool LooksLikeRtf(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    return QStringView(text).mid(i).startsWith(QLatin1String("{\\rtf"));
}

std::optional<Document> Read(const QString& rtf, const ReadLimits& limits)
{
    return Reader(rtf, limits).Run();
}

}  // namespace platform::rtf
