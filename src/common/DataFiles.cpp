/*
 * Reads and writes whole-text files and the variables file on top of the platform's line reader
 * and writers. ReadTextFile is ReadTextFileHead without a line limit, while LoadVariables reads
 * its lines itself and fills VariableTable; both build their output text in JoinLines. The Restore
 * forms run these same reads and hand a failure to the file guard before passing the result on.
 */
#include "common/DataFiles.h"

#include <QStringList>

#include "common/Startup.h"
#include "common/TextHelpers.h"
#include "common/VariableTable.h"
#include "platform/runtime/TextFile.h"
#include "platform/shell/FileGuard.h"

namespace {

// Joins the first `count` lines with CR LF; false when there is no line to join.
bool JoinLines(const QStringList& lines, qsizetype count, QString& text)
{
    if (count <= 0) return false;
    text = lines.mid(0, count).join(kCrLf);
    return true;
}

// After a failed read: a file that is there but cannot be read is left as it is, and the user is
// told once (a missing or empty file is no loss).
bool Restored(const QString& path, bool read)
{
    if (!read)
        platform::shell::GuardUnreadableFile(path, platform::shell::FileNotice::UnreadableData, MainCaption);
    return read;
}

}  // namespace

bool RestoreTextFile(const QString& path, QString& text) { return Restored(path, ReadTextFile(path, text)); }

bool RestoreVariables(const QString& path, QString& text) { return Restored(path, LoadVariables(path, text)); }

bool ReadTextFileHead(const QString& path, QString& text, int32_t maxLines, qint64 maxBytes,
                      platform::FileOwners owners)
{
    const std::optional<QStringList> lines = platform::ReadTextLines(path, maxBytes, nullptr, owners);
    if (!lines) return false;
    // The limit is widened before 1 is added, so the largest int32_t does not overflow. A limit of
    // 0 still gives one line, a limit of 2 up to three.
    const qsizetype count = maxLines < 0 ? lines->size() : std::min<qsizetype>(lines->size(), qsizetype(maxLines) + 1);
    return JoinLines(*lines, count, text);
}

bool ReadTextFile(const QString& path, QString& text, qint64 maxBytes, platform::FileOwners owners)
{
    return ReadTextFileHead(path, text, -1, maxBytes, owners);
}

bool WriteTextFile(const QString& path, const QString& text, platform::FileOwners owners)
{
    return platform::WriteWholeText(path, text, owners);
}

void LimitTextLength(QString& text, int32_t length)
{
    if (length <= 0 || text.size() <= length)
        return;
    qsizetype cut = length;
    const QChar last = text.at(cut - 1);
    // text.at(cut) exists because the text is longer than the cut. "ab" CR LF cut to 3 would end
    // in the CR, so the cut moves back to 2 and leaves "ab".
    if ((last == u'\r' && text.at(cut) == u'\n') || (last.isHighSurrogate() && text.at(cut).isLowSurrogate()))
        --cut;
    text.truncate(cut);
}

bool SaveVariables(const QString& path)
{
    QStringList lines;
    for (int i = 0; i < VariableTableUsed; ++i) {
        const VarEntry& entry = VariableTable[i];
        // An entry without a name writes no line, so the entries behind it move up in the table
        // when the file is loaded again.
        if (!entry.Name.isEmpty()) lines.append(entry.Name + u'=' + entry.Value);
    }
    return platform::WriteTextLines(path, lines);
}

bool LoadVariables(const QString& path, QString& text)
{
    const std::optional<QStringList> lines = platform::ReadTextLines(path);
    if (!lines) return false;
    int entry = 0;
    qsizetype read = 0;
    while (read < lines->size()) {
        const QString& line = lines->at(read++);
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0) {
            VariableTable[entry].Name = line.left(eq);
            VariableTable[entry].Value = line.mid(eq + 1);
        }
        // Tested before the step to the next entry, so the index never passes the last entry in
        // use. The line just read is already counted in `read` and still reaches `text`.
        if (entry == VariableTableUsed - 1) break;
        if (eq >= 0) ++entry;
    }
    return JoinLines(*lines, read, text);
}
