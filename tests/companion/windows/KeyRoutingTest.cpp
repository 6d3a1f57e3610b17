// Keys on the face and in the formula bar: the face command of a key, its pressed look, the
// memory panel held by Alt, characters without a key-down, and the formula bar's own rules.
#include "WindowFixture.h"

#include <QMenuBar>

#include "companion/windows/CommandExecution.h"
#include "support/KeysToWindow.h"
#include "support/UsKeyboard.h"

using namespace companion;

namespace {

constexpr QPoint kKeyFive(249 + 7, 21 + 7);

}  // namespace

TEST_F(CompanionWindowTest, PadKeysOnTheFaceComputeWithPriority)
{
    Open();
    QWidget* face = FaceWidget();
    Pad(face, Qt::Key_2, "2");
    Pad(face, Qt::Key_Plus, "+");
    Pad(face, Qt::Key_3, "3");
    Pad(face, Qt::Key_Asterisk, "*");
    EXPECT_TRUE(DisplayShows(QStringLiteral("5.")));
    Pad(face, Qt::Key_4, "4");
    Pad(face, Qt::Key_Enter, "\r");
    EXPECT_TRUE(DisplayShows(QStringLiteral("14.")));
    EXPECT_EQ(MainWindow()->CboFormula.Text(), QStringLiteral("(2 + 3 * 4)"));
    EXPECT_EQ(KeypadState[0].InputMode, 0);
}

TEST_F(CompanionWindowTest, WithoutPriorityTheSameKeysGiveTwenty)
{
    Open(QStringLiteral("Priority=0\r\n"));
    QWidget* face = FaceWidget();
    for (const auto& [key, text] : {std::pair{Qt::Key_2, "2"}, {Qt::Key_Plus, "+"}, {Qt::Key_3, "3"},
                                    {Qt::Key_Asterisk, "*"}, {Qt::Key_4, "4"}, {Qt::Key_Enter, "\r"}})
        Pad(face, key, QString::fromLatin1(text));
    EXPECT_TRUE(DisplayShows(QStringLiteral("20.")));
}

TEST_F(CompanionWindowTest, KeySlotsAndClashes)
{
    Open();
    QWidget* face = FaceWidget();
    // Ctrl+pad 1 is MEMORY1 (its slot B): the entry goes into memory 1.
    Pad(face, Qt::Key_7, "7");
    Stroke(face, Qt::Key_1, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(KeypadState[0].MemReg[0], QStringLiteral("7"));
    // T toggles always-on-top, both ways.
    Stroke(face, Qt::Key_T, Qt::NoModifier, "t");
    EXPECT_EQ(EnvSettings.TopWin, 1);
    EXPECT_TRUE(MainWindow()->MnuTop.Checked());
    Stroke(face, Qt::Key_T, Qt::NoModifier, "t");
    EXPECT_EQ(EnvSettings.TopWin, 0);
    // A key in slot B of command 5 and slot A of command 7: the lower command wins.
    KeyAssignB[5] = {0, 81};
    KeyAssignA[7] = {0, 81};
    Stroke(face, Qt::Key_Escape, Qt::ShiftModifier);  // nothing: OFF needs the release
    ExecuteCommand(10);
    Stroke(face, Qt::Key_Q, Qt::NoModifier, "q");
    EXPECT_EQ(KeypadState[0].RegInp, QStringLiteral("5"));
}

TEST_F(CompanionWindowTest, CommandsOutsideTheTableOnlySound)
{
    const QString wav = MakeWav(QStringLiteral("key.wav"));
    Open(QStringLiteral("Sound=2\r\n[STATE]\r\nSoundFile1=") + wav + QStringLiteral("\r\n"));
    const KeypadStateRecord before = KeypadState[0];
    platform::sound::ClearPlayedLog();
    ExecuteCommand(69);
    ExecuteCommand(-1);
    ASSERT_EQ(platform::sound::PlayedLog().size(), 2u);
    EXPECT_EQ(platform::sound::PlayedLog()[0].Path, wav);
    EXPECT_EQ(KeypadState[0].RegInp, before.RegInp);
    EXPECT_EQ(KeypadState[0].LastInpMode, before.LastInpMode);
}

TEST_F(CompanionWindowTest, AltHeldShowsTheMemoryPanelUntilAKeyIsReleased)
{
    Open();
    QWidget* face = FaceWidget();
    Press(face, Qt::Key_Alt, Qt::NoModifier);  // the Alt key's own press carries Alt
    EXPECT_EQ(MemoryPanelShown, 1);
    EXPECT_EQ(FaceImage(), MQX_MENU().Image());
    // While it is shown a digit does nothing.
    Press(face, Qt::Key_5, Qt::AltModifier);
    EXPECT_EQ(KeypadState[0].RegInp, QString());
    EXPECT_EQ(MemoryPanelShown, 1);
    Release(face, Qt::Key_Alt, Qt::AltModifier);
    EXPECT_EQ(MemoryPanelShown, 0);
    EXPECT_TRUE(DisplayShows(QStringLiteral("0.")));
    // Tab takes a shown panel away.
    ExecuteCommand(32);
    ASSERT_EQ(MemoryPanelShown, 1);
    Press(face, Qt::Key_Tab);
    EXPECT_EQ(MemoryPanelShown, 0);
}

// 42, an Alt tap: the menu bar has the keyboard, its first title lit. 7: the bar does not take
// it, so its keyboard mode ends, the bar back as it was at rest, and the 7 reaches the face as
// any key does: 427.
TEST_F(CompanionWindowTest, AKeyAfterAnAltTapReachesTheFaceAndPutsTheBarAtRest)
{
    QWidget* window = Open().Widget();
    window->activateWindow();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), window);
    QWidget* face = QApplication::focusWidget();
    ASSERT_NE(face, nullptr);
    auto* bar = window->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisible());
    const QImage rest = bar->grab().toImage();
    StrokeToWindow(window, Qt::Key_4, {}, QStringLiteral("4"));
    StrokeToWindow(window, Qt::Key_2, {}, QStringLiteral("2"));
    AltTapToWindow(window);
    ASSERT_EQ(bar->activeAction(), bar->actions().front());
    ASSERT_NE(bar->grab().toImage(), rest);
    StrokeToWindow(window, Qt::Key_7, {}, QStringLiteral("7"));
    EXPECT_EQ(KeypadState[0].RegInp, QStringLiteral("427"));
    EXPECT_TRUE(DisplayShows(QStringLiteral("427.")));
    EXPECT_EQ(bar->activeAction(), nullptr);
    EXPECT_EQ(bar->grab().toImage(), rest);
    EXPECT_EQ(QApplication::focusWidget(), face) << "the keyboard back with the face";
}

