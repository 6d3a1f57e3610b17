#include "companion/windows/MainWindowLifecycle.h"

#include <QApplication>
#include <QRect>
#include <QWidget>
#include <QTimer>
#include <cmath>
#include <optional>

#include "common/Startup.h"
#include "common/WindowHelpers.h"
#include "common/WindowMetrics.h"
#include "companion/core/CompanionSettings.h"
#include "companion/core/DisplayValues.h"
#include "companion/windows/CompanionDialogHooks.h"
#include "companion/windows/CompanionWindowState.h"
#include "companion/windows/FaceDrawing.h"
#include "companion/windows/Hint.h"
#include "companion/windows/ZolveCalc.h"
#include "platform/profile/Profile.h"
#include "platform/runtime/FileAccess.h"
#include "platform/runtime/FreshStart.h"
#include "platform/shell/HandOff.h"
#include "platform/shell/NotWritten.h"
#include "platform/shell/ProgramEnd.h"
#include "platform/shell/Screens.h"
#include "platform/sound/Sound.h"
#include "platform/ui/Screen.h"

#include <QSystemTrayIcon>

namespace companion {

int16_t ProcessEndRequested = 0;
int16_t StationBlocked = 0;

// A fresh start puts these back as the program starts with them.
static const platform::FreshStart fresh(ProcessEndRequested, StationBlocked);

namespace {

const QString kHandOffKey = QStringLiteral("zolvecm");
constexpr int16_t kHelpQuit = 2;

QString& CommandLineStore()
{
    static QString text;
    static const platform::FreshStart freshText(text);
    return text;
}

// 1 while the end of residence unloads the main window: its shut-down then neither copies,
// saves nor sounds a second time.
int16_t g_residenceEnding = 0;

int g_startUpEndStatus = 0;
const platform::FreshStart freshEnding(g_residenceEnding, g_startUpEndStatus);

bool TrayAvailable()
{
    if (CompanionDialogHooks().TrayAvailable.IsSet())
        return CompanionDialogHooks().TrayAvailable();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

// The dialogs a resident shut-down unloads, in this order (the hint and the memory-panel
// picture, between them, are the main window's own).
constexpr CompanionDialog kSubDialogs[] = {CompanionDialog::Env,        CompanionDialog::Memo,
                                           CompanionDialog::Key,        CompanionDialog::Help,
                                           CompanionDialog::SelectFile, CompanionDialog::Security,
                                           CompanionDialog::Sound};

void UnloadSubWindows()
{
    for (const CompanionDialog dialog : kSubDialogs) {
        CompanionDialogHooks().UnloadDialog(dialog);
        if (dialog == CompanionDialog::Key)
            platform::Unload(HintForm);
        else if (dialog == CompanionDialog::SelectFile)
            UnloadTemp();
    }
}

// What an end writes, before any step of it that may wait for the X server (the order of an end:
// ProgramEnd.h of the platform's shell; here the window put back into the normal state, its
// repaint, the clipboard, a window closed): a server that is stopped, or held by another client,
// keeps no save back. The settings file when `settings` (it holds the window's place in the
// normal state, which the window goes back to next), then what the dialogs that close keep in
// Qxm_pos.ini (the clipboard window's too when the process ends), each file once, into one folder
// synced once. Their closes, later, find it written.
void SaveBeforeTheWindows(bool settings, bool processEnds)
{
    const platform::FolderSyncBatch folderSyncs;
    const platform::ProfileWriteScope oneWriteEach;
    if (settings)
        WriteSettingsFile(IniPath);
    platform::shell::NoteExitSaved();
    for (const CompanionDialog dialog : kSubDialogs)
        CompanionDialogHooks().SaveDialogPlace(dialog);
    if (processEnds)
        CompanionDialogHooks().SaveDialogPlace(CompanionDialog::FrmClip);
}

QRect WorkAreaOf(const platform::Form* form)
{
    if (form != nullptr && form->Widget() != nullptr) {
        if (const auto area = platform::shell::MonitorWorkArea(form->Widget()->window()))
            return *area;
    }
    return platform::shell::PrimaryScreenRect();
}

// Tells which files the end could not write (a message box over the main window, or standard
// error when nobody attends the end). When the process ends, the saves are done: a start made
// while the user reads the message need not wait for it.
void TellUnsavedAtEnd(const QStringList& unsaved, bool processEnds)
{
    if (unsaved.isEmpty())
        return;
    if (processEnds)
        platform::shell::StopHandOffListener();
    ZolveCalc* main = MainWindow();
    platform::shell::TellUnsavedFiles(unsaved, QStringLiteral("ゾルベ電卓Ｍ"), main ? main->Widget() : nullptr);
}

}  // namespace

void SetCompanionCommandLine(const QString& text) { CommandLineStore() = text; }
const QString& CompanionCommandLine() { return CommandLineStore(); }

bool StartUp()
{
    // The first start claims the single instance. A later start hands its command line to the
    // running instance, which shows its main window (also while it is resident with the window
    // closed), and ends; it ends too when that instance does not answer in time (and says so).
    // Without a private folder for the socket nothing can be handed over: the user is told, and
    // this start runs.
    using platform::shell::StartRole;
    g_startUpEndStatus = 0;
    const StartRole role = platform::shell::ClaimOrHandOver(kHandOffKey, CompanionCommandLine());
    if (role != StartRole::First && role != StartRole::Alone) {
        g_startUpEndStatus = platform::shell::EndOfHandedOverStart(role, CompanionCaption);
        return false;
    }
    // None behind a link of another user's.
    platform::MakeFolder(UserDataFolder());
    HolderLoad();
    // Loaded: a later start's command line (it waited meanwhile) shows the main window from now
    // on; the start hears that it was taken once the window is shown.
    if (ProcessEndRequested == 0)
        platform::shell::SetHandOffReceiver([](const QString&) {
            ShowMainWindowFromHolder();
            return true;
        });
    return ProcessEndRequested == 0;
}

int StartUpEndStatus() { return g_startUpEndStatus; }

void HolderLoad()
{
    TwipsPerPixelY = platform::Screen::TwipsPerPixelY();
    TwipsPerPixelX = platform::Screen::TwipsPerPixelX();
    IniPath = UserDataFolder() + QStringLiteral("Qxm.ini");
    EnvSettings.Station =
        int16_t(ReadIniInt_MI(QStringLiteral("ENVIRONMENT"), QStringLiteral("Station"), 0, IniPath));
    // Without a notification area there is no residence, as on a system older than the
    // version-4 shell: a window closed behind an icon that cannot be shown could never be
    // reached again.
    WindowsMajor = TrayAvailable() ? 10 : 3;
    StationBlocked = WindowsMajor < 4 ? 1 : 0;
    if (StationBlocked != 0)
        EnvSettings.Station = 0;
    if (EnvSettings.Station != 0) {
        if (!CompanionDialogHooks().AddTrayIcon()) {
            EnvSettings.Station = 0;
            StationBlocked = 1;
        } else {
            ZolveCalc& main = ZolveCalcForm.Get();
            if (EnvSettings.StationStart != 0) {
                main.Show();
                MainShown = 1;
            }
            return;
        }
    }
    ZolveCalcForm.Get().Show();
    MainShown = 1;
}

void ShowMainWindowFromHolder()
{
    ZolveCalc& main = ZolveCalcForm.Get();
    if (main.WindowState() == platform::StateMinimized)
        main.SetWindowState(platform::StateNormal);
    main.Show();
    main.SetFocus();
    MainShown = 1;
}

void ShutDown()
{
    // When the process ends with the window, later starts are turned away from now on: they wait
    // for its end (the settings are saved meanwhile) and one of them takes its place.
    const bool processEnds = EnvSettings.Station != 1 || g_residenceEnding != 0;
    if (processEnds)
        platform::shell::StopTakingHandOffs();
    QStringList unsaved;
    {
        // The files the end could not write (the places of the closing dialogs too) are told once
        // all is written; during the end of residence, by the end of residence, which has saved.
        std::optional<platform::WriteFailureLog> failures;
        if (g_residenceEnding == 0) {
            failures.emplace();
            SaveBeforeTheWindows(EnvSettings.Save != 0, processEnds);
        }
        // What the closes write besides is held and written once, at the end.
        std::optional<platform::FolderSyncBatch> folderSyncs(std::in_place);
        std::optional<platform::ProfileWriteScope> closing(std::in_place);
        ZolveCalc* main = MainWindow();
        if (main != nullptr) {
            main->SetWindowState(platform::StateNormal);
            HideMemoryPanel(0);
            main->Refresh();
        }
        if (g_residenceEnding == 0) {
            if (EnvSettings.EndCopy != 0)
                CopyValue();
            if (main != nullptr)
                OpenHelp(*main, kHelpQuit);
            PlayEventSound(4, EnvSettings.Sound, SoundFiles[2]);
        }
        UnloadSubWindows();
        if (processEnds) {
            CompanionDialogHooks().UnloadDialog(CompanionDialog::FrmClip);
            CompanionDialogHooks().UnloadDialog(CompanionDialog::TaskBar);
        }
        closing.reset();
        folderSyncs.reset();
        if (failures)
            unsaved = failures->Paths();
    }
    TellUnsavedAtEnd(unsaved, processEnds);
    if (!processEnds) {
        MainShown = 0;
        return;
    }
    EndProcess();
}

void EndResidence()
{
    platform::shell::StopTakingHandOffs();
    QStringList unsaved;
    {
        const platform::WriteFailureLog failures;
        ZolveCalc* main = MainWindow();
        const bool shown = MainShown != 0 && main != nullptr;
        SaveBeforeTheWindows(shown && EnvSettings.Save != 0, true);
        std::optional<platform::FolderSyncBatch> folderSyncs(std::in_place);
        std::optional<platform::ProfileWriteScope> closing(std::in_place);
        if (shown) {
            main->SetWindowState(platform::StateNormal);
            if (EnvSettings.EndCopy != 0)
                CopyValue();
        }
        CompanionDialogHooks().RemoveTrayIcon();
        if (main != nullptr)
            OpenHelp(*main, kHelpQuit);
        PlayEventSound(4, EnvSettings.Sound, SoundFiles[2]);
        g_residenceEnding = 1;
        platform::Unload(ZolveCalcForm);
        g_residenceEnding = 0;
        UnloadSubWindows();
        CompanionDialogHooks().UnloadDialog(CompanionDialog::FrmClip);
        CompanionDialogHooks().UnloadDialog(CompanionDialog::TaskBar);
        closing.reset();
        folderSyncs.reset();
        unsaved = failures.Paths();
    }
    TellUnsavedAtEnd(unsaved, true);
    EndProcess();
}

void EndOnRequest()
{
    if (ProcessEndRequested != 0)
        return;
    // As its user would end it: in resident mode by the end of residence (the main window's
    // close would leave the process running behind its icon), else by closing the main window.
    if (EnvSettings.Station == 1) {
        EndResidence();
        return;
    }
    platform::Unload(ZolveCalcForm);
    // A main window not yet activated since its load closes without its shut-down: it holds
    // nothing of the user's yet, and the process ends all the same.
    if (ProcessEndRequested == 0)
        EndProcess();
}

void SaveWithoutDisplay()
{
    const platform::FolderSyncBatch folderSyncs;
    TellUnsavedAtEnd(platform::FailedWrites([] {
        // Writes held when the end came are written first: nothing returns to write them.
        platform::EndProfileWriteScope();
        // The window's last state, read from the window without touching the display; the copy
        // at exit needs the display's clipboard, and there is none any more.
        if (EnvSettings.Save == 0 || MainShown == 0 || LoadPhase != 0 || MainWindow() == nullptr)
            return;
        WriteSettingsFile(IniPath);
    }), false);
}

void EndProcess()
{
    ProcessEndRequested = 1;
    // No later start is taken any more; the claim goes with the process (once its windows are
    // gone), and one of the starts that wait for that takes its place.
    platform::shell::StopTakingHandOffs();
    if (QCoreApplication::instance() != nullptr)
        QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
}

void LayoutMainWindow(int16_t formulaVsbl, int16_t toolbarVsbl, int16_t toolbarPlace)
{
    ZolveCalc* main = MainWindow();
    if (main == nullptr)
        return;
    const int32_t tpx = TwipsPerPixelX;
    const int32_t tpy = TwipsPerPixelY;
    int32_t toolbarHeight = 0;
    int32_t topOffset = 0;
    if (toolbarVsbl != 0) {
        toolbarHeight = int32_t(std::lround(main->QxmToolbar.Height()));
        if (toolbarPlace != 0)
            topOffset = toolbarHeight;
    }
    main->QxmToolbar.SetAlign(toolbarPlace != 0 ? platform::vbAlignTop : platform::vbAlignBottom);
    if (formulaVsbl == 1) {
        main->Move(main->Left(), main->Top(), 284 * tpx + FrameWidth,
                   87 * tpy + toolbarHeight + FrameHeight);
        main->PicZolveCalc.Move(0, 31 * tpy + topOffset);
        main->PicFormula.SetVisible(true);
        main->PicFormula.Move(0, topOffset);
    } else if (formulaVsbl == 0) {
        main->Move(main->Left(), main->Top(), 284 * tpx + FrameWidth,
                   56 * tpy + toolbarHeight + FrameHeight);
        main->PicZolveCalc.Move(0, topOffset);
        main->PicFormula.SetVisible(false);
        main->PicFormula.Move(0, topOffset);
    }
}

void FitToMonitor(platform::Form& stateForm, platform::Form& form)
{
    if (stateForm.WindowState() != platform::StateNormal)
        return;
    const QRect area = WorkAreaOf(MainWindow() != nullptr ? MainWindow() : &form);
    const double tpx = TwipsPerPixelX;
    const double tpy = TwipsPerPixelY;
    const double left = area.x(), top = area.y();
    const double right = area.x() + area.width(), bottom = area.y() + area.height();
    if (form.Top() < top * tpy)
        form.SetTop((top + 5) * tpy);
    if (form.Top() + form.Height() > bottom * tpy)
        form.SetTop(bottom * tpy - form.Height() - 5 * tpy);
    if (form.Left() < left * tpx)
        form.SetLeft((left + 5) * tpx);
    if (form.Left() + form.Width() > right * tpx)
        form.SetLeft(right * tpx - form.Width() - 5 * tpx);
}

void SetTopMost_MI(platform::Form& form, int16_t mode, int16_t activate)
{
    SetTopMost(form, mode, activate);
}

void CenterForm_MI(platform::Form& form)
{
    if (form.WindowState() != platform::StateNormal)
        return;
    // Left = (screen width - Width) / 2, Top likewise, kept so round the frame the window gets.
    form.Centre();
}

void CloseSubForms()
{
    if (DialogActivated == 0)
        return;
    CompanionDialogServices& dialogs = CompanionDialogHooks();
    dialogs.UnloadDialog(CompanionDialog::Memo);
    dialogs.UnloadDialog(CompanionDialog::Env);
    dialogs.UnloadDialog(CompanionDialog::Key);
    dialogs.UnloadDialog(CompanionDialog::Security);
    dialogs.UnloadDialog(CompanionDialog::SelectFile);
    DialogActivated = 0;
}

void CheckTopMenu(int16_t topWin)
{
    if (ZolveCalc* main = MainWindow())
        main->MnuTop.SetChecked(topWin != 0);
}

void PlayEventSound(int16_t kind, int16_t sound, const QString& path)
{
    using namespace platform::sound;
    int32_t flags = 0;
    if ((sound & 0x40) == 0)
        flags |= SND_ASYNC;
    if ((sound & 0x80) != 0)
        flags |= SND_NOSTOP;
    if ((sound & kind) != 0)
        PlaySound(path, flags | SND_NODEFAULT);
}

void OpenHelp(platform::Form&, int16_t) {}

void MeasureFrame(platform::Form& form)
{
    FrameWidth = int32_t(std::lround(form.Width() - form.ScaleWidth()));
    FrameHeight = int32_t(std::lround(form.Height() - form.ScaleHeight()));
}

}  // namespace companion
