// Number literals in every base and form, their refusals, and the operand checks.
#include "FormulaFixture.h"
#include "common/services/EditingServices.h"
#include "formula/ExpressionReducer.h"
#include "formula/Literals.h"
#include "formula/OperatorTokens.h"
#include "platform/shell/Dialogs.h"

// Checks how number texts become values, both through whole expressions (ExpectAll runs each row
// through Eval) and by calling the conversion and check functions directly. The flags and modes
// involved are globals that a test sets halfway through its body, so the same text can give
// another result further down, and the order of the blocks matters. ExpectCase empties CalcErr
// before each row, so a message belongs to that row alone; direct calls do not do this. Tests do
// not put the flags back themselves.
TEST_F(FormulaTest, ZeroFormLiteralsWorkWhateverTheFlags)
{
    // A leading zero means octal only when digits follow it: "0123" is 64+16+3 = 83, while "0" and
    // "0.5" stay decimal. Sixteen f digits fill 64 bits and read as -1. A refused literal gives
    // "?" and a message that quotes the text as typed. Operators still apply to the converted
    // value: "0b101!" is 5! = 120.
    ExpectAll({
        {"0x1f", "31"},
        {"0x10+0b10", "18"},
        {"0xffffffffffffffff", "-1"},
        {"0x", "?", "16進数[0x]は無効です。"},
        {"0x1g", "?", "16進数[0x1g]は無効です。"},
        {"0b101", "5"},
        {"0b102", "?", "2進数[0b102]は無効です。"},
        {"0b", "?", "2進数[0b]は無効です。"},
        {"0o17", "15"},
        {"017", "15"},
        {"0123", "83"},
        {"0", "0"},
        {"0.5", ".5"},
        {"08", "?", "8進数[08]は無効です。"},
        {"0o8", "?", "8進数[0o8]は無効です。"},
        {"0t1m", "60"},
        {"0t1h30m+1", "5401"},
        {"0b101!", "120"},
        {"0!", "1"},
    });
}

// Runs in three stages: flags off, flags on, then time literals switched off. Time units must run
// from days down to seconds, each at most once and with whole numbers, so "2h1d", "1d1d" and
// "1.5h" are refused. "&t1日2時間" is 86400+7200 = 93600. Refusal messages show the units in Japanese
// even when letters were typed.
TEST_F(FormulaTest, AmpersandFormsFollowTheirFlags)
{
    // Off: the text is no literal, so the evaluator takes it for a variable name.
    ExpectAll({
        {"&h1f", "?", "変数[&h1f]は定義されていません。"},
        {"&b101", "?", "変数[&b101]は定義されていません。"},
        {"&o17", "?", "変数[&o17]は定義されていません。"},
    });
    // Setting the flags is enough: the same texts that were unknown variables above become
    // literals at the next evaluation.
    Hex_Flag = 1;
    Bin_Flag = 1;
    Oct_Flag = 1;
    MFPercentMode = 1;
    // Messages show the prefix in upper case but leave the digits as typed, so "&hxyz" is reported
    // as "&Hxyz". "&b101%" converts first and then takes the percentage: 5/100 = .05.
    ExpectAll({
        {"&h1f", "31"},
        {"&h", "?", "16進数[&H]は無効です。"},
        {"&hxyz", "?", "16進数[&Hxyz]は無効です。"},
        {"&b101", "5"},
        {"&b101%", ".05"},
        {"&b2", "?", "2進数[&B2]は無効です。"},
        {"&o17", "15"},
        {"&o9", "?", "8進数[&O9]は無効です。"},
    });
    // Time literals are on by default.
    ExpectAll({
        {"&t1m", "60"},
        {"&t1h30m", "5400"},
        {"&t-5m", "-300"},
        {"2*&t-5m", "-600"},
        {"&t", "0"},
        {"&t1日2時間", "93600"},
        {"&t2h1d", "?", "時間[&T2時間1日]は無効です。"},
        {"&t1d1d", "?", "時間[&T1日1日]は無効です。"},
        {"&t1.5h", "?", "時間[&T1.5時間]は無効です。"},
        {"0t1x", "?", "時間[0t1x]は無効です。"},
    });
    // This flag governs only the "&t" form; "0t1m" still gives 60.
    Time_Flag = 0;
    ExpectAll({
        {"&t1m", "?", "変数[&t1m]は定義されていません。"},
        {"0t1m", "60"},
    });
}

