#include "platform/runtime/TextFile.h"

#include <algorithm>
#include <bitset>
#include <limits>
#include <vector>

#include "platform/runtime/CodePage.h"
#include "platform/runtime/Cp932Table.h"
#include "platform/runtime/TextGuess.h"

namespace platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

enum class Encoding : uint8_t { Utf8, Cp932, Utf16Le, Utf16Be };

// How a file's bytes hold its text: the encoding, and the byte-order mark before the text.
struct Form {
    Encoding encoding = Encoding::Utf8;
    qsizetype markBytes = 0;
};

// One character read from the bytes: its code, how many bytes it takes, and whether those bytes
// are no character in the encoding (a kept byte, read as U+FFFD).
struct Step {
    char32_t code;
    int bytes;
    bool kept;
};

Step Utf8Character(const uint8_t* p, qsizetype n)
{
    if (p[0] < 0x80) return {p[0], 1, false};
    const Utf8Step step = StepUtf8(p, n);
    if (step.length <= 0) return {kReplacement, 1, true};
    return {step.code, step.length, false};
}

Step Cp932Step(const uint8_t* p, qsizetype n)
{
    const unsigned b = p[0];
    if (b < 0x80) return {b, 1, false};
    if (b >= 0xA1 && b <= 0xDF) return {char32_t(0xFF61 + b - 0xA1), 1, false};
    // 0x80, 0xA0 and 0xFD to 0xFF are no characters of text, nor is a lead byte without its trail
    // (the trail is then read on its own) or a pair without a character.
    if (!cp932::IsLeadByte(b) || n < 2 || !cp932::IsTrailByte(p[1])) return {kReplacement, 1, true};
    const char16_t u = cp932::kDoubleByteTable[cp932::LeadIndex(b) * cp932::kTrailCount + int(p[1]) - cp932::kTrailFirst];
    if (u == 0) return {kReplacement, 2, true};
    return {u, 2, false};
}

// A unit without its pair, and an odd last byte, are kept.
Step Utf16Step(const uint8_t* p, qsizetype n, bool bigEndian)
{
    if (n < 2) return {kReplacement, 1, true};
    const auto unit = [&](int at) { return char16_t(bigEndian ? p[at] << 8 | p[at + 1] : p[at + 1] << 8 | p[at]); };
    const char16_t u = unit(0);
    if (!QChar::isSurrogate(u)) return {u, 2, false};
    if (QChar::isHighSurrogate(u) && n >= 4 && QChar::isLowSurrogate(unit(2)))
        return {QChar::surrogateToUcs4(u, unit(2)), 4, false};
    return {kReplacement, 2, true};
}

Step StepAt(Encoding encoding, const uint8_t* p, qsizetype n)
{
    switch (encoding) {
    case Encoding::Cp932: return Cp932Step(p, n);
    case Encoding::Utf16Le: return Utf16Step(p, n, false);
    case Encoding::Utf16Be: return Utf16Step(p, n, true);
    case Encoding::Utf8: break;
    }
    return Utf8Character(p, n);
}

const uint8_t* Data(const QByteArray& bytes) { return reinterpret_cast<const uint8_t*>(bytes.constData()); }

