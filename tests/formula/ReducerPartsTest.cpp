// The pieces of the reducer and the flat evaluation: exponent markers, sign folding, tokens,
// names in front of a bracket, trailing operators and the character tests.
#include "FormulaFixture.h"
#include "formula/ExpressionReducer.h"
#include "formula/FlatEvaluator.h"
#include "formula/OperatorTokens.h"

// Tests the reducer's steps one at a time: exponent markers and operator words become
// single-character tokens, sign runs are folded, names are cut off in front of brackets, and the
// flat evaluator computes what is left. The functions pass text to each other in this token form,
// and the detokenizers turn it back into readable words. Positions count from 1, and 0 means not
// found. ExponentMode, Hex_Flag and Priority are shared globals that change the answers, so checks
// placed after an assignment expect other results than those before it.
TEST_F(FormulaTest, ExponentMarkersBehindNumbersBecomeTokens)
{
    const QString plus = Tk(Tok::ExpPlus);
    const QString minus = Tk(Tok::ExpMinus);
    EXPECT_EQ(TokenizeExponent(S("1.5e+3"), S("e+"), QChar(Tok::ExpPlus)), S("1.5") + plus + S("3"));
    EXPECT_EQ(TokenizeExponent(S("2e5"), S("e"), QChar(Tok::ExpPlus)), S("2") + plus + S("5"));
    // The bare "e" marker does not match in front of a sign; "1e-5" needs its own pass with "e-",
    // as the next line shows.
    EXPECT_EQ(TokenizeExponent(S("1e-5"), S("e"), QChar(Tok::ExpPlus)), S("1e-5"));
    EXPECT_EQ(TokenizeExponent(S("1e-5"), S("e-"), QChar(Tok::ExpMinus)), S("1") + minus + S("5"));
    // An "e" counts as an exponent only behind a number, which keeps function names such as "exp"
    // and "sec" whole.
    EXPECT_EQ(TokenizeExponent(S("exp(1)+sec(2)"), S("e"), QChar(Tok::ExpPlus)), S("exp(1)+sec(2)"));
    EXPECT_EQ(TokenizeExponent(S("e5"), S("e"), QChar(Tok::ExpPlus)), S("e5"));
    EXPECT_EQ(TokenizeExponent(S("1+exp(2)-e1"), S("e"), QChar(Tok::ExpPlus)), S("1+exp(2)-e1"));
    EXPECT_EQ(TokenizeExponent(S("1e5+2e6"), S("e"), QChar(Tok::ExpPlus)),
              S("1") + plus + S("5+2") + plus + S("6"));
    EXPECT_EQ(TokenizeExponent(QString(), S("e"), QChar(Tok::ExpPlus)), QString());
    EXPECT_EQ(TokenizeExponent(S("0x1e"), S("e"), QChar(Tok::ExpPlus)), S("0x1e"));
    // With Hex_Flag off "&h1e" is no literal, so its "e" is taken for an exponent even though
    // nothing follows.
    EXPECT_EQ(TokenizeExponent(S("&h1e"), S("e"), QChar(Tok::ExpPlus)), S("&h1") + plus);
    Hex_Flag = 1;
    EXPECT_EQ(TokenizeExponent(S("&h1e"), S("e"), QChar(Tok::ExpPlus)), S("&h1e"));
    // Hex_Flag protects a bare "e" but not "e+": the exponent reading wins over adding 2 to a
    // hexadecimal number.
    EXPECT_EQ(TokenizeExponent(S("&h1e+2"), S("e+"), QChar(Tok::ExpPlus)), S("&h1") + plus + S("2"));
}

TEST_F(FormulaTest, HexLiteralsInExponentMode)
{
    ExponentMode = 1;
    ExpectCase({"0x1e*2", "60"});  // "0x" literals work whatever Hex_Flag says
    Hex_Flag = 1;
    ExpectCase({"&h1e", "30"});
    // The "e+" has become an exponent token before the literal is read, so this is refused instead
    // of giving 32. The message shows the token as "E+" again.
    ExpectCase({"&h1e+2", "?", "16進数[&H1E+2]は無効です。"});
}

