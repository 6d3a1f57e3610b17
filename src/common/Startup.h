#pragma once
// Program start of the formula calculator: where its settings and data live, the hand-off of a
// second start to the running instance, and the choice of the main window.
#include <QString>
#include <cstdint>

#include "platform/shell/HandOff.h"

class CalcWindow;

// The live main window, and which one it is (1 the skinned face N_ZolveCalc, 0 the fixed face
// ZolveCalc).
extern CalcWindow* MainForm;
extern int16_t NFaceFlag;
// 1 while the main window's one-time start work is pending.
extern int16_t FirstActivation;
// 0 normally; 1 (2) while the live window is being replaced by ZolveCalc (N_ZolveCalc).
extern int16_t StyleSwitch;

// Position and size carried from one main window to the other during a window-style switch;
// -1 means not carried.
struct CarriedGeometryRecord {
    float Top = -1;
    float Left = -1;
    float Width = -1;
    float Height = -1;
    float FrameWidth = -1;
    float FrameHeight = -1;
};
extern CarriedGeometryRecord CarriedGeometry;

// The caption of both main windows; a second start finds the running one by it.
inline const QString MainCaption = QStringLiteral("ゾルベ電卓");

// The folder of the executable, ending in "/".
QString ProgramFolder();
// Puts the program folder elsewhere (a test's temporary folder); an empty text goes back to the
// executable's folder.
void SetProgramFolder(const QString& folder);
// The per-user data folder, $XDG_DATA_HOME/ZolveCal/ (default ~/.local/share/ZolveCal/).
QString UserDataFolder();
// The folder the settings and data files are read from and written to: the program folder when
// UsbProfile is non-zero, otherwise the per-user data folder.
QString ActiveDataFolder();
// "Zolvecal.ini" in the active data folder, and in the program folder.
QString ActiveSettingsFile();
QString ProgramSettingsFile();
// Writes UsbProfile into the program folder's settings file. A 0 leaves another user's file set
// aside there (a shared program folder) as it is: it reads as missing, which is 0 already.
void WriteProgramFolderUsbProfile(int16_t value);
// True when the path names a plain file that is not hidden; a name with wildcards is true when
// any such file matches. Folders count as absent.
bool FileExists(const QString& path);
// Key Ver of the active settings file (0 when missing).
int32_t ReadIniVersion();

// The data-location rule of the main window's load step (not applied after RESET): reads
// UsbProfile from the program folder's settings file and keeps it only when that file also has
// a non-zero Repeat; otherwise the per-user folder is active and UsbProfile becomes 0. During a
// window-style switch the run keeps the folder it already uses.
void ApplyDataLocationRule();

// The program's start procedure. Returns false when the program is to end at once (the command
// line was handed to a running instance, or no main window could be loaded); StartEndStatus then
// gives the program's exit status.
bool Main();
// The exit status of a start that Main ended at once: 0 when its command line was handed over (or
// no window could be loaded), 1 when it gave up handing it over (and said so on standard error).
int StartEndStatus();
// Sends this instance's command line to the running instance (whose receiver finds its main
// window by its caption), or claims the single instance when none runs (this start is then the
// first). Any role but First and Alone: another instance runs, and this start is to end.
platform::shell::StartRole HandOffToRunningInstance();

// The live main window takes handed-over command lines from now on (those that waited first): a
// main window calls it at the end of its load step, once it is ready.
void MainWindowTakesHandOffs();
// The live main window is going: handed-over command lines wait for the window that replaces it;
// when the program ends with it (`programEnds`), they are turned away instead, and so is every
// later start, which then waits for this instance to end and takes its place.
void MainWindowLeaves(bool programEnds);
