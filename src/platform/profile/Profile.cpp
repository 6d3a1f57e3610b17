#include "platform/profile/Profile.h"

#include <QFile>
#include <QList>

#include <map>
#include <optional>

#include "platform/runtime/CodePage.h"
#include "platform/runtime/TextFile.h"

namespace platform {
namespace {

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

QStringView TrimBlanks(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.mid(b, e - b);
}

bool SameName(QStringView a, QStringView b)
{
    return TrimBlanks(a).compare(TrimBlanks(b), Qt::CaseInsensitive) == 0;
}

// One line of the file: its text and the line break that ended it ("" for a last line without).
struct Line {
    QString text;
    QString ending;
};

// What a line is to the profile functions.
struct Parsed {
    enum Kind { Blank, Section, Entry } kind = Blank;
    QStringView name;   // section name or key, without the blanks around it
    QStringView value;  // value of an entry, without the blanks around it
};

Parsed Parse(const QString& text)
{
    const QStringView line = TrimBlanks(text);
    if (line.isEmpty()) return {};
    if (line.front() == u'[') {
        QStringView name = line.mid(1);
        const qsizetype close = name.indexOf(u']');
        if (close >= 0) name = name.left(close);
        return {Parsed::Section, TrimBlanks(name), {}};
    }
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) return {Parsed::Entry, line, {}};
    return {Parsed::Entry, TrimBlanks(line.left(eq)), TrimBlanks(line.mid(eq + 1))};
}

class Document {
public:
    // Reads the file; a missing file is an empty document. nullopt when the file exists but
    // cannot be read (so a write never replaces a file it could not read).
    static std::optional<Document> Load(const QString& path)
    {
        Document doc;
        QFile file(path);
        if (!file.exists()) return doc;
        if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) return std::nullopt;
        const QString text = DecodeFileText(bytes);
        qsizetype start = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c != u'\r' && c != u'\n') continue;
            const qsizetype endLen = (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') ? 2 : 1;
            doc.lines_.append({text.mid(start, i - start), text.mid(i, endLen)});
            i += endLen - 1;
            start = i + 1;
        }
        if (start < text.size()) doc.lines_.append({text.mid(start), QString()});
        return doc;
    }

    // Index of the header of the first section of that name, -1 when there is none.
    qsizetype FindSection(const QString& section) const
    {
        for (qsizetype i = 0; i < lines_.size(); ++i) {
            const Parsed p = Parse(lines_[i].text);
            if (p.kind == Parsed::Section && SameName(p.name, section)) return i;
        }
        return -1;
    }

    // Index of the key's line in the section that starts at `header`, -1 when it is missing.
    qsizetype FindKey(qsizetype header, const QString& key) const
    {
        for (qsizetype i = header + 1; i < lines_.size(); ++i) {
            const Parsed p = Parse(lines_[i].text);
            if (p.kind == Parsed::Section) break;
            if (p.kind == Parsed::Entry && SameName(p.name, key)) return i;
        }
        return -1;
    }

    std::optional<QString> Value(const QString& section, const QString& key) const
    {
        const qsizetype header = FindSection(section);
        if (header < 0) return std::nullopt;
        const qsizetype at = FindKey(header, key);
        if (at < 0) return std::nullopt;
        return Parse(lines_[at].text).value.toString();
    }

    void Set(const QString& section, const QString& key, const QString& value)
    {
        const qsizetype header = FindSection(section);
        if (header >= 0) {
            const qsizetype at = FindKey(header, key);
            if (at >= 0) {  // in place, keeping the key as the file spells it
                Line& line = lines_[at];
                line.text = Parse(line.text).name.toString() + u'=' + value;
                return;
            }
            // After the last non-blank line of the section.
            qsizetype last = header;
            for (qsizetype i = header + 1; i < lines_.size(); ++i) {
                const Parsed p = Parse(lines_[i].text);
                if (p.kind == Parsed::Section) break;
                if (p.kind != Parsed::Blank) last = i;
            }
            EndLine(last);
            lines_.insert(last + 1, {TrimBlanks(key).toString() + u'=' + value, Newline()});
            return;
        }
        if (!lines_.isEmpty()) {
            EndLine(lines_.size() - 1);
            if (Parse(lines_.back().text).kind != Parsed::Blank) lines_.append({QString(), Newline()});
        }
        lines_.append({u'[' + TrimBlanks(section).toString() + u']', Newline()});
        lines_.append({TrimBlanks(key).toString() + u'=' + value, Newline()});
    }

    QByteArray ToBytes() const
    {
        QString text;
        for (const Line& line : lines_) {
            text += line.text;
            text += line.ending;
        }
        return text.toUtf8();
    }

