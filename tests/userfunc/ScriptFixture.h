#pragma once
// A small fixture for the script tests: user-function sources written as lines, compiled into
// the table, and formulas evaluated through the formula engine as a formula box would.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <ostream>

#include "common/Settings.h"
#include "common/services/CalcState.h"
#include "common/services/UserFunctionServices.h"
#include "formula/CalcErrors.h"
#include "formula/ExpressionReducer.h"
#include "userfunc/FunctionTable.h"
#include "userfunc/ScriptServices.h"
#include "userfunc/ScriptState.h"
#include "support/QStringPrinting.h"

// Lines joined with CR LF, as a text box holds them.
inline QString Lines(std::initializer_list<const char*> lines)
{
    QStringList list;
    for (const char* line : lines)
        list.append(QString::fromUtf8(line));
    return list.join(QStringLiteral("\r\n"));
}

class ScriptFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallUserFunctionServices();
        ResetEnvironment();
        UFuncEnabled = 1;
        TextMode = 0;
        PMatchMode = 1;
        PMatchEnabled = 1;
        PMatchRandom = 0;
    }

    static void Compile(const QString& source)
    {
        UserFunSource = source;
        CompileUserFunctions(0);
    }

    // Starts a calculation as the drivers do and evaluates one formula.
    static QString Eval(const QString& formula)
    {
        StartCalculation();
        return EvalExpression(NarrowLower(formula), QStringLiteral(","));
    }

    static void StartCalculation()
    {
        ClearCalcError(CalcErr);
        ClearCalcError(FunErr);
        CallDepth = 0;
        UserCallCount = 0;
        InUserFun = 0;
        CompareEnabled = 0;
    }

    // The last line of the debug text (the editor window is closed in these tests).
    static QString LastDebugLine()
    {
        const QStringList lines = DebugText.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        return lines.isEmpty() ? QString() : lines.last();
    }
};
