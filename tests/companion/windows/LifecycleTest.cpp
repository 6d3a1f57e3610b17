// The main window's life: its layout, the sounds of start, key and end, the first paint's
// self-test, the shut-down that saves, residence where the desktop has a notification area, and
// the end of residence.
#include "WindowFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <map>
#include <sys/stat.h>

#include "platform/profile/Profile.h"
#include "platform/runtime/FreshStart.h"
#include "platform/shell/NotWritten.h"
#include "platform/shell/ProgramEnd.h"
#include "platform/ui/Screen.h"
#include "support/FakeWindowManager.h"
#include "support/FolderEntries.h"
#include "support/OddFiles.h"
#include "support/PlantedLinks.h"
#include "support/TempFolder.h"
#include "support/WaitLimit.h"
#include "support/WriteCalls.h"

#include "companion/windows/CommandExecution.h"
#include "companion/windows/MainWindowToolbar.h"

using namespace companion;

namespace {

QString Entries(const QString& path) { return IniEntries(ReadText(path)).join(u'\n'); }

// Shows the main window loaded, as the holder does: true once it is shown and its first
// activation has run.
bool ShowLoadedMainWindow()
{
    if (!MainWindow()) return false;
    MainWindow()->Show();
    QCoreApplication::processEvents();
    return LoadPhase == 0;
}

}  // namespace

TEST_F(CompanionWindowTest, LayoutSizes)
{
    ZolveCalc& main = Open();
    // Formula bar shown, no toolbar: 284 x 87 inside, the face 31 down.
    EXPECT_EQ(main.ScaleWidth(), 284 * 15.0);
    EXPECT_EQ(main.ScaleHeight(), 87 * 15.0);
    EXPECT_EQ(main.PicZolveCalc.Top(), 31 * 15.0);
    EXPECT_EQ(main.PicZolveCalc.Width(), 284 * 15.0);
    EXPECT_EQ(main.PicZolveCalc.Height(), 56 * 15.0);
    EXPECT_EQ(main.PicFormula.Height(), 31 * 15.0);
    const std::array<std::array<double, 4>, 4> lines = {
        {{0, 0, 282, 0}, {0, 0, 0, 28}, {0, 28, 281, 28}, {281, 0, 281, 29}}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(main.Line[i].X1(), lines[i][0] * 15) << i;
        EXPECT_EQ(main.Line[i].Y1(), lines[i][1] * 15) << i;
        EXPECT_EQ(main.Line[i].X2(), lines[i][2] * 15) << i;
        EXPECT_EQ(main.Line[i].Y2(), lines[i][3] * 15) << i;
    }
    // The toolbar shown at the top: the formula bar below it and the face 31 further down.
    EnvSettings.ToolbarVsbl = 1;
    EnvSettings.ToolbarPlace = 1;
    ShowToolbar(1);
    LayoutMainWindow(1, 1, 1);
    const double h = main.QxmToolbar.Height();
    EXPECT_GT(h, 0);
    EXPECT_EQ(main.QxmToolbar.Top(), 0);
    EXPECT_EQ(main.PicFormula.Top(), h);
    EXPECT_EQ(main.PicZolveCalc.Top(), 31 * 15 + h);
    EXPECT_EQ(main.ScaleHeight(), 87 * 15 + h);
    // At the bottom: both start from the inner top, the toolbar below the face.
    LayoutMainWindow(1, 1, 0);
    EXPECT_EQ(main.PicFormula.Top(), 0);
    EXPECT_EQ(main.PicZolveCalc.Top(), 31 * 15.0);
    EXPECT_EQ(main.QxmToolbar.Top(), 87 * 15.0);
    // No formula bar, no toolbar: the face alone.
    EnvSettings.ToolbarVsbl = 0;
    EnvSettings.FormulaVsbl = 0;
    ShowToolbar(0);
    LayoutMainWindow(0, 0, 0);
    EXPECT_EQ(main.ScaleHeight(), 56 * 15.0);
    EXPECT_EQ(main.PicZolveCalc.Top(), 0);
    EXPECT_FALSE(main.PicFormula.Visible());
}

// A window manager that frames the window otherwise than counted (one that tells the frame only
// once the window is on the screen): the window keeps its inside, 284 x 87, and the frame is
// measured again, so that a later layout (the toolbar shown) keeps the inside too.
TEST_F(CompanionWindowTest, AFrameToldOnceShownIsMeasuredAndTheInsideStays)
{
    FakeWindowManager wm;
    ZolveCalc& main = Open();
    FakeWindowManager::Settle();
    const QMargins frame(1, 20, 1, 1);
    wm.Frame(main, frame);
    FakeWindowManager::Settle();
    wm.Answer();
    EXPECT_EQ(main.ScaleWidth(), 284 * 15.0);
    EXPECT_EQ(main.ScaleHeight(), 87 * 15.0);
    EXPECT_EQ(FrameWidth, 2 * 15);
    EXPECT_EQ(FrameHeight, main.NonClientHeightPixels() * 15);  // the frame and the menu bar
    EnvSettings.ToolbarVsbl = 1;
    ShowToolbar(1);
    LayoutMainWindow(1, 1, EnvSettings.ToolbarPlace);
    EXPECT_EQ(main.ScaleWidth(), 284 * 15.0);
    EXPECT_EQ(main.ScaleHeight(), 87 * 15.0 + main.QxmToolbar.Height());
    EXPECT_EQ(main.Width(), 286 * 15.0);
}

