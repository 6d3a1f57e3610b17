// The memo window, its rich-edit wrapper and its window procedure: the wrapper's members, the
// keys of the procedure, change detection, the window's settings, layout, menus and close.
#include <QCloseEvent>
#include <QCursor>
#include <QElapsedTimer>
#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <vector>

#include "common/WindowHelpers.h"
#include "common/WindowMetrics.h"
#include "common/services/CommandServices.h"
#include "common/services/MemoServices.h"
#include "editing/FindReplace.h"
#include "mainwin/EditTarget.h"
#include "memo/MemoFixture.h"
#include "platform/shell/ProgramEnd.h"
#include "platform/ui/Screen.h"
#include "support/TempFolder.h"
#include "support/WaitLimit.h"
#include "support/WriteCalls.h"

using namespace platform::shell;

namespace {

QString U(const char16_t* s) { return QString::fromUtf16(s); }

// What the end of the program does with the memo, as the main window's close does it: the memo's
// question, then (the end not called off) its close; true when the memo stays open.
bool EndKeepsTheMemo()
{
    if (MemoHooks().KeepRichMemoOpen())
        return true;
    F_RichMemo* memo = F_RichMemoForm.Loaded();
    return memo && !platform::Unload(*memo);
}

}  // namespace

class MemoWindow : public MemoFixture {};

TEST_F(MemoWindow, AFreshMemo)
{
    F_RichMemo& memo = Open();
    EXPECT_EQ(memo.Caption(), QStringLiteral("メモ"));
    EXPECT_DOUBLE_EQ(memo.Width(), 9200);
    EXPECT_DOUBLE_EQ(memo.Height(), 6000);
    EXPECT_EQ(Memo().Font(), U(u"ＭＳ 明朝"));
    EXPECT_EQ(Memo().Size(), 20);
    EXPECT_EQ(Memo().Bold(), 0);
    EXPECT_EQ(Memo().Italic(), 0);
    EXPECT_EQ(Memo().BackColor(), 14737632);
    EXPECT_TRUE(Memo().FileName.isEmpty());
    EXPECT_EQ(Memo().Text(), QString());
    EXPECT_EQ(MemoOpen, 1);
    EXPECT_EQ(EditTarget, 2);
    EXPECT_EQ(Memo().Change_Flag(), 0);  // -1 at the load, taken as unchanged by the first paint
    // The box fills the client area.
    EXPECT_EQ(Memo().Width(), int(std::lround(memo.ScaleWidth())) / TwipsPerPixelX);
    EXPECT_EQ(Memo().Height(), int(std::lround(memo.ScaleHeight())) / TwipsPerPixelY);
}

// The timer that ends the busy look once the pointer moves rests while there is none, and while
// the pointer rests on a window of the program, whose next move wakes it.
TEST_F(MemoWindow, ItsTimerRestsWhileNothingMoves)
{
    F_RichMemo& memo = Open();
    memo.Show();
    QCoreApplication::processEvents();
    // On since the first activation (resting already when it has ticked meanwhile).
    ASSERT_TRUE(memo.Timer.Enabled() || memo.Timer.Resting());
    BusyCursor = 0;
    memo.Timer.Tick.Raise();
    EXPECT_TRUE(memo.Timer.Resting());
    // The busy look on, the pointer resting on the memo where it was noted.
    QWidget* editor = Editor();
    QCursor::setPos(editor->mapToGlobal(QPoint(20, 20)));
    QCoreApplication::processEvents();
    EXPECT_TRUE(memo.Timer.Enabled());
    CursorPos[0] = QCursor::pos().x();
    CursorPos[1] = QCursor::pos().y();
    SetFormBusyCursor(memo, 0);
    memo.Timer.Tick.Raise();
    EXPECT_EQ(BusyCursor, 1);
    EXPECT_TRUE(memo.Timer.Resting());
    // It moves: the timer wakes, and its tick ends the busy look.
    QCursor::setPos(editor->mapToGlobal(QPoint(30, 20)));
    QCoreApplication::processEvents();
    EXPECT_TRUE(memo.Timer.Enabled());
    memo.Timer.Tick.Raise();
    EXPECT_EQ(BusyCursor, 0);
    EXPECT_TRUE(memo.Timer.Resting());
}

