// The end of a program that nobody asks to end in its windows: a signal, the session manager's
// request to save, the loss of the display, an exit() made by a library.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <csignal>
#include <cstdlib>
#include <functional>

#include "platform/shell/Dialogs.h"
#include "platform/shell/ProgramEnd.h"
#include "platform/ui/Events.h"
#include "support/QStringPrinting.h"
#include "support/TempFolder.h"

using namespace platform::shell;

namespace {

// Lets the event loop run until `done` (a bound only for a wait that never ends).
bool ProcessUntil(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return done();
}

// What a quit saw of its end.
struct QuitLog {
    int runs = 0;
    bool unattended = false;
    EndCause cause = EndCause::None;

    EndActions Actions(std::function<void()> also = {})
    {
        return {[this, also] {
                    ++runs;
                    unattended = EndUnattended();
                    cause = EndUnderWay();
                    if (also)
                        also();
                },
                {}};
    }
};

}  // namespace

// A signal does not end the process: the quit runs later, on the event loop, once, unattended.
// Signals that come meanwhile, and during the quit, add nothing.
TEST(ProgramEndTest, ASignalQuitsOnceFromTheEventLoop)
{
    QuitLog log;
    InstallEndRequests(log.Actions([] { std::raise(SIGTERM); }));
    EXPECT_FALSE(EndUnattended());
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        std::raise(signal);
        EXPECT_EQ(log.runs, 0) << "the quit ran inside the signal handler";
    }
    ASSERT_TRUE(ProcessUntil([&] { return log.runs > 0; }));
    EXPECT_TRUE(log.unattended);
    EXPECT_EQ(log.cause, EndCause::Signal);
    std::raise(SIGHUP);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(log.runs, 1);
}

// The quit is never taken inside an event handler nor inside a nested event loop: a modal dialog
// open when the signal comes is closed first, and the quit runs once its loop has returned.
TEST(ProgramEndTest, AModalDialogOpenAtTheSignalClosesAndTheQuitRunsAfterIt)
{
    bool dialogReturned = false;
    bool quitAfterDialog = false;
    QuitLog log;
    InstallEndRequests(log.Actions([&] { quitAfterDialog = dialogReturned; }));
    QDialog dialog;
    int result = -1;
    QEventLoop program;  // the program's own loop, round the dialog's
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [] { std::raise(SIGTERM); });
        result = dialog.exec();
        dialogReturned = true;
        {
            // Still in an event handler: the quit waits for it to return too.
            const platform::detail::EventDepthGuard handler;
            QCoreApplication::processEvents();
            EXPECT_EQ(log.runs, 0);
        }
        ProcessUntil([&] { return log.runs > 0; });
        program.quit();
    });
    program.exec();
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(log.runs, 1);
    EXPECT_TRUE(quitAfterDialog);
}

// The session manager's request to save (a logout's, or a checkpoint's of a session that goes on)
// saves at once and asks nothing: a box the save would show is not shown, its text goes to
// standard error and the box counts as closed without a button. The program runs on. The session
// manager's word to go (the toolkit's quit event) then ends it as a signal does, unattended.
TEST(ProgramEndTest, TheSessionManagersSaveAsksNothingAndItsWordToGoQuits)
{
    answers::SetUnattended(false);  // boxes would be shown for real
    int answer = 0;
    int saves = 0;
    bool saveUnattended = false;
    QuitLog log;
    EndActions actions = log.Actions();
    actions.saveForSession = [&] {
        ++saves;
        saveUnattended = EndUnattended();
        answer = MsgBox(QStringLiteral("データが変更されました。\r\n保存しますか？"), 563, QStringLiteral(" 保存"));
    };
    testing::internal::CaptureStderr();
    test_hooks::SaveForSession(actions);
    const QString said = QString::fromLocal8Bit(testing::internal::GetCapturedStderr());
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(saveUnattended);
    EXPECT_EQ(answer, vbCancel);
    EXPECT_EQ(said, QCoreApplication::applicationName() + QStringLiteral(": データが変更されました。 保存しますか？\n"));
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(log.runs, 0) << "a save the session manager asked for ended the program";
    EXPECT_FALSE(EndUnattended());
    EXPECT_EQ(EndUnderWay(), EndCause::None);

    InstallEndRequests(actions);
    QEvent go(QEvent::Quit);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &go);
    ASSERT_TRUE(ProcessUntil([&] { return log.runs > 0; }));
    EXPECT_EQ(log.cause, EndCause::Session);
    EXPECT_TRUE(log.unattended);
    test_hooks::RequestEnd(EndCause::None);
}