TEST_F(CompanionWindowTest, WithoutCaptionTheWindowIsItsInside)
{
    ZolveCalc& main = Open(QStringLiteral("CaptionVsbl=0\r\nMenuVsbl=0\r\nFormulaVsbl=0\r\n"));
    EXPECT_EQ(main.Width(), 284 * 15.0);
    EXPECT_EQ(main.Height(), 56 * 15.0);
    EXPECT_EQ(FrameWidth, 0);
    EXPECT_EQ(FrameHeight, 0);
    // MenuVsbl 0: no menu bar, and the menus read without access keys.
    EXPECT_FALSE(main.MnuEdit.Visible());
    EXPECT_EQ(main.MnuEdit.Caption(), QStringLiteral("編集"));
    EXPECT_EQ(main.MnuOpt.Caption(), QStringLiteral("ｵﾌﾟｼｮﾝ"));
}

TEST_F(CompanionWindowTest, WindowOffTheScreenComesBackWithAMargin)
{
    WriteText(Ini(), QStringLiteral("[ENVIRONMENT]\r\nVer=58\r\n[SCREEN]\r\nTop=-3000\r\nLeft=-6000\r\n"));
    HolderLoad();
    ZolveCalc& main = *MainWindow();
    const QRect area = main.Widget()->screen()->availableGeometry();
    EXPECT_EQ(main.Top(), (area.y() + 5) * 15.0);
    EXPECT_EQ(main.Left(), (area.x() + 5) * 15.0);
    main.Move((area.x() + area.width()) * 15.0, (area.y() + area.height()) * 15.0);
    FitToMonitor(main, main);
    EXPECT_EQ(main.Left() + main.Width(), (area.x() + area.width() - 5) * 15.0);
    EXPECT_EQ(main.Top() + main.Height(), (area.y() + area.height() - 5) * 15.0);
}

TEST_F(CompanionWindowTest, NewSettingsFileCentresAndOpensTheSelfTestOnce)
{
    HolderLoad();  // no settings file at all
    ZolveCalc& main = *MainWindow();
    EXPECT_EQ(SettingsVersion, 0);
    const double screenW = platform::Screen::Width();
    // Centred (the frame that the window gets when it is shown may shift it a pixel or two).
    EXPECT_NEAR(main.Left(), (screenW - main.Width()) / 2, 15.0 * 3);
    PaintTheFace();
    PaintTheFace();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], CompanionDialog::Security);
    EXPECT_EQ(SettingsVersion, 58);
}

TEST_F(CompanionWindowTest, SecurityOpensTheSelfTestAtEveryStart)
{
    Open(QStringLiteral("Security=1\r\n"));
    PaintTheFace();
    PaintTheFace();
    EXPECT_EQ(opened.size(), 1u);
}

// A test that paints the face without running the event loop leaves the self-test's opening
// asked for: the fresh start before the next test forgets it, and that test's window opens the
// self-test once, as in a process of its own.
TEST_F(CompanionWindowTest, ASelfTestAskedBeforeAFreshStartIsNotOpenedAfterIt)
{
    PaintFace();  // no settings read: the self-test is asked for once the paint has returned
    platform::RunFreshStart();
    SetUp();
    Open(QStringLiteral("Security=1\r\n"));
    PaintTheFace();
    PaintTheFace();
    EXPECT_EQ(opened.size(), 1u);
}

// Opening a window runs the event loop; from inside a paint that let the main window's
// activation re-create its native window (always on top) under the running paint.
TEST_F(CompanionWindowTest, TheSelfTestOpensAfterTheFirstPaintHasReturned)
{
    bool painting = false;
    std::vector<bool> whilePainting;
    CompanionDialogHooks().OpenDialog = [&](CompanionDialog d) {
        opened.push_back(d);
        whilePainting.push_back(painting);
    };
    for (const QString& settings : {QStringLiteral("[ENVIRONMENT]\r\nTopWin=1\r\n"),
                                    QStringLiteral("[ENVIRONMENT]\r\nVer=58\r\nTopWin=1\r\nSecurity=1\r\n")}) {
        opened.clear();
        whilePainting.clear();
        WriteText(Ini(), settings);
        HolderLoad();
        ZolveCalc& main = *MainWindow();
        main.PicZolveCalc.Paint.Bind(std::function<void()>([&] {
            painting = true;
            main.PicZolveCalc_Paint();
            painting = false;
        }));
        // The window system shows the window and paints the face.
        for (int i = 0; i < 10 && opened.empty(); ++i)
            QCoreApplication::processEvents();
        ASSERT_EQ(opened.size(), 1u) << settings.toStdString();
        EXPECT_EQ(opened[0], CompanionDialog::Security);
        EXPECT_FALSE(whilePainting[0]) << settings.toStdString();
        // Closed without the shut-down; the next start loads afresh.
        LoadPhase = 1;
        platform::Unload(main);
        QCoreApplication::processEvents();
        platform::DestroyUnloadedForms();
        LoadPhase = 0;
    }
}

