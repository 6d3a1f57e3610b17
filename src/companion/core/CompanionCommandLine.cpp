#include "companion/core/CompanionCommandLine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <vector>

#include "common/CommandLine.h"
#include "common/Startup.h"
#include "common/WindowMetrics.h"
#include "companion/core/CompanionServices.h"
#include "companion/core/CompanionSettings.h"
#include "companion/core/FormulaEvaluator.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/TextFile.h"
#include "platform/runtime/FileAccess.h"
#include "platform/shell/FileGuard.h"

namespace companion {

namespace {

constexpr int kIconCommand = 23;
constexpr int kKeySets = 20;

// A switch value as a 16-bit setting: the decimal value rounded (halves to even); a value
// beyond the 16-bit range is held at its nearest end.
int16_t SettingValue(const QString& value)
{
    const platform::Decimal number = ToDecimal(value);
    if (const auto small = platform::CIntOf(number))
        return *small;
    return number.IsNegative() ? std::numeric_limits<int16_t>::min()
                               : std::numeric_limits<int16_t>::max();
}

// The settings file named by LOADPROF. A name without ":" lies in the data folder; as the
// command line arrives upper-cased, an existing file whose name differs only in letter case is
// taken in its place.
QString ProfilePath(const QString& value)
{
    QString name = value;
    name.replace(u'\\', u'/');
    if (name.contains(u':'))
        return name;
    const QString path = UserDataFolder() + name;
    if (QFileInfo::exists(path))
        return path;
    const QFileInfo info(path);
    const QStringList entries = info.dir().entryList(QDir::Files | QDir::Hidden);
    for (const QString& entry : entries) {
        if (entry.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return info.dir().filePath(entry);
    }
    return path;
}

// Whether the bytes of a profile file have a section of that name (a line "[NAME]", letter case
// and blanks around the name ignored). The bytes are read as the profile functions read them, so a
// byte-order mark in front of the first section is no part of its line.
bool HasProfileSection(const QByteArray& bytes, const QString& section)
{
    QString text = platform::DecodeFileText(bytes);
    text.replace(u'\r', u'\n');
    for (const QString& raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']') &&
            line.mid(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void LoadProfile(const QString& value)
{
    IniPath = ProfilePath(value);
    // The file is rewritten at the end as a settings file. One that exists and is no settings
    // file (no ENVIRONMENT section) is someone else's: it is never replaced, and the user is
    // told so now. (One that cannot be read is left as it is by the read of its settings.)
    const std::optional<QByteArray> bytes = platform::ReadFileBytes(IniPath);
    if (bytes && !HasProfileSection(*bytes, QStringLiteral("ENVIRONMENT")))
        platform::shell::LeaveFileAsItIsAndTell(IniPath, platform::shell::FileNotice::NotSettingsFile,
                                                QStringLiteral("ゾルベ電卓Ｍ"));
    LoadFormPos_MI(QStringLiteral("SCREEN"), IniPath);
    ReadEnvironment(QStringLiteral("ENVIRONMENT"), IniPath);
    if (EnvSettings.Restore != 0)
        ReadState(QStringLiteral("STATE"), IniPath);
}

void LoadKeySwitch(const QString& value)
{
    int n = SettingValue(value);
    if (n < 1 || n > kKeySets)
        n = 1;
    LoadKeySet(n - 1, KeyAssignA, KeyAssignB);
    KeySetLoaded = 1;
}

// One row of the switch table: its names and what it does with the value.
struct SwitchRule {
    std::array<const char*, 2> Names;  // the second may be nullptr
    std::function<void(const QString& value)> Apply;
};

std::function<void(const QString&)> SetSetting(int16_t EnvSettingsRecord::*field)
{
    return [field](const QString& value) { EnvSettings.*field = SettingValue(value); };
}

std::function<void(const QString&)> SetFixed(int16_t EnvSettingsRecord::*field, int16_t fixed)
{
    return [field, fixed](const QString&) { EnvSettings.*field = fixed; };
}

std::function<void(const QString&)> SetMemory(int n)
{
    return [n](const QString& value) { KeypadState[0].MemReg[n] = value; };
}

std::function<void(const QString&)> SetMemo(int n)
{
    return [n](const QString& value) { KeypadState[0].Memo[n] = value; };
}

const std::vector<SwitchRule>& SwitchRules()
{
    using E = EnvSettingsRecord;
    static const std::vector<SwitchRule> rules = {
        {{"QUICK", "Q"}, SetFixed(&E::Quick, 1)},
        {{"ANIMATION", "A"}, SetFixed(&E::Animation, 1)},
        {{"CAPTION", "CAP"}, SetSetting(&E::CaptionVsbl)},
        {{"UNCAPTION", "UNCAP"}, SetFixed(&E::CaptionVsbl, 0)},
        {{"WINMENU", "MENU"}, SetSetting(&E::MenuVsbl)},
        {{"UNWINMENU", "UNMENU"}, SetFixed(&E::MenuVsbl, 0)},
        {{"LOADPROF", "LOADPRF"}, LoadProfile},
        {{"LOADKEY"}, LoadKeySwitch},
        {{"FORMULA", "F"}, [](const QString& value) { KeypadState[0].Formula = value; }},
        {{"TOP", "T"}, SetFixed(&E::TopWin, 1)},
        {{"BOTTOM", "B"}, SetFixed(&E::TopWin, 0)},
        {{"ICON", "I"}, [](const QString&) { CompanionWindowHooks().ExecuteCommand(kIconCommand); }},
        {{"MEMORY1", "M1"}, SetMemory(0)},
        {{"MEMORY2", "M2"}, SetMemory(1)},
        {{"MEMORY3", "M3"}, SetMemory(2)},
        {{"MEMO1"}, SetMemo(0)},
        {{"MEMO2"}, SetMemo(1)},
        {{"MEMO3"}, SetMemo(2)},
        {{"POSITION", "POS"}, HandlePositionSwitch},
        {{"TOPWIN"}, SetSetting(&E::TopWin)},
        {{"HINTVSBL"}, SetSetting(&E::HintVsbl)},
        {{"MEMOVSBL"}, SetSetting(&E::MemoVsbl)},
        {{"KEYVSBL"}, SetSetting(&E::KeyVsbl)},
        {{"CMAENBL"}, SetSetting(&E::CmaEnbl)},
        {{"AUTOPARENBL"}, SetSetting(&E::AutoParEnbl)},
        {{"SAVE", "S"}, SetSetting(&E::Save)},
        {{"RESTORE", "R"}, SetSetting(&E::Restore)},
        {{"FORMULAVSBL"}, SetSetting(&E::FormulaVsbl)},
        {{"PRIORITY"}, SetSetting(&E::Priority)},
        {{"BEGINPASTE"}, SetSetting(&E::BeginPaste)},
        {{"ENDCOPY"}, SetSetting(&E::EndCopy)},
        {{"EQUALCOPY"}, SetSetting(&E::EqualCopy)},
        {{"CLIPFORM"}, SetSetting(&E::ClipForm)},
        {{"CLIPSIZE"}, SetSetting(&E::ClipSize)},
        {{"SENDQX"}, SetSetting(&E::SendQx)},
        {{"CAPTIONVSBL"}, SetSetting(&E::CaptionVsbl)},
        {{"MENUVSBL"}, SetSetting(&E::MenuVsbl)},
        {{"TAXRATE"}, SetSetting(&E::TaxRate)},
        {{"CONSTANT"}, SetSetting(&E::Constant)},
        {{"SECURITY"}, SetSetting(&E::Security)},
    };
    return rules;
}

}  // namespace

void ParseCommandLine()
{
    // The arguments after the program's own name, joined by blanks (which the parse removes).
    const QStringList arguments = QCoreApplication::arguments();
    ParseCommandLineText(arguments.mid(1).join(u' '));
}

void ParseCommandLineText(const QString& commandLine)
{
    const QString text = platform::UCase(RemoveSpaces_MI(commandLine));
    const QString slash = QStringLiteral("/");
    const QString minus = QStringLiteral("-");
    int pos = FirstSwitchPos(1, text, slash, minus);
    if (pos == 0) {
        if (!text.isEmpty())
            KeypadState[0].Formula = text;
        return;
    }
    if (pos > 1)
        KeypadState[0].Formula = text.left(pos - 1);
    for (;;) {
        const int next = FirstSwitchPos(pos + 1, text, slash, minus);
        if (next == 0) {
            HandleSwitch(text.mid(pos));
            return;
        }
        HandleSwitch(text.mid(pos, next - pos - 1));
        pos = next;
    }
}

void HandleSwitch(const QString& switchText)
{
    const qsizetype equals = switchText.indexOf(u'=');
    QString name = switchText;
    QString value = QStringLiteral("1");
    if (equals > 0) {
        name = switchText.left(equals);
        value = switchText.mid(equals + 1);
    }
    for (const SwitchRule& rule : SwitchRules()) {
        for (const char* candidate : rule.Names) {
            if (candidate != nullptr && name == QLatin1String(candidate)) {
                rule.Apply(value);
                return;
            }
        }
    }
}

void HandlePositionSwitch(const QString& value)
{
    const qsizetype first = value.indexOf(u',');
    if (value.isEmpty() || first < 0)
        return;
    const QString x = value.left(first);
    QString y = value.mid(first + 1);
    QString unit;
    const qsizetype second = y.indexOf(u',');
    if (second >= 0) {
        unit = y.mid(second + 1);
        y = y.left(second);
    }
    const double left = ToDecimal(x).ToDouble();
    const double top = ToDecimal(y).ToDouble();
    MainWindowControl& window = MainWindowPlacement();
    if (unit == u"TWIP") {
        window.SetLeft(left);
        window.SetTop(top);
    } else {
        window.SetLeft(left * TwipsPerPixelX);
        window.SetTop(top * TwipsPerPixelY);
    }
}

int FindSwitchChar(int start, const QString& text, const QString& ch)
{
    if (ch.isEmpty())
        return 0;
    qsizetype pos = text.indexOf(ch, std::max(start, 1) - 1);
    while (pos >= 0) {
        if (!IsValueStartChar(text.mid(pos + 1, 1)))
            return int(pos) + 1;
        pos = text.indexOf(ch, pos + 1);
    }
    return 0;
}

int FirstSwitchPos(int start, const QString& text, const QString& ch1, const QString& ch2)
{
    const int a = FindSwitchChar(start, text, ch1);
    const int b = FindSwitchChar(start, text, ch2);
    if (a == 0)
        return b;
    if (b == 0)
        return a;
    return std::min(a, b);
}

void LoadKeySet(int index, KeySlots& slotsA, KeySlots& slotsB)
{
    ReadKeyTable(QStringLiteral("KEY") + QString::number(index + 1),
                 ProgramFolder_MI() + QStringLiteral("Qxm_key.ini"), slotsA, slotsB);
}

}  // namespace companion
