#pragma once
// Window-level state of the main windows: the values their load, activation, resize and unload
// steps read and write, and the window-style switch between them.
#include <QString>
#include <cstdint>

// Skinned window: 0 from the load until the first activation is done; resizes lay the face out
// only while it is 1.
extern int16_t FaceReady;
// Set by the load step; consumed by the key catcher.
extern int16_t FirstKeyFocus;
// Fixed window: 1 asks its Timer to switch to the skinned window.
extern int16_t ResizeFallback;
// 0 idle; 1 the face was repainted and TimerCsr runs at 100 ms; 3 while the fixed window's
// TimerCsr draws.
extern int16_t FacePainted;
// The memory-row cursor of TimerCsr: -1 shown, 0 hidden.
extern int16_t CsrBlinkPhase;
// 1 while the main window is the active window.
extern int16_t MainActive;
// 1 from the find dialog's load until its close.
extern int16_t FindLoaded;
// The page the extended settings dialog showed last.
extern int16_t SettingsPage;
// 1 while the extended settings restyle the skinned face; the face's resize handling stays out.
extern int16_t FaceRestyling;
// 1 once the program really closes.
extern int16_t MainUnloaded;
// Skinned window: the face frame's size kept while the window is minimised or maximised.
struct HeldFrameRecord {
    int16_t Held = 0;
    float Width = 0;
    float Height = 0;
};
extern HeldFrameRecord HeldFrame;
// The help file of the program (in the program folder).
extern QString AppHelpFile;

// Replaces the live main window by the other one, carrying its position, editor texts,
// histories and entry over (the skinned window's size too). Used when WindowStyle changes
// between 0 (fixed face) and 1-7 (skinned face). Nothing is saved.
void SwitchMainWindow();

// Registers the loader of the two main windows; the program calls it once before Main.
void InstallMainWindows();