TEST_F(CompanionWindowTest, SoundModes)
{
    using namespace platform::sound;
    const QString start = MakeWav(QStringLiteral("start.wav"));
    const QString key = MakeWav(QStringLiteral("key.wav"));
    const QString end = MakeWav(QStringLiteral("end.wav"));
    struct Case {
        int16_t sound;
        std::vector<std::pair<QString, int32_t>> played;
    };
    const Case cases[] = {
        {7, {{start, SND_ASYNC | SND_NODEFAULT}, {key, SND_ASYNC | SND_NODEFAULT},
             {end, SND_ASYNC | SND_NODEFAULT}}},
        {0x47, {{start, SND_NODEFAULT}, {key, SND_NODEFAULT}, {end, SND_NODEFAULT}}},
        {2, {{key, SND_ASYNC | SND_NODEFAULT}}},
        {0x87, {{start, SND_ASYNC | SND_NOSTOP | SND_NODEFAULT},
                {key, SND_ASYNC | SND_NOSTOP | SND_NODEFAULT},
                {end, SND_ASYNC | SND_NOSTOP | SND_NODEFAULT}}},
    };
    for (const Case& c : cases) {
        ClearPlayedLog();
        PlayEventSound(1, c.sound, start);
        PlayEventSound(2, c.sound, key);
        PlayEventSound(4, c.sound, end);
        ASSERT_EQ(PlayedLog().size(), c.played.size()) << c.sound;
        for (size_t i = 0; i < c.played.size(); ++i) {
            EXPECT_EQ(PlayedLog()[i].Path, c.played[i].first) << c.sound;
            EXPECT_EQ(PlayedLog()[i].Flags, c.played[i].second) << c.sound;
        }
    }
    // Bit 0x80 drops a new sound while one plays; without it the new one plays.
    ClearPlayedLog();
    SetSimulatedPlaying(true);
    PlayEventSound(2, 0x82, key);
    EXPECT_TRUE(PlayedLog().empty());
    PlayEventSound(2, 0x02, key);
    EXPECT_EQ(PlayedLog().size(), 1u);
    SetSimulatedPlaying(false);
}

TEST_F(CompanionWindowTest, OnlyRegularWaveFilesArePlayed)
{
    using platform::sound::IsPlayableSoundFile;
    EXPECT_TRUE(IsPlayableSoundFile(MakeWav(QStringLiteral("ok.WAV"))));
    // Not ".wav", not a wave header, too big, a folder, a pipe, missing or empty: nothing.
    const QString wrongName = MakeWav(QStringLiteral("sound.mp3"));
    EXPECT_FALSE(IsPlayableSoundFile(wrongName));
    const QString text = UserFolder() + QStringLiteral("text.wav");
    WriteText(text, QStringLiteral("this is not a sound file at all"));
    EXPECT_FALSE(IsPlayableSoundFile(text));
    const QString big = MakeWav(QStringLiteral("big.wav"));
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(QByteArray(int(platform::sound::MaxSoundFileBytes), '\0'));
    f.close();
    EXPECT_FALSE(IsPlayableSoundFile(big));
    QDir().mkpath(UserFolder() + QStringLiteral("folder.wav"));
    EXPECT_FALSE(IsPlayableSoundFile(UserFolder() + QStringLiteral("folder.wav")));
    const QString fifo = UserFolder() + QStringLiteral("pipe.wav");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(IsPlayableSoundFile(fifo));
    EXPECT_FALSE(IsPlayableSoundFile(UserFolder() + QStringLiteral("missing.wav")));
    EXPECT_FALSE(IsPlayableSoundFile(QString()));
    EXPECT_FALSE(platform::sound::PlaySound(fifo, platform::sound::SND_ASYNC));
    EXPECT_TRUE(platform::sound::PlayedLog().empty());
}

TEST_F(CompanionWindowTest, ShutDownSavesThroughTheSettingsWriterAndEnds)
{
    const QString end = MakeWav(QStringLiteral("end.wav"));
    ZolveCalc& main = Open(QStringLiteral("Sound=4\r\nEndCopy=1\r\n[STATE]\r\nSoundFile2=") + end +
                           QStringLiteral("\r\n"));
    main.Show();
    QCoreApplication::processEvents();
    ASSERT_EQ(LoadPhase, 0);
    Stroke(FaceWidget(), Qt::Key_7, Qt::NoModifier, "7");
    Stroke(FaceWidget(), Qt::Key_F1);  // into memory 1
    platform::sound::ClearPlayedLog();
    EXPECT_TRUE(platform::Unload(ZolveCalcForm));
    EXPECT_EQ(clipboard, QStringLiteral("7"));
    const QString saved = Entries(Ini());
    EXPECT_TRUE(saved.contains(QStringLiteral("[STATE] MemReg0=7"))) << saved.toStdString();
    EXPECT_TRUE(saved.contains(QStringLiteral("[KEYBOARD] ")));
    EXPECT_EQ(platform::sound::PlayedLog().size(), 1u);
    EXPECT_EQ(ProcessEndRequested, 1);
    EXPECT_NE(std::find(unloaded.begin(), unloaded.end(), CompanionDialog::TaskBar), unloaded.end());
}

