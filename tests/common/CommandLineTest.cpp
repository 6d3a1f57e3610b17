#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/CommandLine.h"
#include "common/Settings.h"
#include "common/services/CalcState.h"
#include "common/services/KeypadServices.h"
#include "common/services/MainWindowServices.h"
#include "common/services/UserFunctionServices.h"
#include "platform/runtime/TextFile.h"

namespace {

void RunPass(const QString& line, int16_t mode)
{
    SetProgramCommandLine(line);
    ProcessCommandLine(mode);
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Runs `work` in a child process and gives its exit code (3 when it throws), or -1 when the child
// did not end by itself: it is killed after `seconds`, and its memory is capped, so that a read
// that blocks on a pipe or never ends on a device fails the test instead of holding the suite up.
int RunGuarded(const std::function<int()>& work, unsigned seconds = 10)
{
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(seconds);
        long pages = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &pages) != 1)
                pages = 0;
            std::fclose(statm);
        }
        rlimit cap{};
        cap.rlim_cur = cap.rlim_max = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + (rlim_t(1) << 30);
        ::setrlimit(RLIMIT_AS, &cap);
        int code = 3;  // a failure that throws (running out of the capped memory)
        try {
            code = work();
        } catch (...) {
        }
        ::_exit(code);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return -2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(SwitchMarks, MarksOutsideQuotesAndNotBeforeValues)
{
    EXPECT_TRUE(IsValueStartChar(QStringLiteral("0")));
    EXPECT_TRUE(IsValueStartChar(QStringLiteral("9")));
    EXPECT_TRUE(IsValueStartChar(QStringLiteral(".")));
    EXPECT_TRUE(IsValueStartChar(QStringLiteral("(")));
    EXPECT_FALSE(IsValueStartChar(QStringLiteral("A")));
    EXPECT_FALSE(IsValueStartChar(QString()));

    EXPECT_EQ(FindSwitchMark(1, QStringLiteral("12/BIN")), 3);
    EXPECT_EQ(FindSwitchMark(1, QStringLiteral("-5")), 0);
    EXPECT_EQ(FindSwitchMark(1, QStringLiteral("-.5-X")), 4);
    EXPECT_EQ(FindSwitchMark(1, QStringLiteral("\"A/B\"/C")), 6);
    EXPECT_EQ(FindSwitchMark(1, QStringLiteral("ABC/")), 4);   // a mark at the very end counts
    EXPECT_EQ(FindSwitchMark(1, QStringLiteral("A-B/C")), 2);  // the nearer of both kinds
    EXPECT_EQ(NextSwitchMark(1, QStringLiteral("A-B/C"), QStringLiteral("/")), 4);
    EXPECT_EQ(FindSwitchMark(5, QStringLiteral("/VALUE=-1.5/M1=ABC")), 12);
}

TEST(CommandLine, StartValueAndSecondPassSwitch)
{
    ResetEnvironment();
    RunPass(QStringLiteral("12/BIN"), 1);
    EXPECT_EQ(CalcStates[0].RegInp, QStringLiteral("12"));
    EXPECT_EQ(CalcStates[0].OprMode, -1);
    EXPECT_EQ(CalcStates[0].LastInpMode, QStringLiteral("NUM"));
    EXPECT_EQ(CalcMode, 2);  // BIN belongs to the second pass
    ProcessCommandLine(0);
    EXPECT_EQ(CalcMode, 0);
    EXPECT_EQ(StartCommandLine, QStringLiteral("12/BIN"));

    // Blanks are removed first, so a blank before the mark changes nothing.
    CalcStates[0] = CalcState{};
    RunPass(QStringLiteral("12 /HEX"), 0);
    EXPECT_EQ(CalcStates[0].RegInp, QStringLiteral("12"));
    EXPECT_EQ(CalcMode, 3);

    // A minus before a digit is no mark.
    CalcStates[0] = CalcState{};
    RunPass(QStringLiteral("-5"), 0);
    EXPECT_EQ(CalcStates[0].RegInp, QStringLiteral("-5"));
}

