#pragma once
// Where the companion's dialogs open and how big: every dialog is placed once, on load, just
// below and right of the top-left corner of the window it belongs to, and kept inside the work
// area of the monitor that shows the companion's main window. Five resizable dialogs keep their
// width and height in the position file Qxm_pos.ini of the per-user data folder.
#include <QRect>
#include <QString>
#include <cstdint>

namespace platform {
class Form;
class ListBox;
}

namespace companion {

// The position file: the per-user data folder's "Qxm_pos.ini".
QString PositionFile();

// The sizable dialogs keep their width and height (twips) in the position file, each in a
// section of its own: the command list "Help" (HELP), the key customisation "Key" (KEY), the
// self-test "Security" (SECURITY), the sound chooser "Sound" (SOUND) and the clipboard window
// "FrmClip" (CLIPBOARD), by their forms' names. The other dialogs keep nothing there.
// On the dialog's load: the size kept, or the dialog's size at its first opening where none is.
void LoadKeptSize(platform::Form& dialog);
// At the dialog's close, and where an end saves before the dialog closes: its size, that of its
// normal state.
void SaveKeptSize(platform::Form& dialog);

// The work area (pixels) of the monitor that shows the main window; the whole primary screen
// when the main window is not loaded or lies on no monitor.
QRect CompanionWorkArea();

// Places the dialog below and right of the owner's top-left corner, past the owner's caption,
// menu bar and borders and two pixels more, then moves it back into the main window's work
// area: 5 pixels inside an edge it crosses (top before bottom, left before right; a dialog
// larger than the work area ends 5 pixels inside the bottom and right edges).
void PlaceDialog(platform::Form& owner, platform::Form& dialog);

// The rule of PlaceDialog on numbers (twips, work area in pixels): the owner's outer Left and
// Top and its non-client width and height (outer size minus client size), the dialog's size.
struct DialogPlace {
    double Top = 0;
    double Left = 0;
};
DialogPlace PlaceInWorkArea(double ownerLeft, double ownerTop, double ownerNonClientWidth,
                            double ownerNonClientHeight, double dialogWidth, double dialogHeight,
                            const QRect& workArea, int16_t twipsPerPixelX, int16_t twipsPerPixelY);

// The activation of a dialog that a press on the face closes (Env, Key, Memo, Security,
// SelectFile): the dialog counts as opened and the main window as no longer active.
void NoteDialogActivated();

// Gives every control of the dialog that has no font of its own the dialog's font name (its
// size stays: 9 points unless the control was given another).
void UseDialogFont(platform::Form& dialog);

// The resize rule of the sizable dialogs: a window below its minimum size is raised to it. False
// while the window is minimised (its layout then waits).
bool KeepMinimumSize(platform::Form& dialog, double minWidth, double minHeight);

// Selects a list line as a click on it does: Click is raised also when the line is selected
// already.
void SelectAsClick(platform::ListBox& list, int index);

// Empties the clipboard and puts the text on it.
void PutOnClipboard(const QString& text);

// The system beep of the dialogs.
void DialogBeep();

}  // namespace companion
