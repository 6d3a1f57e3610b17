#pragma once
// The settings block of the formula calculator: one record of 148 signed 16-bit values kept in
// Zolvecal.ini, the save counter beside it, and the routines that load, repair, reset and save
// them.
//
// Every setting has two names here:
//  - a global reference named by its INI key (or its run-time name) that reads and writes the
//    live record directly: `ExponentMode == 1`, `IntOut[CalcMode]`, `TaxRate = 8`;
//  - an index into `EnvSlot` in namespace `Slot` (`Slot::ExponentMode`, `Slot::IntOut + base`),
//    for code that edits a copy of the record (the settings dialogs copy the whole record, edit
//    the copy and copy it back on OK).
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

// The record. The 13 named values come first, then the 135 entries of `EnvSlot`; the layout is
// fixed so that a copy is one plain value.
struct EnvBlockRecord {
    int16_t BarUp;
    int16_t BarUpVsbl;
    int16_t BarDown;
    int16_t BarDownVsbl;
    int16_t BarLeft;
    int16_t BarLeftVsbl;
    int16_t BarRight;
    int16_t BarRightVsbl;
    int16_t Csr;
    int16_t Top;
    int16_t CalcMode;
    int16_t Save;
    int16_t TaxRate;
    int16_t EnvSlot[135];
};
static_assert(sizeof(EnvBlockRecord) == 148 * sizeof(int16_t), "EnvBlock is 148 16-bit values");

// The live settings; all zero at process start.
extern EnvBlockRecord EnvBlock;
// The save counter, kept beside the record (a dialog's copy never carries it).
extern int16_t Repeat;

// Indexes into EnvSlot. The per-base settings are groups of six: the entry for a base is the
// group's first index plus the base (0 BIN, 1 OCT, 2 DEC, 3 HEX, 4 TIME; column 5 is unused).
namespace Slot {
enum : int {
    CmaEnbl = 0,
    CmaFig = 6,
    CmaForm = 12,
    CmaFormula = 18,
    IntIn = 19,
    IntOut = 25,
    DecIn = 31,
    DecOut = 37,
    ClipForm = 43,
    ClipSize = 44,
    ClipHead = 45,
    ClipFoot = 46,
    ClipAddEnbl = 47,
    ClipSpcEnbl = 48,
    ClipSpcMode = 49,
    ClipSpace = 50,
    TitleVisible = 51,
    MenuVisible = 52,
    MenuBarFlag = 52,
    Entry53 = 53,
    Entry54 = 54,
    QuickStart = 55,
    Animation = 56,
    Expand = 57,
    Priority = 58,
    TextMode = 59,
    TimeMode = 60,
    MousePointer = 61,
    MouseButton = 62,
    MonitorMode = 63,
    QxSkin = 64,
    QxSkinRandom = 65,
    UsbProfile = 66,
    KeyRepeat = 67,
    MF_Return = 68,
    MemClearFlag = 69,
    FormulaRestore = 70,
    MFormulaRestore = 71,
    MemoRestore = 72,
    MValRestore = 73,
    Bin_Flag = 74,
    Oct_Flag = 75,
    Hex_Flag = 76,
    Time_Flag = 77,
    MFSelectMode = 78,
    MFPercentMode = 79,
    EqualCopy = 80,
    RegFont = 81,
    QxFocus = 82,
    QxFocusMode = 83,
    ShowFill = 84,
    EditPosEnd = 85,
    UpperLower = 86,
    AllReplace = 87,
    MFCursorEnd = 88,
    MFDblToolTip = 89,
    FormulaJoin = 90,
    AutoParEnbl = 91,
    JoinQuick = 92,
    CommentAutoOut = 93,
    FontTextSize0 = 94,
    FontTextSize1 = 95,
    FontTextSize2 = 96,
    FontTextSize3 = 97,
    FontTextSize4 = 98,
    OutResult = 100,
    AutoRun = 101,
    BracketRight = 102,
    PMatchMode = 103,
    PMatchEnabled = 104,
    PMatchRandom = 105,
    UFuncEnabled = 106,
    AtokMode = 107,
    DirectInput = 108,
    OLEDragMode = 109,
    AutoCalcMode = 110,
    BetaFlag = 111,
    AdvancedFlag = 112,
    MultiRun = 113,
    GuestMode = 114,
    MFAutoResult = 115,
    MaxButtonMode = 116,
    WindowStyle = 117,
    ToolTipVisible = 118,
    TouchPanelMode = 119,
    MachineLevel = 120,
    QualityLevel = 121,
    FunctionLevel = 122,
    ExponentMode = 123,
    KatakanaMode = 124,
    IndentAdjust = 125,
    IndentNum = 126,
    TabMode = 127,
    CheckAnswer = 128,
    BarLine = 129,
    Contrast = 130,
    QxButtonStyle = 131,
    QxButtonStyleRandom = 132,
    QxFontStyle = 133,
    QxFontStyleRandom = 134,
};
}  // namespace Slot

