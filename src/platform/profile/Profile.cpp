#include "platform/profile/Profile.h"

#include <QFile>
#include <QList>
#include <QStringList>
#include <QHashFunctions>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/profile/FolderLock.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/FileAccess.h"
#include "platform/runtime/FreshStart.h"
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

// A hash of a name that ignores letter case and the blanks around the name: names that
// SameName takes for the same name have the same hash. Seeded per run, so that a file cannot be
// made of names that all share one hash.
size_t NameHash(QStringView name)
{
    name = TrimBlanks(name);
    size_t hash = 1469598103934665603ull ^ size_t(QHashSeed::globalSeed());
    for (qsizetype i = 0; i < name.size(); ++i) {
        char32_t c = name[i].unicode();
        if (name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(name[i], name[i + 1]);
            ++i;
        }
        hash = (hash ^ QChar::toCaseFolded(c)) * 1099511628211ull;
    }
    return hash;
}

// What a line is to the profile functions.
struct Parsed {
    enum Kind { Blank, Section, Entry } kind = Blank;
    QStringView name;   // section name or key, without the blanks around it
    QStringView value;  // value of an entry, without the blanks around it
};

Parsed Parse(QStringView text)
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

bool IsSectionLine(QStringView text)
{
    const QStringView line = TrimBlanks(text);
    return !line.isEmpty() && line.front() == u'[';
}

enum class Ending : uint8_t { None, Cr, Lf, CrLf };

QStringView EndingText(Ending ending)
{
    switch (ending) {
    case Ending::Cr: return u"\r";
    case Ending::Lf: return u"\n";
    case Ending::CrLf: return u"\r\n";
    case Ending::None: break;
    }
    return {};
}

// One line of the file: a stretch of the file's text, or a text of its own once this process
// has written it, and the line break that ended it (none for a last line without).
struct Line {
    qsizetype start = 0;
    qsizetype length = 0;
    qsizetype owned = -1;  // index of its own text, -1 while it is the file's
    Ending ending = Ending::None;
};

// (name hash, line or block index) pairs, sorted, to find names without comparing every one.
using NameIndex = std::vector<std::pair<size_t, qsizetype>>;

// The lines before the first section, or one section: its header line and the lines up to the
// next header.
struct Block {
    QList<Line> lines;
    // The entries of the section by name, made when a key of it is first looked for; keys added
    // after that are in `added`, in the order they were added.
    std::optional<NameIndex> keys;
    NameIndex added;
};

class Document {
public:
    static Document FromText(QString text)
    {
        Document doc;
        doc.text_ = std::move(text);
        const QString& t = doc.text_;
        bool endingSeen = false;
        qsizetype start = 0;
        for (qsizetype i = 0; i < t.size(); ++i) {
            const QChar c = t.at(i);
            if (c != u'\r' && c != u'\n') continue;
            Ending ending = c == u'\n' ? Ending::Lf : Ending::Cr;
            if (c == u'\r' && i + 1 < t.size() && t.at(i + 1) == u'\n') ending = Ending::CrLf;
            if (!endingSeen) {
                doc.newline_ = ending;  // new lines take the file's own line break
                endingSeen = true;
            }
            doc.AddLine({start, i - start, -1, ending});
            i += ending == Ending::CrLf ? 1 : 0;
            start = i + 1;
        }
        if (start < t.size()) doc.AddLine({start, t.size() - start, -1, Ending::None});
        return doc;
    }

    std::optional<QStringView> Value(const QString& section, const QString& key)
    {
        const qsizetype block = FindSection(section);
        if (block < 0) return std::nullopt;
        const qsizetype at = FindKey(blocks_[size_t(block)], key);
        if (at < 0) return std::nullopt;
        return Parse(TextOf(blocks_[size_t(block)].lines[at])).value;
    }

