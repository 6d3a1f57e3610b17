#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QElapsedTimer>
#include <QSizeF>
#include <QTimer>
#include <stdexcept>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <optional>

#include "common/CalcWindow.h"
#include "common/CommandLine.h"
#include "common/IniFixture.h"
#include "common/Settings.h"
#include "common/Startup.h"
#include "common/StateStore.h"
#include "common/VariableTable.h"
#include "common/WindowMetrics.h"
#include "common/services/CalcState.h"
#include "common/services/FaceServices.h"
#include "common/services/MainWindowServices.h"
#include "common/services/UserFunctionServices.h"
#include "editing/CommandProcedures.h"
#include "editing/InstallEditingServices.h"
#include "formula/CalcErrors.h"
#include "mainwin/MainWindowState.h"
#include "mainwin/N_ZolveCalc.h"
#include "mainwin/ZolveCalc.h"
#include "memo/F_RichMemo.h"
#include "memo/InstallMemoServices.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/FileAccess.h"
#include "platform/shell/Dialogs.h"
#include "platform/shell/NotWritten.h"
#include "platform/shell/ProgramEnd.h"
#include "support/FilePermissions.h"
#include "support/FolderEntries.h"
#include "support/OddFiles.h"
#include "support/WaitLimit.h"
#include "userfunc/ScriptServices.h"
#include "userfunc/editor/FrmUserFun.h"
#include "userfunc/editor/UserFunEditor.h"
#include "support/SmallDisk.h"
#include "support/Utf16Bytes.h"
#include "support/WriteCalls.h"

namespace {

// Temporary folders, the engines' services and a settings file marked as already centred. The
// face is deliberately left out (not InstallProgramServices): the window keeps its own stand-in
// display and layout, so that its lifecycle (sizes, settings, saved files) is tested apart from
// the face.
struct WindowFixture : TempFolders {
    WindowFixture()
    {
        InstallFormulaServices();
        InstallUserFunctionServices();
        InstallMainWindows();
        SetProgramCommandLine(QString());
        ResetSwitch = 0;
        StyleSwitch = 0;
        FirstActivation = 1;
    }
    ~WindowFixture()
    {
        if (MainForm)
            platform::Unload(*MainForm);
        QCoreApplication::processEvents();
    }
    CalcWindow* LoadWindow(int16_t skinned) { return MainWindowHooks().LoadMainWindow(skinned); }
    QString UserFile(const char* name) const { return UserFolder() + QString::fromUtf8(name); }
    // A settings file of this version: the window is not centred at its first activation.
    void MarkCentred() { WriteText(UserIni(), QStringLiteral("[ENVIRONMENT]\r\nVer=73\r\n")); }
    void WriteDataFiles()
    {
        WriteText(UserFile("Qx_Formula.dat"), QStringLiteral("1+2\r\n"));
        WriteText(UserFile("Qx_MFormula.dat"), QStringLiteral("a=3\r\nb=4\r\n"));
        WriteText(UserFile("Qx_Memo.dat"), QStringLiteral("memo text\r\n"));
        WriteText(UserFile("Qx_FVal.dat"), QStringLiteral("x=5\r\n"));
        WriteText(UserFile("Qx_Fun.dat"), QStringLiteral("Func f(a)\r\nReturn a*2\r\nEnd Func\r\n"));
        WriteText(UserFile("Qx_PMatch.dat"), QStringLiteral("\"hi\",\"hello\"\r\n"));
    }
};

void ExpectContract(CalcWindow& w)
{
    const std::pair<platform::UiObject*, const char*> controls[] = {
        {&w.TxtFormula, "TxtFormula"},   {&w.TxtMFormula, "TxtMFormula"}, {&w.TxtMemo, "TxtMemo"},
        {&w.TxtClip, "TxtClip"},         {&w.TxtMVal, "TxtMVal"},         {&w.TxtMessage, "TxtMessage"},
        {&w.CboFavorite, "CboFavorite"}, {&w.CboFunction, "CboFunction"}, {&w.CboVal, "CboVal"},
        {&w.GetKey, "GetKey"},           {&w.ZPM, "ZPM"},
    };
    for (const auto& [control, name] : controls)
        EXPECT_EQ(control->Name(), QString::fromUtf8(name));
    for (platform::Timer* t : {&w.Timer, &w.TimerClip, &w.TimerCsr, &w.TimerCtrl})
        EXPECT_FALSE(t->Name().isEmpty());
    EXPECT_EQ(w.Timer.Interval(), 35);
    EXPECT_EQ(w.TimerClip.Interval(), 300);
    EXPECT_EQ(w.TimerCsr.Interval(), 500);
    EXPECT_EQ(w.TimerCtrl.Interval(), 1);
    for (platform::Menu* m : {&w.MnuOLEDragMode, &w.MnuFormulaJoin, &w.MnuTop, &w.MnuIndentAdjust, &w.MnuErrJump,
                              &w.MnuRun, &w.MnuEdit, &w.MnuCommentDel, &w.MnuUnIndent, &w.MnuTxtRestore})
        EXPECT_FALSE(m->Caption().isEmpty()) << m->Name().toStdString();
    ASSERT_EQ(w.MnuReport.Count(), 8);
    EXPECT_EQ(w.MnuReport[0].Caption(), QStringLiteral("合計(&G)"));
    EXPECT_EQ(w.MnuReport[7].Caption(), QStringLiteral("相乗平均(&R)"));
    EXPECT_EQ(w.Caption(), QStringLiteral("ゾルベ電卓"));
    EXPECT_EQ(w.ZPM.Text(), QStringLiteral("ZPM"));
    EXPECT_FALSE(w.ZPM.Visible());
    // The public members are callable by name on the live window.
    w.QX_RunTimerCtrl(0, 1);
    w.SetBackUpFormula(0);
    w.SetUndoEdit();
    w.Formula_Add(w.TxtFormula);
    w.M_Formula_Add(w.TxtMFormula);
    w.M_Formula_Add_2(w.TxtMFormula);
}

}  // namespace

