// The menus with their key and memory captions, the toolbar's toggles and customisation, drag
// and drop, and the start of the main program with its switches.
#include "WindowFixture.h"

#include "common/CommandLine.h"
#include "companion/windows/CommandExecution.h"
#include "companion/windows/MainCalculatorLaunch.h"
#include "companion/windows/MainWindowMenus.h"
#include "companion/windows/MainWindowToolbar.h"
#include "platform/ui/Toolbar.h"

using namespace companion;

TEST_F(CompanionWindowTest, MenuCaptionsCarryTheirKeys)
{
    ZolveCalc& main = Open();
    struct Case {
        platform::Menu* item;
        const char16_t* caption;
    };
    const Case cases[] = {
        {&main.MnuCopy, u"コピー[Ctrl+C][Shift+Del]"},
        {&main.MnuEnd, u"終了[Shift+Esc]"},
        {&main.MnuEnv, u"環境設定[Shift+E]..."},
        {&main.MnuMem1, u"メモリ１[F1][Ctrl+T1]"},
        {&main.MnuEdit, u"編集(&E)"},
        {&main.MnuHomepage, u"ｿﾞﾙﾍﾞ電卓 ﾎｰﾑﾍﾟｰｼﾞ(&W)"},
        {&main.MnuM2, u"M2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.item->Caption(), QString::fromUtf16(c.caption));
    // A command without keys gets its bare label.
    KeyAssignA[26] = {};
    KeyAssignB[26] = {};
    SetMenuCaptions(1);
    EXPECT_EQ(main.MnuUndo.Caption(), QStringLiteral("アンドゥ"));
    // Memory captions follow the memories.
    for (const auto& [memory, caption] :
         {std::pair{"-.5", "-0.5"}, {".25", "0.25"}, {"12", "12"}, {"123456789012345", "E"}}) {
        KeypadState[0].MemReg[1] = QString::fromLatin1(memory);
        UpdateMemoryMenus(1);
        EXPECT_EQ(main.MnuM2.Caption(), QString::fromLatin1(caption)) << memory;
    }
    KeypadState[0].MemReg[1] = QStringLiteral(" ");
    Stroke(FaceWidget(), Qt::Key_4, Qt::NoModifier, "4");
    Stroke(FaceWidget(), Qt::Key_F2);
    EXPECT_EQ(main.MnuM2.Caption(), QStringLiteral("4"));
}

TEST_F(CompanionWindowTest, AlwaysOnTopTwiceComesBack)
{
    ZolveCalc& main = Open();
    EnvSettings.ToolbarVsbl = 1;
    ShowToolbar(1);
    ASSERT_FALSE(main.MnuTop.Checked());
    main.MnuTop.Click.Raise();
    EXPECT_EQ(EnvSettings.TopWin, 1);
    EXPECT_TRUE(main.MnuTop.Checked());
    EXPECT_TRUE(main.TopMost());
    EXPECT_EQ(main.QxmToolbar.Value(QStringLiteral("TOPWIN")), 1);
    main.MnuTop.Click.Raise();
    EXPECT_EQ(EnvSettings.TopWin, 0);
    EXPECT_FALSE(main.MnuTop.Checked());
    EXPECT_FALSE(main.TopMost());
    EXPECT_EQ(main.QxmToolbar.Value(QStringLiteral("TOPWIN")), 0);
}

TEST_F(CompanionWindowTest, MenuItemsRunTheirActions)
{
    ZolveCalc& main = Open();
    Stroke(FaceWidget(), Qt::Key_9, Qt::NoModifier, "9");
    main.MnuAdd3.Click.Raise();
    main.MnuAdd3.Click.Raise();
    EXPECT_EQ(KeypadState[0].MemReg[2], QStringLiteral("18"));
    main.MnuCopy.Click.Raise();
    EXPECT_EQ(clipboard, QStringLiteral("9"));
    main.MnuEnv.Click.Raise();
    main.MnuKey.Click.Raise();
    main.MnuHelp.Click.Raise();
    main.MnuSecurity.Click.Raise();
    const std::vector<CompanionDialog> expected = {CompanionDialog::Env, CompanionDialog::Key,
                                                   CompanionDialog::Help, CompanionDialog::Security};
    EXPECT_EQ(opened, expected);
    // The home page: only Yes opens it.
    HomePageAddress = QStringLiteral("https://example.org/");
    namespace answers = platform::shell::answers;
    for (int answer : {platform::shell::vbNo, platform::shell::vbCancel, platform::shell::vbYes}) {
        answers::Clear();
        answers::PushMsgBox(answer);
        main.MnuHomepage.Click.Raise();
        const auto& log = answers::Log();
        const bool openedUrl = std::any_of(log.begin(), log.end(), [](const auto& r) {
            return r.kind == answers::Kind::Url;
        });
        EXPECT_EQ(openedUrl, answer == platform::shell::vbYes) << answer;
    }
}

TEST_F(CompanionWindowTest, ToolbarToggles)
{
    ZolveCalc& main = Open(QStringLiteral("ToolbarVsbl=1\r\n"));
    platform::Toolbar& bar = main.QxmToolbar;
    EXPECT_TRUE(bar.Visible());
    EXPECT_EQ(bar.ButtonToolTipText(QStringLiteral("TOPWIN")), QStringLiteral("常時トップ[T]"));
    EXPECT_EQ(bar.ButtonToolTipText(QStringLiteral("BACK")), QStringLiteral("バッククリア[BackSpace][Ctrl+H]"));
    Stroke(FaceWidget(), Qt::Key_1, Qt::NoModifier, "1");
    Stroke(FaceWidget(), Qt::Key_2, Qt::NoModifier, "2");
    Stroke(FaceWidget(), Qt::Key_3, Qt::NoModifier, "3");
    Stroke(FaceWidget(), Qt::Key_4, Qt::NoModifier, "4");
    // SIZE pressed copies in full width at once, released in half width.
    bar.ClickButton(QStringLiteral("SIZE"));
    EXPECT_EQ(EnvSettings.ClipSize, 1);
    EXPECT_EQ(clipboard, QStringLiteral("１２３４"));
    bar.ClickButton(QStringLiteral("FORM"));
    EXPECT_EQ(clipboard, QStringLiteral("１,２３４"));
    bar.ClickButton(QStringLiteral("SIZE"));
    EXPECT_EQ(clipboard, QStringLiteral("1,234"));
    // BACK deletes the last digit.
    bar.ClickButton(QStringLiteral("BACK"));
    EXPECT_EQ(KeypadState[0].RegInp, QStringLiteral("123"));
    // PRIORITY enters "=" so that the formula is evaluated under the new setting.
    ExecuteCommand(10);
    for (int c : {2, 12, 3, 14, 4})
        ExecuteCommand(int16_t(c));
    bar.ClickButton(QStringLiteral("PRIORITY"));
    EXPECT_EQ(EnvSettings.Priority, 0);
    EXPECT_TRUE(DisplayShows(QStringLiteral("20.")));
    // With HintVsbl 0 the tool tip has no key text.
    EnvSettings.HintVsbl = 0;
    UpdateToolbarButtons();
    EXPECT_EQ(bar.ButtonToolTipText(QStringLiteral("TOPWIN")), QStringLiteral("常時トップ"));
    // A click on the toolbar's empty area gives the keys to the face.
    KeypadState[0].InputMode = 1;
    bar.Click.Raise();
    EXPECT_EQ(KeypadState[0].InputMode, 0);
}

TEST_F(CompanionWindowTest, CustomisingShowsAHiddenToolbarForTheDialog)
{
    ZolveCalc& main = Open();
    ASSERT_FALSE(main.QxmToolbar.Visible());
    bool shownDuring = false;
    double heightDuring = 0;
    platform::SetToolbarCustomizeHandler([&](platform::Toolbar& bar) {
        shownDuring = bar.Visible();
        heightDuring = main.ScaleHeight();
        QStringList keys = bar.Arrangement();
        keys.removeAll(QStringLiteral("FORM"));
        bar.SetArrangement(keys);
    });
    ExecuteCommand(39);
    platform::SetToolbarCustomizeHandler(nullptr);
    EXPECT_TRUE(shownDuring);
    EXPECT_EQ(heightDuring, 87 * 15 + main.QxmToolbar.Height());
    EXPECT_FALSE(main.QxmToolbar.Visible());
    EXPECT_EQ(main.ScaleHeight(), 87 * 15.0);
    EXPECT_FALSE(main.QxmToolbar.Arrangement().contains(QStringLiteral("FORM")));
    // Set until the main window's next activation: the holder ignores its icon meanwhile.
    EXPECT_EQ(ToolbarBusy, 1);
    EXPECT_EQ(EnvSettings.ToolbarVsbl, 0);
}

TEST_F(CompanionWindowTest, SwitchesForTheMainProgram)
{
    Open();
    KeypadState[0].RegInp = QStringLiteral("12.5");
    KeypadState[0].LastInpMode = QStringLiteral("NUM");
    KeypadState[0].MemReg[0] = QStringLiteral("3");
    const QString expected = QStringLiteral("/VALUE=12.5/MEMORY1=3/MEMORY2= /MEMORY3= ");
    EXPECT_EQ(MainCalculatorSwitches(), expected);
    // The arguments come back as that very text on the main program's side, where a start's
    // arguments are joined into its command line.
    EXPECT_EQ(CommandLineFromArguments(MainCalculatorArguments()), expected);
    // After 7 and "+" the value is the result register; after an error "?".
    ExecuteCommand(10);
    ExecuteCommand(7);
    ExecuteCommand(12);
    KeypadState[0].RegInp = QStringLiteral("0");
    EXPECT_TRUE(MainCalculatorSwitches().startsWith(QStringLiteral("/VALUE=7/")));
    KeypadState[0].RegMem = QStringLiteral("?");
    EXPECT_TRUE(MainCalculatorSwitches().startsWith(QStringLiteral("/VALUE=?/")));
    // A memory that is no number (from a settings file, say) cannot become a switch.
    KeypadState[0].MemReg[2] = QStringLiteral("1/RESET");
    EXPECT_TRUE(MainCalculatorSwitches().endsWith(QStringLiteral("/MEMORY3= ")));
    // SendQx 0: no arguments at all.
    EnvSettings.SendQx = 0;
    EXPECT_TRUE(MainCalculatorArguments().isEmpty());
    // The program is started without a shell, its arguments passed as they are.
    EnvSettings.SendQx = 1;
    platform::shell::answers::Clear();
    ExecuteCommand(25);
    const auto& log = platform::shell::answers::Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].kind, platform::shell::answers::Kind::Program);
    EXPECT_TRUE(log[0].text.endsWith(QStringLiteral("zolvecal")));
    EXPECT_EQ(log[0].title, QStringLiteral("/VALUE=?/MEMORY1=3/MEMORY2= /MEMORY3= "));
}