namespace {

// Calls `first` at the first paint of a widget.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget* widget, std::function<void()> first) : first_(std::move(first)) { widget->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && first_)
            std::exchange(first_, nullptr)();
        return false;
    }

private:
    std::function<void()> first_;
};

}  // namespace

// The shut-down writes the settings file, and each closing dialog its place into the position
// file: each file is written once, the dialogs' places after the settings, and synced as it is
// written, the folder once, when all are written. Both are on the disk before any step that may
// wait for the X server: the window's repaint, the copy to the clipboard (EndCopy), the first
// dialog's close (whose write of its place, as the dialogs' close does, then changes nothing).
TEST_F(CompanionWindowTest, ShutDownWritesEachFileOnceBeforeItTouchesAWindow)
{
    for (const bool resident : {false, true}) {
        SCOPED_TRACE(resident ? "the end of residence" : "the main window's close");
        CompanionDialogHooks().TrayAvailable = [resident] { return resident; };
        CompanionDialogHooks().AddTrayIcon = [] { return true; };
        ZolveCalc& main = Open(resident ? QStringLiteral("EndCopy=1\r\nStation=1\r\nStationStart=1\r\n")
                                        : QStringLiteral("EndCopy=1\r\n"));
        main.Show();
        QCoreApplication::processEvents();
        ASSERT_EQ(LoadPhase, 0);
        Stroke(FaceWidget(), Qt::Key_4, Qt::NoModifier, "4");
        Stroke(FaceWidget(), Qt::Key_2, Qt::NoModifier, "2");
        const QString positions = UserFolder() + QStringLiteral("Qxm_pos.ini");
        QFile::remove(positions);
        // The dialogs that keep a place write it, at the end's save and again at their close.
        const auto writePlace = [positions](CompanionDialog d) {
            if (d != CompanionDialog::Key && d != CompanionDialog::Help && d != CompanionDialog::Security &&
                d != CompanionDialog::Sound && d != CompanionDialog::FrmClip)
                return;
            const QString section = QString::number(int(d));
            platform::WritePrivateProfileString(section, QStringLiteral("Width"), QStringLiteral("4000"), positions);
            platform::WritePrivateProfileString(section, QStringLiteral("Height"), QStringLiteral("3000"), positions);
        };
        CompanionDialogHooks().SaveDialogPlace = writePlace;
        // What was on the disk at each step that may wait for the X server.
        std::map<QString, QString> seen;
        const auto note = [&](const QString& step) {
            seen.try_emplace(step, WriteLog::Replaced().join(u',') + u' ' +
                                       platform::GetPrivateProfileString(QStringLiteral("STATE"),
                                                                         QStringLiteral("RegInp"), QString(), 99, Ini()));
        };
        CompanionDialogHooks().UnloadDialog = [&](CompanionDialog d) {
            if (d == CompanionDialog::Env)
                note(QStringLiteral("close"));
            writePlace(d);
        };
        CompanionClipboardHooks().SetText = [&](const QString&) { note(QStringLiteral("copy")); };
        PaintWatch paints(FaceWidget(), [&] { note(QStringLiteral("paint")); });
        WriteLog log;
        if (resident)
            EndResidence();
        else
            EXPECT_TRUE(platform::Unload(ZolveCalcForm));
        const QString written = Ini() + u',' + positions + QStringLiteral(" 42");
        EXPECT_EQ(seen, (std::map<QString, QString>{
                            {QStringLiteral("close"), written}, {QStringLiteral("copy"), written}, {QStringLiteral("paint"), written}}));
        EXPECT_EQ(platform::GetPrivateProfileInt(QString::number(int(CompanionDialog::Sound)), QStringLiteral("Height"), 0,
                                                 positions),
                  3000);
        EXPECT_EQ(platform::GetPrivateProfileInt(QString::number(int(CompanionDialog::FrmClip)), QStringLiteral("Height"),
                                                 0, positions),
                  3000);
        EXPECT_EQ(WriteLog::Replaced(), QStringList({Ini(), positions}));
        EXPECT_EQ(WriteLog::Syncs(UserFolder()), 1);
        EXPECT_EQ(WriteLog::Folders(), 1);
        EXPECT_EQ(ProcessEndRequested, 1);
        ProcessEndRequested = 0;
    }
}

// The settings file keeps the place the window goes back to in the normal state, also when the
// window ends minimised: the shut-down saves before it puts the window back.
TEST_F(CompanionWindowTest, AWindowEndedMinimisedKeepsItsPlaceInTheNormalState)
{
    ZolveCalc& main = Open();
    main.Show();
    QCoreApplication::processEvents();
    ASSERT_EQ(LoadPhase, 0);
    main.Move(3000, 4500);
    QCoreApplication::processEvents();
    main.SetWindowState(platform::StateMinimized);
    QCoreApplication::processEvents();
    ASSERT_EQ(main.WindowState(), platform::StateMinimized);
    EXPECT_TRUE(platform::Unload(ZolveCalcForm));
    const QString saved = Entries(Ini());
    EXPECT_TRUE(saved.contains(QStringLiteral("[SCREEN] Top=4500\n"))) << saved.toStdString();
    EXPECT_TRUE(saved.contains(QStringLiteral("[SCREEN] Left=3000\n"))) << saved.toStdString();
}

