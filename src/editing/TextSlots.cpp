/*
 * Keeps an ordered list of titled text slots, its title file and the names of the data files. An
 * entry's place in SlotList and its slot number are separate: reordering moves the entry, while
 * the number, which names the data file, goes with it. SlotUsed records the numbers taken;
 * NotIndex_ marks those found in the list, so it has to run after loading and before GetIndex_ or
 * ChkIndex hands out a free one.
 */
#include "editing/TextSlots.h"

#include <QDateTime>
#include <QStringList>

#include "common/IniAccess.h"
#include "common/Startup.h"
#include "common/TextHelpers.h"
#include "editing/Snippets.h"
#include "platform/runtime/TextFile.h"

namespace {

// Takes the quoted fields of one title-file line: a field in double quotes ends at its closing
// quote, an unquoted one at the next comma. False when the line has fewer than three fields.
bool ReadFields(const QString& line, QString fields[3])
{
    qsizetype i = 0;
    for (int f = 0; f < 3; ++f) {
        while (i < line.size() && line.at(i) == u' ')
            ++i;
        // A line that ends early fails here: "a,b," has no third field, while "a,,c" passes with
        // an empty second one.
        if (i >= line.size())
            return false;
        if (line.at(i) == u'"') {
            const qsizetype close = line.indexOf(u'"', i + 1);
            if (close < 0)
                return false;
            fields[f] = line.mid(i + 1, close - i - 1);
            // Whatever stands between the closing quote and the next comma is skipped.
            i = close + 1;
            const qsizetype comma = line.indexOf(u',', i);
            i = comma < 0 ? line.size() : comma + 1;
        } else {
            const qsizetype comma = line.indexOf(u',', i);
            fields[f] = TrimBlanks(line.mid(i, comma < 0 ? -1 : comma - i));
            i = comma < 0 ? line.size() : comma + 1;
        }
    }
    return true;
}

}  // namespace

void SlotTable::InitSlotList()
{
    for (int p = 0; p < SlotCount; ++p)
        SlotList[p] = SlotEntry{DefaultSlotTitle(p), QString(), int16_t(p)};
}

bool SlotTable::LoadSlotTitles(const QString& path)
{
    platform::FileState state = platform::FileState::Missing;
    const std::optional<QStringList> lines = platform::ReadTextLines(path, platform::MaxReadFileBytes, &state);
    // A file that cannot be read leaves the list as it was; only a refused one is reported as
    // false.
    if (!lines)
        return state != platform::FileState::Refused;
    for (int i = 0; i < SlotCount && i < lines->size(); ++i) {
        QString fields[3];
        // Loading stops at the first bad line. Entries read before it stay, and later positions
        // keep their former content, so InitSlotList should run first.
        if (!ReadFields(lines->at(i), fields))
            return true;
        bool ok = false;
        const int number = LTrimBlanks(fields[2]).toInt(&ok);
        // Checked before the cast, since 40000 would turn into -25536 in 16 bits.
        if (!ok || number < -32768 || number > 32767)
            return true;
        SlotList[i] = SlotEntry{fields[0], fields[1], int16_t(number)};
    }
    return true;
}

bool SlotTable::SaveFileCap(const QString& path) const
{
    QStringList lines;
    for (int i = 0; i < SlotCount; ++i) {
        const SlotEntry& e = SlotList[i];
        lines.append(u'"' + RTrimBlanks(e.Title) + QStringLiteral("\",\"") + TrimBlanks(e.Stamp) +
                     QStringLiteral("\",\"") + QString::number(e.Slot) + u'"');
    }
    return platform::WriteTextLines(path, lines);
}

// Moves an entry to the front and the ones before it down by one: position 2 turns A B C D into C
// A B D. Position 0 and positions outside the list change nothing.
void SlotTable::ChangeIndex(int16_t position)
{
    if (position <= 0 || position >= SlotCount)
        return;
    // A copy, because the loop overwrites this position first.
    const SlotEntry kept = SlotList[position];
    for (int i = position; i > 0; --i)
        SlotList[i] = SlotList[i - 1];
    SlotList[0] = kept;
}

// Takes the lowest free number and marks it at once, so the next call gets another. With all taken
// the result is 0.
int16_t SlotTable::GetIndex_()
{
    for (int16_t n = 0; n < SlotCount; ++n) {
        if (SlotUsed[n] == 0) {
            SlotUsed[n] = 1;
            return n;
        }
    }
    return 0;
}

int16_t SlotTable::ChkIndex_(int16_t slot) const
{
    return slot >= 0 && slot < SlotCount && SlotUsed[slot] != 0 ? 1 : 0;
}

// Reserves the wanted slot if it is free, else the first free one. The position has no influence.
int16_t SlotTable::ChkIndex(int16_t position, int16_t slot)
{
    if (slot >= 0 && slot < SlotCount && SlotUsed[slot] == 0) {
        SlotUsed[slot] = 1;
        return slot;
    }
    return GetIndex_();
}

// Only sets marks and never clears one. Numbers outside the table are passed over.
void SlotTable::NotIndex_()
{
    for (int i = 0; i < SlotCount; ++i) {
        const int16_t n = SlotList[i].Slot;
        if (n >= 0 && n < SlotCount)
            SlotUsed[n] = 1;
    }
}

QString DefaultSlotTitle(int position)
{
    // Position 0 gives "０１ファイル".
    return ToFullWidth(QStringLiteral("%1").arg(position + 1, 2, 10, QLatin1Char('0'))) + QStringLiteral("ファイル");
}

QString SlotListLine(const SlotEntry& entry)
{
    // Cutting before padding gives every title the same byte width, so the stamps line up.
    return PadToBytes(LeftByBytes(entry.Title, SlotTitleBytes), SlotTitleBytes, QStringLiteral("R")) +
           QStringLiteral("  ") + entry.Stamp;
}

QString SlotStamp()
{
    const QDateTime now = QDateTime::currentDateTime();
    return u'[' + LocalShortDate(now.date()) + u' ' + LocalTime(now.time()) + u']';
}

QString SlotDataFolder()
{
    const QString file = ProgramSettingsFile();
    const QString section = QStringLiteral("ENVIRONMENT");
    // Both settings default to 0, so the user's data folder is used unless both are set.
    const bool programFolder = ReadIniInt(section, QStringLiteral("UsbProfile"), 0, file) == 1 &&
                               ReadIniInt(section, QStringLiteral("Repeat"), 0, file) != 0;
    return programFolder ? ProgramFolder() : UserDataFolder();
}

QString SlotFilePath(const QString& folder, int slot)
{
    // The folder must end with a separator, as none is added here.
    return folder + QStringLiteral("Qx_Edit") + QString::number(slot) + QStringLiteral(".dat");
}

QString TitleFilePath(const QString& folder) { return folder + QStringLiteral("Qx_EditTitle.dat"); }
