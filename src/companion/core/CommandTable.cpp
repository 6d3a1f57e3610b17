/*
 * Holds the constant command table and converts key assignments between their text form and pairs
 * of shift code and key code. Reading runs from ReadKeyTable through ParseKeyPair to the name
 * parsers, and writing runs from WriteKeyTable through KeyPairText to the functions that name
 * codes. The command index ties everything together: it selects the row in CommandTable and the
 * element in both slot arrays, and the grouped list refers to commands by it. The parsers compare
 * upper-cased text, so mixed-case names written out are read back to the same codes.
 */
#include "companion/core/CommandTable.h"

#include "common/IniAccess.h"
#include "companion/core/CompanionSettings.h"
#include "platform/runtime/FreshStart.h"

namespace companion {

// Both arrays start with {0, 0} in each element. The functions below work on the arrays handed to
// them, so a caller can edit a separate pair without changing these.
KeySlots KeyAssignA;
KeySlots KeyAssignB;

// A fresh start puts these back as the program starts with them.
static const platform::FreshStart fresh(KeyAssignA, KeyAssignB);

// The row number is the command index, so moving a row also shifts the meaning of kGroupedOrder
// and of the slot arrays. The default keys stand here twice: ReadKeyTable uses the text and
// ResetKeyTable the number pairs, so both must change together. For example "SFT+ADD TADD" parses
// to {1, 187} and {0, 107}. The last number is the inverse of kGroupedOrder: ADD is command 12
// with position 16, and kGroupedOrder[16] is 12.
const std::array<CommandInfo, CommandCount> CommandTable = {{
    {"ZERO", u"０入力", "0 T0", {0, 48}, {0, 96}, 0},  // 0
    {"ONE", u"１入力", "1 T1", {0, 49}, {0, 97}, 1},  // 1
    {"TWO", u"２入力", "2 T2", {0, 50}, {0, 98}, 2},  // 2
    {"THREE", u"３入力", "3 T3", {0, 51}, {0, 99}, 3},  // 3
    {"FOUR", u"４入力", "4 T4", {0, 52}, {0, 100}, 4},  // 4
    {"FIVE", u"５入力", "5 T5", {0, 53}, {0, 101}, 5},  // 5
    {"SIX", u"６入力", "6 T6", {0, 54}, {0, 102}, 6},  // 6
    {"SEVEN", u"７入力", "7 T7", {0, 55}, {0, 103}, 7},  // 7
    {"EIGHT", u"８入力", "8 T8", {0, 56}, {0, 104}, 8},  // 8
    {"NINE", u"９入力", "9 T9", {0, 57}, {0, 105}, 9},  // 9
    {"ALLCLEAR", u"オールクリア", "HOME CTRL+Y", {0, 36}, {2, 89}, 25},  // 10
    {"CLEAR", u"クリア", "END Y", {0, 35}, {0, 89}, 26},  // 11
    {"ADD", u"加算｢+｣", "SFT+ADD TADD", {1, 187}, {0, 107}, 16},  // 12
    {"SUBTRACT", u"減算｢-｣", "SUB TSUB", {0, 189}, {0, 109}, 17},  // 13
    {"MULTIPLY", u"乗算｢*｣", "SFT+MUL TMUL", {1, 186}, {0, 106}, 18},  // 14
    {"DIVIDE", u"除算｢/｣", "DIV TDIV", {0, 191}, {0, 111}, 19},  // 15
    {"EQUAL0", u"イコール０", "TEQU SFT+SUB", {0, 146}, {1, 189}, 23},  // 16
    {"EQUAL1", u"イコール１", "ENTER CTRL+M", {0, 13}, {2, 77}, 24},  // 17
    {"DECIMAL", u"小数点", "TDEC DEC", {0, 110}, {0, 190}, 14},  // 18
    {"SIGNFLAG", u"符号反転", "S", {0, 83}, {0, 0}, 15},  // 19
    {"COPY", u"コピー", "CTRL+C SFT+DEL", {2, 67}, {1, 46}, 29},  // 20
    {"PASTE", u"貼り付け", "CTRL+P SFT+INS", {2, 80}, {1, 45}, 30},  // 21
    {"TOPWIN", u"常時トップ", "T", {0, 84}, {0, 0}, 63},  // 22
    {"ICON", u"アイコン化", "I", {0, 73}, {0, 0}, 64},  // 23
    {"OFF", u"終了", "SFT+ESC", {1, 27}, {0, 0}, 68},  // 24
    {"ZOLVECALC", u"ｿﾞﾙﾍﾞ電卓起動", "F", {0, 70}, {0, 0}, 65},  // 25
    {"UNDO", u"アンドゥ", "U", {0, 85}, {0, 0}, 31},  // 26
    {"HELP", u"ヘルプ", "H", {0, 72}, {0, 0}, 33},  // 27
    {"CLEARMEMORY", u"クリアメモリ", "SFT+HOME", {1, 36}, {0, 0}, 27},  // 28
    {"MEMORY1", u"メモリ１", "F1 CTRL+T1", {0, 112}, {2, 97}, 44},  // 29
    {"MEMORY2", u"メモリ２", "F2 CTRL+T2", {0, 113}, {2, 98}, 45},  // 30
    {"MEMORY3", u"メモリ３", "F3 CTRL+T3", {0, 114}, {2, 99}, 46},  // 31
    {"CHANGE", u"裏画面切替", "ALT+ALT", {4, 18}, {0, 0}, 66},  // 32
    {"MEMO1", u"メモ１", "CTRL+F1 CA+T1", {2, 112}, {6, 97}, 56},  // 33
    {"MEMO2", u"メモ２", "CTRL+F2 CA+T2", {2, 113}, {6, 98}, 57},  // 34
    {"MEMO3", u"メモ３", "CTRL+F3 CA+T3", {2, 114}, {6, 99}, 58},  // 35
    {"BACK", u"バッククリア", "BS CTRL+H", {0, 8}, {2, 72}, 28},  // 36
    {"ENVIRONMENT", u"環境設定", "SFT+E", {1, 69}, {0, 0}, 32},  // 37
    {"SETKEY", u"ｷｰｶｽﾀﾏｲｽﾞ", "SFT+K", {1, 75}, {0, 0}, 34},  // 38
    {"SETTOOLBAR", u"ﾂｰﾙﾊﾞｰｶｽﾀﾏｲｽﾞ", "SFT+T", {1, 84}, {0, 0}, 35},  // 39
    {"INPUTMODE", u"入力モード切替", "CTRL+T0", {2, 96}, {0, 0}, 43},  // 40
    {"LEFTPAREN", u"括弧左入力", "SFT+8 CTRL+T4", {1, 56}, {2, 100}, 12},  // 41
    {"RIGHTPAREN", u"括弧右入力", "SFT+9 CTRL+T6", {1, 57}, {2, 102}, 13},  // 42
    {"SENTER", u"画面中央", "CTRL+ENTER", {2, 13}, {0, 0}, 67},  // 43
    {"SCRUP", u"カーソル上", "UP CTRL+E", {0, 38}, {2, 69}, 37},  // 44
    {"SCRDOWN", u"カーソル下", "DOWN CTRL+X", {0, 40}, {2, 88}, 38},  // 45
    {"SCRLEFT", u"カーソル左", "LEFT CTRL+S", {0, 37}, {2, 83}, 39},  // 46
    {"SCRRIGHT", u"カーソル右", "RIGHT CTRL+D", {0, 39}, {2, 68}, 40},  // 47
    {"PAGEUP", u"ページ上", "PAGEUP CTRL+Q", {0, 33}, {2, 81}, 41},  // 48
    {"PAGEDOWN", u"ページ下", "PAGEDOWN CTRL+Z", {0, 34}, {2, 90}, 42},  // 49
    {"CLEARMEMORY1", u"メモリクリア１", "SFT+F1 SFT+1", {1, 112}, {1, 49}, 47},  // 50
    {"CLEARMEMORY2", u"メモリクリア２", "SFT+F2 SFT+2", {1, 113}, {1, 50}, 48},  // 51
    {"CLEARMEMORY3", u"メモリクリア３", "SFT+F3 SFT+3", {1, 114}, {1, 51}, 49},  // 52
    {"ADDMEMORY1", u"メモリ１＋", "SC+F1 SC+1", {3, 112}, {3, 49}, 50},  // 53
    {"ADDMEMORY2", u"メモリ２＋", "SC+F2 SC+2", {3, 113}, {3, 50}, 51},  // 54
    {"ADDMEMORY3", u"メモリ３＋", "SC+F3 SC+3", {3, 114}, {3, 51}, 52},  // 55
    {"SUBMEMORY1", u"メモリ１－", "SA+F1 SA+1", {5, 112}, {5, 49}, 53},  // 56
    {"SUBMEMORY2", u"メモリ２－", "SA+F2 SA+2", {5, 113}, {5, 50}, 54},  // 57
    {"SUBMEMORY3", u"メモリ３－", "SA+F3 SA+3", {5, 114}, {5, 51}, 55},  // 58
    {"ZERO2", u"００入力", "F9 SA+0", {0, 120}, {5, 48}, 10},  // 59
    {"ZERO3", u"０００入力", "F10 SC+0", {0, 121}, {3, 48}, 11},  // 60
    {"EXPONENT", u"指数演算｢^｣", "^ CTRL+TMUL", {0, 222}, {2, 106}, 20},  // 61
    {"INTDIVIDE", u"整数除算｢\\｣", "\\ CTRL+TDIV", {0, 220}, {2, 111}, 21},  // 62
    {"MOD", u"剰余演算｢%｣", "SFT+5 CTRL+TSUB", {1, 53}, {2, 109}, 22},  // 63
    {"INTAX", u"消費税｢内｣", "F5", {0, 116}, {0, 0}, 59},  // 64
    {"OUTTAX", u"消費税｢外｣", "F6", {0, 117}, {0, 0}, 60},  // 65
    {"BETAX", u"消費税｢込｣", "F7", {0, 118}, {0, 0}, 61},  // 66
    {"AFTAX", u"消費税｢引｣", "F8", {0, 119}, {0, 0}, 62},  // 67
    {"SECURITY", u"ｾｷｭﾘﾃｨﾁｪｯｸ", "SFT+S", {1, 83}, {0, 0}, 36},  // 68

}};

namespace {

// The grouped list order: command indexes by position, and where each group starts.
constexpr std::array<int16_t, CommandCount> kGroupedOrder = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  59, 60, 41, 42, 18, 19,  // 入力
    12, 13, 14, 15, 61, 62, 63, 16, 17,                              // 演算子
    10, 11, 28, 36, 20, 21, 26,                                      // 編集
    37, 27, 38, 39, 68,                                              // ﾒﾆｭｰﾎﾞｯｸｽ
    44, 45, 46, 47, 48, 49, 40,                                      // 移動
    29, 30, 31, 50, 51, 52, 53, 54, 55, 56, 57, 58,                  // メモリ
    33, 34, 35, 64, 65, 66, 67, 22, 23, 25, 32, 43, 24,              // その他
};

// A run of positions in the grouped list, which ends just before the First of the next entry.
struct GroupRange {
    // A list position, not a command index.
    int First;
    const char16_t* Label;
};
// The entries must stay in ascending order and begin at 0 for CommandGroupLabel to work. Each
// First follows from the row lengths of kGroupedOrder: 16 input commands put the operators at 16,
// and 9 operators put the next group at 25.
constexpr std::array<GroupRange, 7> kGroups = {{
    {0, u"入力"},
    {16, u"演算子"},
    {25, u"編集"},
    {32, u"ﾒﾆｭｰﾎﾞｯｸｽ"},
    {37, u"移動"},
    {44, u"メモリ"},
    {56, u"その他"},
}};

// Key names: the written name of a code and the spellings accepted when reading.
struct KeyName {
    int16_t Code;
    // Must equal one of the Read spellings once upper-cased, otherwise a saved key would not be
    // recognised when read again.
    const char16_t* Written;
    // Upper case, because ParseKeyName upper-cases its input before comparing; nullptr marks an
    // unused second spelling.
    std::array<const char16_t*, 2> Read;
};
// Holds the keys that the arithmetic rules of ParseKeyName and KeyCodeName do not cover. F10 to
// F12 are here because those rules handle a single digit after the F.
constexpr std::array<KeyName, 41> kKeyNames = {{
    {8, u"BackSpace", {u"BS", u"BACKSPACE"}},
    {9, u"Tab", {u"TAB", nullptr}},
    {13, u"Enter", {u"ENTER", u"RETURN"}},
    {16, u"Shift", {u"SHIFT", nullptr}},
    {17, u"Ctrl", {u"CTRL", nullptr}},
    {18, u"Alt", {u"ALT", u"GRPH"}},
    {27, u"Esc", {u"ESC", nullptr}},
    {32, u"Space", {u"SPACE", nullptr}},
    {33, u"PageUp", {u"PAGEUP", u"ROLLDOWN"}},
    {34, u"PageDown", {u"PAGEDOWN", u"ROLLUP"}},
    {35, u"End", {u"END", u"HELP"}},
    {36, u"Home", {u"HOME", nullptr}},
    {37, u"←", {u"LEFT", u"←"}},
    {38, u"↑", {u"UP", u"↑"}},
    {39, u"→", {u"RIGHT", u"→"}},
    {40, u"↓", {u"DOWN", u"↓"}},
    {45, u"Ins", {u"INS", nullptr}},
    {46, u"Del", {u"DEL", nullptr}},
    {106, u"TMul", {u"TMUL", nullptr}},
    {107, u"TAdd", {u"TADD", nullptr}},
    {108, u"TCma", {u"TCMA", nullptr}},
    {109, u"TSub", {u"TSUB", nullptr}},
    {110, u"TDec", {u"TDEC", nullptr}},
    {111, u"TDiv", {u"TDIV", nullptr}},
    {121, u"F10", {u"F10", nullptr}},
    {122, u"F11", {u"F11", nullptr}},
    {123, u"F12", {u"F12", nullptr}},
    {144, u"NumLock", {u"NUMLOCK", nullptr}},
    {146, u"TEqu", {u"TEQU", nullptr}},
    {186, u"Mul", {u"MUL", nullptr}},
    {187, u"Add", {u"ADD", nullptr}},
    {188, u"Cma", {u"CMA", nullptr}},
    {189, u"Sub", {u"SUB", nullptr}},
    {190, u"Dec", {u"DEC", nullptr}},
    {191, u"Div", {u"DIV", nullptr}},
    {192, u"(@)", {u"(@)", nullptr}},
    {219, u"([)", {u"([)", nullptr}},
    {220, u"\\", {u"\\", u"YEN"}},
    {221, u"(])", {u"(])", nullptr}},
    {222, u"^", {u"^", u"EXPONENT"}},
    {226, u"(\\)", {u"(\\)", nullptr}},
}};

// Modifier prefixes by shift code 0..7: the written prefix and the reading spellings.
struct ShiftName {
    // Ends in "+", the character at which ParseKeyPart separates the modifier from the key.
    const char16_t* Written;
    std::array<const char16_t*, 2> Read;
};
// The array position is the sum of the modifier bits, so the order is fixed: Shift 1 plus Alt 4 is
// entry 5, "SA+".
constexpr std::array<ShiftName, 8> kShiftNames = {{
    {u"", {u"NO", nullptr}},
    {u"Shift+", {u"SHIFT", u"SFT"}},
    {u"Ctrl+", {u"CTRL", nullptr}},
    {u"SC+", {u"SC", nullptr}},
    {u"Alt+", {u"ALT", u"GRPH"}},
    {u"SA+", {u"SA", nullptr}},
    {u"CA+", {u"CA", nullptr}},
    {u"SCA+", {u"SCA", nullptr}},
}};

// Also serves for list positions, which have the same range 0 to 68.
bool ValidCommand(int command)
{
    return command >= 0 && command < CommandCount;
}

// An empty slot {0, 0} gives an empty text, as neither part has a name; {1, 187} gives
// "Shift+Add".
QString SlotText(const KeyAssign& slot)
{
    return ShiftPrefix(slot.Shift) + KeyCodeName(slot.KeyCode);
}

// Turns one key text into a slot: "CTRL+F1" is cut at the first plus into shift 2 and key 112.
KeyAssign ParseKeyPart(const QString& part)
{
    const qsizetype plus = part.indexOf(u'+');
    // Text that ends in a plus has no key after it and is looked up whole; "SFT+" matches no name
    // and gives {0, 0}.
    if (plus >= 0 && !part.endsWith(u'+'))
        return {ParseShiftName(part.left(plus)), ParseKeyName(part.mid(plus + 1))};
    return {0, ParseKeyName(part)};
}

}  // namespace

