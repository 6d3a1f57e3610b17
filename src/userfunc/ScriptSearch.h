#pragma once
// Searches that understand the script syntax: a keyword as a whole word outside comments, and
// the parity test of quote counts. The plain searches outside comments and outside quotes
// (InStrCode, InStrOutsideQuotes) are the shared text helpers of common/TextHelpers.h.
// Positions are 1-based; 0 means not found.
#include <QString>
#include <cstdint>

// The position of `keyword` at or after `start` as a whole word (a line start, line end, blank
// or the text's edges on both sides) that does not lie in a "'" comment of its line. The "func"
// of "end func", the "if" of "end if" and "elseif", and the "else" of "elseif" do not count.
int32_t FindKeyword(int32_t start, const QString& text, const QString& keyword);

// 1 when the number is 0 or even, 0 when it is odd or the text is not a number.
int16_t IsEven(const QString& number);
int16_t IsEven(double number);
