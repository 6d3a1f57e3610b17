#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <poll.h>
#include <unistd.h>

#include "IniFixture.h"
#include "StandInMainWindow.h"
#include "common/CommandLine.h"
#include "common/Settings.h"
#include "common/Startup.h"
#include "common/services/MainWindowServices.h"
#include "platform/shell/HandOff.h"
#include "platform/runtime/FileAccess.h"
#include "platform/shell/LocalSocketAt.h"
#include "support/FolderEntries.h"
#include "support/PlantedLinks.h"
#include "support/TempFolder.h"

namespace {

// Runs the start procedure with a stand-in window loader; gives the window asked for
// (1 skinned, 0 fixed, -1 none).
int StartAndSeeWindow(const QString& commandLine = QString())
{
    int asked = -1;
    MainWindowHooks().LoadMainWindow = [&](int16_t skinned) -> CalcWindow* {
        asked = skinned;
        return nullptr;
    };
    SetProgramCommandLine(commandLine);
    Main();
    return asked;
}

// A private runtime folder, so that the hand-off socket of one test meets no other (and none of
// the user's real programs: the users' runtime folders are looked for in an empty folder, and
// the temporary and cache folders, where an instance listens too, are the test's own).
struct PrivateRuntime {
    QTemporaryDir dir;
    QTemporaryDir users;
    QTemporaryDir temp;
    QTemporaryDir cache;
    PrivateRuntime()
    {
        qputenv("XDG_RUNTIME_DIR", dir.path().toUtf8());
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
        platform::shell::SetUserRuntimeRoot(users.path());
    }
};

// The longest a test waits for an answer that must come: only a fault lets it run out, however
// busy the machine.
constexpr int kPatientMs = 120000;

// A later start's side of the hand-off, by hand: it sends its text, hears that it is held and
// confirms. Answer() then gives what it hears next ('K' taken, 'N' not taken, 'E' turned away; 0
// nothing yet), with the event loop running meanwhile.
class RawStart {
public:
    explicit RawStart(const QString& text)
    {
        const auto place = platform::shell::MakePrivateHandOffFolder(QStringLiteral("zolvecal"));
        fd_ = place ? ConnectTo(place->socket) : -1;
        if (fd_ < 0)
            return;
        const QByteArray bytes = text.toUtf8();
        QByteArray frame("ZHO2");
        frame += QByteArray(3, '\0');
        frame += char(bytes.size());
        frame += bytes;
        char held = 0;
        pollfd ready{fd_, POLLIN, 0};
        held_ = ::write(fd_, frame.constData(), frame.size()) == frame.size() && ::poll(&ready, 1, kPatientMs) == 1 &&
                ::recv(fd_, &held, 1, 0) == 1 && held == 'H' && ::write(fd_, "C", 1) == 1;
    }
    ~RawStart() { ::close(fd_); }
    bool Held() const { return held_; }
    char Answer(int ms)
    {
        char answer = 0;
        QElapsedTimer clock;
        clock.start();
        do {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (::recv(fd_, &answer, 1, MSG_DONTWAIT) == 1)
                return answer;
        } while (clock.elapsed() < ms);
        return 0;
    }

private:
    int fd_ = -1;
    bool held_ = false;
};

}  // namespace

TEST(ProgramStart, NoSettingsFileGivesDefaultsAndMakesTheDataFolder)
{
    PrivateRuntime runtime;
    TempFolders folders;
    QDir(folders.UserFolder()).removeRecursively();
    // The per-user folder is made with its parents.
    qputenv("XDG_DATA_HOME", (folders.data.path() + QStringLiteral("/deep/er")).toUtf8());
    EXPECT_EQ(StartAndSeeWindow(), 1);
    EXPECT_TRUE(QDir(folders.data.path() + QStringLiteral("/deep/er/ZolveCal")).exists());
    EXPECT_EQ(MultiRun, 1);
    EXPECT_EQ(WindowStyle, 1);
    EXPECT_EQ(UsbProfile, 0);
    EXPECT_EQ(FirstActivation, 1);
    EXPECT_EQ(ResetSwitch, 0);
    EXPECT_EQ(CarriedGeometry.Width, -1);
    EXPECT_EQ(CarriedGeometry.FrameHeight, -1);
}

