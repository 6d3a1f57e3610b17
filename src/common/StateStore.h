#pragma once
// The calculator's register state and the history lists kept in section STATE of the settings
// file, the shut-down of the main window, and the snapshot that carries the window's contents
// across a window-style switch.
#include <QString>
#include <QStringList>
#include <cstdint>

// Histories of the find and replace window; entries 0 to 29 are kept in the settings file.
extern QString FindHistory[35];
extern QString ReplaceHistory[35];
// Items of CboVal and CboFavorite carried across a window-style switch.
extern QString ValCarry[35];
extern QString FavoriteCarry[35];

// The text histories of the editors: [editor][entry], entry 0 the newest. Editors 0-4 are the
// boxes of TextMode 0-4 (TxtFormula, TxtMFormula, TxtMemo, TxtClip, TxtMVal), 5 is the debug
// pane of the user-function editor.
inline constexpr int RingTxtUserFunMessage = 5;
extern QString BackUpRing[6][6];

// The main window's last position and size in its normal state (twips).
struct NormalGeometryRecord {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
};
extern NormalGeometryRecord NormalGeometry;

// The text box that last had the focus: 0 none, 1 TxtFormula, 2 TxtMFormula, 3 TxtMemo,
// 4 TxtClip, 5 TxtMVal, 6 TxtMessage.
extern int16_t FocusBox;
// Which window the shared edit commands serve: 0 the main window, 1 the user-function editor,
// 2 the memo window.
extern int16_t EditTarget;

void LoadState(const QString& section, const QString& file);
void ValidateState();
// Writes the register state and the histories. The entry is written as decimal text and, unless
// `keepEntry`, converted back into the current base as the shut-down does; with `keepEntry` the
// live entry is not touched.
void SaveState(const QString& section, const QString& file, bool keepEntry = false);
// Reads MultiRun of the active settings file into the setting.
void ReloadMultiRun();
// MultiRun as the active settings file holds it (1 when it holds none).
int16_t MultiRunInFile();
// The shut-down: saves everything when saving is allowed, then puts the fixed face back into its
// normal state, closes the secondary windows and puts the normal pointer back; during a
// window-style switch it saves nothing and loads the other main window at its end.
void SaveAllAndClose();
// What a save is for: the end of the run (the shut-down's own save, or the save for a run whose
// display has gone), or the session manager's save of a session that goes on.
enum class SaveFor {
    // The values the shut-down keeps in the run as it saves them are taken into it (QxFocusMode,
    // Repeat counted, MultiRun read again, the entry converted there and back) and the save is
    // noted as the exit save.
    End,
    // The files get what the exit save would write now, and the run stays exactly as it was: it
    // is counted once, by the save at its end.
    SessionGoesOn,
};
// The save of the shut-down alone, without closing or changing a window: the settings file and
// the data files are written from what the live window holds (the text of an open user-function
// editor included); for the end, then what the open memo and user-function editor keep in
// Qx_pos.ini, as their close writes it. What a ProfileWriteScope holds is written first. Gives
// the files of the active data folder it could not write.
QStringList SaveSessionFromMemory(SaveFor purpose);
// Of the files whose writes failed, those of the active data folder, where the run keeps its
// settings and data: a file of the other folder (UsbProfile written into the program folder's
// settings file in per-user use, which a missing file says as well) loses nothing of the run.
QStringList UnsavedDataFiles(const QStringList& failed);
// Takes the live window's entry, position, editor texts and history items for the window that
// replaces it. Does nothing when no switch is under way.
void SnapshotMainForm();
