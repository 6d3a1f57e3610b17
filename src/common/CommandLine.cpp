#include "common/CommandLine.h"

#include <optional>

#include "common/CalcWindow.h"
#include "common/DataFiles.h"
#include "common/IniAccess.h"
#include "common/NumberStrings.h"
#include "common/Settings.h"
#include "common/Startup.h"
#include "common/TextHelpers.h"
#include "common/WindowMetrics.h"
#include "common/services/CalcState.h"
#include "common/services/KeypadServices.h"
#include "common/services/MainWindowServices.h"
#include "common/services/UserFunctionServices.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/FreshStart.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/TextFile.h"

namespace {

QString& CommandLineStore()
{
    static QString text;
    return text;
}

// A fresh start puts the command line back as the program starts with it.
const platform::FreshStart freshCommandLine(CommandLineStore());

const QString kPatternExt = QStringLiteral(".ZPM");
const QChar kQuote = u'"';

// The upper-case working copy, one character for one so that positions match the shown copy.
QString UpperSameLength(const QString& text)
{
    const QString upper = platform::UCase(text);
    if (upper.size() == text.size())
        return upper;
    QString out = text;
    for (int i = 0; i < out.size(); ++i) {
        const QString c = platform::UCase(QString(out.at(i)));
        if (c.size() == 1)
            out[i] = c.at(0);
    }
    return out;
}

// A "number" value: the number of the text rounded to a whole number with halves to even;
// nullopt when it lies outside the 16-bit range.
std::optional<int16_t> NumberValueOf(const QString& value)
{
    const NumberValue n = TextToNumber(value);
    return n.IsDouble ? platform::CIntOf(n.Dbl) : platform::CIntOf(n.Dec);
}

// An "integer" value: the runtime's text-to-integer conversion; nullopt for an empty text, a
// text that is no number, or a value outside the 16-bit range.
std::optional<int16_t> IntegerValueOf(const QString& value)
{
    return platform::CIntOf(value);
}

void SetStartValue(const QString& value)
{
    CalcState& live = CalcStates[0];
    live.RegInp = value;
    live.OprMode = -1;
    live.LastInpMode = QStringLiteral("NUM");
}

bool ApplyFirstPassSwitch(const QString& word, const QString& value)
{
    if (word == u"RESET") {
        ResetSwitch = 1;
        ResetEnvironment();
    } else if (word == u"WINDOW") {
        const auto n = NumberValueOf(value);
        if (!n)
            return false;
        WindowStyle = *n;
    } else if (word == u"TABLET") {
        WindowStyle = 1;
        TouchPanelMode = 1;
    } else if (word == u"DESKTOP") {
        WindowStyle = 0;
    }
    return true;
}

bool ApplySecondPassSwitch(const QString& word, const QString& value)
{
    // Switches that set one entry to a fixed value.
    struct FixedSwitch {
        const char16_t* word;
        int16_t* entry;
        int16_t value;
    };
    const FixedSwitch fixed[] = {
        {u"BIN", &CalcMode, 0},        {u"OCT", &CalcMode, 1},         {u"DEC", &CalcMode, 2},
        {u"HEX", &CalcMode, 3},        {u"TIME", &CalcMode, 4},        {u"FORMULA", &TextMode, 0},
        {u"MFORMULA", &TextMode, 1},   {u"MEMO", &TextMode, 2},        {u"CLIP", &TextMode, 3},
        {u"VAL", &TextMode, 4},        {u"ATOK", &AtokMode, 1},        {u"QUICK", &QuickStart, 1},
        {u"Q", &QuickStart, 1},        {u"ANIMATION", &Animation, 1},  {u"A", &Animation, 1},
        {u"UNTITLE", &TitleVisible, 0}, {u"UNMENU", &MenuVisible, 0},  {u"NOMAXBUTTON", &NoMaxButton, 1},
        {u"TOP", &Top, 1},             {u"T", &Top, 1},                {u"BOTTOM", &Top, 0},
        {u"B", &Top, 0},               {u"BETA", &BetaFlag, 1},        {u"ADVANCED", &AdvancedFlag, 1},
        {u"DESKTOP", &WindowStyle, 0},
    };
    for (const FixedSwitch& s : fixed) {
        if (word == s.word) {
            *s.entry = s.value;
            return true;
        }
    }

    // Switches whose value is a number (rounded) or an integer (converted strictly).
    struct ValueSwitch {
        const char16_t* word;
        int16_t* entry;
        bool integer;
    };
    const ValueSwitch valued[] = {
        {u"WINDOW", &WindowStyle, false}, {u"SKIN", &QxSkin, false},   {u"TITLE", &TitleVisible, false},
        {u"MENU", &MenuVisible, false},   {u"GUEST", &GuestMode, true}, {u"SAVE", &Save, true},
        {u"UP", &BarUp, true},            {u"DOWN", &BarDown, true},    {u"LEFT", &BarLeft, true},
        {u"RIGHT", &BarRight, true},
    };
    for (const ValueSwitch& s : valued) {
        if (word == s.word) {
            const auto n = s.integer ? IntegerValueOf(value) : NumberValueOf(value);
            if (!n)
                return false;
            *s.entry = *n;
            return true;
        }
    }

    if (word == u"TABLET") {
        WindowStyle = 1;
        TouchPanelMode = 1;
    } else if (word == u"RESIZE") {
        const auto n = NumberValueOf(value);
        if (!n)
            return false;
        ResizeDelay = int16_t(ClampText(QString::number(*n), 0, 1000));
    } else if (word == u"SKIN_NO") {
        SkinSizeName = QStringLiteral("XXX");
    } else if (word == u"SKIN_SMALL") {
        SkinSizeName = QStringLiteral("Small");
    } else if (word == u"SKIN_MEDIUM") {
        SkinSizeName = QStringLiteral("Medium");
    } else if (word == u"SKIN_LARGE") {
        SkinSizeName = QStringLiteral("Large");
    } else if (word == u"ALLCLEAR") {
        KeypadHooks().AllClear(0);
    } else if (word == u"VALUE" || word == u"REGINP") {
        SetStartValue(value);
    } else if (word == u"ICON" || word == u"I" || word == u"MINIMIZE") {
        KeypadHooks().RunKeyCommand(114);
    } else if (word == u"MAXIMIZE" || word == u"MAX") {
        if (MainForm)
            MainForm->SetWindowState(platform::StateMaximized);
    } else if (word == u"POSITION" || word == u"POS") {
        ApplyPositionSwitch(value);
    } else {
        // MEMORY1..MEMORY5 and M1..M5 set a memory; any other word is ignored.
        int memory = 0;
        if (word.size() == 7 && word.startsWith(u"MEMORY"))
            memory = word.at(6).unicode() - u'0';
        else if (word.size() == 2 && word.at(0) == u'M')
            memory = word.at(1).unicode() - u'0';
        if (memory >= 1 && memory <= 5)
            CalcStates[0].MemReg[memory - 1] = value;
    }
    return true;
}

}  // namespace