TEST_F(FormulaTest, SignRunsFold)
{
    // An even number of minus signs folds to "+", an odd number to "-".
    EXPECT_EQ(FoldSigns(S("2--3")), S("2+3"));
    EXPECT_EQ(FoldSigns(S("2+-3")), S("2-3"));
    EXPECT_EQ(FoldSigns(S("---1")), S("-1"));
    // The run "-+-+" holds two minus signs and becomes "+". The single "-" behind "*" is the sign
    // of 3 and stays.
    EXPECT_EQ(FoldSigns(S("1-+-+2*-3")), S("1+2*-3"));
    EXPECT_EQ(FoldSignRun(S("+-")), S("-"));
    EXPECT_EQ(FindSignPair(1, S("1+2--3"), QChar(u'-'), QChar(u'+')), 4);
    EXPECT_EQ(FindSignPair(1, S("1+2"), QChar(u'-'), QChar(u'+')), 0);

    // The marked variant folds less: "--" and "+-" stay as typed, while "-+" and a run of three
    // minus signs shrink to "-". A format mark inside a run survives the folding, and
    // RemoveFormatMarks takes it out separately.
    const QString mark = QString(QChar(FormatMark));
    EXPECT_EQ(FoldSignsMarked(S("1--2")), S("1--2"));
    EXPECT_EQ(FoldSignsMarked(S("1+-2")), S("1+-2"));
    EXPECT_EQ(FoldSignsMarked(S("1-+2")), S("1-2"));
    EXPECT_EQ(FoldSignsMarked(S("1---2")), S("1-2"));
    EXPECT_EQ(FoldSignsMarked(S("1--") + mark + S("-2")), S("1-") + mark + S("2"));
    EXPECT_EQ(FoldSignsMarked(S("1-") + mark + S("-2")), S("1-") + mark + S("-2"));
    EXPECT_EQ(RemoveFormatMarks(S("1") + mark + S("2") + mark), S("12"));
    EXPECT_EQ(FindFormatMark(S("ab") + mark), 3);
}

TEST_F(FormulaTest, OperatorTokensAndTheirWords)
{
    // Letters are lowered, and word operators swallow the blanks around them while symbol
    // operators keep theirs. The longer "<<<" and ">>>" must be recognised before "<<" and ">>",
    // or a stray "<" or ">" would be left over.
    const QString t = TokenizeOperators(S("A AND B OR C XOR D XNOR E EQV F IMP G && H || I <<< 1 << 2 >>> 3 >> 4 MOD 5 &T-1M"));
    EXPECT_EQ(t, S("a") + Tk(Tok::And) + S("b") + Tk(Tok::Or) + S("c") + Tk(Tok::Xor) + S("d") + Tk(Tok::Xnor)
                     + S("e") + Tk(Tok::Eqv) + S("f") + Tk(Tok::Imp) + S("g ") + Tk(Tok::AndAnd) + S(" h ")
                     + Tk(Tok::OrOr) + S(" i ") + Tk(Tok::ShlSign) + S(" 1 ") + Tk(Tok::Shl) + S(" 2 ")
                     + Tk(Tok::ShrSign) + S(" 3 ") + Tk(Tok::Shr) + S(" 4") + Tk(Tok::Mod) + S("5 ")
                     + Tk(Tok::TimeMinus) + S("1m"));
    // The way back uses fixed spellings: words return capitalised with one blank on each side, not
    // as they were typed.
    EXPECT_EQ(DetokenizeOperators(t), S("a And b Or c Xor d Xnor e Eqv f Imp g && h || i <<< 1 << 2 >>> 3 >> 4 Mod 5 &t-1m"));
    // Comparison tokens turn back into symbols, but the line break token is left as it is.
    EXPECT_EQ(DetokenizeOperators(Tk(Tok::Ge) + Tk(Tok::Le) + Tk(Tok::Ne) + Tk(Tok::Gt) + Tk(Tok::Lt) + Tk(Tok::Eq)
                                  + Tk(Tok::LineBreak)),
              S(">=<=<>><=") + Tk(Tok::LineBreak));
    // Exponent tokens are left alone until ExponentMode is on; the same kind of text is then
    // written with "E+" and "E-".
    EXPECT_EQ(DetokenizeOperators(S("1") + Tk(Tok::ExpPlus) + S("5")), S("1") + Tk(Tok::ExpPlus) + S("5"));
    ExponentMode = 1;
    EXPECT_EQ(DetokenizeOperators(S("1") + Tk(Tok::ExpPlus) + S("5") + Tk(Tok::ExpMinus)), S("1E+5E-"));
    EXPECT_EQ(TokenizeOperators(S("1E5+2E-3")), S("1") + Tk(Tok::ExpPlus) + S("5+2") + Tk(Tok::ExpMinus) + S("3"));
    // The memo colouring's placeholder is the " and " token, the keywords plain texts.
    EXPECT_EQ(OperatorTokens.AndCopy, OperatorTokens.And);
    EXPECT_EQ(OperatorTokens.EndIf, S("end if"));
    // Pins the character code itself, so renumbering the tokens fails here.
    EXPECT_EQ(OperatorTokens.LineBreak, QString(QChar(0xE73B)));
    EXPECT_EQ(OperatorTokens.TimeMinus, QString(QChar(0xE756)));
}

