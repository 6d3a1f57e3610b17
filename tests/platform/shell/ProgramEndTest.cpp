// The end of a program that nobody asks to end in its windows: a signal, the session manager's
// request to save or its going away, the loss of the display, an exit() made by a library.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "ShellFixture.h"
#include "platform/shell/Dialogs.h"
#include "platform/shell/ProgramEnd.h"
#include "platform/ui/Events.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "support/QStringPrinting.h"
#include "support/TempFolder.h"
#include "support/WaitLimit.h"

using namespace platform::shell;

namespace {

// Lets the event loop run until `done` (a bound only for a wait that never ends).
bool ProcessUntil(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < kWaitLimitMs)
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

// A form held in static storage, as the programs hold theirs.
class KeptForm : public platform::Form {
public:
    KeptForm() : Form(QStringLiteral("KeptForm")) {}
    platform::Label Lbl{this, QStringLiteral("Lbl")};
};
platform::FormRef<KeptForm> g_keptForm;

// What a child process that ends by exit() leaves to be read: the save from memory's file, and
// the file an exit handler writes (what the save had done, and the end under way, by then).
QString g_savedPath;
QString g_handlerPath;

void Touch(const QString& path) { QFile(path).open(QIODevice::WriteOnly); }

void NoteInExitHandler()
{
    QFile file(g_handlerPath);
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray(QFile::exists(g_savedPath) ? "saved" : "not saved") + " " +
                   QByteArray::number(int(EndUnderWay())));
}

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
    int earlySaves = 0;  // a dialog closes without a save before it: its close waits for nothing
    QuitLog log;
    EndActions actions = log.Actions([&] { quitAfterDialog = dialogReturned; });
    actions.saveForSession = [&] { ++earlySaves; };
    InstallEndRequests(actions);
    QDialog dialog;
    int result = -1;
    QEventLoop program;  // the program's own loop, round the dialog's
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [] { std::raise(SIGTERM); });
        // A bound for a dialog the signal never closes.
        QTimer::singleShot(kWaitLimitMs, &dialog, [&] { dialog.done(-2); });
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
    EXPECT_EQ(earlySaves, 0);
}