void SetProgramCommandLine(const QString& text)
{
    CommandLineStore() = text;
}

const QString& ProgramCommandLine()
{
    return CommandLineStore();
}

namespace {
QStringList& ArgumentStore()
{
    static QStringList arguments;
    return arguments;
}

// A fresh start puts the arguments back as the program starts with them.
const platform::FreshStart freshArguments(ArgumentStore());
}  // namespace

void SetProgramArguments(const QStringList& arguments)
{
    ArgumentStore() = arguments;
}

const QStringList& ProgramArguments()
{
    return ArgumentStore();
}

bool IsValueStartChar(const QString& ch)
{
    if (ch.size() != 1)
        return false;
    const QChar c = ch[0];
    return (c >= u'0' && c <= u'9') || c == u'.' || c == u'(';
}

int NextSwitchMark(int start, const QString& text, const QString& mark)
{
    int from = start;
    while (from >= 1 && from <= text.size()) {
        const int hit = InStrOutsideQuotes(from, text, mark);
        if (hit == 0)
            return 0;
        if (!IsValueStartChar(text.mid(hit, 1)))
            return hit;
        from = hit + 1;
    }
    return 0;
}

int FindSwitchMark(int start, const QString& text, const QString& mark1, const QString& mark2)
{
    const int a = NextSwitchMark(start, text, mark1);
    const int b = NextSwitchMark(start, text, mark2);
    if (a == 0)
        return b;
    if (b == 0)
        return a;
    return a < b ? a : b;
}

