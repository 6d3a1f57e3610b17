/*
 * Checks how settings travel between the ini file and the globals: EnvSettings, KeypadState[0],
 * the formula box, the key tables and the window placement. Entries are planted with the profile
 * writer, or the whole file is made by WriteSettingsFile, and ReadEnvironment and ReadState then
 * load what the file holds. Loading and normalising are separate steps: the readers let
 * out-of-range values through, and ClampEnvironment and ClampState correct them afterwards, so the
 * tests look at the globals before and after the clamp. The failure tests make a rewrite fail and
 * check that the old file survives.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "CompanionFixture.h"
#include "companion/core/CommandTable.h"
#include "companion/core/FormulaEvaluator.h"
#include "platform/profile/Profile.h"
#include "platform/runtime/FileAccess.h"
#include "support/SmallDisk.h"
#include "support/FolderEntries.h"
#include "support/WriteCalls.h"

using namespace companion;

namespace {

// GoogleTest builds a new object of this class for each test, so a test starts with an empty
// folder of its own, which goes away with the object. The settings are globals and outlive it.
class SettingsFileTest : public CompanionFixture {
protected:
    void SetUp() override
    {
        // The override replaces the base method, so it has to be called here; it puts the defaults
        // back over what an earlier test left in the globals.
        CompanionFixture::SetUp();
        // Only the path is made here. The file does not exist until something is written, and the
        // fresh start test relies on that.
        file = dir.filePath(QStringLiteral("Qxm.ini"));
    }

    void Write(const QString& section, const QString& key, const QString& value)
    {
        // A fatal assertion leaves only this helper; the calling test goes on with the failure
        // recorded.
        ASSERT_TRUE(platform::WritePrivateProfileString(section, key, value, file));
    }

    QString Read(const QString& section, const QString& key)
    {
        // The default text tells a missing key from a key written with an empty value, which comes
        // back as an empty string.
        return platform::GetPrivateProfileString(section, key, QStringLiteral("<none>"), 200,
                                                 file);
    }

    QTemporaryDir dir;
    QString file;
};

}  // namespace

TEST_F(SettingsFileTest, FreshStartReadsTheDefaults)
{
    // SetUp has already filled in the defaults; blanking the record makes sure that the values
    // checked below come from the reader.
    EnvSettings = EnvSettingsRecord{};
    ReadEnvironment(QStringLiteral("ENVIRONMENT"), file);
    EXPECT_EQ(SettingsVersion, 0);
    EnvSettingsRecord expected{};
    FillDefaultEnvironment(expected);
    // ReadEnvironment leaves Station alone, so it keeps the 0 of the blank record whatever the
    // default block puts there.
    expected.Station = 0;
    for (int slot = 0; slot < EnvSettingsRecord::SlotCount; ++slot)
        EXPECT_EQ(EnvSettings.Slot(slot), expected.Slot(slot)) << "slot " << slot;
    EXPECT_EQ(EnvSettings.TaxRate, 10);
    EXPECT_EQ(EnvSettings.HintVsbl, 1);
    EXPECT_EQ(EnvSettings.Sound, 0);

    ReadState(QStringLiteral("STATE"), file);
    EXPECT_EQ(State().LastInpMode, QStringLiteral("OFF"));
    EXPECT_EQ(State().OprMode, -1);
    // A missing memory reads as "" (the profile read drops the blank of the default) and is
    // empty again after the normalisation.
    EXPECT_EQ(State().MemReg[0], QString());
    EXPECT_EQ(CboFormula().ListCount(), 0);
    ClampState();
    EXPECT_EQ(State().MemReg[0], QStringLiteral(" "));
}

TEST_F(SettingsFileTest, ValuesAreReadWithTheirLimitsAndClamped)
{
    // The read column holds after ReadEnvironment, the clamped column after ClampEnvironment.
    // Three digits survive the read, a sign not counted: 1000 becomes 100 and -1234 becomes -123.
    // The clamp does not go to the nearest limit: TaxRate 100 and -5 both fall back to the default
    // 10. The same 100 is valid for Sound and stays.
    const struct {
        const char* key;
        const char* value;
        int16_t read;
        int16_t clamped;
    } cases[] = {
        {"Sound", "1000", 100, 100},
        {"TaxRate", "1000", 100, 10},
        {"TaxRate", "8", 8, 8},
        {"TaxRate", "-5", -5, 10},
        {"CmaEnbl", "2", 2, 1},
        {"TopWin", "-1", -1, 0},
        {"ToolbarPlace", "9", 9, 0},
        {"Priority", "abc", 0, 0},
        {"Sound", "255", 255, 255},
        {"Sound", "-1234", -123, 0},
    };
    for (const auto& c : cases) {
        // The entries pile up in one file, so a later case also reads the keys of the earlier
        // ones; a repeated key such as TaxRate replaces its old value.
        Write(QStringLiteral("ENVIRONMENT"), QString::fromUtf8(c.key), QString::fromUtf8(c.value));
        ReadEnvironment(QStringLiteral("ENVIRONMENT"), file);
        int16_t* slot = nullptr;
        for (int s = 0; s < EnvSettingsRecord::SlotCount; ++s) {
            // The position in this list is the slot number, so it must follow the order of Slot():
            // TaxRate stands at 27 and finds Slot(27). Slots with an empty name can't be reached
            // by a case.
            static const char* names[] = {
                "TopWin", "CmaEnbl", "", "", "CmaFormula", "", "", "", "", "ClipForm", "ClipSize",
                "HintVsbl", "MemoVsbl", "KeyVsbl", "Station", "StationStart", "AutoParEnbl",
                "Save", "Restore", "FormulaVsbl", "Priority", "BeginPaste", "EndCopy",
                "EqualCopy", "SendQx", "CaptionVsbl", "MenuVsbl", "TaxRate", "Constant",
                "Security", "", "", "ToolbarVsbl", "ToolbarPlace", "Sound", ""};
            if (QString::fromUtf8(names[s]) == QString::fromUtf8(c.key))
                slot = &EnvSettings.Slot(s);
        }
        // A key missing from the name list would leave the pointer null, so the test has to stop
        // before it is dereferenced.
        ASSERT_NE(slot, nullptr) << c.key;
        EXPECT_EQ(*slot, c.read) << c.key << "=" << c.value;
        ClampEnvironment();
        EXPECT_EQ(*slot, c.clamped) << c.key << "=" << c.value;
    }
    // The holder reads Station, not the environment reader.
    Write(QStringLiteral("ENVIRONMENT"), QStringLiteral("Station"), QStringLiteral("1"));
    // The file now says 1, so a 0 that survives the read shows that the reader did not take the
    // key.
    EnvSettings.Station = 0;
    ReadEnvironment(QStringLiteral("ENVIRONMENT"), file);
    EXPECT_EQ(EnvSettings.Station, 0);
}

TEST_F(SettingsFileTest, StateIsNormalised)
{
    Write(QStringLiteral("STATE"), QStringLiteral("RegInp"), QStringLiteral("007.50"));
    Write(QStringLiteral("STATE"), QStringLiteral("RegMem"), QStringLiteral("abc"));
    Write(QStringLiteral("STATE"), QStringLiteral("LastInpMode"), QStringLiteral("XYZ"));
    Write(QStringLiteral("STATE"), QStringLiteral("OprMode"), QStringLiteral("6"));
    Write(QStringLiteral("STATE"), QStringLiteral("InputMode"), QStringLiteral("3"));
    Write(QStringLiteral("STATE"), QStringLiteral("MemReg0"), QStringLiteral("0"));
    Write(QStringLiteral("STATE"), QStringLiteral("MemReg1"), QString());
    Write(QStringLiteral("STATE"), QStringLiteral("MemReg2"), QStringLiteral(".50"));
    Write(QStringLiteral("STATE"), QStringLiteral("Memo0"), QString(20, QChar(u'あ')));
    // Kana count as two bytes here: 60 of them make 120 bytes, and the limit of 98 bytes leaves
    // 49. The 120 single-byte letters below are cut to 98.
    Write(QStringLiteral("STATE"), QStringLiteral("Memo1"), QString(60, QChar(u'い')));
    Write(QStringLiteral("STATE"), QStringLiteral("Memo2"), QString(120, QChar(u'x')));
    ReadState(QStringLiteral("STATE"), file);
    EXPECT_EQ(State().OprMode, 6);
    EXPECT_EQ(State().MemReg[1], QString());
    // Texts are read with at most 98 bytes.
    EXPECT_EQ(State().Memo[1], QString(49, QChar(u'い')));
    EXPECT_EQ(State().Memo[2], QString(98, QChar(u'x')));
    ClampState();
    EXPECT_EQ(State().RegInp, QStringLiteral("7.5"));
    EXPECT_EQ(State().RegMem, QString());
    // The replacement for an unknown mode goes with the entry: here RegInp holds 7.5 and the mode
    // becomes NUM, while the second round below has no entry and ends in OFF.
    EXPECT_EQ(State().LastInpMode, QStringLiteral("NUM"));
    EXPECT_EQ(State().OprMode, -1);
    EXPECT_EQ(State().InputMode, 0);
    // A single blank is the normal form of an empty memory; both "0" and an empty text are turned
    // into it.
    EXPECT_EQ(State().MemReg[0], QStringLiteral(" "));
    EXPECT_EQ(State().MemReg[1], QStringLiteral(" "));
    EXPECT_EQ(State().MemReg[2], QStringLiteral(".5"));
    // The clamp shortens memos further, to 30 bytes: 15 kana or 30 letters.
    EXPECT_EQ(State().Memo[0], QString(15, QChar(u'あ')));
    EXPECT_EQ(State().Memo[2], QString(30, QChar(u'x')));

    State().RegInp.clear();
    State().LastInpMode = QStringLiteral("");
    // Unlike the 6 above, 4 is a valid operator mode and has to pass the clamp unchanged.
    State().OprMode = 4;
    ClampState();
    EXPECT_EQ(State().LastInpMode, QStringLiteral("OFF"));
    EXPECT_EQ(State().OprMode, 4);
}

TEST_F(SettingsFileTest, WrittenFileReadsBackUnchanged)
{
    FillDefaultEnvironment(EnvSettings);
    EnvSettings.TaxRate = 8;
    EnvSettings.Priority = 0;
    EnvSettings.Sound = 71;
    EnvSettings.ToolbarVsbl = 1;
    // This is a reference into KeypadState, not a copy. After the record is blanked and read
    // again, s shows the reloaded values, which is why writtenState is copied before that.
    KeypadStateRecord& s = State();
    s.RegInp = QStringLiteral("12.5");
    s.RegMem = QStringLiteral("-3");
    s.LastInpMode = QStringLiteral("OPR");
    s.OprMode = 3;
    s.InputMode = 1;
    s.MemReg[0] = QStringLiteral("7");
    s.MemReg[1] = QStringLiteral(" ");
    s.MemReg[2] = QStringLiteral("-0.25");
    s.Memo[0] = QString::fromUtf8("家計");
    s.Memo[1] = QStringLiteral("rent");
    CboFormula().SetText(QStringLiteral("(2 + 3) * "));
    s.Formula = QStringLiteral("(2 + 3) * ");
    // Inserting at ListCount appends, so the entries keep this order and the second one is stored
    // as History1.
    for (const char* entry : {"(2 + 3)", "1,234 + 5", "7"})
        CboFormula().AddItem(QString::fromUtf8(entry), CboFormula().ListCount());
    SoundFiles[1] = QStringLiteral("/tmp/key.wav");
    ResetKeyTable(KeyAssignA, KeyAssignB);
    // One slot differs from the reset table, so that an assignment of its own makes the round trip
    // too. The file stores it as key names under SEVEN.
    KeyAssignA[7] = {3, 120};
    MainWindowPlacement().SetTop(1500);
    MainWindowPlacement().SetLeft(750);

    ASSERT_TRUE(WriteSettingsFile(file));
    // The folder holds the settings file and nothing else: no temporary file is left.
    EXPECT_EQ(FolderEntries(QFileInfo(file).path()), QStringList{QFileInfo(file).fileName()});

    // The file as written.
    EXPECT_EQ(Read(QStringLiteral("ENVIRONMENT"), QStringLiteral("Ver")), QStringLiteral("58"));
    EXPECT_EQ(Read(QStringLiteral("SCREEN"), QStringLiteral("Top")), QStringLiteral("1500"));
    EXPECT_EQ(Read(QStringLiteral("STATE"), QStringLiteral("Formula")), QStringLiteral("(2+3)*"));
    EXPECT_EQ(Read(QStringLiteral("STATE"), QStringLiteral("MemReg1")), QString());
    EXPECT_EQ(Read(QStringLiteral("STATE"), QStringLiteral("History1")), QStringLiteral("1,234+5"));
    // An empty answer instead of the default text shows that the unused history keys are written
    // too, up to 49 at least.
    EXPECT_EQ(Read(QStringLiteral("STATE"), QStringLiteral("History3")), QString());
    EXPECT_EQ(Read(QStringLiteral("STATE"), QStringLiteral("History49")), QString());
    EXPECT_EQ(Read(QStringLiteral("KEYBOARD"), QStringLiteral("SEVEN")), QStringLiteral("SC+F9 T7"));

    const EnvSettingsRecord written = EnvSettings;
    const KeypadStateRecord writtenState = s;
    const KeySlots writtenA = KeyAssignA;
    const KeySlots writtenB = KeyAssignB;

    // Everything read again into a blank program.
    EnvSettings = EnvSettingsRecord{};
    // Blanking the record also wiped GroupSize and the number limits, which come from this call.
    SetFixedSettings();
    KeypadState[0] = KeypadStateRecord{};
    CboFormula().ClearList();
    SoundFiles[1].clear();
    KeyAssignA = {};
    KeyAssignB = {};
    MainWindowPlacement().SetTop(0);
    MainWindowPlacement().SetLeft(0);

    ReadEnvironment(QStringLiteral("ENVIRONMENT"), file);
    EnvSettings.Station = EnvSettingsRecord{}.Station;
    EXPECT_EQ(SettingsVersion, 58);
    // Station, slot 14, is left out because the reader does not load it. The other gaps, 2, 3, 5
    // to 8, 30, 31 and 35, are the slots without a key in the name list of the limits test.
    for (int slot : {0, 1, 4, 9, 10, 11, 12, 13, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26,
                     27, 28, 29, 32, 33, 34})
        EXPECT_EQ(EnvSettings.Slot(slot), written.Slot(slot)) << "slot " << slot;
    ReadState(QStringLiteral("STATE"), file);
    LoadFormPos_MI(QStringLiteral("SCREEN"), file);
    ReadKeyTable(QStringLiteral("KEYBOARD"), file, KeyAssignA, KeyAssignB);

    EXPECT_EQ(s.RegInp, writtenState.RegInp);
    EXPECT_EQ(s.RegMem, writtenState.RegMem);
    EXPECT_EQ(s.LastInpMode, writtenState.LastInpMode);
    EXPECT_EQ(s.OprMode, writtenState.OprMode);
    EXPECT_EQ(s.InputMode, writtenState.InputMode);
    EXPECT_EQ(s.MemReg[0], QStringLiteral("7"));
    EXPECT_EQ(s.MemReg[1], QString());  // an empty memory is written empty
    EXPECT_EQ(s.MemReg[2], QStringLiteral("-0.25"));
    EXPECT_EQ(s.Memo[0], writtenState.Memo[0]);
    EXPECT_EQ(s.Memo[1], writtenState.Memo[1]);
    // The file holds the formula without blanks, so it has to be formatted again before it equals
    // the text that was set: "(2+3)*" becomes "(2 + 3) * ".
    EXPECT_EQ(FormatFormula(s.Formula), writtenState.Formula);
    // The empty history keys must not become entries. The assertion is fatal because the lines
    // below index the list.
    ASSERT_EQ(CboFormula().ListCount(), 3);
    EXPECT_EQ(CboFormula().List(0), QStringLiteral("(2 + 3)"));
    EXPECT_EQ(CboFormula().List(1), QStringLiteral("1,234 + 5"));
    EXPECT_EQ(CboFormula().List(2), QStringLiteral("7"));
    EXPECT_EQ(SoundFiles[1], QStringLiteral("/tmp/key.wav"));
    EXPECT_EQ(KeyAssignA, writtenA);
    EXPECT_EQ(KeyAssignB, writtenB);
    EXPECT_EQ(MainWindowPlacement().Top(), 1500);
    EXPECT_EQ(MainWindowPlacement().Left(), 750);
}

TEST_F(SettingsFileTest, RewriteKeepsOnlyTheProgramsSections)
{
    // A foreign section and an unknown key are planted first; a rewrite that merely updated its
    // own keys would leave both in place.
    Write(QStringLiteral("OTHER"), QStringLiteral("Key"), QStringLiteral("1"));
    Write(QStringLiteral("ENVIRONMENT"), QStringLiteral("Unknown"), QStringLiteral("1"));
    ASSERT_TRUE(WriteSettingsFile(file));
    EXPECT_EQ(Read(QStringLiteral("OTHER"), QStringLiteral("Key")), QStringLiteral("<none>"));
    EXPECT_EQ(Read(QStringLiteral("ENVIRONMENT"), QStringLiteral("Unknown")),
              QStringLiteral("<none>"));
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(raw.readAll());
    const qsizetype environment = content.indexOf(QStringLiteral("[ENVIRONMENT]"));
    const qsizetype screen = content.indexOf(QStringLiteral("[SCREEN]"));
    const qsizetype state = content.indexOf(QStringLiteral("[STATE]"));
    const qsizetype keyboard = content.indexOf(QStringLiteral("[KEYBOARD]"));
    // A text that is not found gives -1. As this position is 0, the rising chain below also proves
    // that the other three sections are present.
    EXPECT_EQ(environment, 0);
    EXPECT_LT(environment, screen);
    EXPECT_LT(screen, state);
    EXPECT_LT(state, keyboard);
    EXPECT_LT(content.indexOf(QStringLiteral("Ver=")), content.indexOf(QStringLiteral("TopWin=")));
    EXPECT_LT(content.indexOf(QStringLiteral("TaxRate=")), content.indexOf(QStringLiteral("Sound=")));
}

TEST_F(SettingsFileTest, AFailedRewriteLeavesTheOldFile)
{
    Write(QStringLiteral("ENVIRONMENT"), QStringLiteral("TaxRate"), QStringLiteral("8"));
    Write(QStringLiteral("KEYBOARD"), QStringLiteral("Key0"), QStringLiteral("97,0"));
    // The new file's write fails half-way, and then its rename.
    for (const auto step : {WriteStep::Write, WriteStep::Rename}) {
        // 5 differs from the 8 in the file, so a rewrite that got through despite the fault would
        // show.
        EnvSettings.TaxRate = 5;
        {
            // The inner block ends the fault before the file is read back.
            WriteFault fault(step);
            EXPECT_FALSE(WriteSettingsFile(file));
        }
        EXPECT_EQ(Read(QStringLiteral("ENVIRONMENT"), QStringLiteral("TaxRate")), QStringLiteral("8"));
        EXPECT_EQ(Read(QStringLiteral("KEYBOARD"), QStringLiteral("Key0")), QStringLiteral("97,0"));
        // Hidden files are listed as well, so a left-over temporary file with a leading dot would
        // be noticed.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Qxm.ini"});
    }
    // Without a fault the same call succeeds, so the failed attempts left nothing behind that
    // blocks a later rewrite.
    EXPECT_TRUE(WriteSettingsFile(file));
    EXPECT_EQ(Read(QStringLiteral("ENVIRONMENT"), QStringLiteral("TaxRate")), QStringLiteral("5"));
}

TEST_F(SettingsFileTest, FixedSettingsAndDefaultsBlock)
{
    EnvSettingsRecord block{};
    // Quick and GroupSize get odd values first, to show that the default block does not touch
    // them; SetFixedSettings is what sets GroupSize to 3.
    block.Quick = 1;
    block.GroupSize = 7;
    FillDefaultEnvironment(block);
    EXPECT_EQ(block.Quick, 1);
    EXPECT_EQ(block.GroupSize, 7);
    EXPECT_EQ(block.TaxRate, 10);
    EXPECT_EQ(block.SendQx, 1);
    SetFixedSettings();
    EXPECT_EQ(DisplayDigits, 14);
    EXPECT_EQ(EnvSettings.MaxInt, 14);
    EXPECT_EQ(EnvSettings.MaxResultDec, 10);
    EXPECT_EQ(EnvSettings.GroupSize, 3);
    EXPECT_EQ(EnvSettings.Reserved35, 2);
}

// The exit's rewrite onto a full disk: failure is reported and the settings, the state and the
// key map stay as they were.
TEST_F(SettingsFileTest, ARewriteOntoAFullDiskLeavesTheOldFile)
{
    // The disk is mounted over the folder before anything is written, because files already there
    // would be hidden by the mount.
    SmallDisk disk(dir.path(), 200 * 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << "no right to mount a small disk";
    Write(QStringLiteral("ENVIRONMENT"), QStringLiteral("TaxRate"), QStringLiteral("8"));
    Write(QStringLiteral("KEYBOARD"), QStringLiteral("Key0"), QStringLiteral("97,0"));
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray before = raw.readAll();
    // The same object is opened again after the failed rewrite, and QFile refuses to open a file
    // that is still open.
    raw.close();
    // The disk is filled only after the old file is complete, so that the rewrite is the first
    // write to run out of space.
    ASSERT_TRUE(disk.Fill());
    EXPECT_FALSE(WriteSettingsFile(file));
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_EQ(raw.readAll(), before);
    // The filler file belongs to the small disk; apart from it only the settings file may remain.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), QStringList({".filler", "Qxm.ini"}));
}