TEST_F(CompanionWindowTest, TheSavedPositionIsInWholeTwips)
{
    ZolveCalc& main = Open();
    main.Show();
    QCoreApplication::processEvents();
    ASSERT_EQ(LoadPhase, 0);
    // Where centring on a screen of an odd height puts the window.
    main.Move(1000.5, 6712.5);
    EXPECT_TRUE(platform::Unload(ZolveCalcForm));
    const QString saved = Entries(Ini());
    EXPECT_TRUE(saved.contains(QStringLiteral("[SCREEN] Top=6712\n"))) << saved.toStdString();
    EXPECT_TRUE(saved.contains(QStringLiteral("[SCREEN] Left=1000\n"))) << saved.toStdString();
}

TEST_F(CompanionWindowTest, NoNotificationAreaMeansNoResidence)
{
    CompanionDialogHooks().TrayAvailable = [] { return false; };
    int added = 0;
    CompanionDialogHooks().AddTrayIcon = [&added] { return ++added > 0; };
    ZolveCalc& main = Open(QStringLiteral("Station=1\r\nStationStart=0\r\n"));
    EXPECT_EQ(added, 0);
    EXPECT_EQ(EnvSettings.Station, 0);
    EXPECT_LT(WindowsMajor, 4);
    EXPECT_TRUE(main.Visible());
    EXPECT_EQ(MainShown, 1);
    // Closing the window ends the program, as without residence.
    LoadPhase = 0;
    platform::Unload(ZolveCalcForm);
    EXPECT_EQ(ProcessEndRequested, 1);
}

TEST_F(CompanionWindowTest, ResidentWindowWaitsBehindTheIcon)
{
    CompanionDialogHooks().TrayAvailable = [] { return true; };
    int added = 0;
    CompanionDialogHooks().AddTrayIcon = [&added] { return ++added > 0; };
    WriteSettings(QStringLiteral("Station=1\r\nStationStart=0\r\n"));
    HolderLoad();
    EXPECT_EQ(added, 1);
    ASSERT_NE(MainWindow(), nullptr);
    EXPECT_FALSE(MainWindow()->Visible());
    EXPECT_EQ(MainShown, 0);
    // Never activated: a close skips the shut-down.
    EXPECT_EQ(LoadPhase, 1);
    // The icon (or a second start of the program) shows it.
    ShowMainWindowFromHolder();
    EXPECT_TRUE(MainWindow()->Visible());
    EXPECT_EQ(MainShown, 1);
    EXPECT_EQ(LoadPhase, 0);
    // Closing it saves and keeps the process.
    platform::Unload(ZolveCalcForm);
    EXPECT_EQ(ProcessEndRequested, 0);
    EXPECT_EQ(MainShown, 0);
    EXPECT_TRUE(QFileInfo::exists(Ini()));
}

TEST_F(CompanionWindowTest, EndOfResidenceSavesAndSoundsOnce)
{
    CompanionDialogHooks().TrayAvailable = [] { return true; };
    CompanionDialogHooks().AddTrayIcon = [] { return true; };
    int removed = 0;
    CompanionDialogHooks().RemoveTrayIcon = [&removed] { ++removed; };
    const QString end = MakeWav(QStringLiteral("end.wav"));
    ZolveCalc& main = Open(QStringLiteral("Station=1\r\nStationStart=1\r\nSound=4\r\nEndCopy=1\r\n"
                                          "[STATE]\r\nSoundFile2=") +
                           end + QStringLiteral("\r\n"));
    main.Show();
    QCoreApplication::processEvents();
    ASSERT_EQ(LoadPhase, 0);
    int copies = 0;
    CompanionClipboardHooks().SetText = [&copies](const QString&) { ++copies; };
    platform::sound::ClearPlayedLog();
    QFile::remove(Ini());
    EndResidence();
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(platform::sound::PlayedLog().size(), 1u);
    EXPECT_EQ(removed, 1);
    EXPECT_TRUE(QFileInfo::exists(Ini()));
    EXPECT_EQ(MainWindow(), nullptr);
    EXPECT_EQ(ProcessEndRequested, 1);
}

TEST_F(CompanionWindowTest, OffAndMenuEndCloseTheWindow)
{
    Open();
    MainWindow()->Show();
    QCoreApplication::processEvents();
    ExecuteCommand(24);
    EXPECT_EQ(MainWindow(), nullptr);
    EXPECT_EQ(ProcessEndRequested, 1);
}