    // Sets the key's value; false when the text stays as it was.
    bool Set(const QString& section, const QString& key, const QString& value)
    {
        const qsizetype found = FindSection(section);
        if (found >= 0) {
            Block& block = blocks_[size_t(found)];
            const qsizetype at = FindKey(block, key);
            if (at >= 0) {  // in place, keeping the key as the file spells it
                Line& line = block.lines[at];
                const QStringView old = TextOf(line);
                QString text = Parse(old).name.toString() + u'=' + value;
                if (text == old) return false;
                Own(line, std::move(text));
                return true;
            }
            // After the last non-blank line of the section: only blank lines follow it, so no
            // entry of the section moves.
            qsizetype last = block.lines.size() - 1;
            while (last > 0 && Parse(TextOf(block.lines[last])).kind == Parsed::Blank) --last;
            EndLine(block.lines[last]);
            block.lines.insert(last + 1, NewLine(TrimBlanks(key).toString() + u'=' + value));
            if (block.keys) block.added.emplace_back(NameHash(key), last + 1);
            return true;
        }
        if (Line* last = LastLine()) {
            EndLine(*last);
            if (Parse(TextOf(*last)).kind != Parsed::Blank) LastBlock().lines.append(Line{0, 0, -1, newline_});
        }
        Block block;
        block.lines.append(NewLine(u'[' + TrimBlanks(section).toString() + u']'));
        block.lines.append(NewLine(TrimBlanks(key).toString() + u'=' + value));
        blocks_.push_back(std::move(block));
        if (sections_) addedSections_.emplace_back(NameHash(section), qsizetype(blocks_.size() - 1));
        return true;
    }

    QString ToText() const
    {
        qsizetype size = 0;
        for (const Block& block : blocks_)
            for (const Line& line : block.lines) size += TextOf(line).size() + 2;
        QString text;
        text.reserve(size);
        for (const Block& block : blocks_) {
            for (const Line& line : block.lines) {
                text += TextOf(line);
                text += EndingText(line.ending);
            }
        }
        return text;
    }

private:
    Document() { blocks_.emplace_back(); }

    void AddLine(const Line& line)
    {
        if (IsSectionLine(TextOf(line))) blocks_.emplace_back();
        blocks_.back().lines.append(line);
    }

    QStringView TextOf(const Line& line) const
    {
        if (line.owned >= 0) return owned_[size_t(line.owned)];
        return QStringView(text_).mid(line.start, line.length);
    }

    void Own(Line& line, QString text)
    {
        if (line.owned < 0) {
            line.owned = qsizetype(owned_.size());
            owned_.push_back(std::move(text));
        } else {
            owned_[size_t(line.owned)] = std::move(text);
        }
    }

    Line NewLine(QString text)
    {
        Line line{0, 0, -1, newline_};
        Own(line, std::move(text));
        return line;
    }

    void EndLine(Line& line)
    {
        if (line.ending == Ending::None) line.ending = newline_;
    }

    Block& LastBlock() { return blocks_.back(); }

    // The last line of the file, nullptr for an empty file. Only the block before the first
    // section can be empty.
    Line* LastLine()
    {
        Block& block = LastBlock();
        return block.lines.isEmpty() ? nullptr : &block.lines.back();
    }

    template <class Matches>
    static std::optional<qsizetype> FirstMatch(const NameIndex& index, size_t hash, const Matches& matches)
    {
        auto it = std::lower_bound(index.begin(), index.end(), std::make_pair(hash, qsizetype(-1)));
        for (; it != index.end() && it->first == hash; ++it)
            if (matches(it->second)) return it->second;
        return std::nullopt;
    }

    template <class Matches>
    static std::optional<qsizetype> FirstAdded(const NameIndex& added, size_t hash, const Matches& matches)
    {
        for (const auto& [h, at] : added)
            if (h == hash && matches(at)) return at;
        return std::nullopt;
    }

    // Index into blocks_ of the first section of that name, -1 when there is none.
    qsizetype FindSection(const QString& section)
    {
        if (!sections_) {
            sections_.emplace();
            for (size_t b = 1; b < blocks_.size(); ++b)
                sections_->emplace_back(NameHash(Parse(TextOf(blocks_[b].lines.front())).name), qsizetype(b));
            std::sort(sections_->begin(), sections_->end());
        }
        const size_t hash = NameHash(section);
        const auto matches = [&](qsizetype b) {
            return SameName(Parse(TextOf(blocks_[size_t(b)].lines.front())).name, section);
        };
        // Sections added by this process come after every section the file had.
        if (auto b = FirstMatch(*sections_, hash, matches)) return *b;
        if (auto b = FirstAdded(addedSections_, hash, matches)) return *b;
        return -1;
    }

