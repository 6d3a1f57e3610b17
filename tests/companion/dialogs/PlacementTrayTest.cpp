// Dialog placement and kept sizes, and the notification-area icon with its resident holder.
#include "DialogFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QWindow>

#include "common/IniAccess.h"
#include "platform/ui/Menu.h"
#include "support/FakeWindowManager.h"

using namespace companion;

namespace {

QRect ScreenArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

}  // namespace

TEST(DialogPlacementRule, BelowAndRightOfTheOwnerInsideTheWorkArea)
{
    const QRect area(0, 0, 1600, 1000);
    // The owner at Left 3000, Top 1500 with a frame of 8 x 50 pixels.
    DialogPlace p = PlaceInWorkArea(3000, 1500, 120, 750, 5000, 4000, area, 15, 15);
    EXPECT_EQ(p.Top, 2280);
    EXPECT_EQ(p.Left, 3150);
    // Past the bottom and the right: 5 pixels inside.
    p = PlaceInWorkArea(20000, 12000, 120, 750, 5000, 4000, area, 15, 15);
    EXPECT_EQ(p.Top, 1000 * 15 - 4000 - 75);
    EXPECT_EQ(p.Left, 1600 * 15 - 5000 - 75);
    // Above and left of a work area that does not start at 0.
    const QRect second(1600, 40, 1280, 984);
    p = PlaceInWorkArea(-600, -900, 120, 750, 5000, 4000, second, 15, 15);
    EXPECT_EQ(p.Top, 40 * 15 + 75);
    EXPECT_EQ(p.Left, 1600 * 15 + 75);
    // Exactly on the far edge is not moved; a dialog taller than the area sticks out above.
    p = PlaceInWorkArea(0, 1000 * 15 - 3000 - 750 - 30, 0, 750, 3000, 3000, area, 15, 15);
    EXPECT_EQ(p.Top, 1000 * 15 - 3000);
    p = PlaceInWorkArea(0, 0, 0, 0, 3000, 20000, area, 15, 15);
    EXPECT_EQ(p.Top, 1000 * 15 - 20000 - 75);
}

TEST_F(CompanionDialogTest, DialogsOpenBesideTheMainWindowAtTheirKeptSize)
{
    ZolveCalc& main = Open();
    main.Move(3000, 1500);
    Key& key = OpenDialog(KeyForm, CompanionDialog::Key);
    EXPECT_EQ(key.Top(), main.Top() + (main.Height() - main.ScaleHeight()) + 30);
    EXPECT_EQ(key.Left(), main.Left() + (main.Width() - main.ScaleWidth()) + 30);
    // No position file: the designed sizes, the key dialog's width raised to its minimum.
    EXPECT_EQ(key.Width(), 5926);
    EXPECT_EQ(key.Height(), 4815);
    EXPECT_EQ(OpenDialog(SecurityForm, CompanionDialog::Security).Width(), 5100);
    EXPECT_EQ(SecurityForm->Height(), 5310);
    EXPECT_EQ(OpenDialog(HelpForm, CompanionDialog::Help).Width(), 5775);
    EXPECT_EQ(HelpForm->Height(), 3375);
    EXPECT_EQ(OpenDialog(FrmClipForm, CompanionDialog::FrmClip).Width(), 4992);
    EXPECT_EQ(FrmClipForm->Height(), 3445);
    OpenDialog(EnvForm, CompanionDialog::Env).CmdSoundBegin.SetValue(true);
    ASSERT_NE(SoundForm.Loaded(), nullptr);
    EXPECT_EQ(SoundForm->Width(), 5550);
    EXPECT_EQ(SoundForm->Height(), 3750);
    // The sound chooser belongs to the environment dialog.
    EXPECT_EQ(SoundForm->Top(), EnvForm->Top() + (EnvForm->Height() - EnvForm->ScaleHeight()) + 30);

    // A size the user gives is kept; one below the minimum is raised.
    key.Move(key.Left(), key.Top(), 7005, 5010);
    platform::Unload(KeyForm);
    EXPECT_EQ(ReadIniLong(QStringLiteral("KEY"), QStringLiteral("Width"), 0, PositionFile()), 7005);
    EXPECT_EQ(ReadIniLong(QStringLiteral("KEY"), QStringLiteral("Height"), 0, PositionFile()), 5010);
    QCoreApplication::processEvents();
    EXPECT_EQ(OpenDialog(KeyForm, CompanionDialog::Key).Width(), 7005);
    HelpForm->Move(HelpForm->Left(), HelpForm->Top(), 1000, 500);
    EXPECT_EQ(HelpForm->Width(), 3100);
    EXPECT_EQ(HelpForm->Height(), 1300);
}