TEST(CommandLine, ValuesArriveUpperCaseWithoutBlanks)
{
    RunPass(QStringLiteral("/VALUE=-1.5/M1=abc"), 0);
    EXPECT_EQ(CalcStates[0].RegInp, QStringLiteral("-1.5"));
    EXPECT_EQ(CalcStates[0].OprMode, -1);
    EXPECT_EQ(CalcStates[0].MemReg[0], QStringLiteral("ABC"));
    RunPass(QStringLiteral("/M1=x y/MEMORY5=7/M6=9"), 0);
    EXPECT_EQ(CalcStates[0].MemReg[0], QStringLiteral("XY"));
    EXPECT_EQ(CalcStates[0].MemReg[4], QStringLiteral("7"));
}

TEST(CommandLine, EverySwitchInItsPass)
{
    struct Case {
        const char* line;
        int16_t* entry;
        int16_t expected;
    };
    const Case secondPass[] = {
        {"/BIN", &CalcMode, 0},          {"/OCT", &CalcMode, 1},        {"/DEC", &CalcMode, 2},
        {"/HEX", &CalcMode, 3},          {"/TIME", &CalcMode, 4},       {"/FORMULA", &TextMode, 0},
        {"/MFORMULA", &TextMode, 1},     {"/MEMO", &TextMode, 2},       {"/CLIP", &TextMode, 3},
        {"/VAL", &TextMode, 4},          {"/UP=1", &BarUp, 1},          {"/DOWN=0", &BarDown, 0},
        {"/LEFT=1", &BarLeft, 1},        {"/RIGHT=1", &BarRight, 1},    {"/ATOK", &AtokMode, 1},
        {"/QUICK", &QuickStart, 1},      {"/Q", &QuickStart, 1},        {"/ANIMATION", &Animation, 1},
        {"/A", &Animation, 1},           {"/UNTITLE", &TitleVisible, 0}, {"/TITLE", &TitleVisible, 1},
        {"/TITLE=0", &TitleVisible, 0},  {"/UNMENU", &MenuVisible, 0},  {"/MENU=2.5", &MenuVisible, 2},
        {"/NOMAXBUTTON", &NoMaxButton, 1}, {"/TOP", &Top, 1},           {"/T", &Top, 1},
        {"/BOTTOM", &Top, 0},            {"/B", &Top, 0},               {"/GUEST=1", &GuestMode, 1},
        {"/SAVE=0", &Save, 0},           {"/BETA", &BetaFlag, 1},       {"/ADVANCED", &AdvancedFlag, 1},
        {"/SKIN=3", &QxSkin, 3},         {"/WINDOW=3", &WindowStyle, 3}, {"/DESKTOP", &WindowStyle, 0},
        {"/RESIZE=5000", &ResizeDelay, 1000}, {"/RESIZE=-3", &ResizeDelay, 0},
        {"/RESIZE=250", &ResizeDelay, 250},   {"/TABLET", &TouchPanelMode, 1},
        {"-hex", &CalcMode, 3},          {"/UP=&H1", &BarUp, 1},
    };
    for (const Case& c : secondPass) {
        EnvBlock = EnvBlockRecord{};
        ResizeDelay = 1;
        NoMaxButton = 0;
        *c.entry = int16_t(c.expected == 0 ? 7 : 0);
        RunPass(QString::fromUtf8(c.line), 1);
        // WINDOW, DESKTOP and TABLET belong to both passes; the others not to the first.
        const QByteArray line(c.line);
        if (!line.contains("WINDOW") && !line.contains("DESKTOP") && !line.contains("TABLET")) {
            EXPECT_EQ(*c.entry, c.expected == 0 ? 7 : 0) << c.line << " in pass 1";
        }
        *c.entry = int16_t(c.expected == 0 ? 7 : 0);
        ProcessCommandLine(0);
        EXPECT_EQ(*c.entry, c.expected) << c.line;
    }
}

