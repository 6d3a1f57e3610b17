// The extended settings window " 詳細設定": its pages and their scrolling, the items with their
// defaults and the user skin names, and what OK applies to the live main window; every setting
// changed through its control, applied, and read back after the program starts again.
#include <QDir>
#include <cstring>
#include <iterator>
#include <vector>

#include "common/CalcWindow.h"
#include "common/CommandLine.h"
#include "common/services/Hook.h"
#include "common/services/WindowRegistry.h"
#include "formula/ExpressionReducer.h"
#include "common/Settings.h"
#include "common/StateStore.h"
#include "common/services/FaceServices.h"
#include "dialogs/DialogFixture.h"
#include "dialogs/FrmQXExEnv.h"
#include "editing/CommandProcedures.h"
#include "keypad/Keypad.h"
#include "mainwin/MainWindowState.h"
#include "platform/shell/Dialogs.h"
#include "support/WriteCalls.h"

namespace {

// Drives the settings window through its own controls in a started program and checks three stages
// of a setting: the working copy in EnvCopy.Copy, the live variables after OK, and the values read
// back after Restart. A test calls Start with settings text, opens the window with OpenExEnv,
// changes controls, then presses OK or leaves another way. Until OK, a change through a control
// lives in the working copy alone. ApplyOrder adds a log of face service calls, so the same steps
// also show which restyling OK causes and in what order.
class ExtendedSettings : public DialogFixture {
protected:
    // The reference holds only while the form stays loaded. OK and cancel end that, so a test that
    // goes on calls this again for a new one.
    FrmQXExEnv& OpenExEnv()
    {
        ShowExEnvDialog();
        FrmQXExEnv* window = FrmQXExEnvForm.Loaded();
        EXPECT_NE(window, nullptr);
        return *window;
    }
    // Presses OK from the keyboard: ImgOK gets the focus first, then Enter. The event loop then
    // runs once, so work queued by the press is handled before the caller's checks.
    static void Ok(FrmQXExEnv& window)
    {
        window.ImgOK.SetFocus();
        Enter(window.ImgOK);
        QCoreApplication::processEvents();
    }
    // Moves the focus to the combo before its index changes, as it would be when a user picks an
    // item. The wheel test below shows that a combo without the focus can be locked.
    static void Choose(platform::ComboBox& combo, int index)
    {
        combo.SetFocus();
        combo.SetListIndex(index);
    }
    // Writes the bytes unchanged, so each test decides encoding and line ends itself. The file
    // closes when the helper returns and is complete by then. A failed ASSERT leaves only this
    // helper, not the calling test.
    void WriteSkinTitle(int n, const QByteArray& bytes)
    {
        const QString folder = folders.program.path() + QStringLiteral("/Skins/Style%1").arg(n);
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/Title.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

TEST_F(ExtendedSettings, OneWheelNotchScrollsThePageByFiveHundredWithinItsRange)
{
    Start();
    FrmQXExEnv& window = OpenExEnv();
    platform::PictureBox& page = window.FraPage[SettingsPage];
    WheelOver(page, false);
    EXPECT_EQ(window.FraPageVScroll.Value(), 500);
    EXPECT_DOUBLE_EQ(page.Top(), -500);
    EXPECT_EQ(PageScrollPos, 500);
    // One notch is already done, so twelve more would ask for 500 + 12 x 500 = 6500. The value
    // must stop at the bar's maximum of 5000.
    for (int i = 0; i < 12; ++i)
        WheelOver(page, false);
    EXPECT_EQ(window.FraPageVScroll.Value(), 5000);
    // Twelve notches back from 5000 would reach -1000, so this checks the stop at 0. The wheel
    // turns over the page list here, which must scroll the page as well.
    for (int i = 0; i < 12; ++i)
        WheelOver(window.ListPage, true);
    EXPECT_EQ(window.FraPageVScroll.Value(), 0);
    EXPECT_DOUBLE_EQ(page.Top(), 0);
}

TEST_F(ExtendedSettings, TheWheelOverAnUnfocusedComboScrollsThePageAndKeepsItsValue)
{
    Start(QStringLiteral("WindowStyle=1\r\n"));
    FrmQXExEnv& window = OpenExEnv();
    window.ListPage.SetListIndex(0);
    // Takes the focus away from the combo, because the test is about a wheel turn over a combo
    // that does not have it. The ASSERT on Locked makes sure of that starting state.
    window.CmdCancel.SetFocus();
    ASSERT_TRUE(window.CboWindowStyle.Locked());
    WheelOver(window.CboWindowStyle, false);
    EXPECT_EQ(window.FraPageVScroll.Value(), 500);
    EXPECT_EQ(window.CboWindowStyle.ListIndex(), 1);
    EXPECT_TRUE(window.CboWindowStyle.Locked()) << "focused, but locked again";
    // The first notch left the combo focused and locked, so a second one must still scroll the
    // page, from 500 to 1000, and not step the list.
    WheelOver(window.CboWindowStyle, false);
    EXPECT_EQ(window.FraPageVScroll.Value(), 1000);
    // The working copy is checked too: a changed slot here would be applied by OK even if the
    // combo looked right.
    EXPECT_EQ(window.EnvCopy.Copy.EnvSlot[Slot::WindowStyle], 1);
}

TEST_F(ExtendedSettings, TheListAndThePagesFitTheClientArea)
{
    Start();
    FrmQXExEnv& window = OpenExEnv();
    EXPECT_EQ(window.Caption(), QStringLiteral(" 詳細設定"));
    EXPECT_DOUBLE_EQ(window.Width(), 9002);
    EXPECT_DOUBLE_EQ(window.ListPage.Top(), 700);
    // The list shows whole items only: its bottom lies at most one item above the margin.
    const double bottom = window.ListPage.Top() + window.ListPage.Height();
    EXPECT_LE(bottom, window.ScaleHeight() - 200);
    // Together with the check above, the list's bottom must lie more than ScaleHeight - 650 and at
    // most ScaleHeight - 200, so the gap left by whole items stays under 450.
    EXPECT_GT(bottom, window.ScaleHeight() - 200 - 450);
    EXPECT_DOUBLE_EQ(window.FraPageWindow.Height(), window.ListPage.Height());
    EXPECT_DOUBLE_EQ(window.FraPageVScroll.Max(), 5000);
    EXPECT_EQ(window.CboPageVScroll.ListCount(), 501);
    EXPECT_EQ(window.CboPageVScroll.ListIndex(), 255);
    EXPECT_DOUBLE_EQ(window.FraPage[0].Height(), 10000);
    // The page leaves 520 units of the page window's inner width free. The tolerance only absorbs
    // rounding in the floating-point widths.
    EXPECT_NEAR(window.FraPage[0].Width(), window.FraPageWindow.ScaleWidth() - 520, 1e-6);
}

TEST_F(ExtendedSettings, InitialiseLoadsTheDefaultsOfTheWindowsSettingsOnly)
{
    // The three settings checked for a reset start away from their defaults (0 against 1, 3
    // against 10, 20 against 75), so a reset shows. TaxRate and Csr must come through untouched.
    Start(QStringLiteral("KeyRepeat=0\r\nCheckAnswer=3\r\nContrast=20\r\nTaxRate=8\r\nCsr=2\r\n"));
    FrmQXExEnv& window = OpenExEnv();
    // Loads the defaults into the working copy and refreshes the controls. The live KeyRepeat
    // stays 0 at this point and also after cancel, which drops the copy.
    ClickOn(window.CmdFirst);
    const int16_t* slot = window.EnvCopy.Copy.EnvSlot;
    EXPECT_EQ(slot[Slot::KeyRepeat], 1);
    EXPECT_EQ(window.CmdKeyRepeatEnbl.Caption(), QStringLiteral("する"));
    EXPECT_EQ(slot[Slot::CheckAnswer], 10);
    EXPECT_EQ(window.CboCheckAnswer.Text(), QStringLiteral("10桁"));
    EXPECT_EQ(slot[Slot::Contrast], 75);
    EXPECT_EQ(window.LblContrast.Caption(), QStringLiteral("７５"));
    EXPECT_EQ(window.EnvCopy.Copy.TaxRate, 8) << "a setting of the other dialog";
    EXPECT_EQ(window.EnvCopy.Copy.Csr, 2);
    EXPECT_EQ(KeyRepeat, 0) << "nothing before OK";
    ClickOn(window.CmdCancel);
    EXPECT_EQ(KeyRepeat, 0);
    EXPECT_EQ(Contrast, 20);
}

TEST_F(ExtendedSettings, UserSkinsAreNamedByTheLastLineOfTheirTitleFile)
{
    // The line end after "My skin" must not count as an empty last line. The 60-character title is
    // cut to 50, and the empty file gives an empty name, just like style 9, which has no file.
    WriteSkinTitle(5, "first line\r\nMy skin\r\n");
    WriteSkinTitle(6, QByteArray(60, 'x'));
    WriteSkinTitle(7, "漢字のスキン");
    WriteSkinTitle(8, "");
    EXPECT_EQ(ReadSkinTitle(5), QStringLiteral("My skin"));
    EXPECT_EQ(ReadSkinTitle(6), QString(50, u'x'));
    EXPECT_EQ(ReadSkinTitle(7), QStringLiteral("漢字のスキン"));
    EXPECT_EQ(ReadSkinTitle(8), QString());
    EXPECT_EQ(ReadSkinTitle(9), QString());
    Start();
    FrmQXExEnv& window = OpenExEnv();
    // List positions match the style numbers, so the title of Style5 stands at index 5. Styles 8
    // and 9 have no usable title and show their built-in names instead.
    EXPECT_EQ(window.CboSkin.ListCount(), 10);
    EXPECT_EQ(window.CboSkin.List(3), QStringLiteral("最終スタイルＡ"));
    EXPECT_EQ(window.CboSkin.List(5), QStringLiteral("My skin"));
    EXPECT_EQ(window.CboSkin.List(8), QStringLiteral("ユーザーＤ"));
    EXPECT_EQ(window.CboSkin.List(9), QStringLiteral("ユーザーＥ"));
}

TEST_F(ExtendedSettings, TheWindowReopensOnThePageLastChosenScrolledToItsTop)
{
    Start();
    FrmQXExEnv& window = OpenExEnv();
    EXPECT_EQ(window.ListPage.List(0), QStringLiteral("ﾕｰｻﾞｰｲﾝﾀｰﾌｪｲｽ"));
    window.ListPage.SetListIndex(3);
    EXPECT_TRUE(window.FraPage[3].Visible());
    EXPECT_FALSE(window.FraPage[0].Visible());
    // Scrolls the page before closing, so that the zero position after reopening proves a reset
    // and not merely an untouched bar. The chosen page is kept even though the window is left by
    // cancel.
    WheelOver(window.FraPage[3], false);
    ClickOn(window.CmdCancel);
    FrmQXExEnv& again = OpenExEnv();
    EXPECT_EQ(again.ListPage.ListIndex(), 3);
    EXPECT_TRUE(again.FraPage[3].Visible());
    EXPECT_DOUBLE_EQ(again.FraPage[3].Top(), 0);
    EXPECT_EQ(again.FraPageVScroll.Value(), 0);
}

TEST_F(ExtendedSettings, FixedFaceGreysTheSkinnedFaceItemsButShowsTheirValues)
{
    Start(QStringLiteral("WindowStyle=0\r\nQxButtonStyle=3\r\nTouchPanelMode=1\r\nContrast=60\r\n"), true);
    FrmQXExEnv& window = OpenExEnv();
    EXPECT_FALSE(window.HScrContrast.Enabled());
    EXPECT_FALSE(window.CboButtonStyle.Enabled());
    EXPECT_FALSE(window.ChkTouchPanelMode.Enabled());
    EXPECT_FALSE(window.ChkMaxButtonMode.Enabled());
    // Greyed controls must still be filled from the settings: button style 3, touch panel 1 and
    // contrast 60 all come from the text given to Start. The skin list stays usable on the fixed
    // face.
    EXPECT_EQ(window.CboButtonStyle.ListIndex(), 3);
    EXPECT_EQ(window.ChkTouchPanelMode.Value(), 1);
    EXPECT_EQ(window.LblContrast.Caption(), QStringLiteral("６０"));
    EXPECT_TRUE(window.CboSkin.Enabled());
}

TEST_F(ExtendedSettings, AnimationValuesOutsideTheToggleShowNoCaptionUntilClicked)
{
    Start(QStringLiteral("Animation=1\r\n"));
    // Set in the live variable after the start and before the window opens, because the window
    // takes its working copy from the live values. The toggle has captions for 0 and 1 only, so 2
    // shows none, and the first click brings it to 0.
    Animation = 2;
    FrmQXExEnv& window = OpenExEnv();
    EXPECT_EQ(window.CmdMsMniEnbl.Caption(), QString());
    ClickOn(window.CmdMsMniEnbl);
    EXPECT_EQ(window.CmdMsMniEnbl.Caption(), QStringLiteral("しない"));
    EXPECT_EQ(window.EnvCopy.Copy.EnvSlot[Slot::Animation], 0);
}

// How a test changes a setting through its control.
enum class Via { Check, Combo, Toggle, Option, Scroll };
// One row of the settings table: the slot to change, the kind of control and the value to give it.
struct Change {
    // Index into EnvSlot, in the window's working copy as well as in the live EnvBlock.
    int Slot;
    Via How;
    // Empty for the font size lists, which are reached by index in CboFontTextSize and not by
    // name.
    const char* Control;  // the control's name (a check box, combo box or toggle button)
    // List index, option index or scroll position. Check and Toggle rows ignore it, since a click
    // flips whatever value the slot holds.
    int16_t Value;
};

TEST_F(ExtendedSettings, EverySettingIsAppliedAndReadBackAfterARestart)
{
    // Rows are worked through in this order in one open window. For lists, options and the scroll
    // bar, the value must differ from what the slot holds when its turn comes.
    const Change changes[] = {
        {Slot::WindowStyle, Via::Combo, "CboWindowStyle", 2},
        {Slot::MousePointer, Via::Combo, "CboMousePointer", 2},
        {Slot::Animation, Via::Toggle, "CmdMsMniEnbl", 1},
        {Slot::MouseButton, Via::Combo, "CboMouseButton", 7},
        {Slot::QxSkin, Via::Combo, "CboSkin", 3},
        {Slot::Contrast, Via::Scroll, "HScrContrast", 40},
        {Slot::QxButtonStyle, Via::Combo, "CboButtonStyle", 4},
        {Slot::QxFontStyle, Via::Combo, "CboFontStyle", 9},
        {Slot::KeyRepeat, Via::Toggle, "CmdKeyRepeatEnbl", 0},
        {Slot::RegFont, Via::Check, "ChkRegFont", 0},
        {Slot::DirectInput, Via::Check, "ChkDirectInput", 1},
        {Slot::MaxButtonMode, Via::Check, "ChkMaxButtonMode", 1},
        {Slot::ToolTipVisible, Via::Check, "ChkToolTipVisible", 0},
        {Slot::TouchPanelMode, Via::Check, "ChkTouchPanelMode", 1},
        {Slot::FormulaRestore, Via::Check, "ChkFormulaRestore", 0},
        {Slot::MFormulaRestore, Via::Check, "ChkMFormulaRestore", 0},
        {Slot::MemoRestore, Via::Check, "ChkMemoRestore", 0},
        {Slot::MValRestore, Via::Check, "ChkMValRestore", 0},
        {Slot::MemClearFlag, Via::Check, "ChkMemClearFlag", 1},
        {Slot::QxFocus, Via::Check, "ChkQxFocus", 1},
        {Slot::AutoRun, Via::Check, "ChkAutoRun", 1},
        {Slot::MultiRun, Via::Check, "ChkMultiRun", 0},
        {Slot::CmaFormula, Via::Toggle, "CmdCmaFormulaEnbl", 0},
        {Slot::Priority, Via::Toggle, "CmdPriorityEnbl", 0},
        {Slot::AutoCalcMode, Via::Combo, "CboAutoCalcMode", 3},
        {Slot::JoinQuick, Via::Check, "ChkJoinQuick", 1},
        {Slot::CommentAutoOut, Via::Check, "ChkCommentAutoOut", 1},
        {Slot::ShowFill, Via::Check, "ChkShowFill", 0},
        {Slot::UFuncEnabled, Via::Check, "ChkUFuncEnabled", 0},
        {Slot::MFDblToolTip, Via::Check, "ChkMFDblToolTip", 1},
        {Slot::AutoParEnbl, Via::Check, "ChkAutoParEnbl", 1},
        {Slot::MFPercentMode, Via::Check, "ChkMFPercentMode", 1},
        {Slot::ExponentMode, Via::Check, "ChkExponentMode", 1},
        {Slot::KatakanaMode, Via::Check, "ChkKatakanaMode", 1},
        {Slot::Bin_Flag, Via::Check, "ChkBin_Flag", 1},
        {Slot::Oct_Flag, Via::Check, "ChkOct_Flag", 1},
        {Slot::Hex_Flag, Via::Check, "ChkHex_Flag", 1},
        {Slot::Time_Flag, Via::Check, "ChkTime_Flag", 0},
        {Slot::MF_Return, Via::Check, "ChkMF_Return", 1},
        {Slot::MFSelectMode, Via::Check, "ChkMFSelectMode", 1},
        {Slot::MFAutoResult, Via::Check, "ChkMFAutoResult", 1},
        {Slot::MFCursorEnd, Via::Check, "ChkMFCursorEnd", 1},
        {Slot::BracketRight, Via::Check, "ChkBracketRight", 0},
        {Slot::CheckAnswer, Via::Combo, "CboCheckAnswer", 5},
        {Slot::UsbProfile, Via::Check, "ChkUsbProfile", 1},
        {Slot::EqualCopy, Via::Check, "ChkEqualCopy", 1},
        {Slot::EditPosEnd, Via::Check, "ChkEditPosEnd", 1},
        {Slot::PMatchEnabled, Via::Check, "ChkPMatchEnabled", 0},
        {Slot::PMatchRandom, Via::Check, "ChkPMatchRandom", 1},
        {Slot::PMatchMode, Via::Check, "ChkPMatchMode", 0},
        {Slot::IndentNum, Via::Option, "OptIndentNum", 2},
        {Slot::TabMode, Via::Check, "ChkTabMode", 1},
        {Slot::FontTextSize0, Via::Combo, "", 1},
        {Slot::FontTextSize1, Via::Combo, "", 2},
        {Slot::FontTextSize2, Via::Combo, "", 3},
        {Slot::FontTextSize3, Via::Combo, "", 4},
        {Slot::FontTextSize4, Via::Combo, "", 1},
        {Slot::MachineLevel, Via::Option, "OptMachineLevel", 2},
        {Slot::QualityLevel, Via::Option, "OptQualityLevel", 2},
        {Slot::FunctionLevel, Via::Option, "OptFunctionLevel", 0},
    };
    Start(QStringLiteral("Save=1\r\n"));
    FrmQXExEnv& window = OpenExEnv();
    std::vector<int16_t> wanted;
    for (const Change& c : changes) {
        // Names the control in any failure of this pass, as the checks inside the loop are shared
        // by all rows.
        SCOPED_TRACE(c.Control);
        // A check box or a toggle flips its value; a list or option picks a value it did not have.
        const int16_t before = window.EnvCopy.Copy.EnvSlot[c.Slot];
        // For a click, 1 - before gives the other value: KeyRepeat goes from 1 to 0. This works
        // only for slots holding 0 or 1, so a setting with more values needs another kind of row.
        const int16_t value = c.How == Via::Check || c.How == Via::Toggle ? int16_t(1 - before) : c.Value;
        // Without a real change, the later comparisons would pass even if the control did nothing.
        EXPECT_NE(value, before);
        wanted.push_back(value);
        switch (c.How) {
        case Via::Check: ClickOn(*window.Controls(QString::fromLatin1(c.Control))); break;
        case Via::Toggle: ClickOn(*window.Controls(QString::fromLatin1(c.Control))); break;
        case Via::Combo: {
            // The five font size slots must be consecutive, as the distance from FontTextSize0
            // picks the list: FontTextSize2 gives element 2. Other lists are looked up by name,
            // and the cast gives null if the control found is not a combo box.
            platform::ComboBox* combo =
                c.Slot >= Slot::FontTextSize0 && c.Slot <= Slot::FontTextSize4
                    ? &window.CboFontTextSize[c.Slot - Slot::FontTextSize0]
                    : dynamic_cast<platform::ComboBox*>(window.Controls(QString::fromLatin1(c.Control)));
            ASSERT_NE(combo, nullptr);
            Choose(*combo, c.Value);
            break;
        }
        case Via::Option: {
            // Whatever is not matched here falls to OptFunctionLevel, so a new option setting
            // needs its own branch.
            platform::ControlArray<platform::OptionButton>* options =
                c.Slot == Slot::IndentNum      ? &window.OptIndentNum
                : c.Slot == Slot::MachineLevel ? &window.OptMachineLevel
                : c.Slot == Slot::QualityLevel ? &window.OptQualityLevel
                                               : &window.OptFunctionLevel;
            ClickOn((*options)[c.Value]);
            break;
        }
        case Via::Scroll: window.HScrContrast.SetValue(c.Value); break;
        }
        EXPECT_EQ(window.EnvCopy.Copy.EnvSlot[c.Slot], value);
    }
    // Kept to compare the window's identity after OK: going to style 2 must not replace the main
    // window, unlike a switch to the fixed face.
    CalcWindow* before = MainForm;
    Ok(window);
    EXPECT_FALSE(FrmQXExEnvForm.IsLoaded());
    EXPECT_EQ(MainForm, before) << "a skinned style stays on the same window";
    // Follows from the QualityLevel row, which picks option 2.
    EXPECT_EQ(SkinSizeName, QStringLiteral("Large"));
    // Compared only after all rows are done, so a control that disturbed the slot of an earlier
    // row is found as well.
    for (size_t i = 0; i < std::size(changes); ++i)
        EXPECT_EQ(EnvBlock.EnvSlot[changes[i].Slot], wanted[i]) << changes[i].Control << " applied";

    // The same comparison after a new start shows that the values were stored and loaded, and did
    // not merely stay in memory.
    Restart();
    for (size_t i = 0; i < std::size(changes); ++i)
        EXPECT_EQ(EnvBlock.EnvSlot[changes[i].Slot], wanted[i]) << changes[i].Control << " after the restart";
}

TEST_F(ExtendedSettings, TheRandomStartChoicesAreKeptToo)
{
    Start(QStringLiteral("Save=1\r\n"));
    FrmQXExEnv& window = OpenExEnv();
    // These boxes are not in the table above, so they are checked through their live variables.
    // Each click must turn the setting on, both at once and after the restart.
    for (platform::CheckBox* box : {&window.ChkQxSkinRandom, &window.ChkQxButtonStyleRandom, &window.ChkQxFontStyleRandom})
        ClickOn(*box);
    Ok(window);
    EXPECT_EQ(QxSkinRandom, 1);
    EXPECT_EQ(QxButtonStyleRandom, 1);
    EXPECT_EQ(QxFontStyleRandom, 1);
    Restart();
    EXPECT_EQ(QxSkinRandom, 1);
    EXPECT_EQ(QxButtonStyleRandom, 1);
    EXPECT_EQ(QxFontStyleRandom, 1);
}

// Records the order of the face services that OK calls.
class ApplyOrder : public ExtendedSettings {
protected:
    // The base set-up runs first, so that the spies wrap the hooks as it leaves them.
    void SetUp() override
    {
        ExtendedSettings::SetUp();
        FaceServices& face = FaceHooks();
        Spy(face.ApplyFaceSkin, "skin");
        Spy(face.LayoutAllPanels, "layout");
        Spy(face.FitAllPanels, "fit");
        Spy(face.ApplyBarVisibility, "bars");
    }
    // Wraps a hook so that each call is logged by name and then passed on with its arguments. The
    // real service still runs, so tests can check its effects beside the order. The argument types
    // are deduced from the hook.
    template <class... Args>
    void Spy(Hook<void(Args...)>& hook, const char* name)
    {
        // A copy is needed because the hook is overwritten next. Calling through the reference
        // instead would make the wrapper call itself without end.
        auto original = hook;
        hook = [this, original, name](Args... args) {
            calls << QString::fromLatin1(name);
            original(args...);
        };
    }
    // Names in the order of the calls. Tests clear it just before OK, so that calls made by the
    // start or by opening the window do not count.
    QStringList calls;
};

TEST_F(ApplyOrder, OkWithoutAChangeRestylesNothingButSavesAndAppliesThePanels)
{
    Start(QStringLiteral("Save=1\r\n"));
    // Removed after the start, so that the file's presence at the end can only come from a write
    // made later.
    QFile::remove(folders.UserIni());
    FrmQXExEnv& window = OpenExEnv();
    calls.clear();
    Ok(window);
    // The exact list matters: "skin", "layout" and "fit" must be absent, while the bars are
    // applied even when nothing changed.
    EXPECT_EQ(calls, QStringList{QStringLiteral("bars")});
    EXPECT_FALSE(MainForm->Timer.Enabled());
    EXPECT_TRUE(QFile::exists(folders.UserIni())) << "ENVIRONMENT is written";
}

// OK tells in a message box a settings file it could not write, which keeps what it held.
TEST_F(ApplyOrder, OkTellsTheSettingsFileItCouldNotWrite)
{
    Start(QStringLiteral("Save=1\r\n"));
    const QString held = ReadText(folders.UserIni());
    FrmQXExEnv& window = OpenExEnv();
    // Empties the message log, so that the single entry expected below belongs to this OK.
    platform::shell::answers::Clear();
    {
        // The block keeps the refused rename in force for this OK only. It is lifted before the
        // file is read back and compared with its earlier text.
        const RenameFault refused("/ZolveCal/Zolvecal.ini");
        Ok(window);
    }
    // Stops the test here if the count is wrong, as the next line reads the first entry.
    ASSERT_EQ(platform::shell::answers::Log().size(), 1u);
    EXPECT_EQ(platform::shell::answers::Log()[0].text, QStringLiteral("ファイル[Zolvecal.ini]に書き込めませんでした。"));
    EXPECT_EQ(ReadText(folders.UserIni()), held);
}

TEST_F(ApplyOrder, ASkinChangeRestylesTheFaceBeforeItIsLaidOutAgain)
{
    Start(QStringLiteral("WindowStyle=1\r\n"));
    FrmQXExEnv& window = OpenExEnv();
    // Two settings change at once, yet the list compared below holds each service once: restyling
    // must not be repeated per setting. Styles 1 and 4 are both skinned, so the window itself
    // stays.
    Choose(window.CboSkin, 4);
    Choose(window.CboWindowStyle, 4);
    calls.clear();
    Ok(window);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("skin"), QStringLiteral("layout"), QStringLiteral("fit"),
                                  QStringLiteral("bars")}));
    EXPECT_EQ(QxSkin, 4);
    EXPECT_EQ(WindowStyle, 4);
}