TEST(MainWindowLife, SkinnedWindowLoadsEverythingAndSavesAtExit)
{
    WindowFixture f;
    f.WriteDataFiles();
    WriteText(f.UserIni(), QStringLiteral("[ENVIRONMENT]\r\nVer=73\r\nTaxRate=8\r\nMonitorMode=0\r\nRepeat=4\r\n"
                                          "TextMode=1\r\n[SCREEN]\r\nTop=1500\r\nLeft=300\r\n"
                                          "Width=9000\r\nHeight=6000\r\n[N_SCREEN]\r\nWidth=8000\r\nHeight=5000\r\n"
                                          "[STATE]\r\nRegInp=12\r\nFunHistory0=sin(\r\nValHistory0=x\r\n"));
    CalcWindow* w = f.LoadWindow(1);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(MainForm, w);
    EXPECT_EQ(NFaceFlag, 1);
    EXPECT_NE(dynamic_cast<N_ZolveCalc*>(w), nullptr);
    ExpectContract(*w);
    auto* skinned = static_cast<N_ZolveCalc*>(w);
    EXPECT_EQ(skinned->Frame_N_ZolveCalc.Name(), QStringLiteral("Frame_N_ZolveCalc"));
    EXPECT_EQ(skinned->TimerDragOver.Interval(), 35);

    // Loaded: visible after the first activation, the settings, the state and the data files.
    EXPECT_TRUE(w->Visible());
    EXPECT_EQ(FirstActivation, 0);
    EXPECT_EQ(FaceReady, 1);
    EXPECT_EQ(TaxRate, 8);
    EXPECT_EQ(MonitorMode, 2);
    EXPECT_EQ(IntOut[4], 28);
    EXPECT_EQ(TitleVisible, 1);
    EXPECT_EQ(MenuVisible, 1);
    EXPECT_EQ(w->Top(), 1500);
    EXPECT_EQ(w->Left(), 300);
    EXPECT_EQ(w->TxtFormula.Text(), QStringLiteral("1+2"));
    EXPECT_EQ(w->TxtMFormula.Text(), QStringLiteral("a=3\r\nb=4"));
    EXPECT_EQ(w->TxtMemo.Text(), QStringLiteral("memo text"));
    EXPECT_EQ(w->TxtMVal.Text(), QStringLiteral("x=5"));
    EXPECT_EQ(UserFunSource, QStringLiteral("Func f(a)\r\nReturn a*2\r\nEnd Func"));
    EXPECT_EQ(PatternSource, QStringLiteral("\"hi\",\"hello\""));
    EXPECT_EQ(w->CboFavorite.ListCount(), 1);
    EXPECT_EQ(w->CboVal.List(0), QStringLiteral("x"));
    EXPECT_EQ(CalcStates[0].RegInp, QStringLiteral("12"));
    // The stand-in layout shows the editor of TextMode.
    EXPECT_TRUE(w->TxtMFormula.Visible());
    EXPECT_FALSE(w->TxtFormula.Visible());

    // Closing writes the settings file anew and every data file.
    w->TxtFormula.SetText(QStringLiteral("2*3"));
    w->TxtMemo.SetText(QStringLiteral("new memo"));
    platform::Unload(*w);
    EXPECT_EQ(MainForm, nullptr);
    const QStringList saved = IniFileEntries(f.UserIni());
    EXPECT_EQ(saved.value(0), QStringLiteral("[N_SCREEN] Width=8000"));
    EXPECT_TRUE(saved.contains(QStringLiteral("[ENVIRONMENT] Repeat=5")));
    EXPECT_TRUE(saved.contains(QStringLiteral("[ENVIRONMENT] Ver=73")));
    EXPECT_TRUE(saved.contains(QStringLiteral("[ENVIRONMENT] TextMode=1")));
    EXPECT_TRUE(saved.contains(QStringLiteral("[SCREEN] Top=1500")));
    EXPECT_TRUE(saved.contains(QStringLiteral("[STATE] RegInp=12")));
    EXPECT_TRUE(saved.contains(QStringLiteral("[STATE] FunHistory0=sin(")));
    EXPECT_EQ(ReadText(f.UserFile("Qx_Formula.dat")), QStringLiteral("2*3\r\n"));
    EXPECT_EQ(ReadText(f.UserFile("Qx_Memo.dat")), QStringLiteral("new memo\r\n"));
    EXPECT_EQ(ReadText(f.UserFile("Qx_MFormula.dat")), QStringLiteral("a=3\r\nb=4\r\n"));
    EXPECT_EQ(ReadText(f.UserFile("Qx_FVal.dat")), QStringLiteral("x=5\r\n"));
    EXPECT_EQ(ReadText(f.UserFile("Qx_PMatch.dat")), QStringLiteral("\"hi\",\"hello\"\r\n"));
    EXPECT_EQ(IniFileEntries(f.ProgramIni()), QStringList{QStringLiteral("[ENVIRONMENT] UsbProfile=0")});
    // Each folder holds the files written and nothing else: no temporary file is left.
    EXPECT_EQ(FolderEntries(f.UserFolder()),
              QStringList({"Qx_FVal.dat", "Qx_Formula.dat", "Qx_Fun.dat", "Qx_MFormula.dat", "Qx_Memo.dat",
                           "Qx_PMatch.dat", "Zolvecal.ini"}));
    EXPECT_EQ(FolderEntries(f.program.path()), QStringList{"Zolvecal.ini"});
}