TEST(ProgramStart, DataLocationRule)
{
    struct Case {
        const char* programIni;
        int window;          // the window Main loads
        int16_t usbProfile;  // after the load step's rule
        bool programActive;
    };
    const Case cases[] = {
        // UsbProfile 1 without Repeat: the per-user file is read and UsbProfile becomes 0.
        {"[ENVIRONMENT]\r\nUsbProfile=1\r\nWindowStyle=3\r\n", 0, 0, false},
        // UsbProfile 1 with Repeat 5: everything comes from the program folder.
        {"[ENVIRONMENT]\r\nUsbProfile=1\r\nRepeat=5\r\nWindowStyle=3\r\n", 1, 1, true},
        // UsbProfile 2 is not 1: the per-user folder.
        {"[ENVIRONMENT]\r\nUsbProfile=2\r\nRepeat=5\r\nWindowStyle=3\r\n", 0, 0, false},
    };
    for (const Case& c : cases) {
        PrivateRuntime runtime;
        TempFolders folders;
        WriteText(folders.ProgramIni(), QString::fromUtf8(c.programIni));
        WriteText(folders.UserIni(), QStringLiteral("[ENVIRONMENT]\r\nWindowStyle=0\r\n"));
        EXPECT_EQ(StartAndSeeWindow(), c.window) << c.programIni;
        EXPECT_TRUE(QDir(folders.UserFolder()).exists());
        StyleSwitch = 0;
        ApplyDataLocationRule();
        EXPECT_EQ(UsbProfile, c.usbProfile) << c.programIni;
        EXPECT_EQ(ActiveSettingsFile(), c.programActive ? folders.ProgramIni() : folders.UserIni());
    }
}