// What an open dialog keeps in the position file is written on the end's request, before the
// dialogs close, as its close writes it: the size of each of the five dialogs that keep one, in
// its own section, the dialog staying open; the others write nothing.
TEST_F(CompanionDialogTest, TheEndWritesTheSizeAnOpenDialogKeepsAsItsCloseDoes)
{
    struct Case {
        CompanionDialog dialog;
        platform::Form* (*loaded)();
        const char* section;  // none for a dialog that keeps nothing
    };
    const Case cases[] = {
        {CompanionDialog::Key, []() -> platform::Form* { return KeyForm.Loaded(); }, "KEY"},
        {CompanionDialog::Security, []() -> platform::Form* { return SecurityForm.Loaded(); }, "SECURITY"},
        {CompanionDialog::Help, []() -> platform::Form* { return HelpForm.Loaded(); }, "HELP"},
        {CompanionDialog::Sound, []() -> platform::Form* { return SoundForm.Loaded(); }, "SOUND"},
        {CompanionDialog::FrmClip, []() -> platform::Form* { return FrmClipForm.Loaded(); }, "CLIPBOARD"},
        {CompanionDialog::Env, []() -> platform::Form* { return EnvForm.Loaded(); }, nullptr},
        {CompanionDialog::Memo, []() -> platform::Form* { return MemoForm.Loaded(); }, nullptr},
        {CompanionDialog::SelectFile, []() -> platform::Form* { return SelectFileForm.Loaded(); }, nullptr},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.dialog));
        QFile::remove(PositionFile());
        CompanionDialogHooks().OpenDialog(c.dialog);
        QCoreApplication::processEvents();
        platform::Form* form = c.loaded();
        ASSERT_NE(form, nullptr);
        // Sized above every dialog's minimum.
        form->Move(form->Left(), form->Top(), 7005, 5010);
        CompanionDialogHooks().SaveDialogPlace(c.dialog);
        EXPECT_TRUE(form->IsLoaded());
        if (c.section) {
            const QString section = QString::fromLatin1(c.section);
            EXPECT_EQ(ReadIniLong(section, QStringLiteral("Width"), 0, PositionFile()), 7005);
            EXPECT_EQ(ReadIniLong(section, QStringLiteral("Height"), 0, PositionFile()), 5010);
        } else {
            EXPECT_FALSE(QFileInfo::exists(PositionFile()));
        }
        CompanionDialogHooks().UnloadDialog(c.dialog);
        QCoreApplication::processEvents();
    }
}

