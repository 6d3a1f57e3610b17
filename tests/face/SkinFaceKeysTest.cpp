// The key procedures of the skinned face: what each key stores for a left press, a right press
// with and without touch mode and direct input, a hover and a keyboard key, checked row by row
// against the tables of the panel keys and the keypad.
#include <QStringList>
#include <set>

#include "common/services/EditingServices.h"
#include "common/services/KeyCatcherKeys.h"
#include "common/services/MainWindowServices.h"
#include "face/FaceFixture.h"
#include "face/engine/FaceButton.h"
#include "face/engine/SkinFaceKeys.h"
#include "face/engine/SkinFaceRoad.h"
#include "keypad/Keypad.h"
#include "platform/ui/KeyCodes.h"

#include "face/engine/FaceDispatch.h"

namespace {

constexpr int16_t kUntouched = -7;

// What a procedure left: the stored command, its fire phase and look, and the editor actions
// and flags it touched.
struct Outcome {
    int16_t Code = kUntouched;
    int16_t FireOn = 0;
    int16_t Phase = 0;
    QString Effect;  // "" none; "type:x", "insert:x", "send:n", "alpha", "endalpha:n", "popup", "flag"
    bool operator==(const Outcome& o) const
    {
        return Code == o.Code && FireOn == o.FireOn && Phase == o.Phase && Effect == o.Effect;
    }
};

std::ostream& operator<<(std::ostream& os, const Outcome& o)
{
    return os << "{" << o.Code << ", " << o.FireOn << ", " << o.Phase << ", \"" << o.Effect.toStdString() << "\"}";
}

Outcome Stores(int16_t code, int16_t fireOn, int16_t phase, const char* effect = "")
{
    return Outcome{code, fireOn, phase, QString::fromUtf8(effect)};
}
const Outcome kNothing{};

class KeyProcedureTest : public FaceFixture {
protected:
    void SetUp() override
    {
        FaceFixture::SetUp();
        MainWindowServices& w = MainWindowHooks();
        w.TypeToEditor = [this](const QString& t) { effects << QStringLiteral("type:") + t; };
        w.InsertEditorText = [this](const QString& t, int16_t) { effects << QStringLiteral("insert:") + t; };
        w.SendKeyToEditor = [this](int16_t vk) { effects << QStringLiteral("send:%1").arg(vk); };
        w.EndAlphaMode = [this](int32_t flag) {
            effects << QStringLiteral("endalpha:%1").arg(flag);
            if (flag == 1)
                AlphaMode = 0;
        };
        EditingHooks().ShowInputMode = [this](int16_t) { effects << QStringLiteral("mode"); };
        FaceHooks().ShowPopUp1 = [this] { effects << QStringLiteral("popup"); };
        CalcMode = 2;
        TouchPanelMode = 0;
        DirectInput = 0;
        AngleKeysLive = 1;
        PiKeyLive = -1;
        AlphaMode = 0;
        CatcherKeys.Forget();
    }

    // Runs a procedure as the dispatcher does (fire phase and look cleared first) and tells
    // what it left.
    Outcome Run(const char* name, int16_t pressMode, int16_t pressFlag = 0)
    {
        effects.clear();
        FaceInput.PendingKey = kUntouched;
        FaceInput.FireOn = 0;
        FaceInput.PressPhase = 0;
        FaceInput.PressMode = pressMode;
        FaceInput.PressFlag = pressFlag;
        MarkPopupPending = 0;
        BarLineBackward = 0;
        FaceInput.DeleteSelPending = 0;
        EXPECT_TRUE(RunKeyProcedureByName(QLatin1String(name))) << name;
        Outcome o{FaceInput.PendingKey, FaceInput.FireOn, FaceInput.PressPhase, QString()};
        QStringList all = effects;
        if (MarkPopupPending == 1 || BarLineBackward == 1 || FaceInput.DeleteSelPending == 1)
            all << QStringLiteral("flag");
        // The ALPHA toggle is the three steps of one action.
        if (all.join(u',') == u"mode,endalpha:0")
            all = QStringList{QStringLiteral("alpha")};
        o.Effect = all.join(u',');
        return o;
    }