// Tries single characters, then the short F and T names, then the table. The result 0 means no
// key, the same value an empty slot holds.
int16_t ParseKeyName(const QString& text)
{
    const QString name = text.toUpper();
    if (name.isEmpty())
        return 0;
    // Letters and digits have their own character code as key code. Other single characters, such
    // as "^", go on to the table.
    if (name.size() == 1) {
        const char16_t c = name[0].unicode();
        if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
            return int16_t(c);
    }
    // F1 to F9: the character "1" is 49, and 49 + 63 = 112, the code of F1.
    if (name.size() == 2 && name[0] == u'F')
        return int16_t(name[1].unicode() + 63);
    // Keypad digits T0 to T9: the character "0" is 48, and 48 + 48 = 96, the code of T0.
    if (name.size() == 2 && name[0] == u'T')
        return int16_t(name[1].unicode() + 48);
    for (const KeyName& key : kKeyNames) {
        for (const char16_t* spelling : key.Read) {
            if (spelling != nullptr && name == QStringView(spelling))
                return key.Code;
        }
    }
    return 0;
}

// An unknown modifier gives 0, the same as none.
int16_t ParseShiftName(const QString& text)
{
    const QString name = text.toUpper();
    // Starts at 1 because entry 0 would give the fallback result anyway. Combined modifiers are
    // one word, so "SC" gives 3.
    for (int shift = 1; shift < int(kShiftNames.size()); ++shift) {
        for (const char16_t* spelling : kShiftNames[shift].Read) {
            if (spelling != nullptr && name == QStringView(spelling))
                return int16_t(shift);
        }
    }
    return 0;
}