namespace {

// Asks for the end as a caught signal does (unattended) and lets the event loop take it; gives
// what was said on standard error meanwhile.
QString EndBySignal()
{
    using namespace platform::shell;
    testing::internal::CaptureStderr();
    test_hooks::RequestEnd(EndCause::Signal, {EndOnRequest, {}});
    QElapsedTimer clock;
    clock.start();
    while (ProcessEndRequested == 0 && clock.elapsed() < kWaitLimitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return QString::fromLocal8Bit(testing::internal::GetCapturedStderr());
}

}  // namespace

// A signal or the session's end ends the program as its user would, with its save: the main
// window's close without residence; with it, the end of residence (the window's close would leave
// the process running behind its icon), also while the window is closed behind the icon.
TEST_F(CompanionWindowTest, ASignalEndsTheProgramWithItsSave)
{
    for (const char* mode : {"", "Station=1\r\nStationStart=1\r\n", "Station=1\r\nStationStart=0\r\n"}) {
        SCOPED_TRACE(mode);
        const bool resident = *mode != 0;
        CompanionDialogHooks().TrayAvailable = [resident] { return resident; };
        CompanionDialogHooks().AddTrayIcon = [] { return true; };
        ProcessEndRequested = 0;
        MainShown = 0;  // as in a process of its own
        const bool shown = Open(QString::fromUtf8(mode)).Visible();
        if (shown) {
            QCoreApplication::processEvents();
            ASSERT_EQ(LoadPhase, 0);
            Stroke(FaceWidget(), Qt::Key_4, Qt::NoModifier, "4");
            Stroke(FaceWidget(), Qt::Key_2, Qt::NoModifier, "2");
        }
        QFile::remove(Ini());
        const QString said = EndBySignal();
        platform::shell::test_hooks::RequestEnd(platform::shell::EndCause::None);
        EXPECT_EQ(ProcessEndRequested, 1);
        EXPECT_EQ(MainWindow(), nullptr);
        EXPECT_EQ(said, QString());
        EXPECT_TRUE(platform::shell::answers::Log().empty());
        // A window never shown since the start holds nothing of the user's: nothing is saved.
        if (shown)
            EXPECT_TRUE(Entries(Ini()).contains(QStringLiteral("[STATE] RegInp=42\n"))) << Entries(Ini()).toStdString();
        else
            EXPECT_FALSE(QFileInfo::exists(Ini()));
    }
}

// A menu of the menu bar open when a signal comes (either of its two): the settings file is saved
// while the menu is still open, once (closing the menu gives the pointer and the keyboard back,
// which waits for the X server); the menu then closes, and the end of the program follows, its
// shut-down saving again.
TEST_F(CompanionWindowTest, AMenuOfTheMenuBarOpenAtASignalClosesOnlyAfterASave)
{
    for (const bool options : {false, true}) {
        SCOPED_TRACE(options ? "ｵﾌﾟｼｮﾝ" : "編集");
        ProcessEndRequested = 0;
        ZolveCalc& main = Open();
        QCoreApplication::processEvents();
        ASSERT_EQ(LoadPhase, 0);
        Stroke(FaceWidget(), Qt::Key_4, Qt::NoModifier, "4");
        Stroke(FaceWidget(), Qt::Key_2, Qt::NoModifier, "2");
        QFile::remove(Ini());
        auto* bar = main.Widget()->findChild<QMenuBar*>();
        ASSERT_NE(bar, nullptr);
        QMenu* menu = (options ? main.MnuOpt : main.MnuEdit).SubMenu();
        bar->setActiveAction(menu->menuAction());
        ASSERT_EQ(QApplication::activePopupWidget(), menu);
        QString savedAtClose;
        QObject::connect(menu, &QMenu::aboutToHide, [&] { savedAtClose = Entries(Ini()); });
        int saves = 0;
        bool menuOpenAtEnd = true;
        platform::shell::test_hooks::RequestEnd(platform::shell::EndCause::Signal,
                                                {.quit =
                                                     [&] {
                                                         menuOpenAtEnd = menu->isVisible();
                                                         EndOnRequest();
                                                     },
                                                 .saveForSession =
                                                     [&] {
                                                         ++saves;
                                                         SaveWithoutDisplay();
                                                     }});
        QElapsedTimer clock;
        clock.start();
        while (ProcessEndRequested == 0 && clock.elapsed() < kWaitLimitMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        platform::shell::test_hooks::RequestEnd(platform::shell::EndCause::None);
        EXPECT_EQ(MainWindow(), nullptr);
        EXPECT_EQ(saves, 1);
        EXPECT_FALSE(menuOpenAtEnd);
        EXPECT_TRUE(savedAtClose.contains(QStringLiteral("[STATE] RegInp=42\n"))) << savedAtClose.toStdString();
        EXPECT_TRUE(Entries(Ini()).contains(QStringLiteral("[STATE] RegInp=42\n"))) << Entries(Ini()).toStdString();
    }
}

// The settings file the shut-down could not write is told: in a message box at the user's close,
// on standard error when a signal ends the program. It keeps what it held.
TEST_F(CompanionWindowTest, TheShutDownTellsTheFileItCouldNotWrite)
{
    for (const bool bySignal : {false, true}) {
        SCOPED_TRACE(bySignal ? "a signal" : "a close");
        ProcessEndRequested = 0;
        ZolveCalc& main = Open();
        main.Show();
        QCoreApplication::processEvents();
        ASSERT_EQ(LoadPhase, 0);
        const QString held = ReadText(Ini());
        platform::shell::answers::Clear();
        QString said;
        {
            const RenameFault refused(QFile::encodeName(Ini()));
            if (bySignal) {
                said = EndBySignal();
                platform::shell::test_hooks::RequestEnd(platform::shell::EndCause::None);
            } else {
                EXPECT_TRUE(platform::Unload(ZolveCalcForm));
            }
        }
        EXPECT_EQ(ProcessEndRequested, 1);
        EXPECT_EQ(ReadText(Ini()), held);
        const auto& log = platform::shell::answers::Log();
        if (bySignal) {
            EXPECT_TRUE(log.empty());
            EXPECT_EQ(said, QCoreApplication::applicationName() + QStringLiteral(": ") +
                                platform::shell::UnsavedFileLine(Ini()) + u'\n');
        } else {
            ASSERT_EQ(log.size(), 1u);
            EXPECT_EQ(log[0].text, platform::shell::UnsavedFilesText({Ini()}));
            EXPECT_EQ(log[0].title, QStringLiteral("ゾルベ電卓Ｍ"));
        }
    }
}

// A link another user put in place of the settings file (the data folder open to others, 0777),
// before the start or while the program runs, to a file of the user's own: the start reads
// nothing of it (the defaults, no entry restored), and the shut-down puts the settings file in
// the link's place, so that the file the link leads to keeps every byte. The user's own link is
// read and written through. (Another user's links are made as root.)
TEST_F(CompanionWindowTest, AnotherUsersLinkInPlaceOfTheSettingsFileIsNeitherReadNorWrittenThrough)
{
    const std::optional<OtherUserIds> other = AnotherUser();
    const QByteArray secret = "[ENVIRONMENT]\r\nVer=58\r\nTaxRate=8\r\n[STATE]\r\nRegInp=77\r\nMemo0=the user's own\r\n";
    const struct Case {
        const char* name;
        bool othersLink;
        bool whileRunning;  // planted after the start read the file
        const char* saved;  // the entry saved after 2 was typed
    } cases[] = {
        {"another user's link before the start", true, false, "[STATE] RegInp=2"},
        {"another user's link while it runs", true, true, "[STATE] RegInp=2"},
        {"the user's own link", false, false, "[STATE] RegInp=772"},
    };
    ASSERT_EQ(::chmod(QFile::encodeName(UserFolder()).constData(), 0777), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.othersLink && !other) {
            std::printf("[ note     ] not run as root, no link of another user's: %s\n", c.name);
            continue;
        }
        ProcessEndRequested = 0;
        TempFolder home;
        const QString target = home.Put(QStringLiteral("Qxm.ini"), secret);
        const auto plant = [&] {
            QFile::remove(Ini());
            return PlantLink(target, Ini(), c.othersLink ? other : std::nullopt);
        };
        if (c.whileRunning) {
            Open();
            ASSERT_TRUE(plant());
        } else {
            ASSERT_TRUE(plant());
            companion::HolderLoad();
            QCoreApplication::processEvents();
        }
        ASSERT_TRUE(ShowLoadedMainWindow());
        EXPECT_EQ(EnvSettings.TaxRate, c.othersLink ? 10 : 8);
        Stroke(FaceWidget(), Qt::Key_2, Qt::NoModifier, "2");
        EXPECT_TRUE(platform::Unload(ZolveCalcForm));
        EXPECT_EQ(ProcessEndRequested, 1);
        EXPECT_EQ(KindOf(Ini()), c.othersLink ? "file" : "link");
        EXPECT_TRUE(Entries(Ini()).contains(QString::fromLatin1(c.saved))) << Entries(Ini()).toStdString();
        // The memo of the user's file comes back only from the user's own link.
        EXPECT_EQ(ReadText(Ini()).contains(QStringLiteral("the user's own")), !c.othersLink);
        EXPECT_EQ(home.Bytes(QStringLiteral("Qxm.ini")) == secret, c.othersLink);
        EXPECT_EQ(FolderEntries(home.Folder()), QStringList{"Qxm.ini"});
        QFile::remove(Ini());
    }
}

// Another user's settings file (0666) and dialog places file in the data folder, which others may
// write into (0777): the start reads nothing of them (the defaults, no entry restored) and tells
// each once on standard error; the shut-down puts files of the user's in their places, 0600 with
// the umask 077, not open to others as the other user's were, holding only what the companion
// saves. Root's files and the user's own are read; the user's own keep their bits, root's those
// the umask allows (0644: 0600). (Run as root, the test acts as a third user beside root and
// nobody.)
TEST_F(CompanionWindowTest, AnotherUsersSettingsFilesAreNotTheUsers)
{
    OtherUsersFiles scene;
    if (!scene.Unavailable().empty()) GTEST_SKIP() << scene.Unavailable();
    const std::optional<OtherUserIds> other = scene.Other();
    QStringList& told = scene.told;
    const QByteArray settings = "[ENVIRONMENT]\r\nVer=58\r\nTaxRate=8\r\n[STATE]\r\nRegInp=77\r\nMemo0=planted\r\n";
    const QByteArray places = "[1]\r\nWidth=1234\r\nPlanted=1\r\n";
    const struct Case {
        const char* name;
        std::optional<OtherUserIds> owner;  // nullopt: the user's own
        mode_t mode;
        const char* saved;  // the entry saved after 2 was typed
        mode_t after;       // the bits of the files saved
    } cases[] = {
        {"another user's", other, 0666, "[STATE] RegInp=2", 0600},
        {"root's", Root(), 0644, "[STATE] RegInp=772", 0600},
        {"the user's own", std::nullopt, 0640, "[STATE] RegInp=772", 0640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        told.clear();
        // A data folder of its own (each file is told once a run).
        TempFolder data;
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.Folder()));
        const QString folder = UserDataFolder();
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
        const QString ini = folder + QStringLiteral("Qxm.ini");
        const QString positions = folder + QStringLiteral("Qxm_pos.ini");
        CompanionDialogHooks().UnloadDialog = [positions](CompanionDialog d) {
            platform::WritePrivateProfileString(QString::number(int(d)), QStringLiteral("Width"),
                                                QStringLiteral("4000"), positions);
        };
        ProcessEndRequested = 0;
        ASSERT_TRUE(PlantFile(ini, settings, c.mode, c.owner));
        ASSERT_TRUE(PlantFile(positions, places, c.mode, c.owner));
        const bool setAside = c.owner && c.owner->uid == other->uid;
        companion::HolderLoad();
        QCoreApplication::processEvents();
        ASSERT_TRUE(ShowLoadedMainWindow());
        EXPECT_EQ(EnvSettings.TaxRate, setAside ? 10 : 8);
        Stroke(FaceWidget(), Qt::Key_2, Qt::NoModifier, "2");
        EXPECT_TRUE(platform::Unload(ZolveCalcForm));
        EXPECT_EQ(ProcessEndRequested, 1);
        for (const QString& path : {ini, positions}) {
            SCOPED_TRACE(path.toStdString());
            EXPECT_EQ(KindOf(path), "file");
            EXPECT_EQ(OwnerAndMode(path), std::make_pair(kActingUser, c.after));
            EXPECT_EQ(ReadText(path).contains(QStringLiteral("lanted")), !setAside);
        }
        EXPECT_TRUE(Entries(ini).contains(QString::fromLatin1(c.saved))) << Entries(ini).toStdString();
        EXPECT_EQ(told, setAside ? QStringList({platform::SetAsideText(ini, other->uid, false, platform::SetAsideFate::Replaced),
                                                platform::SetAsideText(positions, other->uid, false, platform::SetAsideFate::Replaced)})
                                 : QStringList());
    }
}

