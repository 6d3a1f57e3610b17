#pragma once
// Services of the keypad calculator engine that earlier subsystems call. The keypad installs
// the routines at start-up; until then they do nothing.
#include <QString>
#include <cstdint>

#include "common/services/CalcState.h"
#include "common/services/Hook.h"

struct KeypadServices {
    // All clear of the registers, the memories and their marks; redraw 0 skips the display.
    Hook<void(int16_t redraw)> AllClear;
    // Executes one calculator command (114 minimises the main window).
    Hook<void(int16_t code)> RunKeyCommand;
    // Resets the registers like the Clear key, without touching the message line.
    Hook<void(int16_t redraw)> ClearRegisters;
    // Normalises the entry and copies the live record over the undo copy.
    Hook<void()> SaveUndoState;
    // Exchanges two register records, redisplays and lays the face out again.
    Hook<void(int a, int b)> SwapCalcState;
    // Recomputes the display's size stage for the current entry and base.
    Hook<void()> UpdateDisplayStage;
    // Fills the clipboard head and foot tables.
    Hook<void()> InitClipTables;
    // Fills the key maps with the default keys.
    Hook<void()> SetDefaultKeys;
    // The text the keypad display shows for a number text; the entry and fitting tests only use
    // its length. Until the keypad is linked in the text is taken as it stands.
    Hook<QString(const QString& text)> ToDisplayText;
    // The number of characters the keypad display takes; 50 until the keypad is linked in.
    Hook<int16_t()> DisplayCapacity;
};
KeypadServices& KeypadHooks();

// Keypad state that the main window's load step sets.
extern int16_t EntryRestart;
extern int16_t EntryConverting;
extern int32_t DisplayColor;