TEST_F(FormulaTest, LiteralWidthsFollowTheCurrentBase)
{
    // In base 8 the hexadecimal width is 18, which makes every 16-digit text positive.
    CalcMode = 1;
    // The result text stays decimal in octal mode: 2^64-1 is printed in full, because only the
    // width used to read the literal has changed.
    ExpectCase({"0xffffffffffffffff", "18446744073709551615"});
    CalcMode = 2;
    ExpectCase({"0xffffffffffffffff", "-1"});
}

// ConvertLiteral both returns the converted text and writes it back to its argument, so each row
// checks the two. A trailing "!" or "%" is kept for the evaluator, as in "0t1m%", which becomes
// "60%". Text that is no literal comes back unchanged.
TEST_F(FormulaTest, ConvertLiteralSteps)
{
    const struct {
        const char* In;
        const char* Out;
    } cases[] = {
        {"0x1f", "31"}, {"0x0!", "0!"}, {"05!", "5!"}, {"0.5", "0.5"}, {"0", "0"},
        {"abc", "abc"}, {"12", "12"}, {"0t1m%", "60%"},
    };
    for (const auto& c : cases) {
        QString p = QString::fromUtf8(c.In);
        EXPECT_EQ(ConvertLiteral(p), QString::fromUtf8(c.Out)) << c.In;
        EXPECT_EQ(p, QString::fromUtf8(c.Out)) << c.In;
    }
    // The sign of a time literal arrives here as the TimeMinus token, not as a plain "-".
    EXPECT_EQ(ParseTimeLiteral(Tk(Tok::TimeMinus) + QStringLiteral("1h")), QStringLiteral("-3600"));
    EXPECT_EQ(FromJapaneseTimeUnits(QStringLiteral("1日2時間3分4秒")), QStringLiteral("1d2h3m4s"));
    EXPECT_EQ(ToJapaneseTimeUnits(QStringLiteral("1d2h3m4s")), QStringLiteral("1日2時間3分4秒"));
    // A unit without a number in front counts as zero instead of being refused.
    EXPECT_EQ(FromJapaneseTimeUnits(QStringLiteral("h")), QStringLiteral("0"));
    EXPECT_TRUE(IsValidTimeText(QStringLiteral("1d2h3m4s")));
    EXPECT_TRUE(IsValidTimeText(QStringLiteral("-5m")));
    EXPECT_FALSE(IsValidTimeText(QStringLiteral("1h1d")));
    EXPECT_FALSE(IsValidTimeText(QStringLiteral("1s2s")));
    EXPECT_FALSE(IsValidTimeText(QStringLiteral("1.5h")));
}

