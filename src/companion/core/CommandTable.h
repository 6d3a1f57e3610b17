#pragma once
// The companion's 69 commands: their words, display names and default keys, the two key slots
// of every command, and the text notation of keys kept in the settings file (section KEYBOARD)
// and the key-set file (sections KEY1..KEY21).
#include <QString>
#include <array>
#include <cstdint>

namespace companion {

inline constexpr int CommandCount = 69;

// One keyboard key: the modifier bits (1 Shift, 2 Ctrl, 4 Alt) and the Windows virtual-key
// code. {0, 0} is an empty slot.
struct KeyAssign {
    int16_t Shift = 0;
    int16_t KeyCode = 0;
    friend bool operator==(const KeyAssign&, const KeyAssign&) = default;
};

using KeySlots = std::array<KeyAssign, CommandCount>;

// The live key table: slot A and slot B of every command, by command index.
extern KeySlots KeyAssignA;
extern KeySlots KeyAssignB;

// One command of the constant command table.
struct CommandInfo {
    const char* Word;         // the key of its entry in a key section ("ZERO")
    const char16_t* Name;     // the display name ("０入力")
    const char* DefaultValue; // the default keys in key notation ("0 T0")
    KeyAssign DefaultA;
    KeyAssign DefaultB;
    int16_t Position;         // place in the grouped list order
};
extern const std::array<CommandInfo, CommandCount> CommandTable;

// Key notation.
int16_t ParseKeyName(const QString& text);
int16_t ParseShiftName(const QString& text);
QString KeyCodeName(int16_t keyCode);
QString ShiftPrefix(int16_t shift);
void ParseKeyPair(const QString& value, int command, KeySlots& slotsA, KeySlots& slotsB);
QString KeyPairText(int command, const KeySlots& slotsA, const KeySlots& slotsB);

// A whole key table read from, or written to, one section of a profile file.
void ReadKeyTable(const QString& section, const QString& file, KeySlots& slotsA,
                  KeySlots& slotsB);
void WriteKeyTable(const QString& section, const QString& file, const KeySlots& slotsA,
                   const KeySlots& slotsB);
void ResetKeyTable(KeySlots& slotsA, KeySlots& slotsB);

// "[Shift+Add][TAdd]": the texts of the command's two slots in brackets, empty slots left out.
QString GetKeyText(int command, const KeySlots& slotsA, const KeySlots& slotsB);
// GetKeyText while HintVsbl and KeyVsbl are both 1, else "".
QString GetHintKeyText(int command, const KeySlots& slotsA, const KeySlots& slotsB);
// The memo text while MemoVsbl is on, else "".
QString MemoHintText(const QString& text);

// Fills positions 0..68 with command indexes and display names: mode 1 in index order, mode 0
// in the grouped order; any other mode changes nothing.
void GetCommandList(int16_t mode, std::array<int16_t, CommandCount>& indexes,
                    std::array<QString, CommandCount>& names);
// The group label of a position of the grouped order ("入力", "演算子" ...).
QString CommandGroupLabel(int position);

}  // namespace companion