TEST_F(CompanionWindowTest, FaceKeyShownPressedUntilAnyRelease)
{
    Open();
    QWidget* face = FaceWidget();
    const QImage before = FaceImage();
    Press(face, Qt::Key_5, Qt::NoModifier, "5");
    EXPECT_EQ(KeyShownPressed, 1);
    EXPECT_EQ(KeypadState[0].RegInp, QStringLiteral("5"));
    EXPECT_NE(FaceImage().copy(249, 21, 14, 14), before.copy(249, 21, 14, 14));
    Release(face, Qt::Key_Shift);  // any key's release ends the press
    EXPECT_EQ(KeyShownPressed, 0);
    EXPECT_EQ(FaceImage().copy(249, 21, 14, 14), before.copy(249, 21, 14, 14));
    // COPY (Ctrl+C) is drawn pressed and copies at the release.
    Press(face, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard, QString());
    Release(face, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard, QStringLiteral("5"));
}

// A key whose command waits for its release (COPY, here given F2) acts when it is let go, or,
// when the next key goes down first, before that key acts: keys act in the order pressed. Its own
// repeats and a modifier pressed meanwhile leave it waiting.
TEST_F(CompanionWindowTest, AKeyThatActsOnReleaseActsBeforeTheNextKeyPressed)
{
    struct Row {
        const char* keys;       // after 5 typed
        const char* clipboard;  // what COPY copied
        const char* entry;      // the entry afterwards
    };
    const Row rows[] = {
        {"+F2 +7 -F2 -7", "5", "57"},        // rolled: COPY first, then 7
        {"+F2 +7 -7 -F2", "5", "57"},        // 7 pressed and let go while F2 is held
        {"+F2 *F2 *F2 -F2", "5", "5"},       // held alone and repeated: once, at its release
        {"+F2 +S -S +7 -7 -F2", "5", "57"},  // Shift pressed and let go meanwhile: the release of any key ends the press
        {"+F2 -F2 +7 -7", "5", "57"},        // not rolled
    };
    Open();
    KeyAssignA[20] = {0, platform::Vk::F1 + 1};
    UsKeyboard keyboard;
    for (const Row& row : rows) {
        ExecuteCommand(10);  // all clear
        clipboard.clear();
        keyboard.Play(QStringLiteral("+5 -5 ") + QLatin1String(row.keys), FaceWidget());
        EXPECT_EQ(clipboard, QLatin1String(row.clipboard)) << row.keys;
        EXPECT_EQ(KeypadState[0].RegInp, QLatin1String(row.entry)) << row.keys;
        EXPECT_EQ(KeyShownPressed, 0) << row.keys;
    }
    // A modifier pressed while the key is held does not end its press; let go, it does.
    ExecuteCommand(10);
    clipboard.clear();
    keyboard.Play(QStringLiteral("+5 -5 +F2 +S"), FaceWidget());
    EXPECT_EQ(clipboard, QString());
    EXPECT_EQ(KeyShownPressed, 1);
    keyboard.Play(QStringLiteral("-F2 -S"), FaceWidget());
    EXPECT_EQ(clipboard, QStringLiteral("5"));
    ExecuteCommand(10);
    clipboard.clear();
    keyboard.Play(QStringLiteral("+5 -5 +F2 +C -C"), FaceWidget());
    EXPECT_EQ(clipboard, QStringLiteral("5"));
    EXPECT_EQ(KeyShownPressed, 0);
    keyboard.Play(QStringLiteral("-F2"), FaceWidget());
    EXPECT_EQ(clipboard, QStringLiteral("5"));
}