TEST_F(ApplyOrder, APictureSizeChangeRestylesOnlyTheSkinnedFace)
{
    Start(QStringLiteral("QualityLevel=1\r\n"));
    FrmQXExEnv& skinned = OpenExEnv();
    ClickOn(skinned.OptQualityLevel[0]);
    calls.clear();
    Ok(skinned);
    EXPECT_EQ(SkinSizeName, QStringLiteral("Small"));
    // Only the presence of "skin" is asked for, so the other services may run or not without
    // failing this test.
    EXPECT_TRUE(calls.contains(QStringLiteral("skin")));
}

TEST_F(ApplyOrder, OnTheFixedFaceAPictureSizeIsOnlyStored)
{
    Start(QStringLiteral("WindowStyle=0\r\nQualityLevel=1\r\n"), true);
    // A known value set by hand, so that an unwanted update shows: option 2 gives "Large" on a
    // skinned face.
    SkinSizeName = QStringLiteral("Medium");
    FrmQXExEnv& fixed = OpenExEnv();
    ClickOn(fixed.OptQualityLevel[2]);
    calls.clear();
    Ok(fixed);
    EXPECT_EQ(QualityLevel, 2);
    EXPECT_EQ(SkinSizeName, QStringLiteral("Medium"));
    EXPECT_FALSE(calls.contains(QStringLiteral("skin")));
}