TEST_F(FormulaTest, DecimalPointAndRangeChecks)
{
    // Leading zeros go until one digit is left before the point.
    EXPECT_EQ(CheckDecimalPoint(QStringLiteral("00.5")), QStringLiteral("0.5"));
    EXPECT_EQ(CheckDecimalPoint(QStringLiteral("0012.5")), QStringLiteral("12.5"));
    EXPECT_EQ(CheckDecimalPoint(QStringLiteral("0.5")), QStringLiteral("0.5"));
    EXPECT_EQ(CheckDecimalPoint(QStringLiteral("1.2.3")), QStringLiteral("?"));
    EXPECT_EQ(CalcErr.Text, QStringLiteral("小数点が複数[1.2.3]は無効です。"));

    const QString digits29 = QStringLiteral("12345678901234567890123456789");
    // A whole number may have 29 digits, and a thirtieth puts it out of range. With a fraction the
    // limit on the integer part is tighter: 24 digits pass and 25 do not.
    EXPECT_EQ(IsNumberInRange(digits29), 1);
    EXPECT_EQ(IsNumberInRange(digits29 + u'0'), 0);
    EXPECT_EQ(IsNumberInRange(digits29.left(24) + QStringLiteral(".123456789")), 1);
    EXPECT_EQ(IsNumberInRange(digits29.left(25) + QStringLiteral(".1")), 0);
    // An empty text counts as a number, so a caller that needs a digit must test for emptiness
    // itself.
    EXPECT_EQ(IsNumberLiteral(QString()), 1);
    EXPECT_EQ(IsNumberLiteral(QStringLiteral("-.5")), 1);
    EXPECT_EQ(IsNumberLiteral(QStringLiteral("1e5")), 0);
    EXPECT_EQ(IsNumberLiteral(QStringLiteral("5-")), 0);

    // From here the exponent decides the range: 308 passes, while 309 fails with either sign.
    ExponentMode = 1;
    EXPECT_EQ(IsNumberInRange(QStringLiteral("1") + Tk(Tok::ExpPlus) + QStringLiteral("308")), 1);
    EXPECT_EQ(IsNumberInRange(QStringLiteral("1") + Tk(Tok::ExpPlus) + QStringLiteral("309")), 0);
    EXPECT_EQ(IsNumberInRange(QStringLiteral("1") + Tk(Tok::ExpMinus) + QStringLiteral("309")), 0);
    EXPECT_EQ(IsNumberLiteral(QStringLiteral("1") + Tk(Tok::ExpPlus) + QStringLiteral("5")), 1);
    EXPECT_EQ(IsNumberInRange(digits29 + digits29), 1);  // no length limit in exponent mode

    // A named variable is needed because DetokenizeExponent also changes its argument, which the
    // second check confirms.
    QString t = QStringLiteral("1") + Tk(Tok::ExpMinus) + QStringLiteral("5");
    EXPECT_EQ(DetokenizeExponent(t), QStringLiteral("1e-5"));
    EXPECT_EQ(t, QStringLiteral("1e-5"));
}

TEST_F(FormulaTest, OperandCharacterAndWordTests)
{
    // One sign after an operator belongs to the operand and is allowed; "+-+" has one sign too
    // many.
    EXPECT_FALSE(HasDoubleOperator(QStringLiteral("3*-2")));
    EXPECT_TRUE(HasDoubleOperator(QStringLiteral("3*/2")));
    EXPECT_TRUE(HasDoubleOperator(QStringLiteral("3+-+2")));
    EXPECT_TRUE(HasDoubleOperator(QStringLiteral("3") + Tk(Tok::And) + QStringLiteral("*2")));
    EXPECT_EQ(StartsWithSignedNumber(QStringLiteral("-x")), 0);
    EXPECT_EQ(StartsWithSignedNumber(QStringLiteral("-5")), 1);
    // A lone "-" passes, although "-x" does not: only a following character that cannot start a
    // number rules the text out.
    EXPECT_EQ(StartsWithSignedNumber(QStringLiteral("-")), 1);
    EXPECT_EQ(StartsWithNumberChar(QStringLiteral("x1")), 0);
    EXPECT_EQ(StartsWithNumberChar(QStringLiteral("*")), 1);
    // "-" may also be a sign in front of an operand, so it is not infix-only; a shift needs an
    // operand on both sides.
    EXPECT_EQ(IsInfixOnlyOperator(QStringLiteral("-")), 0);
    EXPECT_EQ(IsInfixOnlyOperator(Tk(Tok::Shl)), 1);
    EXPECT_EQ(IsWordOperatorToken(Tk(Tok::Mod)), 1);
    EXPECT_EQ(IsShiftToken(Tk(Tok::ShrSign)), 1);
    EXPECT_EQ(IsTimeUnit(QStringLiteral("時間")), 1);
    EXPECT_EQ(IsTimeUnit(QStringLiteral("Ｈ")), 1);
    EXPECT_EQ(IsTimeUnit(QStringLiteral("hh")), 0);
    EXPECT_EQ(IsOperatorWord(QStringLiteral("XNOR")), 1);
    EXPECT_EQ(IsOperatorWord(QStringLiteral("andy")), 0);

    // Line breaks enclose each entry, including the first and the last. "si" and "in" are mere
    // parts of "Sin" and must not match, while case and full-width letters make no difference.
    KeywordList = QStringLiteral("\r\nSin\r\nG.\r\nIf\r\n");
    EXPECT_EQ(IsReservedWord(QStringLiteral("SIN")), 1);
    EXPECT_EQ(IsReservedWord(QStringLiteral("ｓｉｎ")), 1);
    EXPECT_EQ(IsReservedWord(QStringLiteral("si")), 0);
    EXPECT_EQ(IsReservedWord(QStringLiteral("in")), 0);
}

