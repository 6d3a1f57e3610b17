/*
 * Puts the global keypad state into a known condition before a test and turns key names into
 * commands. Keys splits a script at blanks, KeyCode maps each name to a command code, and
 * RunKeyCommand runs it; a test then reads the registers through St(), the shown texts, the
 * message and the fake boxes. SetUp must keep its order: reset first, then the services, then the
 * fakes that replace some of their hooks, and AllClear near the end when the hooks are in place.
 * Since the state is global, settings a test changes last until the next SetUp.
 */
#pragma once
// A fresh keypad for each test: default settings, DEC, cleared registers and memories, the
// keypad's services installed, and fakes for the formula box, the message line and the
// face's text routines the join needs.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <map>

#include "common/BaseConversion.h"
#include "common/Settings.h"
#include "common/Startup.h"
#include "common/services/EditingServices.h"
#include "common/services/FaceServices.h"
#include "common/services/FormulaServices.h"
#include "common/services/KeypadServices.h"
#include "common/services/MainWindowServices.h"
#include "formula/CalcErrors.h"
#include "formula/ExpressionReducer.h"
#include "formula/FlatEvaluator.h"
#include "keypad/KeyMap.h"
#include "keypad/Keypad.h"
#include "platform/shell/Clipboard.h"
#include "support/QStringPrinting.h"

// Decoding as UTF-8 matters because expected texts hold Japanese time units and full-width
// operator marks.
inline QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// A formula box: text and selection, as a text box keeps them.
class FakeBox : public FormulaBoxAccess {
public:
    // Tests may assign this directly; unlike SetText, that leaves the selection where it was.
    QString text;
    int32_t selStart = 0;
    int32_t selLength = 0;

    QString Text() const override { return text; }
    void SetText(const QString& t) override
    {
        text = t;
        selStart = 0;
        selLength = 0;
    }
    int32_t SelStart() const override { return selStart; }
    int32_t SelLength() const override { return selLength; }
    void SetSelection(int32_t start, int32_t length) override
    {
        // The start is limited first because the room for the length depends on it: in a text of
        // 5, start 3 and length 10 become 3 and 2.
        selStart = std::clamp<int32_t>(start, 0, int32_t(text.size()));
        selLength = std::clamp<int32_t>(length, 0, int32_t(text.size()) - selStart);
    }
    // Replaces the selection, or inserts at the caret when nothing is selected, and leaves the
    // caret behind the new text.
    void SetSelText(const QString& t) override
    {
        text = text.left(selStart) + t + text.mid(selStart + selLength);
        selStart += int32_t(t.size());
        selLength = 0;
    }
};

// Key names of the scripted sequences, by command code.
inline int16_t KeyCode(const QString& key)
{
    // Some names share a code because the command depends on the base: 74 is LOG in DEC and NOT in
    // the bit bases.
    static const std::map<QString, int16_t> names = {
        {"00", 16}, {"01", 17}, {"10", 18}, {"11", 19}, {"77", 20}, {"FF", 21}, {"000", 22},
        {"111", 23}, {"0000", 24}, {"1111", 25}, {"C", 30}, {"CE", 31}, {"+", 33}, {"-", 34},
        {"*", 35}, {"/", 36}, {"BS", 37}, {"=", 38}, {".", 39}, {"+/-", 42}, {"SQRT", 43},
        {"%", 44}, {"UP", 45}, {"DOWN", 46}, {"NEXTBASE", 48}, {"PREVBASE", 49}, {"X2", 70},
        {"X3", 71}, {"^", 72}, {"PI", 73}, {"LOG", 74}, {"NOT", 74}, {"LN", 75}, {"XNOR", 75},
        {"SIN", 76}, {"AND", 76}, {"COS", 77}, {"OR", 77}, {"TAN", 78}, {"XOR", 78},
        {"COPY", 84}, {"PASTE", 85}, {"M+", 86}, {"M-", 87}, {"M*", 88}, {"M/", 89},
        {"ENTER", 90}, {"DEL", 91}, {"DEG", 95}, {"RAD", 96}, {"GRAD", 97}, {"BIN", 98},
        {"OCT", 99}, {"DEC", 100}, {"HEX", 101}, {"TIME", 102}, {"<<", 103}, {">>", 104},
        {"<<<", 105}, {">>>", 106}, {"CHECKALL", 107}, {"CLEARMARKED", 108}, {"UNDO", 120},
        {"TAXIN", 126}, {"TAXOUT", 127}, {"AC", 129}, {"d", 140}, {"h", 141}, {"m", 142},
        {"s", 143}, {"\\", 157}, {"UNIT", 172},
    };
    // The table comes before the patterns below, so "C" is the clear key (30) and never the hex
    // digit. "D" is not in the table and becomes digit 13, while "d" is the day key.
    auto it = names.find(key);
    if (it != names.end())
        return it->second;
    if (key.size() == 1 && key[0].isDigit())
        return int16_t(key[0].digitValue());
    if (key.size() == 1 && key[0] >= u'A' && key[0] <= u'F')
        return int16_t(10 + (key[0].unicode() - u'A'));
    // Numbered keys count from 1 and their codes run on from a base: M1 is 50, M5 is 54, CHK3 is
    // 57 and OPR2 is 61.
    if (key.size() == 2 && key[0] == u'M' && key[1] >= u'1' && key[1] <= u'5')
        return int16_t(50 + key[1].digitValue() - 1);
    if (key.startsWith(QLatin1String("CHK")))
        return int16_t(55 + key.mid(3).toInt() - 1);
    if (key.startsWith(QLatin1String("OPR")))
        return int16_t(60 + key.mid(3).toInt() - 1);
    if (key.startsWith(QLatin1String("LINK")))
        return int16_t(65 + key.mid(4).toInt() - 1);
    // The failure is recorded without stopping the test, and -1 is passed on as the command.
    ADD_FAILURE() << "unknown key " << key.toStdString();
    return -1;
}