// The bytes from `from` to `to` read in the encoding.
QString Decode(Encoding encoding, const QByteArray& bytes, qsizetype from, qsizetype to)
{
    // No more units than bytes: a character of four bytes is two units, one of two at most one.
    QString text(to - from, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    char16_t* const start = out;
    const uint8_t* p = Data(bytes);
    const bool eightBit = encoding == Encoding::Utf8 || encoding == Encoding::Cp932;
    for (qsizetype i = from; i < to;) {
        // ASCII needs no step of its own in the 8-bit encodings.
        if (eightBit && p[i] < 0x80) {
            *out++ = p[i++];
            continue;
        }
        const Step s = StepAt(encoding, p + i, to - i);
        if (s.code > 0xFFFF) {
            *out++ = QChar::highSurrogate(s.code);
            *out++ = QChar::lowSurrogate(s.code);
        } else {
            *out++ = char16_t(s.code);
        }
        i += s.bytes;
    }
    text.truncate(out - start);
    return text;
}

// UTF-16 without a mark: a file holding NUL bytes before the NUL bytes it may end in, where more
// characters show as an ASCII byte beside a NUL byte in one byte order than in the other (an odd
// last byte, a copy broken off, does not count). UTF-8 and code page 932 text holds no NUL byte;
// a file of theirs that was cut short and padded with NUL bytes stays theirs.
std::optional<Encoding> UnmarkedUtf16(const QByteArray& bytes)
{
    qsizetype end = bytes.size();
    while (end > 0 && bytes[end - 1] == '\0') --end;
    if (!QByteArrayView(bytes).first(end).contains('\0')) return std::nullopt;
    qsizetype little = 0, big = 0;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const uint8_t first = uint8_t(bytes[i]), second = uint8_t(bytes[i + 1]);
        if (second == 0 && first != 0 && first < 0x80) ++little;
        if (first == 0 && second != 0 && second < 0x80) ++big;
    }
    if (little > big) return Encoding::Utf16Le;
    if (big > little) return Encoding::Utf16Be;
    return std::nullopt;
}

bool IsAscii(const QByteArray& bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uint8_t(c) < 0x80; });
}

Form FormOf(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE")) return {Encoding::Utf16Le, 2};
    if (bytes.startsWith("\xFE\xFF")) return {Encoding::Utf16Be, 2};
    if (bytes.startsWith("\xEF\xBB\xBF")) return {Encoding::Utf8, 3};
    if (const std::optional<Encoding> utf16 = UnmarkedUtf16(bytes)) return {*utf16, 0};
    if (IsAscii(bytes) || ReadsAsUtf8(bytes)) return {Encoding::Utf8, 0};
    return {Encoding::Cp932, 0};
}

// A file's bytes read: how they hold the text, and the text.
struct Reading {
    Form form;
    QString text;
};

Reading Read(const QByteArray& bytes)
{
    Reading reading;
    if (bytes.isEmpty()) return reading;
    reading.form = FormOf(bytes);
    reading.text = Decode(reading.form.encoding, bytes, reading.form.markBytes, bytes.size());
    return reading;
}

// ---- writing back ---------------------------------------------------------------------------

// Pairs (i, j) of equal elements of two sequences, in order, as a shortest edit script from the
// first (n elements) to the second (m elements) keeps them; nullopt where that script needs more
// than `maxEdits` insertions and deletions. The edit graph is walked as Myers's algorithm does,
// the furthest reach of each diagonal kept for every count of edits, to be walked back.
template <class Equal>
std::optional<std::vector<std::pair<qsizetype, qsizetype>>> CommonElements(qsizetype n, qsizetype m, const Equal& equal,
                                                                             qsizetype maxEdits)
{
    const qsizetype offset = maxEdits + 1;
    std::vector<qsizetype> reach(size_t(2 * offset + 1), 0);
    // For each count of edits d, the reaches of the diagonals -d-1 to d+1 before step d.
    std::vector<std::vector<qsizetype>> trace;
    for (qsizetype d = 0; d <= maxEdits; ++d) {
        trace.emplace_back(reach.begin() + (offset - d - 1), reach.begin() + (offset + d + 2));
        for (qsizetype k = -d; k <= d; k += 2) {
            const bool down = k == -d || (k != d && reach[size_t(offset + k - 1)] < reach[size_t(offset + k + 1)]);
            qsizetype x = down ? reach[size_t(offset + k + 1)] : reach[size_t(offset + k - 1)] + 1;
            qsizetype y = x - k;
            while (x < n && y < m && equal(x, y)) ++x, ++y;
            reach[size_t(offset + k)] = x;
            if (x < n || y < m) continue;
            // Walked back from the end: each diagonal run is a stretch of equal elements.
            std::vector<std::pair<qsizetype, qsizetype>> pairs;
            for (qsizetype e = d; e >= 0; --e) {
                const std::vector<qsizetype>& before = trace[size_t(e)];
                const auto at = [&](qsizetype diagonal) { return before[size_t(diagonal + e + 1)]; };
                const qsizetype kk = x - y;
                const qsizetype prevK = kk == -e || (kk != e && at(kk - 1) < at(kk + 1)) ? kk + 1 : kk - 1;
                const qsizetype prevX = at(prevK), prevY = prevX - prevK;
                while (x > prevX && y > prevY) {
                    --x, --y;
                    pairs.emplace_back(x, y);
                }
                x = prevX;
                y = prevY;
            }
            std::reverse(pairs.begin(), pairs.end());
            return pairs;
        }
    }
    return std::nullopt;
}

