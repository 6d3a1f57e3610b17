// Forms: loading on first touch, unloading from their own handlers, geometry in twips, the
// event boundary, mouse events, control arrays, combo boxes, menus and timers.
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QWidget>
#include <QWindow>
#include <QAction>
#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "platform/ui/ComboBox.h"
#include "platform/ui/ControlArray.h"
#include "platform/ui/Form.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Label.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/Timer.h"
#include "support/QStringPrinting.h"

using namespace platform;

namespace {

int g_built = 0;
int g_destroyed = 0;
std::vector<QString> g_log;

class SampleForm : public Form {
public:
    SampleForm() : Form(QStringLiteral("SampleForm"))
    {
        ++g_built;
        Load.Bind(this, &SampleForm::Form_Load);
        QueryUnload.Bind(this, &SampleForm::Form_QueryUnload);
        Unload.Bind(this, &SampleForm::Form_Unload);
        LblClose.Click.Bind(this, &SampleForm::LblClose_Click);
        LblClose.Move(0, 0, 1500, 300);
        Lbl.Bind(&Label::Click, this, &SampleForm::Lbl_Click);
    }
    ~SampleForm() override { ++g_destroyed; }

    void Form_Load() { g_log.push_back(QStringLiteral("Load ") + Caption()); }
    void Form_QueryUnload(int16_t& cancel, int16_t mode)
    {
        g_log.push_back(QStringLiteral("QueryUnload %1").arg(mode));
        cancel = refuse ? 1 : 0;
    }
    void Form_Unload(int16_t&) { g_log.push_back(QStringLiteral("Unload")); }
    void LblClose_Click();
    void Lbl_Click(int16_t index) { g_log.push_back(QStringLiteral("Lbl %1").arg(index)); }

    bool refuse = false;
    Label LblClose{this, QStringLiteral("LblClose")};
    ControlArray<Label> Lbl{this, QStringLiteral("Lbl"), {0, 1, 3}};
};

FormRef<SampleForm> Sample;

void SampleForm::LblClose_Click()
{
    g_log.push_back(QStringLiteral("Click"));
    platform::Unload(Sample);
    // The handler goes on after the unload: the form and its controls are still there.
    LblClose.SetCaption(QStringLiteral("closed"));
    g_log.push_back(QStringLiteral("after ") + LblClose.Caption());
}

void SendMouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, QPoint pos)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

}  // namespace

TEST(FormLife, LoadedOnFirstTouchAndOnlyOnce)
{
    EXPECT_FALSE(Sample.IsLoaded());
    Sample->SetCaption(QStringLiteral("x"));  // the first touch builds the form and raises Load
    EXPECT_TRUE(Sample.IsLoaded());
    EXPECT_EQ(g_built, 1);
    Sample->LblClose.SetCaption(QStringLiteral("y"));
    EXPECT_EQ(g_built, 1);
    EXPECT_EQ(g_log, std::vector<QString>{QStringLiteral("Load ")});
}

TEST(FormLife, UnloadFromItsOwnClickHandler)
{
    SampleForm& f = Load(Sample);
    f.Show();
    g_log.clear();
    QWidget* w = f.LblClose.Widget();
    SendMouse(w, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(3, 3));
    SendMouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(3, 3));
    const std::vector<QString> expected = {QStringLiteral("Click"), QStringLiteral("QueryUnload 1"),
                                           QStringLiteral("Unload"), QStringLiteral("after closed")};
    EXPECT_EQ(g_log, expected);
    EXPECT_FALSE(Sample.IsLoaded());
    EXPECT_FALSE(f.IsLoaded());
    EXPECT_FALSE(f.Visible());
    EXPECT_EQ(g_destroyed, 0);
    QCoreApplication::processEvents();  // destroyed once no handler runs
    EXPECT_EQ(g_destroyed, 1);
    // Touching it again loads a new form from its design.
    EXPECT_EQ(Sample->LblClose.Caption(), QString());
    EXPECT_EQ(g_built, 2);
}

TEST(FormLife, QueryUnloadMayCancel)
{
    Sample->refuse = true;
    EXPECT_FALSE(Unload(Sample));
    EXPECT_TRUE(Sample.IsLoaded());
    Sample->refuse = false;
    EXPECT_TRUE(Unload(Sample));
    EXPECT_FALSE(Unload(Sample));  // unloading a form that is not loaded does nothing
}

TEST(FormLife, CloseButtonAsksWithControlMenuMode)
{
    Sample->Show();
    g_log.clear();
    Sample->Widget()->close();
    ASSERT_FALSE(g_log.empty());
    EXPECT_EQ(g_log.front(), QStringLiteral("QueryUnload 0"));
    EXPECT_FALSE(Sample.IsLoaded());
}

TEST(FormLife, HandlerExceptionsStopAtTheEventBoundary)
{
    SampleForm f;
    int after = 0;
    f.LblClose.DblClick.Bind([] { throw std::runtime_error("boom"); });
    f.LblClose.DblClick.Raise();
    f.LblClose.Click.Bind([&] { ++after; });
    f.LblClose.Click.Raise();
    EXPECT_EQ(after, 1);
    EXPECT_EQ(EventDepth(), 0);
}