// The mouse presses a key of the face while a key held on the keyboard waits for its release
// (COPY, here given F2): it acts first, as before a key typed, then the mouse's key acts. "+M" the
// mouse pressed on the 7, "-M" let go.
TEST_F(CompanionWindowTest, AKeyWaitingForItsReleaseActsBeforeTheClickedKey)
{
    Open();
    KeyAssignA[20] = {0, platform::Vk::F1 + 1};
    const QPoint seven(232 + 7, 4 + 7);
    UsKeyboard keyboard;
    for (const char* keys : {"+F2 +M -M -F2", "+F2 +M -F2 -M", "+F2 *F2 +M -M -F2"}) {
        ExecuteCommand(10);  // all clear
        clipboard.clear();
        keyboard.Play(QStringLiteral("+5 -5"), FaceWidget());
        for (const QString& word : QString::fromLatin1(keys).split(u' ')) {
            if (word == QLatin1String("+M"))
                Mouse(QEvent::MouseButtonPress, Qt::LeftButton, seven, Qt::LeftButton);
            else if (word == QLatin1String("-M"))
                Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, seven);
            else
                keyboard.Play(word, FaceWidget());
        }
        EXPECT_EQ(clipboard, QStringLiteral("5")) << keys;
        EXPECT_EQ(KeypadState[0].RegInp, QStringLiteral("57")) << keys;
        EXPECT_EQ(KeyShownPressed, 0) << keys;
    }
}

// A key held with modifiers repeats on the face as the face's keys repeat: every repeat acts, as the
// key was pressed, whether the modifiers are let go before the repeats, among them, or after the
// key. The keys are those whose repeats change the result: Ctrl+H (back space) on 12345,
// Shift+Ctrl+1 and Shift+Alt+1 (memory 1 plus and minus the value) on 5, and Shift+F, given the
// sign change here, on 5.
TEST_F(CompanionWindowTest, AKeyHeldWithModifiersRepeatsAsPressed)
{
    const struct {
        const char* keys;  // after the entry
        const char* entry;
        const char* memory1;
    } rows[] = {
        {"+C +h -C *h *h -h", "12", " "},
        {"+C +h *h -C *h -h", "12", " "},
        {"+C +h *h *h -h -C", "12", " "},
        {"+S +C +1 -C -S *1 *1 -1", "5", "15"},
        {"+S +C +1 *1 -S -C *1 -1", "5", "15"},
        {"+S +C +1 *1 *1 -1 -C -S", "5", "15"},
        {"+S +A +1 -A -S *1 *1 -1", "5", "-15"},
        {"+S +A +1 *1 -A *1 -1 -S", "5", "-15"},
        {"+S +f -S *f *f -f", "-5", " "},
        {"+S +f *f -S *f -f", "-5", " "},
        {"+S +f *f *f -f -S", "-5", " "},
    };
    Open();
    KeyAssignA[19] = {platform::ShiftKeyMask, platform::Vk::KeyA + 5};
    UsKeyboard keyboard;
    for (const auto& row : rows) {
        ExecuteCommand(10);  // all clear
        ExecuteCommand(28);  // clear all memories
        const bool back = QByteArray(row.keys).contains('h');
        keyboard.Play(back ? QStringLiteral("+1 -1 +2 -2 +3 -3 +4 -4 +5 -5 ") : QStringLiteral("+5 -5 "), FaceWidget());
        keyboard.Play(QLatin1String(row.keys), FaceWidget());
        EXPECT_EQ(KeypadState[0].RegInp, QLatin1String(row.entry)) << row.keys;
        EXPECT_EQ(KeypadState[0].MemReg[0], QLatin1String(row.memory1)) << row.keys;
        EXPECT_EQ(KeyShownPressed, 0) << row.keys;
    }
}