TEST_F(CompanionWindowTest, SendableValues)
{
    for (const char* ok : {"", "0", "12.5", "-3", ".5", "-.25", "7.", "?", " "})
        EXPECT_TRUE(IsSendableValue(QString::fromLatin1(ok))) << ok;
    for (const char* bad : {"1/RESET", "1 2", "1e5", "--1", "1.2.3", "abc", "  ", "-RESET"})
        EXPECT_FALSE(IsSendableValue(QString::fromLatin1(bad))) << bad;
}

TEST_F(CompanionWindowTest, DroppedText)
{
    ZolveCalc& main = Open();
    platform::DataObject data;
    data.SetData(QString(500, u'7'));
    int32_t effect = 0;
    main.CboFormula_OLEDragDrop(data, effect, 1, 0, 0, 0);
    EXPECT_EQ(main.CboFormula.Text(), QString(300, u'7'));
    // On the face a dropped number goes in as a paste.
    platform::DataObject number;
    number.SetData(QStringLiteral("１２３"));
    main.PicZolveCalc_OLEDragDrop(number, effect, 1, 0, 0, 0);
    EXPECT_EQ(KeypadState[0].RegInp, QStringLiteral("123"));
    // Files are refused, text is accepted.
    platform::DataObject files;
    files.SetFiles({QStringLiteral("/tmp/a.txt")});
    effect = platform::DropEffectCopy;
    main.PicZolveCalc_OLEDragOver(files, effect, 1, 0, 0, 0, platform::DragOver);
    EXPECT_EQ(effect, platform::DropEffectNone);
    main.CboFormula_OLEDragOver(files, effect, 1, 0, 0, 0, platform::DragOver);
    EXPECT_EQ(effect, platform::DropEffectNone);
    main.CboFormula_OLEDragOver(number, effect, 1, 0, 0, 0, platform::DragOver);
    EXPECT_EQ(effect, platform::DropEffectCopy);
}