// A window's place and size are whole twips (halves to even); a control keeps the twips assigned.
TEST(FormGeometry, WindowInWholeTwipsControlsAsAssignedAndResizeOnlyOnChange)
{
    SampleForm f;
    int resizes = 0;
    f.Resize.Bind([&] { ++resizes; });
    f.Move(150.5, 300.25, 6007.5, 4500);
    EXPECT_EQ(resizes, 1);
    EXPECT_DOUBLE_EQ(f.Left(), 150.0);
    EXPECT_DOUBLE_EQ(f.Top(), 300.0);
    EXPECT_DOUBLE_EQ(f.Width(), 6008.0);
    f.SetWidth(6007.6);
    f.SetLeft(10);
    EXPECT_EQ(resizes, 1);
    f.SetHeight(3000);
    EXPECT_EQ(resizes, 2);
    EXPECT_DOUBLE_EQ(f.ScaleHeight() + f.NonClientHeightPixels() * 15.0, 3000.0);

    f.LblClose.Move(14.2, 0, 1000.7, 200);
    EXPECT_DOUBLE_EQ(f.LblClose.Left(), 14.2);
    EXPECT_DOUBLE_EQ(f.LblClose.Width(), 1000.7);
    EXPECT_EQ(f.LblClose.Widget()->width(), 67);
    f.LblClose.SetWidth(-5);  // refused
    EXPECT_DOUBLE_EQ(f.LblClose.Width(), 1000.7);
}

TEST(FormGeometry, HiddenControlKeepsItsOwnVisibleAndEnabled)
{
    SampleForm f;
    f.LblClose.SetVisible(true);
    EXPECT_TRUE(f.LblClose.Visible());
    EXPECT_FALSE(f.Visible());
    f.LblClose.SetEnabled(true);
    EXPECT_TRUE(f.LblClose.Enabled());
}

TEST(FormMouse, DoubleClickOrderAndArguments)
{
    SampleForm f;
    f.Show();
    std::vector<QString> log;
    Label& l = f.LblClose;
    l.MouseDown.Bind([&](int16_t b, int16_t s, double x, double y) {
        log.push_back(QStringLiteral("down %1 %2 %3 %4").arg(b).arg(s).arg(x).arg(y));
    });
    l.MouseUp.Bind([&](int16_t b, int16_t, double, double) { log.push_back(QStringLiteral("up %1").arg(b)); });
    l.Click.Bind([&] { log.push_back(QStringLiteral("click")); });
    l.DblClick.Bind([&] { log.push_back(QStringLiteral("dblclick")); });
    QWidget* w = l.Widget();
    SendMouse(w, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(4, 2));
    SendMouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(4, 2));
    SendMouse(w, QEvent::MouseButtonDblClick, Qt::LeftButton, QPoint(4, 2));
    SendMouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(4, 2));
    SendMouse(w, QEvent::MouseButtonPress, Qt::RightButton, QPoint(1, 1));
    SendMouse(w, QEvent::MouseButtonRelease, Qt::RightButton, QPoint(1, 1));
    const std::vector<QString> expected = {
        QStringLiteral("down 1 0 60 30"), QStringLiteral("up 1"), QStringLiteral("click"),
        QStringLiteral("dblclick"),       QStringLiteral("up 1"), QStringLiteral("down 2 0 15 15"),
        QStringLiteral("up 2"),           QStringLiteral("click"),
    };
    EXPECT_EQ(log, expected);
}

TEST(FormControlArrays, HandlersGetTheIndex)
{
    SampleForm f;
    g_log.clear();
    EXPECT_EQ(f.Lbl.Count(), 3);
    EXPECT_EQ(f.Lbl.UBound(), 3);
    EXPECT_FALSE(f.Lbl.Exists(2));
    f.Lbl[3].Click.Raise();
    f.Lbl.Load(7).Click.Raise();  // loaded later, bound all the same
    f.Lbl[2].Click.Raise();       // no such element: a detached stand-in, bound to nothing
    EXPECT_EQ(g_log, (std::vector<QString>{QStringLiteral("Lbl 3"), QStringLiteral("Lbl 7")}));
    EXPECT_EQ(f.Lbl[7].Index(), 7);
    EXPECT_EQ(f.Lbl[7].Name(), QStringLiteral("Lbl"));
    EXPECT_FALSE(f.Lbl.Exists(2));
}

namespace {
class ComboForm : public Form {
public:
    ComboForm() { Cbo.Move(0, 0, 2000, 300); }
    ComboBox Cbo{this, QStringLiteral("Cbo")};
    ComboBox CboList{this, QStringLiteral("CboList"), ComboDropDownList};
};
}  // namespace

TEST(ComboBoxValues, ListIndexSetInCodeRaisesClick)
{
    ComboForm f;
    int clicks = 0;
    f.CboList.Click.Bind([&] { ++clicks; });
    for (const char* item : {"b", "c"})
        f.CboList.AddItem(QString::fromLatin1(item));
    f.CboList.AddItem(QStringLiteral("a"), 0);
    EXPECT_EQ(f.CboList.ListIndex(), -1);  // adding never selects
    EXPECT_EQ(f.CboList.List(0), QStringLiteral("a"));
    EXPECT_TRUE(f.CboList.SetListIndex(2));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(f.CboList.Text(), QStringLiteral("c"));
    EXPECT_TRUE(f.CboList.SetListIndex(2));  // unchanged: no Click
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(f.CboList.SetListIndex(3));  // outside the list: refused
    EXPECT_EQ(f.CboList.ListIndex(), 2);
    f.CboList.SetText(QStringLiteral("b"));
    EXPECT_EQ(f.CboList.ListIndex(), 1);
    EXPECT_EQ(clicks, 2);
    f.CboList.RemoveItem(1);
    EXPECT_EQ(f.CboList.ListIndex(), -1);
    EXPECT_EQ(f.CboList.ListCount(), 2);
}