TEST_F(FormulaTest, BasePrefixOfEachMode)
{
    // The index is CalcMode, so the array must keep one entry for each mode the loop visits; modes
    // 2 and 5 have no prefix.
    const char* const expected[] = {"&B", "&O", "", "&H", "&T", ""};
    for (int16_t mode = 0; mode <= 5; ++mode) {
        CalcMode = mode;
        EXPECT_EQ(BasePrefix(), QString::fromLatin1(expected[mode])) << "CalcMode " << mode;
    }
}

TEST_F(FormulaTest, LiteralPrefixAsksToEnableADisabledBase)
{
    namespace answers = platform::shell::answers;
    // Questions are answered from a queue and recorded in a log. Clearing comes first because the
    // checks below compare the log's absolute size.
    answers::SetUnattended(true);
    answers::Clear();
    // Starts with a leftover value so that the first call can be seen to empty it.
    QString prefix = QStringLiteral("x");
    QString text = QStringLiteral("12");
    GetLiteralPrefix(prefix, text, 2);
    EXPECT_EQ(prefix, QString());
    EXPECT_TRUE(answers::Log().empty());

    int released = 0;
    FaceHooks().ReleasePressedKey = [&] { ++released; };
    // The answer must be queued before the call that asks the question.
    answers::PushMsgBox(platform::shell::vbNo);
    GetLiteralPrefix(prefix, text, 3);
    // Answering no leaves the flag off, yet the prefix is still filled in.
    EXPECT_EQ(prefix, QStringLiteral("&H"));
    EXPECT_EQ(Hex_Flag, 0);
    ASSERT_EQ(answers::Log().size(), 1u);
    EXPECT_EQ(answers::Log()[0].text, QStringLiteral("１６進数を有効にする"));
    EXPECT_EQ(answers::Log()[0].title, QStringLiteral("詳細設定"));
    EXPECT_EQ(answers::Log()[0].style, 3 + 48 + 512);
    EXPECT_EQ(released, 1);

    answers::PushMsgBox(platform::shell::vbYes);
    // Answering yes turns the flag on, which is why the same call two lines further down adds
    // nothing to the log.
    GetLiteralPrefix(prefix, text, 0);
    EXPECT_EQ(prefix, QStringLiteral("&B"));
    EXPECT_EQ(Bin_Flag, 1);
    GetLiteralPrefix(prefix, text, 0);  // enabled now: no question
    EXPECT_EQ(answers::Log().size(), 2u);

    text = QStringLiteral("1h30m");
    GetLiteralPrefix(prefix, text, 4);  // time literals are on by default
    EXPECT_EQ(prefix, QStringLiteral("&T"));
    // In time mode the text is rewritten too, with its unit letters turned into Japanese units.
    EXPECT_EQ(text, QStringLiteral("1時間30分"));
    EXPECT_EQ(answers::Log().size(), 2u);
}
