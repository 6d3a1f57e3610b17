#pragma once
// Time values: seconds as decimal text, written as time text (1d2h3m4s) for display and entry,
// and the procedures of the TIME keypad.
#include <QString>
#include <cstdint>
#include <optional>

#include "common/NumberStrings.h"

// Time text to seconds as decimal text; "0" for an empty result, "?" on failure.
QString ParseTimeValue(const QString& text);
// Seconds as decimal text to time text by TimeMode; "" for zero, "?" on failure.
QString FormatTimeValue(const QString& text);
// The floor of a / b, and the floor remainder; nullopt on failure.
std::optional<NumberValue> TimeIntDiv(const NumberValue& a, const NumberValue& b);
std::optional<NumberValue> TimeIntMod(const NumberValue& a, const NumberValue& b);

// The four time "=" keys (level 3 days .. 0 seconds).
void TimeEqualsKey(int16_t level);
// Backspace of the TIME keypad.
void TimeBackspaceKey();
// Deletes the last character of an entry and shows it.
void TimeBackspaceEntry(QString& entry);
// A digit key, a number key ("12", "24", "60", "120", "3600") or a unit key ("d", "h", "m",
// "s") of the TIME keypad applied to the entry.
void TimeInputKey(const QString& key);
// The same for one character of pasted text (no redraws of its own).
void TimeInputChar(const QString& key);