// A popup open when the signal comes holds the pointer and the keyboard: closing it gives them
// back, which waits for the X server (a stopped or grabbed server does not answer), and the quit
// waits for the loop of a menu the program waits on. So what the program keeps is saved first,
// once, while the popup is still open and as the session manager's save does it; the popup then
// closes, and the quit runs once no loop but the program's own is open. So for a menu of a
// window's menu bar (no loop of its own: the program's loop runs under it), a popup menu the
// program waits on (a loop of its own), a submenu opened from either, and a combo box's list.
TEST_F(ProgramEndTest, APopupOpenAtTheSignalIsClosedOnlyAfterASaveAndTheQuitRunsAfterIt)
{
    enum class Opened { BarMenu, BarSubmenu, WaitedMenu, WaitedSubmenu, ComboList };
    const struct Case {
        const char* what;
        Opened opened;
    } cases[] = {
        {"a menu of the menu bar", Opened::BarMenu},
        {"a submenu of a menu of the menu bar", Opened::BarSubmenu},
        {"a popup menu the program waits on", Opened::WaitedMenu},
        {"a submenu of a popup menu the program waits on", Opened::WaitedSubmenu},
        {"a combo box's list", Opened::ComboList},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_hooks::ResetEnd();
        std::vector<bool> savesWithPopupOpen;
        bool savedUnattended = false;
        bool popupOpenAtQuit = true;
        bool waitedReturned = false;
        bool quitAfterWait = false;
        QuitLog log;
        EndActions actions = log.Actions([&] {
            popupOpenAtQuit = QApplication::activePopupWidget() != nullptr;
            quitAfterWait = waitedReturned;
        });
        actions.saveForSession = [&] {
            savesWithPopupOpen.push_back(QApplication::activePopupWidget() != nullptr);
            savedUnattended = EndUnattended();
        };
        InstallEndRequests(actions);

        QWidget window;
        auto* bar = new QMenuBar(&window);
        QMenu* menu = bar->addMenu(QStringLiteral("&Options"));
        menu->addAction(QStringLiteral("a"));
        QMenu* sub = menu->addMenu(QStringLiteral("b"));
        sub->addAction(QStringLiteral("c"));
        auto* combo = new QComboBox(&window);
        combo->addItems({QStringLiteral("x"), QStringLiteral("y")});
        combo->move(0, 40);
        window.resize(300, 200);
        window.show();
        QMenu popup;
        popup.addAction(QStringLiteral("d"));
        QMenu* popupSub = popup.addMenu(QStringLiteral("e"));
        popupSub->addAction(QStringLiteral("f"));

        const auto opensWithin = [](QMenu* parent, QMenu* submenu) {
            parent->setActiveAction(submenu->menuAction());
            submenu->popup(parent->mapToGlobal(QPoint(parent->width(), 0)));
        };
        QAction* chosen = nullptr;
        QEventLoop program;  // the program's own loop, round the popup's
        QTimer::singleShot(0, [&] {
            switch (c.opened) {
            case Opened::BarMenu:
            case Opened::BarSubmenu:
                bar->setActiveAction(menu->menuAction());
                if (c.opened == Opened::BarSubmenu)
                    opensWithin(menu, sub);
                break;
            case Opened::ComboList:
                combo->showPopup();
                break;
            case Opened::WaitedMenu:
            case Opened::WaitedSubmenu:
                if (c.opened == Opened::WaitedSubmenu)
                    QTimer::singleShot(0, [&] { opensWithin(&popup, popupSub); });
                QTimer::singleShot(0, [] { QTimer::singleShot(0, [] { std::raise(SIGTERM); }); });
                // A bound for a menu the signal never closes.
                QTimer::singleShot(kWaitLimitMs, &popup, [&] { popup.close(); });
                chosen = popup.exec(QPoint(10, 10));
                waitedReturned = true;
                break;
            }
            if (c.opened != Opened::WaitedMenu && c.opened != Opened::WaitedSubmenu) {
                EXPECT_NE(QApplication::activePopupWidget(), nullptr);
                std::raise(SIGTERM);
            }
            ProcessUntil([&] { return log.runs > 0; });
            program.quit();
        });
        program.exec();
        EXPECT_EQ(savesWithPopupOpen, std::vector<bool>{true});
        EXPECT_TRUE(savedUnattended);
        EXPECT_EQ(log.runs, 1);
        EXPECT_FALSE(popupOpenAtQuit);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        if (c.opened == Opened::WaitedMenu || c.opened == Opened::WaitedSubmenu) {
            EXPECT_EQ(chosen, nullptr);
            EXPECT_TRUE(quitAfterWait);
        }
        // Another end request adds no save.
        std::raise(SIGTERM);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(savesWithPopupOpen.size(), 1u);
    }
}

// A popup whose close takes several turns of the event loop (a combo box's list flashes its item
// in a loop of its own before it goes; a server that is slow to answer): the end tries again at
// each turn while it stays open, and the save it made with the popup open is not made again.
TEST_F(ProgramEndTest, APopupThatStaysOpenForSeveralTurnsOfTheEndIsSavedForOnce)
{
    // Refuses every close until the end has asked it to close in three turns of the event loop:
    // closes asked within one turn (before a zero timer posted at the first of them has run) are
    // one request.
    class SlowToClose final : public QMenu {
    public:
        int turnsAsked = 0;

    protected:
        void closeEvent(QCloseEvent* event) override
        {
            if (!turnPending_) {
                turnPending_ = true;
                ++turnsAsked;
                QTimer::singleShot(0, this, [this] { turnPending_ = false; });
            }
            if (turnsAsked < 3)
                event->ignore();
            else
                QMenu::closeEvent(event);
        }

    private:
        bool turnPending_ = false;
    };

    int saves = 0;
    int savesWithPopupOpen = 0;
    QuitLog log;
    EndActions actions = log.Actions();
    actions.saveForSession = [&] {
        ++saves;
        if (QApplication::activePopupWidget() != nullptr)
            ++savesWithPopupOpen;
    };
    InstallEndRequests(actions);
    SlowToClose popup;
    popup.addAction(QStringLiteral("a"));
    QEventLoop program;  // the program's own loop, round the popup's
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [] { QTimer::singleShot(0, [] { std::raise(SIGTERM); }); });
        // A bound for a menu the signal never closes.
        QTimer::singleShot(kWaitLimitMs, &popup, [&] { popup.hide(); });
        popup.exec(QPoint(10, 10));
        ProcessUntil([&] { return log.runs > 0; });
        program.quit();
    });
    program.exec();
    EXPECT_GE(popup.turnsAsked, 3);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(savesWithPopupOpen, 1);
    EXPECT_EQ(log.runs, 1);
}

