// The frame of a function call as far as it goes without the built-in functions: the name is
// normalised, a scope prefix is removed, the user functions get their chance, and any other name
// is reported as not defined. The built-in functions and the function catalogue replace this
// file.
#include "formula/FunctionCall.h"

#include "common/NumberStrings.h"
#include "common/Settings.h"
#include "common/TextHelpers.h"
#include "common/services/CalcState.h"
#include "common/services/UserFunctionServices.h"
#include "formula/CalcErrors.h"
#include "formula/OperatorTokens.h"

QString CallFunction(const QString& arguments, const QString& name, const QString& separator,
                     void* locals, void* resultSlot)
{
    QString args = arguments;
    if (ExponentMode == 1) {
        args.replace(QChar(Tok::ExpPlus), QStringLiteral("e+"));
        args.replace(QChar(Tok::ExpMinus), QStringLiteral("e-"));
    }
    QString fn = ConvertWidth(name, 10, 0);
    int scope = 0;  // 0 none, 1 built-in only, 2 user only
    auto strip = [&](const char* prefix, int kind) {
        const QString p = QString::fromLatin1(prefix);
        if (scope == 0 && fn.startsWith(p)) {
            fn = fn.mid(p.size());
            scope = kind;
        }
    };
    strip("g.", 1);
    strip("s.", 1);
    strip("global.", 1);
    strip("system.", 1);
    strip("u.", 2);
    strip("l.", 2);
    strip("local.", 2);
    strip("user.", 2);

    if (scope != 1 && UFuncEnabled == 1) {
        if (UserFunctionHooks().CallUserFunction(args, fn, separator, locals, resultSlot) == 1) {
            InUserFun = 0;
            return ExpandExponent(TrimBlanks(CalcStates[0].RegInp), 0);
        }
    }
    SetCalcError(QStringLiteral("関数[") + name + QStringLiteral("]は定義されていません。"));
    return QStringLiteral("?");
}

QString FunctionDisplayName(QString& name)
{
    return name;
}