TEST(CommandLine, FirstPassSwitches)
{
    ResetEnvironment();
    WindowStyle = 3;
    RunPass(QStringLiteral("/WINDOW=0"), 1);
    EXPECT_EQ(WindowStyle, 0);
    RunPass(QStringLiteral("/TABLET"), 1);
    EXPECT_EQ(WindowStyle, 1);
    EXPECT_EQ(TouchPanelMode, 1);
    RunPass(QStringLiteral("/DESKTOP"), 1);
    EXPECT_EQ(WindowStyle, 0);

    // RESET only in the first pass; it resets the settings.
    ResetSwitch = 0;
    TaxRate = 8;
    RunPass(QStringLiteral("/RESET"), 0);
    EXPECT_EQ(ResetSwitch, 0);
    EXPECT_EQ(TaxRate, 8);
    UsbProfile = 1;
    RunPass(QStringLiteral("/RESET"), 1);
    EXPECT_EQ(ResetSwitch, 1);
    EXPECT_EQ(TaxRate, 10);
    EXPECT_EQ(UsbProfile, 0);
}

TEST(CommandLine, SkinSizeSwitches)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/SKIN_NO", "XXX"}, {"/SKIN_SMALL", "Small"}, {"/SKIN_MEDIUM", "Medium"}, {"/SKIN_LARGE", "Large"}};
    for (const auto& [line, name] : cases) {
        SkinSizeName = QStringLiteral("Medium");
        RunPass(QString::fromUtf8(line), 0);
        EXPECT_EQ(SkinSizeName, QString::fromUtf8(name)) << line;
    }
}

TEST(CommandLine, KeypadSwitchesCallTheKeypad)
{
    int cleared = -1;
    int command = -1;
    KeypadHooks().AllClear = [&](int16_t redraw) { cleared = redraw; };
    KeypadHooks().RunKeyCommand = [&](int16_t code) { command = code; };
    RunPass(QStringLiteral("/ALLCLEAR/I"), 0);
    EXPECT_EQ(cleared, 0);
    EXPECT_EQ(command, 114);
    for (const char* line : {"/ICON", "/MINIMIZE"}) {
        command = -1;
        RunPass(QString::fromUtf8(line), 0);
        EXPECT_EQ(command, 114) << line;
    }
    RunPass(QStringLiteral("/REGINP=7"), 0);
    EXPECT_EQ(CalcStates[0].RegInp, QStringLiteral("7"));
    EXPECT_EQ(CalcStates[0].LastInpMode, QStringLiteral("NUM"));
}

TEST(CommandLine, FirstErrorStopsTheProcessing)
{
    const char* lines[] = {"/GUEST=/BIN", "/UP=A/BIN", "/WINDOW=99999/BIN", "/SAVE=40000/BIN"};
    for (const char* line : lines) {
        ResetEnvironment();
        GuestMode = 0;
        BarUp = 0;
        RunPass(QString::fromUtf8(line), 0);
        EXPECT_EQ(CalcMode, 2) << line;
        EXPECT_EQ(GuestMode, 0) << line;
    }
    // What came before the failing switch stays applied.
    ResetEnvironment();
    RunPass(QStringLiteral("/HEX/GUEST=/BIN"), 0);
    EXPECT_EQ(CalcMode, 3);
    // A number value that is no number counts as 0 and is no error.
    RunPass(QStringLiteral("/WINDOW=ABC/BIN"), 0);
    EXPECT_EQ(WindowStyle, 0);
    EXPECT_EQ(CalcMode, 0);
}

TEST(CommandLine, SwitchWordsInFullWidthLetters)
{
    ResetEnvironment();
    RunPass(QStringLiteral("/ＨＥＸ"), 0);  // without "=" the word is not narrowed
    EXPECT_EQ(CalcMode, 2);
    RunPass(QStringLiteral("/ＵＰ=1"), 0);  // before "=" it is
    EXPECT_EQ(BarUp, 1);
}