// A signal while the program starts ends the process there and then, in the signal handler, with
// status 0: the start holds nothing of its user's yet. So also while the windows' thread waits for
// good (here for a pipe nobody writes, as the toolkit's connect to an X server stopped after its
// first answer would): no quit, no exit handler, nothing said. Once main() returns, a signal
// changes nothing: the process ends with the status main() gives.
TEST_F(ProgramEndTest, ASignalDuringTheStartEndsTheProcessAtOnce)
{
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(sigabbrev_np(signal));
        TempFolder folder;
        g_savedPath = folder.Path("saved");
        g_handlerPath = folder.Path("handler");
        EXPECT_EXIT(
            {
                test_hooks::ResetEnd();
                GuardEnd();
                WatchEndRequests();
                std::atexit(NoteInExitHandler);
                int never[2];
                if (::pipe(never) != 0)
                    std::_Exit(8);
                std::thread([signal] { ::kill(::getpid(), signal); }).detach();
                // A bound only for a signal that ends nothing.
                QElapsedTimer clock;
                clock.start();
                pollfd waiting = {};
                waiting.fd = never[0];
                waiting.events = POLLIN;
                while (clock.elapsed() < kWaitLimitMs)
                    ::poll(&waiting, 1, int(kWaitLimitMs - clock.elapsed()));
                std::_Exit(9);
            },
            testing::ExitedWithCode(0),
            testing::ResultOf([](const std::string& captured) { return ProgramLines(captured).toStdString(); },
                              testing::IsEmpty()));
        EXPECT_FALSE(QFile::exists(g_handlerPath)) << "an exit handler ran";
    }
    EXPECT_EXIT(
        {
            test_hooks::ResetEnd();
            GuardEnd();
            const int status = EndOfMain(3);
            std::raise(SIGTERM);
            std::_Exit(status);
        },
        testing::ExitedWithCode(3), "");
}

// The session's end asked for while the program starts (the session manager's word to go, taken
// while a start-up message waits) is kept: the message box the start shows then closes by
// itself, the rest of the start asks nothing, and the quit runs once the started program installs
// it. What the boxes said goes to standard error once the quit (and its save) has run.
TEST_F(ProgramEndTest, TheSessionsEndDuringTheStartIsKeptAndTheQuitRunsOnceInstalled)
{
    answers::SetUnattended(false);  // boxes would be shown for real
    GuardEnd();
    WatchEndRequests();
    test_hooks::RequestEnd(EndCause::Session);
    testing::internal::CaptureStderr();
    const int first = MsgBox(QStringLiteral("設定ファイル\r\nを読み込めません。"), vbExclamation | vbOKOnly, QStringLiteral("ゾルベ電卓"));
    EXPECT_TRUE(EndUnattended());
    const int second = MsgBox(QStringLiteral("二つ目"), 563, QStringLiteral("ゾルベ電卓"));
    EXPECT_EQ(ProgramLines(testing::internal::GetCapturedStderr()), QString()) << "said before the save";
    EXPECT_EQ(first, vbOK);
    EXPECT_EQ(second, vbCancel);
    EXPECT_EQ(EndUnderWay(), EndCause::Session);

    QuitLog log;
    testing::internal::CaptureStderr();
    InstallEndRequests(log.Actions());
    ASSERT_TRUE(ProcessUntil([&] { return log.runs > 0; }));
    EXPECT_EQ(ProgramLines(testing::internal::GetCapturedStderr()),
              Said(QStringLiteral("設定ファイル を読み込めません。")) + Said(QStringLiteral("二つ目")));
    EXPECT_EQ(log.cause, EndCause::Session);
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

    test_hooks::RequestEnd(EndCause::Session, actions);
    ASSERT_TRUE(ProcessUntil([&] { return log.runs > 0; }));
    EXPECT_EQ(log.cause, EndCause::Session);
    EXPECT_TRUE(log.unattended);
}