// How many edits a match may take before the rest counts as changed whole: a save changes a few
// lines, or a few places of a line.
constexpr qsizetype kMaxEdits = 400;
// Longer runs of changed characters are told apart only by their common beginning and end.
constexpr qsizetype kMaxMatchedCharacters = 1 << 16;

// The pairs of equal elements of two sequences: their common beginning and end, and between
// them what CommonElements finds (nothing more where it needs too many edits or the sequences
// are longer than `maxLength`).
template <class Equal>
std::vector<std::pair<qsizetype, qsizetype>> Matches(qsizetype n, qsizetype m, const Equal& equal, qsizetype maxLength)
{
    std::vector<std::pair<qsizetype, qsizetype>> pairs;
    qsizetype head = 0;
    while (head < n && head < m && equal(head, head)) pairs.emplace_back(head, head), ++head;
    qsizetype tail = 0;
    while (tail < n - head && tail < m - head && equal(n - 1 - tail, m - 1 - tail)) ++tail;
    const qsizetype midN = n - head - tail, midM = m - head - tail;
    if (midN > 0 && midM > 0 && midN + midM <= maxLength) {
        if (const auto middle = CommonElements(
                midN, midM, [&](qsizetype i, qsizetype j) { return equal(head + i, head + j); }, kMaxEdits))
            for (const auto& [i, j] : *middle) pairs.emplace_back(head + i, head + j);
    }
    for (qsizetype t = tail; t > 0; --t) pairs.emplace_back(n - t, m - t);
    return pairs;
}

// A character of the old file: its code, where its bytes lie and whether they are kept bytes.
struct OldCharacter {
    char32_t code;
    qsizetype from;
    int bytes;
    bool kept;
};

// Builds the new file's bytes from the old file's, in two steps. The plan lines the new text up
// against the old file: the stretches of old bytes it keeps as they are, and the new text
// between them. The write then takes the kept stretches as they stand and encodes the new text,
// where each character that the code alone cannot give back the bytes of (a kept byte, read as
// U+FFFD; in code page 932 a character of two or more codes) takes, in order, an old one of the
// same code that no kept stretch holds: so such a character keeps its bytes also where the plan
// could not tell the change apart (too many edits, a line too long) or where it was moved.
class Writer {
public:
    Writer(const QByteArray& old, const Reading& reading) : old_(old), form_(reading.form), oldText_(reading.text) {}

    void Plan(const QString& text)
    {
        pieces_.clear();
        const std::vector<qsizetype> oldLines = LineStarts(old_, form_.markBytes);
        const QString& oldText = oldText_;
        const std::vector<qsizetype> oldTextLines = TextLineStarts(oldText);
        const std::vector<qsizetype> newLines = TextLineStarts(text);
        const auto line = [](const QString& t, const std::vector<qsizetype>& starts, qsizetype i) {
            return QStringView(t).mid(starts[size_t(i)], starts[size_t(i) + 1] - starts[size_t(i)]);
        };
        if (oldTextLines.size() != oldLines.size()) {  // never: a line end is a byte of its own
            AddNew(text);
        } else {
            const qsizetype n = qsizetype(oldLines.size()) - 1, m = qsizetype(newLines.size()) - 1;
            const auto pairs = Matches(
                n, m, [&](qsizetype i, qsizetype j) { return line(oldText, oldTextLines, i) == line(text, newLines, j); },
                std::numeric_limits<qsizetype>::max());
            qsizetype i = 0, j = 0;
            for (size_t p = 0; p <= pairs.size(); ++p) {
                const qsizetype nextI = p < pairs.size() ? pairs[p].first : n;
                const qsizetype nextJ = p < pairs.size() ? pairs[p].second : m;
                if (nextI > i || nextJ > j)
                    PlanChanged(oldLines[size_t(i)], oldLines[size_t(nextI)],
                                QStringView(text).mid(newLines[size_t(j)], newLines[size_t(nextJ)] - newLines[size_t(j)]));
                if (p == pairs.size()) break;
                AddOld(oldLines[size_t(nextI)], oldLines[size_t(nextI) + 1]);
                i = nextI + 1;
                j = nextJ + 1;
            }
        }
        FindSpares();
    }

