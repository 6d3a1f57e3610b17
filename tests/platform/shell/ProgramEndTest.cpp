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
#include <dlfcn.h>
#include <functional>

#include "ShellFixture.h"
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
        return {.quit = [this, also] {
            ++runs;
            unattended = EndUnattended();
            cause = EndUnderWay();
            if (also)
                also();
        }};
    }
};

QString Said(const QString& text) { return QCoreApplication::applicationName() + QStringLiteral(": ") + text + u'\n'; }

// The lines of standard error that the program said (the offscreen platform says things of its own).
QString ProgramLines(const std::string& captured)
{
    QString lines;
    for (const QString& line : QString::fromLocal8Bit(captured).split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(QCoreApplication::applicationName() + QStringLiteral(": ")))
            lines += line + u'\n';
    }
    return lines;
}

}  // namespace

class ProgramEndTest : public ShellTest {};

// A signal does not end the process: the quit runs later, on the event loop, once, unattended.
// Signals that come meanwhile, and during the quit, add nothing.
TEST_F(ProgramEndTest, ASignalQuitsOnceFromTheEventLoop)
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
TEST_F(ProgramEndTest, AModalDialogOpenAtTheSignalClosesAndTheQuitRunsAfterIt)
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

// A signal caught while the program starts, before it can quit, is kept: the message box the
// start shows then closes by itself and says its text on standard error, the rest of the start
// asks nothing, and the quit runs once the started program installs it.
TEST_F(ProgramEndTest, ASignalDuringTheStartIsKeptAndTheQuitRunsOnceInstalled)
{
    answers::SetUnattended(false);  // boxes would be shown for real
    GuardEnd();
    std::raise(SIGTERM);  // before the application watches anything
    WatchEndRequests();
    testing::internal::CaptureStderr();
    const int first = MsgBox(QStringLiteral("設定ファイル\r\nを読み込めません。"), vbExclamation | vbOKOnly, QStringLiteral("ゾルベ電卓"));
    EXPECT_TRUE(EndUnattended());
    const int second = MsgBox(QStringLiteral("二つ目"), 563, QStringLiteral("ゾルベ電卓"));
    EXPECT_EQ(ProgramLines(testing::internal::GetCapturedStderr()),
              Said(QStringLiteral("設定ファイル を読み込めません。")) + Said(QStringLiteral("二つ目")));
    EXPECT_EQ(first, vbOK);
    EXPECT_EQ(second, vbCancel);
    EXPECT_EQ(EndUnderWay(), EndCause::Signal);

    QuitLog log;
    InstallEndRequests(log.Actions());
    ASSERT_TRUE(ProcessUntil([&] { return log.runs > 0; }));
    EXPECT_EQ(log.cause, EndCause::Signal);
    EXPECT_TRUE(log.unattended);
}

// The session manager's request to save (a logout's, or a checkpoint's of a session that goes on)
// saves at once and asks nothing: a box the save would show is not shown, its text goes to
// standard error and the box counts as closed without a button. The program runs on. The session
// manager's word to go (the toolkit's quit event) then ends it as a signal does, unattended.
TEST_F(ProgramEndTest, TheSessionManagersSaveAsksNothingAndItsWordToGoQuits)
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
    EXPECT_EQ(said, Said(QStringLiteral("データが変更されました。 保存しますか？")));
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
}

// Before that save the program may ask its user, while the session manager lets it: the user's
// answer is heard (Cancel calls the end of the session off), and the save after it asks nothing.
// Where the session manager lets nobody be asked, nothing is asked.
TEST_F(ProgramEndTest, BeforeTheSessionsSaveTheUserIsAskedWhereTheSessionManagerAllows)
{
    const struct {
        bool mayAsk;
        int answer;
        bool calledOff;
    } cases[] = {
        {false, vbNo, false},
        {true, vbNo, false},
        {true, vbYes, false},
        {true, vbCancel, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "may ask " << c.mayAsk << ", answer " << c.answer);
        Reset();
        answers::PushMsgBox(c.answer);
        std::vector<std::string> steps;
        EndActions actions;
        actions.askForSession = [&](const std::function<bool()>& mayAsk) {
            steps.push_back(EndUnattended() ? "unattended" : "attended");
            if (!mayAsk())
                return false;
            return MsgBox(QStringLiteral("データが変更されました。保存しますか？"), 563, QStringLiteral(" 保存")) == vbCancel;
        };
        actions.saveForSession = [&] { steps.push_back(EndUnattended() ? "saved unattended" : "saved attended"); };
        test_hooks::SaveForSession(actions, c.mayAsk);
        EXPECT_EQ(steps, (std::vector<std::string>{"attended", "saved unattended"}));
        EXPECT_EQ(answers::Log().size(), c.mayAsk ? 1u : 0u);
        EXPECT_EQ(test_hooks::SessionEndCalledOff(), c.calledOff);
        EXPECT_FALSE(EndUnattended());
    }
}

// When the display connection has broken, the exit() that ends the process saves what the windows
// hold first; the process ends at once with its status, and no exit handler runs, also one
// registered after the guard (here one that would crash). The same during the start, with nothing
// to save yet; and nothing is saved twice once the exit save has run.
TEST_F(ProgramEndTest, ALostDisplaySavesAndEndsWithAStatusBeforeEveryExitHandler)
{
    TempFolder folder;
    const QString saved = folder.Path("saved");
    const auto save = [saved] { QFile(saved).open(QIODevice::WriteOnly); };
    EXPECT_EXIT(
        {
            test_hooks::ResetEnd();
            std::atexit([] { std::abort(); });
            InstallEndRequests({.quit = [] {}, .saveWithoutDisplay = save});
            std::atexit([] { std::abort(); });
            test_hooks::StandInDisplayBroken(true);
            std::exit(1);
        },
        testing::ExitedWithCode(1), "");
    EXPECT_TRUE(QFile::exists(saved));
    QFile::remove(saved);
    EXPECT_EXIT(
        {
            test_hooks::ResetEnd();
            GuardEnd();
            std::atexit([] { std::abort(); });
            test_hooks::StandInDisplayBroken(true);
            std::exit(1);
        },
        testing::ExitedWithCode(1), "");
    EXPECT_EXIT(
        {
            test_hooks::ResetEnd();
            InstallEndRequests({.quit = [] {}, .saveWithoutDisplay = save});
            NoteExitSaved();
            test_hooks::StandInDisplayBroken(true);
            std::exit(1);
        },
        testing::ExitedWithCode(1), "");
    EXPECT_FALSE(QFile::exists(saved));
}

// An exit() but main()'s own return ends the process with its status, before every exit handler
// (they would destroy windows after the toolkit), whenever it was registered; main()'s return runs
// them as usual. A library's exit() comes to the same place: it is the one the process has.
TEST_F(ProgramEndTest, OnlyMainsReturnRunsTheExitHandlers)
{
    EXPECT_EXIT(
        {
            test_hooks::ResetEnd();
            std::atexit([] { std::abort(); });
            GuardEnd();
            std::atexit([] { std::abort(); });
            std::exit(3);
        },
        testing::ExitedWithCode(3), "");
    EXPECT_EXIT(
        {
            test_hooks::ResetEnd();
            GuardEnd();
            std::atexit([] { std::_Exit(7); });
            std::exit(EndOfMain(0));
        },
        testing::ExitedWithCode(7), "");
    EXPECT_EQ(::dlsym(RTLD_DEFAULT, "exit"), reinterpret_cast<void*>(&::exit));
}
