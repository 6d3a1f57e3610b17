#pragma once
// The calculation drivers: the only way from the formula boxes into the formula engine. A run
// reads the text (or the selection) of a box, cleans it, cuts it into lines and statements,
// evaluates each statement, checks expected answers, stores variables, records the first error
// and finally writes the message line, the registers and the display.
//
// CalcFormulaBox serves the multi-line box TxtMFormula, the variables box TxtMVal and the
// selection of a multi-line box ("," separates arguments, ";" or ":" statements);
// CalcFormulaLine serves the single-line box TxtFormula (";" separates arguments, ":"
// statements, its text is written back in its normalised form).
#include <QString>
#include <QStringList>
#include <cstdint>

#include "common/ControlHelpers.h"  // GetSelText and CaretLineNumber of the boxes

class FormulaBoxAccess;
struct CalcState;

// The run modes.
enum CalcRunMode : int16_t {
    RunPlain = 0,        // an ordinary calculation
    RunSelectAll = 1,    // as 0; with MFSelectMode 1 and no selection the whole text is selected
    RunQuick = 3,        // quick calculation of a selection: the result goes to the tool tip
    RunJoin = 5,         // an operator key while formulas are joined to the keypad
    RunDoubleClick = 7,  // a double click on a formula box
    RunReportFirst = 10, // 10 to 17: a statistics report of kind = mode
    RunReportLast = 17,
};

// The argument separator of the current run: "," (CalcFormulaBox) or ";" (CalcFormulaLine).
extern QString ArgSeparator;

// What a run in report mode collects for the statistics report.
struct LineResultsRecord {
    QStringList Values;  // the values of the evaluated statements (modes 11 to 17, first 10000)
    QString Sum;         // running sum of all values
    int32_t Count = 0;   // number of evaluated statements (not capped)
    QString Minimum;
    QString Maximum;
};
extern LineResultsRecord LineResults;

void CalcFormulaBox(FormulaBoxAccess& box, int16_t mode);
void CalcFormulaLine(FormulaBoxAccess& box, int16_t mode);

// The canonical form of a formula text: operators spaced, numbers rewritten, function names in
// their catalogue spelling, operator words and literal prefixes in their written form.
QString NormalizeFormula(const QString& text);

// Writes "= result" behind the caret line of the box (the result is RegInp of `registers`);
// `onEmptyLine` 1 allows the insertion on an empty caret line.
void AppendLineResult(FormulaBoxAccess& box, const CalcState& registers, int16_t onEmptyLine);
