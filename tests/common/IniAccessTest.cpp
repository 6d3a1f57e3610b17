/*
 * Checks how single values are read from and written to a settings file. Each test has a temporary
 * folder of its own: Put lays down exact bytes for the readers, and Bytes shows what the writers
 * left. Plain readers return a value or the given default, while the Into forms change a variable
 * of the caller and leave it alone when the value is empty or out of range.
 */
#include <gtest/gtest.h>

#include "common/IniAccess.h"
#include "support/TempFolder.h"

namespace {

class IniAccessTest : public ::testing::Test {
protected:
    void Put(const QByteArray& bytes) { dir_.Put("Zolvecal.ini", bytes); }
    QByteArray Bytes() const { return dir_.Bytes("Zolvecal.ini"); }
    TempFolder dir_;
    // Built from dir_, which must therefore be declared first.
    QString file_ = dir_.Path("Zolvecal.ini");
};

}  // namespace

TEST_F(IniAccessTest, ReadIniIntKeepsThreeDigits)
{
    // The number passes through a text of four characters, the sign's place and three digits. So
    // 1000 becomes 100, 65535 becomes 655 and -1234 becomes -123, while values of up to three
    // digits come through whole.
    Put("[ENVIRONMENT]\r\nA=7\r\nB=999\r\nC=1000\r\nD=1234\r\nE=65535\r\nF=-5\r\nG=-99\r\nH=-1234\r\nI=0\r\n");
    struct Case {
        const char* key;
        int16_t value;
    } cases[] = {
        {"A", 7}, {"B", 999}, {"C", 100}, {"D", 123}, {"E", 655},
        {"F", -5}, {"G", -99}, {"H", -123}, {"I", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadIniInt("ENVIRONMENT", c.key, 42, file_), c.value) << c.key;
    EXPECT_EQ(ReadIniInt("ENVIRONMENT", "Missing", 42, file_), 42);
    EXPECT_EQ(ReadIniInt("ENVIRONMENT", "Missing", 1500, file_), 150);  // the default passes too
    EXPECT_EQ(ReadIniInt("ENVIRONMENT", "A", 42, dir_.Path("none.ini")), 42);
}

TEST_F(IniAccessTest, ReadIniLongIsTheWholeValue)
{
    // -70000 is beyond 16 bits and has five digits, so neither limit of ReadIniInt applies here.
    Put("[STATE]\r\nA=1234\r\nB=-70000\r\n");
    EXPECT_EQ(ReadIniLong("STATE", "A", 0, file_), 1234);
    EXPECT_EQ(ReadIniLong("STATE", "B", 0, file_), -70000);
    EXPECT_EQ(ReadIniLong("STATE", "Missing", -3, file_), -3);
    EXPECT_EQ(ReadIniLong("NOSECTION", "A", 5, file_), 5);
}

TEST_F(IniAccessTest, ReadIniStrCutsAt98Bytes)
{
    Put("[STATE]\r\nLong=" + QByteArray(120, 'x') + "\r\nLeft=-1200\r\n");
    EXPECT_EQ(ReadIniStr("STATE", "Long", file_, ""), QString(98, 'x'));
    EXPECT_EQ(ReadIniStr("STATE", "Left", file_, "0"), "-1200");  // a negative position keeps its sign
    EXPECT_EQ(ReadIniStr("STATE", "Missing", file_, "def"), "def");
}

TEST_F(IniAccessTest, ValueTexts)
{
    // Numbers have at most seven significant digits and no zero before the point. 12345678
    // therefore turns to exponent form, rounded to 1.234568E+07, and among small values 0.0001
    // stays plain while 0.00001 does not.
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {0, "0"}, {73, "73"}, {-1, "-1"}, {1234.5, "1234.5"}, {0.5, ".5"}, {-0.25, "-.25"},
        {12075, "12075"}, {1.0 / 3, ".3333333"}, {12345678, "1.234568E+07"}, {0.00001, "1E-05"},
        {0.0001, ".0001"}, {-1234.5, "-1234.5"},
    };
    for (const Case& c : cases) EXPECT_EQ(SingleValueText(c.value), c.text) << c.value;
}

TEST_F(IniAccessTest, WritesValuesAndTrimmedTexts)
{
    WriteIniValue("SCREEN", "Top", file_, -15);
    WriteIniValue("SCREEN", "Left", file_, 1234.5);
    WriteIniStr("STATE", "Memo1", file_, "  two words  ");
    WriteIniStr("STATE", "Memo2", file_, " ");
    // A new section follows a blank line, and a text of blanks is trimmed to an empty value, its
    // key still written.
    EXPECT_EQ(Bytes(), "[SCREEN]\r\nTop=-15\r\nLeft=1234.5\r\n\r\n[STATE]\r\nMemo1=two words\r\nMemo2=\r\n");
    WriteIniValue("SCREEN", "Top", file_, 30);
    EXPECT_EQ(ReadIniInt("SCREEN", "Top", 0, file_), 30);
    // A key that is present but empty gives the empty text, not the default. ReadIniStrInto
    // differs: it keeps the old text.
    EXPECT_EQ(ReadIniStr("STATE", "Memo2", file_, "gone"), "");
}

TEST_F(IniAccessTest, ErrorTolerantForms)
{
    Put("[USERFUN]\r\nSeparate_0=1234\r\nBig=70000\r\nName=\"  spaced  \"\r\nEmpty=\r\n");
    int32_t v = -1;
    ReadIniIntInto("USERFUN", "Separate_0", file_, v, 0);
    EXPECT_EQ(v, 1234);  // no four-character pass
    ReadIniIntInto("USERFUN", "Missing", file_, v, 2.5);
    // Half to even takes 2.5 down to 2 and, below, 3.5 up to 4.
    EXPECT_EQ(v, 2);     // the default is rounded half to even
    ReadIniIntInto("USERFUN", "Missing", file_, v, 3.5);
    EXPECT_EQ(v, 4);
    ReadIniIntInto("USERFUN", "Missing", file_, v, 1e12);
    EXPECT_EQ(v, 4);     // a default beyond 32 bits leaves the variable alone
    int16_t small = 9;
    ReadIniIntInto("USERFUN", "Big", file_, small, 0);
    EXPECT_EQ(small, 9); // as does a value beyond a 16-bit variable

    QString s = "kept";
    ReadIniStrInto("USERFUN", "Empty", file_, s, "");
    EXPECT_EQ(s, "kept");
    ReadIniStrInto("USERFUN", "Missing", file_, s, "");
    // A missing key falls back to its default, and an empty default leaves the variable alone like
    // an empty value.
    EXPECT_EQ(s, "kept");
    ReadIniStrInto("USERFUN", "Name", file_, s, "");
    // The quotes go first, then the blanks inside them.
    EXPECT_EQ(s, "spaced");

    // All eight digits must survive the file, one more than SingleValueText keeps.
    WriteIniValueSafe("RICHMEMO", "BackColor", file_, 16777215);
    WriteIniStrSafe("RICHMEMO", "FontName", file_, QString::fromUtf16(u" ＭＳ ゴシック "));
    int32_t color = 0;
    ReadIniIntInto("RICHMEMO", "BackColor", file_, color, 0);
    EXPECT_EQ(color, 16777215);
    // The full-width name comes back intact, with only its outer blanks trimmed.
    ReadIniStrInto("RICHMEMO", "FontName", file_, s, "");
    EXPECT_EQ(s, QString::fromUtf16(u"ＭＳ ゴシック"));
}
