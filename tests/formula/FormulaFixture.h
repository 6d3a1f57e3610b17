#pragma once
// A fresh calculator for each formula test: default settings, no variables, no recorded error.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "common/Settings.h"
#include "formula/CalcErrors.h"
#include "formula/ExpressionReducer.h"
#include "formula/Statements.h"

// One whole expression and what it must give: the result text ("?" after an error) and the
// message recorded first ("" for none).
struct ExprCase {
    const char* Input;
    const char* Result;
    const char* Message = "";
};

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

inline void PrintTo(const ExprCase& c, std::ostream* os)
{
    *os << c.Input;
}

class FormulaTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ResetEnvironment();
        InstallFormulaServices();
        ClearVariables();
        ClearCalcError(CalcErr);
        ClearCalcError(FunErr);
        InUserFun = 0;
        CompareEnabled = 0;
    }

    // Evaluates as a calculation run does: the error record starts empty.
    static QString Eval(const QString& text, const QString& separator = QStringLiteral(","))
    {
        ClearCalcError(CalcErr);
        return EvalExpression(text, separator);
    }

    static void Define(const QString& name, const QString& value)
    {
        CalcState state;
        state.RegInp = value;
        QString n = name;
        ASSERT_TRUE(StoreVariable(n, state));
    }

    static void ExpectCase(const ExprCase& c, const QString& separator = QStringLiteral(","))
    {
        const QString result = Eval(QString::fromUtf8(c.Input), separator);
        EXPECT_EQ(result, QString::fromUtf8(c.Result)) << "input: " << c.Input;
        EXPECT_EQ(CalcErr.Text, QString::fromUtf8(c.Message)) << "input: " << c.Input;
    }
};

#include "common/services/CalcState.h"
#include "common/services/UserFunctionServices.h"
