#pragma once
// What every built-in function of the formula engine shares: the record of one call (the
// normalised name, the cleaned argument list, the single-argument value, the usage text), the
// argument checks with their messages, the checked double arithmetic and the two result forms.
// Only the built-in functions and CallFunction use this header.
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/NumberStrings.h"

// One call of a built-in function.
struct BuiltinCall {
    QString Name;       // narrow lower case, scope prefix removed
    QString List;       // the cleaned argument list
    QString Separator;  // "," or ";"
    double X = 0.0;     // the list read as one number; 0.0 when it holds a separator
    QString Usage;      // appended to the argument messages where the function says so

    bool IsEmpty() const { return List.isEmpty(); }
    // The number of arguments: separators in the cleaned list plus one.
    int32_t Count() const;
    // The display name of the function (the catalogue's form when it lists the name).
    QString DisplayName() const;
};

// A built-in function: the result text, "?" after an error, or a thrown BuiltinFailure.
using BuiltinRoutine = QString (*)(BuiltinCall& call);

struct BuiltinEntry {
    const char16_t* Name;  // as compared: narrow lower case
    BuiltinRoutine Routine;
};

// The tables of the three groups, in the order the functions are looked up.
const std::vector<BuiltinEntry>& ArithmeticBuiltins();
const std::vector<BuiltinEntry>& MathBuiltins();
const std::vector<BuiltinEntry>& FinanceBuiltins();

// A run-time failure inside a built-in function (overflow, division by zero, a domain error of
// a mathematical routine, an integer conversion out of range). CallFunction catches it and
// reports the calculation error; it never leaves CallFunction.
struct BuiltinFailure {};
[[noreturn]] void FailBuiltin();

// ---- Argument checks: each records its message and gives "?" ----

// "関数[name]" followed by the ending and, with usage, the usage text.
QString FunctionMessage(const QString& name, const QString& ending);
QString NoArguments(const BuiltinCall& call, bool usage);
QString TooFewArguments(const BuiltinCall& call, bool usage);
QString TooManyArguments(const BuiltinCall& call, bool usage);
QString NegativeArgument(const BuiltinCall& call);

// The usual checks of a function that takes `least` to `most` arguments: the empty list, then
// the count. Gives the message's "?" on failure, or nullopt when the call may go on.
std::optional<QString> CheckArguments(const BuiltinCall& call, int32_t least, int32_t most,
                                      bool usage);

// ---- Reading arguments ----

// All fields of the cleaned list in order, each through TextToNumber.
std::vector<NumberValue> ReadNumbers(const BuiltinCall& call);
// The same as doubles.
std::vector<double> ReadDoubles(const BuiltinCall& call);

// ---- Checked double arithmetic: a result that is not finite fails the call ----

double Checked(double value);
double Add(double a, double b);
double Sub(double a, double b);
double Mul(double a, double b);
double Div(double a, double b);  // also fails for a zero divisor
double Power(double base, double exponent);
double SquareRoot(double value);  // fails for a negative value
double NaturalLog(double value);  // fails for zero and below
double Exponential(double value);
// The value rounded half to even to a 32-bit or 16-bit signed integer; fails out of range.
int32_t ToLong(double value);
int16_t ToInt(double value);
// The value rounded half to even to a whole number.
double RoundHalfEven(double value);

// ---- Result forms ----

// Number form: the runtime's number text without its leading blank (".5", "1E+20").
QString NumberForm(double value);
// Plain form: the same digits with a zero before the point ("0.5").
QString PlainForm(double value);

// π as text (28 decimals) and as a double.
inline const QString PiText = QStringLiteral("3.1415926535897932384626433832");
double PiValue();