// The places of the closing dialogs, written last, are told too when they cannot be written: at
// the end by the main window's close and at the end of residence.
TEST_F(CompanionWindowTest, TheEndTellsThePlacesFileItCouldNotWrite)
{
    for (const bool residence : {false, true}) {
        SCOPED_TRACE(residence ? "the end of residence" : "a close");
        ProcessEndRequested = 0;
        CompanionDialogHooks().TrayAvailable = [] { return true; };
        CompanionDialogHooks().AddTrayIcon = [] { return true; };
        ZolveCalc& main = Open(residence ? QStringLiteral("Station=1\r\nStationStart=1\r\n") : QString());
        main.Show();
        QCoreApplication::processEvents();
        ASSERT_EQ(LoadPhase, 0);
        const QString positions = UserFolder() + QStringLiteral("Qxm_pos.ini");
        CompanionDialogHooks().UnloadDialog = [positions](CompanionDialog d) {
            platform::WritePrivateProfileString(QString::number(int(d)), QStringLiteral("Width"),
                                                QStringLiteral("4000"), positions);
        };
        platform::shell::answers::Clear();
        {
            const RenameFault refused("/Qxm_pos.ini");
            if (residence)
                EndResidence();
            else
                EXPECT_TRUE(platform::Unload(ZolveCalcForm));
        }
        EXPECT_EQ(ProcessEndRequested, 1);
        EXPECT_TRUE(QFileInfo::exists(Ini()));
        EXPECT_FALSE(QFileInfo::exists(positions));
        const auto& log = platform::shell::answers::Log();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].text, platform::shell::UnsavedFilesText({positions}));
        CompanionDialogHooks().UnloadDialog.Reset();
    }
}