// The session manager's word to go is its own message ("die"), which the toolkit turns into a quit
// event while it handles that message: the session ends. A quit that code of the process asks
// for, by QCoreApplication::quit() (which has the toolkit send the same event) or by a quit event
// sent or posted, is no such word: it runs the program's own quit, once, as its user's quit runs
// (attended, no end under way), and the toolkit's event loop is left to it.
TEST_F(ProgramEndTest, OnlyTheSessionManagersMessageEndsTheSessionAQuitOfTheProcessIsTheProgramsOwn)
{
    enum Asker { Quit, QuitDuringAnotherSocketsMessage, QuitDuringTheSessionManagersMessage, Sent, Posted };
    const struct {
        const char* what;
        Asker asker;
        EndCause cause;
    } cases[] = {
        {"QCoreApplication::quit()", Quit, EndCause::None},
        {"QCoreApplication::quit() while another socket's message is taken", QuitDuringAnotherSocketsMessage,
         EndCause::None},
        {"QCoreApplication::quit() while the session manager's message is taken",
         QuitDuringTheSessionManagersMessage, EndCause::Session},
        {"a quit event sent", Sent, EndCause::None},
        {"a quit event posted", Posted, EndCause::None},
    };
    int session[2];
    int other[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, session), 0);
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, other), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        test_hooks::SessionConnectionOpened(session[0]);
        // The session manager's connection, and another socket whose message is no session
        // manager's: each asks to quit as it is taken.
        const auto quitOnRead = [](int socket) {
            char byte;
            if (::read(socket, &byte, 1) == 1)
                QCoreApplication::quit();
        };
        QSocketNotifier sessionWatch(session[0], QSocketNotifier::Read);
        QObject::connect(&sessionWatch, &QSocketNotifier::activated, [&] { quitOnRead(session[0]); });
        QSocketNotifier otherWatch(other[0], QSocketNotifier::Read);
        QObject::connect(&otherWatch, &QSocketNotifier::activated, [&] { quitOnRead(other[0]); });
        QuitLog log;
        InstallEndRequests(log.Actions([] { QCoreApplication::exit(0); }));
        QTimer::singleShot(0, [&] {
            switch (c.asker) {
            case Quit:
                QCoreApplication::quit();
                break;
            case QuitDuringAnotherSocketsMessage:
                ASSERT_EQ(::write(other[1], "x", 1), 1);
                break;
            case QuitDuringTheSessionManagersMessage:
                ASSERT_EQ(::write(session[1], "x", 1), 1);
                break;
            case Sent: {
                QEvent sent(QEvent::Quit);
                QCoreApplication::sendEvent(QCoreApplication::instance(), &sent);
                break;
            }
            case Posted:
                QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
                break;
            }
        });
        QTimer limit;
        QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        limit.start(kWaitLimitMs);
        EXPECT_EQ(QCoreApplication::exec(), 0) << "the program's quit never ran";
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(log.runs, 1);
        EXPECT_EQ(log.cause, c.cause);
        EXPECT_EQ(log.unattended, c.cause != EndCause::None);
        // The event loops of the thread were not told to end.
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [&] { loop.exit(7); });
        EXPECT_EQ(loop.exec(), 7);
    }
    for (const int fd : {session[0], session[1], other[0], other[1]})
        ::close(fd);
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