    // Index into the block's lines of the key's first line, -1 when the key is missing.
    qsizetype FindKey(Block& block, const QString& key)
    {
        if (!block.keys) {
            block.keys.emplace();
            for (qsizetype i = 1; i < block.lines.size(); ++i) {
                const Parsed p = Parse(TextOf(block.lines[i]));
                if (p.kind == Parsed::Entry) block.keys->emplace_back(NameHash(p.name), i);
            }
            std::sort(block.keys->begin(), block.keys->end());
            block.added.clear();
        }
        const size_t hash = NameHash(key);
        const auto matches = [&](qsizetype i) { return SameName(Parse(TextOf(block.lines[i])).name, key); };
        // Keys added by this process come after every key the section had.
        if (auto i = FirstMatch(*block.keys, hash, matches)) return *i;
        if (auto i = FirstAdded(block.added, hash, matches)) return *i;
        return -1;
    }

    QString text_;                // the file's text as it was read; never changed
    std::vector<QString> owned_;  // the texts of the lines this process wrote
    std::vector<Block> blocks_;   // blocks_[0] holds the lines before the first section
    std::optional<NameIndex> sections_;
    NameIndex addedSections_;
    Ending newline_ = Ending::CrLf;  // a new file gets CR LF
};

QString TrimTrailingBlanks(const QString& s)
{
    qsizetype e = s.size();
    while (e > 0 && IsBlank(s.at(e - 1))) --e;
    return s.left(e);
}

QStringView Unquote(QStringView value)
{
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == u'"' || first == u'\'') && value.back() == first) return value.mid(1, value.size() - 2);
    }
    return value;
}

