#pragma once
// The spine of the companion: its start (a single instance, the data folder, the holder's load
// of the main window), the shut-down that saves everything, the end of residence, and the small
// window helpers of the main window.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace platform {
class Form;
}

namespace companion {

// The program's command line (its arguments after the program name, joined by blanks).
void SetCompanionCommandLine(const QString& text);
const QString& CompanionCommandLine();

// The process entry: refuses a second instance (its command line goes to the running one, which
// shows its main window), creates the data folder and loads the holder, which loads the main
// window. False when the process is to end at once; StartUpEndStatus then gives its exit status
// (1 when it gave up handing its command line over, and said so on standard error).
bool StartUp();
int StartUpEndStatus();

// The holder's load: the screen factors, the settings file, the resident mode (only where the
// desktop has a notification area and the icon could be added), then the main window.
void HolderLoad();
// 1 when this run cannot be resident (no notification area, or its icon could not be added):
// the main window's load then keeps Station at 0 whatever the settings file says.
extern int16_t StationBlocked;
// Loads and shows the main window (the holder's "show" and a second start of the program).
void ShowMainWindowFromHolder();

// Run by the main window's close: the settings file, copy at exit, the end sound; then the
// process ends, or in resident mode it keeps running behind its icon.
void ShutDown();
// The holder's end of residence: saves and sounds once, removes the icon and ends the process.
void EndResidence();
// Ends the program as its user would, for a signal or the session's end: the end of residence in
// resident mode, else the main window's close (which saves and ends the process).
void EndOnRequest();
// Saves the settings file from what the windows hold, without touching the display (it may have
// gone: a lost display, or the session manager's save); a file not written is told on standard
// error.
void SaveWithoutDisplay();

// Ends the process once the event loop runs (at once when it already runs).
void EndProcess();
// 1 once the process has been asked to end.
extern int16_t ProcessEndRequested;

void LayoutMainWindow(int16_t formulaVsbl, int16_t toolbarVsbl, int16_t toolbarPlace);
// Keeps the form inside the work area of the main window's monitor, 5 pixels from its edges,
// when the state form is in the normal state.
void FitToMonitor(platform::Form& stateForm, platform::Form& form);
// Mode 1 always on top, 0 not; any other mode does nothing. The form is shown, activated only
// when activate is not 0.
void SetTopMost_MI(platform::Form& form, int16_t mode, int16_t activate);
void CenterForm_MI(platform::Form& form);
// Unloads the dialogs activated last, after a press on the face.
void CloseSubForms();
void CheckTopMenu(int16_t topWin);
// Plays the sound of event kind 1 (start), 2 (key) or 4 (end) when the Sound bits ask for it.
void PlayEventSound(int16_t kind, int16_t sound, const QString& path);
// Tells a help window to quit (there is none on this desktop: nothing happens).
void OpenHelp(platform::Form& form, int16_t command);

// Measures FrameWidth and FrameHeight of the main window.
void MeasureFrame(platform::Form& form);

}  // namespace companion