// The program asks the session manager whether it may talk to its user, and the toolkit waits
// for the answer in an event loop of its own. A session manager that goes meanwhile (before the
// wait's loop runs, or while it runs) never answers: the wait ends all the same, nothing is
// asked, and the save is made. One whose connection broke before the question (as the program
// answered its request) is not asked at all. A loop that a window opens inside the wait runs to its own end.
// A session manager that answers is heard as before.
TEST_F(ProgramEndTest, AQuestionToASessionManagerThatGoesEndsAndTheSaveIsMade)
{
    enum Answer { Yes, GoneBeforeTheQuestion, GoneBeforeTheWait, GoneDuringTheWait, GoneUnderADialog };
    const struct {
        const char* what;
        Answer answer;
    } cases[] = {
        {"the session manager says yes", Yes},
        {"it went before the question", GoneBeforeTheQuestion},
        {"it goes before the wait runs", GoneBeforeTheWait},
        {"it goes during the wait", GoneDuringTheWait},
        {"it goes while a dialog's loop runs inside the wait", GoneUnderADialog},
    };
    int broken[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, broken), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        bool waitTimedOut = false;
        bool dialogEnded = false;
        bool questionAsked = false;
        // Stands for the toolkit's question: its own event loop, which the answer ends.
        const auto ask = [&] {
            questionAsked = true;
            QEventLoop wait;
            QTimer limit;
            limit.setSingleShot(true);
            QObject::connect(&limit, &QTimer::timeout, &wait, [&] {
                waitTimedOut = true;
                wait.exit();
            });
            limit.start(kWaitLimitMs);
            switch (c.answer) {
            case Yes:
                QTimer::singleShot(0, &wait, [&] { wait.exit(); });
                break;
            case GoneBeforeTheQuestion:  // the toolkit hears of no break again: no answer comes
                break;
            case GoneBeforeTheWait:
                test_hooks::SessionConnectionBroken(broken[0]);
                break;
            case GoneDuringTheWait:
                QTimer::singleShot(0, [&] { test_hooks::SessionConnectionBroken(broken[0]); });
                break;
            case GoneUnderADialog:
                QTimer::singleShot(0, [&] {
                    QEventLoop dialog;
                    QTimer::singleShot(0, [&] { test_hooks::SessionConnectionBroken(broken[0]); });
                    QTimer::singleShot(50, &dialog, [&] { dialog.exit(); });
                    dialog.exec();
                    dialogEnded = true;
                });
                break;
            }
            wait.exec();
            return true;
        };
        std::vector<std::string> steps;
        EndActions actions;
        actions.askForSession = [&](const std::function<bool()>& mayAsk) {
            steps.push_back(mayAsk() ? "asked" : "not asked");
            return false;
        };
        actions.saveForSession = [&] { steps.push_back("saved"); };
        if (c.answer == GoneBeforeTheQuestion)
            test_hooks::SessionConnectionBroken(broken[0]);
        test_hooks::SaveForSessionAsking(actions, ask);
        EXPECT_EQ(questionAsked, c.answer != GoneBeforeTheQuestion);
        EXPECT_FALSE(waitTimedOut) << "the wait for the session manager's answer never ended";
        EXPECT_EQ(steps, (std::vector<std::string>{c.answer == Yes ? "asked" : "not asked", "saved"}));
        if (c.answer == GoneUnderADialog) {
            EXPECT_TRUE(dialogEnded) << "the wait ended before the dialog inside it";
        }
    }
    ::close(broken[0]);
    ::close(broken[1]);
}

