// The panel toggles and the drops on the face, on the real default window.
#include <QCursor>
#include <QWidget>

#include "common/FaceInputHelpers.h"
#include "common/services/EditKeyState.h"
#include "common/services/KeypadServices.h"
#include "face/FaceWindowFixture.h"
#include "face/engine/FaceButton.h"
#include "face/engine/PanelToggles.h"
#include "face/engine/SkinFaceDrops.h"
#include "face/engine/SkinFaceRoad.h"
#include "keypad/Keypad.h"
#include "platform/shell/Clipboard.h"
#include "platform/ui/DataObject.h"

namespace {

class ToggleTest : public FaceWindowFixture {
protected:
    N_ZolveCalc& Open(const QString& environment = QString())
    {
        N_ZolveCalc& w = LoadShown(environment);
        // The toggles run as commands of keys do, so that the window's resize handling leaves
        // the fitting to them.
        RunningKey = 1;
        return w;
    }
};

TEST_F(ToggleTest, CornerTogglesOpenAndCloseThePair)
{
    Open(QStringLiteral("BarUp=0\r\nBarLeft=1\r\n"));
    const struct {
        int16_t up, left, upAfter, leftAfter;
    } table[] = {{0, 1, 1, 1}, {1, 1, 0, 0}, {0, 0, 1, 1}, {1, 0, 1, 1}, {2, 0, 2, 0}, {1, 5, 1, 5}};
    for (const auto& row : table) {
        BarUp = row.up;
        BarLeft = row.left;
        BarUpVsbl = BarLeftVsbl = 0;
        AllBarsOpen = 1;
        ToggleBarUpLeft();
        EXPECT_EQ(BarUp, row.upAfter) << row.up << "," << row.left;
        EXPECT_EQ(BarLeft, row.leftAfter) << row.up << "," << row.left;
        // Both edge strips are shown from now on, the all-panels mode ends and the state is kept.
        EXPECT_EQ(BarUpVsbl, 1);
        EXPECT_EQ(BarLeftVsbl, 1);
        EXPECT_EQ(AllBarsOpen, 0);
        EXPECT_EQ(SavedBars[0], BarUp);
        EXPECT_EQ(SavedBars[4], BarLeft);
    }
}

TEST_F(ToggleTest, ASingleToggleShowsTheStripFirst)
{
    N_ZolveCalc& w = Open(QStringLiteral("BarRight=0\r\n"));
    BarRightVsbl = 0;
    const double width = w.Width();
    ToggleBarRight();
    EXPECT_EQ(BarRightVsbl, 1);
    EXPECT_EQ(BarRight, 1);
    EXPECT_GT(w.Width(), width);
    // Any value but 1 becomes 1.
    BarRight = 2;
    ToggleBarRight();
    EXPECT_EQ(BarRight, 1);
}

TEST_F(ToggleTest, TheAllPanelsModeOpensEverythingAndGivesItBack)
{
    Open(QStringLiteral("BarUp=0\r\nBarLeft=0\r\nBarRight=1\r\n"));
    ToggleAllBars();
    EXPECT_EQ(AllBarsOpen, 1);
    for (int16_t flag : {BarUp, BarUpVsbl, BarDown, BarDownVsbl, BarLeft, BarLeftVsbl, BarRight, BarRightVsbl})
        EXPECT_EQ(flag, 1);
    ToggleAllBars();
    EXPECT_EQ(AllBarsOpen, 0);
    EXPECT_EQ(BarUp, 0);
    EXPECT_EQ(BarLeft, 0);
    EXPECT_EQ(BarRight, 1);
    // A toggle while everything is open ends the mode without giving the flags back: the next
    // use opens everything again.
    ToggleAllBars();
    ToggleBarLeft();
    EXPECT_EQ(AllBarsOpen, 0);
    EXPECT_EQ(BarLeft, 0);
    EXPECT_EQ(BarUp, 1);
    ToggleAllBars();
    EXPECT_EQ(BarLeft, 1);
    EXPECT_EQ(AllBarsOpen, 1);
}

TEST_F(ToggleTest, TheDividerAndTheRoundSteppers)
{
    Open();
    const struct {
        int16_t before, backward, after;
    } lines[] = {{7, 0, 0}, {0, 1, 7}, {2, 0, 3}, {3, 1, 2}, {9, 0, 0}, {-1, 1, 7}};
    for (const auto& row : lines) {
        BarLine = row.before;
        int16_t backward = row.backward;
        CycleBarLine(backward);
        EXPECT_EQ(BarLine, row.after) << row.before << (row.backward ? " back" : " on");
    }
    const struct {
        bool up;
        int16_t value, low, high, after;
    } steps[] = {{true, 3, 0, 3, 0}, {false, 0, 0, 3, 3}, {true, -2, 0, 3, -1}, {false, 7, 0, 3, 6}};
    for (const auto& row : steps) {
        int16_t v = row.value;
        row.up ? CycleUp(v, row.low, row.high) : CycleDown(v, row.low, row.high);
        EXPECT_EQ(v, row.after);
    }
}

// ---- Drops ----

class DropTest : public ToggleTest {
protected:
    N_ZolveCalc& OpenForDrops()
    {
        N_ZolveCalc& w = Open(QStringLiteral("BarUp=1\r\nBarLeft=1\r\nBarRight=1\r\n"));
        KeypadHooks().RunKeyCommand(129);
        return w;
    }
    // The pointer over the middle of a key.
    static void PointAt(platform::Image& key)
    {
        QWidget* widget = key.Widget();
        QCursor::setPos(widget->mapToGlobal(QPoint(widget->width() / 2, widget->height() / 2)));
    }
    static int32_t Drop(const QString& text)
    {
        platform::DataObject data;
        data.SetData(text, platform::CFText);
        int32_t effect = platform::DropEffectCopy;
        DropOnFace(data, effect);
        return effect;
    }
};

TEST_F(DropTest, AValueDroppedOnItsOwnMemoryStays)
{
    N_ZolveCalc& w = OpenForDrops();
    BuildDropTargets();
    CalcState& s = Live();
    s.MemReg[1] = QStringLiteral("22");
    s.MemReg[3] = QStringLiteral(" ");
    for (int i = 0; i < 5; ++i)
        s.MemChk[i] = 0;
    // Memory 2 onto memory 2: nothing.
    FaceInput.DragSource = 51;
    PointAt(w.ImgButton_F1_Memory[1]);
    EXPECT_EQ(Drop(QStringLiteral("22")), platform::DropEffectNone);
    EXPECT_EQ(s.MemReg[1], QStringLiteral("22"));
    EXPECT_EQ(FaceInput.DragSource, 0);
    // Onto memory 4: memory 4 takes it, whatever memories are checked (a dropped text goes
    // into the memory it was dropped on).
    s.MemChk[4] = 1;
    FaceInput.DragSource = 51;
    PointAt(w.ImgButton_F1_Memory[3]);
    EXPECT_EQ(Drop(QStringLiteral("22")), platform::DropEffectNone);
    EXPECT_EQ(s.MemReg[3], QStringLiteral("22"));
    EXPECT_NE(s.MemReg[4], QStringLiteral("22"));
}

TEST_F(DropTest, TheTabsTheEntryAndTheCopyKeysTakeDrops)
{
    N_ZolveCalc& w = OpenForDrops();
    BuildDropTargets();
    // The clipboard tab: the clipboard takes the text, the editor stays.
    TextMode = 0;
    PointAt(w.ImgButton_F3_Top[3]);
    Drop(QStringLiteral("1,234"));
    EXPECT_EQ(platform::shell::ClipboardText(), QStringLiteral("1,234"));
    EXPECT_EQ(TextMode, 0);
    // The variables tab: its editor becomes the active one and takes the text.
    PointAt(w.ImgButton_F3_Top[4]);
    Drop(QStringLiteral("x = 5"));
    EXPECT_EQ(TextMode, 4);
    EXPECT_TRUE(w.TxtMVal.Text().contains(QStringLiteral("x = 5"))) << w.TxtMVal.Text().toStdString();
    // The formula tab.
    PointAt(w.ImgButton_F3_Top[0]);
    Drop(QStringLiteral("2*3"));
    EXPECT_EQ(TextMode, 0);
    EXPECT_TRUE(w.TxtFormula.Text().contains(QStringLiteral("2*3")));
    // The display value: the entry.
    PointAt(w.ImgButton_F0[0]);
    Drop(QStringLiteral("77"));
    EXPECT_EQ(PanelKeys[FacePanels::F0][0].Caption, QStringLiteral("77."));
    // A text longer than 60000 characters is cut.
    PointAt(w.ImgButton_F3_Top[3]);
    Drop(QString(60010, QLatin1Char('9')));
    EXPECT_EQ(platform::shell::ClipboardText().size(), 60000);
}

TEST_F(DropTest, ADropBesideEveryTargetLandsNowhere)
{
    N_ZolveCalc& w = OpenForDrops();
    BuildDropTargets();
    CalcState& s = Live();
    s.MemReg[2] = QStringLiteral(" ");
    // The drag passed over memory 3 and was dropped on the keypad.
    FaceInput.DropTarget = 52;
    PointAt(w.ImgButton_F1[7]);
    EXPECT_EQ(Drop(QStringLiteral("5")), platform::DropEffectNone);
    EXPECT_EQ(s.MemReg[2], QStringLiteral(" "));
    EXPECT_EQ(FaceInput.DropTarget, 0);
}

TEST_F(DropTest, APlainClickOnAMemoryKeyLeavesNoDragSource)
{
    N_ZolveCalc& w = OpenForDrops();
    OLEDragMode = 1;
    CalcState& s = Live();
    s.MemReg[1] = QStringLiteral("8");
    FaceKeyMouseDown(KeySetF1Memory, 1, 1, 0, 30, 30);
    EXPECT_EQ(FaceInput.DragSource, 51);
    EXPECT_EQ(FaceInput.DragArmed, 1);
    FaceKeyMouseUp(KeySetF1Memory, 1, 1, 0, 30, 30);
    EXPECT_EQ(FaceInput.DragSource, 0);
    EXPECT_EQ(FaceInput.DragArmed, 0);
    // A text dragged in from elsewhere onto memory 2 now lands there.
    for (int i = 0; i < 5; ++i)
        s.MemChk[i] = 0;
    BuildDropTargets();
    PointAt(w.ImgButton_F1_Memory[1]);
    Drop(QStringLiteral("41"));
    EXPECT_EQ(s.MemReg[1], QStringLiteral("41"));
}

TEST_F(DropTest, TheDropTimerRunsOnlyWhileADragIsOverTheFace)
{
    N_ZolveCalc& w = OpenForDrops();
    // A drag entering the memory keys starts the timer, which highlights the target under the
    // pointer.
    PointAt(w.ImgButton_F1_Memory[2]);
    BeginDropTracking(KeySetF1Memory, 2, platform::DragEnter);
    EXPECT_TRUE(w.TimerDragOver.Enabled());
    HoverShown = SkinHoverShown = 0;
    DropTimerTick();
    EXPECT_EQ(FaceInput.DropTarget, 52);
    EXPECT_EQ(HoverShown, 1);
    // A key held meanwhile keeps its fire phase.
    FaceInput.ButtonHeld = 1;
    FaceInput.FireOn = 2;
    FaceInput.PressPhase = 1;
    DropTimerTick();
    EXPECT_EQ(FaceInput.FireOn, 2);
    EXPECT_EQ(FaceInput.PressPhase, 1);
    FaceInput.ButtonHeld = 0;
    // The drag leaves the key: the next tick stops the timer and takes the highlight away.
    BeginDropTracking(KeySetF1Memory, 2, platform::DragLeave);
    DropTimerTick();
    EXPECT_FALSE(w.TimerDragOver.Enabled());
    EXPECT_EQ(HoverShown, 0);
    // A drop stops it too.
    BeginDropTracking(KeySetF1Memory, 2, platform::DragEnter);
    ASSERT_TRUE(w.TimerDragOver.Enabled());
    Drop(QStringLiteral("1"));
    EXPECT_FALSE(w.TimerDragOver.Enabled());
    // A mouse move over a key without a drag stops it.
    BeginDropTracking(KeySetF0, 0, platform::DragEnter);
    FaceKeyMouseMove(KeySetF1, 4, 0, 0, 10, 10);
    EXPECT_FALSE(w.TimerDragOver.Enabled());
}

TEST_F(DropTest, TargetsFollowTheLayout)
{
    N_ZolveCalc& w = OpenForDrops();
    BuildDropTargets();
    QWidget* client = w.ClientArea();
    auto placeOf = [&](platform::Image& key) {
        return QRect(key.Widget()->mapTo(client, QPoint(0, 0)), key.Widget()->size());
    };
    const struct {
        int16_t element;
        platform::Image* key;
        int16_t id;
    } targets[] = {{0, &w.ImgButton_F1_Memory[0], 50}, {4, &w.ImgButton_F1_Memory[4], 54},
                   {5, &w.ImgButton_F0[0], 999},       {6, &w.ImgButton_F3_Top[0], 150},
                   {10, &w.ImgButton_F3_Top[4], 154},  {11, &w.ImgButton_F0[4], 84},
                   {12, &w.ImgButton_F1_Memory[19], 117}};
    for (const auto& t : targets) {
        const QRect place = placeOf(*t.key);
        EXPECT_NEAR(DropTargets[t.element].Left, place.left(), 1) << t.element;
        EXPECT_NEAR(DropTargets[t.element].Top, place.top(), 1) << t.element;
        EXPECT_NEAR(DropTargets[t.element].Width, place.width(), 1) << t.element;
        EXPECT_NEAR(DropTargets[t.element].Height, place.height(), 1) << t.element;
        EXPECT_EQ(DropTargetId(t.element), t.id);
    }
    // After a relayout the next build follows.
    const int32_t before = DropTargets[0].Left;
    ToggleBarLeft();
    BuildDropTargets();
    EXPECT_NE(DropTargets[0].Left, before);
    EXPECT_NEAR(DropTargets[0].Left, placeOf(w.ImgButton_F1_Memory[0]).left(), 1);
}

}  // namespace
