// The fixed face's hit tests: panel regions and key rectangles with both edges inside, the order
// of the keys, the keys that only the keyboard finds, and every key of every keypad found where
// the picture draws it.
#include "face/engine/FaceDispatch.h"
#include "face/engine/PanelServices.h"
#include "face/FixedFaceFixture.h"

using namespace fixedface;

namespace {

struct FixedFaceHits : FixedFaceWindowFixture {
    ZolveCalc* window = nullptr;
    void SetUp() override
    {
        FixedFaceWindowFixture::SetUp();
        window = &Load();
        DirectInput = 0;
    }
    // A mouse test of one panel or keypad at a client pixel, left button; the code it stores.
    static int16_t At(void (*test)(int16_t), int y, int x, int16_t pressMode = 0)
    {
        FaceInput.MouseY = float(y);
        FaceInput.MouseX = float(x);
        FaceInput.PressMode = pressMode;
        FaceInput.PressFlag = 0;
        FaceInput.PendingKey = -1;
        test(-1);
        return FaceInput.PendingKey;
    }
    // The same test for a keyboard command.
    static int16_t Typed(void (*test)(int16_t), int16_t code)
    {
        FaceInput.PressMode = 1;
        FaceInput.PendingKey = -1;
        test(code);
        return FaceInput.PendingKey;
    }
    static int T(int g) { return PanelOrigin[g][0]; }
    static int L(int g) { return PanelOrigin[g][1]; }
};

TEST_F(FixedFaceHits, EdgesOfAKeyBelongToIt)
{
    // OFF is 15 high and 21 wide at (13, 5) of the display row.
    EXPECT_EQ(At(HitDisplayPanel, T(0) + 13, L(0) + 5), 79);
    EXPECT_EQ(At(HitDisplayPanel, T(0) + 28, L(0) + 26), 79);
    EXPECT_EQ(At(HitDisplayPanel, T(0) + 29, L(0) + 26), -1);
    EXPECT_EQ(FaceInput.FireOn, 0);
    // DEC: the right edge of 0 hits it, one pixel further hits nothing, 00 starts at 269.
    EXPECT_EQ(At(HitDecKeypad, T(1) + 157, L(1) + 264), 0);
    EXPECT_EQ(At(HitDecKeypad, T(1) + 157, L(1) + 265), -1);
    EXPECT_EQ(At(HitDecKeypad, T(1) + 157, L(1) + 269), 16);
}

TEST_F(FixedFaceHits, TaxKeysOnlyInDecimalShiftKeysBelowThem)
{
    const int y = T(4) + 400;
    const struct {
        int16_t Mode;
        int Offset;
        int16_t Code;
    } cases[] = {
        {3, 15, 105}, {3, 34, 105}, {3, 35, -1}, {3, 38, -1}, {3, 39, 103}, {3, 58, 103},
        {2, 15, 126}, {2, 34, 126}, {2, 39, 126}, {2, 63, 127},
    };
    for (const auto& c : cases) {
        CalcMode = c.Mode;
        EXPECT_EQ(At(HitRightPanel, y, L(4) + c.Offset), c.Code) << "mode " << c.Mode << " x " << c.Offset;
    }
    // From the keyboard the tax keys are not found outside DEC, and the shift keys are dead in DEC.
    CalcMode = 3;
    EXPECT_EQ(Typed(HitRightPanel, 126), -1);
    EXPECT_EQ(FaceInput.FireOn, 0);
    CalcMode = 2;
    Typed(HitRightPanel, 103);
    EXPECT_EQ(FaceInput.FireOn, 0);
    EXPECT_EQ(FaceInput.PressPhase, 0);
}

TEST_F(FixedFaceHits, KeysThatShareARectangleAreFoundByTheirCode)
{
    CalcMode = 2;
    // The = key: the mouse gets 38, the keyboard's 90 finds the same rectangle.
    const QPoint equals = DecKey(38);
    EXPECT_EQ(At(HitDecKeypad, equals.y(), equals.x()), 38);
    EXPECT_EQ(Typed(HitDecKeypad, 90), 90);
    EXPECT_EQ(FaceInput.PressRect[0], T(1) + 157);
    EXPECT_EQ(FaceInput.PressRect[1], L(1) + 361);
    // All clear under C; the second row-down code.
    EXPECT_EQ(Typed(HitDecKeypad, 129), 129);
    EXPECT_EQ(FaceInput.PressRect[1], L(1) + 241);
    EXPECT_EQ(Typed(HitMemoryPanel, 47), 47);
    EXPECT_EQ(HoverPending, 0);
    // TIME: the typed 13 and 42 stand for the d and h keys and store their codes.
    CalcMode = 4;
    EXPECT_EQ(Typed(HitTimeKeypad, 13), 140);
    EXPECT_EQ(FaceInput.PressRect[1], L(1) + 241);
    EXPECT_EQ(Typed(HitTimeKeypad, 42), 141);
    EXPECT_EQ(FaceInput.PressRect[1], L(1) + 269);
    EXPECT_EQ(FaceInput.FireOn, 2);
    // A keypad does not find codes it lacks.
    CalcMode = 1;
    EXPECT_EQ(Typed(HitOctKeypad, 8), -1);
}

TEST_F(FixedFaceHits, CornerSpotsStepTheModeOnlyByMouseOutsideTime)
{
    CalcMode = 2;
    EXPECT_EQ(At(HitDecKeypad, T(1) + 14, L(1) + 234), 49);
    EXPECT_EQ(At(HitDecKeypad, T(1) + 182, L(1) + 390), 48);
    EXPECT_EQ(Typed(HitDecKeypad, 48), -1);
    CalcMode = 4;
    EXPECT_EQ(Typed(HitTimeKeypad, 49), 49);
    // The right button does nothing there.
    EXPECT_EQ(At(HitDecKeypad, T(1) + 14, L(1) + 234, -2), -1);
}

TEST_F(FixedFaceHits, RightButtonActions)
{
    CalcMode = 2;
    const QPoint c = DecKey(30), ce = DecKey(31), eight = DecKey(8);
    // C: all clear on the release, whatever the direct input.
    EXPECT_EQ(At(HitDecKeypad, c.y(), c.x(), -2), 129);
    EXPECT_EQ(FaceInput.FireOn, 2);
    // CE: 31 with the selection to be deleted; a left press clears that again.
    EXPECT_EQ(At(HitDecKeypad, ce.y(), ce.x(), -2), 31);
    EXPECT_EQ(FaceInput.DeleteSelPending, 1);
    EXPECT_EQ(At(HitDecKeypad, ce.y(), ce.x()), 31);
    EXPECT_EQ(FaceInput.DeleteSelPending, 0);
    // 8: only the highlight without direct input, cursor up at the press in direct input.
    EXPECT_EQ(At(HitDecKeypad, eight.y(), eight.x(), -2), -1);
    EXPECT_EQ(FaceInput.FireOn, 0);
    DirectInput = 1;
    EXPECT_EQ(At(HitDecKeypad, eight.y(), eight.x(), -2), 158);
    EXPECT_EQ(FaceInput.FireOn, 1);
    DirectInput = 0;
    // A check mark: the right button asks for the mark's popup, the left one does not.
    const QPoint c3 = KeyCentre(MemoryKeys(), GroupLower, 57);
    EXPECT_EQ(At(HitMemoryPanel, c3.y(), c3.x(), -2), 57);
    EXPECT_EQ(MarkPopupPending, 1);
    EXPECT_EQ(At(HitMemoryPanel, c3.y(), c3.x()), 57);
    EXPECT_EQ(MarkPopupPending, 0);
    // A memory key: its popup on the release.
    const QPoint m2 = KeyCentre(MemoryKeys(), GroupLower, 51);
    EXPECT_EQ(At(HitMemoryPanel, m2.y(), m2.x(), -2), 122);
    EXPECT_EQ(MemoryPopupRow, 1);
    EXPECT_EQ(FaceInput.FireOn, 2);
}

TEST_F(FixedFaceHits, DoubleClickOnNewLineGivesTheLineFeed)
{
    const QPoint enter = KeyCentre(LeftKeys(), GroupLeft, 170);
    EXPECT_EQ(At(HitLeftPanel, enter.y(), enter.x()), 170);
    FaceInput.PressFlag = 1;
    FaceInput.MouseY = float(enter.y());
    FaceInput.MouseX = float(enter.x());
    FaceInput.PressMode = 0;
    HitLeftPanel(-1);
    EXPECT_EQ(FaceInput.PendingKey, 164);
    FaceInput.PressFlag = 0;
}

TEST_F(FixedFaceHits, DisplayRowWinsWhereItMeetsTheKeypadGroup)
{
    // Row T0 + 41 lies in both regions; the display is tested first and finds no key there.
    FaceInput.MouseY = float(T(0) + 41);
    FaceInput.MouseX = float(L(1) + 243);
    FaceInput.PressMode = -1;
    FaceInput.PendingKey = -1;
    FaceHitTest(-1);
    EXPECT_EQ(FaceInput.PendingKey, -1);
    EXPECT_EQ(FaceInput.PressPhase, 0);
    EXPECT_EQ(FaceInput.DropTarget, 0);
}

TEST_F(FixedFaceHits, EveryKeyIsFoundWhereThePictureDrawsIt)
{
    // For each keypad and panel: the centre of every drawn key stores the key's code, and the
    // picture shows a key there (its centre differs from its panel's background just outside).
    struct Table {
        void (*Test)(int16_t);
        std::span<const FaceKey> Keys;
        int Group;
        int16_t Mode;
    };
    const Table tables[] = {
        {HitBinKeypad, KeypadKeys(0), GroupLower, 0},  {HitOctKeypad, KeypadKeys(1), GroupLower, 1},
        {HitDecKeypad, KeypadKeys(2), GroupLower, 2},  {HitHexKeypad, KeypadKeys(3), GroupLower, 3},
        {HitTimeKeypad, KeypadKeys(4), GroupLower, 4}, {HitDisplayPanel, DisplayKeys(), GroupDisplay, 2},
        {HitMemoryPanel, MemoryKeys(), GroupLower, 2}, {HitLeftPanel, LeftKeys(), GroupLeft, 2},
        {HitRightPanel, RightKeys(), GroupRight, 2},   {HitRightPanel, RightKeys(), GroupRight, 3},
    };
    for (const Table& t : tables) {
        CalcMode = t.Mode;
        if (t.Group == GroupLower && t.Test != HitMemoryPanel)
            ShowModeKeypad(t.Mode);
        AngleKeysLive = 1;
        PiKeyLive = -1;
        const QImage image = Image(*window);
        for (const FaceKey& k : t.Keys) {
            if (k.Look == Style::None || k.Kind == Role::EdgeBar)
                continue;
            // The tax keys show in DEC, the shift keys under them in the other modes.
            const bool tax = k.Code == 126 || k.Code == 127;
            if ((tax && t.Mode != 2) || (k.Kind == Role::ShiftKey && t.Mode == 2))
                continue;
            const int y = T(t.Group) + k.Top + k.Height / 2, x = L(t.Group) + k.Left + k.Width / 2;
            SCOPED_TRACE(testing::Message() << "mode " << t.Mode << " code " << k.Code << " at " << x << "," << y);
            if (k.Kind != Role::ValueItem && k.Look != Style::Corner) {
                EXPECT_NE(image.pixel(x, y), image.pixel(L(t.Group) + k.Left - 1, T(t.Group) + k.Top - 1));
            }
            const int16_t stored = At(t.Test, y, x);
            EXPECT_EQ(stored, k.Kind == Role::ValueItem ? int16_t(999) : k.StoredCode());
        }
    }
}

TEST_F(FixedFaceHits, EdgeBarsSetThePointerAndToggleOnTheRelease)
{
    const struct {
        void (*Test)(int16_t);
        int Group, Top, Left;
        int16_t Code, Pointer;
    } bars[] = {
        {HitPanelBar, GroupUpper, 188, 200, 80, 7},  {HitMemoryPanel, GroupLower, 4, 100, 81, 7},
        {HitLeftPanel, GroupLeft, 200, 116, 82, 9},  {HitLeftPanel, GroupLeft, 4, 4, 110, 8},
        {HitRightPanel, GroupRight, 424, 116, 113, 8}, {HitRightPanel, GroupRight, 300, 4, 83, 9},
    };
    for (const auto& b : bars) {
        EXPECT_EQ(At(b.Test, T(b.Group) + b.Top, L(b.Group) + b.Left, -1), -1);
        EXPECT_EQ(window->MousePointer(), MousePointer == 1 || MousePointer == 2 ? b.Pointer : 0);
        EXPECT_EQ(At(b.Test, T(b.Group) + b.Top, L(b.Group) + b.Left), b.Code);
        EXPECT_EQ(FaceInput.FireOn, 2);
        EXPECT_EQ(FaceInput.PressPhase, 3);
    }
}

}  // namespace