    QStringList effects;
};

// ---- The panel keys ----

// The right button, when it is not the default one: outcome without and with touch mode.
struct PanelRow {
    const char* name;
    int16_t mode;   // CalcMode for the row
    Outcome left;
    Outcome right;
    Outcome rightInTouch;
};

TEST_F(KeyProcedureTest, PanelKeysByButtonAndTouchMode)
{
    // Defaults: the right button is ignored, or acts as the left one in touch mode.
    auto plain = [](const char* name, int16_t code, int16_t fire, int16_t phase, int16_t mode = 2) {
        const Outcome left = Stores(code, fire, phase);
        return PanelRow{name, mode, left, kNothing, left};
    };
    auto fixed = [](const char* name, Outcome left, Outcome right) { return PanelRow{name, 2, left, right, right}; };
    auto notInTouch = [](const char* name, Outcome left, Outcome right) { return PanelRow{name, 2, left, right, left}; };
    const std::vector<PanelRow> rows = {
        fixed("KeyOp_BarUp", Stores(80, 2, 3), kNothing),
        fixed("KeyOp_BarDown", Stores(81, 2, 3), kNothing),
        fixed("KeyOp_BarLeft", Stores(82, 2, 3), kNothing),
        fixed("KeyOp_BarRight", Stores(83, 2, 3), kNothing),
        fixed("KeyOp_BarUpLeft", Stores(110, 2, 3), kNothing),
        fixed("KeyOp_BarUpRight", Stores(111, 2, 3), kNothing),
        fixed("KeyOp_BarDownLeft", Stores(112, 2, 3), kNothing),
        fixed("KeyOp_BarDownRight", Stores(113, 2, 3), kNothing),
        fixed("KeyOp_BarLine", Stores(28, 2, 3), Stores(28, 2, 3, "flag")),
        fixed("KeyOp_NumItem", Stores(999, 0, 0), Stores(-1, 0, 0, "popup")),
        plain("KeyOp_Off", 79, 2, 1),
        plain("KeyOp_PasteEntry", 85, 1, 1),
        plain("KeyOp_CopyResult", 84, 1, 1),
        fixed("KeyOp_MemOpr1", Stores(60, 2, 1), Stores(60, 2, 1, "flag")),
        fixed("KeyOp_MemOpr5", Stores(64, 2, 1), Stores(64, 2, 1, "flag")),
        fixed("KeyOp_MemCheck1", Stores(55, 2, 1), Stores(55, 2, 1, "flag")),
        fixed("KeyOp_MemCheck3", Stores(57, 2, 1), Stores(57, 2, 1, "flag")),
        fixed("KeyOp_MemOprClear", Stores(109, 2, 1), kNothing),
        plain("KeyOp_MemRowUp", 45, 1, 1),
        plain("KeyOp_MemRowDown", 46, 1, 1),
        plain("KeyOp_MemRowDown2", 47, 1, 1),
        plain("KeyOp_MemPaste", 118, 1, 1),
        plain("KeyOp_MemCopy", 117, 1, 1),
        plain("KeyOp_MemClearChecked", 108, 2, 1),
        plain("KeyOp_MemCheckAll", 107, 2, 1),
        plain("KeyOp_TextFormula", 150, 1, 0),
        plain("KeyOp_TextMVal", 154, 1, 0),
        plain("KeyOp_ClipSettings", 115, 2, 1),
        plain("KeyOp_ClipForm", 92, 2, 1),
        plain("KeyOp_ClipSize", 93, 2, 1),
        plain("KeyOp_MemLink1", 65, 2, 1),
        plain("KeyOp_MemLink5", 69, 2, 1),
        plain("KeyOp_LinkClear", 116, 2, 1),
        notInTouch("KeyOp_DirectInput", Stores(167, 1, 1), Stores(-2, 1, 1, "alpha")),
        notInTouch("KeyOp_CursorUp", Stores(158, 1, 1), Stores(-2, 1, 1, "send:33")),
        notInTouch("KeyOp_CursorDown", Stores(159, 1, 1), Stores(-2, 1, 1, "send:34")),
        notInTouch("KeyOp_CursorLeft", Stores(160, 1, 1), Stores(-2, 1, 1, "send:36")),
        notInTouch("KeyOp_CursorRight", Stores(161, 1, 1), Stores(-2, 1, 1, "send:35")),
        notInTouch("KeyOp_TypeLParen", Stores(168, 1, 1), Stores(-1, 1, 1, "endalpha:0,type:\b")),
        notInTouch("KeyOp_TypeRParen", Stores(169, 1, 1), Stores(-1, 1, 1, "endalpha:0,type:\b")),
        notInTouch("KeyOp_TypeSeparator", Stores(163, 1, 1), Stores(-1, 1, 1, "endalpha:0,type:\b")),
        notInTouch("KeyOp_NewLine", Stores(170, 1, 1), Stores(165, 1, 1)),
        plain("KeyOp_MessageClear", 155, 1, 1),
        plain("KeyOp_Undo", 156, 1, 1),
        plain("KeyOp_BaseBin", 98, 1, 0),
        plain("KeyOp_BaseTime", 102, 1, 0),
        plain("KeyOp_Square", 70, 1, 1),
        plain("KeyOp_Cube", 71, 1, 1),
        plain("KeyOp_Power", 72, 1, 1),
        plain("KeyOp_Pi", 73, 1, 1),
        plain("KeyOp_Log", 74, 1, 1),
        plain("KeyOp_Tan", 78, 1, 1),
        plain("KeyOp_TaxIn", 126, 1, 1),
        plain("KeyOp_TaxOut", 127, 1, 1),
        plain("KeyOp_SignShiftLeft", 105, 1, 1, 3),
        plain("KeyOp_ShiftLeft", 103, 1, 1, 3),
        plain("KeyOp_ShiftRight", 104, 1, 1, 3),
        plain("KeyOp_SignShiftRight", 106, 1, 1, 0),
        plain("KeyOp_AngleDeg", 95, 1, 0),
        plain("KeyOp_AngleGrad", 97, 1, 0),
    };
    for (const PanelRow& row : rows) {
        for (int16_t direct : {0, 1}) {
            // Direct input changes nothing on these keys.
            DirectInput = direct;
            CalcMode = row.mode;
            TouchPanelMode = 0;
            EXPECT_EQ(Run(row.name, 0), row.left) << row.name << " left";
            EXPECT_EQ(Run(row.name, -2), row.right) << row.name << " right";
            TouchPanelMode = 1;
            EXPECT_EQ(Run(row.name, -2), row.rightInTouch) << row.name << " right in touch mode";
        }
    }
}

TEST_F(KeyProcedureTest, FlagsAreClearedByEveryOtherPress)
{
    // A right press on C-3 leaves the popup flag for command 57; a left press and the keyboard
    // clear it.
    for (const char* name : {"KeyOp_MemCheck3", "KeyOp_MemOpr2"}) {
        FaceInput.PressMode = -2;
        RunKeyProcedureByName(QLatin1String(name));
        EXPECT_EQ(MarkPopupPending, 1);
        for (int16_t mode : {0, 1}) {
            MarkPopupPending = 1;
            FaceInput.PressMode = mode;
            RunKeyProcedureByName(QLatin1String(name));
            EXPECT_EQ(MarkPopupPending, 0) << name << " press mode " << mode;
        }
    }
    // The divider keeps the direction of its last press.
    FaceInput.PressMode = -2;
    RunKeyProcedureByName(QStringLiteral("KeyOp_BarLine"));
    EXPECT_EQ(BarLineBackward, 1);
    FaceInput.PressMode = -1;
    RunKeyProcedureByName(QStringLiteral("KeyOp_BarLine"));
    EXPECT_EQ(BarLineBackward, 1);
    FaceInput.PressMode = 0;
    RunKeyProcedureByName(QStringLiteral("KeyOp_BarLine"));
    EXPECT_EQ(BarLineBackward, 0);
}

TEST_F(KeyProcedureTest, DeadKeysStoreNothingAndTimeGatedKeysDoNothingAtAll)
{
    // In DEC the shift keys are dead: no press look, nothing run.
    CalcMode = 2;
    for (const char* name : {"KeyOp_SignShiftLeft", "KeyOp_ShiftLeft", "KeyOp_ShiftRight", "KeyOp_SignShiftRight"})
        EXPECT_EQ(Run(name, 0), kNothing) << name;
    // Pi outside DEC and the angle keys after another key are dead.
    PiKeyLive = 0;
    EXPECT_EQ(Run("KeyOp_Pi", 0), kNothing);
    AngleKeysLive = 0;
    EXPECT_EQ(Run("KeyOp_AngleRad", 0), kNothing);
    // A live angle key sets the unit at once.
    AngleKeysLive = 1;
    Live().Angle = 0;
    EXPECT_EQ(Run("KeyOp_AngleGrad", 0), Stores(97, 1, 0));
    EXPECT_EQ(Live().Angle, 2);
    // In TIME the pi, tax and angle keys do nothing, not even an echo from the keyboard.
    CalcMode = 4;
    PiKeyLive = -1;
    CatcherKeys.Press(platform::KeyOfCode(49), 49);
    for (const char* name : {"KeyOp_Pi", "KeyOp_TaxIn", "KeyOp_TaxOut", "KeyOp_AngleDeg", "KeyOp_AngleRad"}) {
        EchoKey = FaceButton();
        EchoKey.Caption = QStringLiteral("before");
        EXPECT_EQ(Run(name, 1), kNothing) << name;
        EXPECT_EQ(EchoKey.Caption, QStringLiteral("before")) << name;
    }
}

TEST_F(KeyProcedureTest, AHoverStoresOnlyDropIdsAndBarPointers)
{
    std::vector<int16_t> pointers;
    FaceHooks().SetMainPointer = [&](int16_t p, int16_t) { pointers.push_back(p); };
    for (const skinkeys::KeyProcedure& key : skinkeys::KeyProcedures()) {
        if (key.Form == skinkeys::Shape::MemorySlot)
            continue;  // the memory keys show their hint (below)
        FaceInput.DropTarget = 0;
        pointers.clear();
        EXPECT_EQ(Run(key.Name, -1), kNothing) << key.Name;
        EXPECT_EQ(FaceInput.DropTarget, key.DropId) << key.Name;
        EXPECT_EQ(pointers.empty(), key.Pointer == 0) << key.Name;
    }
    struct {
        const char* name;
        int16_t drop;
    } drops[] = {{"KeyOp_NumItem", 999}, {"KeyOp_CopyResult", 84}, {"KeyOp_MemCopy", 117},
                 {"KeyOp_TextFormula", 150}, {"KeyOp_TextClip", 153}, {"KeyOp_TextMVal", 154}};
    for (const auto& d : drops) {
        Run(d.name, -1);
        EXPECT_EQ(FaceInput.DropTarget, d.drop) << d.name;
    }
    pointers.clear();
    Run("KeyOp_BarUpRight", -2);
    Run("KeyOp_BarLine", -1);
    EXPECT_EQ(pointers, (std::vector<int16_t>{6, 9}));
}

TEST_F(KeyProcedureTest, TheKeyboardEchoesTheKeyOfTheCurrentBase)
{
    CatcherKeys.Press(platform::KeyOfCode(49), 49);
    auto echoOf = [&](const char* name, int16_t mode) {
        CalcMode = mode;
        EchoKey = FaceButton();
        for (int p = FacePanels::Bar; p < FacePanels::Count; ++p)
            for (int i = 0; i < 31; ++i)
                PanelKeys[p][i].Caption = QStringLiteral("%1/%2").arg(p).arg(i);
        Run(name, 1);
        return EchoKey.Caption;
    };
    using namespace FacePanels;
    // Memory plus and minus show keys 23 and 22 only in DEC.
    EXPECT_EQ(echoOf("KeyOp_MemPlus", 2), QStringLiteral("%1/23").arg(Dec));
    EXPECT_EQ(echoOf("KeyOp_MemMinus", 2), QStringLiteral("%1/22").arg(Dec));
    EXPECT_EQ(echoOf("KeyOp_MemPlus", 3), QString());
    EXPECT_EQ(echoOf("KeyOp_MemMinus", 3), QString());
    // "current": the keypad of the base in force.
    EXPECT_EQ(echoOf("KeyOp_Add", 3), QStringLiteral("%1/17").arg(Hex));
    EXPECT_EQ(echoOf("KeyOp_Enter", 4), QStringLiteral("%1/13").arg(Time));
    EXPECT_EQ(echoOf("KeyOp_AllClear", 0), QStringLiteral("%1/26").arg(Bin));
    EXPECT_EQ(echoOf("KeyOp_ToSeconds", 2), QString());
    EXPECT_EQ(echoOf("KeyOp_ToSeconds", 4), QStringLiteral("%1/27").arg(Time));
    // Panel keys echo their own key, the bar keys their representative cell.
    EXPECT_EQ(echoOf("KeyOp_MemRowDown2", 2), QStringLiteral("%1/17").arg(Memory));
    EXPECT_EQ(echoOf("KeyOp_BarUp", 2), QStringLiteral("%1/3").arg(Bar));
    EXPECT_EQ(echoOf("KeyOp_MemSlot4", 2), QStringLiteral("%1/3").arg(Memory));
    // The editor tabs, the value item and the clear and undo keys echo nothing.
    for (const char* name : {"KeyOp_TextMemo", "KeyOp_NumItem", "KeyOp_MessageClear", "KeyOp_Undo"})
        EXPECT_EQ(echoOf(name, 2), QString()) << name;
    // A mouse press echoes nothing.
    CatcherKeys.Forget();
    EXPECT_EQ(echoOf("KeyOp_Add", 2), QString());
}

// ---- The keypad ----

struct PadRow {
    const char* name;
    int16_t mode;
    Outcome left;
    Outcome rightDirect;         // right button in direct input, not in touch mode
    Outcome rightDirectInTouch;  // right button in direct input and touch mode
    Outcome right;               // right button without direct input, not in touch mode
    Outcome rightInTouch;        // without direct input, in touch mode
};

TEST_F(KeyProcedureTest, KeypadRightButtonAndDirectInputMatrix)
{
    // Keys without a direct-input alternative: the default right button in every column.
    auto none = [](const char* name, int16_t mode, int16_t code, int16_t fire = 1) {
        const Outcome l = Stores(code, fire, 1);
        return PadRow{name, mode, l, kNothing, l, kNothing, l};
    };
    // An alternative in direct input that applies only outside touch mode.
    auto notInTouch = [](const char* name, int16_t mode, int16_t code, Outcome alt) {
        const Outcome l = Stores(code, 1, 1);
        return PadRow{name, mode, l, alt, l, kNothing, l};
    };
    // An alternative in direct input, also in touch mode.
    auto always = [](const char* name, int16_t mode, int16_t code, Outcome alt) {
        const Outcome l = Stores(code, 1, 1);
        return PadRow{name, mode, l, alt, alt, kNothing, l};
    };
    // A right button that does not depend on direct input or touch mode.
    auto fixed = [](const char* name, int16_t mode, Outcome left, Outcome alt) {
        return PadRow{name, mode, left, alt, alt, alt, alt};
    };
    const std::vector<PadRow> rows = {
        notInTouch("KeyOp_Digit0_Bin", 0, 0, Stores(-1, 1, 1, "alpha")),
        notInTouch("KeyOp_Digit0", 2, 0, Stores(-1, 1, 1, "alpha")),
        notInTouch("KeyOp_Digit1_Bin", 0, 1, Stores(158, 1, 1)),
        notInTouch("KeyOp_Digit1", 2, 1, Stores(-1, 1, 1, "send:35")),
        notInTouch("KeyOp_Digit2", 1, 2, Stores(159, 1, 1)),
        notInTouch("KeyOp_Digit3", 2, 3, Stores(-1, 1, 1, "send:34")),
        notInTouch("KeyOp_Digit4", 2, 4, Stores(160, 1, 1)),
        none("KeyOp_Digit5", 2, 5),
        notInTouch("KeyOp_Digit6", 3, 6, Stores(161, 1, 1)),
        notInTouch("KeyOp_Digit7", 2, 7, Stores(-1, 1, 1, "send:36")),
        notInTouch("KeyOp_Digit8", 2, 8, Stores(158, 1, 1)),
        notInTouch("KeyOp_Digit9", 4, 9, Stores(-1, 1, 1, "send:33")),
        none("KeyOp_Digit00", 2, 16),
        none("KeyOp_Digit000", 0, 22),
        none("KeyOp_Bin1111", 0, 25),
        always("KeyOp_Point", 2, 39, Stores(162, 1, 1)),
        none("KeyOp_HexF", 3, 15),
        fixed("KeyOp_Hour", 4, Stores(141, 2, 1), Stores(146, 2, 1)),
        always("KeyOp_Equal", 2, 38, Stores(165, 1, 1)),
        always("KeyOp_Multiply_Bin", 0, 35, Stores(-1, 1, 1, "endalpha:0,type:@&b")),
        always("KeyOp_Multiply_Oct", 1, 35, Stores(-1, 1, 1, "endalpha:0,type:@&o")),
        always("KeyOp_Multiply", 2, 35, Stores(166, 1, 1)),
        always("KeyOp_Multiply_Hex", 3, 35, Stores(-1, 1, 1, "endalpha:0,type:@&h")),
        always("KeyOp_Multiply_Time", 4, 35, Stores(166, 1, 1)),
        none("KeyOp_Divide", 2, 36),
        notInTouch("KeyOp_Bin111", 0, 23, Stores(159, 1, 1)),
        none("KeyOp_Sqrt", 2, 43),
        none("KeyOp_HexD", 3, 13),
        always("KeyOp_Add", 2, 33, Stores(163, 1, 1)),
        always("KeyOp_Subtract_Bin", 0, 34, Stores(-1, 1, 1, "insert:&B")),
        always("KeyOp_Subtract_Oct", 1, 34, Stores(-1, 1, 1, "insert:&O")),
        always("KeyOp_Subtract", 2, 34, Stores(-1, 1, 1, "endalpha:0,type:&")),
        always("KeyOp_Subtract_Hex", 3, 34, Stores(-1, 1, 1, "insert:&H")),
        always("KeyOp_Subtract_Time", 4, 34, Stores(-1, 1, 1, "insert:&T")),
        none("KeyOp_Bin0000", 0, 24),
        none("KeyOp_Percent", 2, 44),
        none("KeyOp_HexE", 3, 14),
        fixed("KeyOp_Day", 4, Stores(140, 2, 1), Stores(145, 2, 1)),
        notInTouch("KeyOp_Bin11", 0, 19, Stores(161, 1, 1)),
        always("KeyOp_PlusMinus", 2, 42, Stores(-2, 1, 1, "type:)")),
        none("KeyOp_HexC", 3, 12),
        notInTouch("KeyOp_BackSpace", 2, 37, Stores(162, 1, 1)),
        notInTouch("KeyOp_Bin10", 0, 18, Stores(160, 1, 1)),
        none("KeyOp_MemMinus", 2, 87, 2),
        none("KeyOp_HexB", 3, 11),
        none("KeyOp_Bin01", 0, 17),
        none("KeyOp_MemPlus", 2, 86, 2),
        none("KeyOp_HexA", 3, 10),
        fixed("KeyOp_ClearEntry", 2, Stores(31, 2, 1), Stores(31, 2, 1, "flag")),
        fixed("KeyOp_Menu", 2, Stores(32, 2, 1), Stores(-1, 1, 1, "endalpha:1")),
        fixed("KeyOp_Clear", 2, Stores(30, 2, 1), Stores(129, 2, 1)),
        notInTouch("KeyOp_Oct77", 1, 20, Stores(158, 1, 1)),
        fixed("KeyOp_Second", 4, Stores(143, 2, 1), Stores(148, 2, 1)),
        none("KeyOp_HexFF", 3, 21),
        fixed("KeyOp_Minute", 4, Stores(142, 2, 1), Stores(147, 2, 1)),
    };
    for (const PadRow& row : rows) {
        CalcMode = row.mode;
        const struct {
            int16_t direct, touch, pressMode;
            const Outcome& expected;
            const char* what;
        } cases[] = {
            {0, 0, 0, row.left, "left"},
            {1, 0, 0, row.left, "left in direct input"},
            {1, 0, -2, row.rightDirect, "right in direct input"},
            {1, 1, -2, row.rightDirectInTouch, "right in direct input and touch mode"},
            {0, 0, -2, row.right, "right"},
            {0, 1, -2, row.rightInTouch, "right in touch mode"},
        };
        for (const auto& c : cases) {
            DirectInput = c.direct;
            TouchPanelMode = c.touch;
            AlphaMode = 0;
            EXPECT_EQ(Run(row.name, c.pressMode), c.expected) << row.name << ", " << c.what;
        }
    }
    // Every keypad procedure of the dispatch table is a row above.
    std::set<std::string> named;
    for (const PadRow& row : rows)
        named.insert(row.name);
    for (int16_t index = 0; index <= 28; ++index)
        for (int16_t base = 0; base <= 4; ++base)
            if (const skinkeys::KeyProcedure* key = skinkeys::KeypadProcedure(index, base)) {
                EXPECT_TRUE(named.count(key->Name)) << key->Name;
            }
}

TEST_F(KeyProcedureTest, TheEqualsKeyAndEnterRepeatedByADoubleClick)
{
    // Enter of the editor area gives a line feed on the repeated press.
    EXPECT_EQ(Run("KeyOp_NewLine", 0, 1), Stores(164, 1, 1));
    // "=" only in direct input.
    DirectInput = 0;
    EXPECT_EQ(Run("KeyOp_Equal", 0, 1), Stores(38, 1, 1));
    DirectInput = 1;
    EXPECT_EQ(Run("KeyOp_Equal", 0, 1), Stores(164, 1, 1));
}

TEST_F(KeyProcedureTest, KeyZeroSwitchesTheAlphaModeInDirectInput)
{
    DirectInput = 1;
    // A right press switches it on and shows it.
    EXPECT_EQ(Run("KeyOp_Digit0", -2), Stores(-1, 1, 1, "alpha"));
    EXPECT_EQ(AlphaMode, 1);
    // A double click enters 0 with the first press and ends the mode with the second, which
    // draws no pressed key.
    EXPECT_EQ(Run("KeyOp_Digit0", 0), Stores(0, 1, 1));
    EXPECT_EQ(Run("KeyOp_Digit0", 0, 1), Stores(kUntouched, 0, 0, "endalpha:1"));
    EXPECT_EQ(AlphaMode, 0);
    // The menu key's right button ends it too and opens no menu; its left button opens the menu
    // at the release.
    AlphaMode = 1;
    EXPECT_EQ(Run("KeyOp_Menu", -2), Stores(-1, 1, 1, "endalpha:1"));
    EXPECT_EQ(AlphaMode, 0);
    EXPECT_EQ(Run("KeyOp_Menu", 0), Stores(32, 2, 1));
}

TEST_F(KeyProcedureTest, TheKeypadDispatchFollowsTheBase)
{
    struct {
        int16_t index, mode, code;
    } cases[] = {
        {12, 2, 39}, {12, 3, 15}, {12, 4, 141}, {12, 0, 25}, {12, 1, -1},
        {8, 1, -1},  {2, 0, -1},  {27, 0, -1},  {27, 2, -1}, {27, 3, -1},
        {28, 0, -1}, {28, 1, -1}, {28, 2, -1},  {27, 1, 20}, {28, 3, 21},
        {13, 0, 38}, {18, 4, 34}, {26, 3, 30},
    };
    for (const auto& c : cases) {
        CalcMode = c.mode;
        FaceInput.PressMode = 0;
        FaceInput.PendingKey = kUntouched;
        FaceInput.FireOn = FaceInput.PressPhase = 0;
        int16_t index = c.index;
        EXPECT_EQ(KeypadKeyAction(index), c.code) << "index " << c.index << " base " << c.mode;
        if (c.code == -1) {
            EXPECT_EQ(FaceInput.FireOn + FaceInput.PressPhase, 0);
        }
    }
    // An unexpected base calls nothing and leaves the press state as it was.
    CalcMode = 7;
    FaceInput.PendingKey = 33;
    int16_t index = 0;
    EXPECT_EQ(KeypadKeyAction(index), 33);
    // A hover over a keypad key only clears the pressed rectangle, and still ends the hint.
    CalcMode = 2;
    HintOwner = 52;
    FaceInput.PressMode = -1;
    FaceInput.PendingKey = kUntouched;
    index = 5;
    EXPECT_EQ(KeypadKeyAction(index), kUntouched);
    EXPECT_EQ(HintOwner, -1);
}

// ---- The memory keys and the value item ----

TEST_F(KeyProcedureTest, AMemoryKeyShowsItsHintOnceAndKeepsIt)
{
    std::vector<QString> hints;
    MainWindowHooks().ShowHint = [&](const QString& text, int32_t, int32_t, int32_t, double, double, double, double,
                                     int16_t) { hints.push_back(text); };
    MainWindowHooks().HideHint = [&] { hints.push_back(QStringLiteral("(hidden)")); };
    Live().Memo[2] = QStringLiteral("rent");
    Live().MemReg[2] = QStringLiteral("12");
    HintOwner = -1;
    int16_t index = 2;
    FaceInput.PressMode = -1;
    FrameKeyOp(KeySetF1Memory, index);
    EXPECT_EQ(hints, std::vector<QString>{QStringLiteral("rent")});
    EXPECT_EQ(HintOwner, 52);
    // A second hover keeps the hint as it is.
    FrameKeyOp(KeySetF1Memory, index);
    EXPECT_EQ(hints.size(), 1u);
    EXPECT_EQ(HintOwner, 52);
    EXPECT_EQ(MemHintShown, 0);
    // Hovering another key takes it away.
    index = 2;
    FrameKeyOp(KeySetF0, index);
    EXPECT_EQ(hints.back(), QStringLiteral("(hidden)"));
    EXPECT_EQ(HintOwner, -1);

    // In BIN a value too long for the display comes before the label, in brackets.
    CalcMode = 0;
    Live().MemReg[2] = QStringLiteral("1180591620717411303424");
    index = 2;
    FrameKeyOp(KeySetF1Memory, index);
    ASSERT_FALSE(hints.empty());
    EXPECT_TRUE(hints.back().startsWith(u'[')) << hints.back().toStdString();
    EXPECT_TRUE(hints.back().endsWith(QStringLiteral("]rent"))) << hints.back().toStdString();
    // In DEC only the label.
    CalcMode = 2;
    HintOwner = -1;
    FrameKeyOp(KeySetF1Memory, index);
    EXPECT_EQ(hints.back(), QStringLiteral("rent"));
}

TEST_F(KeyProcedureTest, AMemoryKeyOffersItsValueForADragOrItsMenu)
{
    StandIn();
    OLEDragMode = 1;
    ClipForm = 0;
    Live().MemReg[1] = QStringLiteral("1234");
    // A right press asks for the memory's popup menu at the release.
    EXPECT_EQ(Run("KeyOp_MemSlot2", -2), Stores(122, 2, 1));
    EXPECT_EQ(MemoryPopupRow, 1);
    // A left press runs the memory key at the release and arms the drag of its value.
    FaceInput.DragSource = 0;
    FaceInput.DragArmed = 0;
    EXPECT_EQ(Run("KeyOp_MemSlot2", 0), Stores(51, 2, 1));
    EXPECT_EQ(DragText, QStringLiteral("1234"));
    EXPECT_EQ(FaceInput.DragSource, 51);
    EXPECT_EQ(FaceInput.DragArmed, 1);
    // A cleared memory or drags switched off arm nothing; the window takes drops.
    for (const auto& [value, mode] : {std::pair{QStringLiteral(" "), int16_t(1)}, std::pair{QStringLiteral("5"), int16_t(0)}}) {
        Live().MemReg[1] = value;
        OLEDragMode = mode;
        FaceInput.DragArmed = 0;
        FaceInput.DragSource = 0;
        StandIn().SetOLEDropMode(0);
        Run("KeyOp_MemSlot2", 0);
        EXPECT_EQ(FaceInput.DragArmed, 0);
        EXPECT_EQ(DragText, QString());
        EXPECT_EQ(StandIn().OLEDropMode(), 1);
    }
}

TEST_F(KeyProcedureTest, TheValueItemOffersTheShownValue)
{
    StandIn();
    ClipForm = 0;
    CalcState& s = Live();
    // With an entry and drags on: the entry while a number is typed, else the result.
    OLEDragMode = 1;
    s.RegInp = QStringLiteral("42");
    s.RegMem = QStringLiteral("7");
    s.LastInpMode = QStringLiteral("NUM");
    EXPECT_EQ(Run("KeyOp_NumItem", 0), Stores(999, 0, 0));
    EXPECT_EQ(DragText, QStringLiteral("42"));
    EXPECT_EQ(FaceInput.DragSource, 999);
    EXPECT_EQ(FaceInput.DragArmed, 1);
    s.LastInpMode = QStringLiteral("OPR");
    Run("KeyOp_NumItem", 0);
    EXPECT_EQ(DragText, QStringLiteral("7"));
    // An empty entry, or drags off: no drag, the window takes drops.
    for (int16_t mode : {1, 0}) {
        s.RegInp = mode == 1 ? QString() : QStringLiteral("42");
        OLEDragMode = mode;
        FaceInput.DragArmed = 0;
        StandIn().SetOLEDropMode(0);
        EXPECT_EQ(Run("KeyOp_NumItem", 0), Stores(999, 0, 0));
        EXPECT_EQ(FaceInput.DragArmed, 0);
        EXPECT_EQ(DragText, QString());
        EXPECT_EQ(StandIn().OLEDropMode(), 1);
    }
}

}  // namespace
