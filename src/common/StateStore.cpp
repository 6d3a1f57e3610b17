#include "common/StateStore.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

#include "common/BaseConversion.h"
#include "common/CalcWindow.h"
#include "common/DataFiles.h"
#include "common/IniAccess.h"
#include "common/NumberStrings.h"
#include "common/Settings.h"
#include "common/Startup.h"
#include "common/TextHelpers.h"
#include "common/WindowGeometry.h"
#include "common/WindowHelpers.h"
#include "common/services/CalcState.h"
#include "common/services/EditingServices.h"
#include "common/services/FaceServices.h"
#include "common/services/FormulaServices.h"
#include "common/services/MainWindowServices.h"
#include "common/services/MemoServices.h"
#include "common/services/UserFunctionServices.h"
#include "common/services/WindowRegistry.h"
#include "platform/profile/Profile.h"
#include "platform/runtime/FileAccess.h"
#include "platform/shell/ProgramEnd.h"

namespace {

const QString kBlank = QStringLiteral(" ");

QString Key(const char* stem, int n)
{
    return QString::fromLatin1(stem) + QString::number(n);
}

// The number text of a value as the register state keeps it; `zero` stands for 0.
QString RepairedNumber(const QString& text, const QString& zero)
{
    const QString repaired = NumText(TextToNumber(text));
    return repaired == u"0" ? zero : repaired;
}

// Formula and value histories are stored without blanks (the evaluator ignores them anyway);
// search and replace phrases keep theirs, because a blank is part of what they find.
enum class Blanks { Remove, Keep };

void SaveHistory(const char* stem, const QString& section, const QString& file,
                 const std::function<QString(int)>& item, Blanks blanks = Blanks::Remove)
{
    for (int n = 0; n < 30; ++n) {
        const QString text = item(n);
        WriteIniStr(section, Key(stem, n), file, blanks == Blanks::Remove ? RemoveSpaces(text) : text);
    }
}

QString ComboItem(platform::ComboBox& box, int n)
{
    return n < box.ListCount() ? box.List(n) : QString();
}

}  // namespace

void LoadState(const QString& section, const QString& file)
{
    CalcState& s = CalcStates[0];
    s.RegInp = ReadIniStr(section, QStringLiteral("RegInp"), file, QString());
    s.RegMem = ReadIniStr(section, QStringLiteral("RegMem"), file, QString());
    s.LastInpMode = ReadIniStr(section, QStringLiteral("LastInpMode"), file, QString());
    // A hand-edited value beyond 16 bits reads as "no pending operator".
    const int32_t opr = ReadIniLong(section, QStringLiteral("OprMode"), -1, file);
    s.OprMode = (opr < -32768 || opr > 32767) ? int16_t(-1) : int16_t(opr);
    for (int i = 0; i < 5; ++i)
        s.MemReg[i] = ReadIniStr(section, Key("MemReg", i), file, kBlank);
    for (int i = 0; i < 5; ++i)
        s.MemChk[i] = ReadIniInt(section, Key("MemChk", i), 0, file);
    for (int i = 0; i < 5; ++i)
        s.MemOpr[i] = ReadIniInt(section, Key("MemOpr", i), 0, file);
    for (int i = 0; i < 5; ++i)
        s.Link[i] = ReadIniInt(section, Key("Link", i), 0, file);
    for (int i = 0; i < 5; ++i)
        s.Memo[i] = ReadIniStr(section, Key("Memo", i), file, QString());
    s.Angle = ReadIniInt(section, QStringLiteral("Angle"), 0, file);

    for (int n = 0; n < 30; ++n) {
        const QString item = ReadIniStr(section, Key("FunHistory", n), file, QString());
        if (!item.isEmpty() && MainForm)
            MainForm->CboFavorite.AddItem(FormulaHooks().ConvertOutputText(item));
    }
    for (int n = 0; n < 30; ++n) {
        const QString item = ReadIniStr(section, Key("ValHistory", n), file, QString());
        if (!item.isEmpty() && MainForm)
            MainForm->CboVal.AddItem(FormulaHooks().ConvertOutputText(item));
    }
    for (int n = 0; n < 30; ++n) {
        const QString item = ReadIniStr(section, Key("FindHistory", n), file, QString());
        if (!item.isEmpty())
            FindHistory[n] = item;
    }
    for (int n = 0; n < 30; ++n) {
        const QString item = ReadIniStr(section, Key("ReplaceHistory", n), file, QString());
        if (!item.isEmpty())
            ReplaceHistory[n] = item;
    }
}

