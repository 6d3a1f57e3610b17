#pragma once
// The user-function editor's global state (its undo snapshots, the AutoUpdate option, the
// pending deferred action and its one-shot marks), the one global instance of the window, and
// the installation of the services through which the rest of the program reaches it.
#include <QString>
#include <cstdint>

#include "platform/ui/Form.h"

class FrmUserFun;

// One undo snapshot of the editor: the selection pair as GetSelection reads it (only
// RestoreSelection interprets it) and the text.
struct UndoSnap {
    int32_t SelStart = 0;
    int32_t SelEnd = 0;
    QString Text;
};
// The snapshots of mode 0 (user functions) and mode 1 (pattern table): entries 0 to 3 are used,
// 0 the newest; 4 and 5 are never touched.
extern UndoSnap UndoSnaps[2][6];

// 1: every change of the editor recompiles the user functions (mode 0); key AutoUpdate.
extern float AutoUpdate;
// The pending action of the editor's TimerCtrl: 1 recompile, 2 apply the font size.
extern int16_t EditorTimerMode;
// Set when the editor's PicDummy was painted: the next Timer tick repaints the main window's
// display panel.
extern int16_t EditorDummyPainted;
// 1 while the text repair writes the editor text: that change arms no recompile.
extern int16_t NoAutoUpdateOnce;

// The window: touching it loads it (hidden, not yet activated).
extern platform::FormRef<FrmUserFun> UserFunEditorWindow;

// The folder of Qx_pos.ini: the program folder with UsbProfile 1, else the per-user folder.
QString UserFunPositionFile();

// Loads the window afresh, places it and shows it activated (its first activation puts the
// text of UserFunMode in).
void PlaceUserFunEditor();
// Unloads the window (its close runs): the OK key's close.
void CloseUserFunEditor();

// Installs the window's services into the hooks of the script module and of the start-up. The
// program's start and the tests call it once; calling it again does no harm.
void InstallUserFunEditor();
