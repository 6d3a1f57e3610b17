// The first-error rule of a calculation run and the message texts.
#include "FormulaFixture.h"
#include "common/services/FormulaServices.h"
#include "formula/OperatorTokens.h"

TEST_F(FormulaTest, OnlyTheFirstMessageOfARunIsKept)
{
    SetCalcError(S("一つ目"));
    SetCalcError(S("二つ目"));
    EXPECT_EQ(CalcErr.Flag, 1);
    EXPECT_EQ(CalcErr.Text, S("一つ目"));

    // An empty message is recorded like any other and blocks the later ones.
    ClearCalcError(CalcErr);
    SetCalcError(QString());
    SetCalcError(S("後"));
    EXPECT_EQ(CalcErr.Flag, 1);
    EXPECT_EQ(CalcErr.Text, QString());

    // A failing statement keeps the message of its first failure.
    ExpectCase({"1/0+zz", "?", "算術演算子[/]で計算エラーが起きました。"});
    ExpectCase({"zz*2+1/0", "?", "変数[zz]は定義されていません。"});
}

TEST_F(FormulaTest, MessagesInsideUserFunctions)
{
    InUserFun = 1;
    SetCalcError(S("変数[a]は定義されていません。"));
    SetCalcError(S("後"));
    EXPECT_EQ(CalcErr.Text, S("(関数内部)変数[a]は定義されていません。"));
    EXPECT_EQ(FunErr.Flag, 1);
    EXPECT_EQ(FunErr.Text, S("変数[a]は定義されていません。"));
}

TEST_F(FormulaTest, MessagesShowOperatorWordsNotTokens)
{
    SetCalcError(S("数字[1") + QChar(Tok::And) + QChar(Tok::ShlSign) + QChar(Tok::Ne) + QChar(Tok::Mod)
                 + QChar(Tok::TimeMinus) + S("]"));
    EXPECT_EQ(CalcErr.Text, S("数字[1 And <<<<> Mod &t-]"));
    ExpectCase({"(2 xor )", "?", "数字[2 Xor ]の最後の演算子が不要です。"});
    ExpectCase({"(2&&)", "?", "数字[2&&]の最後の演算子が不要です。"});
}

TEST_F(FormulaTest, KatakanaModeConvertsTheMessageOnce)
{
    KatakanaMode = 1;
    SetCalcError(S("ｶﾀｶﾅＡＢＣ"));
    EXPECT_EQ(CalcErr.Text, S("カタカナABC"));
    SetCalcError(S("ﾊﾞ"));
    EXPECT_EQ(CalcErr.Text, S("カタカナABC"));
    KatakanaMode = 0;
    EXPECT_EQ(ConvertOutputText(S("ｶﾅ")), S("ｶﾅ"));
}

TEST_F(FormulaTest, ShowMessageWritesOnlyWithoutAnError)
{
    QStringList written;
    MainWindowHooks().SetTxtMessageText = [&](const QString& t) { written << t; };
    ShowMessage(S("入力モード"));
    SetCalcError(S("エラー"));
    ShowMessage(S("上書きしない"));
    ClearCalcError(CalcErr);
    ShowMessage(S("次"));
    EXPECT_EQ(written, (QStringList{S("入力モード"), S("次")}));
}

TEST_F(FormulaTest, HelpersReachTheEngineThroughTheirHooks)
{
    // The number text helpers record through the hook the engine installs.
    EXPECT_EQ(FormulaHooks().ParseTimeValue(S("1h")), S("3600"));
    TimeMode = 2;
    EXPECT_EQ(FormulaHooks().FormatTimeValue(S("3660")), S("1h1m"));
    FormulaHooks().SetCalcError(S("hooked"));
    EXPECT_EQ(CalcErr.Text, S("hooked"));
}
