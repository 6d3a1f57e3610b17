/*
 * Feeds command lines to the companion's parser and checks what they change: settings, the
 * formula, memories, memos, the window position, the loaded profile and the key set. Text that
 * does not belong to a switch is collected as the formula, so much of the behaviour depends on
 * telling "/" and "-" as operators from the same characters as the start of a switch. Successive
 * calls within a test build on the same global state, which is why tests set a field to a known
 * value before they parse. The profile test works in a temporary data folder, and commands are
 * recorded through a hook instead of being run.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include "CompanionFixture.h"
#include "common/Startup.h"
#include "companion/core/CommandTable.h"
#include "companion/core/CompanionCommandLine.h"
#include "platform/profile/Profile.h"

using namespace companion;

namespace {

class CommandLineTest : public CompanionFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, and the data folder variable is set before
        // UserDataFolder is asked for, so that the folder created next lies under the temporary
        // directory. The hook comes last and appends each command index to the list.
        CompanionFixture::SetUp();
        qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
        QDir().mkpath(UserDataFolder());
        CompanionWindowHooks().ExecuteCommand = [this](int16_t index) { executed.append(index); };
    }

    // Removes its folder when the fixture is destroyed, so profiles written by a test do not
    // outlive it.
    QTemporaryDir dataHome;
    QList<int16_t> executed;
};

// A switch that sets one setting from its value.
struct SettingSwitch {
    const char* name;
    // A pointer to the member lets one loop write and check any of the settings.
    int16_t EnvSettingsRecord::*field;
};

}  // namespace

TEST_F(CommandLineTest, EverySettingSwitchTakesItsValue)
{
    using E = EnvSettingsRecord;
    // Several names lead to the same field, for example CAP, CAPTION and CAPTIONVSBL. Each
    // spelling is listed so that losing one of them fails the test.
    const SettingSwitch switches[] = {
        {"CAPTION", &E::CaptionVsbl},   {"CAP", &E::CaptionVsbl},     {"WINMENU", &E::MenuVsbl},
        {"MENU", &E::MenuVsbl},         {"TOPWIN", &E::TopWin},       {"HINTVSBL", &E::HintVsbl},
        {"MEMOVSBL", &E::MemoVsbl},     {"KEYVSBL", &E::KeyVsbl},     {"CMAENBL", &E::CmaEnbl},
        {"AUTOPARENBL", &E::AutoParEnbl}, {"SAVE", &E::Save},         {"S", &E::Save},
        {"RESTORE", &E::Restore},       {"R", &E::Restore},           {"FORMULAVSBL", &E::FormulaVsbl},
        {"PRIORITY", &E::Priority},     {"BEGINPASTE", &E::BeginPaste}, {"ENDCOPY", &E::EndCopy},
        {"EQUALCOPY", &E::EqualCopy},   {"CLIPFORM", &E::ClipForm},   {"CLIPSIZE", &E::ClipSize},
        {"SENDQX", &E::SendQx},         {"CAPTIONVSBL", &E::CaptionVsbl}, {"MENUVSBL", &E::MenuVsbl},
        {"TAXRATE", &E::TaxRate},       {"CONSTANT", &E::Constant},   {"SECURITY", &E::Security},
    };
    for (const SettingSwitch& s : switches) {
        // The names are sent in lower case to show that case does not matter.
        const QString name = QString::fromLatin1(s.name).toLower();
        // 7 is none of the values expected below, so the 0 must have been written by the switch.
        EnvSettings.*s.field = 7;
        ParseCommandLineText(QStringLiteral("/") + name + QStringLiteral("=0"));
        EXPECT_EQ(EnvSettings.*s.field, 0) << s.name;
        // "-" starts a switch just as "/" does.
        ParseCommandLineText(QStringLiteral("-") + name + QStringLiteral("=42"));
        EXPECT_EQ(EnvSettings.*s.field, 42) << s.name;
        // A switch without "=" counts as switched on and sets 1, for number settings such as
        // TAXRATE too.
        ParseCommandLineText(QStringLiteral("/") + name);
        EXPECT_EQ(EnvSettings.*s.field, 1) << s.name << " without a value";
    }
}

TEST_F(CommandLineTest, FixedValueSwitches)
{
    using E = EnvSettingsRecord;
    // These switches carry their own value and ignore one that is given: "/UNCAP=1" still sets 0
    // and "/T=0" still sets 1.
    const struct {
        const char* text;
        int16_t E::*field;
        int16_t value;
    } cases[] = {
        {"/QUICK", &E::Quick, 1},       {"/Q", &E::Quick, 1},
        {"/ANIMATION", &E::Animation, 1}, {"/A", &E::Animation, 1},
        {"/UNCAPTION", &E::CaptionVsbl, 0}, {"/UNCAP=1", &E::CaptionVsbl, 0},
        {"/UNWINMENU", &E::MenuVsbl, 0}, {"/UNMENU", &E::MenuVsbl, 0},
        {"/TOP", &E::TopWin, 1},        {"/T=0", &E::TopWin, 1},
        {"/BOTTOM", &E::TopWin, 0},     {"/B", &E::TopWin, 0},
    };
    for (const auto& c : cases) {
        // 5 is no possible outcome in the table, so both 0 and 1 show a real write.
        EnvSettings.*c.field = 5;
        ParseCommandLineText(QString::fromLatin1(c.text));
        EXPECT_EQ(EnvSettings.*c.field, c.value) << c.text;
    }
}

TEST_F(CommandLineTest, FormulaMemoriesAndMemos)
{
    ParseCommandLineText(QStringLiteral("12+3"));
    EXPECT_EQ(State().Formula, QStringLiteral("12+3"));
    // A "/" or "-" followed by a digit or a point is an operator, so "6/2 -.5" stays one formula
    // and loses its space. The same rule lets "/M1=-5" carry a negative value, while "-M3" starts
    // a switch because a letter follows.
    ParseCommandLineText(QStringLiteral("6/2 -.5 /M1=-5 /MEMORY2=1.5 -M3=7 /MEMO1=Total sum "
                                        "/MEMO2=a /MEMO3=b"));
    EXPECT_EQ(State().Formula, QStringLiteral("6/2-.5"));
    EXPECT_EQ(State().MemReg[0], QStringLiteral("-5"));
    EXPECT_EQ(State().MemReg[1], QStringLiteral("1.5"));
    EXPECT_EQ(State().MemReg[2], QStringLiteral("7"));
    // The text is put in upper case and its spaces are dropped, inside a memo as well as at its
    // end.
    EXPECT_EQ(State().Memo[0], QStringLiteral("TOTALSUM"));
    EXPECT_EQ(State().Memo[1], QStringLiteral("A"));
    EXPECT_EQ(State().Memo[2], QStringLiteral("B"));
    // Uses the other spelling for each memory and replaces the values stored above.
    ParseCommandLineText(QStringLiteral("/MEMORY1=2 /M2=3 /MEMORY3=4"));
    EXPECT_EQ(State().MemReg[0], QStringLiteral("2"));
    EXPECT_EQ(State().MemReg[1], QStringLiteral("3"));
    EXPECT_EQ(State().MemReg[2], QStringLiteral("4"));

    // FORMULA=1-A is the formula 1 and the switch A.
    EnvSettings.Animation = 0;
    // Animation was set to 0 just before, so the 1 can come only from the "-A" at the end.
    ParseCommandLineText(QStringLiteral("/F=1-A"));
    EXPECT_EQ(State().Formula, QStringLiteral("1"));
    EXPECT_EQ(EnvSettings.Animation, 1);
    ParseCommandLineText(QStringLiteral("/FORMULA=(2+3)*4"));
    EXPECT_EQ(State().Formula, QStringLiteral("(2+3)*4"));
    ParseCommandLineText(QStringLiteral("5*-3"));
    EXPECT_EQ(State().Formula, QStringLiteral("5*-3"));
}

TEST_F(CommandLineTest, UnknownAndEmptySwitchesDoNothing)
{
    const EnvSettingsRecord before = EnvSettings;
    // Covers switch characters with no name, a value with no name, an unknown name and a known
    // name with an extra character. "/TAXRATE2" must not be taken for TAXRATE by its beginning.
    ParseCommandLineText(QStringLiteral("// - /=1 /NOSUCH=3 /TAXRATE2=5 /"));
    // Goes through every slot of the record, so a stray write to any setting is noticed.
    for (int slot = 0; slot < EnvSettingsRecord::SlotCount; ++slot)
        EXPECT_EQ(EnvSettings.Slot(slot), before.Slot(slot)) << slot;
    EXPECT_TRUE(State().Formula.isEmpty());
    // Settings without a switch.
    ParseCommandLineText(QStringLiteral("/SOUND=7 /STATION=1 /TOOLBARVSBL=1 /CMAFORMULA=0"));
    EXPECT_EQ(EnvSettings.Sound, before.Sound);
    EXPECT_EQ(EnvSettings.Station, before.Station);
    EXPECT_EQ(EnvSettings.ToolbarVsbl, before.ToolbarVsbl);
    EXPECT_EQ(EnvSettings.CmaFormula, before.CmaFormula);
}

TEST_F(CommandLineTest, TaxRateIsClampedUnlessQuick)
{
    ParseCommandLineText(QStringLiteral("/TAXRATE=150"));
    EXPECT_EQ(EnvSettings.TaxRate, 150);
    // The parser stores the number as given; the range is applied in this separate step. A rate of
    // 150 goes back to 10, the default, and not to the nearest limit.
    ClampEnvironment();
    EXPECT_EQ(EnvSettings.TaxRate, 10);
    ParseCommandLineText(QStringLiteral("/TAXRATE=150 /Q"));
    EXPECT_EQ(EnvSettings.Quick, 1);
    EXPECT_EQ(EnvSettings.TaxRate, 150);
    // A number too large for 16 bits stops at 32767 and does not wrap round to a negative one.
    ParseCommandLineText(QStringLiteral("/TAXRATE=99999"));
    EXPECT_EQ(EnvSettings.TaxRate, 32767);
    ParseCommandLineText(QStringLiteral("/TAXRATE=abc"));
    EXPECT_EQ(EnvSettings.TaxRate, 0);
    // Fractions are rounded, 7.5 to 8, not cut off to 7. Text that is no number gives 0, as the
    // line before shows.
    ParseCommandLineText(QStringLiteral("/TAXRATE=7.5"));
    EXPECT_EQ(EnvSettings.TaxRate, 8);
}

TEST_F(CommandLineTest, IconRunsTheCommand)
{
    // Both spellings run command 23, once each and in the order of the text.
    ParseCommandLineText(QStringLiteral("/ICON /I"));
    EXPECT_EQ(executed, (QList<int16_t>{23, 23}));
}

TEST_F(CommandLineTest, PositionSwitch)
{
    MainWindowControl& window = MainWindowPlacement();
    // A plain pair is multiplied by 15 to get the window's unit: 100 becomes 1500 and 50 becomes
    // 750. With TWIP as the third part the numbers are used as they are.
    ParseCommandLineText(QStringLiteral("/POS=100,50"));
    EXPECT_EQ(window.Left(), 100 * 15);
    EXPECT_EQ(window.Top(), 50 * 15);
    ParseCommandLineText(QStringLiteral("/POSITION=1500,750,TWIP"));
    EXPECT_EQ(window.Left(), 1500);
    EXPECT_EQ(window.Top(), 750);
    // A single number is not enough, and neither is a missing value: the window keeps both
    // coordinates and does not move on one axis.
    ParseCommandLineText(QStringLiteral("/POS=100"));
    EXPECT_EQ(window.Left(), 1500);
    EXPECT_EQ(window.Top(), 750);
    ParseCommandLineText(QStringLiteral("/POS"));
    EXPECT_EQ(window.Left(), 1500);
}

TEST_F(CommandLineTest, LoadProfileUsesTheNamedFile)
{
    const QString path = UserDataFolder() + QStringLiteral("work.ini");
    platform::WritePrivateProfileString(QStringLiteral("ENVIRONMENT"), QStringLiteral("TaxRate"),
                                        QStringLiteral("5"), path);
    platform::WritePrivateProfileString(QStringLiteral("SCREEN"), QStringLiteral("Left"),
                                        QStringLiteral("300"), path);
    platform::WritePrivateProfileString(QStringLiteral("STATE"), QStringLiteral("MemReg0"),
                                        QStringLiteral("9"), path);
    platform::WritePrivateProfileString(QStringLiteral("STATE"), QStringLiteral("History0"),
                                        QStringLiteral("1+1"), path);
    // Loading replaces settings, window position, memories and history together. The test
    // therefore writes one value for each of the three sections and a history entry.
    ParseCommandLineText(QStringLiteral("/LOADPROF=work.ini"));
    // For an existing file the path keeps the file's own lower case name. The missing file below
    // ends up with its name in upper case.
    EXPECT_EQ(IniPath, path);
    EXPECT_EQ(EnvSettings.TaxRate, 5);
    EXPECT_EQ(MainWindowPlacement().Left(), 300);
    EXPECT_EQ(State().MemReg[0], QStringLiteral("9"));
    // An assertion, because the next line reads the first entry. The stored "1+1" comes back with
    // spaces around the operator.
    ASSERT_EQ(CboFormula().ListCount(), 1);
    EXPECT_EQ(CboFormula().List(0), QStringLiteral("1 + 1"));

    // A file that does not exist gives the defaults and is the file saved to.
    ParseCommandLineText(QStringLiteral("/LOADPRF=new.ini"));
    EXPECT_EQ(IniPath, UserDataFolder() + QStringLiteral("NEW.INI"));
    // The 5 from the first profile does not linger; a value missing from the new file returns to
    // its default.
    EXPECT_EQ(EnvSettings.TaxRate, 10);
}

TEST_F(CommandLineTest, LoadKeySetFromTheProgramFolder)
{
    const QString keyFile = ProgramFolder_MI() + QStringLiteral("Qxm_key.ini");
    // This file lies in the program folder and not in the temporary one, so a leftover from an
    // earlier run is deleted before the test and the test's own file after it.
    QFile::remove(keyFile);
    platform::WritePrivateProfileString(QStringLiteral("KEY1"), QStringLiteral("ZERO"),
                                        QStringLiteral("Q"), keyFile);
    platform::WritePrivateProfileString(QStringLiteral("KEY3"), QStringLiteral("ZERO"),
                                        QStringLiteral("W Ctrl+W"), keyFile);
    // The number picks the section, here KEY3. Its text "W Ctrl+W" gives code 87 in both slots,
    // with shift value 2 in the second.
    ParseCommandLineText(QStringLiteral("/LOADKEY=3"));
    EXPECT_EQ(KeySetLoaded, 1);
    EXPECT_EQ(KeyAssignA[0], (KeyAssign{0, 87}));
    EXPECT_EQ(KeyAssignB[0], (KeyAssign{2, 87}));
    EXPECT_EQ(KeyAssignA[1], (KeyAssign{0, 49}));  // missing entries take the defaults
    // 25 leads to the first set: slot A becomes 81, the Q of KEY1. The empty slot B shows that the
    // Ctrl+W of the third set was replaced as well.
    ParseCommandLineText(QStringLiteral("/LOADKEY=25"));
    EXPECT_EQ(KeyAssignA[0], (KeyAssign{0, 81}));
    EXPECT_EQ(KeyAssignB[0], KeyAssign{});
    ParseCommandLineText(QStringLiteral("/LOADKEY=9"));  // a missing section: the defaults
    EXPECT_EQ(KeyAssignA[0], (KeyAssign{0, 48}));
    QFile::remove(keyFile);
}

TEST_F(CommandLineTest, SwitchCharacters)
{
    const QString text = QStringLiteral("6/2-1/M1=-5-.5/X");
    // Positions count from 1 and 0 means not found. The "/" at 2 is skipped because a digit
    // follows, so the first match is the one before M at 6; a search from 7 finds the one before X
    // at 15.
    EXPECT_EQ(FindSwitchChar(1, text, QStringLiteral("/")), 6);
    EXPECT_EQ(FindSwitchChar(7, text, QStringLiteral("/")), 15);
    // Each "-" in the text stands before a digit or a point, so none starts a switch.
    EXPECT_EQ(FindSwitchChar(1, text, QStringLiteral("-")), 0);
    // The smaller of the two positions wins, but a 0 for "not found" must not count as the smaller
    // one: here "-" gives 0 and the answer is still 6.
    EXPECT_EQ(FirstSwitchPos(1, text, QStringLiteral("/"), QStringLiteral("-")), 6);
    // A "/" at the very end has nothing behind it that would make it an operator, so it counts as
    // a switch character.
    EXPECT_EQ(FindSwitchChar(1, QStringLiteral("1/"), QStringLiteral("/")), 2);
    EXPECT_EQ(FirstSwitchPos(1, QStringLiteral("12"), QStringLiteral("/"), QStringLiteral("-")), 0);

    // The program's own arguments.
    int argc = 3;
    // Arrays and not string literals, because argv needs writable characters. The application
    // object keeps referring to argc and argv, so they are declared before it and live longer.
    char program[] = "zolvecm";
    char first[] = "/m1=3";
    char second[] = "/MEMO2=a b";
    char* argv[] = {program, first, second, nullptr};
    QCoreApplication app(argc, argv);
    // Takes no text: it reads the arguments of the application object, which must exist by now.
    // The space inside the second argument disappears as it does in a memo typed directly.
    ParseCommandLine();
    EXPECT_EQ(State().MemReg[0], QStringLiteral("3"));
    EXPECT_EQ(State().Memo[1], QStringLiteral("AB"));
}