void ValidateState()
{
    CalcState& s = CalcStates[0];
    s.RegInp = RepairedNumber(s.RegInp, QString());
    s.RegMem = RepairedNumber(s.RegMem, QString());
    if (s.LastInpMode != u"NUM" && s.LastInpMode != u"OPR")
        s.LastInpMode = s.RegInp.isEmpty() ? QStringLiteral("OFF") : QStringLiteral("NUM");
    EnsureInRange(s.OprMode, -1, 0, 24);
    for (int i = 0; i < 5; ++i)
        s.MemReg[i] = RepairedNumber(s.MemReg[i], kBlank);
    for (int i = 0; i < 5; ++i) {
        EnsureInRange(s.MemChk[i], 0, 0, 1);
        EnsureInRange(s.MemOpr[i], 0, 0, 4);
        EnsureInRange(s.Link[i], 0, 0, 2);
    }
    for (int i = 0; i < 5; ++i)
        s.Memo[i] = LeftByBytes(s.Memo[i], 70);
    EnsureInRange(s.Angle, 0, 0, 2);
}

void SaveState(const QString& section, const QString& file, bool keepEntry)
{
    CalcState& s = CalcStates[0];
    const QString decimal = BaseToDec(CalcMode, s.RegInp);
    WriteIniStr(section, QStringLiteral("RegInp"), file, decimal);
    if (!keepEntry)
        s.RegInp = DecToBase(CalcMode, decimal);
    WriteIniStr(section, QStringLiteral("RegMem"), file, s.RegMem);
    WriteIniStr(section, QStringLiteral("LastInpMode"), file, s.LastInpMode);
    WriteIniValue(section, QStringLiteral("OprMode"), file, s.OprMode);
    for (int i = 0; i < 5; ++i)
        WriteIniStr(section, Key("MemReg", i), file, s.MemReg[i]);
    for (int i = 0; i < 5; ++i)
        WriteIniValue(section, Key("MemChk", i), file, s.MemChk[i]);
    for (int i = 0; i < 5; ++i)
        WriteIniValue(section, Key("MemOpr", i), file, s.MemOpr[i]);
    for (int i = 0; i < 5; ++i)
        WriteIniValue(section, Key("Link", i), file, s.Link[i]);
    for (int i = 0; i < 5; ++i)
        WriteIniStr(section, Key("Memo", i), file, s.Memo[i]);
    WriteIniValue(section, QStringLiteral("Angle"), file, s.Angle);

    SaveHistory("FunHistory", section, file,
                [](int n) { return MainForm ? ComboItem(MainForm->CboFavorite, n) : QString(); });
    SaveHistory("ValHistory", section, file,
                [](int n) { return MainForm ? ComboItem(MainForm->CboVal, n) : QString(); });
    SaveHistory("FindHistory", section, file, [](int n) { return FindHistory[n]; }, Blanks::Keep);
    SaveHistory("ReplaceHistory", section, file, [](int n) { return ReplaceHistory[n]; },
                Blanks::Keep);
}

int16_t MultiRunInFile()
{
    return ReadIniInt(QStringLiteral("ENVIRONMENT"), QStringLiteral("MultiRun"), 1, ActiveSettingsFile());
}

void ReloadMultiRun() { MultiRun = MultiRunInFile(); }