TEST(CommandLine, PatternFilesQuotedAndUnquoted)
{
    QTemporaryDir dir;
    const QString first = dir.path() + QStringLiteral("/First.zpm");
    const QString second = dir.path() + QStringLiteral("/Second Table.ZPM");
    WriteFile(first, "\"a\",\"1\"\r\n");
    WriteFile(second, "\"b\",\"2\"\r\n");

    // Two quoted files: both are read, the second wins; the value and switch follow.
    PatternSource = QStringLiteral("old");
    ResetEnvironment();
    RunPass(QLatin1Char('"') + first + QStringLiteral("\" \"") + second + QStringLiteral("\" 7/HEX"), 0);
    EXPECT_EQ(PatternSource, QStringLiteral("\"b\",\"2\""));
    EXPECT_EQ(CalcStates[0].RegInp, QStringLiteral("7"));
    EXPECT_EQ(CalcMode, 3);

    // An unquoted name (as a dropped file arrives) is quoted first, whatever the letter case of
    // its extension, and the message line shows it quoted.
    QString shown;
    MainWindowHooks().SetTxtMessageText = [&](const QString& text) { shown = text; };
    PatternSource = QStringLiteral("old");
    HandOffText = first;
    ProcessCommandLine(2);
    EXPECT_EQ(PatternSource, QStringLiteral("\"a\",\"1\""));
    EXPECT_EQ(shown, QLatin1Char('"') + first + QLatin1Char('"'));

    // A missing file leaves the table as it was.
    PatternSource = QStringLiteral("old");
    RunPass(QStringLiteral("\"") + dir.path() + QStringLiteral("/missing.zpm\""), 0);
    EXPECT_EQ(PatternSource, QStringLiteral("old"));
}

TEST(CommandLine, PatternFilesAreReadOnlyWhenPlainFilesOfSaneSize)
{
    // A pipe or a device named as a pattern file would hold the start up (or, handed over, the
    // running window) for good; such a name is treated as a file that cannot be read: the table
    // stays, and the command line is shown as it is for any other file.
    QTemporaryDir dir;
    const QString plain = dir.path() + QStringLiteral("/plain.ZPM");
    WriteFile(plain, "\"a\",\"1\"\r\n");
    const QString big = dir.path() + QStringLiteral("/big.ZPM");
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(platform::MaxReadFileBytes + 1));
    }
    const QString pipe = dir.path() + QStringLiteral("/pipe.ZPM");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString zero = dir.path() + QStringLiteral("/zero.ZPM");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString folder = dir.path() + QStringLiteral("/folder.ZPM");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString linked = dir.path() + QStringLiteral("/linked.ZPM");
    ASSERT_TRUE(QFile::link(plain, linked));

    struct Case {
        QString name;
        bool read;
    };
    const Case cases[] = {
        {plain, true},  {linked, true},   {pipe, false},
        {zero, false},  {big, false},     {folder, false},
        {dir.path() + QStringLiteral("/missing.ZPM"), false},
    };
    for (const int16_t mode : {int16_t(1), int16_t(0), int16_t(2)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name.toStdString() + " mode " + std::to_string(mode));
            const QString quoted = QLatin1Char('"') + c.name + QLatin1Char('"');
            const int result = RunGuarded([&] {
                QString shown;
                MainWindowHooks().SetTxtMessageText = [&](const QString& text) { shown = text; };
                PatternSource = QStringLiteral("old");
                if (mode == 2) {
                    HandOffText = c.name;  // as a second start or a drop hands it over
                    ProcessCommandLine(2);
                } else {
                    RunPass(quoted, mode);
                    shown = StartCommandLine;
                }
                if (PatternSource != (c.read ? QStringLiteral("\"a\",\"1\"") : QStringLiteral("old")))
                    return 1;
                return shown == quoted ? 0 : 2;
            });
            EXPECT_EQ(result, 0);
        }
    }
}

TEST(CommandLine, HandedOverTextAppliesNothing)
{
    ResetEnvironment();
    QString shown;
    MainWindowHooks().SetTxtMessageText = [&](const QString& text) { shown = text; };
    HandOffText = QStringLiteral("/BIN");
    const QString before = StartCommandLine;
    ProcessCommandLine(2);
    EXPECT_EQ(shown, QStringLiteral("/BIN"));
    EXPECT_EQ(CalcMode, 2);
    EXPECT_EQ(StartCommandLine, before);
}

TEST(CommandLine, TextFromArguments)
{
    EXPECT_EQ(CommandLineFromArguments({}), QString());
    EXPECT_EQ(CommandLineFromArguments({QStringLiteral("12"), QStringLiteral("/BIN")}), QStringLiteral("12 /BIN"));
    EXPECT_EQ(CommandLineFromArguments({QStringLiteral("/home/a b/x.txt")}), QStringLiteral("\"/home/a b/x.txt\""));
    EXPECT_EQ(CommandLineFromArguments({QStringLiteral("/tmp/t.zpm"), QStringLiteral("/HEX")}),
              QStringLiteral("\"/tmp/t.zpm\" /HEX"));
}