TEST_F(MemoWindow, WrapperMembers)
{
    Open();
    C_RichEdit& m = Memo();
    m.SetText(QStringLiteral("abcdef"));
    m.SetSelStart(3);
    m.SetSelLength(2);
    EXPECT_EQ(m.SelText(), QStringLiteral("de"));
    m.SetSelLength(-5);  // the caret at 0, nothing selected
    EXPECT_EQ(m.SelStart(), 0);
    EXPECT_EQ(m.SelLength(), 0);
    m.SetSelStart(2);
    m.SetSelLength(0);
    EXPECT_EQ(m.SelStart(), 2);
    EXPECT_EQ(m.SelLength(), 0);

    // Only -1 is true.
    m.SetLocked(1);
    EXPECT_EQ(m.Locked(), 0);
    m.SetLocked(-1);
    EXPECT_EQ(m.Locked(), -1);
    m.SetLocked(0);

    // At 15 twips per pixel a size of 16 is a height of 240 twips and reads back 16.
    ASSERT_EQ(TwipsPerPixelX, 15);
    m.SetSelStart(0);
    m.SetSelLength(3);
    m.SetSelFontSize(16);
    EXPECT_EQ(m.Box()->SelCharFormat().twips, 240);
    EXPECT_EQ(m.SelFontSize(), 16);
    m.SetSelFontSize(-16);  // a character height from the font chooser
    EXPECT_EQ(m.SelFontSize(), 16);

    // A face name with leading blanks and more than 30 bytes is trimmed and cut whole.
    m.SetSelFont(QStringLiteral("  ") + QString(16, QChar(0x6F22)));
    EXPECT_EQ(m.SelFont(), QString(15, QChar(0x6F22)));

    EXPECT_EQ(m.LineFromChar(4), m.PosLine(4));
    EXPECT_EQ(m.TextRTF(), std::optional<QString>(m.Box()->TextRtf()));
    m.SetText(QString());
    EXPECT_EQ(m.Text(), QString());
    EXPECT_EQ(m.TextRTF(), std::optional<QString>(QString()));  // an empty memo has no rich text
}

TEST_F(MemoWindow, ClearWithoutASelection)
{
    Open();
    struct Case {
        const char* text;
        int start, length;
        const char* after;
    } cases[] = {
        {"abc", 1, 0, ""},      // nothing selected: the whole memo
        {"a", 1, 0, "a"},       // a one-character memo stays
        {"abcd", 1, 2, "ad"},   // a selection: only the selection
    };
    for (const Case& c : cases) {
        Memo().SetText(QString::fromLatin1(c.text));
        Memo().SetSelStart(c.start);
        Memo().SetSelLength(c.length);
        Memo().Clear();
        EXPECT_EQ(Memo().Text(), QString::fromLatin1(c.after)) << c.text;
    }
}