TEST_F(FormulaTest, NamesInFrontOfABracket)
{
    // The two functions split the text without loss: Before followed by Name gives Text again.
    // "max(1," ends in a separator, so its name is empty and the whole text stays in front.
    const struct {
        const char* Text;
        const char* Name;
        const char* Before;
    } cases[] = {
        {"1+sqrt", "sqrt", "1+"}, {"sqrt", "sqrt", ""}, {"max(1,", "", "max(1,"}, {"", "", ""},
        {"2*g.sin", "g.sin", "2*"}, {"5!", "5!", ""}, {"a{1}", "a{1}", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrailingName(S(c.Text), S(",")), S(c.Name)) << c.Text;
        EXPECT_EQ(TextBeforeName(S(c.Text), S(",")), S(c.Before)) << c.Text;
    }
    EXPECT_EQ(TrailingName(S("1") + Tk(Tok::And) + S("abs"), S(",")), S("abs"));
    EXPECT_EQ(TrailingName(S("x") + Tk(Tok::Gt) + S("max"), S(",")), S("max"));
    // The separator ends a name only when it is the one passed in; with "," the text "a;b" is one
    // name.
    EXPECT_EQ(TrailingName(S("a;b"), S(";")), S("b"));
    EXPECT_EQ(TrailingName(S("a;b"), S(",")), S("a;b"));
    // Not every operator token ends a name: And and Gt do, Mod does not.
    EXPECT_FALSE(IsNameBreak(QChar(Tok::Mod), S(",")));
    EXPECT_FALSE(IsNameBreak(QChar(u')'), S(",")));
}

TEST_F(FormulaTest, NameTests)
{
    // Here 1 means bad. A name needs an opening bracket with a closing one after it, so a plain
    // "x" is bad too.
    EXPECT_EQ(IsBadBracketName(S("f(x)")), 0);
    EXPECT_EQ(IsBadBracketName(S("f(x")), 1);
    EXPECT_EQ(IsBadBracketName(S("f)x(")), 1);
    EXPECT_EQ(IsBadBracketName(S("x")), 1);
    EXPECT_EQ(HasBracket(S("a)")), 1);
    EXPECT_EQ(HasBracket(S("a")), 0);
    EXPECT_EQ(HasSymbolChar(S("a[1]")), 1);
    EXPECT_EQ(HasSymbolCharNotBracket(S("a[1]")), 0);
    EXPECT_EQ(HasSymbolChar(S("税率")), 0);
    // A leading "-" is a sign and does not count as an operator.
    EXPECT_EQ(HasOperator(S("-x")), 0);
    EXPECT_EQ(HasOperator(S("x-1")), 1);
    EXPECT_EQ(HasOperator(S("a") + Tk(Tok::Shl)), 1);
}

TEST_F(FormulaTest, NextOperatorGivesPositionAndPrecedence)
{
    QChar op;
    int16_t p = 0;
    // The sign at position 1 is skipped, so the first operator of "-2^2" is "^" at position 3. The
    // operator and its precedence come back through the last two arguments.
    EXPECT_EQ(NextOperator(S("-2^2"), op, p), 3);
    EXPECT_EQ(op, QChar(u'^'));
    EXPECT_EQ(p, 12);
    EXPECT_EQ(NextOperator(S("1") + Tk(Tok::Imp) + S("2"), op, p), 2);
    EXPECT_EQ(p, 1);
    EXPECT_EQ(NextOperator(S("2") + Tk(Tok::Ge) + S("1"), op, p), 2);  // comparisons are always seen here
    EXPECT_EQ(p, 6);
    EXPECT_EQ(NextOperator(S("-5"), op, p), 0);
    // When no operator is found the precedence is reset to 0, so no value from an earlier call
    // remains.
    EXPECT_EQ(p, 0);
    // Priority switches the precedence table: "*" now gives 1, the value Imp had above.
    Priority = 0;
    NextOperator(S("1*2"), op, p);
    EXPECT_EQ(p, 1);
}