class KeypadTest : public ::testing::Test {
public:
    QString message;
    FakeBox formulaBox;
    FakeBox mformulaBox;

    void SetUp() override
    {
        ResetEnvironment();
        // These TIME limits must follow the reset, which would otherwise decide them.
        IntIn[ModeTime] = 28;
        DecIn[ModeTime] = 28;
        IntOut[ModeTime] = 28;
        DecOut[ModeTime] = 28;
        InstallFormulaServices();
        InstallKeypadServices();
        NFaceFlag = 1;
        CalcMode = ModeDec;
        BarUp = 1;
        DirectInput = 0;
        MenuVisible = 0;
        TextMode = 0;
        // The hooks are global but capture this fixture, so they have to be set again for each
        // test object.
        MainWindowHooks().SetTxtMessageText = [this](const QString& t) { message = t; };
        MainWindowHooks().FormulaBox = [this](int16_t mode) -> FormulaBoxAccess* {
            return mode == 0 ? &formulaBox : mode == 1 ? &mformulaBox : nullptr;
        };
        // A line break is added only behind text that lacks one, so starting a line twice leaves
        // no empty line. The caret goes to the end and the join state returns to zero.
        MainWindowHooks().StartJoinLine = [this](int16_t mode) {
            FakeBox& b = mode == 0 ? formulaBox : mformulaBox;
            if (!b.text.isEmpty() && !b.text.endsWith(QLatin1String("\r\n")))
                b.text += QStringLiteral("\r\n");
            b.SetSelection(int32_t(b.text.size()), 0);
            JoinMode = JoinState = JoinPending = JoinCount = 0;
        };
        MainWindowHooks().ResetJoinLine = [](int16_t) {
            CalcErr.Flag = 0;
            JoinLastText.clear();
            JoinLastLength = 0;
            PercentDone = 0;
            // With the join off, a reset leaves the box text alone.
            if (JoinActive())
                MainWindowHooks().StartJoinLine(TextMode);
        };
        // The last line is returned and also left selected, so a following SetSelText replaces it.
        // Without a line break, lastIndexOf gives -1 and the line starts at 0.
        EditingHooks().SelectLastLine = [](FormulaBoxAccess& box) {
            const QString t = box.Text();
            const int a = int(t.lastIndexOf(QLatin1Char('\n'))) + 1;
            box.SetSelection(a, int32_t(t.size()) - a);
            return t.mid(a);
        };
        // Splits in place: "a\r\nb" leaves "a\r\n" in the argument and returns "b". If there is no
        // line break, or nothing follows the last one, the whole text is returned and the argument
        // keeps it too.
        EditingHooks().SplitLastLine = [](QString& text) {
            const int p = int(text.lastIndexOf(QLatin1Char('\n')));
            if (p < 0)
                return text;
            const QString whole = text;
            text = whole.left(p + 1);
            return p + 1 < whole.size() ? whole.mid(p + 1) : whole;
        };
        AllClear(0);
        DisplayStage = 0;
    }

    static QString DecToBaseText(const QString& r)
    {
        return r == QLatin1String("?") ? r : DecToBase(CalcMode, r == QLatin1String("0") ? QString() : r);
    }

    // State carries over between calls, so a test can split a sequence to check the values in the
    // middle.
    void Keys(const char* sequence)
    {
        for (const QString& k : S(sequence).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            RunKeyCommand(KeyCode(k));
    }
    CalcState& St() { return CalcStates[0]; }
};