    // The planned bytes in `target`; false where the text holds a character the encoding cannot
    // hold (code page 932).
    bool Write(Encoding target, QByteArray& out)
    {
        target_ = target;
        out_ = &out;
        out.clear();
        out.reserve(old_.size() + 64);
        for (Spares& s : spares_) s.next = 0;
        if (target_ == form_.encoding) out.append(old_.constData(), form_.markBytes);
        for (const Piece& piece : pieces_) {
            if (piece.old) WriteOld(piece.from, piece.to);
            else if (!WriteNewWithSpares(piece.text)) return false;
        }
        return true;
    }

private:
    // A stretch of the old file's bytes kept as they are, or a stretch of the new text.
    struct Piece {
        bool old;
        qsizetype from = 0, to = 0;
        QStringView text;
    };
    // The old characters of one code that no kept stretch holds, in the order of the file.
    struct Spares {
        char32_t code;
        std::vector<OldCharacter> characters;
        size_t next = 0;
    };

    // Where each line of the bytes begins (after CR LF, a lone CR or a lone LF), and their end.
    std::vector<qsizetype> LineStarts(const QByteArray& bytes, qsizetype from) const
    {
        std::vector<qsizetype> starts{from};
        const bool wide = form_.encoding == Encoding::Utf16Le || form_.encoding == Encoding::Utf16Be;
        const int width = wide ? 2 : 1;
        const auto code = [&](qsizetype at) -> unsigned {
            if (!wide) return uint8_t(bytes[at]);
            const unsigned a = uint8_t(bytes[at]), b = uint8_t(bytes[at + 1]);
            return form_.encoding == Encoding::Utf16Be ? a << 8 | b : b << 8 | a;
        };
        const qsizetype end = bytes.size() - (bytes.size() - from) % width;
        for (qsizetype i = from; i < end; i += width) {
            const unsigned c = code(i);
            if (c != u'\r' && c != u'\n') continue;
            if (c == u'\r' && i + width < end && code(i + width) == u'\n') i += width;
            starts.push_back(i + width);
        }
        if (starts.back() != bytes.size()) starts.push_back(bytes.size());
        return starts;
    }