// The exit save writes every data file whatever the restore settings say, but a write replaces
// only a regular file: a memo file that is a device node, a link to one (the node made here,
// in a folder of the test's own) or a loop of links is not read at start (MemoRestore 0) and is
// still the same node after the save. The other files are saved as usual.
TEST(MainWindowLife, TheExitSaveLeavesADeviceNodeInTheMemoFilesPlace)
{
    struct Case {
        const char* name;
        bool (*make)(const QString& memo, const QString& elsewhere);
    } cases[] = {
        {"a link to a device node",
         [](const QString& memo, const QString& elsewhere) {
             return MakeDeviceNode(elsewhere + QStringLiteral("/node")) &&
                    QFile::link(elsewhere + QStringLiteral("/node"), memo);
         }},
        {"a device node", [](const QString& memo, const QString&) { return MakeDeviceNode(memo); }},
        {"a loop of links", [](const QString& memo, const QString&) { return QFile::link(memo, memo); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowFixture f;
        QTemporaryDir elsewhere;
        WriteText(f.UserIni(), QStringLiteral("[ENVIRONMENT]\r\nVer=73\r\nMemoRestore=0\r\n"));
        const QString memo = f.UserFile("Qx_Memo.dat");
        ASSERT_TRUE(c.make(memo, elsewhere.path()));
        const QString node = QFileInfo(memo).isSymLink() ? QFileInfo(memo).symLinkTarget() : memo;
        const QString kind = KindOf(memo), nodeKind = KindOf(node);
        const QString identity = IdentityOf(memo), nodeIdentity = IdentityOf(node);
        CalcWindow* w = f.LoadWindow(1);
        ASSERT_NE(w, nullptr);
        w->TxtFormula.SetText(QStringLiteral("6*7"));
        w->TxtMemo.SetText(QStringLiteral("a memo with nowhere to go"));
        platform::Unload(*w);
        EXPECT_EQ(KindOf(memo), kind);
        EXPECT_EQ(IdentityOf(memo), identity);
        EXPECT_EQ(KindOf(node), nodeKind);
        EXPECT_EQ(IdentityOf(node), nodeIdentity);
        EXPECT_NE(nodeKind, QStringLiteral("file"));
        EXPECT_EQ(ReadText(f.UserFile("Qx_Formula.dat")), QStringLiteral("6*7\r\n"));
        EXPECT_EQ(FolderEntries(f.UserFolder()),
                  QStringList({"Qx_FVal.dat", "Qx_Formula.dat", "Qx_Fun.dat", "Qx_MFormula.dat", "Qx_Memo.dat",
                               "Qx_PMatch.dat", "Zolvecal.ini"}));
    }
}

// A data file longer than its editor takes (not one the program wrote: the editors take 60000
// characters) gives the editor its beginning, on either window.
TEST(MainWindowLife, RestoredTextsKeepWhatTheEditorsTake)
{
    for (const int16_t skinned : {int16_t(1), int16_t(0)}) {
        SCOPED_TRACE(skinned);
        WindowFixture f;
        f.MarkCentred();
        QString formula;
        while (formula.size() < 70000)
            formula += QStringLiteral("1+");
        WriteText(f.UserFile("Qx_Formula.dat"), formula + QStringLiteral("\r\n"));
        // Lines of 29 characters with their breaks: the 60000th character is a CR.
        QString memo;
        while (memo.size() < 70000)
            memo += QString(27, u'm') + QStringLiteral("\r\n");
        WriteText(f.UserFile("Qx_Memo.dat"), memo);
        CalcWindow* w = f.LoadWindow(skinned);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->TxtFormula.Text(), formula.left(60000));
        EXPECT_EQ(w->TxtMemo.Text(), memo.left(60000 - 1));  // not half of a line break
    }
}

// The data files and the settings file are read in the encoding their bytes show and saved as
// they came: a UTF-8 memo cut inside its last character, or with a stray byte, shows every other
// character (each byte that is no part of one stands as U+FFFD) and keeps its bytes; a code page
// 932 memo reads as its text; a UTF-8 function file with a quote of another code page in a
// comment keeps the function's name; a settings file in UTF-16, with its mark or without, keeps
// its settings and its encoding.
TEST(MainWindowLife, FilesAreReadInTheEncodingTheyShowAndSavedWithTheirText)
{
    const QString fffd(QChar(0xFFFD));
    const QString memo = QString::fromUtf16(u"日本語のメモ\r\n二行目");
    const QString functions = QString::fromUtf16(u"Func 二倍(a)\r\n' \uFFFDdouble\uFFFD\r\nReturn a*2\r\nEnd Func");
    const struct Case {
        const char* name;
        QByteArray memoBytes;
        QString memoText;  // as read and as saved (with its CR LF)
        QByteArray iniBytes;
    } cases[] = {
        {"UTF-8 cut inside its last character", memo.toUtf8() + "\xE4\xB8", memo + fffd + fffd,
         "[STATE]\r\nRegInp=555\r\n"},
        {"UTF-8 with a stray byte in its second line",
         QString::fromUtf16(u"日本語のメモ\r\n二行").toUtf8() + "\xFF" + QString::fromUtf16(u"目").toUtf8(),
         QString::fromUtf16(u"日本語のメモ\r\n二行\uFFFD目"), Utf16Bytes(QStringLiteral("[STATE]\r\nRegInp=555\r\n"), false)},
        {"code page 932", platform::ToCp932(QString::fromUtf16(u"日本語のメモ\r\nﾒﾓ\r\n")),
         QString::fromUtf16(u"日本語のメモ\r\nﾒﾓ"), Utf16Bytes(QStringLiteral("[STATE]\r\nRegInp=555\r\n"), true)},
        {"code page 932, a short word", platform::ToCp932(QString::fromUtf16(u"めやす")), QString::fromUtf16(u"めやす"),
         Utf16Bytes(QStringLiteral("[STATE]\r\nRegInp=555\r\n"), false, false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowFixture f;
        f.MarkCentred();
        const auto put = [](const QString& path, const QByteArray& bytes) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(bytes), bytes.size());
        };
        put(f.UserFile("Qx_Memo.dat"), c.memoBytes);
        const QByteArray functionBytes = QString::fromUtf16(u"Func 二倍(a)\r\n' ").toUtf8() + "\x93" "double" "\x94" +
                                         QByteArray("\r\nReturn a*2\r\nEnd Func\r\n");
        put(f.UserFile("Qx_Fun.dat"), functionBytes);
        put(f.UserIni(), c.iniBytes);
        CalcWindow* w = f.LoadWindow(1);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->TxtMemo.Text(), c.memoText);
        EXPECT_EQ(UserFunSource, functions);
        EXPECT_EQ(CalcStates[0].RegInp, QStringLiteral("555"));
        CalcStates[0].RegInp += QStringLiteral("42");  // 4, 2 typed
        platform::Unload(*w);

        EXPECT_EQ(ReadBytes(f.UserFile("Qx_Memo.dat")), c.memoBytes);
        EXPECT_EQ(ReadBytes(f.UserFile("Qx_Fun.dat")), functionBytes);
        EXPECT_TRUE(IniFileEntries(f.UserIni()).contains(QStringLiteral("[STATE] RegInp=55542")));
        // Its encoding, its mark: the first character, "[", as it had it.
        const qsizetype bracket = c.iniBytes.indexOf('[');
        const QByteArray saved = ReadBytes(f.UserIni());
        EXPECT_EQ(saved.left(bracket + 1), c.iniBytes.left(bracket + 1));
        EXPECT_EQ(saved.at(bracket + 1) == '\0', c.iniBytes.at(bracket + 1) == '\0');
    }
}