// The files an end could not write: the user who quits gets one message naming them all; an end
// nobody attends says one line each on standard error, and shows nothing.
TEST(ProgramEndTest, UnsavedFilesAreToldInABoxOrOnStandardError)
{
    const QStringList paths{QStringLiteral("/data/ZolveCal/Zolvecal.ini"),
                            QStringLiteral("/data/ZolveCal/Qx_Memo.dat")};
    testing::internal::CaptureStderr();
    TellUnsavedFiles({}, QStringLiteral("ゾルベ電卓"));
    TellUnsavedFiles(paths, QStringLiteral("ゾルベ電卓"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(answers::Log().size(), 1u);
    EXPECT_EQ(answers::Log()[0].text,
              QStringLiteral("/data/ZolveCal/Zolvecal.ini\r\n/data/ZolveCal/Qx_Memo.dat\r\n"
                             "に書き込めなかったため、終了時の内容を保存できませんでした。"));
    EXPECT_EQ(answers::Log()[0].title, QStringLiteral("ゾルベ電卓"));
    answers::Clear();

    QuitLog log;
    testing::internal::CaptureStderr();
    test_hooks::RequestEnd(EndCause::Signal,
                           log.Actions([&] { TellUnsavedFiles(paths, QStringLiteral("ゾルベ電卓")); }));
    ASSERT_TRUE(ProcessUntil([&] { return log.runs > 0; }));
    const QString name = QCoreApplication::applicationName();
    EXPECT_EQ(QString::fromLocal8Bit(testing::internal::GetCapturedStderr()),
              name + QStringLiteral(": /data/ZolveCal/Zolvecal.ini に書き込めなかったため、終了時の内容を保存できませんでした。\n") +
                  name + QStringLiteral(": /data/ZolveCal/Qx_Memo.dat に書き込めなかったため、終了時の内容を保存できませんでした。\n"));
    EXPECT_TRUE(answers::Log().empty());
}

// When the toolkit says its display has gone, the program saves what its windows hold and the
// process ends at once with status 1, before any exit handler (here one that would crash).
TEST(ProgramEndTest, ALostDisplaySavesAndEndsWithAStatus)
{
    TempFolder folder;
    const QString saved = folder.Path("saved");
    EXPECT_EXIT(
        {
            std::atexit([] { std::abort(); });
            InstallEndRequests({[] {}, [saved] { QFile(saved).open(QIODevice::WriteOnly); }});
            qWarning("The X11 connection broke (error 1). Did the X11 server die?");
            std::exit(1);
        },
        testing::ExitedWithCode(1), "The X11 connection broke");
    EXPECT_TRUE(QFile::exists(saved));
    // During the start, with nothing to save yet, the same end.
    EXPECT_EXIT(
        {
            std::atexit([] { std::abort(); });
            GuardExit();
            qWarning("The X11 connection broke (error 1). Did the X11 server die?");
            std::exit(1);
        },
        testing::ExitedWithCode(1), "The X11 connection broke");
}

// A display lost once the exit save has run saves nothing a second time.
TEST(ProgramEndTest, ALostDisplayAfterTheExitSaveSavesNothingMore)
{
    TempFolder folder;
    const QString saved = folder.Path("saved");
    EXPECT_EXIT(
        {
            InstallEndRequests({[] {}, [saved] { QFile(saved).open(QIODevice::WriteOnly); }});
            NoteExitSaved();
            qWarning("The X11 connection broke (error 1). Did the X11 server die?");
        },
        testing::ExitedWithCode(1), "");
    EXPECT_FALSE(QFile::exists(saved));
}

// An exit() a library makes ends the process with its status, before the exit handlers that would
// destroy windows after the toolkit; main()'s own return runs them as usual.
TEST(ProgramEndTest, OnlyMainsReturnRunsTheExitHandlers)
{
    EXPECT_EXIT(
        {
            std::atexit([] { std::abort(); });
            InstallEndRequests({[] {}, {}});
            std::exit(3);
        },
        testing::ExitedWithCode(3), "");
    EXPECT_EXIT(
        {
            std::atexit([] { std::_Exit(7); });
            InstallEndRequests({[] {}, {}});
            std::exit(EndOfMain(0));
        },
        testing::ExitedWithCode(7), "");
}