void ProcessCommandLine(int16_t mode)
{
    // The shown copy keeps the letter case; the working copy is upper case. `named` follows the
    // working copy character for character in the original case, so that a pattern file is
    // opened by the name as typed.
    QString shown = mode == 2 ? HandOffText : ProgramCommandLine();
    QString work = UpperSameLength(shown);
    QString named = shown;

    if (work.contains(kPatternExt) && !work.contains(kQuote)) {
        work = kQuote + work + kQuote;
        shown = kQuote + shown + kQuote;
        named = shown;
    }

    if (mode == 2) {
        MainWindowHooks().SetTxtMessageText(shown);
    } else {
        StartCommandLine = shown;
    }

    // Pattern files: each named file replaces the pattern table read before it.
    bool allPatternsTaken = true;
    while (!work.isEmpty() && work.contains(kPatternExt)) {
        const int d = int(work.indexOf(kPatternExt));
        const int f = int(work.lastIndexOf(kQuote, d));
        const int h = int(work.indexOf(kQuote, d));
        if (f < 0 || h < 0) {
            allPatternsTaken = false;
            break;
        }
        // Only a plain file of sane size is read (the read check of every read); anything else
        // counts as a file that cannot be read (a pipe or a device named here would hold up the
        // start, or in a hand-off the running window). The user named the file: it is read
        // whoever owns it, through any link.
        const QString file = named.mid(f + 1, h - f - 1);
        if (ReadTextFile(file, PatternSource, platform::MaxReadFileBytes, platform::FileOwners::Any))
            UserFunctionHooks().PatternSourceReplaced();
        work.remove(f, h - f + 1);
        named.remove(f, h - f + 1);
    }
    if (allPatternsTaken)
        work = UpperSameLength(RemoveSpaces(work));

    if (mode == 2)
        return;

    const int p = FindSwitchMark(1, work);
    if (p == 0 && !work.isEmpty())
        SetStartValue(work);
    else if (p > 1)
        SetStartValue(work.left(p - 1));

    int mark = p;
    while (mark != 0) {
        const int next = FindSwitchMark(mark + 1, work);
        const QString piece = next == 0 ? work.mid(mark) : work.mid(mark, next - mark - 1);
        if (!ApplySwitch(piece, mode))
            return;  // the first failing switch ends the processing
        mark = next;
    }
}

bool ApplySwitch(const QString& piece, int16_t mode)
{
    const int e = int(piece.indexOf(u'=')) + 1;
    QString word;
    QString value;
    if (e > 1) {
        word = platform::StrConv(TrimBlanks(piece.left(e - 1)),
                                 platform::ConvUpperCase | platform::ConvNarrow);
        value = piece.mid(e);
    } else {
        word = piece;
        value = QStringLiteral("1");
    }
    return mode == 1 ? ApplyFirstPassSwitch(word, value) : ApplySecondPassSwitch(word, value);
}

void ApplyPositionSwitch(const QString& value)
{
    if (value.isEmpty() || !value.contains(u','))
        return;
    const int first = int(value.indexOf(u','));
    const QString x = value.left(first);
    QString y = value.mid(first + 1);
    QString unit;
    const int second = int(y.indexOf(u','));
    if (second >= 0) {
        unit = y.mid(second + 1);
        y = y.left(second);
    }
    if (!MainForm)
        return;
    const double xv = TextToNumber(x).ToDouble();
    const double yv = TextToNumber(y).ToDouble();
    if (unit == u"TWIP") {
        MainForm->SetLeft(float(xv));
        MainForm->SetTop(float(yv));
    } else {
        MainForm->SetLeft(float(xv * TwipsPerPixelX));
        MainForm->SetTop(float(yv * TwipsPerPixelY));
    }
}

QString CommandLineFromArguments(const QStringList& arguments)
{
    QStringList parts;
    for (const QString& argument : arguments) {
        const bool quote = !argument.contains(u'"') &&
                           (argument.contains(u' ') || argument.contains(u'\u3000') ||
                            argument.endsWith(QStringLiteral(".ZPM"), Qt::CaseInsensitive));
        parts << (quote ? u'"' + argument + u'"' : argument);
    }
    return parts.join(u' ');
}
