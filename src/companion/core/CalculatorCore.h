#pragma once
// The companion's keypad logic on KeypadState[0]: number entry, operators and "=", which extend
// the formula and evaluate it as a whole, constant calculation, the formula history, backspace,
// sign and brackets, clear and all clear, three memories, tax keys and a one-step undo.
#include <QString>
#include <cstdint>

#include "companion/core/CompanionSettings.h"

namespace companion {

// 1 while the window's timer is to put the formula back into the box after a history choice.
extern int16_t FormulaRestorePending;

// "=" 0, "+" 1, "-" 2, "*" 3, "/" 4, "\" 5, "%" 6, "^" 7; anything else 0.
int16_t OperatorCode(const QString& op);
// The symbol of a code 0..7, "" for any other code.
QString OperatorSymbol(int16_t code);

// The formula as the keypad evaluates it: EvaluateFormula of FormatFormula of the text.
QString CalcFormulaText(const QString& text);

void SnapshotUndo();
void SwapUndo(KeypadStateRecord& current, KeypadStateRecord& undo);
bool IsInputFull(const KeypadStateRecord& record, const QString& typed);

void EnterDigits(const QString& digits);
void EnterDecimalPoint();
void EnterOperator(const QString& op);
void EnterFormulaOperator(const QString& op);
void InsertIntoFormula(const QString& text);
void EnterSignOrParen(const QString& key);
void NegateText(QString& value);
void BackSpaceEntry();
void DropLastDigit();
void ClearEntry();
void ResetRegisters(int16_t show = 1);
// ALLCLEAR: ends a constant calculation, then resets the registers.
void AllClear();
void AddFormulaHistory();

void RecallMemory(int n);
void AddToMemory(int n, const QString& sign);
void ClearMemorySlot(int n);
void ClearAllMemories();

// The tax of kind 0 (contained), 1 (on the value), 2 (value with tax) or 3 (value without tax)
// at rate percent, written back into the value.
void ComputeTax(int kind, QString& value, int16_t rate);
void EnterTax(int kind, int16_t rate);

void RecallFormula();

}  // namespace companion