TEST_F(ExtendedSettings, TheFixedFaceStyleReplacesTheWindowAndBackAgain)
{
    Start(QStringLiteral("WindowStyle=1\r\n"));
    CalcWindow& skinned = *MainForm;
    skinned.TxtFormula.SetText(QStringLiteral("1+2"));
    skinned.Move(1500, 1200);
    // Taken before the switch, because the window is replaced and its old reference must not be
    // used afterwards. From here on the test reads MainForm anew.
    const double width = skinned.Width();
    FrmQXExEnv& window = OpenExEnv();
    Choose(window.CboWindowStyle, 0);
    Ok(window);
    QCoreApplication::processEvents();
    ASSERT_NE(MainForm, nullptr);
    EXPECT_EQ(NFaceFlag, 0);
    EXPECT_EQ(MainForm->IsSkinnedFace(), 0);
    EXPECT_DOUBLE_EQ(MainForm->Left(), 1500);
    EXPECT_DOUBLE_EQ(MainForm->Top(), 1200);
    EXPECT_EQ(MainForm->TxtFormula.Text(), QStringLiteral("1+2"));
    EXPECT_EQ(StyleSwitch, 0);
    // While the fixed face is shown, the skinned width is kept here in single precision, hence the
    // cast. The way back below must restore that width.
    EXPECT_FLOAT_EQ(CarriedGeometry.Width, float(width));

    FrmQXExEnv& back = OpenExEnv();
    Choose(back.CboWindowStyle, 3);
    Ok(back);
    QCoreApplication::processEvents();
    ASSERT_NE(MainForm, nullptr);
    EXPECT_EQ(NFaceFlag, 1);
    EXPECT_DOUBLE_EQ(MainForm->Width(), width) << "the skinned window's size comes back";
    EXPECT_EQ(WindowStyle, 3);
}