// The named values of the live record.
inline int16_t& BarUp = EnvBlock.BarUp;
inline int16_t& BarUpVsbl = EnvBlock.BarUpVsbl;
inline int16_t& BarDown = EnvBlock.BarDown;
inline int16_t& BarDownVsbl = EnvBlock.BarDownVsbl;
inline int16_t& BarLeft = EnvBlock.BarLeft;
inline int16_t& BarLeftVsbl = EnvBlock.BarLeftVsbl;
inline int16_t& BarRight = EnvBlock.BarRight;
inline int16_t& BarRightVsbl = EnvBlock.BarRightVsbl;
// The eight panel flags, in the order the face keeps them for a maximise or minimise.
inline int16_t* const PanelFlags[8] = {&BarUp, &BarUpVsbl, &BarDown, &BarDownVsbl,
                                       &BarLeft, &BarLeftVsbl, &BarRight, &BarRightVsbl};
inline int16_t& Csr = EnvBlock.Csr;
inline int16_t& Top = EnvBlock.Top;
inline int16_t& CalcMode = EnvBlock.CalcMode;
inline int16_t& Save = EnvBlock.Save;
inline int16_t& TaxRate = EnvBlock.TaxRate;

// Per-base groups of the live record, indexed by the base: `IntOut[CalcMode]`.
inline int16_t* const CmaEnbl = &EnvBlock.EnvSlot[Slot::CmaEnbl];
inline int16_t* const CmaFig = &EnvBlock.EnvSlot[Slot::CmaFig];
inline int16_t* const CmaForm = &EnvBlock.EnvSlot[Slot::CmaForm];
inline int16_t* const IntIn = &EnvBlock.EnvSlot[Slot::IntIn];
inline int16_t* const IntOut = &EnvBlock.EnvSlot[Slot::IntOut];
inline int16_t* const DecIn = &EnvBlock.EnvSlot[Slot::DecIn];
inline int16_t* const DecOut = &EnvBlock.EnvSlot[Slot::DecOut];