// The program folder, which others may write into (0777), holds a settings file that asks for
// portable use (UsbProfile=1, Repeat=5, WindowStyle=3): of another user's, it decides nothing (the
// per-user file chooses the window, and the per-user folder is the data folder) and is told once
// on standard error, as a file left as it is; root's and the user's own do. (Run as root, the test acts as a third user
// beside root and nobody.)
TEST(ProgramStart, OnlyTheUsersOrRootsSettingsFileInTheProgramFolderAsksForPortableUse)
{
    OtherUsersFiles scene;
    if (!scene.Unavailable().empty()) GTEST_SKIP() << scene.Unavailable();
    const std::optional<OtherUserIds> other = scene.Other();
    QStringList& told = scene.told;
    const struct Case {
        const char* name;
        std::optional<OtherUserIds> owner;  // nullopt: the user's own
        bool portable;
    } cases[] = {
        {"another user's", other, false},
        {"root's", Root(), true},
        {"the user's own", std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        told.clear();
        PrivateRuntime runtime;
        TempFolders folders;
        ASSERT_EQ(::chmod(QFile::encodeName(folders.program.path()).constData(), 0777), 0);
        ASSERT_TRUE(PlantFile(folders.ProgramIni(), "[ENVIRONMENT]\r\nUsbProfile=1\r\nRepeat=5\r\nWindowStyle=3\r\n",
                              0666, c.owner));
        WriteText(folders.UserIni(), QStringLiteral("[ENVIRONMENT]\r\nWindowStyle=0\r\n"));
        EXPECT_EQ(StartAndSeeWindow(), c.portable ? 1 : 0);
        StyleSwitch = 0;
        ApplyDataLocationRule();
        EXPECT_EQ(UsbProfile, c.portable ? 1 : 0);
        EXPECT_EQ(ActiveSettingsFile(), c.portable ? folders.ProgramIni() : folders.UserIni());
        EXPECT_EQ(told, c.portable ? QStringList()
                                   : QStringList{platform::SetAsideText(folders.ProgramIni(), other->uid, false,
                                                                        platform::SetAsideFate::LeftAsItIs)});
        UsbProfile = 0;
    }
}

// The start makes the per-user folder, and the folders on the way to it that are missing, but
// none behind a link of another user's on the way (XDG_DATA_HOME another user's link, in a folder
// others may write into, to a folder of theirs): nothing of the user's is made there.
TEST(ProgramStart, NoDataFolderIsMadeBehindAnotherUsersLink)
{
    const std::optional<OtherUserIds> other = AnotherUser();
    if (!other) GTEST_SKIP() << "not run as root: no link of another user's can be made";
    QStringList told;
    platform::SetSetAsideTeller([&told](const QString& line) { told << line; });
    PrivateRuntime runtime;
    TempFolders folders;
    TempFolder theirs;
    const QString link = folders.data.path() + QStringLiteral("/share");
    ASSERT_TRUE(OpenToOthers(folders.data.path()));
    ASSERT_TRUE(PlantLink(theirs.Folder(), link, other));
    qputenv("XDG_DATA_HOME", QFile::encodeName(link));
    EXPECT_EQ(StartAndSeeWindow(), 1);
    EXPECT_EQ(FolderEntries(theirs.Folder()), QStringList());
    EXPECT_EQ(told, QStringList{platform::SetAsideText(link, other->uid, true, platform::SetAsideFate::OnTheWay)});
}

TEST(ProgramStart, StyleSwitchKeepsTheFolderOfTheRun)
{
    TempFolders folders;
    WriteText(folders.ProgramIni(), QStringLiteral("[ENVIRONMENT]\r\nUsbProfile=0\r\nRepeat=5\r\n"));
    UsbProfile = 0;
    StyleSwitch = 2;
    ApplyDataLocationRule();
    EXPECT_EQ(ActiveSettingsFile(), folders.UserIni());
    UsbProfile = 1;
    ApplyDataLocationRule();
    EXPECT_EQ(UsbProfile, 1);
    StyleSwitch = 0;
}

TEST(ProgramStart, FirstPassChoosesTheWindow)
{
    PrivateRuntime runtime;
    TempFolders folders;
    WriteText(folders.UserIni(), QStringLiteral("[ENVIRONMENT]\r\nWindowStyle=3\r\n"));
    EXPECT_EQ(StartAndSeeWindow(QStringLiteral("/WINDOW=0")), 0);
    EXPECT_EQ(WindowStyle, 0);
    EXPECT_EQ(StartAndSeeWindow(QStringLiteral("/DESKTOP")), 0);
    EXPECT_EQ(StartAndSeeWindow(QStringLiteral("/TABLET")), 1);
    EXPECT_EQ(TouchPanelMode, 1);
    // Second-pass switches wait for the window.
    EXPECT_EQ(StartAndSeeWindow(QStringLiteral("/HEX/RESET")), 1);
    EXPECT_EQ(ResetSwitch, 1);
    EXPECT_EQ(StartCommandLine, QStringLiteral("/HEX/RESET"));
}

TEST(ProgramStart, SingleInstanceWithoutARunningOneStartsNormally)
{
    PrivateRuntime runtime;
    TempFolders folders;
    WriteText(folders.UserIni(), QStringLiteral("[ENVIRONMENT]\r\nMultiRun=0\r\n"));
    EXPECT_EQ(StartAndSeeWindow(), 1);
    EXPECT_EQ(MultiRun, 0);
}

TEST(ProgramStart, SingleInstanceWithoutAPrivateFolderStartsAndTellsTheUser)
{
    // Another user holds every folder the hand-off socket could live in: the single instance
    // cannot hold, and the user who asked for it is told so; the program starts all the same.
    QTemporaryDir temp;
    QTemporaryDir cache;
    QTemporaryDir users;
    platform::shell::SetUserRuntimeRoot(users.path());
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    for (const QString& folder : platform::shell::HandOffFolders())
        ASSERT_TRUE(QFile::link(QStringLiteral("/"), folder)) << folder.toStdString();
    TempFolders folders;
    for (const int16_t multiRun : {int16_t(0), int16_t(1)}) {
        SCOPED_TRACE(multiRun);
        WriteText(folders.UserIni(), QStringLiteral("[ENVIRONMENT]\r\nMultiRun=%1\r\n").arg(multiRun));
        testing::internal::CaptureStderr();
        EXPECT_EQ(StartAndSeeWindow(), 1);
        const QString said = QString::fromStdString(testing::internal::GetCapturedStderr());
        EXPECT_FALSE(platform::shell::HandOffListening());
        // One line in the program's name, which names the folders and why none will do.
        const QStringList told = said.split(QLatin1Char('\n')).filter(QStringLiteral("二重起動を防がずに起動します"));
        EXPECT_EQ(told.size(), multiRun == 0 ? 1 : 0) << said.toStdString();
        for (const QString& line : told) {
            EXPECT_TRUE(line.startsWith(QCoreApplication::applicationName() + QStringLiteral(": "))) << said.toStdString();
            for (const QString& folder : platform::shell::HandOffFolders())
                EXPECT_TRUE(line.contains(folder + QStringLiteral("（"))) << said.toStdString();
        }
    }
}

TEST(ProgramStart, AHandOffDuringTheWindowsLoadWaitsForTheLoadedWindow)
{
    // The first instance shows a message during its load (an event loop runs inside it) while a
    // second start hands a command line over: the window's load step goes on undisturbed, and
    // the command line reaches the window once it is loaded, and its start hears so only then.
    PrivateRuntime runtime;
    TempFolders folders;
    WriteText(folders.UserIni(), QStringLiteral("[ENVIRONMENT]\r\nMultiRun=0\r\n"));
    StandInMainWindow window;
    window.SetCaption(MainCaption);
    QStringList taken;
    window.ZPM.DblClick.Bind([&] {
        taken << window.ZPM.Text();
        window.ZPM.SetText(QStringLiteral("ZPM"));
    });
    std::unique_ptr<RawStart> second;
    MainWindowHooks().LoadMainWindow = [&](int16_t) -> CalcWindow* {
        MainForm = &window;
        second = std::make_unique<RawStart>(QStringLiteral("\"NEW.ZPM\""));
        EXPECT_TRUE(second->Held());
        EXPECT_EQ(second->Answer(300), 0);  // the "message box" of the load
        EXPECT_TRUE(taken.isEmpty());
        return &window;
    };
    SetProgramCommandLine(QString());
    ASSERT_TRUE(Main());
    ASSERT_TRUE(platform::shell::HandOffListening());
    EXPECT_EQ(second->Answer(100), 0);
    EXPECT_TRUE(taken.isEmpty());
    MainWindowTakesHandOffs();
    EXPECT_EQ(taken, QStringList{QStringLiteral("\"NEW.ZPM\"")});
    EXPECT_EQ(second->Answer(kPatientMs), 'K');

    // While the window is replaced (a window-style switch) texts wait for the next window.
    MainWindowLeaves(false);
    RawStart third(QStringLiteral("third"));
    ASSERT_TRUE(third.Held());
    EXPECT_EQ(third.Answer(300), 0);
    MainWindowTakesHandOffs();
    EXPECT_EQ(third.Answer(kPatientMs), 'K');
    EXPECT_EQ(taken.size(), 2);

    // When the program ends, a text still waiting, and every later start, are turned away.
    MainWindowLeaves(false);
    RawStart fourth(QStringLiteral("fourth"));
    ASSERT_TRUE(fourth.Held());
    MainWindowLeaves(true);
    EXPECT_EQ(fourth.Answer(kPatientMs), 'E');
    MainWindowTakesHandOffs();
    EXPECT_EQ(taken.size(), 2);
    MainForm = nullptr;
    platform::shell::StopHandOffListener();
}

TEST(ProgramStart, AHandedOverCommandLineNoWindowActsOnIsToldToItsStart)
{
    // A start hears "taken" only when the main window's box ZPM took its command line; without
    // such a window or box it hears that it was not taken (and says so), and nothing runs.
    PrivateRuntime runtime;
    TempFolders folders;
    WriteText(folders.UserIni(), QStringLiteral("[ENVIRONMENT]\r\nMultiRun=0\r\n"));
    StandInMainWindow window;
    QStringList taken;
    window.ZPM.DblClick.Bind([&] {
        taken << window.ZPM.Text();
        window.ZPM.SetText(QStringLiteral("ZPM"));
    });
    MainWindowHooks().LoadMainWindow = [&](int16_t) -> CalcWindow* { return &window; };
    SetProgramCommandLine(QString());
    ASSERT_TRUE(Main());
    ASSERT_TRUE(platform::shell::HandOffListening());
    const struct {
        const char* what;
        bool window;
        QString caption;
        QString box;
        char answer;
    } cases[] = {
        {"no main window", false, MainCaption, QStringLiteral("ZPM"), 'N'},
        {"a window of another caption", true, QStringLiteral("ゾルベ"), QStringLiteral("ZPM"), 'N'},
        {"a box that does not hold ZPM", true, MainCaption, QStringLiteral("\"A.ZPM\""), 'N'},
        {"the main window and its box", true, MainCaption, QStringLiteral("ZPM"), 'K'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        taken.clear();
        window.SetCaption(c.caption);
        window.ZPM.SetText(c.box);
        MainForm = c.window ? &window : nullptr;
        MainWindowTakesHandOffs();
        RawStart start(QString::fromUtf8(c.what));
        ASSERT_TRUE(start.Held());
        EXPECT_EQ(start.Answer(kPatientMs), c.answer);
        EXPECT_EQ(taken, c.answer == 'K' ? QStringList{QString::fromUtf8(c.what)} : QStringList());
    }
    MainWindowLeaves(true);
    MainForm = nullptr;
    platform::shell::StopHandOffListener();
}

TEST(ProgramStart, VersionKeyOfTheActiveFile)
{
    TempFolders folders;
    UsbProfile = 0;
    EXPECT_EQ(ReadIniVersion(), 0);
    WriteText(folders.UserIni(), QStringLiteral("[ENVIRONMENT]\r\nVer=73\r\n"));
    EXPECT_EQ(ReadIniVersion(), 73);
}