TEST_F(ExtendedSettings, TickedHistoriesAreClearedAndKatakanaConvertsThem)
{
    Start();
    CalcWindow& w = *MainForm;
    w.CboFavorite.AddItem(QStringLiteral("ｶﾅ+1"));
    w.CboVal.AddItem(QStringLiteral("ABC"));
    FindHistory[0] = QStringLiteral("find me");
    ReplaceHistory[3] = QStringLiteral("replace me");
    FrmQXExEnv& window = OpenExEnv();
    ClickOn(window.ChkKatakanaMode);
    Ok(window);
    // The expected text is computed after OK, with the new mode in force, by the program's own
    // conversion. The value history was not ticked and must keep its one entry.
    EXPECT_EQ(w.CboFavorite.List(0), ConvertOutputText(QStringLiteral("ｶﾅ+1")));
    EXPECT_EQ(w.CboVal.ListCount(), 1);

    // Opened so that its closing can be seen: clearing the find and replace histories must also
    // close this window.
    ShowFindDialog();
    ASSERT_NE(LoadedNamedForm(QStringLiteral("FrmQXFind")), nullptr);
    FrmQXExEnv& clear = OpenExEnv();
    ClickOn(clear.ChkValClear);
    ClickOn(clear.ChkFindClear);
    ClickOn(clear.ChkReplaceClear);
    // Switching to the main window and back keeps the ticks.
    MainForm->SetFocus();
    clear.SetFocus();
    // Raises the event directly, so that its handler runs whether or not the focus change caused
    // it.
    clear.Activate.Raise();
    EXPECT_EQ(clear.ChkValClear.Value(), 1);
    Ok(clear);
    EXPECT_EQ(w.CboVal.ListCount(), 0);
    // The favourites were not ticked for clearing, so their entry stays while the value history is
    // emptied.
    EXPECT_EQ(w.CboFavorite.ListCount(), 1);
    EXPECT_EQ(FindHistory[0], QString());
    EXPECT_EQ(ReplaceHistory[3], QString());
    EXPECT_EQ(LoadedNamedForm(QStringLiteral("FrmQXFind")), nullptr) << "the find window is closed";
}

TEST_F(ExtendedSettings, ASettingChangedElsewhereWhileTheWindowIsOpenSurvivesItsOk)
{
    Start(QStringLiteral("ShowFill=1\r\nExponentMode=0\r\n"));
    FrmQXExEnv& window = OpenExEnv();
    ClickOn(window.ChkExponentMode);
    // The editor shortcut turns word completion off meanwhile.
    ShowFill = 0;
    // The working copy still holds ShowFill as 1 from when the window opened. OK must therefore
    // apply only what was changed in the window: ExponentMode goes to 1 and ShowFill stays 0.
    Ok(window);
    EXPECT_EQ(ExponentMode, 1);
    EXPECT_EQ(ShowFill, 0);
}

TEST_F(ExtendedSettings, APressOnTheFaceClosesTheWindowWithoutApplying)
{
    Start();
    FrmQXExEnv& window = OpenExEnv();
    ClickOn(window.ChkExponentMode);
    // Calls the service directly in place of a mouse press on the face. The tick made above must
    // be lost with the window.
    FaceHooks().UnloadSubForms();
    EXPECT_FALSE(FrmQXExEnvForm.IsLoaded());
    EXPECT_EQ(ExponentMode, 0);
}

}  // namespace
