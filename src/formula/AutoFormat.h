#pragma once
// Automatic formatting of the code part of a formula line: operators that cannot stand where
// they are are dropped, numbers are rewritten in their plain form (and grouped when CmaFormula
// is on), and blanks are put around the operators. The input is narrow lower-case text in which
// the multi-character operators stand as operator tokens and no comment is left.
#include <QString>
#include <cstdint>

// The formatted code part (1+2*(3-4) -> "1 + 2 * (3 - 4)"). A failure records
// "自動整形機能でエラーが起きました。" and the line comes back as far as it got.
QString AutoFormatLine(const QString& text);
// Every number run of the text rewritten; `grouping` is the value of CmaFormula.
QString FormatLineNumbers(const QString& text, int16_t grouping);
// One number run rewritten; `kind` is the number base in CalcMode numbering (0 base 2, 1 octal,
// 2 decimal, 3 hexadecimal) and may change (a decimal run with a leading zero becomes octal
// while Oct_Flag is 1).
QString FormatNumberRun(const QString& run, int16_t grouping, int16_t& kind);
// 1 for "(" or ")", else 0.
int16_t IsBracket(const QString& ch);