// An exit() made while the application object exists, but main()'s own return: a library's (the
// display intact), or the toolkit's when its display has gone. The program says why it ends and
// saves what the windows hold from memory before any exit handler runs; then the exit handlers
// run, also with a form of static storage loaded and shown, and end the process with the exit's
// own status. Nothing is saved once the exit save has run, or during the start (nothing
// installed yet); main()'s own return says and saves nothing.
TEST_F(ProgramEndTest, AnExitUnderTheWindowsSavesFromMemoryThenRunsTheExitHandlers)
{
    enum Moment { Running, ExitSaved, Starting, MainReturns };
    const struct {
        const char* what;
        Moment moment;
        bool displayBroken;
        int status;
        const char* said;     // the line on standard error (a regular expression)
        const char* handler;  // what the exit handler saw: the save, and the end under way
    } cases[] = {
        {"a library's exit", Running, false, 3, "使用しているライブラリが終了を求めたため、終了します。", "saved 4"},
        {"a lost display", Running, true, 1, "ディスプレイとの接続が切れたため、終了します。", "saved 3"},
        {"after the exit save", ExitSaved, false, 3, "使用しているライブラリが終了を求めたため", "not saved 4"},
        {"during the start", Starting, true, 1, "ディスプレイとの接続が切れたため", "not saved 3"},
        {"main's return", MainReturns, false, 0, "", "not saved 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        g_savedPath = folder.Path("saved");
        g_handlerPath = folder.Path("handler");
        EXPECT_EXIT(
            {
                test_hooks::ResetEnd();
                GuardEnd();
                WatchEndRequests();
                if (c.moment != Starting)
                    InstallEndRequests({.quit = [] {}, .saveWithoutDisplay = [] { Touch(g_savedPath); }});
                if (c.moment == ExitSaved)
                    NoteExitSaved();
                g_keptForm->SetVisible(true);
                QCoreApplication::processEvents();
                std::atexit(NoteInExitHandler);
                test_hooks::StandInDisplayBroken(c.displayBroken);
                std::exit(c.moment == MainReturns ? EndOfMain(c.status) : c.status);
            },
            testing::ExitedWithCode(c.status), c.said);
        EXPECT_EQ(folder.Bytes(QStringLiteral("handler")), QByteArray(c.handler));
    }
}

// An exit() on another thread than the windows' (the test's own) once the program has started ends
// the process with the status asked, nothing saved and nothing said there, and waits for no
// thread: not where the windows' thread waits to join the exiting thread, nor where the windows'
// thread has called exit() itself (which says and saves as ever) and an exit handler joins a
// thread that calls exit() again.
TEST_F(ProgramEndTest, AnExitOnAnotherThreadEndsWithTheStatusAskedWaitingForNoThread)
{
    enum Wait { Join, HandlerJoins };
    const struct {
        const char* what;
        Wait wait;
        int status;
        bool saved;
        const char* said;  // the program's lines on standard error (a regular expression)
    } cases[] = {
        {"the windows' thread joins the exiting thread", Join, 3, false, "^$"},
        {"an exit handler joins a thread that exits", HandlerJoins, 4, true,
         "^[^\n]*: 使用しているライブラリが終了を求めたため、終了します。\n$"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        g_savedPath = folder.Path("saved");
        EXPECT_EXIT(
            {
                test_hooks::ResetEnd();
                GuardEnd();
                WatchEndRequests();
                InstallEndRequests({.quit = [] {}, .saveWithoutDisplay = [] { Touch(g_savedPath); }});
                if (c.wait == Join) {
                    std::thread exiting([] { std::exit(3); });
                    exiting.join();
                    std::_Exit(9);
                }
                std::atexit([] {
                    std::thread exiting([] { std::exit(4); });
                    exiting.join();
                });
                std::exit(4);
            },
            testing::ExitedWithCode(c.status), testing::ResultOf(
                [](const std::string& captured) { return ProgramLines(captured).toStdString(); },
                testing::ContainsRegex(c.said)));
        EXPECT_EQ(QFile::exists(g_savedPath), c.saved);
    }
}

// Once the display connection has broken, the program ends at its event loop's next turn, with
// status 1, having said why (alone: what the toolkit says meanwhile is not said) and saved: a
// message of the toolkit meanwhile (a debug line, a warning) ends nothing where it stands. Only a
// message after which the toolkit ends the process at once (a fatal one) ends it there first, the
// same way. While the connection holds, a message changes nothing.
TEST_F(ProgramEndTest, ABrokenDisplayEndsTheProgramAtItsEventLoopNotAtAMessage)
{
    const struct {
        const char* what;
        bool fatal;
        const char* reached;  // what the process did after the messages: "" when it ended there
    } cases[] = {
        {"a debug line and a warning", false, "after the messages"},
        {"a fatal message", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        g_savedPath = folder.Path("saved");
        g_handlerPath = folder.Path("reached");
        EXPECT_EXIT(
            {
                test_hooks::ResetEnd();
                InstallEndRequests({.quit = [] {}, .saveWithoutDisplay = [] { Touch(g_savedPath); }});
                test_hooks::StandInDisplayBroken(true);
                if (c.fatal)
                    qFatal("The X11 connection broke");
                qDebug("a debug line of a window");
                qWarning("The X11 connection broke");
                QFile reached(g_handlerPath);
                if (reached.open(QIODevice::WriteOnly))
                    reached.write("after the messages");
                reached.close();
                QCoreApplication::processEvents();
                std::_Exit(9);
            },
            testing::ExitedWithCode(1),
            testing::AllOf(testing::HasSubstr("ディスプレイとの接続が切れたため、終了します。"),
                           testing::Not(testing::HasSubstr("X11 connection broke")),
                           testing::Not(testing::HasSubstr("a debug line"))));
        EXPECT_TRUE(QFile::exists(g_savedPath));
        EXPECT_EQ(folder.Bytes(QStringLiteral("reached")), QByteArray(c.reached));
    }
    bool saved = false;
    InstallEndRequests({.quit = [] {}, .saveWithoutDisplay = [&saved] { saved = true; }});
    qWarning("a message while the display is there");
    QCoreApplication::processEvents();
    EXPECT_FALSE(saved);
    EXPECT_EQ(EndUnderWay(), EndCause::None);
}

// Standard error a pipe: what an end says is written once its save is made (a signal's quit, a
// lost display, a library's exit), and when the pipe's reader has gone the write fails and ends
// nothing (no SIGPIPE): the end goes on with its save and its status.
TEST_F(ProgramEndTest, AnEndSaysWhatItSaysAfterItsSaveAndAReaderGoneEndsNothing)
{
    enum Ending { Signal, LostDisplay, LibraryExit };
    const struct {
        const char* what;
        Ending ending;
        int status;
    } endings[] = {
        {"a signal's quit", Signal, 0},
        {"a lost display", LostDisplay, 1},
        {"a library's exit", LibraryExit, 3},
    };
    for (const auto& e : endings) {
        for (const bool readerGone : {false, true}) {
            SCOPED_TRACE(testing::Message() << e.what << (readerGone ? ", the pipe's reader gone" : ", a pipe"));
            TempFolder folder;
            g_savedPath = folder.Path("saved");
            EXPECT_EXIT(
                {
                    int pipe[2];
                    if (::pipe(pipe) != 0 || ::dup2(pipe[1], STDERR_FILENO) < 0)
                        std::_Exit(8);
                    if (readerGone)
                        ::close(pipe[0]);
                    static int reader;
                    reader = readerGone ? -1 : pipe[0];
                    // The save notes how many bytes standard error held by then.
                    static const auto save = [] {
                        int held = 0;
                        if (reader >= 0)
                            ::ioctl(reader, FIONREAD, &held);
                        QFile saved(g_savedPath);
                        if (saved.open(QIODevice::WriteOnly))
                            saved.write(QByteArray::number(held));
                    };
                    test_hooks::ResetEnd();
                    GuardEnd();
                    WatchEndRequests();
                    InstallEndRequests({.quit =
                                            [] {
                                                SayOnStandardError(QStringLiteral("メモの変更は保存されていません。"));
                                                save();
                                            },
                                        .saveWithoutDisplay = [] { save(); }});
                    SayOnStandardError(QStringLiteral("a word said before the end"));
                    switch (e.ending) {
                    case Signal:
                        std::raise(SIGTERM);
                        ProcessUntil([] { return QFile::exists(g_savedPath); });
                        std::exit(EndOfMain(0));
                    case LostDisplay:  // the toolkit's exit once its display has gone
                        test_hooks::StandInDisplayBroken(true);
                        std::exit(1);
                    case LibraryExit:
                        std::exit(3);
                    }
                },
                testing::ExitedWithCode(e.status), "");
            const QByteArray before = QByteArray::number(
                (QCoreApplication::applicationName() + QStringLiteral(": a word said before the end\n")).toLocal8Bit().size());
            EXPECT_EQ(folder.Bytes(QStringLiteral("saved")), readerGone ? QByteArray("0") : before)
                << "what standard error held at the save";
        }
    }
}

// A library's start-up code that puts its own handler of SIGTERM after the process's first
// instants does not take the signal from the program: main()'s guard keeps it again.
TEST_F(ProgramEndTest, TheGuardInMainKeepsTheSignalsALibraryTookInBetween)
{
    EXPECT_EXIT(
        {
            KeepEndSignals();
            std::signal(SIGTERM, SIG_DFL);  // a library's start-up code
            GuardEnd();
            QuitLog log;
            InstallEndRequests(log.Actions());
            std::raise(SIGTERM);
            std::_Exit(ProcessUntil([&] { return log.runs > 0; }) ? 5 : 6);
        },
        testing::ExitedWithCode(5), "");
}

// The session manager's connection has broken: the toolkit's watch of its socket, which would
// report the socket's end again and again, stops at its next turn without reporting it; the
// watches of other sockets go on.
TEST_F(ProgramEndTest, TheWatchOfABrokenSessionConnectionStops)
{
    WatchEndRequests();
    int broken[2];
    int other[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, broken), 0);
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, other), 0);
    int brokenTurns = 0;
    int otherTurns = 0;
    {
        QSocketNotifier brokenWatch(broken[0], QSocketNotifier::Read);
        QObject::connect(&brokenWatch, &QSocketNotifier::activated, [&] { ++brokenTurns; });
        QSocketNotifier otherWatch(other[0], QSocketNotifier::Read);
        QObject::connect(&otherWatch, &QSocketNotifier::activated, [&] {
            char byte;
            if (::read(other[0], &byte, 1) == 1)
                ++otherTurns;
        });
        ::close(broken[1]);  // the session manager has gone: the socket reads its end from now on
        test_hooks::SessionConnectionBroken(broken[0]);
        for (const int turn : {1, 2}) {
            ASSERT_EQ(::write(other[1], "x", 1), 1);
            ASSERT_TRUE(ProcessUntil([&] { return otherTurns == turn; }));
        }
        EXPECT_FALSE(brokenWatch.isEnabled());
        EXPECT_EQ(brokenTurns, 0);
    }
    for (const int fd : {broken[0], other[0], other[1]})
        ::close(fd);
}

