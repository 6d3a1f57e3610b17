// Forms: loading on first touch, unloading from their own handlers, geometry in twips, the
// event boundary, mouse events, control arrays, combo boxes, menus and timers.
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTimer>
#include <QTouchEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QWidget>
#include <QPointer>
#include <QWindow>
#include <QAction>
#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QStyleFactory>
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include "platform/ui/ComboBox.h"
#include "platform/ui/ControlArray.h"
#include "platform/ui/Form.h"
#include "platform/ui/HeldKeys.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Label.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/Timer.h"
#include "support/FakeWindowManager.h"
#include "support/KeysToWindow.h"
#include "support/MouseClicks.h"
#include "support/QStringPrinting.h"
#include "support/WaitLimit.h"

using namespace platform;

namespace {

// Calls `seen` when an event of the type reaches the object (after the application's filters).
class EventSpy final : public QObject {
public:
    EventSpy(QObject* watched, QEvent::Type type, std::function<void()> seen)
        : watched_(watched), type_(type), seen_(std::move(seen))
    {
        watched_->installEventFilter(this);
    }
    ~EventSpy() override
    {
        if (watched_)
            watched_->removeEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == type_)
            seen_();
        return false;
    }

private:
    QPointer<QObject> watched_;
    QEvent::Type type_;
    std::function<void()> seen_;
};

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

// The sample form starts each test not loaded, with nothing built, destroyed or logged.
class FormLife : public ::testing::Test {
protected:
    void SetUp() override { Forget(); }
    void TearDown() override { Forget(); }

    static void Forget()
    {
        if (SampleForm* form = Sample.Loaded()) {
            form->refuse = false;
            Unload(Sample);
        }
        DestroyUnloadedForms();
        g_built = 0;
        g_destroyed = 0;
        g_log.clear();
    }
};

}  // namespace

TEST_F(FormLife, LoadedOnFirstTouchAndOnlyOnce)
{
    EXPECT_FALSE(Sample.IsLoaded());
    Sample->SetCaption(QStringLiteral("x"));  // the first touch builds the form and raises Load
    EXPECT_TRUE(Sample.IsLoaded());
    EXPECT_EQ(g_built, 1);
    Sample->LblClose.SetCaption(QStringLiteral("y"));
    EXPECT_EQ(g_built, 1);
    EXPECT_EQ(g_log, std::vector<QString>{QStringLiteral("Load ")});
}

TEST_F(FormLife, UnloadFromItsOwnClickHandler)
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

TEST_F(FormLife, QueryUnloadMayCancel)
{
    Sample->refuse = true;
    EXPECT_FALSE(Unload(Sample));
    EXPECT_TRUE(Sample.IsLoaded());
    Sample->refuse = false;
    EXPECT_TRUE(Unload(Sample));
    EXPECT_FALSE(Unload(Sample));  // unloading a form that is not loaded does nothing
}

TEST_F(FormLife, CloseButtonAsksWithControlMenuMode)
{
    Sample->Show();
    g_log.clear();
    Sample->Widget()->close();
    ASSERT_FALSE(g_log.empty());
    EXPECT_EQ(g_log.front(), QStringLiteral("QueryUnload 0"));
    EXPECT_FALSE(Sample.IsLoaded());
}

TEST_F(FormLife, HandlerExceptionsStopAtTheEventBoundary)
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

// Shows the form where the window manager maps it, active, its box with the keyboard; returns
// its menu bar.
QMenuBar* ShowWithTheBoxFocused(MenuForm& f, FakeWindowManager& wm)
{
    f.Move(600, 600, 6000, 4000);
    f.Show();
    FakeWindowManager::Settle();
    wm.Answer();
    f.Txt.SetFocus();
    return f.Widget()->findChild<QMenuBar*>();
}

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

// The menu bar takes an Alt press and release with nothing between them for a tap: it takes the
// keyboard, its first menu lit. A mouse button pressed between them, or the keyboard gone
// elsewhere, makes it none, though the toolkit is never told of it (a window manager keeps an
// Alt+drag for itself, and the keyboard while it moves the window) when the X level tells of it:
// also when it tells of it before the toolkit has handed the Alt press out, and only as the
// release comes (the keyboard back, the release let go). The release reaches the box that had the
// press, tap or no tap (a program may give the Alt key alone a command). A press before the Alt
// press, or after its release, is not between them.
TEST(Menus, AnAltPressAndReleaseWithOtherInputBetweenIsNoTap)
{
    struct Case {
        const char* what;
        std::optional<uint32_t> pressedAt;
        bool toldFirst;  // told of the press before the toolkit hands the Alt press out
        bool tap;
    };
    const Case cases[] = {
        {"nothing between", std::nullopt, false, true},
        {"a press between", 150, false, false},
        {"told of it before the Alt press is handed out", 150, true, false},
        {"told of it only as the release comes", 200, false, false},
        {"a press before", 50, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeWindowManager wm;
        MenuForm f;
        QMenuBar* bar = ShowWithTheBoxFocused(f, wm);
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(bar->isVisible());
        std::vector<QString> keys;
        f.Txt.KeyDown.Bind([&](int16_t& key, int16_t) { keys.push_back(QStringLiteral("down %1 ").arg(key)); });
        f.Txt.KeyUp.Bind([&](int16_t& key, int16_t) { keys.push_back(QStringLiteral("up %1 ").arg(key)); });
        const auto pressed = [&] {
            if (c.pressedAt)
                detail::FormsInputNotes().elsewhere(*c.pressedAt);
        };
        QWindow* window = f.Widget()->windowHandle();
        // The Alt key's press, as the toolkit hands it out: the shortcuts first, then the window.
        QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::AltModifier);
        override.setTimestamp(100);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
        press.setTimestamp(100);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
        release.setTimestamp(200);
        if (c.toldFirst)
            pressed();
        QCoreApplication::sendEvent(f.Txt.Widget(), &override);
        QCoreApplication::sendEvent(window, &press);
        if (!c.toldFirst)
            pressed();
        QCoreApplication::sendEvent(window, &release);
        EXPECT_EQ(bar->activeAction() != nullptr, c.tap);
        ASSERT_EQ(keys.size(), 2u);
        EXPECT_TRUE(keys.front().startsWith(QStringLiteral("down 18 ")));
        EXPECT_TRUE(keys.back().startsWith(QStringLiteral("up 18 ")));
    }
}