TEST(ComboBoxValues, TheHeightFollowsTheFont)
{
    ComboForm f;
    const double small = f.Cbo.Height();
    EXPECT_GT(small, 0);
    f.Cbo.SetHeight(small * 5);  // refused: the font sets the height
    EXPECT_EQ(f.Cbo.Height(), small);
    f.Cbo.SetFontSize(28);
    EXPECT_GT(f.Cbo.Height(), small);
    EXPECT_EQ(f.Cbo.Width(), 2000);
}

TEST(ComboBoxValues, TheBoxIsOneWholeLineOfItsFontInItsFrame)
{
    ComboForm f;
    f.Show();
    f.Cbo.SetFontName(QStringLiteral("ＭＳ 明朝"));
    f.Cbo.AddItem(QStringLiteral("Cos"));
    f.Cbo.SetListIndex(0);
    auto* combo = qobject_cast<QComboBox*>(f.Cbo.Widget());
    ASSERT_NE(combo, nullptr);
    for (const double points : {6.0, 8.0, 9.75, 14.25, 28.0}) {
        SCOPED_TRACE(points);
        f.Cbo.SetFontSize(points);
        QCoreApplication::processEvents();
        const int line = combo->lineEdit()->fontMetrics().height();
        // The text shows whole, and the frame around it is as narrow as a Windows combo box's,
        // so that boxes stacked a line and a frame apart, as a small window stacks them, do not
        // cover each other.
        EXPECT_GE(combo->lineEdit()->height(), line);
        EXPECT_LE(combo->height(), line + 6);
        EXPECT_EQ(combo->height(), int(std::lround(f.Cbo.Height() / Screen::TwipsPerPixelY())));
    }
}

TEST(ComboBoxValues, ArrowKeysRaiseClickUnlessLocked)
{
    ComboForm f;
    int clicks = 0;
    f.Cbo.Click.Bind([&] { ++clicks; });
    f.Cbo.AddItem(QStringLiteral("x"));
    f.Cbo.AddItem(QStringLiteral("y"));
    f.Cbo.SetListIndex(0);
    clicks = 0;
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(f.Cbo.Widget(), &down);
    EXPECT_EQ(f.Cbo.ListIndex(), 1);
    EXPECT_EQ(f.Cbo.Text(), QStringLiteral("y"));
    EXPECT_EQ(clicks, 1);
    f.Cbo.SetLocked(true);
    int keyDowns = 0;
    f.Cbo.KeyDown.Bind([&](int16_t&, int16_t) { ++keyDowns; });
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QCoreApplication::sendEvent(f.Cbo.Widget(), &up);
    EXPECT_EQ(keyDowns, 1);
    EXPECT_EQ(f.Cbo.ListIndex(), 1);
    EXPECT_EQ(clicks, 1);
}

TEST(ComboBoxValues, LeavingTheTextPartPicksNothing)
{
    ComboForm f;
    int clicks = 0;
    f.Cbo.Click.Bind([&] { ++clicks; });
    f.Cbo.AddItem(QStringLiteral("x"));
    f.Cbo.AddItem(QStringLiteral("y"));
    f.Cbo.SetText(QStringLiteral("y"));
    // The list's own current row differs from the selection, as after a pick whose handler
    // reordered the items; then the focus leaves the text part.
    auto* combo = qobject_cast<QComboBox*>(f.Cbo.Widget());
    ASSERT_NE(combo, nullptr);
    combo->view()->setCurrentIndex(combo->model()->index(0, 0));
    emit combo->lineEdit()->editingFinished();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(f.Cbo.ListIndex(), -1);
    EXPECT_EQ(f.Cbo.Text(), QStringLiteral("y"));
}

TEST(ComboBoxValues, TypingAndCodeRaiseChange)
{
    ComboForm f;
    int changes = 0;
    f.Cbo.Change.Bind([&] { ++changes; });
    f.Cbo.SetText(QStringLiteral("ab"));
    EXPECT_EQ(changes, 1);
    f.Cbo.SetSelStart(2);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
    QCoreApplication::sendEvent(f.Cbo.Widget(), &key);
    EXPECT_EQ(f.Cbo.Text(), QStringLiteral("abc"));
    EXPECT_EQ(changes, 2);
    f.Cbo.SetSelStart(0);
    f.Cbo.SetSelLength(2);
    EXPECT_EQ(f.Cbo.SelText(), QStringLiteral("ab"));
}

namespace {
class MenuForm : public Form {
public:
    MenuForm()
    {
        MnuEdit.SetCaption(QStringLiteral("編集(&E)"));
        MnuCopy.SetCaption(QStringLiteral("コピー(&C)"));
        MnuCopy.SetShortcut(QStringLiteral("Ctrl+C"));
        MnuTop.SetCaption(QStringLiteral("最前面(&T)"));
        MnuPopup.SetVisible(false);
        MnuPick.SetCaption(QStringLiteral("選択"));
        Txt.Move(0, 0, 3000, 1000);
    }
    Menu MnuEdit{this, QStringLiteral("MnuEdit")};
    Menu MnuCopy{&MnuEdit, QStringLiteral("MnuCopy")};
    Menu MnuTop{&MnuEdit, QStringLiteral("MnuTop")};
    Menu MnuPopup{this, QStringLiteral("MnuPopup")};
    Menu MnuPick{&MnuPopup, QStringLiteral("MnuPick")};
    ControlArray<Menu> MnuReport{&MnuPopup, QStringLiteral("MnuReport"), 0, 2};
    TextBox Txt{this, QStringLiteral("Txt"), true};
};
}  // namespace