// With the display gone, the settings file is written from what the window holds, without
// closing anything.
TEST_F(CompanionWindowTest, WithoutTheDisplayTheSettingsAreSavedFromTheWindow)
{
    ZolveCalc& main = Open();
    main.Show();
    QCoreApplication::processEvents();
    ASSERT_EQ(LoadPhase, 0);
    Stroke(FaceWidget(), Qt::Key_4, Qt::NoModifier, "4");
    QFile::remove(Ini());
    SaveWithoutDisplay();
    EXPECT_TRUE(Entries(Ini()).contains(QStringLiteral("[STATE] RegInp=4\n"))) << Entries(Ini()).toStdString();
    EXPECT_EQ(MainWindow(), &main);
    EXPECT_EQ(ProcessEndRequested, 0);
}

TEST_F(CompanionWindowTest, FirstActivationEvaluatesARestoredFormula)
{
    ZolveCalc& main = Open(QStringLiteral("[STATE]\r\nFormula=2+3*4\r\nInputMode=0\r\n"));
    EXPECT_EQ(LoadPhase, 0);
    EXPECT_TRUE(DisplayShows(QStringLiteral("14.")));
    EXPECT_EQ(KeypadState[0].RegMem, QStringLiteral("14"));
    EXPECT_EQ(main.CboFormula.Text(), QStringLiteral("2 + 3 * 4"));
}