// The menu bar shows where the keys go. At rest its access keys are not underlined and no title
// is lit; while the Alt key that may begin a tap is down they are underlined; after the tap the
// bar has the keyboard: its first title lit, the access keys underlined. Each way the keyboard
// mode ends (Esc, a click in the window, a second tap, a menu command, a key the bar does not
// take) puts the bar back as it was at rest.
TEST(Menus, AnAltTapShowsTheBarsKeyboardModeUntilItEnds)
{
    struct Case {
        const char* what;
        std::function<void(MenuForm&, QMenuBar&)> end;
    };
    const auto key = [](QObject* to, QEvent::Type type, int code, Qt::KeyboardModifiers mods = {}) {
        QKeyEvent event(type, code, mods);
        QCoreApplication::sendEvent(to, &event);
    };
    const auto altDown = [](MenuForm& f) { AltDownToWindow(f.Widget()); };
    const auto altUp = [](MenuForm& f) { AltUpToWindow(f.Widget()); };
    const Case cases[] = {
        {"Esc", [&](MenuForm& f, QMenuBar&) { key(f.Widget()->windowHandle(), QEvent::KeyPress, Qt::Key_Escape); }},
        {"a second tap", [&](MenuForm& f, QMenuBar&) { altDown(f); altUp(f); }},
        {"a click in the box",
         [&](MenuForm& f, QMenuBar&) {
             // As the window system hands a click over: to the window, at the box.
             QWindow* window = f.Widget()->windowHandle();
             const QPoint at = f.Txt.Widget()->mapTo(f.Widget(), QPoint(3, 3));
             QMouseEvent press(QEvent::MouseButtonPress, at, window->mapToGlobal(at), Qt::LeftButton,
                               Qt::LeftButton, {});
             QCoreApplication::sendEvent(window, &press);
             QMouseEvent release(QEvent::MouseButtonRelease, at, window->mapToGlobal(at), Qt::LeftButton,
                                 Qt::NoButton, {});
             QCoreApplication::sendEvent(window, &release);
         }},
        {"a menu command",
         [&](MenuForm& f, QMenuBar& bar) {
             int copies = 0;
             f.MnuCopy.Click.Bind([&] { ++copies; });
             key(f.Widget()->windowHandle(), QEvent::KeyPress, Qt::Key_Down);
             QWidget* popup = QApplication::activePopupWidget();
             ASSERT_NE(popup, nullptr);
             // The title of the menu opened by a key stays lit; a key the menu does not take
             // leaves it open.
             EXPECT_EQ(bar.activeAction(), bar.actions().front());
             StrokeToWindow(f.Widget(), Qt::Key_7, {}, QStringLiteral("7"));
             ASSERT_EQ(QApplication::activePopupWidget(), popup);
             key(popup, QEvent::KeyPress, Qt::Key_Return);
             EXPECT_EQ(copies, 1);
             EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
             EXPECT_EQ(f.Txt.Text(), QString());
         }},
        {"a key the bar does not take, which goes on to the box",
         [&](MenuForm& f, QMenuBar& bar) {
             // A modifier alone ends nothing (it may begin a key the bar takes).
             KeyToWindow(f.Widget(), QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
             KeyToWindow(f.Widget(), QEvent::KeyRelease, Qt::Key_Shift);
             ASSERT_EQ(bar.activeAction(), bar.actions().front());
             StrokeToWindow(f.Widget(), Qt::Key_7, {}, QStringLiteral("7"));
             EXPECT_EQ(f.Txt.Text(), QStringLiteral("7"));
             EXPECT_TRUE(f.Txt.Widget()->hasFocus()) << "the keyboard back with the box";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeWindowManager wm;
        MenuForm f;
        Menu view(&f, QStringLiteral("MnuView"));
        view.SetCaption(QStringLiteral("表示(&V)"));
        Menu zoom(&view, QStringLiteral("MnuZoom"));
        zoom.SetCaption(QStringLiteral("拡大(&Z)"));
        QMenuBar* bar = ShowWithTheBoxFocused(f, wm);
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(bar->isVisible());
        const QRect first = bar->actionGeometry(bar->actions().front());
        const auto title = [&] { return bar->grab(first).toImage(); };
        const QImage rest = title();

        altDown(f);
        const QImage held = title();
        EXPECT_NE(held, rest) << "the access key is underlined while Alt is down";
        EXPECT_EQ(bar->activeAction(), nullptr);

        altUp(f);
        ASSERT_EQ(bar->activeAction(), bar->actions().front()) << "the tap gives the bar the keyboard";
        const QImage tapped = title();
        EXPECT_NE(tapped, rest);
        EXPECT_NE(tapped, held) << "the first title is lit";
        // The title the keys act on moves with them.
        key(f.Widget()->windowHandle(), QEvent::KeyPress, Qt::Key_Right);
        EXPECT_EQ(title(), held) << "the first title is no longer lit, its access key still shown";
        key(f.Widget()->windowHandle(), QEvent::KeyPress, Qt::Key_Left);
        EXPECT_EQ(title(), tapped);

        c.end(f, *bar);
        EXPECT_EQ(bar->activeAction(), nullptr);
        EXPECT_EQ(title(), rest) << "the bar is back as it was at rest";
    }
}

// A menu of the bar opened with the mouse shows no access keys, as the bar does then; opened with
// a key, while the bar has the keyboard, it shows them.
TEST(Menus, AMenuOfTheBarShowsItsAccessKeysWhenAKeyOpenedIt)
{
    FakeWindowManager wm;
    MenuForm f;
    QMenuBar* bar = ShowWithTheBoxFocused(f, wm);
    ASSERT_NE(bar, nullptr);
    const auto open = [] {
        QWidget* popup = QApplication::activePopupWidget();
        EXPECT_NE(popup, nullptr);
        return popup ? popup->grab().toImage() : QImage();
    };
    ClickAt(bar, bar->actionGeometry(bar->actions().front()).center());
    const QImage clicked = open();
    // Esc closes it and leaves the bar with the keyboard, its title lit; Down opens it again.
    StrokeToWindow(f.Widget(), Qt::Key_Escape);
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
    ASSERT_EQ(bar->activeAction(), bar->actions().front());
    StrokeToWindow(f.Widget(), Qt::Key_Down);
    EXPECT_NE(open(), clicked) << "the access keys are underlined";
    StrokeToWindow(f.Widget(), Qt::Key_Escape);
    StrokeToWindow(f.Widget(), Qt::Key_Escape);
    EXPECT_EQ(bar->activeAction(), nullptr);
}

// The bar and its menus are drawn by the application's style, also by one the application takes
// on later, in which the bar shows its keyboard as in any other.
TEST(Menus, TheBarFollowsTheApplicationsStyle)
{
    FakeWindowManager wm;
    MenuForm f;
    QMenuBar* bar = ShowWithTheBoxFocused(f, wm);
    ASSERT_NE(bar, nullptr);
    const auto look = [bar] { return bar->grab().toImage(); };
    const QImage before = look();
    // The application's style is put back whatever the test finds.
    struct StyleBack {
        QString name = QApplication::style()->name();
        ~StyleBack() { QApplication::setStyle(QStyleFactory::create(name)); }
    } back;
    QString other;
    for (const QString& key : QStyleFactory::keys())
        if (key.compare(back.name, Qt::CaseInsensitive) != 0)
            other = key;
    ASSERT_FALSE(other.isEmpty()) << "a second style to change to";
    QApplication::setStyle(QStyleFactory::create(other));
    const QImage rest = look();
    EXPECT_NE(rest, before) << "drawn by " << other.toStdString();
    AltTapToWindow(f.Widget());
    ASSERT_EQ(bar->activeAction(), bar->actions().front());
    EXPECT_NE(look(), rest) << "the first title lit";
    StrokeToWindow(f.Widget(), Qt::Key_Escape);
    EXPECT_EQ(look(), rest);
    QApplication::setStyle(QStyleFactory::create(back.name));
    EXPECT_EQ(look(), before);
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

namespace {

// Runs the event loop until a timer of this interval, armed now, has fired. The loop fires timers
// in the order they fall due, so a timer of no longer an interval armed before, if it still ran,
// would have fired first: one that has not fired by then was stopped, however slow the machine.
void RunUntilAnIntervalHasPassed(int interval)
{
    bool fired = false;
    QTimer reference;
    reference.setTimerType(Qt::PreciseTimer);  // due when asked, never rounded to a coarser moment
    reference.setSingleShot(true);
    QObject::connect(&reference, &QTimer::timeout, [&] { fired = true; });
    reference.start(interval);
    QElapsedTimer clock;
    clock.start();
    while (!fired && clock.elapsed() < kWaitLimitMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ASSERT_TRUE(fired);
}

}  // namespace

// A one-shot armed again before it fired (the deferred action asked for anew) fires once, and no
// sooner than its interval (however slow the machine, a timer only fires later).
TEST(Timers, OneShotArmedAgainBeforeItFiresRunsOnce)
{
    SampleForm f;
    Timer t(&f, QStringLiteral("TimerCtrl"));
    t.SetEnabled(false);
    QElapsedTimer clock;
    int ticks = 0;
    qint64 tickedAt = -1;
    t.Tick.Bind([&] {
        ++ticks;
        tickedAt = clock.elapsed();
        t.SetEnabled(false);  // used once
    });
    clock.start();
    for (int arming = 0; arming < 2; ++arming) {
        t.SetInterval(60);
        t.SetEnabled(true);
    }
    while (ticks == 0 && clock.elapsed() < kWaitLimitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(ticks, 1);
    EXPECT_GE(tickedAt, 54);
    // Nothing of the first arming is left to fire.
    EXPECT_FALSE(t.Enabled());
    RunUntilAnIntervalHasPassed(60);
    EXPECT_EQ(ticks, 1);
}

TEST(Timers, SilentWithoutIntervalOrWhileDisabled)
{
    SampleForm f;
    Timer t(&f, QStringLiteral("Timer"));
    int ticks = 0;
    t.Tick.Bind([&] { ++ticks; });
    EXPECT_TRUE(t.Enabled());
    t.SetInterval(0);
    // A timer of no interval that ran would fire at every turn of the loop.
    RunUntilAnIntervalHasPassed(0);
    EXPECT_EQ(ticks, 0);
    t.SetInterval(5);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kWaitLimitMs && ticks < 2)
        QCoreApplication::processEvents();
    EXPECT_GE(ticks, 2);
    t.SetEnabled(false);
    const int seen = ticks;
    RunUntilAnIntervalHasPassed(5);
    EXPECT_EQ(ticks, seen);
}

// A resting timer ticks again after the first event of the pointer, the keyboard or a window's
// place, on any widget of the program; other events leave it resting, and the program's own
// SetEnabled ends the rest: at once, or for good.
TEST(Timers, ARestingTimerWakesAtTheNextInputEvent)
{
    SampleForm f;  // not shown: no event reaches it but those the test sends
    Timer t(&f, QStringLiteral("Timer"));
    int ticks = 0;
    t.Tick.Bind([&] { ++ticks; });
    t.SetInterval(5);
    QWidget* label = f.LblClose.Widget();
    const QPointF at(2, 2);
    const std::function<std::unique_ptr<QEvent>()> waking[] = {
        [&] { return std::make_unique<QEnterEvent>(at, at, label->mapToGlobal(at)); },
        [] { return std::make_unique<QEvent>(QEvent::Leave); },
        [&] {
            return std::make_unique<QMouseEvent>(QEvent::MouseMove, at, label->mapToGlobal(at), Qt::NoButton,
                                                 Qt::NoButton, Qt::NoModifier);
        },
        [] { return std::make_unique<QKeyEvent>(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier); },
        [] { return std::make_unique<QMoveEvent>(QPoint(5, 5), QPoint(4, 4)); },
        [] { return std::make_unique<QResizeEvent>(QSize(50, 20), QSize(40, 20)); },
        [] { return std::make_unique<QFocusEvent>(QEvent::FocusOut); },
    };
    for (const auto& make : waking) {
        const std::unique_ptr<QEvent> event = make();
        t.Rest();
        EXPECT_TRUE(t.Resting());
        EXPECT_FALSE(t.Enabled());
        QEvent other(QEvent::ToolTipChange);
        QCoreApplication::sendEvent(label, &other);
        EXPECT_TRUE(t.Resting()) << event->type();
        const int seen = ticks;
        RunUntilAnIntervalHasPassed(5);
        EXPECT_EQ(ticks, seen) << event->type();
        QCoreApplication::sendEvent(label, event.get());
        EXPECT_FALSE(t.Resting()) << event->type();
        EXPECT_TRUE(t.Enabled()) << event->type();
        QElapsedTimer clock;
        clock.start();
        while (ticks == seen && clock.elapsed() < kWaitLimitMs)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        EXPECT_GT(ticks, seen) << event->type();
    }
    // Switched off while resting, it stays off whatever comes.
    t.Rest();
    t.SetEnabled(false);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(label, &leave);
    EXPECT_FALSE(t.Resting());
    EXPECT_FALSE(t.Enabled());
    // Armed again while resting, it runs at once.
    t.SetEnabled(true);
    t.Rest();
    t.SetEnabled(true);
    EXPECT_FALSE(t.Resting());
    EXPECT_TRUE(t.Enabled());
    t.Rest();
    t.SetInterval(5);
    EXPECT_TRUE(t.Enabled());
    // A disabled timer does not rest.
    t.SetEnabled(false);
    t.Rest();
    EXPECT_FALSE(t.Resting());
}

// ---- The window manager's frame and state ----

namespace {

const QMargins kFrame(2, 20, 2, 5);

// Where the suite's forms stand: at 3000,1500 twips, 6000 x 4500, framed by kFrame where the
// program put them: the outer window at 200,100 and 404 x 325 pixels, the client area inside.
// (The offscreen window system keeps a window's client area 2 pixels off the screen's edges.)
const QRect kClient(202, 120, 400, 300);

// A sample form shown and framed by the test's window manager, which has answered everything;
// its Resize events from then on are counted, with the state and the client height each one saw.
// Its contents set its size: its frame goes round the client area the program gave it.
struct Shown {
    explicit Shown(FakeWindowManager& wm, int16_t border = BorderSizable)
    {
        form.SetBorderStyle(border);
        form.SetSizedByContents(true);
        form.Move(3000, 1500, 6000, 4500);
        form.Show();
        wm.Frame(form, kFrame);
        FakeWindowManager::Settle();
        wm.Answer();
        form.Resize.Bind([this] { seen.push_back({form.WindowState(), form.ScaleHeight()}); });
    }
    QRect Client() const { return form.Widget()->windowHandle()->geometry(); }
    struct Seen {
        int16_t state;
        double scaleHeight;
    };
    SampleForm form;
    std::vector<Seen> seen;
};

}  // namespace

// A frame told once the window is shown goes round the window where the program put it, and the
// window comes up in it for good: a fixed window, and one whose contents set its size, keeps its
// client area, laid out as it was, and the outer window grows round it (Framed tells by how much,
// no Resize, nothing asked of the window system). A window the user can size keeps the outer size
// the program gave it: its client area takes what the frame leaves, once (Resize). A window the
// window manager moved while it took the window in, before it told the frame, stands where the
// program put it. A window moved once framed (below) stays where it was moved.
TEST(FormFrame, AFrameToldAfterShowingGoesRoundTheWindowWherePut)
{
    struct Case {
        const char* name;
        int16_t border;
        bool byContents;         // its contents set its size
        bool movedFirst;
        QRect client;            // where the window stands in its frame
        double width, height;    // its outer size (twips)
        int resizes;
        double framedLeft, framedWidth;
    };
    const Case cases[] = {
        {"sized by its contents", BorderSizable, true, false, QRect(202, 120, 400, 300), 6060, 4875, 0, 0, 60},
        {"fixed", BorderFixedDialog, false, false, QRect(202, 120, 400, 300), 6060, 4875, 0, 0, 60},
        {"sized by its contents, placed elsewhere while the window manager took it in", BorderSizable, true, true,
         QRect(202, 120, 400, 300), 6060, 4875, 0, 0, 60},
        {"sizable", BorderSizable, false, false, QRect(202, 120, 396, 275), 6000, 4500, 1, 0, 0},
        {"sizable, placed elsewhere while the window manager took it in", BorderSizable, false, true,
         QRect(202, 120, 396, 275), 6000, 4500, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWindowManager wm;
        SampleForm f;
        f.SetBorderStyle(c.border);
        f.SetSizedByContents(c.byContents);
        f.Move(3000, 1500, 6000, 4500);
        f.Show();
        FakeWindowManager::Settle();
        ASSERT_EQ(f.Widget()->windowHandle()->geometry(), QRect(200, 100, 400, 300)) << "no frame counted yet";
        if (c.movedFirst) {
            wm.Hold(f, std::nullopt);
            wm.Report(f, QRect(300, 200, 400, 300));
            FakeWindowManager::Settle();
            EXPECT_DOUBLE_EQ(f.Left(), 3000.0);
            wm.Hold(f, StateNormal);
        }
        int resizes = 0;
        std::vector<std::pair<double, double>> framed;
        f.Resize.Bind([&] { ++resizes; });
        f.Framed.Bind([&](double l, double, double w, double) { framed.emplace_back(l, w); });
        wm.Frame(f, kFrame);
        FakeWindowManager::Settle();
        EXPECT_EQ(f.Widget()->windowHandle()->geometry(), c.client);
        EXPECT_DOUBLE_EQ(f.Left(), (c.client.x() - kFrame.left()) * 15.0);
        EXPECT_DOUBLE_EQ(f.Top(), (c.client.y() - kFrame.top()) * 15.0);
        EXPECT_DOUBLE_EQ(f.Width(), c.width);
        EXPECT_DOUBLE_EQ(f.Height(), c.height);
        EXPECT_DOUBLE_EQ(f.ScaleHeight(), (c.client.height()) * 15.0);
        EXPECT_EQ(f.NonClientHeightPixels(), 25);
        EXPECT_EQ(resizes, c.resizes);
        ASSERT_EQ(framed.size(), 1u);
        EXPECT_DOUBLE_EQ(framed[0].first, c.framedLeft);
        EXPECT_DOUBLE_EQ(framed[0].second, c.framedWidth);
        EXPECT_DOUBLE_EQ(f.NormalHeight(), f.Height());

        // The window manager reports the window where it keeps it, and answers: nothing changes.
        // A resize by the user is one.
        wm.Report(f, c.client);
        FakeWindowManager::Settle();
        wm.Answer();
        EXPECT_EQ(resizes, c.resizes);
        EXPECT_TRUE(wm.placedAgain.empty());
        wm.Report(f, c.client.adjusted(0, 0, 20, 0));
        FakeWindowManager::Settle();
        EXPECT_EQ(resizes, c.resizes + 1);
        EXPECT_DOUBLE_EQ(f.Width(), c.width + 300);
        EXPECT_DOUBLE_EQ(f.NormalWidth(), c.width + 300);
        // A frame the window gets later (another window manager's) goes round it as it stands.
        const QMargins other(5, 29, 5, 5);
        const QRect now = f.Widget()->windowHandle()->geometry();
        wm.Frame(f, other);
        FakeWindowManager::Settle();
        wm.Answer();
        EXPECT_EQ(f.Widget()->windowHandle()->geometry(), now);
        EXPECT_DOUBLE_EQ(f.Width(), (now.width() + 10) * 15.0);
        EXPECT_DOUBLE_EQ(f.Height(), (now.height() + 34) * 15.0);
    }
}

// "No frame told yet" is not "no frame": a window that shows before the window manager has told its
// frame counts the frame expected for its kind, and the kind's frame stays what was told. A
// window of a kind whose frame was told is placed by its client area inside that frame; one of a
// kind not framed yet is mapped by its frame's corner (the window manager frames it where the
// program put the outer window), at the client size the expected frame leaves.
TEST(FormFrame, AWindowShownBeforeItsFrameIsToldCountsTheFrameOfItsKind)
{
    FakeWindowManager wm;
    Shown first(wm);
    for (const bool newKind : {false, true}) {
        SCOPED_TRACE(newKind ? "a new kind" : "the same kind");
        SampleForm f;
        if (newKind)
            f.SetShowInTaskbar(false);
        f.Move(3000, 1500, 6000, 4500);
        EXPECT_DOUBLE_EQ(f.ScaleHeight(), 4125.0);
        f.Show();
        FakeWindowManager::Settle();  // on the screen, no frame told
        EXPECT_EQ(f.NonClientHeightPixels(), 25);
        EXPECT_EQ(f.Widget()->windowHandle()->geometry(),
                  newKind ? QRect(200, 100, 396, 275) : QRect(202, 120, 396, 275));
        EXPECT_EQ(wm.FrameCorner(f), newKind ? std::optional<QPoint>(QPoint(200, 100)) : std::nullopt);
        EXPECT_DOUBLE_EQ(f.Top(), 1500.0);
        wm.Frame(f, kFrame);
        FakeWindowManager::Settle();
        EXPECT_EQ(f.Widget()->windowHandle()->geometry(), QRect(202, 120, 396, 275));
        EXPECT_DOUBLE_EQ(f.Top(), 1500.0);
        EXPECT_DOUBLE_EQ(f.Width(), 6000.0);
        EXPECT_DOUBLE_EQ(f.Height(), 4500.0);
    }
}

// A window mapped by its frame's corner stands where the window manager framed it, whatever frame
// it gives: the outer window keeps the place the program gave it. A fixed window, and one whose
// contents set its size, keeps its client area, and the outer window grows round it; nothing is
// asked of the window system once the window is mapped. A window the user can size keeps its
// outer size: its client area takes what the frame leaves, where the frame stands. What the
// window system reports of it before the frame is told (its client at the corner, or wherever the
// window manager has it on its way) moves nothing.
TEST(FormFrame, AWindowMappedByItsFramesCornerStandsWhereItWasPut)
{
    struct Case {
        const char* name;
        int16_t border;
        bool byContents;
        QMargins frame;
        QRect client;
        double width, height;
        bool asked;  // the window system was asked for a place or size after the map
    };
    const Case cases[] = {
        {"sized by its contents, a frame larger than expected", BorderSizable, true, QMargins(4, 30, 4, 4),
         QRect(204, 130, 400, 300), 6120, 5010, false},
        {"fixed, a frame larger than expected", BorderFixedDialog, false, QMargins(4, 30, 4, 4),
         QRect(204, 130, 400, 300), 6120, 5010, false},
        {"sizable, a frame larger than expected", BorderSizable, false, QMargins(4, 30, 4, 4),
         QRect(204, 130, 392, 266), 6000, 4500, true},
        {"sizable, no frame", BorderSizable, false, QMargins(), QRect(200, 100, 400, 300), 6000, 4500, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWindowManager wm;
        SampleForm f;
        f.SetBorderStyle(c.border);
        f.SetSizedByContents(c.byContents);
        f.Move(3000, 1500, 6000, 4500);
        f.Show();
        EXPECT_EQ(wm.FrameCorner(f), QPoint(200, 100));
        wm.Report(f, QRect(0, 0, 400, 300));  // on its way: the window manager places it
        FakeWindowManager::Settle();
        EXPECT_DOUBLE_EQ(f.Left(), 3000.0);
        EXPECT_DOUBLE_EQ(f.Top(), 1500.0);
        wm.Report(f, QRect(200, 100, 400, 300));
        const int requests = wm.requests;
        wm.Frame(f, c.frame);
        FakeWindowManager::Settle();
        wm.Answer();
        FakeWindowManager::Settle();
        wm.Answer();
        EXPECT_EQ(f.Widget()->windowHandle()->geometry(), c.client);
        EXPECT_DOUBLE_EQ(f.Left(), 3000.0);
        EXPECT_DOUBLE_EQ(f.Top(), 1500.0);
        EXPECT_DOUBLE_EQ(f.Width(), c.width);
        EXPECT_DOUBLE_EQ(f.Height(), c.height);
        EXPECT_EQ(wm.requests != requests, c.asked);
        EXPECT_TRUE(wm.placedAgain.empty());
    }
}

// A window comes up in the frame the window manager gives it, at its size, for good, also when
// that frame is not the one the program counted (a dialog of a kind not framed yet expects the
// frame of another kind; a frame told for its kind may be told otherwise once it shows): the
// window keeps its client area, a fixed one too, and nothing is asked of the window system after
// the map. Mapped by its frame's corner, the outer window keeps its place; mapped by its client
// area, the client area keeps it, and the outer window's place moves with the frame.
TEST(FormFrame, AWindowFramedOtherwiseThanCountedKeepsItsSizeAndPlace)
{
    const QMargins thin(1, 20, 1, 1);
    struct Case {
        const char* name;
        bool told;                // the frame of its kind told before it shows
        QRect client;             // where the window stands (and stood at its map)
        std::vector<double> framed;
    };
    const Case cases[] = {
        {"mapped by its frame's corner", false, QRect(201, 120, 396, 278), {0, 0, -30, -15}},
        {"mapped in the frame told for its kind", true, QRect(202, 120, 396, 275), {-15, 0, -30, -60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWindowManager wm;
        Shown first(wm);  // a sizable window: its frame is what a dialog of a new kind expects
        if (c.told)
            wm.answerBeforeShowing = kFrame;
        SampleForm f;
        f.SetBorderStyle(BorderFixedDialog);
        f.SetShowInTaskbar(false);
        f.Move(3000, 1500, 6000, 4500);
        std::vector<double> framed;
        int resizes = 0;
        f.Framed.Bind([&](double l, double t, double w, double h) { framed = {l, t, w, h}; });
        f.Resize.Bind([&] { ++resizes; });
        f.Show();
        EXPECT_EQ(wm.FrameCorner(f).has_value(), !c.told);
        const int requests = wm.requests;
        wm.Frame(f, thin);
        FakeWindowManager::Settle();
        wm.Answer();
        FakeWindowManager::Settle();
        EXPECT_EQ(f.Widget()->windowHandle()->geometry(), c.client);
        EXPECT_EQ(wm.requests, requests) << "the window was moved or sized after its map";
        EXPECT_TRUE(wm.placedAgain.empty());
        EXPECT_EQ(resizes, 0);
        EXPECT_EQ(framed, c.framed);
        const QRect outer = c.client.marginsAdded(thin);
        EXPECT_DOUBLE_EQ(f.Left(), outer.x() * 15.0);
        EXPECT_DOUBLE_EQ(f.Top(), outer.y() * 15.0);
        EXPECT_DOUBLE_EQ(f.Width(), outer.width() * 15.0);
        EXPECT_DOUBLE_EQ(f.Height(), outer.height() * 15.0);
        EXPECT_DOUBLE_EQ(f.ScaleHeight(), c.client.height() * 15.0);
        EXPECT_EQ(f.NonClientHeightPixels(), 21);
    }
}

// A dialog of a kind not framed yet, under a window manager that tells a frame only once it has
// framed the window, expects the frame of the kind framed before (a main window the user can
// size) but without the grip that such a window has along its bottom edge when it is fixed: its
// first opening comes up at the client size of every later one, which count the frame told.
TEST(FormFrame, AWindowOfAKindNotFramedYetComesUpAtTheSizeOfItsLaterOpenings)
{
    struct Case {
        const char* name;
        int16_t border;
        QMargins frame;  // the frame the window manager gives the kind
        QSize client;    // the client area's size at every opening
    };
    const Case cases[] = {
        {"fixed: no grip", BorderFixedDialog, QMargins(2, 20, 2, 2), QSize(396, 278)},
        {"sizable: the grip as well", BorderSizable, kFrame, QSize(396, 275)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWindowManager wm;
        Shown first(wm);  // sizable, framed by kFrame: a grip of 5 pixels along its bottom edge
        for (const int opening : {1, 2}) {
            SCOPED_TRACE(opening);
            SampleForm f;
            f.SetBorderStyle(c.border);
            f.SetShowInTaskbar(false);
            f.Move(3000, 1500, 6000, 4500);
            int framed = 0;
            f.Framed.Bind([&](double, double, double, double) { ++framed; });
            f.Show();
            FakeWindowManager::Settle();
            EXPECT_EQ(f.Widget()->windowHandle()->geometry().size(), c.client) << "at the map";
            wm.Frame(f, c.frame);
            FakeWindowManager::Settle();
            wm.Answer();
            FakeWindowManager::Settle();
            EXPECT_EQ(f.Widget()->windowHandle()->geometry(),
                      QRect(QPoint(200 + c.frame.left(), 100 + c.frame.top()), c.client));
            EXPECT_EQ(framed, 0) << "the frame was not the one counted";
            EXPECT_DOUBLE_EQ(f.Width(), 6000.0);
            EXPECT_DOUBLE_EQ(f.Height(), 4500.0);
            EXPECT_DOUBLE_EQ(f.ScaleHeight(), c.client.height() * 15.0);
        }
    }
}

// The window manager tells the frame a window not shown yet will get as the window stands when it
// reads the request, which may be at any moment: a fixed window sized before it shows never has
// size limits that let the user size it, not even on the way to its new size, and needs no second
// request.
TEST(FormFrame, AFixedWindowSizedBeforeItShowsNeverSaysItCanBeSized)
{
    FakeWindowManager wm;
    Shown first(wm);
    SampleForm f;
    f.SetBorderStyle(BorderFixedDialog);
    f.SetShowInTaskbar(false);
    ASSERT_FALSE(wm.frameRequests.empty());
    const std::size_t requests = wm.frameRequests.size();
    QWindow* handle = f.Widget()->windowHandle();
    ASSERT_NE(handle, nullptr);
    // The offscreen window system warns each time the window's size limits are handed to it (it
    // has no use for them): the limits are noted then.
    static QWindow* watched = nullptr;
    static std::vector<std::pair<QSize, QSize>>* noted = nullptr;
    std::vector<std::pair<QSize, QSize>> limits;
    watched = handle;
    noted = &limits;
    const QtMessageHandler before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {
        noted->emplace_back(watched->minimumSize(), watched->maximumSize());
    });
    f.Move(3000, 1500, 9000, 8400);  // larger
    f.Move(3000, 1500, 3000, 9000);  // narrower and taller
    f.Move(3000, 1500, 2000, 2000);  // smaller
    qInstallMessageHandler(before);
    ASSERT_FALSE(limits.empty()) << "the window system was never given the limits";
    for (const auto& [minimum, maximum] : limits)
        EXPECT_EQ(minimum, maximum) << "a window the user could size, on the way";
    EXPECT_EQ(handle->minimumSize(), f.Widget()->size());
    EXPECT_EQ(wm.frameRequests.size(), requests);
}

// A window that an event handler shows comes up where the handlers put it: it is mapped once the
// outermost handler has returned (the program sees it shown and active at once), and a window
// shown and hidden again meanwhile is never mapped.
TEST(FormShow, AWindowShownByAHandlerIsMappedWhereTheHandlersPutIt)
{
    FakeWindowManager wm;
    wm.answerBeforeShowing = kFrame;
    SampleForm owner;
    SampleForm dialog;
    SampleForm gone;
    dialog.Move(0, 0, 6000, 4500);
    bool mappedInHandler = true;
    bool visibleInHandler = false;
    int activations = 0;
    dialog.Activate.Bind([&] { ++activations; });
    owner.LblClose.Click.Bind([&] {
        dialog.Show();
        visibleInHandler = dialog.Visible();
        dialog.Move(3000, 1500);  // placed beside its window once shown, as the program does
        gone.Show();
        gone.Hide();
        mappedInHandler = dialog.Widget()->isVisible();
    });
    owner.LblClose.Click.Raise();
    EXPECT_TRUE(visibleInHandler);
    EXPECT_FALSE(mappedInHandler);
    EXPECT_EQ(activations, 1);
    EXPECT_TRUE(dialog.Widget()->isVisible());
    EXPECT_EQ(dialog.Widget()->windowHandle()->geometry(), QRect(202, 120, 396, 275));
    EXPECT_FALSE(gone.Widget()->isVisible());
    EXPECT_FALSE(gone.Visible());
    // Shown from outside any handler, a window is mapped at once.
    gone.Show();
    EXPECT_TRUE(gone.Widget()->isVisible());
}

// A handler of the frame heard of as the window is about to be mapped (Framed: the window manager
// told the frame after the program measured the window) may hide or unload the form: the window is
// then not mapped. One that hides it and shows it again has it mapped once, when shown again.
TEST(FormShow, AWindowHiddenOrUnloadedByAHandlerAsItIsMappedIsNotMapped)
{
    struct Case {
        const char* name;
        std::function<void(SampleForm&)> handler;
        bool mapped;
        bool loaded;
    };
    const Case cases[] = {
        {"hidden", [](SampleForm& f) { f.Hide(); }, false, true},
        {"unloaded", [](SampleForm& f) { UnloadForm(f); }, false, false},
        {"hidden and shown again", [](SampleForm& f) { f.Hide(); f.Show(); }, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWindowManager wm;
        SampleForm f;
        f.Move(3000, 1500, 6000, 4500);
        ASSERT_EQ(f.NonClientHeightPixels(), 0) << "no frame known yet";
        int framed = 0;
        f.Framed.Bind([&](double, double, double, double) {
            if (++framed == 1)
                c.handler(f);
        });
        wm.answerBeforeShowing = kFrame;
        f.Show();
        QCoreApplication::processEvents();
        EXPECT_EQ(framed, 1);
        EXPECT_EQ(f.Widget()->isVisible(), c.mapped);
        EXPECT_EQ(f.Visible(), c.mapped);
        EXPECT_EQ(f.IsLoaded(), c.loaded);
    }
}

// Input is handled after the news that came before it: a key pressed the moment a window is framed// Input is handled after the news that came before it: a key pressed the moment a window is framed
// acts on the window as framed (a dialog placed by the window's frame counts it).
TEST(FormShow, AKeyIsHandledAfterTheNewsBeforeIt)
{
    FakeWindowManager wm;
    SampleForm f;
    TextBox box(&f, QStringLiteral("Box"));
    box.Move(0, 0, 1500, 300);
    f.Move(3000, 1500, 6000, 4500);
    f.Show();
    FakeWindowManager::Settle();  // on the screen, no frame told
    ASSERT_EQ(f.NonClientHeightPixels(), 0);
    int nonClient = -1;
    box.KeyDown.Bind([&](int16_t&, int16_t) { nonClient = f.NonClientHeightPixels(); });
    wm.Frame(f, kFrame);  // told; the program takes it in with the burst of news it came with
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(box.Widget(), &press);
    EXPECT_EQ(nonClient, 25);
}

// A form shown with a text box in its corner, its frame not told yet.
struct ShownWithBox {
    FakeWindowManager wm;
    SampleForm f;
    std::unique_ptr<TextBox> box = std::make_unique<TextBox>(&f, QStringLiteral("Box"));
    ShownWithBox()
    {
        box->Move(0, 0, 1500, 300);
        f.Move(3000, 1500, 6000, 4500);
        f.Show();
        FakeWindowManager::Settle();
    }
};

// Every kind of input that acts on a window is handled after the news that came before it: the
// window's close button, its activation and the focus it gives, a context menu, a click on its
// frame, a touch and a pen as well as keys, clicks and the wheel.
TEST(FormShow, EveryKindOfInputIsHandledAfterTheNewsBeforeIt)
{
    QPointingDevice touchScreen(QStringLiteral("touch"), 101, QInputDevice::DeviceType::TouchScreen,
                                       QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 10, 0);
    QPointingDevice pen(QStringLiteral("pen"), 102, QInputDevice::DeviceType::Stylus,
                               QPointingDevice::PointerType::Pen,
                               QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 2);
    const QPointF at(5, 5);
    const std::vector<std::pair<const char*, std::function<QEvent*()>>> events = {
        {"key", [] { return new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")); }},
        {"click", [&] { return new QMouseEvent(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, {}); }},
        {"click on the frame",
         [&] { return new QMouseEvent(QEvent::NonClientAreaMouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, {}); }},
        {"close button", [] { return new QCloseEvent; }},
        {"activation", [] { return new QEvent(QEvent::WindowActivate); }},
        {"focus", [] { return new QFocusEvent(QEvent::FocusIn, Qt::ActiveWindowFocusReason); }},
        {"context menu", [] { return new QContextMenuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5)); }},
        {"touch",
         [&] {
             return new QTouchEvent(QEvent::TouchBegin, &touchScreen, Qt::NoModifier,
                                    {QEventPoint(1, QEventPoint::Pressed, at, at)});
         }},
        {"pen",
         [&] {
             return new QTabletEvent(QEvent::TabletPress, &pen, at, at, 0.5, 0, 0, 0, 0, 0, Qt::NoModifier,
                                     Qt::LeftButton, Qt::LeftButton);
         }},
    };
    for (const auto& [name, make] : events) {
        SCOPED_TRACE(name);
        ShownWithBox s;
        ASSERT_EQ(s.f.NonClientHeightPixels(), 0);
        s.box->Widget()->setAttribute(Qt::WA_AcceptTouchEvents);
        std::unique_ptr<QEvent> event(make());
        int nonClient = -1;
        EventSpy spy(s.box->Widget(), event->type(), [&] { nonClient = s.f.NonClientHeightPixels(); });
        s.wm.Frame(s.f, kFrame);
        QCoreApplication::sendEvent(s.box->Widget(), event.get());
        EXPECT_EQ(nonClient, 25);
    }
}

// What the program does with the news before an input event may take the event's receiver away
// (a control unloaded and another put in its place): the toolkit is not let go on to it, and a
// click goes to where it goes now, a question whether the control takes a key itself goes with
// it.
TEST(FormShow, AnEventWhoseReceiverWentWithTheNewsGoesWhereItGoesNow)
{
    const QPointF at(20, 10);
    const std::vector<std::pair<const char*, std::function<QEvent*(QPointF)>>> events = {
        {"click",
         [&](QPointF onScreen) {
             return new QMouseEvent(QEvent::MouseButtonPress, at, onScreen, Qt::LeftButton, Qt::LeftButton, {});
         }},
        {"key question",
         [](QPointF) { return new QKeyEvent(QEvent::ShortcutOverride, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")); }},
    };
    for (const auto& [name, make] : events) {
        SCOPED_TRACE(name);
        ShownWithBox s;
        s.box->SetFocus();
        const QPointer<QWidget> first = s.box->Widget();
        std::unique_ptr<TextBox> other;
        std::vector<QString> got;
        s.f.Framed.Bind([&](double, double, double, double) {
            s.box.reset();
            other = std::make_unique<TextBox>(&s.f, QStringLiteral("Other"));
            other->Move(0, 0, 1500, 300);
            other->MouseDown.Bind([&](int16_t button, int16_t, double, double) {
                got.push_back(QStringLiteral("MouseDown %1").arg(button));
            });
        });
        s.wm.Frame(s.f, kFrame);  // the window stands in its frame; the program is told with the event
        std::unique_ptr<QEvent> event(make(first->mapToGlobal(at)));
        QCoreApplication::sendEvent(first, event.get());
        EXPECT_FALSE(first);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(got, event->type() == QEvent::MouseButtonPress ? std::vector<QString>{QStringLiteral("MouseDown 1")}
                                                                 : std::vector<QString>{});
    }
}

// A window that takes no keyboard (a list popping up at a box's caret) is never given it, and a
// key that reaches it all the same (a window manager that sends the keys to the window under the
// pointer) goes to the window that has the keyboard: the box typed in keeps every key. Its
// controls still take clicks.
TEST(FormShow, AWindowThatTakesNoKeyboardHandsItsKeysToTheWindowThatHasIt)
{
    FakeWindowManager wm;
    SampleForm editor;
    TextBox box(&editor, QStringLiteral("Box"));
    editor.Move(3000, 1500, 6000, 4500);
    editor.Show();
    box.SetFocus();
    SampleForm list;
    TextBox inList(&list, QStringLiteral("InList"));
    list.SetBorderStyle(BorderNone);
    list.SetShowInTaskbar(false);
    list.SetTakesFocus(false);
    list.Move(3600, 2100, 1500, 1500);
    list.ShowWithoutActivation();
    FakeWindowManager::Settle();
    EXPECT_TRUE(list.Widget()->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    std::vector<QString> got;
    box.KeyPress.Bind([&](int16_t& key) { got.push_back(QStringLiteral("box %1").arg(key)); });
    inList.KeyPress.Bind([&](int16_t& key) { got.push_back(QStringLiteral("list %1").arg(key)); });
    inList.MouseDown.Bind([&](int16_t, int16_t, double, double) { got.push_back(QStringLiteral("list click")); });
    for (const char* text : {"F", "u"}) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString::fromLatin1(text));
        QCoreApplication::sendEvent(list.Widget()->windowHandle(), &press);
    }
    EXPECT_EQ(Form::ActiveForm(), &editor);
    const QPointF at(5, 5);
    QMouseEvent click(QEvent::MouseButtonPress, at, inList.Widget()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(inList.Widget(), &click);
    EXPECT_EQ(got, (std::vector<QString>{QStringLiteral("box 70"), QStringLiteral("box 117"),
                                         QStringLiteral("list click")}));
    EXPECT_EQ(Form::ActiveForm(), &editor);
}

namespace {
// The main window with the keyboard, then メモ shown and activated over it, its activation not yet
// handled by the window manager; a box in each, which notes the characters it gets.
struct ActivationWaits {
    ActivationWaits()
    {
        main.Move(3000, 1500, 6000, 4500);
        main.Show();
        display.SetFocus();
        FakeWindowManager::Settle();
        wm.Answer();
        memo.Move(3600, 2100, 6000, 4500);
        memo.Show();
        text.SetFocus();
        FakeWindowManager::Settle();
        display.KeyPress.Bind([this](int16_t& key) { got.push_back(QStringLiteral("main %1").arg(key)); });
        text.KeyPress.Bind([this](int16_t& key) { got.push_back(QStringLiteral("memo %1").arg(key)); });
    }
    // A key the toolkit delivers to the main window's window, as the window system handed it there:
    // with its keycode and its X server time (none: made by the program).
    void Type(const char* key, uint8_t keycode = 0, uint32_t time = 0)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, keycode, 0, 0, QString::fromLatin1(key));
        press.setTimestamp(time);
        QCoreApplication::sendEvent(main.Widget()->windowHandle(), &press);
    }

    FakeWindowManager wm;
    SampleForm main;
    TextBox display{&main, QStringLiteral("Display")};
    SampleForm memo;
    TextBox text{&memo, QStringLiteral("Text")};
    std::vector<QString> got;
};
}  // namespace

// A window the program activates gets the keyboard from the window manager, which a stalled one
// does not give: until the window manager has handled the activation, the keys the window system
// still hands the window that had the keyboard are the activated window's. Once it has, a key that
// reaches another window of the program is that window's (the user chose it, as a window manager
// whose focus follows the pointer lets them).
TEST(FormShow, KeysTypedBeforeTheWindowManagerActivatesAWindowGoToIt)
{
    ActivationWaits f;
    ASSERT_EQ(Form::ActiveForm(), &f.memo);
    f.Type("1");
    EXPECT_TRUE(f.memo.ActivationPending());
    f.wm.Answer();
    EXPECT_FALSE(f.memo.ActivationPending());
    f.Type("2");
    EXPECT_EQ(f.got, (std::vector<QString>{QStringLiteral("memo 49"), QStringLiteral("main 50")}));
}

// The window system hands the program a key before the toolkit delivers it, and the toolkit may
// deliver it after the news that came behind it (the window manager's answer to an activation):
// a key that reached the program while the activation waited goes to the activated window
// however late the toolkit delivers it. A key is known by its time, its keycode and whether it is
// pressed or let go; a key delivered drops the record of those made before it (they were dropped
// on the way), so that one of them delivered after it is no longer known.
TEST(FormShow, AKeyThatCameWhileAnActivationWaitedGoesToTheActivatedWindowHoweverLateItIsDelivered)
{
    ActivationWaits f;
    ASSERT_TRUE(f.memo.ActivationPending());
    const detail::InputNotes notes = detail::FormsInputNotes();
    notes.keyArrived(true, 10, 1000);
    notes.keyArrived(true, 11, 1010);
    f.wm.Answer();
    ASSERT_FALSE(f.memo.ActivationPending());
    notes.keyArrived(true, 12, 1020);
    f.Type("1", 10, 1000);
    f.Type("2", 13, 1010);  // another key of that time
    f.Type("3", 12, 1020);
    f.Type("4", 11, 1010);  // after a key made after it
    EXPECT_EQ(f.got, (std::vector<QString>{QStringLiteral("memo 49"), QStringLiteral("main 50"),
                                           QStringLiteral("main 51"), QStringLiteral("main 52")}));
}

// A window that has the keyboard gives it back, as it goes, to the window it came from, however
// it goes (its close box, an unload from code, hidden): the window system gives the keyboard of a
// window that goes to no window, and a window manager need not give it to any (twm does not). A
// window opened from another one of the program's gives it back to that one, or, once that one
// has gone, to the window the program's dialogs belong to. A window that goes without the
// keyboard leaves it where it is.
TEST(FormShow, AWindowThatGoesGivesTheKeyboardBackToTheWindowItCameFrom)
{
    FakeWindowManager wm;
    SampleForm main;
    main.Move(3000, 1500, 6000, 4500);
    main.Show();
    FakeWindowManager::Settle();
    wm.Answer();
    const auto open = [&](SampleForm& dialog) {
        dialog.SetBorderStyle(BorderFixedDialog);
        dialog.SetShowInTaskbar(false);
        dialog.Move(3600, 2100, 3000, 2000);
        dialog.Show();
        FakeWindowManager::Settle();
        wm.Answer();
        ASSERT_EQ(QGuiApplication::focusWindow(), dialog.Widget()->windowHandle());
    };
    int activated = 0;
    main.Activate.Bind([&] { ++activated; });
    const auto hasItBack = [&](Form& form) {
        FakeWindowManager::Settle();
        EXPECT_EQ(Form::ActiveForm(), &form);
        EXPECT_TRUE(form.ActivationPending()) << "the window manager was not asked to give it the keyboard";
        wm.Answer();
    };

    enum How { CloseBox, Unloaded, Hidden };
    for (const How how : {CloseBox, Unloaded, Hidden}) {
        SCOPED_TRACE(how);
        SampleForm dialog;
        open(dialog);
        activated = 0;
        if (how == CloseBox) {
            QCloseEvent close;
            QCoreApplication::sendEvent(dialog.Widget(), &close);
        } else if (how == Unloaded) {
            Unload(dialog);
        } else {
            dialog.Hide();
        }
        EXPECT_FALSE(dialog.OnScreen());
        EXPECT_EQ(activated, 1);
        hasItBack(main);
    }

    {
        SCOPED_TRACE("opened from another dialog");
        SampleForm first;
        SampleForm second;
        SampleForm third;
        open(first);
        open(second);
        Unload(second);
        hasItBack(first);
        open(third);
        first.Hide();  // without the keyboard
        EXPECT_EQ(Form::ActiveForm(), &third);
        Unload(third);
        hasItBack(main);
    }

    {
        SCOPED_TRACE("the keyboard elsewhere");
        SampleForm dialog;
        open(dialog);
        QWidget other;
        other.setGeometry(700, 600, 50, 50);
        other.show();
        other.activateWindow();
        FakeWindowManager::Settle();
        ASSERT_EQ(QGuiApplication::focusWindow(), other.windowHandle());
        Unload(dialog);
        EXPECT_FALSE(main.ActivationPending());
        EXPECT_EQ(QGuiApplication::focusWindow(), other.windowHandle());
    }
}

// A frame told after the program measured its window but before the window shows (a window
// manager's answer comes when it comes) counts as one told once it shows: a window whose contents
// set its size keeps its client area, laid out as it was, and grows round it (Framed tells by how
// much); any other keeps its outer size, and its client area takes what the frame leaves (Resize).
// Either way the program hears of the frame, so that what it places by the window's frame (a
// dialog beside it) counts it.
TEST(FormFrame, AFrameToldBeforeTheWindowShowsIsHeardOf)
{
    struct Case {
        const char* name;
        int16_t border;
        bool byContents;
        double width, height, scaleHeight;
        std::vector<double> framed;
        int resizes;
    };
    const Case cases[] = {
        {"sized by its contents", BorderSizable, true, 6060, 4875, 4500, {0, 0, 60, 375}, 0},
        {"sizable", BorderSizable, false, 6000, 4500, 4125, {0, 0, 0, 0}, 1},
        {"fixed", BorderFixedDialog, false, 6000, 4500, 4125, {0, 0, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWindowManager wm;
        SampleForm f;
        f.SetBorderStyle(c.border);
        f.SetSizedByContents(c.byContents);
        f.Move(3000, 1500, 6000, 4500);
        ASSERT_EQ(f.NonClientHeightPixels(), 0) << "no frame known yet";
        std::vector<double> framed;
        int resizes = 0;
        f.Framed.Bind([&](double l, double t, double w, double h) { framed = {l, t, w, h}; });
        f.Resize.Bind([&] { ++resizes; });
        wm.answerBeforeShowing = kFrame;
        f.Show();
        EXPECT_EQ(framed, c.framed);
        EXPECT_EQ(resizes, c.resizes);
        EXPECT_EQ(f.NonClientHeightPixels(), 25);
        EXPECT_DOUBLE_EQ(f.Left(), 3000.0);
        EXPECT_DOUBLE_EQ(f.Top(), 1500.0);
        EXPECT_DOUBLE_EQ(f.Width(), c.width);
        EXPECT_DOUBLE_EQ(f.Height(), c.height);
        EXPECT_DOUBLE_EQ(f.ScaleHeight(), c.scaleHeight);
        EXPECT_EQ(f.Widget()->windowHandle()->geometry().topLeft(), QPoint(202, 120));
        EXPECT_FALSE(wm.FrameCorner(f)) << "the frame is known: placed by the client area";
    }
}

// A window manager frames a maximised window otherwise (without a border) and may give the state
// back before it rewrites the frame: the frame told in another state is not the normal state's,
// and the window comes back where it stood, restore after restore.
TEST(FormFrame, AFrameToldInAnotherStateIsNotTheNormalStates)
{
    FakeWindowManager wm;
    Shown s(wm);
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        wm.Frame(s.form, QMargins());
        wm.Hold(s.form, StateMaximized);
        wm.Report(s.form, QRect(0, 0, 800, 800));
        FakeWindowManager::Settle();
        ASSERT_EQ(s.form.WindowState(), StateMaximized);
        // The state first, the frame a moment later.
        wm.Hold(s.form, StateNormal);
        FakeWindowManager::Settle();
        wm.Frame(s.form, kFrame);
        FakeWindowManager::Settle();
        EXPECT_EQ(s.Client(), kClient);
        EXPECT_DOUBLE_EQ(s.form.Left(), 3000.0);
        EXPECT_DOUBLE_EQ(s.form.Top(), 1500.0);
        EXPECT_DOUBLE_EQ(s.form.Width(), 6060.0);
        EXPECT_DOUBLE_EQ(s.form.Height(), 4875.0);
    }
}

// The window's state is the window manager's word. Window managers maximise in their own ways:
// some say so before they move and size the window, some in steps (one axis, then the other) and
// say so with the last one, and the program may take in the first step before the word comes.
// Whatever the way, what the window was on the way is never taken for its normal place or size,
// the program hears of no resize in the normal state, and nothing is asked of the maximised
// window. A window with no maximise box is maximised in the same ways when the window manager is
// asked to (fluxbox takes a fixed window's border off and moves it to the top edge, in one burst),
// but for a new frame told alone: for such a window that is a frame of its own, which its dialogs
// follow.
TEST(FormState, AMaximiseIsKnownByTheWindowManagersWord)
{
    const QRect whole(2, 20, 796, 775);
    const QRect tall(202, 20, 400, 775);  // the first step: as tall as the work area
    struct Way {
        const char* name;
        std::function<void(FakeWindowManager&, Form&)> news;
        bool frameAlone = false;  // a new frame told alone first
    };
    const Way ways[] = {
        {"the state told first",
         [&](FakeWindowManager& wm, Form& f) {
             wm.Hold(f, StateMaximized);
             FakeWindowManager::Settle();
             wm.Report(f, whole);
         }},
        {"moved and sized, then the state, in one burst",
         [&](FakeWindowManager& wm, Form& f) {
             wm.Report(f, whole);
             wm.Hold(f, StateMaximized);
         }},
        {"in steps, the state told with the last one",
         [&](FakeWindowManager& wm, Form& f) {
             wm.Report(f, tall);
             wm.Report(f, whole);
             wm.Hold(f, StateMaximized);
         }},
        {"its border taken off first, then the state told, in bursts of their own",
         [&](FakeWindowManager& wm, Form& f) {
             wm.Frame(f, QMargins(0, 20, 0, 0));
             FakeWindowManager::Settle();
             EXPECT_TRUE(wm.RoundTripAsked(f)) << "the frame waits for the window manager's say";
             EXPECT_EQ(f.NonClientHeightPixels(), 25);
             wm.Hold(f, StateMaximized);
             FakeWindowManager::Settle();
             wm.Report(f, whole);
         },
         true},
        {"its border taken off and moved to the top edge, as tall as the work area, in one burst",
         [&](FakeWindowManager& wm, Form& f) {
             wm.Frame(f, QMargins(0, 20, 0, 0));
             wm.Report(f, tall);
             FakeWindowManager::Settle();
             EXPECT_TRUE(wm.RoundTripAsked(f)) << "the step waits for the window manager's say";
             wm.Report(f, whole);
             wm.Hold(f, StateMaximized);
         }},
        {"in steps, the first taken in before the state is told",
         [&](FakeWindowManager& wm, Form& f) {
             wm.Report(f, tall);
             FakeWindowManager::Settle();
             EXPECT_TRUE(wm.RoundTripAsked(f)) << "the step waits for the window manager's say";
             EXPECT_DOUBLE_EQ(f.Height(), 800 * 15.0) << "Height shows the window as it stands";
             wm.Report(f, whole);
             FakeWindowManager::Settle();
             wm.Hold(f, StateMaximized);
         }},
    };
    for (const int16_t border : {BorderSizable, BorderFixedDialog}) {
        for (const Way& way : ways) {
            if (way.frameAlone && border != BorderSizable)
                continue;
            SCOPED_TRACE(way.name);
            SCOPED_TRACE(border == BorderSizable ? "sizable" : "fixed, no maximise box");
            FakeWindowManager wm;
            Shown s(wm, border);
            way.news(wm, s.form);
            FakeWindowManager::Settle();
            EXPECT_EQ(s.form.WindowState(), StateMaximized);
            EXPECT_FALSE(wm.Waiting(s.form));
            ASSERT_FALSE(s.seen.empty());
            for (const Shown::Seen& seen : s.seen)
                EXPECT_EQ(seen.state, StateMaximized) << "a step taken for a resize in the normal state";
            EXPECT_DOUBLE_EQ(s.form.ScaleHeight(), whole.height() * 15.0);
            EXPECT_DOUBLE_EQ(s.form.NormalLeft(), 3000.0);
            EXPECT_DOUBLE_EQ(s.form.NormalTop(), 1500.0);
            EXPECT_DOUBLE_EQ(s.form.NormalWidth(), 6060.0);
            EXPECT_DOUBLE_EQ(s.form.NormalHeight(), 4875.0);
            // Sizing a maximised window changes nothing the window manager would keep.
            s.form.SetWidth(9000);
            EXPECT_EQ(s.Client(), whole);
            EXPECT_DOUBLE_EQ(s.form.NormalWidth(), 6060.0);
        }
    }
}

// A move or size in the normal state that looks like a step of a maximise, with no word of one,
// is the normal state's once the window manager has answered a round trip asked then (everything
// it did before has been said: no maximise is on its way), or as soon as news comes that is no
// such step; the program hears of the new size then (also when a move waited before it). No
// timer decides it: only a stalled window manager, which answers nothing (a link whose round
// trips are never answered), has the bound of the wait for the answer end it.
TEST(FormState, AMoveOrSizeWithNoWordOfAMaximiseIsTheNormalStates)
{
    enum End { Answered, Stalled, News };
    struct Row {
        const char* name;
        std::vector<QRect> reports;  // each taken in on its own
        End end;
        QRect client;
        int resizes;
    };
    const Row rows[] = {
        {"sized by the user to the work area's height", {QRect(202, 20, 500, 775)}, Answered,
         QRect(202, 20, 500, 775), 1},
        {"moved to the left edge", {QRect(2, 120, 400, 300)}, Answered, QRect(2, 120, 400, 300), 0},
        {"moved to the left edge under a stalled window manager", {QRect(2, 120, 400, 300)}, Stalled,
         QRect(2, 120, 400, 300), 0},
        {"moved to the top edge, then sized there",
         {QRect(202, 20, 400, 300), QRect(202, 20, 400, 400)}, News, QRect(202, 20, 400, 400), 1},
        {"moved to the left edge, then moved and sized elsewhere",
         {QRect(2, 120, 400, 300), QRect(102, 120, 450, 300)}, News, QRect(102, 120, 450, 300), 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeWindowManager wm;
        Shown s(wm);
        for (const QRect& report : row.reports) {
            wm.Report(s.form, report);
            FakeWindowManager::Settle();
        }
        if (row.end != News) {
            EXPECT_TRUE(s.seen.empty());
            EXPECT_DOUBLE_EQ(s.form.NormalLeft(), 3000.0);
            EXPECT_TRUE(wm.RoundTripAsked(s.form));
            if (row.end == Answered)
                wm.Answer();
            else
                wm.EndWaits();
        }
        EXPECT_FALSE(wm.Waiting(s.form));
        EXPECT_EQ(s.form.WindowState(), StateNormal);
        EXPECT_EQ(s.Client(), row.client);
        EXPECT_EQ(int(s.seen.size()), row.resizes);
        const QRect outer = row.client.marginsAdded(kFrame);
        EXPECT_DOUBLE_EQ(s.form.Left(), outer.x() * 15.0);
        EXPECT_DOUBLE_EQ(s.form.NormalLeft(), outer.x() * 15.0);
        EXPECT_DOUBLE_EQ(s.form.NormalTop(), outer.y() * 15.0);
        EXPECT_DOUBLE_EQ(s.form.NormalWidth(), outer.width() * 15.0);
        EXPECT_DOUBLE_EQ(s.form.NormalHeight(), outer.height() * 15.0);
    }
}

// Back from maximised the window stands where it stood, at its size: whether the user restores it
// through the window manager (which may give the state back and move the window in steps of its
// own, reported late) or the program asks for it. The fixed face asks for the normal state as
// soon as it is maximised and sizes itself for every panel: the program sees the window normal at
// once, with the client area of the normal state, and the size it set is given to the window once
// the window manager has let the window go, at the place where it stood.
TEST(FormState, BackFromMaximisedTheWindowStandsWhereItStood)
{
    const QRect whole(2, 20, 796, 775);
    struct Way {
        const char* name;
        bool fixedFace;
        std::function<void(FakeWindowManager&, Form&)> restore;
    };
    const Way ways[] = {
        {"restored by the user",
         false,
         [&](FakeWindowManager& wm, Form& f) {
             wm.Hold(f, StateNormal);
             wm.Report(f, kClient);
         }},
        {"restored in steps, the state told with the first, the rest reported late",
         false,
         [&](FakeWindowManager& wm, Form& f) {
             wm.Report(f, QRect(2, 120, 796, 300));
             wm.Hold(f, StateNormal);
             FakeWindowManager::Settle();
             // The window manager's own second step, reported after the program placed the window.
             wm.Report(f, QRect(202, 20, 400, 775), false);
             FakeWindowManager::Settle();
             EXPECT_DOUBLE_EQ(f.Top(), 1500.0);
             EXPECT_DOUBLE_EQ(f.NormalHeight(), 4875.0);
             // Its answer to the program's request.
             wm.Report(f, kClient);
         }},
        {"the fixed face asks for it at the maximise", true, [&](FakeWindowManager& wm, Form& f) {
             EXPECT_EQ(wm.Asked(f), std::optional<int16_t>(StateNormal));
             wm.Hold(f, StateNormal);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        FakeWindowManager wm;
        Shown s(wm);
        if (way.fixedFace) {
            s.form.Resize.Bind([&] {
                s.seen.push_back({s.form.WindowState(), s.form.ScaleHeight()});
                if (s.form.WindowState() != StateMaximized)
                    return;
                s.form.SetWindowState(StateNormal);
                s.form.SetWidth(6060 + 1500);
                s.form.SetHeight(4875 + 750);
            });
        }
        wm.Hold(s.form, StateMaximized);
        wm.Report(s.form, whole);
        FakeWindowManager::Settle();
        if (way.fixedFace) {
            EXPECT_EQ(s.form.WindowState(), StateNormal) << "normal for the program at once";
            EXPECT_DOUBLE_EQ(s.seen.back().scaleHeight, 4500.0 + 750) << "the Resize saw the normal client area";
        }
        way.restore(wm, s.form);
        FakeWindowManager::Settle();
        EXPECT_FALSE(wm.Waiting(s.form));
        EXPECT_EQ(s.form.WindowState(), StateNormal);
        const QSize grown = way.fixedFace ? QSize(100, 50) : QSize(0, 0);
        EXPECT_EQ(s.Client(), QRect(kClient.topLeft(), kClient.size() + grown));
        EXPECT_DOUBLE_EQ(s.form.Left(), 3000.0);
        EXPECT_DOUBLE_EQ(s.form.Top(), 1500.0);
        EXPECT_DOUBLE_EQ(s.form.NormalWidth(), 6060.0 + (way.fixedFace ? 1500 : 0));
        EXPECT_DOUBLE_EQ(s.form.NormalHeight(), 4875.0 + (way.fixedFace ? 750 : 0));
        EXPECT_EQ(s.seen.back().state, StateNormal);
        EXPECT_DOUBLE_EQ(s.seen.back().scaleHeight, s.form.ScaleHeight());
    }
}

// A state the program asks for is the window's state for the program at once, and the window
// manager's word confirms it. When no word comes (a window manager stopped, or one that would not),
// the window is in the state the window manager holds it in once the wait is over, and no longer
// waits for anything: a program that heard of that state before it asked is not told it again.
TEST(FormState, AStateAskedIsTheWindowsAtOnceAndTheWindowManagersWordHasTheLastSay)
{
    struct Row {
        const char* name;
        int16_t from;     // the state the window manager holds the window in
        int16_t asked;
        bool answered;
        int16_t end;
        int resizes;      // heard by the program from the ask on
    };
    const Row rows[] = {
        {"minimised, confirmed", StateNormal, StateMinimized, true, StateMinimized, 1},
        {"minimised, never done", StateNormal, StateMinimized, false, StateNormal, 2},
        {"restored, confirmed", StateMaximized, StateNormal, true, StateNormal, 1},
        {"restored, never done", StateMaximized, StateNormal, false, StateMaximized, 1},
        {"restored from minimised, confirmed", StateMinimized, StateNormal, true, StateNormal, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeWindowManager wm;
        Shown s(wm);
        if (row.from != StateNormal) {
            wm.Hold(s.form, row.from);
            if (row.from == StateMaximized)
                wm.Report(s.form, QRect(2, 20, 796, 775));
            FakeWindowManager::Settle();
            s.seen.clear();
        }
        s.form.SetWindowState(row.asked);
        EXPECT_EQ(s.form.WindowState(), row.asked);
        EXPECT_EQ(wm.Asked(s.form), std::optional<int16_t>(row.asked));
        ASSERT_EQ(s.seen.size(), 1u);
        EXPECT_EQ(s.seen[0].state, row.asked);
        if (row.answered) {
            wm.Hold(s.form, row.asked);
            FakeWindowManager::Settle();
        } else {
            wm.EndWaits();
        }
        EXPECT_FALSE(wm.Waiting(s.form));
        EXPECT_EQ(s.form.WindowState(), row.end);
        EXPECT_EQ(int(s.seen.size()), row.resizes);
        if (row.end == StateNormal) {
            EXPECT_EQ(s.Client(), kClient);
        }
        // Nothing waits any more: the window manager's news is taken as it comes.
        const int16_t next = row.end == StateNormal ? StateMaximized : StateNormal;
        wm.Hold(s.form, next);
        FakeWindowManager::Settle();
        EXPECT_EQ(s.form.WindowState(), next);
    }
}

// A report of the window's place and size that dates from before the program's last request (a
// window manager that was stopped takes the requests in late) is no news: the window stands where
// the program put it, and is not asked back to where the report had it.
TEST(FormState, AReportFromBeforeTheProgramsLastRequestIsNoNews)
{
    FakeWindowManager wm;
    Shown s(wm);
    s.form.Move(4500, 3000, 7500, 6000);
    const QRect asked = s.Client();
    ASSERT_EQ(asked, QRect(302, 220, 496, 375));
    const int heard = int(s.seen.size());
    wm.Report(s.form, kClient, false);
    FakeWindowManager::Settle();
    EXPECT_DOUBLE_EQ(s.form.Left(), 4500.0);
    EXPECT_DOUBLE_EQ(s.form.Width(), 7500.0);
    EXPECT_DOUBLE_EQ(s.form.NormalWidth(), 7500.0);
    EXPECT_EQ(int(s.seen.size()), heard);
    // The window manager's answer.
    wm.Report(s.form, asked);
    FakeWindowManager::Settle();
    EXPECT_DOUBLE_EQ(s.form.Width(), 7500.0);
    EXPECT_EQ(int(s.seen.size()), heard);

    // A window the user may not make smaller than its minimum, made smaller by the program, then
    // larger: the window manager holds the smaller size to the later minimum (as it takes it in
    // at that size, or answers the earlier request late). That is the window on its way too.
    s.form.SetMinimumSize(5250, 4500);
    s.form.Move(4500, 3000, 7500, 4000);  // a client area 242 pixels high, below the minimum
    const QRect smaller = s.Client();
    s.form.Move(4500, 3000, 7500, 6000);
    ASSERT_EQ(s.form.Widget()->minimumSize().height(), 300 - 25);
    const int sizes = int(s.seen.size());
    wm.Report(s.form, QRect(smaller.topLeft(), QSize(smaller.width(), 300 - 25)));
    FakeWindowManager::Settle();
    EXPECT_DOUBLE_EQ(s.form.Height(), 6000.0);
    EXPECT_EQ(int(s.seen.size()), sizes) << "no resize by the user";
    wm.Report(s.form, asked);
    FakeWindowManager::Settle();
    EXPECT_DOUBLE_EQ(s.form.Height(), 6000.0);
    EXPECT_EQ(int(s.seen.size()), sizes);
}

// The frame is the one the window stands in now. A window manager that ends gives the window back
// unframed, another one (or one started later) frames it anew, and one that keeps no states
// (twm, which frames a window by its own window round it and tells no frame) holds a window left
// maximised in the normal state. Each new frame is the normal state's once the window manager
// has answered, and goes round the window where it stands: the window is not moved for it (a
// window that ends up one frame's width off and jumps back is what the user would see), and
// comes back from maximised where it stood. Left, Top, Width and Height are those of that frame
// round the window: what the program saves.
TEST(FormFrame, TheFrameIsTheOneTheWindowStandsInNow)
{
    const QMargins other(5, 29, 5, 5);  // another window manager's
    const QMargins twm(2, 21, 2, 2);
    const QRect whole(2, 20, 796, 775);
    struct Row {
        const char* name;
        QMargins before;           // the frame the window was shown in
        bool maximised;            // maximised when the window manager changes
        bool movedByUser;          // moved to 252,170 (client) in the frame before
        std::optional<int16_t> afterState;  // the new window manager's word, if other than normal
        QMargins after;
    };
    const Row rows[] = {
        {"a new frame (another window manager)", kFrame, false, false, {}, other},
        {"the frame removed (the window manager ended)", kFrame, false, false, {}, QMargins()},
        {"a frame added (a window manager started later)", QMargins(), false, false, {}, kFrame},
        {"a new frame of a window the user moved", kFrame, false, true, {}, other},
        {"maximised, then taken over by another window manager and restored", kFrame, true, false,
         StateMaximized, other},
        {"maximised, then twm, which keeps no states", kFrame, true, false, {}, twm},
    };
    for (const bool byContents : {true, false})
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SCOPED_TRACE(byContents ? "sized by its contents" : "sizable, keeping its outer size");
        FakeWindowManager wm;
        SampleForm f;
        f.SetSizedByContents(byContents);
        f.Move(3000, 1500, 6000, 4500);
        f.Show();
        wm.Frame(f, row.before);
        FakeWindowManager::Settle();
        wm.Answer();
        // The first frame goes round the client area, or the client area takes what it leaves.
        const QRect first = f.Widget()->windowHandle()->geometry();
        ASSERT_EQ(first, byContents ? QRect(QPoint(200, 100) + QPoint(row.before.left(), row.before.top()), QSize(400, 300))
                                    : QRect(200, 100, 400, 300) - row.before);
        std::vector<std::pair<int16_t, double>> seen;  // state and client height at each Resize
        f.Resize.Bind([&] { seen.emplace_back(f.WindowState(), f.ScaleHeight()); });
        // Where the window stands in the end: where it stood before the change.
        const QRect client = row.movedByUser ? QRect(QPoint(252, 170), first.size()) : first;
        if (row.movedByUser) {
            wm.Report(f, client);
            FakeWindowManager::Settle();
        }
        const int requests = wm.requests;
        if (row.maximised) {
            wm.Hold(f, StateMaximized);
            wm.Report(f, whole);
            FakeWindowManager::Settle();
            ASSERT_EQ(f.WindowState(), StateMaximized);
        }
        // The window manager changes: the window is taken into its frame (held as it says).
        wm.Frame(f, row.after);
        wm.Hold(f, row.afterState.value_or(StateNormal));
        FakeWindowManager::Settle();
        if (row.afterState == StateMaximized) {
            EXPECT_EQ(f.WindowState(), StateMaximized);
            wm.Hold(f, StateNormal);  // restored by the user
            FakeWindowManager::Settle();
        }
        wm.Answer();
        EXPECT_FALSE(wm.Waiting(f));
        EXPECT_EQ(f.WindowState(), StateNormal);
        EXPECT_EQ(f.Widget()->windowHandle()->geometry(), client);
        if (!row.maximised) {
            EXPECT_EQ(wm.requests, requests) << "the window was moved for its new frame";
        }
        const QRect outer = client.marginsAdded(row.after);
        EXPECT_EQ(f.NonClientHeightPixels(), row.after.top() + row.after.bottom());
        EXPECT_DOUBLE_EQ(f.Left(), outer.x() * 15.0);
        EXPECT_DOUBLE_EQ(f.Top(), outer.y() * 15.0);
        EXPECT_DOUBLE_EQ(f.Width(), outer.width() * 15.0);
        EXPECT_DOUBLE_EQ(f.Height(), outer.height() * 15.0);
        EXPECT_DOUBLE_EQ(f.NormalTop(), f.Top());
        EXPECT_DOUBLE_EQ(f.NormalHeight(), f.Height());
        if (row.maximised) {
            ASSERT_FALSE(seen.empty());
            EXPECT_EQ(seen.back().first, StateNormal) << "the program heard of the normal state";
            EXPECT_DOUBLE_EQ(seen.back().second, first.height() * 15.0);
        }
        // Reported where it stands, nothing changes.
        wm.Report(f, client);
        FakeWindowManager::Settle();
        wm.Answer();
        EXPECT_EQ(f.Widget()->windowHandle()->geometry(), client);
        EXPECT_DOUBLE_EQ(f.Top(), outer.y() * 15.0);
    }
}

// What the program believes of a window is what the window system holds. A request the window
// manager did not carry out (one made while it took the window in), which the window system
// takes for done or reports otherwise before the answer, shows when the window is read back with
// the window manager's answer: it is asked again, once; when the window manager keeps the window
// elsewhere after that too, the window stands there for the program.
TEST(FormState, ARequestTheWindowManagerDidNotCarryOutIsAskedAgainOnce)
{
    struct Row {
        const char* name;
        bool reported;  // the window system reports the window where it is kept, before the answer
        bool carriedOutAgain;
        double left, top, width;
    };
    const QRect held(202, 100, 400, 300);  // where the window manager keeps the window
    const Row rows[] = {
        {"carried out when asked again", false, true, 4500, 3000, 6060},
        {"kept where it was", false, false, 3000, 1200, 6060},
        {"reported where it was kept, then carried out when asked again", true, true, 4500, 3000, 6060},
        {"reported where it was kept, and kept there", true, false, 3000, 1200, 6060},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeWindowManager wm;
        Shown s(wm);
        s.form.Move(4500, 3000);
        const QRect asked = s.Client();
        ASSERT_EQ(asked, QRect(302, 220, 400, 300));
        if (row.reported) {
            wm.Report(s.form, held);
            FakeWindowManager::Settle();
            EXPECT_DOUBLE_EQ(s.form.Top(), 3000.0) << "the report waits for the answer";
        } else {
            wm.KeepAt(s.form, held);
        }
        wm.Answer();
        ASSERT_EQ(wm.placedAgain, std::vector<QRect>{asked});
        EXPECT_DOUBLE_EQ(s.form.Top(), 3000.0) << "asked again: the program's place stands meanwhile";
        if (row.carriedOutAgain)
            wm.Report(s.form, asked);
        wm.Answer();
        EXPECT_EQ(wm.placedAgain.size(), 1u) << "asked again once only";
        EXPECT_DOUBLE_EQ(s.form.Left(), row.left);
        EXPECT_DOUBLE_EQ(s.form.Top(), row.top);
        EXPECT_DOUBLE_EQ(s.form.Width(), row.width);
        EXPECT_DOUBLE_EQ(s.form.NormalTop(), row.top);
        EXPECT_TRUE(s.seen.empty()) << "no resize";
        // Placed there anew by the program, the window is asked for again whatever the window
        // system believes.
        s.form.Move(4500, 3000);
        EXPECT_EQ(s.Client(), asked);
        EXPECT_EQ(wm.placedAgain.size(), row.carriedOutAgain || row.reported ? 1u : 2u);
    }
}

// A window manager offers to maximise only a window that can be sized: a fixed window with a
// maximise button can be, by a step that no drag of its edges reaches. A sizable window tells the
// window manager its minimum size, unless the program made it smaller itself.
TEST(FormGeometry, TheWindowManagerIsToldTheSizesTheUserMayGiveTheWindow)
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

    SampleForm s;
    s.SetMinimumSize(5250, 4500);
    s.Move(0, 0, 6000, 6000);
    const QSize frame(s.NonClientWidthPixels(), s.NonClientHeightPixels());
    EXPECT_EQ(s.Widget()->minimumSize(), QSize(350, 300) - frame);
    s.Move(0, 0, 3000, 1500);
    EXPECT_EQ(s.Widget()->size(), QSize(200, 100) - frame);
    EXPECT_EQ(s.Widget()->minimumSize(), QSize(200, 100) - frame);
}

// A window manager may give the keyboard back to a window a moment after the program hid it, or
// while the program unloads it (a window that shows meanwhile runs the event loop): that window
// does not become the active form again, and its Activate does not run on a form on its way out.
TEST_F(FormLife, AWindowGivenTheKeyboardWhileItIsUnloadedIsNotActivated)
{
    SampleForm next;
    auto gone = std::make_unique<SampleForm>();
    gone->Show();
    int activations = 0;
    gone->Activate.Bind([&] { ++activations; });
    gone->QueryUnload.Bind([&](int16_t&, int16_t) {
        next.Show();
        ASSERT_EQ(Form::ActiveForm(), &next);
        QApplication::setActiveWindow(gone->Widget());
        QEvent change(QEvent::ActivationChange);
        QCoreApplication::sendEvent(gone->Widget(), &change);
    });
    UnloadForm(*gone);
    EXPECT_EQ(activations, 0);
    EXPECT_EQ(Form::ActiveForm(), &next);
}

// A dialog shown by a handler that goes on to activate another window of the program belongs to
// the window that was active when the dialog was shown, whatever is active when it is mapped.
TEST_F(FormLife, ADialogBelongsToTheWindowActiveWhenItIsShownNotWhenItIsMapped)
{
    SampleForm main;
    main.Show();
    SampleForm other;
    SampleForm dialog;
    dialog.SetShowInTaskbar(false);
    main.LblClose.Click.Bind([&] {
        dialog.Show();
        other.Show();
    });
    main.LblClose.Click.Raise();
    ASSERT_TRUE(dialog.Widget()->isVisible());
    ASSERT_EQ(Form::ActiveForm(), &other);
    EXPECT_EQ(dialog.Widget()->windowHandle()->transientParent(), main.Widget()->windowHandle());
}

// A dialog (a window kept out of the taskbar) belongs to the program's window that was active
// when it showed, so the window manager keeps it above that window; a window in the taskbar
// belongs to none.
TEST_F(FormLife, ADialogBelongsToTheWindowActiveWhenItShows)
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