#define ZOLVE_ENV_ENTRY(name) inline int16_t& name = EnvBlock.EnvSlot[Slot::name];
ZOLVE_ENV_ENTRY(CmaFormula)
ZOLVE_ENV_ENTRY(ClipForm)
ZOLVE_ENV_ENTRY(ClipSize)
ZOLVE_ENV_ENTRY(ClipHead)
ZOLVE_ENV_ENTRY(ClipFoot)
ZOLVE_ENV_ENTRY(ClipAddEnbl)
ZOLVE_ENV_ENTRY(ClipSpcEnbl)
ZOLVE_ENV_ENTRY(ClipSpcMode)
ZOLVE_ENV_ENTRY(ClipSpace)
ZOLVE_ENV_ENTRY(TitleVisible)
ZOLVE_ENV_ENTRY(MenuVisible)
ZOLVE_ENV_ENTRY(MenuBarFlag)
ZOLVE_ENV_ENTRY(QuickStart)
ZOLVE_ENV_ENTRY(Animation)
ZOLVE_ENV_ENTRY(Expand)
ZOLVE_ENV_ENTRY(Priority)
ZOLVE_ENV_ENTRY(TextMode)
ZOLVE_ENV_ENTRY(TimeMode)
ZOLVE_ENV_ENTRY(MousePointer)
ZOLVE_ENV_ENTRY(MouseButton)
ZOLVE_ENV_ENTRY(MonitorMode)
ZOLVE_ENV_ENTRY(QxSkin)
ZOLVE_ENV_ENTRY(QxSkinRandom)
ZOLVE_ENV_ENTRY(UsbProfile)
ZOLVE_ENV_ENTRY(KeyRepeat)
ZOLVE_ENV_ENTRY(MF_Return)
ZOLVE_ENV_ENTRY(MemClearFlag)
ZOLVE_ENV_ENTRY(FormulaRestore)
ZOLVE_ENV_ENTRY(MFormulaRestore)
ZOLVE_ENV_ENTRY(MemoRestore)
ZOLVE_ENV_ENTRY(MValRestore)
ZOLVE_ENV_ENTRY(Bin_Flag)
ZOLVE_ENV_ENTRY(Oct_Flag)
ZOLVE_ENV_ENTRY(Hex_Flag)
ZOLVE_ENV_ENTRY(Time_Flag)
ZOLVE_ENV_ENTRY(MFSelectMode)
ZOLVE_ENV_ENTRY(MFPercentMode)
ZOLVE_ENV_ENTRY(EqualCopy)
ZOLVE_ENV_ENTRY(RegFont)
ZOLVE_ENV_ENTRY(QxFocus)
ZOLVE_ENV_ENTRY(QxFocusMode)
ZOLVE_ENV_ENTRY(ShowFill)
ZOLVE_ENV_ENTRY(EditPosEnd)
ZOLVE_ENV_ENTRY(UpperLower)
ZOLVE_ENV_ENTRY(AllReplace)
ZOLVE_ENV_ENTRY(MFCursorEnd)
ZOLVE_ENV_ENTRY(MFDblToolTip)
ZOLVE_ENV_ENTRY(FormulaJoin)
ZOLVE_ENV_ENTRY(AutoParEnbl)
ZOLVE_ENV_ENTRY(JoinQuick)
ZOLVE_ENV_ENTRY(CommentAutoOut)
ZOLVE_ENV_ENTRY(FontTextSize0)
ZOLVE_ENV_ENTRY(FontTextSize1)
ZOLVE_ENV_ENTRY(FontTextSize2)
ZOLVE_ENV_ENTRY(FontTextSize3)
ZOLVE_ENV_ENTRY(FontTextSize4)
ZOLVE_ENV_ENTRY(OutResult)
ZOLVE_ENV_ENTRY(AutoRun)
ZOLVE_ENV_ENTRY(BracketRight)
ZOLVE_ENV_ENTRY(PMatchMode)
ZOLVE_ENV_ENTRY(PMatchEnabled)
ZOLVE_ENV_ENTRY(PMatchRandom)
ZOLVE_ENV_ENTRY(UFuncEnabled)
ZOLVE_ENV_ENTRY(AtokMode)
ZOLVE_ENV_ENTRY(DirectInput)
ZOLVE_ENV_ENTRY(OLEDragMode)
ZOLVE_ENV_ENTRY(AutoCalcMode)
ZOLVE_ENV_ENTRY(BetaFlag)
ZOLVE_ENV_ENTRY(AdvancedFlag)
ZOLVE_ENV_ENTRY(MultiRun)
ZOLVE_ENV_ENTRY(GuestMode)
ZOLVE_ENV_ENTRY(MFAutoResult)
ZOLVE_ENV_ENTRY(MaxButtonMode)
ZOLVE_ENV_ENTRY(WindowStyle)
ZOLVE_ENV_ENTRY(ToolTipVisible)
ZOLVE_ENV_ENTRY(TouchPanelMode)
ZOLVE_ENV_ENTRY(MachineLevel)
ZOLVE_ENV_ENTRY(QualityLevel)
ZOLVE_ENV_ENTRY(FunctionLevel)
ZOLVE_ENV_ENTRY(ExponentMode)
ZOLVE_ENV_ENTRY(KatakanaMode)
ZOLVE_ENV_ENTRY(IndentAdjust)
ZOLVE_ENV_ENTRY(IndentNum)
ZOLVE_ENV_ENTRY(TabMode)
ZOLVE_ENV_ENTRY(CheckAnswer)
ZOLVE_ENV_ENTRY(BarLine)
ZOLVE_ENV_ENTRY(Contrast)
ZOLVE_ENV_ENTRY(QxButtonStyle)
ZOLVE_ENV_ENTRY(QxButtonStyleRandom)
ZOLVE_ENV_ENTRY(QxFontStyle)
ZOLVE_ENV_ENTRY(QxFontStyleRandom)
#undef ZOLVE_ENV_ENTRY