TEST(Menus, ShortcutRunsTheItemBeforeTheFocusedBox)
{
    MenuForm f;
    int copies = 0, keys = 0;
    f.MnuCopy.Click.Bind([&] { ++copies; });
    f.Txt.KeyDown.Bind([&](int16_t&, int16_t) { ++keys; });
    QKeyEvent ctrlC(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
    QCoreApplication::sendEvent(f.Txt.Widget(), &ctrlC);
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(keys, 0);
    f.MnuEdit.SetEnabled(false);  // a disabled menu disables the shortcuts below it
    QCoreApplication::sendEvent(f.Txt.Widget(), &ctrlC);
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(keys, 1);
}

TEST(Menus, ShortcutOfAnItemWithoutHandlerReachesTheBox)
{
    MenuForm f;
    int keys = 0;
    f.Txt.KeyDown.Bind([&](int16_t&, int16_t) { ++keys; });
    QKeyEvent ctrlC(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
    QCoreApplication::sendEvent(f.Txt.Widget(), &ctrlC);
    EXPECT_EQ(keys, 1);
}

TEST(Menus, PopupMenuRunsTheChosenItemAndDoesNotToggleChecks)
{
    MenuForm f;
    std::vector<QString> log;
    f.MnuPopup.Click.Bind([&] { log.push_back(QStringLiteral("open")); });
    f.MnuReport[1].Click.Bind([&] { log.push_back(QStringLiteral("report 1")); });
    f.MnuReport[1].SetChecked(true);
    SetPopupMenuHandler([&](Menu& m) {
        log.push_back(QStringLiteral("shown ") + m.Name());
        m.Items()[2]->Click.Raise();  // after MnuPick and MnuReport(0)
    });
    f.PopupMenu(f.MnuPopup);
    log.push_back(QStringLiteral("back"));
    SetPopupMenuHandler(nullptr);
    const std::vector<QString> expected = {QStringLiteral("open"), QStringLiteral("shown MnuPopup"),
                                           QStringLiteral("report 1"), QStringLiteral("back")};
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(f.MnuReport[1].Checked());
    EXPECT_EQ(f.MnuReport[2].EventSourceName(), QStringLiteral("MnuReport(2)"));
}

TEST(Menus, AnUncheckedItemLooksTheSameWhetherOrNotItWasCheckedBefore)
{
    MenuForm f;
    QMenu* menu = f.MnuEdit.SubMenu();
    ASSERT_NE(menu, nullptr);
    auto look = [menu] {
        menu->adjustSize();
        return menu->grab().toImage();
    };
    const QImage neverChecked = look();
    f.MnuTop.SetChecked(true);
    EXPECT_NE(look(), neverChecked) << "a checked item shows its mark";
    f.MnuTop.SetChecked(false);
    EXPECT_EQ(look(), neverChecked) << "unchecked, it looks as before it was ever checked";
    for (QAction* action : menu->actions())
        EXPECT_FALSE(action->isChecked());
}

TEST(Menus, MenuBarShownWhileATopLevelMenuIsVisible)
{
    MenuForm f;
    f.Move(0, 0, 6000, 4000);
    const double withBar = f.ScaleHeight();
    int resizes = 0;
    f.Resize.Bind([&] { ++resizes; });
    f.MnuEdit.SetVisible(false);
    EXPECT_GT(f.ScaleHeight(), withBar);
    EXPECT_EQ(resizes, 1);
    EXPECT_DOUBLE_EQ(f.Height(), 4000);
    f.MnuEdit.SetVisible(true);
    EXPECT_DOUBLE_EQ(f.ScaleHeight(), withBar);
}

TEST(Menus, DashCaptionIsABareSeparatorLine)
{
    MenuForm f;
    f.MnuTop.SetCaption(QStringLiteral("-"));
    int separators = 0;
    for (QAction* action : f.Widget()->findChildren<QAction*>()) {
        EXPECT_NE(action->text(), QStringLiteral("-"));
        if (action->isSeparator()) {
            ++separators;
            EXPECT_TRUE(action->text().isEmpty());
        }
    }
    EXPECT_EQ(separators, 1);
    f.MnuTop.SetCaption(QStringLiteral("最前面(&T)"));
    for (QAction* action : f.Widget()->findChildren<QAction*>())
        EXPECT_FALSE(action->isSeparator());
}

TEST(Menus, ShortcutTexts)
{
    struct Case {
        const char* text;
        int16_t key, shift;
    } cases[] = {{"Ctrl+B", 66, 2}, {"F3", 114, 0}, {"Shift+Del", 46, 1}, {"Ctrl+Shift+Z", 90, 3},
                 {"Ctrl+Ins", 45, 2}, {"Alt+1", 49, 4}};
    for (const Case& c : cases) {
        int16_t key = 0, shift = 0;
        EXPECT_TRUE(ParseShortcut(QString::fromLatin1(c.text), key, shift)) << c.text;
        EXPECT_EQ(key, c.key) << c.text;
        EXPECT_EQ(shift, c.shift) << c.text;
    }
    int16_t key = 0, shift = 0;
    EXPECT_FALSE(ParseShortcut(QStringLiteral("Hyper+Q"), key, shift));
}

TEST(Timers, OneShotArmedAgainBeforeItFiresRunsOnce)
{
    SampleForm f;
    Timer t(&f, QStringLiteral("TimerCtrl"));
    t.SetEnabled(false);
    QElapsedTimer clock;
    clock.start();
    int ticks = 0;
    qint64 tickedAt = -1;
    t.Tick.Bind([&] {
        ++ticks;
        tickedAt = clock.elapsed();
        t.SetEnabled(false);  // used once
    });
    auto arm = [&] {
        t.SetInterval(60);
        t.SetEnabled(true);
    };
    arm();
    while (clock.elapsed() < 20)
        QCoreApplication::processEvents();
    const qint64 rearmedAt = clock.elapsed();
    arm();  // a later call replaces the pending one
    while (clock.elapsed() < rearmedAt + 300)
        QCoreApplication::processEvents();
    EXPECT_EQ(ticks, 1);
    if (ticks == 1 && rearmedAt < 60) {
        // Counted from the second call.
        EXPECT_GE(tickedAt, rearmedAt + 54);
    }
}

TEST(Timers, SilentWithoutIntervalOrWhileDisabled)
{
    SampleForm f;
    Timer t(&f, QStringLiteral("Timer"));
    int ticks = 0;
    t.Tick.Bind([&] { ++ticks; });
    EXPECT_TRUE(t.Enabled());
    t.SetInterval(0);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 40)
        QCoreApplication::processEvents();
    EXPECT_EQ(ticks, 0);
    t.SetInterval(5);
    while (clock.elapsed() < 5000 && ticks < 2)
        QCoreApplication::processEvents();
    EXPECT_GE(ticks, 2);
    t.SetEnabled(false);
    const int seen = ticks;
    const qint64 stoppedAt = clock.elapsed();
    while (clock.elapsed() < stoppedAt + 40)
        QCoreApplication::processEvents();
    EXPECT_EQ(ticks, seen);
}

// ---- The window manager's frame ----

namespace {

// A window manager as the tests play it: no frame round a window until it frames it, which it
// does after the window shows (as on X11), telling it by moving the window into its frame.
class FakeWindowManager {
public:
    FakeWindowManager()
    {
        SetFrameMarginsSource([this](const QWidget&) { return frame; });
    }
    ~FakeWindowManager() { SetFrameMarginsSource({}); }
    void Frame(Form& form, const QMargins& margins)
    {
        frame = margins;
        QWidget* window = form.Widget();
        QMoveEvent moved(window->pos(), window->pos());
        QCoreApplication::sendEvent(window, &moved);
    }
    QMargins frame;
};

const QMargins kFrame(1, 20, 1, 5);

// Runs the event loop for a while: what waits on a timer has its turn.
void RunEventsFor(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Shows a window of the default kind and has the window manager frame it, so that the frame of
// that kind is known.
void ShowAndFrameOne(FakeWindowManager& wm)
{
    SampleForm first;
    first.Show();
    QCoreApplication::processEvents();
    wm.Frame(first, kFrame);
}

}  // namespace

TEST(FormFrame, AFrameArrivingAfterShowingGoesRoundTheClientArea)
{
    FakeWindowManager wm;
    SampleForm f;
    f.Move(1500, 1500, 6000, 4500);
    f.Show();
    QCoreApplication::processEvents();
    ASSERT_DOUBLE_EQ(f.ScaleHeight(), 4500.0);
    int resizes = 0;
    std::vector<std::pair<double, double>> framed;
    f.Resize.Bind([&] { ++resizes; });
    f.Framed.Bind([&](double, double, double w, double h) { framed.emplace_back(w, h); });

    const QPoint placed = f.Widget()->geometry().topLeft();
    wm.Frame(f, kFrame);
    // The window stands where the program put it: the client area moves into the frame.
    EXPECT_DOUBLE_EQ(f.Left(), 1500.0);
    EXPECT_DOUBLE_EQ(f.Top(), 1500.0);
    EXPECT_EQ(f.Widget()->geometry().topLeft(), placed + QPoint(kFrame.left(), kFrame.top()));
    // The client area keeps the size it was laid out for; the window is the frame's size larger.
    EXPECT_DOUBLE_EQ(f.ScaleWidth(), 6000.0);
    EXPECT_DOUBLE_EQ(f.ScaleHeight(), 4500.0);
    EXPECT_EQ(f.Widget()->size(), QSize(400, 300));
    EXPECT_DOUBLE_EQ(f.Width(), 6030.0);
    EXPECT_DOUBLE_EQ(f.Height(), 4875.0);
    EXPECT_EQ(f.NonClientHeightPixels(), 25);
    EXPECT_EQ(resizes, 0) << "the window was not resized";
    ASSERT_EQ(framed.size(), 1u);
    EXPECT_DOUBLE_EQ(framed[0].first, 30.0);
    EXPECT_DOUBLE_EQ(framed[0].second, 375.0);

    // The window manager reports the client size it kept: still no resize. A resize by the user
    // is one.
    QResizeEvent kept(QSize(400, 300), QSize(400, 300));
    QCoreApplication::sendEvent(f.Widget(), &kept);
    EXPECT_EQ(resizes, 0);
    f.Widget()->resize(420, 300);
    EXPECT_EQ(resizes, 1);
    EXPECT_DOUBLE_EQ(f.Width(), 6330.0);
    EXPECT_EQ(framed.size(), 1u);
}

// A frame that turns out otherwise than counted once the window is shown: the window keeps the size the program gave it, as with the frame known from the start. A fixed
// window of a design size keeps that size and its client area takes what the frame leaves (a
// Resize tells it); a fixed window sized for its client area (the size worked out from the client
// area it read), and any window the user can size, keep their client area and grow round it.
TEST(FormFrame, AFrameTurningOutOtherwiseKeepsTheSizeTheProgramGave)
{
    struct Case {
        const char* name;
        bool sizable;
        bool fromClient;
        bool keepsClient;
    };
    const Case cases[] = {
        {"fixed, design size", false, false, false},
        {"fixed, sized for its client area", false, true, true},
        {"sizable", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWindowManager wm;
        SampleForm f;
        if (!c.sizable)
            f.SetBorderStyle(BorderFixedDialog);
        if (c.fromClient) {
            f.Move(1500, 1500, 6000, 4500);
            f.SetHeight(f.Height() - f.ScaleHeight() + 3000);  // a client area 200 pixels high
        } else {
            f.Move(1500, 1500, 6000, 3000);
        }
        const double width = f.Width(), height = f.Height(), clientHeight = f.ScaleHeight();
        int resizes = 0;
        f.Resize.Bind([&] { ++resizes; });
        f.Show();
        QCoreApplication::processEvents();
        wm.Frame(f, kFrame);
        EXPECT_DOUBLE_EQ(f.Top(), 1500.0) << "the window stands where it was put";
        if (c.keepsClient) {
            EXPECT_DOUBLE_EQ(f.ScaleHeight(), clientHeight);
            EXPECT_DOUBLE_EQ(f.Height(), height + (kFrame.top() + kFrame.bottom()) * 15.0);
            EXPECT_EQ(resizes, 0);
        } else {
            EXPECT_DOUBLE_EQ(f.Width(), width);
            EXPECT_DOUBLE_EQ(f.Height(), height);
            EXPECT_DOUBLE_EQ(f.ScaleHeight(), height - (kFrame.top() + kFrame.bottom()) * 15.0);
            EXPECT_EQ(resizes, 1);
        }
    }
}

// A window the user (or the window manager) moved before its frame was known stays where it was
// moved: its place is that of the client area with the frame round it.
TEST(FormFrame, AWindowMovedBeforeItsFrameArrivesStaysWhereItWasMoved)
{
    FakeWindowManager wm;
    SampleForm f;
    f.Move(1500, 1500, 6000, 4500);
    f.Show();
    QCoreApplication::processEvents();
    f.Widget()->windowHandle()->setGeometry(QRect(QPoint(300, 200), f.Widget()->size()));
    QCoreApplication::processEvents();
    const QPoint moved = f.Widget()->geometry().topLeft();
    ASSERT_NE(moved, QPoint(100, 100));
    std::vector<std::pair<double, double>> framed;
    f.Framed.Bind([&](double l, double t, double, double) { framed.emplace_back(l, t); });
    wm.Frame(f, kFrame);
    EXPECT_EQ(f.Widget()->geometry().topLeft(), moved);
    EXPECT_DOUBLE_EQ(f.Left(), (moved.x() - kFrame.left()) * 15.0);
    EXPECT_DOUBLE_EQ(f.Top(), (moved.y() - kFrame.top()) * 15.0);
    ASSERT_EQ(framed.size(), 1u);
    EXPECT_DOUBLE_EQ(framed[0].first, kFrame.left() * 15.0);
    EXPECT_DOUBLE_EQ(framed[0].second, kFrame.top() * 15.0);
}

// Before a window of a kind not framed yet shows, it counts the frame of a kind framed before: a
// window manager frames most windows alike, and one that tells a frame only once a window is on
// the screen would otherwise leave every first window of its kind a frame off.
TEST(FormFrame, AWindowOfANewKindCountsTheFrameOfAKindFramedBefore)
{
    FakeWindowManager wm;
    ShowAndFrameOne(wm);
    SampleForm f;
    f.SetShowInTaskbar(false);  // another kind of window
    f.Move(1500, 1500, 6000, 4500);
    EXPECT_DOUBLE_EQ(f.ScaleHeight(), 4125.0);
    f.Show();
    QCoreApplication::processEvents();
    wm.Frame(f, kFrame);
    EXPECT_DOUBLE_EQ(f.Width(), 6000.0);
    EXPECT_DOUBLE_EQ(f.Height(), 4500.0);
    EXPECT_DOUBLE_EQ(f.Top(), 1500.0);
}

TEST(FormFrame, ASizeSetWhileTheFrameIsOnItsWayCountsTheFrameTheProgramSaw)
{
    FakeWindowManager wm;
    SampleForm f;
    f.Move(1500, 1500, 6000, 4500);
    f.Show();
    QCoreApplication::processEvents();
    // The window manager has framed the window; the window system has not said so yet when the
    // program fits the window to a client area of 200 pixels by the frame it sees.
    wm.frame = kFrame;
    const double border = f.Height() - f.ScaleHeight();
    f.SetHeight(3000 + border);
    EXPECT_DOUBLE_EQ(f.ScaleHeight(), 3000.0);
    wm.Frame(f, kFrame);
    EXPECT_DOUBLE_EQ(f.ScaleHeight(), 3000.0);
    EXPECT_DOUBLE_EQ(f.Height(), 3375.0);
}

TEST(FormFrame, AWindowOfAKindFramedBeforeCountsItsFrameFromTheStart)
{
    FakeWindowManager wm;
    ShowAndFrameOne(wm);
    // A size kept from the last run, framed: the window comes back as it was.
    SampleForm f;
    f.Move(1500, 1500, 6000, 4500);
    EXPECT_DOUBLE_EQ(f.ScaleHeight(), 4125.0);
    EXPECT_DOUBLE_EQ(f.ScaleWidth(), 5970.0);
    f.Show();
    QCoreApplication::processEvents();
    wm.Frame(f, kFrame);
    EXPECT_DOUBLE_EQ(f.Width(), 6000.0);
    EXPECT_DOUBLE_EQ(f.Height(), 4500.0);
    EXPECT_DOUBLE_EQ(f.ScaleHeight(), 4125.0);
}

// A window manager offers to maximise only a window that can be sized: a fixed window with a
// maximise button can be, by a step that no drag of its edges reaches.
TEST(FormGeometry, AFixedWindowWithAMaximiseButtonCanBeMaximisedButNotDragged)
{
    SampleForm f;
    f.SetBorderStyle(BorderFixedSingle);
    f.Move(0, 0, 6000, 4500);
    const QSize client = f.Widget()->size();
    EXPECT_EQ(f.Widget()->minimumSize(), client);
    EXPECT_GT(f.Widget()->maximumSize().width(), client.width());
    EXPECT_GT(f.Widget()->maximumSize().height(), client.height());
    EXPECT_EQ(f.Widget()->baseSize(), client);
    EXPECT_GT(f.Widget()->sizeIncrement().width(), 10000);
    EXPECT_GT(f.Widget()->sizeIncrement().height(), 10000);
    // Without the button, and as a dialog, the size is fixed.
    f.SetMaxButton(false);
    EXPECT_EQ(f.Widget()->maximumSize(), client);
    EXPECT_EQ(f.Widget()->sizeIncrement(), QSize(0, 0));
}

// A move or size the window manager gives a window in the normal state is the normal state's at
// once, but for one that may be the first step of a maximise (here: the window spans the work area
// along one axis): that one is, once the window manager has had a moment to say the window is
// maximised, and no sooner. Left and Width tell the window at once.
TEST(FormFrame, NewsThatMayBeAStepOfAMaximiseIsTakenOnceTheWindowManagerHadItsSay)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct News {
        const char* name;
        std::function<QRect(QRect)> client;  // where the window manager puts the client area
        bool mayBeStep;
    };
    const News table[] = {
        {"a little wider and lower", [](QRect c) { return c.adjusted(15, 30, 75, 60); }, false},
        {"as tall as the work area",
         [&](QRect c) {
             return QRect(c.x(), area.top() + kFrame.top(), c.width() + 60,
                          area.height() - kFrame.top() - kFrame.bottom());
         },
         true}};
    for (const News& news : table) {
        SCOPED_TRACE(news.name);
        FakeWindowManager wm;
        SetWindowManagerStateSource([](const QWidget&) { return std::optional<int16_t>(StateNormal); });
        SampleForm f;
        f.Move(3000, 1500, 6000, 4500);
        f.Show();
        QCoreApplication::processEvents();
        wm.Frame(f, kFrame);
        RunEventsFor(150);
        const double width = f.Width(), left = f.Left();
        int resizes = 0;
        f.Resize.Bind([&] { ++resizes; });
        QWindow* handle = f.Widget()->windowHandle();
        const QRect client = news.client(f.Widget()->geometry());
        handle->setGeometry(client);
        QCoreApplication::processEvents();
        const QRect outer = client.marginsAdded(kFrame);
        EXPECT_DOUBLE_EQ(f.Left(), outer.x() * Screen::TwipsPerPixelX());
        EXPECT_DOUBLE_EQ(f.Width(), outer.width() * Screen::TwipsPerPixelX());
        const bool sized = outer.width() * Screen::TwipsPerPixelX() != width;
        if (news.mayBeStep) {
            EXPECT_EQ(resizes, 0);
            EXPECT_DOUBLE_EQ(f.NormalWidth(), width);
            EXPECT_DOUBLE_EQ(f.NormalLeft(), left);
        } else {
            EXPECT_EQ(resizes, 1);
        }
        RunEventsFor(250);
        EXPECT_EQ(resizes, sized ? 1 : 0);
        EXPECT_DOUBLE_EQ(f.NormalWidth(), f.Width());
        EXPECT_DOUBLE_EQ(f.NormalLeft(), f.Left());
        EXPECT_DOUBLE_EQ(f.NormalTop(), f.Top());
        SetWindowManagerStateSource({});
    }
}

// Window managers maximise and restore a window in their own ways: some tell the state before
// they move and size the window, some in steps (one axis, then the other) and tell the state at
// the end or on the way, and the program reads what they did a little later. Whatever the way,
// the window is back where it stood, at its size, and what it was while maximised is never taken
// for its normal place or size. The fixed face puts the window back into the normal state as soon
// as it is maximised and sizes it for every panel: that size is given to the window once the
// window manager has let the window go, at the place where it stood.
TEST(FormFrame, BackFromMaximisedTheWindowStandsWhereItStood)
{
    struct Way {
        const char* name;
        bool stateLast;  // the steps are reported before the window manager's state changes
        bool inSteps;    // one axis, then the other
        bool firstSeen;  // the program reads the first step before the state changes
    };
    const Way ways[] = {{"the state told first", false, false, false},
                        {"moved and sized first", true, false, false},
                        {"in steps, the state told with the last one", true, true, false},
                        {"in steps, the first read before the state is told", true, true, true},
                        {"in steps, the state told first", false, true, false}};
    for (const Way& way : ways) {
        for (const bool fixedFace : {false, true}) {
            SCOPED_TRACE(std::string(way.name) + (fixedFace ? ", fixed face" : ""));
            FakeWindowManager wm;
            bool maximised = false;
            SetWindowManagerStateSource(
                [&](const QWidget&) { return std::optional<int16_t>(maximised ? StateMaximized : StateNormal); });
            SampleForm f;
            f.Move(3000, 1500, 6000, 4500);
            f.Show();
            QCoreApplication::processEvents();
            wm.Frame(f, kFrame);
            const double left = f.Left(), top = f.Top(), width = f.Width(), height = f.Height();
            const QRect client = f.Widget()->geometry();
            QWindow* handle = f.Widget()->windowHandle();
            int maximisedResizes = 0;
            int normalResizes = 0;  // in the normal state, before the window is seen maximised
            f.Resize.Bind([&] {
                if (f.WindowState() != StateMaximized) {
                    normalResizes += maximisedResizes == 0;
                    return;
                }
                ++maximisedResizes;
                // Sizing a maximised window changes nothing the window manager would keep.
                f.SetWidth(width + 3000);
                if (fixedFace) {
                    f.SetWindowState(StateNormal);
                    f.SetWidth(width + 1500);
                    f.SetHeight(height + 750);
                }
            });

            // Maximised.
            if (!way.stateLast)
                maximised = true;
            if (way.inSteps) {
                handle->setGeometry(QRect(client.x(), 30, client.width(), 760));
                if (!way.stateLast || way.firstSeen)
                    QCoreApplication::processEvents();
            }
            const QRect whole(10, 30, 780, 760);
            handle->setGeometry(whole);
            maximised = true;
            QCoreApplication::processEvents();
            // Whatever waited for the window manager's word has had it.
            RunEventsFor(250);
            EXPECT_EQ(normalResizes, 0) << "a step of the maximise taken for the user's resize";
            EXPECT_GE(maximisedResizes, 1);
            EXPECT_DOUBLE_EQ(f.NormalLeft(), left);
            EXPECT_DOUBLE_EQ(f.NormalTop(), top);
            if (!fixedFace) {
                EXPECT_EQ(f.WindowState(), StateMaximized);
                EXPECT_EQ(handle->geometry(), whole) << "nothing asked of a maximised window";
                EXPECT_DOUBLE_EQ(f.NormalWidth(), width);
                EXPECT_DOUBLE_EQ(f.NormalHeight(), height);
            } else {
                EXPECT_EQ(f.WindowState(), StateNormal) << "normal for the program at once";
            }

            // Restored: by the user, or for the fixed face as it asked.
            if (way.inSteps) {
                handle->setGeometry(QRect(10, 30, 780, client.height()));
                QCoreApplication::processEvents();
                maximised = false;
                handle->setGeometry(QRect(10, client.y(), 780, client.height()));
            } else {
                maximised = false;
                handle->setGeometry(client);
            }
            QCoreApplication::processEvents();
            EXPECT_EQ(f.WindowState(), StateNormal);
            EXPECT_DOUBLE_EQ(f.Left(), left);
            EXPECT_DOUBLE_EQ(f.Top(), top);
            const QSize grown = fixedFace ? QSize(100, 50) : QSize(0, 0);
            const QRect wanted(client.topLeft(), client.size() + grown);
            EXPECT_EQ(f.Widget()->geometry(), wanted);
            EXPECT_EQ(handle->geometry(), wanted) << "where the window system has it";
            EXPECT_DOUBLE_EQ(f.NormalLeft(), left);
            EXPECT_DOUBLE_EQ(f.NormalTop(), top);
            EXPECT_DOUBLE_EQ(f.NormalWidth(), width + (fixedFace ? 1500 : 0));
            EXPECT_DOUBLE_EQ(f.NormalHeight(), height + (fixedFace ? 750 : 0));
            SetWindowManagerStateSource({});
        }
    }
}

// A dialog (a window kept out of the taskbar) belongs to the program's window that was active
// when it showed, so the window manager keeps it above that window; a window in the taskbar
// belongs to none.
TEST(FormLife, ADialogBelongsToTheWindowActiveWhenItShows)
{
    SampleForm main;
    main.Show();
    SampleForm other;
    other.Show();
    main.SetFocus();
    SampleForm dialog;
    dialog.SetShowInTaskbar(false);
    dialog.Show();
    ASSERT_NE(dialog.Widget()->windowHandle(), nullptr);
    EXPECT_EQ(dialog.Widget()->windowHandle()->transientParent(), main.Widget()->windowHandle());
    EXPECT_EQ(other.Widget()->windowHandle()->transientParent(), nullptr);
    // A popup shown while the dialog is active belongs to the main window too.
    SampleForm popup;
    popup.SetShowInTaskbar(false);
    popup.Show();
    EXPECT_EQ(popup.Widget()->windowHandle()->transientParent(), main.Widget()->windowHandle());
}