TEST_F(CompanionWindowTest, CharacterWithoutKeyDownOnTheFace)
{
    Open();
    QWidget* face = FaceWidget();
    // A digit from an input method acts as press and release at once.
    Commit(face, QStringLiteral("7"));
    EXPECT_EQ(KeypadState[0].RegInp, QStringLiteral("7"));
    EXPECT_EQ(KeyShownPressed, 0);
    // "(" is looked up as key code 40 with no shift: SCRDOWN, which gives the keyboard to the
    // formula bar.
    Commit(face, QStringLiteral("("));
    EXPECT_EQ(KeypadState[0].InputMode, 1);
}

TEST_F(CompanionWindowTest, CaretCommandWithTheFormulaBarHiddenKeepsTheFace)
{
    Open(QStringLiteral("FormulaVsbl=0\r\n"));
    QWidget* face = FaceWidget();
    Stroke(face, Qt::Key_Left);
    EXPECT_EQ(KeypadState[0].InputMode, 0);
    Stroke(face, Qt::Key_8, Qt::NoModifier, "8");
    EXPECT_EQ(KeypadState[0].RegInp, QStringLiteral("8"));
}

TEST_F(CompanionWindowTest, FormulaBarTypesOnlyWhatTheCommandsChoose)
{
    Open();
    KeyAssignA[1] = {0, 81};  // ONE on the letter Q
    FocusFormulaBox(1);
    ASSERT_EQ(KeypadState[0].InputMode, 1);
    QWidget* bar = FormulaWidget();
    const QImage before = FaceImage();
    Press(bar, Qt::Key_Q, Qt::NoModifier, "q");
    EXPECT_EQ(MainWindow()->CboFormula.Text(), QStringLiteral("1"));
    EXPECT_EQ(KeyShownPressed, 1);
    EXPECT_NE(FaceImage().copy(232, 38, 14, 14), before.copy(232, 38, 14, 14));
    Release(bar, Qt::Key_Q, Qt::NoModifier, "q");
    EXPECT_EQ(KeyShownPressed, 0);
    EXPECT_EQ(FaceImage().copy(232, 38, 14, 14), before.copy(232, 38, 14, 14));
    // A character whose key matches no command is not typed; a blank is.
    Stroke(bar, Qt::Key_W, Qt::NoModifier, "w");
    Stroke(bar, Qt::Key_Space, Qt::NoModifier, " ");
    EXPECT_EQ(MainWindow()->CboFormula.Text(), QStringLiteral("1 "));
    // F9 and F10 (ZERO2, ZERO3) do nothing here.
    Stroke(bar, Qt::Key_F9);
    Stroke(bar, Qt::Key_F10);
    EXPECT_EQ(MainWindow()->CboFormula.Text(), QStringLiteral("1 "));
    // F1 matches MEMORY1 and types nothing.
    Stroke(bar, Qt::Key_F1);
    EXPECT_EQ(MainWindow()->CboFormula.Text(), QStringLiteral("1 "));
}

