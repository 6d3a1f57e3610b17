/*
 * Moves the settings and the calculator state between the globals and the settings file. The
 * readers take over what the file holds, and ClampEnvironment and ClampState repair bad values in
 * separate calls. One table of keys drives reading, writing, defaults and range checks, and
 * reaches the settings block by slot number. WriteSettingsFile runs the writers inside one batch,
 * so the file is replaced as a whole. The formula history isn't held in the state record but goes
 * straight to and from the formula box.
 */
#include "companion/core/CompanionSettings.h"

#include <QFileInfo>
#include <algorithm>
#include <array>

#include "common/IniAccess.h"
#include "common/NumberStrings.h"
#include "common/Startup.h"
#include "common/TextHelpers.h"
#include "common/WindowGeometry.h"
#include "companion/core/CommandTable.h"
#include "companion/core/CompanionServices.h"
#include "companion/core/FormulaEvaluator.h"
#include "platform/profile/Profile.h"
#include "platform/runtime/FileAccess.h"
#include "platform/runtime/FreshStart.h"
#include "platform/shell/FileGuard.h"

namespace companion {

EnvSettingsRecord EnvSettings;
KeypadStateRecord KeypadState[3];
QString IniPath;
int16_t LoadPhase = 0;
int16_t SettingsVersion = 0;
QString SoundFiles[3];
int16_t DisplayDigits = 14;
int16_t KeySetLoaded = 0;

// A fresh start puts these back as the program starts with them.
static const platform::FreshStart fresh(EnvSettings, KeypadState, IniPath, LoadPhase,
    SettingsVersion, SoundFiles, DisplayDigits, KeySetLoaded);

namespace {

const QString kEnvironment = QStringLiteral("ENVIRONMENT");
const QString kScreen = QStringLiteral("SCREEN");
const QString kState = QStringLiteral("STATE");
const QString kKeyboard = QStringLiteral("KEYBOARD");

// Written as key Ver by WriteEnvironment. Reading only keeps the file's number in SettingsVersion
// and changes nothing else by it.
constexpr int16_t kSettingsVersion = 58;
// Bounds both directions: WriteState stores the first 50 list entries and ReadState looks for no
// more.
constexpr int kHistoryKeys = 50;
constexpr int kMemoBytes = 30;

// One key of section ENVIRONMENT: its slot, default and range, in the order of the file.
struct EnvironmentKey {
    const char* Key;
    int Slot;
    int16_t Default;
    int16_t Min;
    int16_t Max;
};

// Slot numbers of EnvSettingsRecord.
enum : int {
    // The gaps (2, 3, 5 to 8, 30, 31 and 35) are slots without a key in the file. Except for 30
    // and 31, SetFixedSettings gives them their values.
    kTopWin = 0, kCmaEnbl = 1, kCmaFormula = 4, kClipForm = 9, kClipSize = 10, kHintVsbl = 11,
    kMemoVsbl = 12, kKeyVsbl = 13, kStation = 14, kStationStart = 15, kAutoParEnbl = 16,
    kSave = 17, kRestore = 18, kFormulaVsbl = 19, kPriority = 20, kBeginPaste = 21,
    kEndCopy = 22, kEqualCopy = 23, kSendQx = 24, kCaptionVsbl = 25, kMenuVsbl = 26,
    kTaxRate = 27, kConstant = 28, kSecurity = 29, kToolbarVsbl = 32, kToolbarPlace = 33,
    kSound = 34,
};

// The 27 keys in the order in which the file holds them.
constexpr std::array<EnvironmentKey, 27> kEnvironmentKeys = {{
    {"TopWin", kTopWin, 0, 0, 1},
    {"HintVsbl", kHintVsbl, 1, 0, 1},
    {"MemoVsbl", kMemoVsbl, 1, 0, 1},
    {"KeyVsbl", kKeyVsbl, 1, 0, 1},
    {"CmaEnbl", kCmaEnbl, 1, 0, 1},
    {"CmaFormula", kCmaFormula, 1, 0, 1},
    {"Station", kStation, 0, 0, 1},
    {"StationStart", kStationStart, 0, 0, 1},
    {"AutoParEnbl", kAutoParEnbl, 1, 0, 1},
    {"Save", kSave, 1, 0, 1},
    {"Restore", kRestore, 1, 0, 1},
    {"FormulaVsbl", kFormulaVsbl, 1, 0, 1},
    {"Priority", kPriority, 1, 0, 1},
    {"BeginPaste", kBeginPaste, 0, 0, 1},
    {"EndCopy", kEndCopy, 0, 0, 1},
    {"EqualCopy", kEqualCopy, 0, 0, 1},
    {"ClipForm", kClipForm, 0, 0, 1},
    {"ClipSize", kClipSize, 0, 0, 1},
    {"SendQx", kSendQx, 1, 0, 1},
    {"CaptionVsbl", kCaptionVsbl, 1, 0, 1},
    {"MenuVsbl", kMenuVsbl, 1, 0, 1},
    {"ToolbarVsbl", kToolbarVsbl, 0, 0, 1},
    {"ToolbarPlace", kToolbarPlace, 0, 0, 1},
    {"TaxRate", kTaxRate, 10, 0, 99},
    {"Constant", kConstant, 0, 0, 1},
    {"Security", kSecurity, 0, 0, 1},
    {"Sound", kSound, 0, 0, 255},
}};

// The order in which ClampEnvironment checks the settings.
constexpr std::array<int, 27> kClampOrder = {
    kTopWin, kHintVsbl, kMemoVsbl, kKeyVsbl, kCmaEnbl, kCmaFormula, kStation, kStationStart,
    kAutoParEnbl, kSave, kRestore, kFormulaVsbl, kPriority, kBeginPaste, kEndCopy, kEqualCopy,
    kClipForm, kClipSize, kSendQx, kCaptionVsbl, kMenuVsbl, kToolbarVsbl, kToolbarPlace,
    kTaxRate, kConstant, kSecurity, kSound,
};

// An unknown slot would get the TopWin entry with its range 0 to 1, so a slot added to kClampOrder
// needs an entry in kEnvironmentKeys too.
const EnvironmentKey& KeyOfSlot(int slot)
{
    for (const EnvironmentKey& key : kEnvironmentKeys) {
        if (key.Slot == slot)
            return key;
    }
    return kEnvironmentKeys[0];
}

// Saturates instead of wrapping, so an oversized number stays out of range for the later check. A
// plain cast would turn 65546 into 10, a valid TaxRate; here it becomes 32767, which
// ClampEnvironment replaces with the default.
int16_t ToSetting(int32_t value)
{
    return int16_t(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

// A register text in its shortest form: empty or unreadable gives "0".
QString ShortestNumber(const QString& text)
{
    QString value = NumText(ToDecimal(text));
    return ExpandExponent_MI(value);
}

QString HistoryKey(int i)
{
    return QStringLiteral("History") + QString::number(i);
}

}  // namespace

namespace {

using E = EnvSettingsRecord;
// The members of the block in slot order.
constexpr std::array<int16_t E::*, E::SlotCount> kSlotMembers = {
    &E::TopWin,      &E::CmaEnbl,     &E::GroupSize,    &E::GroupForm,   &E::CmaFormula,
    &E::MaxInt,      &E::MaxResultInt, &E::MaxDec,      &E::MaxResultDec, &E::ClipForm,
    &E::ClipSize,    &E::HintVsbl,    &E::MemoVsbl,     &E::KeyVsbl,     &E::Station,
    &E::StationStart, &E::AutoParEnbl, &E::Save,        &E::Restore,     &E::FormulaVsbl,
    &E::Priority,    &E::BeginPaste,  &E::EndCopy,      &E::EqualCopy,   &E::SendQx,
    &E::CaptionVsbl, &E::MenuVsbl,    &E::TaxRate,      &E::Constant,    &E::Security,
    &E::Quick,       &E::Animation,   &E::ToolbarVsbl,  &E::ToolbarPlace, &E::Sound,
    &E::Reserved35,
};

}  // namespace

// Goes through kSlotMembers, whose order must match the slot numbers; the static_assert in the
// header checks only the size of the block. A number outside 0..35 is drawn to the nearest end: -1
// reaches TopWin and 40 reaches Reserved35.
int16_t& EnvSettingsRecord::Slot(int slot)
{
    return this->*kSlotMembers[std::clamp(slot, 0, SlotCount - 1)];
}

int16_t EnvSettingsRecord::Slot(int slot) const
{
    return this->*kSlotMembers[std::clamp(slot, 0, SlotCount - 1)];
}

QString ProgramFolder_MI()
{
    return ProgramFolder();
}

// The slots set here have no entry in kEnvironmentKeys, so neither ReadEnvironment nor
// FillDefaultEnvironment supplies them, and they start at 0. With MaxResultInt still 0,
// FitDisplayValue would refuse a value as short as 5.
void SetFixedSettings()
{
    DisplayDigits = 14;
    EnvSettings.MaxInt = 14;
    EnvSettings.MaxResultInt = 14;
    EnvSettings.MaxDec = 10;
    EnvSettings.MaxResultDec = 10;
    EnvSettings.GroupSize = 3;
    EnvSettings.GroupForm = 0;
    EnvSettings.Reserved35 = 2;
}

int32_t ReadIniInt_MI(const QString& section, const QString& key, int32_t defaultValue,
                      const QString& file)
{
    return ReadIniInt(section, key, defaultValue, file);
}

QString ReadIniStr_MI(const QString& section, const QString& key, const QString& file,
                      const QString& defaultValue)
{
    return ReadIniStr(section, key, file, defaultValue);
}

bool FileExists_MI(const QString& path)
{
    return FileExists(path);
}

void ReadEnvironment(const QString& section, const QString& file)
{
    // A settings file that cannot be read keeps what it holds: it is never written or replaced.
    platform::shell::GuardUnreadableFile(file, platform::shell::FileNotice::UnreadableSettings,
                                         QStringLiteral("ゾルベ電卓Ｍ"));
    SettingsVersion = ToSetting(ReadIniInt_MI(section, QStringLiteral("Ver"), 0, file));
    for (const EnvironmentKey& key : kEnvironmentKeys) {
        if (key.Slot == kStation)
            continue;  // the holder window reads it
        EnvSettings.Slot(key.Slot) =
            ToSetting(ReadIniInt_MI(section, QString::fromLatin1(key.Key), key.Default, file));
    }
}

void WriteEnvironment(const QString& section, const QString& file)
{
    WriteIniValue(section, QStringLiteral("Ver"), file, int32_t(kSettingsVersion));
    // Station is written although ReadEnvironment skips it: WriteSettingsFile starts from an empty
    // text, so a key left out here would be gone from the file.
    for (const EnvironmentKey& key : kEnvironmentKeys)
        WriteIniValue(section, QString::fromLatin1(key.Key), file,
                      int32_t(EnvSettings.Slot(key.Slot)));
}

// Fills only the current record, KeypadState[0]; its two members for a constant calculation aren't
// stored in the file. The texts are taken as they stand, and ClampState brings them into their
// proper form.
void ReadState(const QString& section, const QString& file)
{
    KeypadStateRecord& s = KeypadState[0];
    s.RegInp = ReadIniStr_MI(section, QStringLiteral("RegInp"), file, QString());
    s.RegMem = ReadIniStr_MI(section, QStringLiteral("RegMem"), file, QString());
    s.LastInpMode = ReadIniStr_MI(section, QStringLiteral("LastInpMode"), file,
                                  QStringLiteral("OFF"));
    // The default -1 means no pending operator, so a missing key isn't taken for 0, the code of
    // "=".
    s.OprMode = ToSetting(ReadIniLong(section, QStringLiteral("OprMode"), -1, file));
    s.InputMode = ToSetting(ReadIniLong(section, QStringLiteral("InputMode"), 0, file));
    for (int i = 0; i < 3; ++i)
        s.MemReg[i] = ReadIniStr_MI(section, QStringLiteral("MemReg") + QString::number(i), file,
                                    QStringLiteral(" "));
    for (int i = 0; i < 3; ++i)
        s.Memo[i] = ReadIniStr_MI(section, QStringLiteral("Memo") + QString::number(i), file,
                                  QString());
    s.Formula = ReadIniStr_MI(section, QStringLiteral("Formula"), file, QString());
    FormulaBoxControl& box = CboFormula();
    // Empty keys are skipped, so gaps close up: with only History0 and History4 filled, they
    // become neighbours in the list. The list isn't cleared first, so entries already in the box
    // stay ahead of these.
    for (int i = 0; i < kHistoryKeys; ++i) {
        const QString entry = ReadIniStr_MI(section, HistoryKey(i), file, QString());
        if (!entry.isEmpty())
            box.AddItem(FormatFormula(entry), box.ListCount());
    }
    for (int i = 0; i < 3; ++i)
        SoundFiles[i] = ReadIniStr_MI(section, QStringLiteral("SoundFile") + QString::number(i),
                                      file, QString());
}

void WriteState(const QString& section, const QString& file)
{
    const KeypadStateRecord& s = KeypadState[0];
    WriteIniStr(section, QStringLiteral("RegInp"), file, s.RegInp);
    WriteIniStr(section, QStringLiteral("RegMem"), file, s.RegMem);
    WriteIniStr(section, QStringLiteral("LastInpMode"), file, s.LastInpMode);
    WriteIniValue(section, QStringLiteral("OprMode"), file, int32_t(s.OprMode));
    WriteIniValue(section, QStringLiteral("InputMode"), file, int32_t(s.InputMode));
    for (int i = 0; i < 3; ++i)
        WriteIniStr(section, QStringLiteral("MemReg") + QString::number(i), file, s.MemReg[i]);
    for (int i = 0; i < 3; ++i)
        WriteIniStr(section, QStringLiteral("Memo") + QString::number(i), file, s.Memo[i]);
    WriteIniStr(section, QStringLiteral("Formula"), file, RemoveSpaces_MI(s.Formula));
    const FormulaBoxControl& box = CboFormula();
    // All 50 keys are written, so no older entry survives in a file that wasn't started anew. With
    // 3 entries in the box, History3 to History49 get empty texts, which ReadState skips.
    for (int i = 0; i < kHistoryKeys; ++i) {
        const QString entry = i < box.ListCount() ? RemoveSpaces_MI(box.List(i)) : QString();
        WriteIniStr(section, HistoryKey(i), file, entry);
    }
    for (int i = 0; i < 3; ++i)
        WriteIniStr(section, QStringLiteral("SoundFile") + QString::number(i), file,
                    SoundFiles[i]);
}

// The window needs its final height and width before this call, as they go into the limit for the
// place. A missing key counts as 0.
void LoadFormPos_MI(const QString& section, const QString& file)
{
    MainWindowControl& window = MainWindowPlacement();
    window.SetTop(LimitRestoredPlace(ReadIniLong(section, QStringLiteral("Top"), 0, file), window.Height(),
                                     Axis::Vertical));
    window.SetLeft(LimitRestoredPlace(ReadIniLong(section, QStringLiteral("Left"), 0, file), window.Width(),
                                      Axis::Horizontal));
}

void SaveFormPos_MI(const QString& section, const QString& file)
{
    // The place of the normal state: the shut-down saves before it puts the window back into the
    // normal state (that step may wait for the X server), and saves the place it goes back to.
    const MainWindowControl& window = MainWindowPlacement();
    const bool normal = window.IsNormalState();
    WriteIniValue(section, QStringLiteral("Top"), file, normal ? window.Top() : window.NormalTop());
    WriteIniValue(section, QStringLiteral("Left"), file, normal ? window.Left() : window.NormalLeft());
}

// A value outside its range falls back to the key's default, not to the nearest limit: a TaxRate
// of 120 becomes 10, not 99. Slots without a key aren't checked.
void ClampEnvironment()
{
    for (int slot : kClampOrder) {
        const EnvironmentKey& key = KeyOfSlot(slot);
        int16_t& value = EnvSettings.Slot(slot);
        if (value < key.Min || value > key.Max)
            value = key.Default;
    }
}

// Puts the registers into the forms the record uses: zero is an empty text in RegInp and RegMem
// but a single blank in MemReg. An unreadable text counts as 0 and ends up the same way.
void ClampState()
{
    KeypadStateRecord& s = KeypadState[0];
    s.RegInp = ShortestNumber(s.RegInp);
    if (s.RegInp == u"0")
        s.RegInp.clear();
    s.RegMem = ShortestNumber(s.RegMem);
    if (s.RegMem == u"0")
        s.RegMem.clear();
    // Needs RegInp already normalised: with an unknown mode, "5" gives NUM, while "0" was emptied
    // above and gives OFF.
    if (s.LastInpMode != u"NUM" && s.LastInpMode != u"OPR")
        s.LastInpMode = s.RegInp.isEmpty() ? QStringLiteral("OFF") : QStringLiteral("NUM");
    if (s.OprMode < -1 || s.OprMode > 4)
        s.OprMode = -1;
    if (s.InputMode < 0 || s.InputMode > 1)
        s.InputMode = 0;
    for (QString& memory : s.MemReg) {
        memory = ShortestNumber(memory);
        if (memory == u"0")
            memory = QStringLiteral(" ");
    }
    for (QString& memo : s.Memo)
        memo = LeftByBytes(memo, kMemoBytes);
}

// Works on the block it is given, so a copy can be filled without touching EnvSettings. Station
// gets its default here too.
void FillDefaultEnvironment(EnvSettingsRecord& block)
{
    for (const EnvironmentKey& key : kEnvironmentKeys)
        block.Slot(key.Slot) = key.Default;
}

bool WriteSettingsFile(const QString& file)
{
    platform::MakeFolder(QFileInfo(file).absolutePath());
    // Has to be there before the first writer runs, as the writers are given only the file name
    // and not the batch. Because it starts anew, a section not written below would be lost.
    platform::ProfileWriteBatch batch(file, platform::ProfileWriteBatch::Start::Anew);
    WriteEnvironment(kEnvironment, file);
    SaveFormPos_MI(kScreen, file);
    WriteState(kState, file);
    WriteKeyTable(kKeyboard, file, KeyAssignA, KeyAssignB);
    return batch.Commit();
}

}  // namespace companion