// A socket of a broken session connection that is closed (the session library's own end of it, or
// a test's) is forgotten by a fresh start: a new socket given the same number, such as the pipe
// of the signals made by a later test, is watched as any other.
TEST_F(ProgramEndTest, AFreshStartForgetsTheSocketsOfBrokenSessionConnections)
{
    WatchEndRequests();
    int broken[2];
    int other[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, broken), 0);
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, other), 0);
    const int number = broken[0];
    test_hooks::SessionConnectionBroken(number);
    ::close(broken[0]);
    ::close(broken[1]);
    test_hooks::ResetEnd();
    int fresh[2];
    ASSERT_EQ(::pipe(fresh), 0);
    // The new pipe's reading end takes the number (the pipe may have been given it already).
    if (fresh[0] != number) {
        ASSERT_EQ(::dup2(fresh[0], number), number);
        ::close(fresh[0]);
    }
    int freshTurns = 0;
    int otherTurns = 0;
    {
        QSocketNotifier freshWatch(number, QSocketNotifier::Read);
        QObject::connect(&freshWatch, &QSocketNotifier::activated, [&] {
            char byte;
            if (::read(number, &byte, 1) == 1)
                ++freshTurns;
        });
        QSocketNotifier otherWatch(other[0], QSocketNotifier::Read);
        QObject::connect(&otherWatch, &QSocketNotifier::activated, [&] {
            char byte;
            if (::read(other[0], &byte, 1) == 1)
                ++otherTurns;
        });
        ASSERT_EQ(::write(fresh[1], "x", 1), 1);
        ASSERT_EQ(::write(other[1], "x", 1), 1);
        // Both are ready at one turn: once the other has been heard the new one has too.
        ASSERT_TRUE(ProcessUntil([&] { return otherTurns == 1; }));
        QCoreApplication::processEvents();
        EXPECT_TRUE(freshWatch.isEnabled());
        EXPECT_EQ(freshTurns, 1);
    }
    for (const int fd : {number, fresh[1], other[0], other[1]})
        ::close(fd);
}
