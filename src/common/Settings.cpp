/*
 * Holds the live settings record and the table that drives its repair and reset. The table is
 * built once, and each row pairs a key with the address of its live entry, its range and its three
 * replacement values. Validation and reset walk the same rows and write through those addresses,
 * so a setting gets both by having a row. Validation belongs after loading, since loading checks
 * nothing.
 */
#include "common/Settings.h"
#include "platform/runtime/FreshStart.h"

// The references and group pointers in Settings.h and the Entry pointers of the table all lead
// into this object, so settings are replaced by copying values into it.
EnvBlockRecord EnvBlock{};
int16_t Repeat = 0;

// A fresh start puts these back as the program starts with them.
static const platform::FreshStart fresh(EnvBlock, Repeat);

namespace {

// One ENVIRONMENT key; the section is the caller's main section.
EnvKey Env(const char* key, int16_t& entry, int16_t def, int16_t low, int16_t high,
           int16_t fallback, int16_t reset)
{
    // Only the address of the entry is kept, so later passes over the table act on the live value.
    // The key pointer is kept as well, so it must be a string that lasts, such as a literal.
    return EnvKey{nullptr, key, &entry, def, low, high, fallback, reset};
}

// A flag whose default, fallback and RESET value are all the same.
EnvKey Flag(const char* key, int16_t& entry, int16_t def)
{
    // A 2 or -1 in a flag that defaults to 0 therefore becomes 0, not 1.
    return Env(key, entry, def, 0, 1, def, def);
}

std::vector<EnvKey> BuildTable()
{
    std::vector<EnvKey> t;
    // 87 ENVIRONMENT keys, 8 CLIPBOARD keys and 7 settings for each of 4 bases: 87 + 8 + 28 = 123.
    // The number only avoids reallocation and does not limit the table.
    t.reserve(123);
    // ENVIRONMENT, in the order the keys are read.
    t.push_back(Flag("BarUp", BarUp, 0));
    t.push_back(Flag("BarDown", BarDown, 1));
    t.push_back(Flag("BarLeft", BarLeft, 0));
    t.push_back(Flag("BarRight", BarRight, 0));
    t.push_back(Flag("BarUpVsbl", BarUpVsbl, 1));
    t.push_back(Flag("BarDownVsbl", BarDownVsbl, 1));
    t.push_back(Flag("BarLeftVsbl", BarLeftVsbl, 1));
    t.push_back(Flag("BarRightVsbl", BarRightVsbl, 1));
    t.push_back(Env("Csr", Csr, 1, 0, 2, 1, 1));
    t.push_back(Flag("Top", Top, 0));
    t.push_back(Flag("Save", Save, 1));
    t.push_back(Flag("Expand", Expand, 0));
    // A rate of 120 fails 0..99 and becomes 10; it is not clipped to 99.
    t.push_back(Env("TaxRate", TaxRate, 10, 0, 99, 10, 10));
    // The limit of 4 keeps a validated CalcMode inside the groups of six it indexes, as in
    // IntOut[CalcMode].
    t.push_back(Env("CalcMode", CalcMode, 2, 0, 4, 2, 2));
    t.push_back(Env("TextMode", TextMode, 0, 0, 4, 0, 0));
    t.push_back(Env("TimeMode", TimeMode, 2, 0, 3, 2, 2));
    t.push_back(Env("MousePointer", MousePointer, 1, 0, 2, 1, 1));
    t.push_back(Env("MouseButton", MouseButton, 2, 0, 11, 2, 2));
    t.push_back(Env("MonitorMode", MonitorMode, 2, 0, 2, 2, 2));
    t.push_back(Env("QxSkin", QxSkin, 0, 0, 9, 0, 0));
    t.push_back(Flag("QxSkinRandom", QxSkinRandom, 0));
    t.push_back(Flag("CmaFormula", CmaFormula, 1));
    t.push_back(Flag("Priority", Priority, 1));
    // A missing KeyRepeat gives 0, but a bad one and RESET give 1.
    t.push_back(Env("KeyRepeat", KeyRepeat, 0, 0, 1, 1, 1));
    t.push_back(Env("Animation", Animation, 0, 0, 3, 0, 0));
    t.push_back(Flag("MF_Return", MF_Return, 0));
    t.push_back(Flag("MemClearFlag", MemClearFlag, 0));
    t.push_back(Flag("FormulaRestore", FormulaRestore, 1));
    t.push_back(Flag("MFormulaRestore", MFormulaRestore, 1));
    t.push_back(Flag("MemoRestore", MemoRestore, 1));
    t.push_back(Flag("MValRestore", MValRestore, 1));
    t.push_back(Flag("AutoRun", AutoRun, 0));
    t.push_back(Flag("MultiRun", MultiRun, 1));
    t.push_back(Flag("BracketRight", BracketRight, 1));
    t.push_back(Flag("PMatchMode", PMatchMode, 1));
    t.push_back(Flag("PMatchEnabled", PMatchEnabled, 1));
    t.push_back(Flag("PMatchRandom", PMatchRandom, 0));
    t.push_back(Flag("UFuncEnabled", UFuncEnabled, 1));
    t.push_back(Flag("MFAutoResult", MFAutoResult, 0));
    t.push_back(Flag("MFSelectMode", MFSelectMode, 0));
    t.push_back(Flag("MFCursorEnd", MFCursorEnd, 0));
    t.push_back(Flag("MFDblToolTip", MFDblToolTip, 0));
    t.push_back(Flag("MFPercentMode", MFPercentMode, 0));
    t.push_back(Flag("EqualCopy", EqualCopy, 0));
    t.push_back(Flag("RegFont", RegFont, 1));
    t.push_back(Flag("QxFocus", QxFocus, 0));
    t.push_back(Env("QxFocusMode", QxFocusMode, 0, 0, 6, 0, 0));
    t.push_back(Flag("ShowFill", ShowFill, 1));
    t.push_back(Flag("EditPosEnd", EditPosEnd, 0));
    t.push_back(Flag("UpperLower", UpperLower, 0));
    t.push_back(Flag("AllReplace", AllReplace, 0));
    t.push_back(Flag("FormulaJoin", FormulaJoin, 0));
    t.push_back(Flag("AutoParEnbl", AutoParEnbl, 0));
    t.push_back(Flag("JoinQuick", JoinQuick, 0));
    t.push_back(Flag("CommentAutoOut", CommentAutoOut, 0));
    t.push_back(Env("OutResult", OutResult, 0, 0, 2, 0, 0));
    // Like KeyRepeat: missing gives 0, bad and RESET give 1.
    t.push_back(Env("DirectInput", DirectInput, 0, 0, 1, 1, 1));
    t.push_back(Flag("OLEDragMode", OLEDragMode, 0));
    t.push_back(Env("AutoCalcMode", AutoCalcMode, 0, 0, 5, 0, 0));
    t.push_back(Flag("MaxButtonMode", MaxButtonMode, 0));
    t.push_back(Env("WindowStyle", WindowStyle, 1, 0, 7, 1, 1));
    t.push_back(Flag("ToolTipVisible", ToolTipVisible, 1));
    t.push_back(Flag("TouchPanelMode", TouchPanelMode, 0));
    t.push_back(Flag("ExponentMode", ExponentMode, 0));
    t.push_back(Flag("KatakanaMode", KatakanaMode, 0));
    t.push_back(Flag("TabMode", TabMode, 0));
    t.push_back(Env("MachineLevel", MachineLevel, 1, 0, 2, 1, 1));
    t.push_back(Env("QualityLevel", QualityLevel, 1, 0, 2, 1, 1));
    t.push_back(Env("FunctionLevel", FunctionLevel, 1, 0, 2, 1, 1));
    t.push_back(Env("IndentNum", IndentNum, 0, 0, 2, 0, 0));
    t.push_back(Env("CheckAnswer", CheckAnswer, 10, 0, 12, 10, 10));
    t.push_back(Env("BarLine", BarLine, 2, 0, 7, 2, 2));
    t.push_back(Env("Contrast", Contrast, 75, 0, 100, 75, 75));
    t.push_back(Env("QxButtonStyle", QxButtonStyle, 0, 0, 7, 0, 0));
    t.push_back(Flag("QxButtonStyleRandom", QxButtonStyleRandom, 0));
    t.push_back(Env("QxFontStyle", QxFontStyle, 0, 0, 16, 0, 0));
    t.push_back(Flag("QxFontStyleRandom", QxFontStyleRandom, 0));
    t.push_back(Flag("Bin_Flag", Bin_Flag, 0));
    t.push_back(Flag("Oct_Flag", Oct_Flag, 0));
    t.push_back(Flag("Hex_Flag", Hex_Flag, 0));
    t.push_back(Flag("Time_Flag", Time_Flag, 1));
    t.push_back(Env("FontTextSize0", FontTextSize0, 0, 0, 4, 0, 0));
    t.push_back(Env("FontTextSize1", FontTextSize1, 0, 0, 4, 0, 0));
    t.push_back(Env("FontTextSize2", FontTextSize2, 0, 0, 4, 0, 0));
    t.push_back(Env("FontTextSize3", FontTextSize3, 0, 0, 4, 0, 0));
    t.push_back(Env("FontTextSize4", FontTextSize4, 0, 0, 4, 0, 0));
    // Repeat lies outside EnvBlock, but the table reaches it by address like the other entries.
    t.push_back(Env("Repeat", Repeat, 0, 0, 9999, 0, 0));

    // CLIPBOARD.
    auto clip = [&](const char* key, int16_t& entry, int16_t def, int16_t high) {
        // The low limit is fixed at 0 and def serves three times, so a ClipHead of 9 goes back to
        // 1, not to 8.
        t.push_back(EnvKey{"CLIPBOARD", key, &entry, def, 0, high, def, def});
    };
    clip("ClipForm", ClipForm, 0, 1);
    clip("ClipSize", ClipSize, 0, 1);
    clip("ClipHead", ClipHead, 1, 8);
    clip("ClipFoot", ClipFoot, 0, 11);
    clip("ClipAddEnbl", ClipAddEnbl, 0, 1);
    clip("ClipSpcEnbl", ClipSpcEnbl, 0, 1);
    clip("ClipSpcMode", ClipSpcMode, 0, 1);
    clip("ClipSpace", ClipSpace, 0, 20);

    // The per-base sections; column 4 (TIME) is never in the file.
    struct Column {
        const char* key;
        // First EnvSlot index of the group; the base is added to it.
        int group;
        // The three arrays are indexed by base, in the same order as the section names below.
        int16_t def[4];
        int16_t low[4];
        int16_t high[4];
    };
    // DecIn and DecOut have both limits 0 outside DEC, so validation forces them to 0 in the other
    // bases.
    static const Column columns[] = {
        {"CmaEnbl", Slot::CmaEnbl, {1, 1, 1, 1}, {0, 0, 0, 0}, {1, 1, 1, 1}},
        {"CmaFig", Slot::CmaFig, {4, 2, 3, 2}, {0, 0, 0, 0}, {12, 12, 12, 12}},
        {"CmaForm", Slot::CmaForm, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 1, 1}},
        {"IntIn", Slot::IntIn, {32, 11, 12, 8}, {1, 1, 1, 1}, {64, 22, 20, 16}},
        {"IntOut", Slot::IntOut, {32, 11, 12, 8}, {1, 1, 1, 1}, {64, 22, 20, 16}},
        {"DecIn", Slot::DecIn, {0, 0, 12, 0}, {0, 0, 0, 0}, {0, 0, 14, 0}},
        {"DecOut", Slot::DecOut, {0, 0, 12, 0}, {0, 0, 0, 0}, {0, 0, 14, 0}},
    };
    static const char* const sections[4] = {"BIN", "OCT", "DEC", "HEX"};
    // With the base as the outer loop, the seven keys of one section stay together.
    for (int base = 0; base < 4; ++base) {
        for (const Column& c : columns) {
            // IntIn in DEC is group 19 + base 2 = EnvSlot[21], with default 12 and range 1 to 20;
            // a 25 there is put back to 12.
            t.push_back(EnvKey{sections[base], c.key, &EnvBlock.EnvSlot[c.group + base],
                               c.def[base], c.low[base], c.high[base], c.def[base], c.def[base]});
        }
    }
    return t;
}

}  // namespace

const std::vector<EnvKey>& EnvKeyTable()
{
    // Built on the first call and shared afterwards. The rows hold addresses, so changed settings
    // do not make it out of date.
    static const std::vector<EnvKey> table = BuildTable();
    return table;
}

void EnsureInRange(int16_t& value, int16_t fallback, int16_t low, int16_t high)
{
    // Both limits are themselves allowed. The fallback is stored unchecked, so callers must pass
    // one that lies within them.
    if (value < low || value > high)
        value = fallback;
}

// Values in range are kept, so a second run changes nothing more.
void ValidateEnvironment()
{
    for (const EnvKey& k : EnvKeyTable())
        EnsureInRange(*k.Entry, k.Fallback, k.Low, k.High);
    // UsbProfile has no row in the table, so the loop does not reach it.
    EnsureInRange(UsbProfile, 0, 0, 1);
}

void ResetEnvironment()
{
    // Takes Reset, not Default, so KeyRepeat and DirectInput end as 1. Entries without a row, such
    // as the TIME column, TitleVisible and BetaFlag, keep their values.
    for (const EnvKey& k : EnvKeyTable())
        *k.Entry = k.Reset;
    UsbProfile = 0;
}