// A dialog that keeps its size opens at the size it kept, start after start, whatever frame the
// window manager gives it: the first dialog of a start expects the frame of the main window (a
// fixed one, without a grip), and the window manager frames it with its grip only once it shows
// (or tells a frame without a title, as twm does for a dialog). The size saved is the one it
// opened at.
TEST_F(CompanionDialogTest, ADialogOpensAtTheSizeItKeptStartAfterStart)
{
    const QMargins mainFrame(1, 20, 1, 1);
    struct Case {
        const char* name;
        QMargins frame;  // the dialog's as the window manager gives it
    };
    const Case cases[] = {
        {"a grip along its bottom edge", QMargins(1, 20, 1, 5)},
        {"no title bar", QMargins(2, 2, 2, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(PositionFile());
        for (int start = 1; start <= 4; ++start) {
            SCOPED_TRACE(start);
            FakeWindowManager wm;  // learns the frames of kinds anew, as at a start
            ZolveCalc& main = Open();
            wm.Frame(main, mainFrame);
            FakeWindowManager::Settle();
            wm.Answer();
            Security& security = OpenDialog(SecurityForm, CompanionDialog::Security);
            FakeWindowManager::Settle();
            wm.Frame(security, c.frame);
            FakeWindowManager::Settle();
            wm.Answer();
            FakeWindowManager::Settle();
            wm.Answer();
            EXPECT_EQ(security.Width(), 5100);
            EXPECT_EQ(security.Height(), 5310);
            EXPECT_EQ(security.Widget()->windowHandle()->geometry().size(), QSize(340, 354).shrunkBy(c.frame));
            platform::Unload(SecurityForm);
            EXPECT_EQ(ReadIniLong(QStringLiteral("SECURITY"), QStringLiteral("Width"), 0, PositionFile()), 5100);
            EXPECT_EQ(ReadIniLong(QStringLiteral("SECURITY"), QStringLiteral("Height"), 0, PositionFile()), 5310);
            QCoreApplication::processEvents();
        }
    }
}

// Closed maximised, a dialog saves the size it had before the maximise: the stored one, or the
// one it was sized to since.
TEST_F(CompanionDialogTest, AMaximisedDialogSavesTheSizeBeforeTheMaximise)
{
    Open();
    Help& help = OpenDialog(HelpForm, CompanionDialog::Help);
    help.Move(help.Left(), help.Top(), 6000, 4000);
    platform::Unload(HelpForm);
    QCoreApplication::processEvents();
    Help& again = OpenDialog(HelpForm, CompanionDialog::Help);
    again.SetWindowState(platform::StateMaximized);
    platform::Unload(HelpForm);
    EXPECT_EQ(ReadIniLong(QStringLiteral("HELP"), QStringLiteral("Width"), 0, PositionFile()), 6000);
    EXPECT_EQ(ReadIniLong(QStringLiteral("HELP"), QStringLiteral("Height"), 0, PositionFile()), 4000);
    QCoreApplication::processEvents();
    Help& third = OpenDialog(HelpForm, CompanionDialog::Help);
    third.Move(third.Left(), third.Top(), 6300, 4200);
    third.SetWindowState(platform::StateMaximized);
    platform::Unload(HelpForm);
    EXPECT_EQ(ReadIniLong(QStringLiteral("HELP"), QStringLiteral("Width"), 0, PositionFile()), 6300);
    EXPECT_EQ(ReadIniLong(QStringLiteral("HELP"), QStringLiteral("Height"), 0, PositionFile()), 4200);
}

TEST_F(CompanionDialogTest, DialogsOfAMainWindowNearTheCornerStayInside)
{
    ZolveCalc& main = Open();
    const QRect area = ScreenArea();
    main.Move((area.x() + area.width()) * 15.0 - main.Width() - 15,
              (area.y() + area.height()) * 15.0 - main.Height() - 15);
    Security& security = OpenDialog(SecurityForm, CompanionDialog::Security);
    EXPECT_EQ(security.Top() + security.Height(), (area.y() + area.height() - 5) * 15.0);
    EXPECT_EQ(security.Left() + security.Width(), (area.x() + area.width() - 5) * 15.0);
}

// ---------------------------------------------------------------------------------------------
// The notification-area icon.

TEST_F(CompanionDialogTest, ResidentStartShowsTheWindowFromTheIcon)
{
    tray.available = true;
    WriteSettings(QStringLiteral("Station=1\r\nStationStart=0\r\n"));
    HolderLoad();
    EXPECT_EQ(tray.adds, 1);
    EXPECT_EQ(tray.tip, QStringLiteral("ｿﾞﾙﾍﾞ電卓Ｍ"));
    ASSERT_NE(MainWindow(), nullptr);
    EXPECT_FALSE(MainWindow()->Visible());
    // A left press shows it.
    tray.Send(platform::shell::TrayLeftDown);
    EXPECT_TRUE(MainWindow()->Visible());
    EXPECT_EQ(MainShown, 1);
}

TEST_F(CompanionDialogTest, IconMessagesAndTheirMenu)
{
    tray.available = true;
    WriteSettings(QStringLiteral("Station=1\r\nStationStart=0\r\n"));
    HolderLoad();
    TaskBar& holder = *TaskBarForm.Loaded();
    std::vector<std::pair<bool, bool>> menuStates;  // Ｍ起動, Ｍ終了 enabled
    QString chosen;
    platform::SetPopupMenuHandler([&](platform::Menu& menu) {
        menuStates.emplace_back(holder.MnuQXM.Enabled(), holder.MnuExit.Enabled());
        if (!chosen.isEmpty()) {
            for (platform::Menu* item : menu.Items()) {
                if (item->Caption() == chosen)
                    item->Click.Raise();
            }
        }
    });

    // While the toolbar's customise dialog may be open, the icon does nothing.
    ToolbarBusy = 1;
    tray.Send(platform::shell::TrayRightDown);
    tray.Send(platform::shell::TrayLeftDown);
    EXPECT_TRUE(menuStates.empty());
    EXPECT_FALSE(MainWindow()->Visible());
    ToolbarBusy = 0;

    // A right press opens the menu: "Ｍ終了" is off while the window is closed.
    tray.Send(platform::shell::TrayRightDown);
    ASSERT_EQ(menuStates.size(), 1u);
    EXPECT_EQ(menuStates[0], std::make_pair(true, false));
    EXPECT_FALSE(holder.Visible());
    // "Ｍ起動" shows the window; then the menu has it the other way round.
    chosen = QStringLiteral("Ｍ起動");
    tray.Send(platform::shell::TrayRightDown);
    EXPECT_EQ(MainShown, 1);
    EXPECT_TRUE(MainWindow()->Visible());
    chosen = QStringLiteral("ｷｬﾝｾﾙ");
    tray.Send(platform::shell::TrayRightDown);
    EXPECT_EQ(menuStates.back(), std::make_pair(false, true));
    EXPECT_FALSE(holder.Visible());
    EXPECT_TRUE(MainWindow()->Visible());

    // A left double click shows the window (its first press) and starts the main program.
    platform::shell::answers::Clear();
    tray.Send(platform::shell::TrayLeftDown);
    tray.Send(platform::shell::TrayLeftDoubleClick);
    const auto& log = platform::shell::answers::Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].kind, platform::shell::answers::Kind::Program);

    // "ｸﾘｯﾌﾟﾎﾞｰﾄﾞ起動" opens the clipboard window.
    chosen = QStringLiteral("ｸﾘｯﾌﾟﾎﾞｰﾄﾞ起動");
    tray.Send(platform::shell::TrayRightDown);
    EXPECT_NE(FrmClipForm.Loaded(), nullptr);

    // "Ｍ常駐終了" removes the icon and ends the program.
    chosen = QStringLiteral("Ｍ常駐終了");
    tray.Send(platform::shell::TrayRightDown);
    EXPECT_EQ(tray.removes, 1);
    EXPECT_EQ(ProcessEndRequested, 1);
    platform::SetPopupMenuHandler(nullptr);
}

TEST_F(CompanionDialogTest, MExitClosesTheWindowAndKeepsTheIcon)
{
    tray.available = true;
    WriteSettings(QStringLiteral("Station=1\r\nStationStart=1\r\n"));
    HolderLoad();
    QCoreApplication::processEvents();
    ASSERT_EQ(MainShown, 1);
    ASSERT_EQ(LoadPhase, 0);
    TaskBarForm->MnuExit.Click.Raise();
    EXPECT_EQ(MainShown, 0);
    EXPECT_EQ(MainWindow(), nullptr);
    EXPECT_EQ(ProcessEndRequested, 0);
    EXPECT_EQ(tray.removes, 0);
}

TEST_F(CompanionDialogTest, WithoutANotificationAreaThereIsNoIcon)
{
    tray.available = false;
    ZolveCalc& main = Open(QStringLiteral("Station=1\r\nStationStart=0\r\n"));
    EXPECT_EQ(tray.adds, 0);
    EXPECT_TRUE(main.Visible());
    EXPECT_EQ(EnvSettings.Station, 0);
    // The environment dialog cannot turn residence on.
    Env& env = OpenDialog(EnvForm, CompanionDialog::Env);
    EXPECT_FALSE(env.ChkStation.Enabled());
}
