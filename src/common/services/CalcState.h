#pragma once
// The keypad calculator's register record. The keypad engine owns its meaning; it is declared
// here, beside the settings, because the start-up loads and saves it and the formula engine
// leaves its results in it.
#include <QString>
#include <cstdint>

struct CalcState {
    QString RegInp;             // the entry, in the digits of the current base; "?" after an error
    QString RegMem;             // the accumulator, decimal text
    QString KeyConst;           // constant operand of the extended mode
    QString LastInpMode;        // "NUM", "OPR" or "OFF"
    int16_t LastOprMode = 0;    // operator code the last operator key left (also called PrevOprMode)
    int16_t TrigFunc = 0;       // 0 Sin, 1 Cos, 2 Tan
    QString LastEntry;          // the entry as last typed (also called EntryCopy)
    int16_t OprMode = 0;        // pending operator: -1 none, 0 "=", 1 "+", ...
    int16_t KeyConstOpr = 0;    // operator of the extended-mode constant calculation
    QString MemReg[6];          // memories 1-5 in elements 0-4, decimal text; " " when cleared
    int16_t MemChk[6] = {};     // check marks
    int16_t MemOpr[6] = {};     // operator marks 0-4
    int16_t Link[6] = {};       // link marks 0-2
    QString Memo[6];            // memory labels
    int16_t Angle = 0;          // 0 degrees, 1 radians, 2 grads
    int16_t NumBeforeOpr = 0;
    QString JoinText;           // the formula-join line the keypad builds
    // Kept for the formula engine's runs.
    QString RegResult;          // copy of the last result; "" after an error
    QString WorkText;           // the not yet evaluated rest of a formula run
    int16_t LastOpr = 0;        // the operator last applied, -1 none
};

// Element 0 is the live record, element 1 its undo copy; 2 and 3 are never used.
extern CalcState CalcStates[4];