    static std::vector<qsizetype> TextLineStarts(const QString& text)
    {
        std::vector<qsizetype> starts{0};
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c != u'\r' && c != u'\n') continue;
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
            starts.push_back(i + 1);
        }
        if (starts.back() != text.size()) starts.push_back(text.size());
        return starts;
    }

    std::vector<OldCharacter> OldCharacters(qsizetype from, qsizetype to) const
    {
        std::vector<OldCharacter> characters;
        for (qsizetype i = from; i < to;) {
            const Step s = StepAt(form_.encoding, Data(old_) + i, to - i);
            characters.push_back({s.code, i, s.bytes, s.kept});
            i += s.bytes;
        }
        return characters;
    }

    void AddOld(qsizetype from, qsizetype to)
    {
        if (!pieces_.empty() && pieces_.back().old && pieces_.back().to == from) pieces_.back().to = to;
        else pieces_.push_back({true, from, to, {}});
    }

    void AddNew(QStringView text)
    {
        if (text.isEmpty()) return;
        if (!pieces_.empty() && !pieces_.back().old &&
            pieces_.back().text.data() + pieces_.back().text.size() == text.data())
            pieces_.back().text = QStringView(pieces_.back().text.data(), pieces_.back().text.size() + text.size());
        else pieces_.push_back({false, 0, 0, text});
    }

    // The old bytes from `from` to `to` replaced by `text`: the characters both hold, in order, are
    // kept; the rest is new. A change too long to be told apart character by character is new
    // whole.
    void PlanChanged(qsizetype from, qsizetype to, QStringView text)
    {
        if (from == to || (to - from) + text.size() > kMaxMatchedCharacters) {
            AddNew(text);
            return;
        }
        const std::vector<OldCharacter> old = OldCharacters(from, to);
        // The new characters, each where it begins in the text.
        std::vector<std::pair<char32_t, qsizetype>> codes;
        codes.reserve(size_t(text.size()));
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                codes.emplace_back(QChar::surrogateToUcs4(c, text[i + 1]), i);
                ++i;
            } else {
                codes.emplace_back(c.unicode(), i);
            }
        }
        codes.emplace_back(0, text.size());  // where the text ends
        const qsizetype count = qsizetype(codes.size()) - 1;
        const auto pairs = Matches(
            qsizetype(old.size()), count,
            [&](qsizetype i, qsizetype j) { return old[size_t(i)].code == codes[size_t(j)].first; },
            kMaxMatchedCharacters);
        qsizetype j = 0;
        for (size_t p = 0; p <= pairs.size(); ++p) {
            const qsizetype nextJ = p < pairs.size() ? pairs[p].second : count;
            const qsizetype at = codes[size_t(j)].second;
            if (nextJ > j) AddNew(text.mid(at, codes[size_t(nextJ)].second - at));
            if (p == pairs.size()) break;
            const OldCharacter& c = old[size_t(pairs[p].first)];
            AddOld(c.from, c.from + c.bytes);
            j = nextJ + 1;
        }
    }

    // Whether a character's code alone does not give back the bytes the old file has for it.
    bool Ambiguous(char32_t code) const
    {
        return code == kReplacement || (form_.encoding == Encoding::Cp932 && code < 0x10000 && DoubleCoded().test(code));
    }

    // Every character code page 932 has two or more codes for.
    static const std::bitset<0x10000>& DoubleCoded()
    {
        static const std::bitset<0x10000> set = [] {
            std::bitset<0x10000> seen, twice;
            for (const char16_t u : cp932::kDoubleByteTable) {
                if (u == 0) continue;
                if (seen.test(u)) twice.set(u);
                seen.set(u);
            }
            return twice;
        }();
        return set;
    }

    // The ambiguous old characters between the kept stretches, by code.
    void FindSpares()
    {
        spares_.clear();
        qsizetype at = form_.markBytes;
        const auto look = [&](qsizetype to) {
            for (qsizetype i = at; i < to;) {
                const Step s = StepAt(form_.encoding, Data(old_) + i, to - i);
                if (s.kept || Ambiguous(s.code)) {
                    auto found = std::find_if(spares_.begin(), spares_.end(), [&](const Spares& x) { return x.code == s.code; });
                    if (found == spares_.end()) found = spares_.insert(spares_.end(), Spares{s.code, {}, 0});
                    found->characters.push_back({s.code, i, s.bytes, s.kept});
                }
                i += s.bytes;
            }
        };
        for (const Piece& piece : pieces_) {
            if (!piece.old) continue;
            look(piece.from);
            at = piece.to;
        }
        look(old_.size());
    }

    // An old character as the new file holds it: its own bytes, or in another encoding its code
    // there (a kept byte stays that byte).
    void WriteOldCharacter(const OldCharacter& c)
    {
        if (target_ == form_.encoding || c.kept) out_->append(old_.constData() + c.from, c.bytes);
        else AppendUtf8(c.code);
    }

    void WriteOld(qsizetype from, qsizetype to)
    {
        if (target_ == form_.encoding) {
            out_->append(old_.constData() + from, to - from);
            return;
        }
        for (const OldCharacter& c : OldCharacters(from, to)) WriteOldCharacter(c);
    }

    // New text, each ambiguous character of it as the next spare old one of its code where there
    // is one left.
    bool WriteNewWithSpares(QStringView text)
    {
        if (spares_.empty()) return WriteNew(text);
        qsizetype done = 0;
        for (qsizetype i = 0; i < text.size();) {
            const qsizetype at = i;
            char32_t code = text[i].unicode();
            if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                code = QChar::surrogateToUcs4(text[i], text[i + 1]);
                ++i;
            }
            ++i;
            if (!Ambiguous(code)) continue;
            const auto found = std::find_if(spares_.begin(), spares_.end(), [&](const Spares& s) {
                return s.code == code && s.next < s.characters.size();
            });
            if (found == spares_.end()) continue;
            if (!WriteNew(text.mid(done, at - done))) return false;
            WriteOldCharacter(found->characters[found->next++]);
            done = i;
        }
        return WriteNew(text.mid(done));
    }

    void AppendUtf8(char32_t c)
    {
        QByteArray& out = *out_;
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | c >> 6);
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | c >> 12);
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | c >> 18);
            out += char(0x80 | (c >> 12 & 0x3F));
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }

    void AppendUtf16(char16_t u)
    {
        const bool big = target_ == Encoding::Utf16Be;
        *out_ += char(big ? u >> 8 : u & 0xFF);
        *out_ += char(big ? u & 0xFF : u >> 8);
    }

    // New characters, in the encoding written; false where code page 932 cannot hold one of them
    // (its code does not read back as the character).
    bool WriteNew(QStringView text)
    {
        switch (target_) {
        case Encoding::Utf8: {
            for (qsizetype i = 0; i < text.size(); ++i) {
                const QChar c = text[i];
                if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                    AppendUtf8(QChar::surrogateToUcs4(c, text[i + 1]));
                    ++i;
                } else {
                    AppendUtf8(c.isSurrogate() ? kReplacement : c.unicode());
                }
            }
            return true;
        }
        case Encoding::Utf16Le:
        case Encoding::Utf16Be:
            for (const QChar c : text) AppendUtf16(c.unicode());
            return true;
        case Encoding::Cp932: break;
        }
        const QString run = text.toString();
        const QByteArray code = ToCp932(run);
        if (Decode(Encoding::Cp932, code, 0, code.size()) != run) return false;
        *out_ += code;
        return true;
    }

    const QByteArray& old_;
    Form form_;
    std::vector<Piece> pieces_;
    std::vector<Spares> spares_;
    const QString& oldText_;
    Encoding target_ = Encoding::Utf8;
    QByteArray* out_ = nullptr;
};