namespace {

// Step 7 of the shut-down: the settings file written anew, then the data files, then UsbProfile
// into the program folder's settings file; nothing at all unless saving is allowed. The values
// the shut-down sets as it saves are written as such, and taken into the run only at its end.
void SaveSession(CalcWindow* window, SaveFor purpose)
{
    if (Save != 1 || GuestMode != 0 || StyleSwitch != 0 || !window)
        return;
    const bool end = purpose == SaveFor::End;
    const int16_t focusMode = FocusBox;
    const int16_t repeat = Repeat < 32767 ? int16_t(Repeat + 1) : Repeat;
    // The shut-down has read MultiRun of the file again: the file's value is the one saved.
    const int16_t multiRun = end ? MultiRun : MultiRunInFile();
    if (end) {
        QxFocusMode = focusMode;
        Repeat = repeat;
    }
    QString functions = UserFunSource;
    QString patterns = PatternSource;
    UserFunctionHooks().SourcesToSave(functions, patterns);
    const QString folder = ActiveDataFolder();
    const QString target = folder + QStringLiteral("Zolvecal.ini");
    const QString usbProfileFile = ProgramSettingsFile();
    const auto writeUsbProfile = [] { WriteProgramFolderUsbProfile(UsbProfile); };
    {
        // The file is written anew: every key goes into an empty text held in memory, which
        // then replaces the old file in one atomic write, so the saved settings are the old
        // ones or the new ones whole. A settings file the load could not read is left as it
        // is: its write is refused.
        platform::ProfileWriteBatch settings(target, platform::ProfileWriteBatch::Start::Anew);
        const bool normal = window->WindowState() == platform::StateNormal;
        // A window maximised or minimised is saved as it comes back to the normal state: its own
        // size then, and its face's as the resize handling holds it for its return (the face
        // frame's size and the panel flags).
        const std::optional<CalcWindow::HeldFace> held = window->HeldNormalFace();
        std::vector<WrittenValue> written{{&QxFocusMode, focusMode}, {&Repeat, repeat}, {&MultiRun, multiRun}};
        if (NFaceFlag == 1) {
            platform::Control* frame = window->FaceFrame();
            if (held)
                SaveSizeValues(QStringLiteral("N_SCREEN"), target, held->frame.height(), held->frame.width());
            else if (frame)
                SaveControlSize(QStringLiteral("N_SCREEN"), target, *frame);
            SaveFormSize(QStringLiteral("SCREEN"), target, *window);
            for (size_t i = 0; held && i < held->bars.size(); ++i)
                written.push_back({PanelFlags[i], held->bars[i]});
        }
        if (normal)
            SaveFormPos(QStringLiteral("SCREEN"), target, *window);
        else if (NFaceFlag == 0)
            // The fixed face goes back to its normal state once the end has saved: the place it
            // stands at then.
            SavePosValues(QStringLiteral("SCREEN"), target, window->NormalTop(), window->NormalLeft());
        else
            SavePosValues(QStringLiteral("SCREEN"), target, NormalGeometry.Top, NormalGeometry.Left);
        SaveEnvironment(QStringLiteral("ENVIRONMENT"), target, written);
        SaveState(QStringLiteral("STATE"), target, !end);
        // Where the data folder is the program folder, UsbProfile's file is this one: the key
        // goes in with the rest (where it would be added after the write), so that the file is
        // written once.
        if (usbProfileFile == target)
            writeUsbProfile();
        settings.Commit();
    }

    // A data file the load could not read keeps what it holds: its write is refused.
    const auto data = [&folder](const char* name) { return folder + QString::fromLatin1(name); };
    WriteBoxToFile(data("Qx_Formula.dat"), window->TxtFormula);
    WriteBoxToFile(data("Qx_MFormula.dat"), window->TxtMFormula);
    WriteBoxToFile(data("Qx_Memo.dat"), window->TxtMemo);
    SaveVariables(data("Qx_FVal.dat"));
    WriteTextFile(data("Qx_Fun.dat"), functions);
    WriteTextFile(data("Qx_PMatch.dat"), patterns);
    if (usbProfileFile != target) {
        // Written now, also while the places of the closing windows are held.
        platform::ProfileWriteBatch now(usbProfileFile);
        writeUsbProfile();
    }
    if (end)
        platform::shell::NoteExitSaved();
}

}  // namespace

namespace {

// What the end saves of what the windows hold, without touching a window (it writes no window and
// waits for no X server): the histories of an open find dialog and the text of an open
// user-function editor as their closes keep them, the settings file and the data files, then, at
// the end, what the open memo and user-function editor keep in Qx_pos.ini, as their close writes
// it: each file once, the places after the user's work.
void SaveWindowsContent(SaveFor purpose)
{
    const platform::FolderSyncBatch folderSyncs;
    EditingHooks().KeepFindHistories();
    SaveSession(MainForm, purpose);
    if (purpose == SaveFor::End) {
        const platform::ProfileWriteScope oneWriteEach;
        UserFunctionHooks().SaveUserFunEditorSettings();
        MemoHooks().SaveRichMemoSettings();
    }
}

}  // namespace