// A data file that is there but cannot be read (no read permission, a folder in its place)
// holds texts this run never saw: the exit save leaves it as it is, the others are saved as
// usual, and the user is told once for each such file, at the load.
TEST(MainWindowLife, DataFilesTheLoadCouldNotReadKeepWhatTheyHold)
{
    WindowFixture f;
    platform::shell::answers::SetUnattended(true);
    platform::shell::answers::Clear();
    f.MarkCentred();
    f.WriteDataFiles();
    const QString memo = f.UserFile("Qx_Memo.dat");
    const QString functions = f.UserFile("Qx_Fun.dat");
    QFile::remove(functions);
    ASSERT_TRUE(QDir().mkpath(functions));
    std::optional<PermissionsBind> bind;
    bind.emplace();
    ASSERT_TRUE(PermissionsBind::Hold(f.UserFolder()));
    ASSERT_TRUE(QFile::setPermissions(memo, QFileDevice::Permissions()));

    CalcWindow* w = f.LoadWindow(1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->TxtFormula.Text(), QStringLiteral("1+2"));
    EXPECT_EQ(w->TxtMemo.Text(), QString());
    ASSERT_EQ(platform::shell::answers::Log().size(), 2u);
    EXPECT_TRUE(platform::shell::answers::Log()[0].text.contains(QDir::toNativeSeparators(memo)));
    EXPECT_TRUE(platform::shell::answers::Log()[1].text.contains(QDir::toNativeSeparators(functions)));
    w->TxtFormula.SetText(QStringLiteral("7*6"));
    w->TxtMemo.SetText(QStringLiteral("typed over"));
    platform::Unload(*w);
    bind.reset();

    EXPECT_EQ(QFileInfo(memo).permissions() & 0x7077, QFileDevice::Permissions());
    QFile::setPermissions(memo, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(ReadText(memo), QStringLiteral("memo text\r\n"));
    EXPECT_TRUE(QFileInfo(functions).isDir());
    EXPECT_EQ(ReadText(f.UserFile("Qx_Formula.dat")), QStringLiteral("7*6\r\n"));
    EXPECT_EQ(platform::shell::answers::Log().size(), 2u);
}

TEST(MainWindowLife, FixedWindowLoadsAndSavesAtExit)
{
    WindowFixture f;
    f.WriteDataFiles();
    WriteText(f.UserIni(), QStringLiteral("[ENVIRONMENT]\r\nVer=73\r\nWindowStyle=0\r\n"));
    CalcWindow* w = f.LoadWindow(0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(NFaceFlag, 0);
    EXPECT_NE(dynamic_cast<ZolveCalc*>(w), nullptr);
    ExpectContract(*w);
    auto* fixed = static_cast<ZolveCalc*>(w);
    EXPECT_EQ(fixed->PicBlack.Name(), QStringLiteral("PicBlack"));
    EXPECT_EQ(fixed->MnuHomePage.Name(), QStringLiteral("MnuHomepage"));
    EXPECT_EQ(fixed->MnuIndentAdjust.Caption(), QStringLiteral("インデント調節(&A)"));
    EXPECT_TRUE(w->Visible());
    EXPECT_EQ(w->TxtFormula.Text(), QStringLiteral("1+2"));
    platform::Unload(*w);
    const QStringList saved = IniFileEntries(f.UserIni());
    EXPECT_TRUE(saved.value(0).startsWith(QStringLiteral("[SCREEN] Top=")));  // no N_SCREEN
    EXPECT_TRUE(saved.contains(QStringLiteral("[ENVIRONMENT] Repeat=1")));
    EXPECT_TRUE(saved.contains(QStringLiteral("[ENVIRONMENT] WindowStyle=0")));
    EXPECT_EQ(ReadText(f.UserFile("Qx_Formula.dat")), QStringLiteral("1+2\r\n"));
}

// Exit from the File menu ends the program's event loop, with the files written.
TEST(MainWindowLife, ExitEndsTheEventLoop)
{
    WindowFixture f;
    f.MarkCentred();
    CalcWindow* w = f.LoadWindow(1);
    ASSERT_NE(w, nullptr);
    QTimer::singleShot(0, [w] { w->MnuExit.Click.Raise(); });
    // Ends a loop that the exit left running, so that the test fails instead of hanging.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(kWaitLimitMs);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(MainForm, nullptr);
    EXPECT_TRUE(QFile::exists(f.UserFile("Qx_Formula.dat")));
}

// The window helpers (busy pointer, monitor fitting) find the live window as a form.
TEST(MainWindowLife, TheLiveWindowIsTheMainWindowForm)
{
    WindowFixture f;
    EXPECT_EQ(MainWindowHooks().MainWindowForm(), nullptr);
    CalcWindow* w = f.LoadWindow(1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(MainWindowHooks().MainWindowForm(), w);
    EXPECT_EQ(MainWindowHooks().IsMainFormMinimized(), 0);
    MainWindowHooks().MinimizeMainForm();
    EXPECT_EQ(w->WindowState(), platform::StateMinimized);
    EXPECT_EQ(MainWindowHooks().IsMainFormMinimized(), 1);
    MainWindowHooks().UnloadMainForm();
    EXPECT_EQ(MainForm, nullptr);
    EXPECT_EQ(MainWindowHooks().MainWindowForm(), nullptr);
}

TEST(MainWindowLife, NothingWrittenForGuestOrSaveOff)
{
    for (const char* line : {"/GUEST=1", "/SAVE=0"}) {
        WindowFixture f;
        SetProgramCommandLine(QString::fromUtf8(line));
        CalcWindow* w = f.LoadWindow(1);
        ASSERT_NE(w, nullptr);
        w->TxtFormula.SetText(QStringLiteral("9"));
        platform::Unload(*w);
        EXPECT_FALSE(QFile::exists(f.UserIni())) << line;
        EXPECT_FALSE(QFile::exists(f.ProgramIni())) << line;
        EXPECT_FALSE(QFile::exists(f.UserFile("Qx_Formula.dat"))) << line;
        EXPECT_EQ(QDir(f.UserFolder()).entryList(QDir::Files), QStringList()) << line;
    }
}

TEST(MainWindowLife, StyleSwitchBothWaysCarriesStateAndWritesNothing)
{
    WindowFixture f;
    f.MarkCentred();
    const QStringList before = QDir(f.UserFolder()).entryList(QDir::Files);
    CalcWindow* skinned = f.LoadWindow(1);
    ASSERT_NE(skinned, nullptr);
    skinned->Move(600, 900, 9000, 6600);
    auto* frame = skinned->FaceFrame();
    frame->Move(0, 0, 8000, 5000);
    skinned->TxtFormula.SetText(QStringLiteral("7*8"));
    skinned->TxtMemo.SetText(QStringLiteral("kept"));
    skinned->CboVal.AddItem(QStringLiteral("y"));
    skinned->CboFavorite.AddItem(QStringLiteral("cos("));
    CalcMode = 3;
    CalcStates[0].RegInp = QStringLiteral("FF");

    WindowStyle = 0;
    SwitchMainWindow();
    QCoreApplication::processEvents();
    CalcWindow* fixed = MainForm;
    ASSERT_NE(fixed, nullptr);
    ASSERT_NE(fixed, skinned);
    EXPECT_EQ(NFaceFlag, 0);
    EXPECT_EQ(StyleSwitch, 0);
    EXPECT_EQ(fixed->TxtFormula.Text(), QStringLiteral("7*8"));
    EXPECT_EQ(fixed->TxtMemo.Text(), QStringLiteral("kept"));
    EXPECT_EQ(fixed->CboVal.List(0), QStringLiteral("y"));
    EXPECT_EQ(fixed->CboFavorite.List(0), QStringLiteral("cos("));
    EXPECT_EQ(fixed->Left(), 600);
    EXPECT_EQ(fixed->Top(), 900);
    EXPECT_EQ(CalcStates[0].RegInp, QStringLiteral("FF"));
    EXPECT_TRUE(fixed->Visible());

    WindowStyle = 1;
    SwitchMainWindow();
    QCoreApplication::processEvents();
    CalcWindow* again = MainForm;
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(NFaceFlag, 1);
    EXPECT_EQ(again->TxtFormula.Text(), QStringLiteral("7*8"));
    // The skinned window gets its earlier size back (the window system may add its frame).
    EXPECT_EQ(CarriedGeometry.Width, 9000);
    EXPECT_EQ(CarriedGeometry.Height, 6600);
    EXPECT_EQ(CarriedGeometry.FrameWidth, 8000);
    EXPECT_NEAR(again->Width(), 9000, 10 * 15);
    EXPECT_NEAR(again->Height(), 6600, 10 * 15);
    // Nothing was written by either switch.
    EXPECT_EQ(QDir(f.UserFolder()).entryList(QDir::Files), before);
    EXPECT_EQ(IniFileEntries(f.UserIni()), QStringList{QStringLiteral("[ENVIRONMENT] Ver=73")});
    EXPECT_FALSE(QFile::exists(f.ProgramIni()));
}

TEST(MainWindowLife, HandOffsReachTheMessageLineEveryTime)
{
    WindowFixture f;
    CalcWindow* w = f.LoadWindow(1);
    ASSERT_NE(w, nullptr);
    for (const char* text : {"/VALUE=1", "second start", "/HEX third"}) {
        ASSERT_EQ(w->ZPM.Text(), QStringLiteral("ZPM"));  // the next start finds the box
        w->ZPM.SetText(QString::fromUtf8(text));
        w->ZPM.DblClick.Raise();
        EXPECT_EQ(w->TxtMessage.Text(), QString::fromUtf8(text));
        EXPECT_EQ(w->TxtMessage.ToolTipText(), QString::fromUtf8(text));
    }
    EXPECT_EQ(CalcMode, 2);  // switches of a handed-over text are not applied
    // The box's own text and an empty text change nothing.
    w->TxtMessage.SetText(QStringLiteral("x"));
    w->ZPM.DblClick.Raise();
    EXPECT_EQ(w->TxtMessage.Text(), QStringLiteral("x"));
    // A start without arguments hands over an empty text: the box is found again afterwards,
    // so the next start still reaches the message line.
    w->ZPM.SetText(QString());
    w->ZPM.DblClick.Raise();
    EXPECT_EQ(w->TxtMessage.Text(), QStringLiteral("x"));
    ASSERT_EQ(w->ZPM.Text(), QStringLiteral("ZPM"));
    w->ZPM.SetText(QStringLiteral("/BIN"));
    w->ZPM.DblClick.Raise();
    EXPECT_EQ(w->TxtMessage.Text(), QStringLiteral("/BIN"));
}

TEST(MainWindowLife, FirstActivationShowsTheCommandLineOnce)
{
    WindowFixture f;
    SetProgramCommandLine(QStringLiteral("12/HEX"));
    CalcWindow* w = f.LoadWindow(1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->TxtMessage.Text(), QStringLiteral("12/HEX"));
    EXPECT_EQ(StartCommandLine, QString());
    EXPECT_EQ(CalcMode, 3);
    EXPECT_EQ(CalcStates[0].RegInp, QStringLiteral("C"));  // the start value, in the base of the run
    w->TxtMessage.SetText(QString());
    w->Activate.Raise();
    EXPECT_EQ(w->TxtMessage.Text(), QString());
}

TEST(MainWindowLife, PositionAndMaximizeSwitches)
{
    WindowFixture f;
    f.MarkCentred();
    SetProgramCommandLine(QStringLiteral("/POS=100,50"));
    CalcWindow* w = f.LoadWindow(1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Left(), 100 * TwipsPerPixelX);
    EXPECT_EQ(w->Top(), 50 * TwipsPerPixelY);
    SetProgramCommandLine(QStringLiteral("/POS=1234,567,TWIP"));
    ProcessCommandLine(0);
    EXPECT_EQ(w->Left(), 1234);
    EXPECT_EQ(w->Top(), 567);
    SetProgramCommandLine(QStringLiteral("/POS=99"));
    ProcessCommandLine(0);
    EXPECT_EQ(w->Left(), 1234);
    SetProgramCommandLine(QStringLiteral("/MAX"));
    ProcessCommandLine(0);
    EXPECT_EQ(w->WindowState(), platform::StateMaximized);
}

TEST(MainWindowLife, ExitSaveMatchesTheFixture)
{
    WindowFixture f;
    WriteText(f.UserIni(), QStringLiteral("[ENVIRONMENT]\r\nVer=73\r\nWindowStyle=0\r\nCalcMode=3\r\nBarUp=1\r\n"));
    CalcWindow* w = f.LoadWindow(0);
    ASSERT_NE(w, nullptr);
    w->Move(600, 900);
    CalcState& s = CalcStates[0];
    s.RegInp = QStringLiteral("FF");
    s.RegMem = QStringLiteral("1.5");
    s.LastInpMode = QStringLiteral("NUM");
    s.OprMode = 1;
    s.MemReg[0] = QStringLiteral("42");
    s.MemChk[1] = 1;
    s.MemOpr[2] = 3;
    s.Link[3] = 2;
    s.Memo[0] = QStringLiteral("税込");
    s.Angle = 1;
    w->CboFavorite.AddItem(QStringLiteral("sin("));
    w->CboVal.AddItem(QStringLiteral("to tal"));
    w->CboVal.AddItem(QStringLiteral("x"));
    FindHistory[0] = QStringLiteral("foo bar");
    // The key catcher had the focus last (QxFocusMode 0).
    FocusBox = 0;
    platform::Unload(*w);
    EXPECT_EQ(IniFileEntries(f.UserIni()), IniFileEntries(QStringLiteral(ZOLVE_TEST_DATA "/exit_save.ini")));
}

// Ended maximised (or minimised), the window saves its normal state: the place and size it had
// and the face frame's size then (not the window's outer size, which holds the menu bar and the
// window's border besides).
TEST(MainWindowLife, AnExitOutsideTheNormalStateSavesTheNormalState)
{
    for (const int16_t state : {platform::StateMaximized, platform::StateMinimized}) {
        SCOPED_TRACE(state == platform::StateMaximized ? "maximised" : "minimised");
        WindowFixture f;
        f.MarkCentred();
        CalcWindow* w = f.LoadWindow(1);
        ASSERT_NE(w, nullptr);
        w->Move(3000, 1500, 9000, 6000);
        QCoreApplication::processEvents();
        w->Move(4500, 2250);  // a move alone, without a resize
        QCoreApplication::processEvents();
        const QSizeF frame(w->FaceFrame()->Width(), w->FaceFrame()->Height());
        ASSERT_NE(frame, QSizeF(9000, 6000)) << "the face frame is the client area's";
        w->SetWindowState(state);
        QCoreApplication::processEvents();
        ASSERT_EQ(w->WindowState(), state);
        platform::Unload(*w);
        EXPECT_EQ(IniFileEntries(f.UserIni()).mid(0, 6),
                  (QStringList{QStringLiteral("[N_SCREEN] Width=%1").arg(frame.width()),
                               QStringLiteral("[N_SCREEN] Height=%1").arg(frame.height()),
                               QStringLiteral("[SCREEN] Width=9000"), QStringLiteral("[SCREEN] Height=6000"),
                               QStringLiteral("[SCREEN] Top=2250"), QStringLiteral("[SCREEN] Left=4500")}));
    }
}

// Notes, for each window state change and pointer change of any window, what the settings file
// holds at that moment.
class SettingsAtWindowChanges : public QObject {
public:
    explicit SettingsAtWindowChanges(QString file) : file_(std::move(file)) { qApp->installEventFilter(this); }
    ~SettingsAtWindowChanges() override { qApp->removeEventFilter(this); }
    QList<QStringList> stateChanges, pointerChanges;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType())
            return false;
        if (event->type() == QEvent::WindowStateChange)
            stateChanges << IniFileEntries(file_);
        else if (event->type() == QEvent::CursorChange)
            pointerChanges << IniFileEntries(file_);
        return false;
    }

private:
    QString file_;
};

// The end saves before it changes a window in a way that may wait for the X server (which may be
// stopped, or held by another client): the fixed face goes back into the normal state, and the
// program's own pointer is put back, once the settings file holds the entry typed and the place
// of the window's normal state. Both faces, in the normal state and minimised.
TEST(MainWindowLife, TheEndSavesBeforeItChangesTheWindowStateOrThePointer)
{
    for (const int16_t skinned : {0, 1}) {
        for (const int16_t state : {platform::StateNormal, platform::StateMinimized}) {
            SCOPED_TRACE(std::string(skinned ? "skinned" : "fixed") + (state ? " minimised" : " normal"));
            WindowFixture f;
            WriteText(f.UserIni(), QStringLiteral("[ENVIRONMENT]\r\nVer=73\r\nMousePointer=2\r\nWindowStyle=%1\r\n")
                                       .arg(skinned));
            CalcWindow* w = f.LoadWindow(skinned);
            ASSERT_NE(w, nullptr);
            ASSERT_EQ(NFaceFlag, skinned);
            CalcStates[0].RegInp = QStringLiteral("4242");
            w->SetMousePointer(platform::PointerCustom);  // as the face shows the program's own pointer
            w->Move(4500, 2250);
            QCoreApplication::processEvents();
            w->SetWindowState(state);
            QCoreApplication::processEvents();
            ASSERT_EQ(w->WindowState(), state);
            const QStringList saved{QStringLiteral("[SCREEN] Top=2250"), QStringLiteral("[SCREEN] Left=4500"),
                                    QStringLiteral("[ENVIRONMENT] Repeat=1"), QStringLiteral("[STATE] RegInp=4242")};
            const auto holdsTheSave = [&saved](const QStringList& entries) {
                return std::all_of(saved.begin(), saved.end(), [&entries](const QString& e) { return entries.contains(e); });
            };
            SettingsAtWindowChanges changes(f.UserIni());
            platform::Unload(*w);
            // The fixed face minimised goes back into the normal state; the pointer is put back.
            EXPECT_EQ(changes.stateChanges.size(), skinned == 0 && state == platform::StateMinimized ? 1 : 0);
            EXPECT_FALSE(changes.pointerChanges.isEmpty());
            for (const QStringList& entries : changes.stateChanges + changes.pointerChanges)
                EXPECT_TRUE(holdsTheSave(entries)) << entries.join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(holdsTheSave(IniFileEntries(f.UserIni())));
        }
    }
}

TEST(MainWindowLife, AFailedRewriteKeepsTheOldSettingsFile)
{
    WindowFixture f;
    WriteText(f.UserIni(), QStringLiteral("[ENVIRONMENT]\r\nVer=73\r\nTaxRate=8\r\n"));
    CalcWindow* w = f.LoadWindow(1);
    ASSERT_NE(w, nullptr);
    // The new file's write fails half-way (the first write of the exit): the old one stays as it
    // was.
    WriteFault fault(WriteStep::Write);
    platform::Unload(*w);
    EXPECT_EQ(IniFileEntries(f.UserIni()),
              (QStringList{QStringLiteral("[ENVIRONMENT] Ver=73"), QStringLiteral("[ENVIRONMENT] TaxRate=8")}));
}

namespace {

// Ends the program as a caught signal does (unattended), and lets the event loop take the quit.
void EndBySignal()
{
    platform::shell::test_hooks::RequestEnd(platform::shell::EndCause::Signal, {[] {
                                                if (MainForm)
                                                    platform::Unload(*MainForm);
                                            },
                                            {}});
    QElapsedTimer clock;
    clock.start();
    while (MainForm && clock.elapsed() < kWaitLimitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// What the end told of the files it could not write: the message boxes shown, and what was said
// on standard error.
struct EndTold {
    QStringList boxes;
    QString said;
};

// Ends the loaded program by its user's quit or by a signal, and gives what it told.
EndTold EndTheProgram(bool bySignal)
{
    platform::shell::answers::Clear();
    testing::internal::CaptureStderr();
    if (bySignal)
        EndBySignal();
    else
        platform::Unload(*MainForm);
    EndTold told;
    told.said = QString::fromLocal8Bit(testing::internal::GetCapturedStderr());
    for (const auto& request : platform::shell::answers::Log()) {
        EXPECT_EQ(request.title, MainCaption);
        told.boxes << request.text;
    }
    platform::shell::test_hooks::RequestEnd(platform::shell::EndCause::None);
    return told;
}

QString LinesOf(const QStringList& paths)
{
    QString lines;
    for (const QString& path : paths)
        lines += QCoreApplication::applicationName() + QStringLiteral(": ") + platform::shell::UnsavedFileLine(path) + u'\n';
    return lines;
}

}  // namespace

// A menu of the menu bar open when a signal comes (設定, as Alt+O opens it), on either face: what
// the program keeps is saved while the menu is still open, once (closing the menu gives the
// pointer and the keyboard back, which waits for the X server); the menu then closes, and the
// quit runs once it has, its exit save following.
TEST(MainWindowLife, AMenuOfTheMenuBarOpenAtASignalClosesOnlyAfterASave)
{
    for (const int16_t skinned : {1, 0}) {
        SCOPED_TRACE(skinned ? "skinned" : "fixed");
        WindowFixture f;
        WriteText(f.UserIni(), QStringLiteral("[ENVIRONMENT]\r\nVer=73\r\nWindowStyle=%1\r\n").arg(skinned));
        CalcWindow* w = f.LoadWindow(skinned);
        ASSERT_NE(w, nullptr);
        w->Show();
        QCoreApplication::processEvents();
        CalcStates[0].RegInp = QStringLiteral("4242");
        auto* bar = w->Widget()->findChild<QMenuBar*>();
        ASSERT_NE(bar, nullptr);
        QMenu* menu = w->MnuSet.SubMenu();
        bar->setActiveAction(menu->menuAction());
        ASSERT_EQ(QApplication::activePopupWidget(), menu);
        QStringList savedAtClose;
        QObject::connect(menu, &QMenu::aboutToHide, [&] { savedAtClose = IniFileEntries(f.UserIni()); });
        int saves = 0;
        bool menuOpenAtQuit = true;
        platform::shell::test_hooks::RequestEnd(
            platform::shell::EndCause::Signal,
            {.quit =
                 [&] {
                     menuOpenAtQuit = menu->isVisible();
                     if (MainForm)
                         platform::Unload(*MainForm);
                 },
             .saveForSession =
                 [&] {
                     ++saves;
                     SaveSessionFromMemory(SaveFor::SessionGoesOn);
                 }});
        QElapsedTimer clock;
        clock.start();
        while (MainForm && clock.elapsed() < kWaitLimitMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        platform::shell::test_hooks::RequestEnd(platform::shell::EndCause::None);
        EXPECT_EQ(MainForm, nullptr);
        EXPECT_EQ(saves, 1);
        EXPECT_FALSE(menuOpenAtQuit);
        for (const QString& entry : {QStringLiteral("[STATE] RegInp=4242"), QStringLiteral("[ENVIRONMENT] Repeat=1")}) {
            EXPECT_TRUE(savedAtClose.contains(entry)) << entry.toStdString() << " when the menu closed: "
                                                      << savedAtClose.join(u'|').toStdString();
            EXPECT_TRUE(IniFileEntries(f.UserIni()).contains(entry)) << entry.toStdString() << " after the end";
        }
    }
}

// The files the exit could not write are told once the saves are done: in one message to the user
// who quits, one line each on standard error when a signal ends the program, and nothing at all
// when every file was written. Here neither odd file is read at start (their restore settings are
// off), so the exit is the first to meet them.
TEST(MainWindowLife, TheExitTellsWhichFilesItCouldNotWrite)
{
    for (const bool odd : {false, true}) {
        for (const bool bySignal : {false, true}) {
            SCOPED_TRACE(std::string(odd ? "odd files" : "plain files") + (bySignal ? ", a signal" : ", a quit"));
            WindowFixture f;
            platform::shell::answers::SetUnattended(true);
            WriteText(f.UserIni(), QStringLiteral("[ENVIRONMENT]\r\nVer=73\r\nMemoRestore=0\r\nMValRestore=0\r\n"));
            const QStringList unsaved{f.UserFile("Qx_Memo.dat"), f.UserFile("Qx_FVal.dat")};
            if (odd) {
                ASSERT_TRUE(QFile::link(f.UserFile("gone.dat"), unsaved[0]));
                ASSERT_TRUE(QDir().mkpath(unsaved[1]));
            }
            ASSERT_NE(f.LoadWindow(1), nullptr);
            MainForm->TxtFormula.SetText(QStringLiteral("4242"));
            const EndTold told = EndTheProgram(bySignal);
            EXPECT_EQ(MainForm, nullptr);
            EXPECT_EQ(ReadText(f.UserFile("Qx_Formula.dat")), QStringLiteral("4242\r\n"));
            if (!odd) {
                EXPECT_EQ(told.boxes, QStringList());
                EXPECT_EQ(told.said, QString());
            } else if (bySignal) {
                EXPECT_EQ(told.boxes, QStringList());
                EXPECT_EQ(told.said, LinesOf(unsaved));
            } else {
                EXPECT_EQ(told.boxes, QStringList{platform::shell::UnsavedFilesText(unsaved)});
                EXPECT_EQ(told.said, QString());
            }
        }
    }
}

// On a full disk no file of the exit save can be written: each is named, in the order of the save,
// and each keeps what it held.
TEST(MainWindowLife, TheExitOnAFullDiskNamesEveryFileItCouldNotWrite)
{
    for (const bool bySignal : {false, true}) {
        SCOPED_TRACE(bySignal ? "a signal" : "a quit");
        WindowFixture f;
        SmallDisk disk(f.data.path(), 200 * 1024);
        if (!disk.Mounted())
            GTEST_SKIP() << "no right to mount a small disk";
        platform::shell::answers::SetUnattended(true);
        WriteText(f.UserIni(), QStringLiteral("[ENVIRONMENT]\r\nVer=73\r\n"));
        ASSERT_NE(f.LoadWindow(1), nullptr);
        MainForm->TxtFormula.SetText(QStringLiteral("4242"));
        VariableTable[0].Name = QStringLiteral("x");
        VariableTable[0].Value = QStringLiteral("1");
        ASSERT_TRUE(disk.Fill());
        QStringList unsaved;
        for (const char* name : {"Zolvecal.ini", "Qx_Formula.dat", "Qx_MFormula.dat", "Qx_Memo.dat", "Qx_FVal.dat",
                                 "Qx_Fun.dat", "Qx_PMatch.dat"})
            unsaved << f.UserFile(name);
        const EndTold told = EndTheProgram(bySignal);
        if (bySignal)
            EXPECT_EQ(told.said, LinesOf(unsaved));
        else
            EXPECT_EQ(told.boxes, QStringList{platform::shell::UnsavedFilesText(unsaved)});
        EXPECT_EQ(ReadText(f.UserIni()), QStringLiteral("[ENVIRONMENT]\r\nVer=73\r\n"));
        EXPECT_EQ(FolderEntries(f.UserFolder()), QStringList{"Zolvecal.ini"});
    }
}

// With the memo and the function editor open, an end by a quit or by a signal replaces each
// file once: the settings file, each data file and the program folder's settings file first, then
// Qx_pos.ini once with the places of both windows, the keys in the order of their writes; each
// folder is synced once. In portable use the program folder's settings file, written anew, holds
// UsbProfile too, and Qx_pos.ini lies beside it.
TEST(MainWindowLife, AnEndWithTheMemoOpenReplacesEachFileOnceAndThePlacesLast)
{
    QStringList memoKeys = {"Width", "Height", "FileName", "FontName", "FontSize", "FontItalic", "FontBold", "BackColor"};
    for (int i = 0; i < 16; ++i)
        memoKeys << QStringLiteral("CustomColor%1").arg(i);
    const QStringList editorKeys = {"Separate_0", "Separate_1", "HScrlSize", "AutoUpdate", "Width", "Height"};
    for (const bool portable : {false, true}) {
        for (const bool bySignal : {false, true}) {
            SCOPED_TRACE(std::string(portable ? "portable" : "per user") + (bySignal ? ", a signal" : ", a quit"));
            WindowFixture f;
            InstallEditingServices();
            InstallUserFunEditor();
            InstallMemoServices();
            platform::shell::answers::SetUnattended(true);
            UsbProfile = portable ? 1 : 0;
            const QString folder = portable ? f.program.path() + u'/' : f.UserFolder();
            WriteText(folder + QStringLiteral("Zolvecal.ini"),
                      QStringLiteral("[ENVIRONMENT]\r\nVer=73\r\nUsbProfile=%1\r\nRepeat=1\r\n").arg(UsbProfile));
            ASSERT_NE(f.LoadWindow(1), nullptr);
            ShowRichMemo();
            ShowUserFunEditor();
            QCoreApplication::processEvents();
            ASSERT_NE(F_RichMemoForm.Loaded(), nullptr);
            ASSERT_NE(UserFunEditorWindow.Loaded(), nullptr);
            MainForm->TxtFormula.SetText(QStringLiteral("4242"));

            std::optional<WriteLog> log(std::in_place);
            const EndTold told = EndTheProgram(bySignal);
            EXPECT_EQ(MainForm, nullptr);
            EXPECT_EQ(told.boxes, QStringList());
            QStringList replaced;
            for (const char* name : {"Zolvecal.ini", "Qx_Formula.dat", "Qx_MFormula.dat", "Qx_Memo.dat", "Qx_FVal.dat",
                                     "Qx_Fun.dat", "Qx_PMatch.dat"})
                replaced << folder + QString::fromLatin1(name);
            if (!portable)
                replaced << f.ProgramIni();
            replaced << folder + QStringLiteral("Qx_pos.ini");
            EXPECT_EQ(WriteLog::Replaced(), replaced);
            EXPECT_EQ(WriteLog::Syncs(folder), 1);
            EXPECT_EQ(WriteLog::Folders(), portable ? 1 : 2);
            log.reset();

            EXPECT_EQ(ReadText(folder + QStringLiteral("Qx_Formula.dat")), QStringLiteral("4242\r\n"));
            EXPECT_TRUE(IniFileEntries(f.ProgramIni())
                            .contains(QStringLiteral("[ENVIRONMENT] UsbProfile=%1").arg(UsbProfile)));
            QStringList keys;
            for (const QString& entry : IniFileEntries(folder + QStringLiteral("Qx_pos.ini")))
                keys << entry.section(u'=', 0, 0);
            // The windows close in the exit save's order: the function editor, then the memo.
            QStringList expected;
            for (const QString& key : editorKeys)
                expected << QStringLiteral("[USERFUN] ") + key;
            for (const QString& key : memoKeys)
                expected << QStringLiteral("[RICHMEMO] ") + key;
            EXPECT_EQ(keys, expected);
        }
    }
    UsbProfile = 0;
}

// The places of the closing windows, written last, are told too when they cannot be written.
TEST(MainWindowLife, TheEndTellsThePlacesFileItCouldNotWrite)
{
    for (const bool bySignal : {false, true}) {
        SCOPED_TRACE(bySignal ? "a signal" : "a quit");
        WindowFixture f;
        InstallEditingServices();
        InstallMemoServices();
        platform::shell::answers::SetUnattended(true);
        f.MarkCentred();
        ASSERT_NE(f.LoadWindow(1), nullptr);
        ShowRichMemo();
        QCoreApplication::processEvents();
        ASSERT_NE(F_RichMemoForm.Loaded(), nullptr);
        const QString places = f.UserFile("Qx_pos.ini");
        EndTold told;
        {
            const RenameFault refused("/Qx_pos.ini");
            told = EndTheProgram(bySignal);
        }
        EXPECT_EQ(MainForm, nullptr);
        EXPECT_FALSE(QFile::exists(places));
        if (bySignal) {
            // The program's own lines (the offscreen platform says things of its own).
            QString own;
            for (const QString& line : told.said.split(u'\n', Qt::SkipEmptyParts)) {
                if (line.startsWith(QCoreApplication::applicationName() + QStringLiteral(": ")))
                    own += line + u'\n';
            }
            EXPECT_EQ(own, LinesOf({places}));
        } else {
            EXPECT_EQ(told.boxes, QStringList{platform::shell::UnsavedFilesText({places})});
        }
    }
}

TEST(MainWindowLife, FixedWindowFallsBackToTheSkinnedOne)
{
    WindowFixture f;
    f.MarkCentred();
    FaceHooks().ApplyBarVisibility = [](int16_t, int16_t, int16_t, int16_t) {
        throw std::runtime_error("the fixed face cannot be laid out");
    };
    CalcWindow* fixed = f.LoadWindow(0);
    ASSERT_NE(fixed, nullptr);
    fixed->TxtFormula.SetText(QStringLiteral("4/2"));
    fixed->Move(fixed->Left(), fixed->Top(), fixed->Width() + 300, fixed->Height());  // a resize fails
    QElapsedTimer clock;
    clock.start();
    while (NFaceFlag != 1 && clock.elapsed() < kWaitLimitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    FaceHooks().ApplyBarVisibility.Reset();
    ASSERT_EQ(NFaceFlag, 1);
    ASSERT_NE(MainForm, nullptr);
    EXPECT_NE(MainForm, fixed);
    EXPECT_EQ(TouchPanelMode, 1);
    EXPECT_EQ(WindowStyle, 1);
    EXPECT_EQ(ResizeFallback, 0);
    EXPECT_EQ(StyleSwitch, 0);
    EXPECT_EQ(MainForm->TxtFormula.Text(), QStringLiteral("4/2"));
}