// The reverse of ParseKeyName; a code without a name, 0 included, gives an empty text.
QString KeyCodeName(int16_t keyCode)
{
    if ((keyCode >= 48 && keyCode <= 90))
        return QString(QChar(char16_t(keyCode)));
    // For example 98 gives "T2".
    if (keyCode >= 96 && keyCode <= 105)
        return QStringLiteral("T") + QChar(char16_t(u'0' + keyCode - 96));
    // Stops at 120, which is F9; F10 has two digits and comes from the table.
    if (keyCode >= 112 && keyCode <= 120)
        return QStringLiteral("F") + QChar(char16_t(u'1' + keyCode - 112));
    for (const KeyName& key : kKeyNames) {
        if (key.Code == keyCode)
            return QString::fromUtf16(key.Written);
    }
    return QString();
}

QString ShiftPrefix(int16_t shift)
{
    // Keeps the array access below within its eight entries; 0 has no prefix.
    if (shift < 1 || shift > 7)
        return QString();
    return QString::fromUtf16(kShiftNames[shift].Written);
}

// Sets both slots of one command from its entry text and leaves the other commands alone.
void ParseKeyPair(const QString& value, int command, KeySlots& slotsA, KeySlots& slotsB)
{
    if (!ValidCommand(command))
        return;
    // Cleared before parsing, so an entry with one key or none leaves no earlier assignment
    // behind.
    slotsA[command] = {};
    slotsB[command] = {};
    if (value.isEmpty())
        return;
    const qsizetype blank = value.indexOf(u' ');
    if (blank >= 0) {
        if (value.endsWith(u' '))
            return;
        // "0 T0" puts {0, 48} into slot A and {0, 96} into slot B.
        slotsA[command] = ParseKeyPart(value.left(blank));
        slotsB[command] = ParseKeyPart(value.mid(blank + 1));
    } else {
        // A single key belongs to slot A, and slot B stays empty.
        slotsA[command] = ParseKeyPart(value);
    }
}

