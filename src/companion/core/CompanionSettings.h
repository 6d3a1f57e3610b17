#pragma once
// The companion's settings and calculator state: the settings block EnvSettings, the keypad
// records KeypadState, and the settings file Qxm.ini with its sections ENVIRONMENT, SCREEN,
// STATE and KEYBOARD.
#include <QString>
#include <cstdint>

namespace companion {

// The 36 signed 16-bit settings, in slot order. The environment dialog edits a copy of the
// whole block and copies it back on OK.
struct EnvSettingsRecord {
    int16_t TopWin = 0;        // 0 main window always on top
    int16_t CmaEnbl = 0;       // 1 digit grouping on the display
    int16_t GroupSize = 0;     // 2 digits per group (3 at load)
    int16_t GroupForm = 0;     // 3 separator form (0 at load: ",")
    int16_t CmaFormula = 0;    // 4 digit grouping in the formula bar
    int16_t MaxInt = 0;        // 5 integer digits of an entry (14 at load)
    int16_t MaxResultInt = 0;  // 6 integer digits of a result (14 at load)
    int16_t MaxDec = 0;        // 7 decimals of an entry (10 at load)
    int16_t MaxResultDec = 0;  // 8 decimals of a result (10 at load)
    int16_t ClipForm = 0;      // 9 copy with digit grouping
    int16_t ClipSize = 0;      // 10 copy in full-width characters
    int16_t HintVsbl = 0;      // 11 hints over the face buttons
    int16_t MemoVsbl = 0;      // 12 memo texts in the memory hints
    int16_t KeyVsbl = 0;       // 13 key texts in hints and tool tips
    int16_t Station = 0;       // 14 resident mode with a notification-area icon
    int16_t StationStart = 0;  // 15 resident mode: show the main window at start
    int16_t AutoParEnbl = 0;   // 16 a negative entry goes into the formula in brackets
    int16_t Save = 0;          // 17 save settings and state at exit
    int16_t Restore = 0;       // 18 restore section STATE at start
    int16_t FormulaVsbl = 0;   // 19 formula bar shown
    int16_t Priority = 0;      // 20 operator priority in the formula
    int16_t BeginPaste = 0;    // 21 paste the clipboard at start
    int16_t EndCopy = 0;       // 22 copy the value at exit
    int16_t EqualCopy = 0;     // 23 copy the value after "="
    int16_t SendQx = 0;        // 24 pass value and memories to the main program
    int16_t CaptionVsbl = 0;   // 25 window caption and border
    int16_t MenuVsbl = 0;      // 26 menu bar
    int16_t TaxRate = 0;       // 27 tax rate in percent
    int16_t Constant = 0;      // 28 constant calculation
    int16_t Security = 0;      // 29 calculation self-test at every start
    int16_t Quick = 0;         // 30 skip the start-up normalisation (switch QUICK only)
    int16_t Animation = 0;     // 31 face animation (switch ANIMATION only)
    int16_t ToolbarVsbl = 0;   // 32 toolbar shown
    int16_t ToolbarPlace = 0;  // 33 toolbar at the top (not 0) or at the bottom (0)
    int16_t Sound = 0;         // 34 sound bits
    int16_t Reserved35 = 0;    // 35 set to 2 at load, never read

    static constexpr int SlotCount = 36;
    // The value of a slot by its number (0..35).
    int16_t& Slot(int slot);
    int16_t Slot(int slot) const;
};
static_assert(sizeof(EnvSettingsRecord) == 36 * sizeof(int16_t), "EnvSettings is 36 values");

extern EnvSettingsRecord EnvSettings;

// One record of the keypad. Empty texts stand for 0, "?" is the error value, " " an empty
// memory.
struct KeypadStateRecord {
    QString RegInp;               // the number being typed
    QString RegMem;               // the value of the current formula as shown
    QString LastInpMode;          // "NUM", "OPR" or "OFF"
    int16_t OprMode = -1;         // pending operator code (0 "=" .. 7 "^"), -1 none
    QString MemReg[3];            // memories 1..3
    QString Memo[3];              // memo texts 1..3
    QString Formula;              // formula text in its display form
    int16_t InputMode = 0;        // 0 the face, 1 the formula bar
    int16_t ConstOpr = 0;         // operator code of a running constant calculation, 0 none
    QString ConstFormula;         // the formula box text kept when it started
};

// [0] the current state, [1] the undo copy, [2] never used.
extern KeypadStateRecord KeypadState[3];

// Globals of the start-up that the settings routines use.
extern QString IniPath;           // the settings file in use
extern int16_t LoadPhase;         // 0 running; 1 first activation due; 2 reload by the dialog
extern int16_t SettingsVersion;   // key Ver of ENVIRONMENT (0 when missing)
extern QString SoundFiles[3];     // start, key and end sounds
extern int16_t DisplayDigits;     // characters of the display (14)
// 1 once the command line has loaded a key set, which then stays in force.
extern int16_t KeySetLoaded;

// The folder of the running program, ending in "/".
QString ProgramFolder_MI();

// The fixed settings of the main window's load: DisplayDigits 14, MaxInt and MaxResultInt 14,
// MaxDec and MaxResultDec 10, GroupSize 3, GroupForm 0, slot 35 2.
void SetFixedSettings();

// Readers of the settings file.
int32_t ReadIniInt_MI(const QString& section, const QString& key, int32_t defaultValue,
                      const QString& file);
QString ReadIniStr_MI(const QString& section, const QString& key, const QString& file,
                      const QString& defaultValue);
bool FileExists_MI(const QString& path);

void ReadEnvironment(const QString& section, const QString& file);
void WriteEnvironment(const QString& section, const QString& file);
void ReadState(const QString& section, const QString& file);
void WriteState(const QString& section, const QString& file);
void LoadFormPos_MI(const QString& section, const QString& file);
// Writes Top and Left of the main window as it stands in the normal state: where it stands, or,
// minimised or maximised, where it goes back to.
void SaveFormPos_MI(const QString& section, const QString& file);

void ClampEnvironment();
void ClampState();
// The defaults of the 27 ENVIRONMENT settings written into the block; the other slots stay.
void FillDefaultEnvironment(EnvSettingsRecord& block);

// Rewrites the whole settings file: ENVIRONMENT, SCREEN, STATE and KEYBOARD, in this order,
// with nothing else kept. The keys go into an empty text in memory, which then replaces the file
// in one atomic write, so a failure leaves the old settings intact. False when it could not be
// written: a settings file left as it is (one named by LOADPROF that is no settings file, one
// that could not be read at start: platform/shell/FileGuard.h), or one that exists and cannot be
// read now, keeps what it holds.
bool WriteSettingsFile(const QString& file);

}  // namespace companion
