#pragma once
// The pattern-match table: keys with canned or computed answers, looked up after a calculation
// and in the memo box; repeated lookups of a key rotate through its answers (or draw at random).
#include <QString>
#include <cstdint>

struct PatternAnswer {
    QString AnswerText;       // the answer shown last
    int32_t AnswerIndex = 0;  // the rotation index of the current key
};
// The text answered last ("" restarts the rotation) and the last answer.
extern QString LastPatternKey;
extern PatternAnswer LastPatternAnswer;

// Looks the input up (mode 1: the key is an entry's first field; 0: any quoted field) and shows
// an answer in the message line.
void PatternMatch(const QString& input, int16_t mode);
// The shown form of one field: a quoted text without its quotes, or the value of a formula in
// which "@" stands for the input.
QString EvalPatternAnswer(const QString& input, const QString& field);
// EvalExpression with the entry register put back afterwards.
QString EvalKeepingRegister(const QString& expression, const QString& separator);
