#pragma once
// The command line of the formula calculator: pattern-match files, a start value and switches,
// applied in two passes (before and after the main window loads), and the text a second start
// hands over.
#include <QString>
#include <QStringList>
#include <cstdint>

// The command line as one text, rebuilt from the program's arguments the way the system passes
// it: the arguments joined by one blank, an argument holding a blank or naming a ".ZPM" file
// put in double quotes.
QString CommandLineFromArguments(const QStringList& arguments);
// The program's own command line, without the program's path, as one text.
void SetProgramCommandLine(const QString& text);
const QString& ProgramCommandLine();
// The program's arguments one by one as it received them (without the program's path): a new
// instance is started with them, so that nothing re-reads them as one text.
void SetProgramArguments(const QStringList& arguments);
const QStringList& ProgramArguments();

// The command line as the program received it, shown in the message line at the first
// activation and then emptied.
extern QString StartCommandLine;
// The input of mode 2: a command line handed over by a second start, or a dropped file name.
extern QString HandOffText;

// Globals set by switches besides the settings record.
extern int16_t ResetSwitch;    // 1 after RESET
extern int16_t ResizeDelay;    // ms by which a relayout after a resize waits
extern QString SkinSizeName;   // "Small", "Medium", "Large"; "XXX" after SKIN_NO
extern int16_t NoMaxButton;    // 1 after NOMAXBUTTON

// Mode 1: first pass (before a window exists); mode 0: second pass (in the window's load
// step); mode 2: the handed-over text, pattern files only, shown in the message line.
void ProcessCommandLine(int16_t mode);
// Applies one switch piece (the text between two switch marks). False when its value cannot
// be converted, which ends the processing of the command line.
bool ApplySwitch(const QString& piece, int16_t mode);
// POSITION and POS: "x,y" in pixels or "x,y,TWIP" in twips.
void ApplyPositionSwitch(const QString& value);

// The nearer switch mark ("/" or "-" by default) at or after `start` (1-based), 0 for none.
int FindSwitchMark(int start, const QString& text, const QString& mark1 = QStringLiteral("/"),
                   const QString& mark2 = QStringLiteral("-"));
// The first switch mark of one kind at or after `start`, 0 for none.
int NextSwitchMark(int start, const QString& text, const QString& mark);
// True for "0".."9", "." and "(": a mark followed by one of these belongs to a value.
bool IsValueStartChar(const QString& ch);