TEST_F(CompanionWindowTest, FormulaBarEqualSelectsAllAndTheNextOperatorAppends)
{
    Open();
    FocusFormulaBox(1);
    QWidget* bar = FormulaWidget();
    Stroke(bar, Qt::Key_2, Qt::NoModifier, "2");
    Stroke(bar, Qt::Key_Plus, Qt::ShiftModifier, "+");
    Stroke(bar, Qt::Key_3, Qt::NoModifier, "3");
    Stroke(bar, Qt::Key_Return, Qt::NoModifier, "\r");
    platform::ComboBox& box = MainWindow()->CboFormula;
    EXPECT_EQ(box.Text(), QStringLiteral("2 + 3"));
    EXPECT_EQ(box.SelStart(), 0);
    EXPECT_EQ(box.SelLength(), 5);
    EXPECT_TRUE(DisplayShows(QStringLiteral("5.")));
    Stroke(bar, Qt::Key_Asterisk, Qt::ShiftModifier, "*");
    Stroke(bar, Qt::Key_4, Qt::NoModifier, "4");
    Stroke(bar, Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(box.Text(), QStringLiteral("2 + 3 * 4"));
    EXPECT_TRUE(DisplayShows(QStringLiteral("14.")));
}

TEST_F(CompanionWindowTest, FormulaHistoryStepsWithoutEvaluating)
{
    Open();
    platform::ComboBox& box = MainWindow()->CboFormula;
    box.AddItem(QStringLiteral("1 + 1"));
    box.AddItem(QStringLiteral("7 * 6"));
    FocusFormulaBox(1);
    QWidget* bar = FormulaWidget();
    Stroke(bar, Qt::Key_Down);
    EXPECT_EQ(box.Text(), QStringLiteral("1 + 1"));
    EXPECT_TRUE(DisplayShows(QStringLiteral("0.")));
    Stroke(bar, Qt::Key_Down);
    EXPECT_EQ(box.Text(), QStringLiteral("7 * 6"));
    EXPECT_TRUE(DisplayShows(QStringLiteral("0.")));
    // A choice with the mouse is taken and evaluated.
    box.SetListIndex(0);
    EXPECT_TRUE(DisplayShows(QStringLiteral("2.")));
}

// Keys whose character Shift changes on the X server's default layout (US): "=" gives "+" with
// Shift, "8" "*", "9" "(", "0" ")", "6" "^", ";" ":". The toolkit names such a key by what it
// types now, so after Shift is let go its repeats and its release come as the unshifted key. On the
// face it is one key from its press to its release: 12, the key with Shift, 3, Return leaves the
// same formula and value whether Shift or the key is let go first, its repeats (which act, as the
// face's keys repeat) act as what the key was pressed as, and the face is at rest after it, as
// after the other order, pixel for pixel.
struct CompanionShiftedKey {
    const char* key;      // the key, by what it types without Shift
    const char* formula;  // the formula bar after 12, the key with Shift, 3, Return
    const char* value;    // the value shown
};
const CompanionShiftedKey kCompanionShiftedKeys[] = {
    {"=", "(12 + 3)", "15"}, {"8", "(12 * 3)", "36"},   {"9", "(123)", "123"},
    {"0", "(123)", "123"},   {"6", "(12 ^ 3)", "1728"}, {";", "(123)", "123"},
};

class CompanionShiftedKeysTest : public CompanionWindowTest,
                                 public ::testing::WithParamInterface<std::tuple<CompanionShiftedKey, int>> {};

TEST_P(CompanionShiftedKeysTest, AKeyIsOneKeyWhateverShiftDoesMeanwhile)
{
    const auto& [row, repeats] = GetParam();
    Open();
    const QString key = QLatin1String(row.key);
    QString held;
    for (int i = 0; i < repeats; ++i)
        held += QStringLiteral(" *") + key;
    const QString orders[] = {
        QStringLiteral("+S +%1%2 -%1 -S").arg(key, held),
        QStringLiteral("+S +%1 -S%2 -%1").arg(key, held),
    };
    UsKeyboard keyboard;
    QImage faces[2];
    for (int i = 0; i < 2; ++i) {
        const std::string what = "12 " + orders[i].toStdString() + " 3 Return";
        ExecuteCommand(10);  // all clear
        keyboard.Play(QStringLiteral("+1 -1 +2 -2 ") + orders[i] + QStringLiteral(" +3 -3 +Ret -Ret"), FaceWidget());
        EXPECT_EQ(MainWindow()->CboFormula.Text(), QLatin1String(row.formula)) << what;
        EXPECT_EQ(KeypadState[0].RegMem, QLatin1String(row.value)) << what;
        EXPECT_EQ(KeyShownPressed, 0) << what;
        faces[i] = FaceImage();
    }
    EXPECT_EQ(faces[0], faces[1]) << "the face after Shift let go first differs from the face after the key let go first";
}

void PrintTo(const CompanionShiftedKey& row, std::ostream* os) { *os << "Shift+" << row.key; }

INSTANTIATE_TEST_SUITE_P(Keys, CompanionShiftedKeysTest,
                         ::testing::Combine(::testing::ValuesIn(kCompanionShiftedKeys), ::testing::Values(0, 3)));
