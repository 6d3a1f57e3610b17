#pragma once
// Small text, flag and line helpers shared by the whole program. Positions in a text are
// 1-based, caret offsets 0-based (offset k lies before the character at position k + 1), a line
// break is CR LF (a lone CR or LF is an ordinary character), and byte lengths are those of the
// Japanese double-byte code page.
#include <QString>
#include <QStringView>
#include <cstdint>
#include <span>

// The line break of every text the program handles.
inline const QString kCrLf = QStringLiteral("\r\n");

// The runtime's Trim: removes blanks (U+0020 only, not tabs or full-width blanks) from both
// ends. LTrimBlanks and RTrimBlanks remove them from the start or from the end only.
QString TrimBlanks(const QString& text);
QString LTrimBlanks(const QString& text);
QString RTrimBlanks(const QString& text);
// The text with every CR or LF that is not part of a CR LF pair removed (the text repair of the
// editors' menus).
QString RepairLineBreaks(const QString& text);

// ---- Flags and small numbers ----

// 0 becomes 1, any other value 0.
void ToggleFlag(int16_t& flag);
// 1 when the flag is 0, else 0.
int16_t NotFlag(int16_t flag);
// 1 when the flag is non-zero, else 0.
int16_t FlagToBit(int16_t flag);
// True when the value is not 0.
bool VarToBool(double value);
// "○" for a non-zero flag, "×" for 0.
QString MarkText(int16_t flag);

// Steps a value up by one inside low..high: when low <= value < high it grows by one; otherwise
// it becomes low when wrap is 1 and stays when wrap is anything else (so high wraps to low).
template <typename T>
void StepUpWrap(T& value, double low, double high, int16_t wrap)
{
    const double v = static_cast<double>(value);
    if (low <= v && v < high)
        value = static_cast<T>(value + 1);
    else if (wrap == 1)
        value = static_cast<T>(low);
}
// Steps down by one inside low..high: when low < value <= high it shrinks by one; otherwise it
// becomes high when wrap is 1 and stays when wrap is anything else.
void StepDownWrap(int16_t& value, int16_t low, int16_t high, int16_t wrap);

// The number of a text rounded to a whole number (halves to even) and held inside low..high;
// 0 when it cannot be taken as a 32-bit integer.
int32_t ClampText(const QString& text, int32_t low, int32_t high);
// A random whole number from low to high (the generator is reseeded from the clock on every
// call); 0 on an error.
double RandomInt(double low, double high);
// The tolerance of a number of decimal places: 0 for 0, 0.1 for 1, 10^-digits for more; 8 for
// a negative count.
double ToleranceFromDigits(int16_t digits);
// The code-page code of the first character (negative for a double-byte one); 0 for "".
int16_t SafeAsc(const QString& text);
// The leading numeric prefix of a text as a double (the runtime's Val); 0 when there is none
// or it cannot be read.
double SafeVal(const QString& text);

// ---- Byte and character width ----

// The longest leading part of the text whose byte length is at most n; "" for n <= 0.
QString LeftByBytes(const QString& text, int32_t n);
// Fills the text with blanks to `width` bytes: after it for side "R", before it for "L"; any
// other side, or a text of that width or longer, comes back unchanged (never cut).
QString PadToBytes(const QString& text, int16_t width, const QString& side);
// Digits, Latin letters, "\", "$", the blank and "-" as full-width characters; the rest as is.
QString ToFullWidth(const QString& text);
// The runtime's string conversion by `mode` (1 upper, 2 lower, 3 proper, 4 wide, 8 narrow,
// 16 katakana, 32 hiragana, sums combine). With a non-zero flag the empty text gives "" and mode
// 10 means: wide, then every character narrow again when that is printable ASCII (32..126).
QString ConvertWidth(const QString& text, int16_t mode, int16_t flag);
// Writes the text as code-page bytes from the first element of `bytes` on (index 1 of a font
// record's face-name array), stopping once 29 bytes or more are written, then a zero byte.
void StrToBytes(std::span<uint8_t> bytes, const QString& text);
// The bytes as text: decoded from the code page with convert 1, else each pair of bytes as one
// UTF-16 character; then trimmed of blanks and cut before the first zero character.
QString BytesToStr(std::span<const uint8_t> bytes, int16_t convert);

// ---- Searching outside comments and quotes ----

// The first occurrence of `find` at or after `start` that does not lie in a comment (after a
// "'" that stands outside double quotes on the hit's own line); 0 when there is none.
int32_t InStrCode(int32_t start, QStringView text, QStringView find);
// The first occurrence of `find` at or after `start` with an even number of double quotes
// before it; 0 when there is none.
int32_t InStrOutsideQuotes(int32_t start, QStringView text, QStringView find);

// ---- Lines and fields ----

// The position of the (n + 1)-th occurrence of `find` at or after `start` (occurrences may
// overlap); 0 when there are fewer, n is negative, a text is empty or `find` is the longer.
int32_t FindNth(int32_t start, const QString& text, const QString& find, int32_t n);
// The number of (possibly overlapping) occurrences of the separator in the text.
int32_t CountSeparators(const QString& text, const QString& separator);
// Takes the first field off a separated list (a separator inside double quotes does not split)
// and returns it; the list keeps what follows the separator.
QString PopField(QString& list, const QString& separator);
// Removes CR LF pairs from the end of the text.
QString TrimTrailingNewlines(const QString& text);
// The text without its last line (the part after the last CR LF), ending in exactly one CR LF.
QString RemoveLastLine(const QString& text);
// 1 + the number of CR LF pairs.
int32_t CountLines(const QString& text);
// The caret offset of the start of a 1-based line; the text length for a line beyond the last.
int32_t LineStartOffset(int32_t line, const QString& text);
// The text of the line that holds the caret offset, without its CR LF.
QString LineAtOffset(int32_t offset, const QString& text);
// The number of half-width blanks at the start of the text.
int32_t LeadingBlanks(const QString& text);
// The leading blanks of the line that holds the offset.
int32_t LineIndentAt(int32_t offset, const QString& text);
// The length of the line that holds the offset, without its CR LF.
int32_t LineLengthAt(int32_t offset, const QString& text);
// The 1-based column of the caret offset in its line.
int32_t ColumnAtOffset(int32_t offset, const QString& text);
// The 1-based number of the line that holds the caret offset.
int32_t LineNumberAt(int32_t offset, const QString& text);