TEST_F(MemoWindow, TabAndShiftSpaceIndentShiftTabUnindentsBlanksOnly)
{
    Open();
    IndentNum = 1;  // steps of four blanks
    for (int16_t barUp : {1, 0}) {
        BarUp = barUp;  // whatever the main window's panel does
        Memo().SetText(QStringLiteral("x"));
        Memo().SetSelStart(1);
        Key(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        EXPECT_EQ(Memo().Text(), QStringLiteral("x    ")) << barUp;
    }
    ShiftKey(Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(Memo().Text(), QStringLiteral("x        "));

    // Unindent takes blanks before the caret, at most one step, and nothing else.
    struct Case {
        const char* text;
        int caret;
        int key;
        const char* after;
    } cases[] = {
        {"      ab", 6, Qt::Key_Backtab, "  ab"},
        {"  ab", 2, Qt::Key_Backtab, "ab"},
        {"total", 3, Qt::Key_Backtab, "total"},
        {"a   b", 4, Qt::Key_Backspace, "ab"},
        {"total", 5, Qt::Key_Backspace, "total"},
    };
    for (const Case& c : cases) {
        Memo().SetText(QString::fromLatin1(c.text));
        Memo().SetSelStart(c.caret);
        ShiftKey(c.key, c.key == Qt::Key_Backspace ? QStringLiteral("\b") : QStringLiteral("\t"));
        EXPECT_EQ(Memo().Text(), QString::fromLatin1(c.after)) << c.text;
    }
    // Plain Backspace and Space stay ordinary keys.
    Memo().SetText(QStringLiteral("ab"));
    Memo().SetSelStart(2);
    Key(Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    Key(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    EXPECT_EQ(Memo().Text(), QStringLiteral("a "));

    // With lines selected Tab indents every selected line.
    Memo().SetText(QStringLiteral("1\r\n2\r\n3"));
    Memo().SetSelStart(0);
    Memo().SetSelLength(5);
    Key(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    EXPECT_EQ(Memo().Text(), QStringLiteral("    1\r\n    2\r\n    3"));
    EXPECT_EQ(Memo().RePaint_Flag, 1);  // the changed lines are recoloured at the next click
}

TEST_F(MemoWindow, LockEnableAndChangeDetection)
{
    Open();
    Type(QStringLiteral("ab"));
    EXPECT_EQ(Memo().Change_Flag(), 1);
    Memo().SetChange_Flag(-1);  // as after a load
    Paint();
    EXPECT_EQ(Memo().Change_Flag(), 0);
    Type(QStringLiteral("c"));
    EXPECT_EQ(Memo().Change_Flag(), 1);

    // Locked drops typed characters only; the program's own text still goes in.
    Memo().SetLocked(-1);
    Type(QStringLiteral("d"));
    EXPECT_EQ(Memo().Text(), QStringLiteral("abc"));
    Memo().SetSelText(QStringLiteral("!"));
    EXPECT_EQ(Memo().Text(), QStringLiteral("abc!"));
    Memo().SetLocked(0);

    // Disabled: no typing, and the text members give nothing.
    Memo().SetEnabled(0);
    Type(QStringLiteral("e"));
    EXPECT_EQ(Memo().Text(), QString());
    EXPECT_EQ(Memo().SelStart(), 0);
    Memo().SetEnabled(-1);
    EXPECT_EQ(Memo().Text(), QStringLiteral("abc!"));
}

TEST_F(MemoWindow, DoubleClickSelectsTheLineAndTheRightButtonOpensThePopup)
{
    Open();
    Memo().SetText(QStringLiteral("first line\r\nsecond"));
    Memo().SetSelStart(3);
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton);
    Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton);
    EXPECT_EQ(Memo().SelText(), QStringLiteral("first line"));

    int popups = 0;
    platform::SetPopupMenuHandler([&](platform::Menu& menu) {
        ++popups;
        EXPECT_EQ(menu.Name(), QStringLiteral("PopUp6"));
    });
    Memo().SetSelStart(14);
    Mouse(QEvent::MouseButtonPress, Qt::RightButton, QPoint(2, 2));
    Mouse(QEvent::MouseButtonRelease, Qt::RightButton, QPoint(2, 2));
    platform::SetPopupMenuHandler(nullptr);
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(Memo().SelStart(), 14);  // the right button never moves the caret
}

TEST_F(MemoWindow, EditMenuItemsFollowTheText)
{
    F_RichMemo& memo = Open();
    memo.MnuEdit.Click.Raise();
    EXPECT_FALSE(memo.MnuCopy.Enabled());
    EXPECT_FALSE(memo.MnuAllSelect.Enabled());
    Memo().SetText(QStringLiteral("a\r\nb"));
    memo.MnuAllSelect.Click.Raise();
    memo.MnuEdit.Click.Raise();
    EXPECT_TRUE(memo.MnuCopy.Enabled());
    EXPECT_EQ(memo.MnuAllSelect.Caption(), U(u"選択の解除(&A)"));
    memo.MnuAllSelect.Click.Raise();  // collapses it again
    EXPECT_EQ(Memo().SelLength(), 0);
    memo.MnuEdit.Click.Raise();
    EXPECT_EQ(memo.MnuAllSelect.Caption(), U(u"すべて選択(&A)"));
}

TEST_F(MemoWindow, DecorationsOfTheSelection)
{
    F_RichMemo& memo = Open();
    Memo().SetText(QStringLiteral("word"));
    Memo().SetSelStart(0);
    Memo().SetSelLength(4);
    Memo().SetSelUnderLine(4);
    EXPECT_EQ(Memo().Box()->SelCharFormat().underline, 4);
    Memo().SelStrikeOut();
    EXPECT_TRUE(Memo().Box()->SelCharFormat().strike);
    Memo().SelUndecked();  // underline and strike-out go
    EXPECT_EQ(Memo().Box()->SelCharFormat().underline, 0);
    EXPECT_FALSE(Memo().Box()->SelCharFormat().strike);

    // The decoration items run the shared commands: 1 a solid line, 2 a broken one.
    QStringList ran;
    CommandHooks().MemoStrikeOut = [&] { ran << QStringLiteral("strike"); };
    CommandHooks().MemoUndecked = [&] { ran << QStringLiteral("undecked"); };
    CommandHooks().MemoUnderLine = [&](int16_t kind) { ran << QString::number(kind); };
    memo.MnuStrikeOut.Click.Raise();
    memo.MnuUnderLine0.Click.Raise();
    memo.MnuUnderLine1.Click.Raise();
    memo.MnuUndecked.Click.Raise();
    EXPECT_EQ(ran, (QStringList{QStringLiteral("strike"), QStringLiteral("1"), QStringLiteral("2"),
                                QStringLiteral("undecked")}));
}

TEST_F(MemoWindow, ResizeKeepsTwoHundredPixels)
{
    F_RichMemo& memo = Open();
    const int tpx = TwipsPerPixelX, tpy = TwipsPerPixelY;
    memo.Move(memo.Left(), memo.Top(), 150.0 * tpx, 300.0 * tpy);
    EXPECT_DOUBLE_EQ(memo.Width(), 200.0 * tpx);
    const int32_t boxWidth = Memo().Width();
    memo.Move(memo.Left(), memo.Top(), 150.0 * tpx, 150.0 * tpy);
    EXPECT_DOUBLE_EQ(memo.Width(), 150.0 * tpx);  // both at or below the minimum: left so
    EXPECT_EQ(Memo().Width(), boxWidth);
}

TEST_F(MemoWindow, SettingsAreKeptInRichMemo)
{
    {
        F_RichMemo& memo = Open();
        memo.Move(memo.Left(), memo.Top(), 7000, 5000);
        Memo().SetFont(QStringLiteral("ＭＳ ゴシック"), -16, -1, 0);
        Memo().SetBackColor(0x00FFEEDD);
        Memo().FileName = QStringLiteral("/tmp/x.rtf");
        CustomColors[3] = 0x123456;
        // The window's keys go into the file in one write.
        const WriteLog log;
        platform::Unload(memo);
        EXPECT_EQ(WriteLog::Replaced(), QStringList{PositionFile()});
    }
    QSettings ini(PositionFile(), QSettings::IniFormat);
    EXPECT_EQ(ini.value(QStringLiteral("RICHMEMO/Width")).toString(), QStringLiteral("7000"));
    EXPECT_EQ(ini.value(QStringLiteral("RICHMEMO/FontSize")).toString(), QStringLiteral("-16"));
    EXPECT_EQ(ini.value(QStringLiteral("RICHMEMO/FontBold")).toString(), QStringLiteral("1"));
    EXPECT_EQ(ini.value(QStringLiteral("RICHMEMO/BackColor")).toInt(), 0x00FFEEDD);
    EXPECT_EQ(MemoOpen, 0);

    platform::DestroyUnloadedForms();
    CustomColors[3] = 0;
    F_RichMemo& again = Open();
    EXPECT_DOUBLE_EQ(again.Width(), 7000);
    EXPECT_EQ(Memo().Font(), U(u"ＭＳ ゴシック"));
    EXPECT_EQ(Memo().Size(), -16);
    EXPECT_EQ(Memo().Bold(), -1);
    EXPECT_EQ(Memo().BackColor(), 0x00FFEEDD);
    EXPECT_EQ(CustomColors[3], 0x123456u);
    EXPECT_EQ(Memo().FileName, QStringLiteral("/tmp/x.rtf"));
    EXPECT_EQ(Memo().Text(), QString());  // the document itself is not loaded
}

TEST_F(MemoWindow, CloseWithUnsavedTextAsksAndCancelKeepsTheWindow)
{
    F_RichMemo& memo = Open();
    Type(QStringLiteral("keep me"));
    // Cancel: the window and its text stay.
    answers::PushMsgBox(vbCancel);
    EXPECT_FALSE(platform::Unload(memo));
    EXPECT_TRUE(F_RichMemoForm.Loaded());
    EXPECT_EQ(Memo().Text(), QStringLiteral("keep me"));
    // Yes, then a cancelled save dialog: still open.
    answers::PushMsgBox(vbYes);
    answers::PushSaveFile(std::nullopt);
    EXPECT_FALSE(platform::Unload(memo));
    EXPECT_EQ(MemoOpen, 1);
    // The end of the program asks the memo first and is called off.
    answers::PushMsgBox(vbCancel);
    EXPECT_TRUE(MemoHooks().KeepRichMemoOpen());
    // No: it closes without saving.
    answers::PushMsgBox(vbNo);
    EXPECT_TRUE(platform::Unload(memo));
    EXPECT_EQ(MemoOpen, 0);
    EXPECT_EQ(answers::Pending(), 0);
    EXPECT_EQ(MemoHooks().RichEditBox(), nullptr);  // the edit commands reach no closed memo
}

// The end of the program asks the memo's question before it closes the windows: answered (No, or
// Yes and saved), the memo's close that follows asks nothing more; a close of the memo's own
// later asks again.
TEST_F(MemoWindow, TheEndAsksTheCloseQuestionOnce)
{
    TempFolder folder;
    for (const int answer : {vbNo, vbYes}) {
        SCOPED_TRACE(answer == vbNo ? "no" : "yes");
        F_RichMemo& memo = Open();
        Type(QStringLiteral("asked once"));
        answers::Clear();
        answers::PushMsgBox(answer);
        if (answer == vbYes)
            answers::PushSaveFile(platform::shell::FileChoice{folder.Path("asked.txt"), 1});
        EXPECT_FALSE(MemoHooks().KeepRichMemoOpen());
        EXPECT_EQ(MemoOpen, 1);
        EXPECT_TRUE(platform::Unload(memo));
        EXPECT_EQ(std::count_if(answers::Log().begin(), answers::Log().end(),
                                [](const answers::Request& r) { return r.kind == answers::Kind::MessageBox; }),
                  1);
        EXPECT_EQ(answers::Pending(), 0);
        platform::DestroyUnloadedForms();
    }
    EXPECT_EQ(folder.Bytes("asked.txt"), "asked once\r\n");
    // Once the memo has closed, its next close asks again.
    F_RichMemo& memo = Open();
    Type(QStringLiteral("asked again"));
    answers::Clear();
    answers::PushMsgBox(vbNo);
    EXPECT_FALSE(MemoHooks().KeepRichMemoOpen());
    answers::PushMsgBox(vbCancel);
    EXPECT_TRUE(platform::Unload(memo)) << "answered by the end's question";
    EXPECT_EQ(answers::Pending(), 1);
    answers::Clear();
}

// When the program ends with nobody to answer (a signal, the session's end), the end of the
// program closes the memo without asking, and says on standard error that its changes were not
// kept, naming the document when it has a name.
TEST_F(MemoWindow, AnUnattendedEndClosesTheMemoWithoutAsking)
{
    for (const char* name : {"", "/tmp/plan.txt"}) {
        SCOPED_TRACE(name);
        Open();
        Type(QStringLiteral("not kept"));
        Memo().FileName = QString::fromUtf8(name);
        answers::Clear();
        bool kept = true;
        testing::internal::CaptureStderr();
        platform::shell::test_hooks::RequestEnd(platform::shell::EndCause::Signal,
                                                {[&] { kept = EndKeepsTheMemo(); }, {}});
        QElapsedTimer clock;
        clock.start();
        while (kept && clock.elapsed() < kWaitLimitMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        const QString said = QString::fromLocal8Bit(testing::internal::GetCapturedStderr());
        platform::shell::test_hooks::RequestEnd(platform::shell::EndCause::None);
        EXPECT_FALSE(F_RichMemoForm.Loaded());
        EXPECT_TRUE(answers::Log().empty());
        EXPECT_EQ(said, QCoreApplication::applicationName() +
                            (*name ? QStringLiteral(": メモ[/tmp/plan.txt]の変更は保存されていません。\n")
                                   : QStringLiteral(": メモの変更は保存されていません。\n")));
    }
}

// A quit that code of the program asks for (QCoreApplication::quit()) is the program's own quit,
// not the session's end: the memo asks about its unsaved text as at its user's quit, and Cancel
// keeps it. A signal after that still ends the program, unattended.
TEST_F(MemoWindow, AQuitOfTheProgramsOwnAsksAboutTheMemosText)
{
    Open();
    Type(QStringLiteral("keep me?"));
    answers::Clear();
    answers::PushMsgBox(vbCancel);
    std::vector<bool> quits;  // each quit run: whether it kept the memo open
    const auto quit = [&] {
        quits.push_back(EndKeepsTheMemo());
        if (!quits.back() || quits.size() > 1)
            QCoreApplication::exit(0);
    };
    platform::shell::InstallEndRequests({.quit = quit});
    QTimer::singleShot(0, [] { QCoreApplication::quit(); });
    QTimer limit;
    QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    limit.start(kWaitLimitMs);
    // Called off: the program runs on until the signal.
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            if (quits == std::vector<bool>{true})
                std::raise(SIGTERM);
        });
    });
    testing::internal::CaptureStderr();
    const int status = QCoreApplication::exec();
    const QString said = QString::fromLocal8Bit(testing::internal::GetCapturedStderr());
    platform::shell::test_hooks::RequestEnd(platform::shell::EndCause::None);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(quits, (std::vector<bool>{true, false}));
    ASSERT_EQ(answers::Log().size(), 1u);
    EXPECT_EQ(answers::Log()[0].text, QStringLiteral("データが変更されました。保存しますか？"));
    EXPECT_FALSE(F_RichMemoForm.Loaded());
    // What the program said (the offscreen platform says things of its own).
    const QString program = QCoreApplication::applicationName() + QStringLiteral(": ");
    EXPECT_EQ(said.split(u'\n').filter(program).join(u'\n'), program + QStringLiteral("メモの変更は保存されていません。"));
}