// Writes the longer names: the defaults of ADD become "Shift+Add TAdd", which parse to the same
// codes as "SFT+ADD TADD".
QString KeyPairText(int command, const KeySlots& slotsA, const KeySlots& slotsB)
{
    if (!ValidCommand(command))
        return QStringLiteral(" ");
    return SlotText(slotsA[command]) + u' ' + SlotText(slotsB[command]);
}

// Replaces both arrays completely, since ParseKeyPair clears the slots of each command before it
// fills them.
void ReadKeyTable(const QString& section, const QString& file, KeySlots& slotsA,
                  KeySlots& slotsB)
{
    for (int i = 0; i < CommandCount; ++i) {
        const QString value =
            ReadIniStr_MI(section, QString::fromLatin1(CommandTable[i].Word), file,
                          QString::fromLatin1(CommandTable[i].DefaultValue));
        ParseKeyPair(value, i, slotsA, slotsB);
    }
}

// Commands without keys are written too, so an entry saved earlier is not left standing for them.
void WriteKeyTable(const QString& section, const QString& file, const KeySlots& slotsA,
                   const KeySlots& slotsB)
{
    for (int i = 0; i < CommandCount; ++i)
        WriteIniStr(section, QString::fromLatin1(CommandTable[i].Word), file,
                    KeyPairText(i, slotsA, slotsB));
}