void SaveAllAndClose()
{
    ReloadMultiRun();
    // The end saves first, before it changes a window (the order of an end: ProgramEnd.h of the
    // platform's shell): a close may wait for the X server (the pointer's place, the keyboard
    // given back to the main window), and so may the fixed face's return to the normal state and
    // the pointer put back below; a server that is stopped, or held by another client, keeps no
    // save back. The windows' closes then write nothing more (what they keep is on the disk
    // already). A window-style switch saves nothing, and the user-function editor, the find
    // dialog and the memo stay open.
    const bool switching = StyleSwitch == 1 || StyleSwitch == 2;
    if (!switching)
        SaveWindowsContent(SaveFor::End);
    // The fixed face is put back into its normal state (the place the save holds is that state's).
    if (CalcWindow* window = MainForm; window && NFaceFlag == 0)
        window->SetWindowState(platform::StateNormal);
    if (!switching) {
        UserFunctionHooks().UnloadUserFunEditor();
        UnloadNamedForm(QStringLiteral("FrmQXFind"));
        UnloadNamedForm(QStringLiteral("F_RichMemo"));
    }
    EditTarget = 0;
    for (const char* name : {"Hint", "QXClip", "QXClear", "QXOpr", "QXEnv", "FrmQXExEnv", "QXVer",
                             "Memo", "SelectFile", "QXMenu", "FrmQXFill", "FrmQXPopUp"})
        UnloadNamedForm(QString::fromLatin1(name));
    SetBusyCursor(-1);
    if (NFaceFlag == 0)
        FaceHooks().ReleaseFixedFaceSurfaces();

    if (CalcWindow* window = MainForm)
        window->Timer.SetEnabled(false);
    if (StyleSwitch == 1)
        MainWindowHooks().LoadMainWindow(0);
    else if (StyleSwitch == 2)
        MainWindowHooks().LoadMainWindow(1);
}

QStringList SaveSessionFromMemory(SaveFor purpose)
{
    const QStringList failed = platform::FailedWrites([purpose] {
        // A save that comes while writes are held (the end of a program that never returns to
        // write them) writes them first, and its own files at once.
        platform::EndProfileWriteScope();
        if (purpose == SaveFor::End)
            ReloadMultiRun();
        SaveWindowsContent(purpose);
    });
    return UnsavedDataFiles(failed);
}

void SnapshotMainForm()
{
    CalcWindow* window = MainForm;
    if (StyleSwitch == 0 || !window)
        return;
    CalcStates[0].RegInp = BaseToDec(CalcMode, CalcStates[0].RegInp);
    // A maximised or minimised window carries the place it has in the normal state, as the exit
    // save keeps it: the other face comes up where this one stood.
    const bool normal = window->WindowState() == platform::StateNormal;
    CarriedGeometry.Top = float(normal ? window->Top() : window->NormalTop());
    CarriedGeometry.Left = float(normal ? window->Left() : window->NormalLeft());
    BackUpRing[0][0] = window->TxtFormula.Text();
    BackUpRing[1][0] = window->TxtMFormula.Text();
    BackUpRing[4][0] = window->TxtMVal.Text();
    BackUpRing[2][0] = window->TxtMemo.Text();
    for (int i = 0; i < 35 && i < window->CboVal.ListCount(); ++i)
        ValCarry[i] = window->CboVal.List(i);
    for (int i = 0; i < 35 && i < window->CboFavorite.ListCount(); ++i)
        FavoriteCarry[i] = window->CboFavorite.List(i);
}

QStringList UnsavedDataFiles(const QStringList& failed)
{
    const QString folder = QDir::cleanPath(ActiveDataFolder());
    QStringList unsaved;
    for (const QString& path : failed) {
        if (QDir::cleanPath(QFileInfo(path).absolutePath()) == folder)
            unsaved << path;
    }
    return unsaved;
}