// At a logout the memo's unsaved text is asked about as at its close, where the session manager
// lets the user be asked: Yes saves, Cancel calls the end off, No leaves the text unsaved and the
// end that follows says nothing more of it, unless the text or its formats changed since. Where
// nobody may be asked, and when a lost display ends the program, the end says that the text was
// not kept.
TEST_F(MemoWindow, TheSessionsEndAsksAboutUnsavedText)
{
    const QString notKept = QCoreApplication::applicationName() + QStringLiteral(": メモの変更は保存されていません。\n");
    const struct {
        const char* name;
        bool mayAsk;
        int answer;
        const char* since;  // typed since the answer: a key, or a strike-out of the text
        bool calledOff;
        bool saidAtTheEnd;
    } cases[] = {
        {"nobody may be asked", false, 0, "", false, true},
        {"no", true, vbNo, "", false, false},
        {"no, then typed on", true, vbNo, "key", false, true},
        {"no, then struck out", true, vbNo, "strike-out", false, true},
        {"cancel", true, vbCancel, "", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        F_RichMemo& memo = Open();
        Type(QStringLiteral("abc"));
        answers::Clear();
        if (c.answer != 0)
            answers::PushMsgBox(c.answer);
        bool asked = false;
        EXPECT_EQ(MemoHooks().AskAboutUnsavedText([&] {
            asked = true;
            return c.mayAsk;
        }),
                  c.calledOff);
        EXPECT_TRUE(asked);
        EXPECT_EQ(answers::Log().size(), c.mayAsk ? 1u : 0u);
        if (c.mayAsk) {
            EXPECT_EQ(answers::Log()[0].text, QStringLiteral("データが変更されました。保存しますか？"));
        }
        if (std::string(c.since) == "key")
            Type(QStringLiteral("d"));
        if (std::string(c.since) == "strike-out") {
            Key(Qt::Key_Home);
            Key(Qt::Key_End, Qt::ShiftModifier);
            memo.MnuStrikeOut.Click.Raise();
        }
        testing::internal::CaptureStderr();
        MemoHooks().SayUnsavedTextNotKept();  // a lost display
        EXPECT_EQ(QString::fromLocal8Bit(testing::internal::GetCapturedStderr()), c.saidAtTheEnd ? notKept : QString());
        answers::PushMsgBox(vbNo);
        EXPECT_TRUE(platform::Unload(memo));
    }
    // Yes saves the text, and the end has nothing to say.
    Open();
    Type(QStringLiteral("abc"));
    TempFolder folder;
    answers::PushMsgBox(vbYes);
    answers::PushSaveFile(FileChoice{folder.Path("memo.txt"), 1});
    EXPECT_FALSE(MemoHooks().AskAboutUnsavedText([] { return true; }));
    EXPECT_EQ(Memo().Change_Flag(), 0);
    testing::internal::CaptureStderr();
    MemoHooks().SayUnsavedTextNotKept();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Nothing unsaved: nobody is even asked whether the user may be asked.
    EXPECT_FALSE(MemoHooks().AskAboutUnsavedText([] {
        ADD_FAILURE() << "asked whether the user may be asked";
        return true;
    }));
}

// A key typed just before the window's close, handled in one go with it, changed the text though
// no paint came between them: the close box asks about the text, and so does the end of the
// program before it closes the windows; an end nobody attends says that the change was not kept.
// Without a key, nothing is asked.
TEST_F(MemoWindow, AKeyTypedRightBeforeTheCloseIsAChange)
{
    const auto typeUnpainted = [] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(Editor(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(Editor(), &release);
    };
    const auto questions = [] {
        return std::count_if(answers::Log().begin(), answers::Log().end(),
                             [](const answers::Request& r) { return r.kind == answers::Kind::MessageBox; });
    };
    for (const bool typed : {true, false}) {
        SCOPED_TRACE(typed ? "a typed" : "nothing typed");
        {
            SCOPED_TRACE("the close box");
            F_RichMemo& memo = Open();
            answers::Clear();
            if (typed)
                typeUnpainted();
            answers::PushMsgBox(vbCancel);
            QCloseEvent close;
            QCoreApplication::sendEvent(memo.Widget(), &close);
            EXPECT_EQ(questions(), typed ? 1 : 0);
            EXPECT_EQ(F_RichMemoForm.Loaded() != nullptr, typed) << "Cancel keeps the window";
            if (typed) {
                EXPECT_EQ(Memo().Text(), QStringLiteral("a"));
                answers::PushMsgBox(vbNo);
                EXPECT_TRUE(platform::Unload(memo));
            }
            platform::DestroyUnloadedForms();
        }
        {
            SCOPED_TRACE("the end's question");
            Open();
            answers::Clear();
            if (typed)
                typeUnpainted();
            answers::PushMsgBox(vbCancel);
            EXPECT_EQ(MemoHooks().KeepRichMemoOpen(), typed);
            EXPECT_EQ(questions(), typed ? 1 : 0);
            CloseUnasked();
            platform::DestroyUnloadedForms();
        }
        {
            SCOPED_TRACE("an end nobody attends");
            Open();
            if (typed)
                typeUnpainted();
            testing::internal::CaptureStderr();
            MemoHooks().SayUnsavedTextNotKept();
            EXPECT_EQ(QString::fromLocal8Bit(testing::internal::GetCapturedStderr()),
                      typed ? QCoreApplication::applicationName() + QStringLiteral(": メモの変更は保存されていません。\n")
                            : QString());
            CloseUnasked();
            platform::DestroyUnloadedForms();
        }
    }
    answers::Clear();
}

TEST_F(MemoWindow, CloseWithoutChangesOrTextAsksNothing)
{
    F_RichMemo& memo = Open();
    Type(QStringLiteral("x"));
    Key(Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    EXPECT_EQ(Memo().Change_Flag(), 1);
    EXPECT_TRUE(platform::Unload(memo));  // changed but empty
    const size_t asked = answers::Log().size();
    EXPECT_EQ(asked, 0u);
}

namespace {

// Replace-all in the memo goes match by match, so the formatting stays, and one undo takes all
// of it back.
TEST_F(MemoWindow, ReplaceAllIsOneUndoStep)
{
    Open();
    Memo().SetText(QStringLiteral("rate 1\r\nrate 2\r\nrate 3"));
    Memo().Box()->SetSel(0, 0);
    EXPECT_EQ(ReplaceAllText(Memo(), FindRequest{QStringLiteral("rate"), QStringLiteral("taxrate"), false}), 3);
    EXPECT_EQ(Memo().Text(), QStringLiteral("taxrate 1\r\ntaxrate 2\r\ntaxrate 3"));
    ASSERT_TRUE(Memo().Box()->Undo());
    EXPECT_EQ(Memo().Text(), QStringLiteral("rate 1\r\nrate 2\r\nrate 3"));
}

}  // namespace
