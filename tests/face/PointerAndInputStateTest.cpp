// Mouse pointer modes and the shared press state.
#include "common/WindowHelpers.h"
#include "face/FaceFixture.h"
#include "face/engine/FaceInputState.h"
#include "face/engine/Pointers.h"
#include "platform/ui/Form.h"

namespace {

using PointerTest = FaceFixture;

TEST_F(PointerTest, ModesFilterTheRequestedShape)
{
    StandInMainWindow& form = StandIn();
    const struct {
        int16_t mode;
        int16_t busy;
        int16_t request;
        int16_t expected;
    } table[] = {
        {0, 0, 7, 0},   {0, 0, 99, 0},  {0, 1, 7, 7},     // mode 0: default, unless busy
        {1, 0, 99, 0},  {1, 0, 7, 7},   {1, 1, 99, 99},   // mode 1: 99 shows as the default
        {2, 0, 99, 99}, {2, 0, 12, 12},                   // mode 2: the shape asked for
        {3, 0, 7, -1},  {3, 1, 7, 7},                     // other modes: nothing, unless busy
    };
    for (const auto& row : table) {
        // No row requests or expects shape 5, so a pointer still at 5 proves the call left it
        // alone; that is what an expected -1 stands for.
        form.SetMousePointer(5);
        BusyCursor = row.busy;
        SetMainPointer(row.request, row.mode);
        EXPECT_EQ(form.MousePointer(), row.expected == -1 ? 5 : row.expected)
            << "mode " << row.mode << " busy " << row.busy << " request " << row.request;
        // Without this reset the second check could pass on the shape SetMainPointer has just set.
        form.SetMousePointer(5);
        SetFormPointer(form, row.request, row.mode);
        EXPECT_EQ(form.MousePointer(), row.expected == -1 ? 5 : row.expected);
    }
    // The last row leaves the shared busy flag at 1.
    BusyCursor = 0;
}

TEST_F(PointerTest, AnObjectTakesTheModeAsPassedWithoutBusyOverride)
{
    StandInMainWindow& form = StandIn();
    BusyCursor = 1;
    form.TxtFormula.SetMousePointer(5);
    // Mode 3 while busy would give the window shape 7, but an object ignores the busy flag and
    // keeps 5.
    SetObjectPointer(form.TxtFormula, 7, 3);
    EXPECT_EQ(form.TxtFormula.MousePointer(), 5);
    // The same holds for mode 1: 99 becomes 0 here, where a busy window would take 99 itself.
    SetObjectPointer(form.TxtFormula, 99, 1);
    EXPECT_EQ(form.TxtFormula.MousePointer(), 0);
    BusyCursor = 0;
}

TEST_F(PointerTest, AnArmedDragOnTheFixedFaceKeepsThePointer)
{
    StandInMainWindow& form = StandIn();
    form.SetMousePointer(5);
    FaceInput.DragArmed = 1;
    // Busy and mode 2 would each let shape 7 through, so only the armed drag can hold the pointer
    // at 5.
    BusyCursor = 1;
    NFaceFlag = 0;
    SetMainPointer(7, 2);
    EXPECT_EQ(form.MousePointer(), 5);
    // The skinned face has no such test.
    NFaceFlag = 1;
    SetMainPointer(7, 2);
    EXPECT_EQ(form.MousePointer(), 7);
    FaceInput.DragArmed = 0;
    BusyCursor = 0;
}

using InputStateTest = FaceFixture;

TEST_F(InputStateTest, TheLastKeyIsMatchedByShiftAndCode)
{
    SetLastKey(2, 65);
    // Each of the two misses below differs from the stored pair in one part only, so both parts
    // must match.
    EXPECT_EQ(IsLastKey(2, 65), 1);
    EXPECT_EQ(IsLastKey(0, 65), 0);
    EXPECT_EQ(IsLastKey(2, 66), 0);
}

TEST_F(InputStateTest, PressedRectangleWritesBothAndClearsOnlyOnTheFixedFace)
{
    SetPressedRect(10, 20, 30, 40);
    const int32_t expected[4] = {10, 20, 30, 40};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(FaceInput.PressRect[i], expected[i]);
        EXPECT_EQ(FaceInput.HoverRect[i], expected[i]);
    }
    // With the flag at 1 the clear does nothing, and the last element keeps its 40.
    NFaceFlag = 1;
    ClearPressedRect();
    EXPECT_EQ(FaceInput.PressRect[3], 40);
    NFaceFlag = 0;
    ClearPressedRect();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(FaceInput.PressRect[i], 0);
        // Clearing zeroes the pressed rectangle alone; the hover rectangle still holds 10, 20, 30,
        // 40.
        EXPECT_EQ(FaceInput.HoverRect[i], expected[i]);
    }
}

}  // namespace