// What tells a file on disk from the same file after a change: its identity, size and times of
// change. A write, a rename over it or a change of its permissions changes at least one of them,
// unless it falls within the same step of the file-time clock as the file's last change.
struct FileStamp {
    bool exists = false;
    bool failed = false;  // the status could not be taken, though something may be there (a loop
                          // of links, no permission to search the folder)
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileStamp& o) const
    {
        return exists == o.exists && failed == o.failed && device == o.device && inode == o.inode &&
               size == o.size && modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

// The file status and the clock, which a test may replace.
std::function<int(const QByteArray&, struct stat&)>& StatusSource()
{
    static std::function<int(const QByteArray&, struct stat&)> source;
    static const FreshStart freshSource(source);
    return source;
}

std::function<int64_t()>& ClockSource()
{
    static std::function<int64_t()> source;
    static const FreshStart freshSource(source);
    return source;
}

FileStamp StampOf(const QString& path)
{
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    // Only a change is told by the stamp, so the system's stat() does, at the cost of one call
    // (every key read takes a stamp). Where it finds another user's file, or follows a link of
    // another user's (see Whose files are taken in FileAccess.h), a change of it, or of what it
    // leads to, changes the stamp all the same, and the read it brings about finds a missing file.
    const int result = StatusSource() ? StatusSource()(native, st) : ::stat(native.constData(), &st);
    if (result != 0) {
        FileStamp none;
        none.failed = errno != ENOENT && errno != ENOTDIR;
        return none;
    }
    return {true, false, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

int64_t Nanoseconds(const timespec& t) { return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

int64_t Now()
{
    if (ClockSource()) return ClockSource()();
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

// File times advance in steps: a tick of the kernel's clock (a few milliseconds) where the file
// system keeps nanoseconds, up to two seconds where it keeps whole seconds or less. A change made
// within the step of the file's last change leaves its stamp as it was, so until the step has
// passed the file's bytes are compared as well.
int64_t FileClockStep(const FileStamp& stamp)
{
    const bool wholeSeconds = stamp.modified.tv_nsec == 0 && stamp.changed.tv_nsec == 0;
    return wholeSeconds ? 2'000'000'000 : 20'000'000;
}

// A key written while a batch or a scope holds the file's writes.
struct HeldKey {
    QString section;
    QString key;
    QString value;
};

// A profile file as this process last read or wrote it.
struct KeptFile {
    FileStamp stamp;
    std::optional<Document> doc;  // nullopt: the file exists and could not be read
    size_t bytesHash = 0;         // of the bytes the text came from, while the stamp is uncertain
    int64_t seenAt = 0;           // when the bytes were last read or written
    bool held = false;            // a ProfileWriteBatch holds its writes
    bool scoped = false;          // a ProfileWriteScope holds its writes
    bool anew = false;            // the batch holding it writes it anew: its text replaces the file
    bool changed = false;         // the batch or the scope has writes to make (never else)
    // The keys held since the text was read or written, in order, also those whose value the
    // kept text held already: they go into the file as it is when it is written, should it have
    // changed meanwhile (another instance wrote it), where each is later than what it replaces.
    std::vector<HeldKey> heldKeys;
    uint64_t lastUse = 0;

    // Whether the end of the batch or the scope has anything to write or to check.
    bool HasWrites() const { return changed || !heldKeys.empty(); }

    // Whether a change of the file's bytes could have left its stamp as it was when it was seen:
    // while it is seen within the step of its last change. (A change of the bytes always moves
    // the time of modification.)
    bool StampUncertain() const
    {
        return stamp.exists && seenAt - Nanoseconds(stamp.modified) < FileClockStep(stamp);
    }
};

// So many files are kept; the one used longest ago goes first.
constexpr size_t kKeptFiles = 8;

std::map<QString, KeptFile>& KeptFiles()
{
    static std::map<QString, KeptFile> kept;
    static const FreshStart freshKept(kept);
    return kept;
}

// The files a living ProfileWriteScope holds, in the order they were first written to; nullopt
// while none lives.
std::optional<QStringList>& ScopedFiles()
{
    static std::optional<QStringList> files;
    static const FreshStart freshFiles(files);
    return files;
}

// The bytes of a file; an empty text for a missing file, nullopt when it cannot be read (the read
// check refuses it: see FileAccess.h). A name whose status cannot be taken is no missing file.
std::optional<QByteArray> ReadBytes(const QString& path, const FileStamp& stamp)
{
    if (!stamp.exists && !stamp.failed) return QByteArray();
    FileState state = FileState::Missing;
    std::optional<QByteArray> bytes = ReadFileBytes(path, MaxReadFileBytes, &state);
    if (state == FileState::Missing) return QByteArray();
    return bytes;
}

void ForgetLeastUsed(const QString& keep)
{
    std::map<QString, KeptFile>& kept = KeptFiles();
    while (kept.size() > kKeptFiles) {
        auto oldest = kept.end();
        for (auto it = kept.begin(); it != kept.end(); ++it) {
            if (it->second.held || it->second.scoped || it->first == keep) continue;
            if (oldest == kept.end() || it->second.lastUse < oldest->second.lastUse) oldest = it;
        }
        if (oldest == kept.end()) return;
        kept.erase(oldest);
    }
}

// The file read afresh when someone changed it since `kept` was read or written (or when nothing
// is kept of it); nullopt while the kept text is still the file's.
std::optional<KeptFile> ReadIfChanged(const QString& path, KeptFile* kept)
{
    const FileStamp stamp = StampOf(path);
    const bool sameStamp = kept && kept->stamp == stamp;
    if (sameStamp && !kept->StampUncertain()) return std::nullopt;
    const int64_t seenAt = Now();
    const std::optional<QByteArray> bytes = ReadBytes(path, stamp);
    const auto hash = [&] { return bytes ? qHash(*bytes) : 0; };
    if (sameStamp && bytes.has_value() == kept->doc.has_value() && hash() == kept->bytesHash) {
        kept->seenAt = seenAt;
        return std::nullopt;
    }
    KeptFile file;
    file.stamp = stamp;
    if (bytes) file.doc = Document::FromText(DecodeFileText(*bytes));
    file.seenAt = seenAt;
    // Only a stamp that may not tell a change needs the bytes compared later.
    file.bytesHash = file.StampUncertain() ? hash() : 0;
    return file;
}

// The file as it is now: the kept text while the file is as it was when it was kept (or while a
// batch or a scope holds it), else the file read afresh.
KeptFile& Current(const QString& path)
{
    static uint64_t uses = 0;
    static const FreshStart freshUses(uses);
    std::map<QString, KeptFile>& kept = KeptFiles();
    auto it = kept.find(path);
    if (it == kept.end() || !(it->second.held || it->second.scoped)) {
        if (std::optional<KeptFile> fresh = ReadIfChanged(path, it == kept.end() ? nullptr : &it->second)) {
            it = kept.insert_or_assign(path, std::move(*fresh)).first;
            ForgetLeastUsed(path);
        }
    }
    it->second.lastUse = ++uses;
    return it->second;
}

// Writes the kept text into the file, under the folder's write lock (the caller may hold it
// already). When that fails the kept text is dropped, since it no longer is what the file holds.
// A file changed on the disk since its text was read (another instance of the program wrote it
// meanwhile) is read again, and the keys held since go into what it holds now, as each key's
// write on its own would have put them; a file that then holds every one of them already is left
// as it is. The folder is synced once the lock is let go: no other writer waits for that sync.
bool WriteKept(const QString& path, KeptFile& file)
{
    const FolderSyncBatch syncAfterTheLock;
    const FolderWriteLock lock(path);
    if (!file.heldKeys.empty()) {
        if (std::optional<KeptFile> fresh = ReadIfChanged(path, &file)) {
            bool changes = !fresh->doc;  // a file that cannot be read is told below
            if (fresh->doc)
                for (const HeldKey& k : file.heldKeys) changes = fresh->doc->Set(k.section, k.key, k.value) || changes;
            fresh->held = file.held;
            fresh->scoped = file.scoped;
            fresh->changed = changes;
            fresh->lastUse = file.lastUse;
            file = std::move(*fresh);
        }
        file.heldKeys.clear();
        if (!file.changed) return true;
    }
    if (file.doc) {
        const QByteArray bytes = FileTextBytes(path, file.doc->ToText());
        if (WriteFileAtomic(path, bytes)) {
            file.stamp = StampOf(path);
            file.seenAt = Now();
            file.bytesHash = file.StampUncertain() ? qHash(bytes) : 0;
            file.changed = false;
            return true;
        }
    } else {
        RecordFailedWrite(path);
    }
    KeptFiles().erase(path);
    return false;
}

std::optional<QStringView> ReadValue(const QString& section, const QString& key, KeptFile& file)
{
    if (!file.doc) return std::nullopt;
    const std::optional<QStringView> value = file.doc->Value(section, key);
    if (!value) return std::nullopt;
    return Unquote(*value);
}

}  // namespace

int32_t GetPrivateProfileInt(const QString& section, const QString& key, int32_t defaultValue,
                             const QString& path)
{
    const std::optional<QStringView> value = ReadValue(section, key, Current(path));
    if (!value || value->isEmpty()) return defaultValue;
    qsizetype i = 0;
    bool negative = false;
    if (value->at(0) == u'-' || value->at(0) == u'+') {
        negative = value->at(0) == u'-';
        ++i;
    }
    // Digits beyond 32 bits keep the magnitude at its limit.
    constexpr int64_t kLimit = int64_t(1) << 31;
    int64_t magnitude = 0;
    for (; i < value->size(); ++i) {
        const char16_t c = value->at(i).unicode();
        if (c < u'0' || c > u'9') break;
        magnitude = std::min(kLimit, magnitude * 10 + (c - u'0'));
    }
    return negative ? int32_t(-magnitude) : int32_t(std::min(kLimit - 1, magnitude));
}

QString GetPrivateProfileString(const QString& section, const QString& key,
                                const QString& defaultValue, int bufferBytes, const QString& path)
{
    if (bufferBytes <= 0) return QString();
    const std::optional<QStringView> value = ReadValue(section, key, Current(path));
    if (!value) return LeftB(TrimTrailingBlanks(defaultValue), bufferBytes - 1);
    // No character takes less than one byte nor more than two units: what the buffer can hold
    // lies in that many units of a long value.
    return LeftB(value->left(2 * qsizetype(bufferBytes)).toString(), bufferBytes - 1);
}

bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& path)
{
    qsizetype lineEnd = 0;
    while (lineEnd < value.size() && value.at(lineEnd) != u'\r' && value.at(lineEnd) != u'\n') ++lineEnd;
    const QString line = value.left(lineEnd);
    std::optional<QStringList>& scoped = ScopedFiles();
    const auto kept = KeptFiles().find(path);
    if (!scoped && (kept == KeptFiles().end() || !kept->second.held)) {
        // A write on its own: no other writer of the folder comes between the read of the file
        // and its replace.
        const FolderSyncBatch syncAfterTheLock;
        const FolderWriteLock lock(path);
        KeptFile& file = Current(path);
        if (!file.doc) {
            RecordFailedWrite(path);
            return false;
        }
        if (!file.doc->Set(section, key, line)) return true;
        return WriteKept(path, file);
    }
    KeptFile& file = Current(path);
    if (!file.doc) {
        RecordFailedWrite(path);
        return false;
    }
    if (file.doc->Set(section, key, line)) file.changed = true;
    if (!file.held && !file.scoped) {
        scoped->append(path);
        file.scoped = true;
    }
    // Held also when the kept text holds the value already: the file may hold another one by the
    // end of the hold (another instance wrote it), which this write, the later one, replaces.
    if (!file.anew) file.heldKeys.push_back({section, key, line});
    return true;
}

ProfileWriteBatch::ProfileWriteBatch(const QString& path, Start start) : path_(path)
{
    KeptFile& file = Current(path_);
    file.held = true;
    // A file that exists and cannot be read keeps no text, so it takes no keys either.
    if (start == Start::Anew && file.doc) {
        // What a scope held for the file goes with the text it was written into.
        file.doc = Document::FromText(QString());
        file.changed = false;
        file.heldKeys.clear();
        file.anew = anew_ = true;
    }
}

ProfileWriteBatch::~ProfileWriteBatch() { Commit(); }

bool ProfileWriteBatch::Commit()
{
    if (committed_) return written_;
    committed_ = true;
    const auto it = KeptFiles().find(path_);
    if (it == KeptFiles().end()) return written_ = false;
    it->second.held = false;
    it->second.anew = false;
    if (it->second.HasWrites()) return written_ = WriteKept(path_, it->second);
    if (anew_) {
        // Nothing was written: the file still holds what it held, not the empty text begun.
        KeptFiles().erase(it);
        return written_ = false;
    }
    return written_ = it->second.doc.has_value();
}

ProfileWriteScope::ProfileWriteScope() : outermost_(!ScopedFiles())
{
    if (outermost_) ScopedFiles().emplace();
}

ProfileWriteScope::~ProfileWriteScope()
{
    if (outermost_) EndProfileWriteScope();
}

void EndProfileWriteScope()
{
    if (!ScopedFiles()) return;
    const QStringList files = std::move(*ScopedFiles());
    ScopedFiles().reset();
    for (const QString& path : files) {
        const auto it = KeptFiles().find(path);
        // Gone when a write of the file failed meanwhile, or a batch begun anew wrote nothing.
        if (it == KeptFiles().end() || !it->second.scoped) continue;
        it->second.scoped = false;
        if (it->second.HasWrites() && !it->second.held) WriteKept(path, it->second);
    }
}

namespace test_hooks {

void SetProfileFileStatus(std::function<int(const QByteArray& nativePath, struct stat& status)> status)
{
    StatusSource() = std::move(status);
}

void SetProfileClock(std::function<int64_t()> nanosecondsNow) { ClockSource() = std::move(nanosecondsNow); }

}  // namespace test_hooks

}  // namespace platform