// Copies the number pairs from the table, without parsing text or reading a file.
void ResetKeyTable(KeySlots& slotsA, KeySlots& slotsB)
{
    for (int i = 0; i < CommandCount; ++i) {
        slotsA[i] = CommandTable[i].DefaultA;
        slotsB[i] = CommandTable[i].DefaultB;
    }
}

QString GetKeyText(int command, const KeySlots& slotsA, const KeySlots& slotsB)
{
    if (!ValidCommand(command))
        return QString();
    QString result;
    // Slot A comes before slot B: COPY with its default keys gives "[Ctrl+C][Shift+Del]", and
    // UNDO, with one key, gives "[U]".
    for (const QString& text : {SlotText(slotsA[command]), SlotText(slotsB[command])}) {
        if (!text.isEmpty())
            result += u'[' + text + u']';
    }
    return result;
}

QString GetHintKeyText(int command, const KeySlots& slotsA, const KeySlots& slotsB)
{
    // Compared with exactly 1, so another value such as 2 counts as off here, while MemoHintText
    // takes any non-zero value as on.
    if (EnvSettings.HintVsbl == 1 && EnvSettings.KeyVsbl == 1)
        return GetKeyText(command, slotsA, slotsB);
    return QString();
}

QString MemoHintText(const QString& text)
{
    return EnvSettings.MemoVsbl != 0 ? text : QString();
}

// Fills two parallel arrays. A caller that shows the names must go through indexes to get from a
// row to its command, as the two differ in the grouped order.
void GetCommandList(int16_t mode, std::array<int16_t, CommandCount>& indexes,
                    std::array<QString, CommandCount>& names)
{
    if (mode != 0 && mode != 1)
        return;
    for (int p = 0; p < CommandCount; ++p) {
        // At position 10, mode 1 gives command 10 and mode 0 gives command 59.
        const int16_t command = mode == 1 ? int16_t(p) : kGroupedOrder[p];
        indexes[p] = command;
        names[p] = QString::fromUtf16(CommandTable[command].Name);
    }
}

QString CommandGroupLabel(int position)
{
    if (!ValidCommand(position))
        return QString();
    const char16_t* label = kGroups[0].Label;
    // Runs through all groups without stopping, so the last one that starts at or before the
    // position wins: position 30 passes 0, 16 and 25 and keeps the label of the group at 25.
    for (const GroupRange& group : kGroups) {
        if (position >= group.First)
            label = group.Label;
    }
    return QString::fromUtf16(label);
}

}  // namespace companion
