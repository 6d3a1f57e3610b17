// The default key map, the lookup and the memory-panel focus remapping.
#include "KeypadFixture.h"

namespace {

struct KeyCase {
    int16_t Shift;
    int16_t Code;
    int16_t Command;
};

class DefaultKeys : public KeypadTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(DefaultKeys, Lookup)
{
    SetDefaultKeys(KeyMap1, KeyMap2);
    EXPECT_EQ(FindKeyCommand(KeyMap1, KeyMap2, GetParam().Shift, GetParam().Code),
              GetParam().Command);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DefaultKeys,
    ::testing::Values(KeyCase{2, 'Y', 30}, KeyCase{0, 'Y', 31}, KeyCase{1, 'Y', 129},
                      KeyCase{0, 107, 33}, KeyCase{1, 107, 140}, KeyCase{2, 107, 86},
                      KeyCase{3, 107, 145}, KeyCase{1, 122, -1}, KeyCase{0, 'D', 13},
                      KeyCase{0, '7', 7}, KeyCase{0, 103, 7}, KeyCase{2, 100, 13},
                      KeyCase{0, 13, 90}, KeyCase{0, 146, 38}, KeyCase{1, 189, 38},
                      KeyCase{0, 8, 37}, KeyCase{0, 46, 91}, KeyCase{6, 'F', 21},
                      KeyCase{3, 'H', 101}, KeyCase{2, 121, 102}, KeyCase{7, 112, 121},
                      KeyCase{0, 186, 172}, KeyCase{0, 220, 157}, KeyCase{1, 220, 77},
                      KeyCase{2, 'U', 120}, KeyCase{0, 0, -1}));

TEST_F(KeypadTest, KeyToCommandRunsTheCommandAndConsumesTheKey)
{
    SetDefaultKeys(KeyMap1, KeyMap2);
    auto press = [](int16_t shift, int16_t code) {
        FaceInput.LastKeyShift = shift;
        FaceInput.LastKeyCode = code;
        FaceInput.PressMode = 1;
        int16_t key = code;
        KeyToCommand(KeyMap1, KeyMap2, key);
        return key;
    };
    EXPECT_EQ(press(0, '4'), 0);
    EXPECT_EQ(press(0, 107), 0);   // Num+
    EXPECT_EQ(press(0, 101), 0);   // Num5
    EXPECT_EQ(press(0, 13), 0);    // Enter
    EXPECT_EQ(St().RegMem, S("9"));
    EXPECT_EQ(press(1, 122), 122);  // Shift+F11: not a key of the map
}

TEST_F(KeypadTest, MemoryPanelFocusRemapsKeys)
{
    int16_t cycled = -1;
    FaceHooks().CycleMemoryFocus = [&](int16_t f) { cycled = f; };
    MemFocus = 2;
    MemFocusKey(3);  // the key 3 toggles check mark 3
    EXPECT_EQ(St().MemChk[2], 1);
    EXPECT_EQ(MemFocus, 2);
    MemFocusKey(90);  // Enter: check all, focus ends
    EXPECT_EQ(St().MemChk[0], 1);
    EXPECT_EQ(MemFocus, 0);
    MemFocus = 1;
    MemFocusKey(39);  // the point: CE, focus ends
    EXPECT_EQ(MemFocus, 0);
    MemFocus = 3;
    MemFocusKey(26);
    EXPECT_EQ(cycled, 3);
    // Operator column in DEC: "+" steps the angle only while the angle keys are live.
    AngleKeysLive = 0;
    MemFocusKey(33);
    EXPECT_EQ(St().Angle, 0);
    Keys("3 0 SIN");
    MemFocusKey(33);
    EXPECT_EQ(St().Angle, 1);
    EXPECT_EQ(St().RegInp, S("-0.988031624092862"));
    SwitchBase(ModeHex);
    Keys("1");
    MemFocus = 3;
    MemFocusKey(33);  // in HEX: shift left
    EXPECT_EQ(St().RegInp, S("2"));
}

TEST_F(KeypadTest, AFaceKeyDimsTheAngleKeysAfterATrigKey)
{
    // A skinned-face key procedure that claims every code and runs it on press.
    FaceHooks().KeyOp = [](const QString&, int16_t code) {
        FaceInput.PendingKey = code;
        FaceInput.FireOn = 1;
        FaceInput.PressPhase = 1;
    };
    QStringList procedures;
    FaceHooks().KeyOp = [&](const QString& name, int16_t code) {
        procedures << name;
        FaceInput.PendingKey = code;
        FaceInput.FireOn = 1;
        FaceInput.PressPhase = 1;
    };
    AnimateKey(3);
    AnimateKey(0);
    AnimateKey(76);  // SIN keeps the angle keys live
    EXPECT_EQ(AngleKeysLive, 1);
    AnimateKey(5);   // any other key dims them
    EXPECT_EQ(AngleKeysLive, 0);
    AnimateKey(96);  // RAD now does nothing
    EXPECT_EQ(St().RegInp, S("5"));
    EXPECT_EQ(procedures.first(), S("KeyOp_Digit3"));
    EXPECT_EQ(procedures.at(1), S("KeyOp_Digit0"));
    // Undo has no face key: it runs at once.
    procedures.clear();
    AnimateKey(120);
    EXPECT_TRUE(procedures.isEmpty());
}

TEST_F(KeypadTest, DirectInputKeyboardKeyNeitherDrawsNorRuns)
{
    DirectInput = 1;
    FaceHooks().KeyOp = [](const QString&, int16_t code) {
        FaceInput.PendingKey = code;
        FaceInput.FireOn = 1;
        FaceInput.PressPhase = 1;
    };
    int downs = 0;
    FaceHooks().ButtonDownEcho = [&] { ++downs; };
    AnimateKey(5);
    EXPECT_EQ(downs, 0);
    EXPECT_EQ(St().RegInp, S(""));
}

TEST_F(KeypadTest, FixedFaceRunsAnUnclaimedCodeAndLeavesThePointer)
{
    NFaceFlag = 0;
    int pointerSet = 0;
    FaceHooks().SetMainPointer = [&](int16_t, int16_t) { ++pointerSet; };
    FaceHooks().HitTest = [](const QString&, int16_t) {};
    AnimateKey(5);
    EXPECT_EQ(St().RegInp, S("5"));
    EXPECT_EQ(pointerSet, 0);
}

TEST_F(KeypadTest, FaceKeyProcedureTablesByBase)
{
    EXPECT_STREQ(FaceKeyProcedure(ModeBin, 0), "KeyOp_Digit0_Bin");
    EXPECT_STREQ(FaceKeyProcedure(ModeBin, 5), "");
    EXPECT_STREQ(FaceKeyProcedure(ModeHex, 13), "KeyOp_HexD");
    EXPECT_STREQ(FaceKeyProcedure(ModeTime, 13), "KeyOp_Day");
    EXPECT_STREQ(FaceKeyProcedure(ModeDec, 33), "KeyOp_Add");
    EXPECT_STREQ(FaceKeyProcedure(ModeDec, 120), "");
}

}  // namespace