// Whether a text ends in a line end (CR LF or a lone CR; a lone LF is a character of the line).
bool EndsInLineEnd(QStringView text)
{
    return text.endsWith(u'\r') || text.endsWith(u"\r\n");
}

// A document's line: its text, and the line end after it (CR LF, a lone CR or a lone LF; none
// after a last line that has none).
struct DocumentLine {
    QStringView text;
    QStringView end;
};

std::vector<DocumentLine> DocumentLines(QStringView text)
{
    std::vector<DocumentLine> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n') continue;
        const qsizetype end = i;
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        lines.push_back({text.mid(start, end - start), text.mid(end, i + 1 - end)});
        start = i + 1;
    }
    if (start < text.size()) lines.push_back({text.mid(start), {}});
    return lines;
}

// The line end most of a document's lines have; CR LF where no other has more, and in a new one.
QStringView UsualLineEnd(const std::vector<DocumentLine>& lines)
{
    qsizetype crLf = 0, lf = 0, cr = 0;
    for (const DocumentLine& line : lines) {
        if (line.end == u"\r\n") ++crLf;
        else if (line.end == u"\n") ++lf;
        else if (line.end == u"\r") ++cr;
    }
    if (lf > crLf && lf >= cr) return u"\n";
    if (cr > crLf && cr > lf) return u"\r";
    return u"\r\n";
}

}  // namespace

QString DecodeFileText(const QByteArray& bytes)
{
    return Read(bytes).text;
}

namespace {

QByteArray Encode(const QString& text, const QByteArray& old, const Reading& reading)
{
    Writer writer(old, reading);
    writer.Plan(text);
    QByteArray out;
    if (writer.Write(reading.form.encoding, out)) return out;
    // Code page 932 cannot hold a new character: the whole file goes into UTF-8.
    writer.Write(Encoding::Utf8, out);
    return out;
}

}  // namespace