private:
    // New lines take the file's own line break; a new file gets CR LF.
    QString Newline() const
    {
        for (const Line& line : lines_)
            if (!line.ending.isEmpty()) return line.ending;
        return QStringLiteral("\r\n");
    }
    void EndLine(qsizetype i)
    {
        if (lines_[i].ending.isEmpty()) lines_[i].ending = Newline();
    }

    QList<Line> lines_;
};

QString TrimTrailingBlanks(const QString& s)
{
    qsizetype e = s.size();
    while (e > 0 && IsBlank(s.at(e - 1))) --e;
    return s.left(e);
}

QString Unquote(const QString& value)
{
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == u'"' || first == u'\'') && value.back() == first) return value.mid(1, value.size() - 2);
    }
    return value;
}

// The documents of the paths that a ProfileWriteBatch holds: nullopt when the file could not be
// read, so that no write of the batch replaces it.
struct HeldDocument {
    std::optional<Document> doc;
    bool changed = false;
};
std::map<QString, HeldDocument>& HeldDocuments()
{
    static std::map<QString, HeldDocument> held;
    return held;
}

std::optional<Document> LoadDocument(const QString& path)
{
    const auto it = HeldDocuments().find(path);
    if (it != HeldDocuments().end()) return it->second.doc;
    return Document::Load(path);
}

std::optional<QString> ReadValue(const QString& section, const QString& key, const QString& path)
{
    const std::optional<Document> doc = LoadDocument(path);
    if (!doc) return std::nullopt;
    const std::optional<QString> value = doc->Value(section, key);
    if (!value) return std::nullopt;
    return Unquote(*value);
}

}  // namespace

int32_t GetPrivateProfileInt(const QString& section, const QString& key, int32_t defaultValue,
                             const QString& path)
{
    const std::optional<QString> value = ReadValue(section, key, path);
    if (!value || value->isEmpty()) return defaultValue;
    qsizetype i = 0;
    bool negative = false;
    if (value->at(0) == u'-' || value->at(0) == u'+') {
        negative = value->at(0) == u'-';
        ++i;
    }
    uint32_t magnitude = 0;  // wraps past 32 bits, as the platform's reading does
    for (; i < value->size(); ++i) {
        const char16_t c = value->at(i).unicode();
        if (c < u'0' || c > u'9') break;
        magnitude = magnitude * 10u + uint32_t(c - u'0');
    }
    return int32_t(negative ? 0u - magnitude : magnitude);
}

QString GetPrivateProfileString(const QString& section, const QString& key,
                                const QString& defaultValue, int bufferBytes, const QString& path)
{
    if (bufferBytes <= 0) return QString();
    const std::optional<QString> value = ReadValue(section, key, path);
    return LeftB(value ? *value : TrimTrailingBlanks(defaultValue), bufferBytes - 1);
}

bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& path)
{
    qsizetype lineEnd = 0;
    while (lineEnd < value.size() && value.at(lineEnd) != u'\r' && value.at(lineEnd) != u'\n') ++lineEnd;
    const auto held = HeldDocuments().find(path);
    if (held != HeldDocuments().end()) {
        if (!held->second.doc) return false;
        held->second.doc->Set(section, key, value.left(lineEnd));
        held->second.changed = true;
        return true;
    }
    std::optional<Document> doc = Document::Load(path);
    if (!doc) return false;
    doc->Set(section, key, value.left(lineEnd));
    return WriteFileAtomic(path, doc->ToBytes());
}

ProfileWriteBatch::ProfileWriteBatch(const QString& path) : path_(path)
{
    HeldDocuments()[path_] = HeldDocument{Document::Load(path_), false};
}

ProfileWriteBatch::~ProfileWriteBatch()
{
    const auto it = HeldDocuments().find(path_);
    if (it == HeldDocuments().end()) return;
    const HeldDocument held = std::move(it->second);
    HeldDocuments().erase(it);
    if (held.changed && held.doc) WriteFileAtomic(path_, held.doc->ToBytes());
}

}  // namespace platform
