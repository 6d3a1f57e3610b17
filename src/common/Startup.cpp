#include "common/Startup.h"

#include "common/CalcWindow.h"
#include "common/CommandLine.h"
#include "common/IniAccess.h"
#include "common/Settings.h"
#include "common/services/MainWindowServices.h"
#include "platform/runtime/FileAccess.h"
#include "platform/runtime/FreshStart.h"
#include "platform/shell/HandOff.h"

namespace {

const QString kEnvironment = QStringLiteral("ENVIRONMENT");
const QString kAppKey = QStringLiteral("zolvecal");

int g_startEndStatus = 0;
const platform::FreshStart freshEndStatus(g_startEndStatus);

int16_t ReadSetting(const QString& key, int16_t def, const QString& file)
{
    return ReadIniInt(kEnvironment, key, def, file);
}

// A key of the program folder's settings file. Another user's file there (a shared program
// folder) reads as no file, which asks for no portable use, and is left as it is: it is asked for
// first, so that the line told of it says so.
int16_t ReadProgramFolderSetting(const QString& key, int16_t def)
{
    const QString file = ProgramSettingsFile();
    return platform::IsSetAside(file) ? def : ReadSetting(key, def, file);
}

// True when the program-folder settings file asks for portable use: UsbProfile (already read)
// is 1 and the file has a non-zero save counter.
bool ProgramFolderIsActive(int16_t usbProfile)
{
    return usbProfile == 1 && ReadProgramFolderSetting(QStringLiteral("Repeat"), 0) != 0;
}

// The receiving end of the hand-off: the running instance finds its main window by caption and
// its hidden box ZPM by the box's text, puts the handed-over command line into the box, runs
// the box's double-click handler and brings the window to the front. True when the box took the
// command line; false when there is no such window or box (the start is told that its command
// line was not taken).
bool ReceiveHandOff(const QString& commandLine)
{
    CalcWindow* window = MainForm;
    if (!window || window->Caption() != MainCaption)
        return false;
    const bool taken = window->ZPM.Text() == u"ZPM";
    if (taken) {
        window->ZPM.SetText(commandLine);
        window->ZPM.DblClick.Raise();
    }
    if (window->WindowState() == platform::StateMinimized)
        window->SetWindowState(platform::StateNormal);
    window->SetFocus();
    return taken;
}

}  // namespace

int32_t ReadIniVersion()
{
    return ReadIniLong(kEnvironment, QStringLiteral("Ver"), 0, ActiveSettingsFile());
}

void ApplyDataLocationRule()
{
    if (StyleSwitch != 0)
        return;  // a window-style switch keeps the folder the run already uses
    UsbProfile = ReadProgramFolderSetting(QStringLiteral("UsbProfile"), 0);
    if (!ProgramFolderIsActive(UsbProfile))
        UsbProfile = 0;
}

platform::shell::StartRole HandOffToRunningInstance()
{
    return platform::shell::ClaimOrHandOver(kAppKey, ProgramCommandLine());
}

int StartEndStatus() { return g_startEndStatus; }

void MainWindowTakesHandOffs() { platform::shell::SetHandOffReceiver(ReceiveHandOff); }

void MainWindowLeaves(bool programEnds)
{
    if (programEnds)
        platform::shell::StopTakingHandOffs();
    else
        platform::shell::SetHandOffReceiver({});
}

bool Main()
{
    ResetSwitch = 0;
    CarriedGeometry.Width = CarriedGeometry.Height = -1;
    CarriedGeometry.FrameWidth = CarriedGeometry.FrameHeight = -1;

    // The program folder's UsbProfile chooses the file of the next two reads.
    UsbProfile = ReadProgramFolderSetting(QStringLiteral("UsbProfile"), 0);
    const QString chosen = ProgramFolderIsActive(UsbProfile)
                               ? ProgramSettingsFile()
                               : UserDataFolder() + QStringLiteral("Zolvecal.ini");
    MultiRun = ReadSetting(QStringLiteral("MultiRun"), 1, chosen);
    WindowStyle = ReadSetting(QStringLiteral("WindowStyle"), 1, chosen);

    using platform::shell::StartRole;
    g_startEndStatus = 0;
    if (MultiRun == 0) {
        // A single instance: the first start claims it; a later one hands its command line to
        // the running one and ends (also when that one did not answer in time: it runs).
        const StartRole role = HandOffToRunningInstance();
        if (role != StartRole::First && role != StartRole::Alone) {
            g_startEndStatus = platform::shell::EndOfHandedOverStart(role, MainCaption);
            return false;
        }
        // Without a private folder for the socket no later start can find this one: the start
        // has said so, and the program still starts.
    } else {
        // Every instance that can claim it takes later hand-offs (the setting may change
        // meanwhile).
        platform::shell::StartHandOffListener(kAppKey);
    }
    // Handed-over command lines wait until the main window has loaded and takes them.

    // The per-user folder, and the folders on the way to it that are missing; none behind a link
    // of another user's.
    platform::MakeFolder(UserDataFolder());

    FirstActivation = 1;
    ProcessCommandLine(1);

    return MainWindowHooks().LoadMainWindow(WindowStyle != 0 ? 1 : 0) != nullptr;
}
