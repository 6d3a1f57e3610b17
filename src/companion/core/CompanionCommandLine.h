#pragma once
// The companion's command line: an optional start formula followed by switches ("/NAME" or
// "/NAME=value", "-" serving as well as "/") that set memories, memos, the window position and
// settings, load another settings file or a saved key set, or ask for a quick start. Blanks are
// removed and everything is upper-cased before it is read.
#include <QString>

#include "companion/core/CommandTable.h"

namespace companion {

// Applies the program's own command line.
void ParseCommandLine();
// Applies the given command-line text.
void ParseCommandLineText(const QString& commandLine);
// Applies one switch text (NAME or NAME=value).
void HandleSwitch(const QString& switchText);
// POSITION: "x,y" in pixels or "x,y,TWIP" in twips.
void HandlePositionSwitch(const QString& value);
// The first switch character `ch` at or after `start` (1-based) that is not followed by a
// digit, "." or "(" (those belong to a value); 0 when there is none.
int FindSwitchChar(int start, const QString& text, const QString& ch);
// The nearer of the two switch characters at or after `start`, 0 when there is none.
int FirstSwitchPos(int start, const QString& text, const QString& ch1, const QString& ch2);
// Reads key set index + 1 of the program folder's Qxm_key.ini into the two key arrays.
void LoadKeySet(int index, KeySlots& slotsA, KeySlots& slotsB);

}  // namespace companion