// One keyed setting of Zolvecal.ini: where it lives, its default for a missing key, the range
// validation enforces with its fallback, and the value RESET gives it.
struct EnvKey {
    const char* Section;  // "ENVIRONMENT" (the caller's main section), "CLIPBOARD", "BIN", ...
    const char* Key;
    int16_t* Entry;       // the live entry (Repeat included)
    int16_t Default;
    int16_t Low;
    int16_t High;
    int16_t Fallback;
    int16_t Reset;
};

// The 123 keys that LoadEnvironment reads, in the order it reads them: the ENVIRONMENT keys,
// the CLIPBOARD keys, then CmaEnbl .. DecOut of BIN, OCT, DEC and HEX. The section of the
// ENVIRONMENT keys is the main section the caller names.
const std::vector<EnvKey>& EnvKeyTable();

// Sets `value` to `fallback` when it lies outside low..high; leaves it alone otherwise.
void EnsureInRange(int16_t& value, int16_t fallback, int16_t low, int16_t high);

// Reads the 123 keys of `file` (the main section named by `section`) into the live record, each
// with its default for a missing key. UsbProfile, the TIME column and the run-time entries are
// not read; nothing is validated. A file that exists and cannot be read gives the defaults, is
// left as it is for the rest of the run (nothing of the run is saved into it, not at exit, not
// from a dialog, also when it becomes readable later) and is reported to the user once
// (platform/shell/FileGuard.h).
void LoadEnvironment(const QString& section, const QString& file);
// Replaces every out-of-range keyed value (and UsbProfile) by its fallback.
void ValidateEnvironment();
// Gives every keyed entry its RESET value (Repeat 0) and UsbProfile 0, without reading a file.
void ResetEnvironment();

// Writes the 124 keys of the settings (Ver 73 first) into `file`, the main section named by
// `section`, in the order of the settings file.
void SaveEnvironment(const QString& section, const QString& file);
// The same with some entries written as the values given instead of their live ones (which stay
// as they are).
struct WrittenValue {
    const int16_t* Entry;
    int16_t Value;
};
void SaveEnvironment(const QString& section, const QString& file, const std::vector<WrittenValue>& written);
// Saves the settings at once when saving is allowed (Save 1, no guest run, no window-style
// switch under way) into the settings file of the active data folder. When that is the program
// folder and the folder cannot be written, the per-user folder becomes the active one and the
// message line says so.
void SaveEnvironmentNow();
// Tells in a message box over the main window, as the companion's settings dialog does, which
// files of the active data folder among `failed` (the paths a settings dialog's OK could not
// write) were not written; nothing when there are none. The message line would not do: it is in
// the upper panel, which may be closed.
void TellSettingsNotSaved(const QStringList& failed);
