// The frame every function call of a formula shares: the name is normalised and stripped of its
// scope prefix, the user functions get the first chance, the argument list is cleaned, the
// built-in function of that name runs, and its result is finished as number text or its failure
// is reported.
#include <QHash>

#include "common/NumberStrings.h"
#include "common/Settings.h"
#include "common/TextHelpers.h"
#include "common/services/CalcState.h"
#include "common/services/UserFunctionServices.h"
#include "formula/BuiltinSupport.h"
#include "formula/CalcErrors.h"
#include "formula/FunctionCall.h"
#include "formula/OperatorTokens.h"

namespace {

const QString kError = QStringLiteral("?");

enum class Scope { None, BuiltinOnly, UserOnly };

// Removes a scope prefix from the normalised name and tells which scope it names.
Scope StripScopePrefix(QString& name)
{
    struct Prefix {
        const char16_t* Text;
        Scope Kind;
    };
    // Tested in this order; the first that matches is removed.
    static const Prefix kPrefixes[] = {
        {u"g.", Scope::BuiltinOnly},      {u"s.", Scope::BuiltinOnly},
        {u"global.", Scope::BuiltinOnly}, {u"system.", Scope::BuiltinOnly},
        {u"u.", Scope::UserOnly},         {u"l.", Scope::UserOnly},
        {u"local.", Scope::UserOnly},     {u"user.", Scope::UserOnly},
    };
    for (const Prefix& prefix : kPrefixes) {
        const QStringView text(prefix.Text);
        if (name.startsWith(text)) {
            name.remove(0, text.size());
            return prefix.Kind;
        }
    }
    return Scope::None;
}

// The argument list without by-reference marks (x{3} -> 3), cut before its first empty field.
QString CleanArguments(const QString& arguments, const QString& separator)
{
    QString list = arguments;
    QStringList fields;
    for (;;) {
        QString field = PopField(list, separator);
        const qsizetype open = field.indexOf(u'{');
        const qsizetype close = field.indexOf(u'}');
        if (open >= 0 && close >= 0)
            field = field.mid(open + 1, close - open - 1);
        if (field.isEmpty())
            break;
        fields.append(field);
    }
    return fields.join(separator);
}

// True when a field of the cleaned list is the error value.
bool HasFailedArgument(const QString& list, const QString& separator)
{
    QString rest = list;
    while (!rest.isEmpty())
        if (PopField(rest, separator) == kError)
            return true;
    return false;
}

BuiltinRoutine FindBuiltin(const QString& name)
{
    static const QHash<QString, BuiltinRoutine> table = [] {
        QHash<QString, BuiltinRoutine> routines;
        for (const auto* group : {&ArithmeticBuiltins(), &MathBuiltins(), &FinanceBuiltins()})
            for (const BuiltinEntry& entry : *group) {
                const QString key = QString::fromUtf16(entry.Name);
                if (!routines.contains(key))
                    routines.insert(key, entry.Routine);
            }
        return routines;
    }();
    return table.value(name, nullptr);
}

QString NotDefined(const QString& name)
{
    SetCalcError(FunctionMessage(name, QStringLiteral("は定義されていません。")));
    return kError;
}

}  // namespace

QString CallFunction(const QString& arguments, const QString& name, const QString& separator,
                     void* locals, void* resultSlot)
{
    QString args = arguments;
    if (ExponentMode == 1) {
        args.replace(OperatorTokens.ExpPlus, QStringLiteral("e+"));
        args.replace(OperatorTokens.ExpMinus, QStringLiteral("e-"));
    }

    BuiltinCall call;
    call.Name = ConvertWidth(name, 10, 0);
    const Scope scope = StripScopePrefix(call.Name);

    if (scope != Scope::BuiltinOnly && UFuncEnabled == 1) {
        const int16_t found = UserFunctionHooks().CallUserFunction(args, call.Name, separator,
                                                                    locals, resultSlot);
        if (found == 1) {
            // A calling body goes on after a nested call: its errors still belong to it.
            if (CallDepth == 0)
                InUserFun = 0;
            return ExpandExponent(TrimBlanks(CalcStates[0].RegInp), 0);
        }
        if (scope == Scope::UserOnly)
            return NotDefined(name);
    }

    call.Separator = separator;
    call.List = CleanArguments(args, separator);
    if (CountSeparators(call.List, separator) == 0)
        call.X = TextToNumber(ExpandExponent(call.List, 0)).ToDouble();

    const BuiltinRoutine routine = FindBuiltin(call.Name);
    if (routine == nullptr)
        return NotDefined(name);

    // A bare variable whose lookup failed arrives as name{?}: the built-in functions do not
    // compute with it (it would count as 0), the call fails as any failed argument does.
    QString result;
    try {
        result = HasFailedArgument(call.List, separator) ? kError : routine(call);
    } catch (...) {
        // A run-time failure of the function (BuiltinFailure) or anything unexpected.
        result = kError;
    }

    if (result == kError) {
        SetCalcError(FunctionMessage(call.DisplayName(),
                                     QStringLiteral("で計算エラーが起きました。")));
        return kError;
    }
    if (ExponentMode == 1) {
        result = result.toLower();
        result.replace(QStringLiteral("e+"), OperatorTokens.ExpPlus);
        result.replace(QStringLiteral("e-"), OperatorTokens.ExpMinus);
    }
    return ExpandExponent(result, 0);
}