TEST_F(FormulaTest, TrailingOperatorOfALine)
{
    // The length covers the blank before the operator, the operator and the blanks behind it: " +
    // " is 4 and " AND  " is 6. Without a blank in front, as in "1+2+", nothing is counted.
    const struct {
        const char* Line;
        int Length;
    } cases[] = {
        {"1 + 2 +  ", 4}, {"1+2+", 0},   {"1 + 2 =", 2},  {"1 -", 2},      {"7 \\", 2}, {"7 #", 2},
        {"a Or", 3},      {"a AND  ", 6}, {"a xor", 4},   {"a XNOR", 5},   {"a eqv ", 5}, {"a imp", 4},
        {"a", 0},         {"", 0},       {"a or b", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrailingOperatorLength(S(c.Line)), c.Length) << c.Line;
    EXPECT_EQ(TrailingBlankCount(S("a  ")), 2);

    // " =" closes a keypad join line that "=" started.
    JoinState = 2;
    // These three values start out different from what the call must leave behind, because
    // TrailingOperatorLength does more than measure: it also ends the join and restarts its count.
    JoinPending = 0;
    JoinCount = 5;
    EXPECT_EQ(TrailingOperatorLength(S("1 + 2 = ")), 3);
    EXPECT_EQ(JoinState, 0);
    EXPECT_EQ(JoinPending, 1);
    EXPECT_EQ(JoinCount, 1);
}

TEST_F(FormulaTest, CharacterTests)
{
    const QString mark = QString(QChar(FormatMark));
    EXPECT_EQ(IsNumberStartChar(S("+")), 1);
    // A format mark may stand in front of a number, so it is accepted as a start.
    EXPECT_EQ(IsNumberStartChar(mark), 1);
    EXPECT_EQ(IsNumberStartChar(S("a")), 0);
    EXPECT_EQ(IsNumberChar(S("-")), 0);
    EXPECT_EQ(IsNumberChar(S(".")), 1);
    EXPECT_EQ(IsNumberChar(S("12")), 1);  // a text that sorts between "0" and "9"
    EXPECT_EQ(IsNumberChar(QString()), 0);
    EXPECT_EQ(IsNumberChar(Tk(Tok::ExpPlus)), 0);
    EXPECT_EQ(IsHexNumberChar(S("f")), 1);
    EXPECT_EQ(IsHexNumberChar(S("g")), 0);
    // Only lower-case hexadecimal letters match, so the text has to be lowered first.
    EXPECT_EQ(IsHexNumberChar(S("F")), 0);
    EXPECT_EQ(IsNameChar(S("a")), 1);
    EXPECT_EQ(IsNameChar(S("税")), 1);
    EXPECT_EQ(IsNameChar(S("ｱ")), 1);
    EXPECT_EQ(IsNameChar(S("_")), 1);
    EXPECT_EQ(IsNameChar(S("+")), 0);
    EXPECT_EQ(IsNameChar(S("(")), 0);
    // Two letters fail here, unlike "12" in IsNumberChar above.
    EXPECT_EQ(IsNameChar(S("ab")), 0);
    EXPECT_EQ(IsSymbolChar(S("[")), 1);
    EXPECT_EQ(IsSymbolCharNotBracket(S("[")), 0);
    EXPECT_EQ(IsSymbolChar(S("(")), 0);
    EXPECT_EQ(IsSymbolChar(Tk(Tok::Xor)), 1);
    // Comparison tokens are not symbol characters, although the Xor token is.
    EXPECT_EQ(IsSymbolChar(Tk(Tok::Gt)), 0);
    EXPECT_EQ(IsAsciiLetter(S("Z")), 1);
    EXPECT_EQ(IsAsciiLetter(S("Ａ")), 0);
    EXPECT_EQ(IsHalfWidthKana(S("ｶ")), 1);
    EXPECT_EQ(IsHalfWidthKana(S("カ")), 0);
    EXPECT_EQ(IsTimeLiteralChar(S("H")), 1);
    EXPECT_EQ(IsTimeLiteralChar(S("x")), 0);
    EXPECT_EQ(FindHexNumberChar(S("xyzb1")), 4);
    EXPECT_EQ(FindNumberChar(S("abc1")), 4);
    // ExpMinus at position 2 is passed over and the ExpPlus at position 4 is reported.
    EXPECT_EQ(FindExponentToken(1, S("1") + Tk(Tok::ExpMinus) + S("2") + Tk(Tok::ExpPlus), QChar(Tok::ExpPlus),
                                QChar(Tok::ExpMinus)),
              4);
    EXPECT_EQ(FindExponentToken(1, S("12"), QChar(Tok::ExpPlus), QChar(Tok::ExpMinus)), 0);
    ExponentMode = 1;
    EXPECT_EQ(IsNumberChar(Tk(Tok::ExpPlus)), 1);
    // In exponent mode the letter "e" counts as part of a number, so the search stops at 2 instead
    // of 3.
    EXPECT_EQ(FindNumberChar(S("xe1")), 2);
}

TEST_F(FormulaTest, FlatEvaluationReportsLeftoverFields)
{
    // A separator that reaches the flat evaluator means fields were left over, so the text is
    // refused and not cut down to its first number.
    EXPECT_EQ(EvalFlat(S("1,2")), S("?"));
    EXPECT_EQ(CalcErr.Text, S("数字[1,2]は無効です。"));
    // EvalFlat is called directly here, without Eval emptying the record first.
    ClearCalcError(CalcErr);
    EXPECT_EQ(EvalFlat(QString()), S("0"));
    EXPECT_EQ(EvalFlat(S("+3")), S("3"));
    // Precedence holds without brackets: 3^2 = 9, 2*9 = 18, 1+18 = 19.
    EXPECT_EQ(EvalFlat(S("1+2*3^2")), S("19"));
}
