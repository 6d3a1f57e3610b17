#pragma once
// A fresh calculator for each formula test: default settings, no variables, no recorded error.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <initializer_list>

#include "common/Settings.h"
#include "common/services/CalcState.h"
#include "common/services/FaceServices.h"
#include "common/services/KeypadServices.h"
#include "common/services/MainWindowServices.h"
#include "common/services/UserFunctionServices.h"
#include "formula/CalcErrors.h"
#include "formula/ExpressionReducer.h"
#include "formula/Statements.h"
#include "support/QStringPrinting.h"

// One whole expression and what it must give: the result text ("?" after an error) and the
// message recorded first ("" for none).
struct ExprCase {
    const char* Input;
    const char* Result;
    const char* Message = "";
};

inline void PrintTo(const ExprCase& c, std::ostream* os)
{
    *os << c.Input;
}

// Test texts are written in UTF-8.
inline QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// One operator token as a text.
inline QString Tk(char16_t token)
{
    return QString(QChar(token));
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
        savedKeypad_ = KeypadHooks();
        savedFace_ = FaceHooks();
        savedMainWindow_ = MainWindowHooks();
        savedUserFunctions_ = UserFunctionHooks();
    }

    // Hooks a test installs capture its locals; they go when the test ends.
    void TearDown() override
    {
        KeypadHooks() = savedKeypad_;
        FaceHooks() = savedFace_;
        MainWindowHooks() = savedMainWindow_;
        UserFunctionHooks() = savedUserFunctions_;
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

    static void ExpectAll(std::initializer_list<ExprCase> cases, const QString& separator = QStringLiteral(","))
    {
        for (const ExprCase& c : cases)
            ExpectCase(c, separator);
    }

private:
    KeypadServices savedKeypad_;
    FaceServices savedFace_;
    MainWindowServices savedMainWindow_;
    UserFunctionServices savedUserFunctions_;
};
