#pragma once
// The 300 numbered text slots: one file per slot (Qx_Edit0.dat to Qx_Edit299.dat) holds a saved
// editor text, and the title file Qx_EditTitle.dat gives every slot a title and the time of its
// last save, in most-recently-used order. This is the model behind the slot dialog: the list of
// entries, the validation of their slot numbers, the title file's format, the default titles and
// the line an entry shows in the dialog's list.
#include <QString>
#include <cstdint>

inline constexpr int SlotCount = 300;
// Titles are at most this many bytes of the Japanese code page (a double-byte character 2).
inline constexpr int SlotTitleBytes = 38;

struct SlotEntry {
    QString Title;
    // "[" date " " time "]" of the last save into the slot, or "".
    QString Stamp;
    int16_t Slot = 0;
};

// The dialog's form-level data: the entries in list order (the most recently used first) and
// which slot numbers are taken.
struct SlotTable {
    SlotEntry SlotList[305];
    int16_t SlotUsed[305] = {};

    // The 300 default entries: the default title of each position, no stamp, slot = position.
    void InitSlotList();
    // Reads the title file into the entries it reaches; a missing file or a bad line ends the
    // reading there and the rest keep their values. False when the file is there and cannot be
    // read (a pipe, a device, a file beyond the size limit): nothing is read then.
    bool LoadSlotTitles(const QString& path);
    // Writes entries 0-299 as the title file (through a temporary file, so a failure leaves the
    // old file whole); false when it could not be written.
    bool SaveFileCap(const QString& path) const;
    // Moves the entry at the position to the front; the entries before it move one place down.
    void ChangeIndex(int16_t position);
    // The lowest free slot number, marked taken (0 when all are taken; nothing is marked then).
    int16_t GetIndex_();
    // 1 when the number is in 0-299 and taken.
    int16_t ChkIndex_(int16_t slot) const;
    // The number itself when it is in 0-299 and free (it is marked taken), else GetIndex_.
    int16_t ChkIndex(int16_t position, int16_t slot);
    // Marks taken every number 0-299 that the entries name.
    void NotIndex_();
};

// The default title of a list position: its number from 1, at least two digits, in full-width
// digits, then "ファイル" (０１ファイル ... ３００ファイル).
QString DefaultSlotTitle(int position);
// The dialog's line of an entry: the title cut and padded to 38 bytes, two blanks, the stamp.
QString SlotListLine(const SlotEntry& entry);
// The stamp of a save now: "[" date " " time "]".
QString SlotStamp();

// The folder of the slot files: the program folder when the program folder's Zolvecal.ini has
// UsbProfile 1 and a non-zero Repeat, otherwise the per-user data folder. The settings are not
// changed.
QString SlotDataFolder();
QString SlotFilePath(const QString& folder, int slot);
QString TitleFilePath(const QString& folder);
