#pragma once
// Whole-text data files (Qx_Formula.dat, Qx_MFormula.dat, Qx_Memo.dat, Qx_Fun.dat,
// Qx_PMatch.dat, the numbered text slots, pattern-match files) and the variables file
// Qx_FVal.dat.
//
// A text is stored followed by CR LF, through WriteFileAtomic: a file is the old one or the new
// one whole, and a write that fails reports false. Reading splits the file into lines at CR LF or
// at a lone CR (a lone LF is a character of its line; a last line without an end is read too),
// joins the lines with CR LF and leaves the last CR LF off. So a stored text reads back
// unchanged, except that a lone CR in it comes back as CR LF. A file is read in the encoding its
// bytes show and written back in the encoding it came in, keeping the bytes of what did not
// change (TextFile.h); a new file is UTF-8. A file that ends without a line end keeps its end as
// it is where the text reads back the same. Every read goes through the read check of
// FileAccess.h: a pipe, a device or a file larger than `maxBytes` counts as a file that cannot be
// read.
//
// A reading routine that fails (the file is missing, cannot be read, or is empty) leaves its
// output as it was and returns false.
#include <QString>
#include <cstdint>

#include "platform/runtime/FileAccess.h"

// Reads lines until the one read while `maxLines` lines had already been read, so at most
// maxLines + 1 lines (a negative limit reads every line).
// `owners` says whose files and links are taken (FileAccess.h): as their folder has it for the
// program's own files, anyone's for a file the user named himself.
bool ReadTextFileHead(const QString& path, QString& text, int32_t maxLines,
                      qint64 maxBytes = platform::MaxReadFileBytes,
                      platform::FileOwners owners = platform::FileOwners::ByFolder);
bool ReadTextFile(const QString& path, QString& text, qint64 maxBytes = platform::MaxReadFileBytes,
                  platform::FileOwners owners = platform::FileOwners::ByFolder);
// Writes the text and CR LF; an empty text gives a file of CR LF alone.
bool WriteTextFile(const QString& path, const QString& text,
                   platform::FileOwners owners = platform::FileOwners::ByFolder);

// The load step's reads of the data files: as ReadTextFile and LoadVariables, and a file that is
// there but cannot be read (no read permission, a folder, a pipe or a device in its place) is
// left as it is for the rest of the run, so that the exit save does not replace texts this run
// never saw, and the user is told once (platform/shell/FileGuard.h).
bool RestoreTextFile(const QString& path, QString& text);
bool RestoreVariables(const QString& path, QString& text);

// The same for the text of a text box (any control with Text() and SetText()).
template <class Control>
bool ReadTextFileToBox(const QString& path, Control& control)
{
    QString text;
    if (!ReadTextFile(path, text)) return false;
    control.SetText(text);
    return true;
}
template <class Control>
bool WriteBoxToFile(const QString& path, const Control& control)
{
    return WriteTextFile(path, control.Text());
}

// Cuts a text to `length` characters (0 or less: no cut), never between the CR and the LF of a
// line break nor between the two halves of a character pair.
void LimitTextLength(QString& text, int32_t length);
// The same to what the box takes (its MaxLength): a text read from a file for an editor keeps
// no more than the editor takes.
template <class Control>
void LimitTextToBox(QString& text, const Control& box)
{
    LimitTextLength(text, box.MaxLength());
}

// Writes one line "name=value" for each entry 0 to 999 of VariableTable whose name is not empty.
bool SaveVariables(const QString& path);
// Fills VariableTable from the file, entry 0 upward: a line with "=" gives the entry its name
// (before the first "=") and value (after it), untrimmed, and moves on to the next entry; a
// line without "=" leaves the entry as it is and the next line goes to the same entry. Reading
// stops after the line that went to entry 999. Entries the file does not reach keep their
// contents and no Flag is touched. `text` receives the lines read, joined with CR LF.
bool LoadVariables(const QString& path, QString& text);