QByteArray EncodeFileText(const QString& text, const QByteArray& old)
{
    return Encode(text, old, Read(old));
}

std::optional<QStringList> ReadTextLines(const QString& path, qint64 maxBytes, FileState* state, FileOwners owners)
{
    const std::optional<QByteArray> bytes = ReadFileBytes(path, maxBytes, state, -1, owners);
    if (!bytes) return std::nullopt;
    return SplitTextLines(DecodeFileText(*bytes));
}

QStringList SplitTextLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != u'\r') continue;
        lines.append(text.mid(start, i - start));
        if (i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.append(text.mid(start));
    return lines;
}

namespace {

// What the file holds now, as a read of `owners` takes it; empty where nothing can be read.
QByteArray OldBytes(const QString& path, FileOwners owners)
{
    return ReadFileBytes(path, MaxDocumentFileBytes, nullptr, -1, owners).value_or(QByteArray());
}

// A whole text and CR LF after it, in the file whose bytes are `old`: where the file ends without
// a line end, and the text is neither empty nor ends in one, none is added (the text reads back
// the same either way, and the file keeps its bytes).
QByteArray WholeTextBytes(const QString& text, const QByteArray& old)
{
    const Reading reading = Read(old);
    const bool endless = !old.isEmpty() && !EndsInLineEnd(reading.text) && !text.isEmpty() && !EndsInLineEnd(text);
    return Encode(endless ? text : text + QStringLiteral("\r\n"), old, reading);
}

}  // namespace

QByteArray FileTextBytes(const QString& path, const QString& text, FileOwners owners)
{
    return EncodeFileText(text, OldBytes(path, owners));
}

bool WriteFileText(const QString& path, const QString& text, FileOwners owners)
{
    return WriteFileAtomic(path, FileTextBytes(path, text, owners), owners);
}

bool WriteWholeText(const QString& path, const QString& text, FileOwners owners)
{
    return WriteFileAtomic(path, WholeTextBytes(text, OldBytes(path, owners)), owners);
}

bool WriteTextLines(const QString& path, const QStringList& lines)
{
    if (lines.isEmpty()) return WriteFileText(path, QString());
    return WriteWholeText(path, lines.join(QStringLiteral("\r\n")));
}

std::optional<QString> ReadDocumentText(const QString& path, qint64 maxBytes, FileOwners owners)
{
    const std::optional<QByteArray> bytes = ReadFileBytes(path, maxBytes, nullptr, -1, owners);
    if (!bytes) return std::nullopt;
    const QString text = DecodeFileText(*bytes);
    QStringList lines;
    for (const DocumentLine& line : DocumentLines(text)) lines.append(line.text.toString());
    return lines.join(QStringLiteral("\r\n"));
}

bool WriteDocumentText(const QString& path, const QString& text, FileOwners owners)
{
    const QByteArray old = OldBytes(path, owners);
    const Reading reading = Read(old);
    const std::vector<DocumentLine> oldLines = DocumentLines(reading.text);
    const QStringList newLines = text.split(QStringLiteral("\r\n"));
    // Each line that is still there keeps its line end; a new one takes the usual one.
    std::vector<QStringView> ends(size_t(newLines.size()), UsualLineEnd(oldLines));
    const auto pairs = Matches(
        qsizetype(oldLines.size()), newLines.size(),
        [&](qsizetype i, qsizetype j) { return oldLines[size_t(i)].text == newLines[j]; },
        std::numeric_limits<qsizetype>::max());
    for (const auto& [i, j] : pairs)
        if (!oldLines[size_t(i)].end.isEmpty()) ends[size_t(j)] = oldLines[size_t(i)].end;
    // A file that ends without a line end keeps that end.
    if (!old.isEmpty() && !oldLines.empty() && oldLines.back().end.isEmpty() && !text.isEmpty()) ends.back() = {};
    QString lines;
    for (qsizetype j = 0; j < newLines.size(); ++j) {
        lines += newLines[j];
        lines += ends[size_t(j)];
    }
    return WriteFileAtomic(path, Encode(lines, old, reading), owners);
}

}  // namespace platform
