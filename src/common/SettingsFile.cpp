// Reading and writing the settings block in Zolvecal.ini.
#include <QFileInfo>
#include <QStringList>

#include "common/IniAccess.h"
#include "common/Settings.h"
#include "common/StateStore.h"
#include "common/Startup.h"
#include "common/services/MainWindowServices.h"
#include "platform/profile/Profile.h"
#include "platform/shell/FileGuard.h"
#include "platform/shell/NotWritten.h"
#include "platform/ui/Form.h"

namespace {

// The ENVIRONMENT keys in the order the settings file holds them (Ver comes first).
const char* const kSaveOrder[] = {
    "BarUp", "BarDown", "BarLeft", "BarRight", "BarUpVsbl", "BarDownVsbl", "BarLeftVsbl",
    "BarRightVsbl", "Save", "Expand", "TaxRate", "CalcMode", "TextMode", "TimeMode",
    "MousePointer", "MouseButton", "MonitorMode", "Repeat", "Csr", "Top", "QxSkin",
    "QxSkinRandom", "CmaFormula", "Priority", "KeyRepeat", "Animation", "MF_Return",
    "MemClearFlag", "FormulaRestore", "MFormulaRestore", "MemoRestore", "MValRestore",
    "MFAutoResult", "MFSelectMode", "MFCursorEnd", "MFDblToolTip", "MFPercentMode", "EqualCopy",
    "RegFont", "QxFocus", "QxFocusMode", "ShowFill", "EditPosEnd", "UpperLower", "AllReplace",
    "FormulaJoin", "AutoParEnbl", "JoinQuick", "CommentAutoOut", "OutResult", "AutoRun",
    "MultiRun", "BracketRight", "PMatchMode", "PMatchEnabled", "PMatchRandom", "UFuncEnabled",
    "DirectInput", "OLEDragMode", "AutoCalcMode", "MaxButtonMode", "WindowStyle",
    "ToolTipVisible", "TouchPanelMode", "ExponentMode", "KatakanaMode", "TabMode",
    "MachineLevel", "QualityLevel", "FunctionLevel", "IndentNum", "CheckAnswer", "BarLine",
    "Contrast", "QxButtonStyle", "QxButtonStyleRandom", "QxFontStyle", "QxFontStyleRandom",
    "Bin_Flag", "Oct_Flag", "Hex_Flag", "Time_Flag", "FontTextSize0", "FontTextSize1",
    "FontTextSize2", "FontTextSize3", "FontTextSize4",
};

const EnvKey* FindEnvironmentKey(const char* key)
{
    for (const EnvKey& k : EnvKeyTable()) {
        if (k.Section == nullptr && qstrcmp(k.Key, key) == 0)
            return &k;
    }
    return nullptr;
}

}  // namespace

void LoadEnvironment(const QString& section, const QString& file)
{
    platform::shell::GuardUnreadableFile(file, platform::shell::FileNotice::UnreadableSettings, MainCaption);
    for (const EnvKey& k : EnvKeyTable()) {
        const QString sec = k.Section ? QString::fromLatin1(k.Section) : section;
        *k.Entry = ReadIniInt(sec, QString::fromLatin1(k.Key), k.Default, file);
    }
}

void SaveEnvironment(const QString& section, const QString& file) { SaveEnvironment(section, file, {}); }

void SaveEnvironment(const QString& section, const QString& file, const std::vector<WrittenValue>& written)
{
    const auto value = [&written](const int16_t* entry) {
        for (const WrittenValue& w : written) {
            if (w.Entry == entry)
                return w.Value;
        }
        return *entry;
    };
    WriteIniValue(section, QStringLiteral("Ver"), file, 73);
    for (const char* key : kSaveOrder) {
        if (const EnvKey* k = FindEnvironmentKey(key))
            WriteIniValue(section, QString::fromLatin1(key), file, value(k->Entry));
    }
    // CLIPBOARD and the four base sections are written in the order they are read.
    for (const EnvKey& k : EnvKeyTable()) {
        if (k.Section != nullptr)
            WriteIniValue(QString::fromLatin1(k.Section), QString::fromLatin1(k.Key), file, value(k.Entry));
    }
}

void SaveEnvironmentNow()
{
    if (Save != 1 || GuestMode != 0 || StyleSwitch != 0)
        return;
    const QString environment = QStringLiteral("ENVIRONMENT");
    const QFileInfo programFolder(ProgramFolder());
    if (UsbProfile != 0 && !(programFolder.isDir() && programFolder.isWritable())) {
        // The program folder takes no files: the settings go to the per-user file, and the run
        // goes on from there, so that nothing of it is lost.
        UsbProfile = 0;
        MainWindowHooks().SetTxtMessageText(
            QStringLiteral("実行フォルダに書き込めないため、設定はユーザーフォルダに保存しました。"));
    }
    const QString file = UsbProfile != 0 ? ProgramSettingsFile() : UserDataFolder() + QStringLiteral("Zolvecal.ini");
    {
        // Every key goes into the file in one write (none into a file the load could not read:
        // that one is left as it is).
        platform::ProfileWriteBatch batch(file);
        SaveEnvironment(environment, file);
    }
    if (UsbProfile == 0)
        WriteProgramFolderUsbProfile(0);
}

void TellSettingsNotSaved(const QStringList& failed)
{
    platform::Form* main = MainWindowHooks().MainWindowForm();
    platform::shell::TellNotWritten(UnsavedDataFiles(failed), MainCaption, main ? main->Widget() : nullptr);
}
