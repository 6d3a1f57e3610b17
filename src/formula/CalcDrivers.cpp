/*
 * Turns the text or selection of a formula box into statements, evaluates them in order and shows
 * the last value or the first recorded error. Both public run functions go through RunGuarded into
 * RunDriver, where the Driver value decides cleaning, separators and write-back. During a run
 * CalcStates[0].RegInp carries the current value, the text "?" marks a failure, and CalcErr holds
 * message and line, so these are reset before the source is read. A run ends in ShowResult, or in
 * FinishQuickRun for the tool tip. NormalizeFormula and AppendLineResult rewrite text without
 * starting a run.
 */
#include "formula/CalcDrivers.h"

#include <cmath>
#include <optional>

#include "common/BaseConversion.h"
#include "common/EntryLimits.h"
#include "common/NumberStrings.h"
#include "common/Settings.h"
#include "common/TextHelpers.h"
#include "common/services/CalcState.h"
#include "common/services/EditKeyState.h"
#include "common/services/EditingServices.h"
#include "common/services/FaceServices.h"
#include "common/services/KeypadServices.h"
#include "common/services/MainWindowServices.h"
#include "common/services/UserFunctionServices.h"
#include "formula/AutoFormat.h"
#include "formula/BuiltinFunctions.h"
#include "formula/CalcErrors.h"
#include "formula/ExpressionReducer.h"
#include "formula/FlatEvaluator.h"
#include "formula/FormulaNumbers.h"
#include "formula/OperatorTokens.h"
#include "formula/Operators.h"
#include "formula/ResultDisplay.h"
#include "formula/Statements.h"
#include "formula/StatisticsReports.h"
#include "platform/runtime/FreshStart.h"

QString ArgSeparator;
// Emptied at the start of each run and left filled afterwards, so it describes the latest run
// until the next one begins.
LineResultsRecord LineResults;

// A fresh start puts these back as the program starts with them.
static const platform::FreshStart fresh(ArgSeparator, LineResults);

namespace {

const QString kError = QStringLiteral("?");

// A fault inside a driver (a report total that cannot be formed): the run ends at once with
// "基本数式処理でエラーが起きました。".
struct DriverFault {};

enum class Driver { Box, Line };

bool IsReportMode(int16_t mode)
{
    return mode >= RunReportFirst && mode <= RunReportLast;
}

// Operator tokens that a typed or pasted character must never become.
QString StripOperatorTokens(const QString& text)
{
    QString t = text;
    const char16_t tokens[] = {Tok::AndAnd, Tok::OrOr, Tok::And, Tok::Or, Tok::Xor, Tok::Xnor, Tok::Eqv,
                               Tok::Imp, Tok::ShlSign, Tok::Shl, Tok::ShrSign, Tok::Shr, Tok::TimeMinus,
                               Tok::Mod};
    for (char16_t token : tokens)
        t.remove(QChar(token));
    // With another ExponentMode these two characters stay in the text.
    if (ExponentMode == 1) {
        t.remove(QChar(Tok::ExpPlus));
        t.remove(QChar(Tok::ExpMinus));
    }
    return t;
}

// 1 when the base-2 text of the value does not fit the display.
bool Base2Overflows(const QString& value)
{
    QString bits = DecToBase(0, value);
    return IsOverflow(bits) == 1;
}

// The value of one evaluated statement into the statistics hand-over.
void CollectLineResult(const QString& result, int16_t mode)
{
    const NumberValue number = TextToNumber(result);
    const QString value = NumPlainText(number);
    // Mode 10 keeps no single values. The cap limits the list only: sum, count, minimum and
    // maximum go on past it, so Count can exceed the length of Values.
    if (mode >= RunReportFirst + 1 && LineResults.Count < ReportValueLimit)
        LineResults.Values << value;
    const std::optional<NumberValue> sum = NumArith(TextToNumber(LineResults.Sum), number, NumOp::Add);
    // The throw leaves RunDriver at once, and the catch in RunGuarded turns it into the error
    // display.
    if (!sum)
        throw DriverFault{};
    LineResults.Sum = NumPlainText(*sum);
    // The first value becomes both bounds. Count is raised last, because this test and the cap
    // test above need the number of values before this one.
    if (LineResults.Count == 0) {
        LineResults.Minimum = LineResults.Maximum = value;
    } else {
        if (NumCompare(TextToNumber(LineResults.Minimum), number) > 0)
            LineResults.Minimum = value;
        if (NumCompare(TextToNumber(LineResults.Maximum), number) < 0)
            LineResults.Maximum = value;
    }
    ++LineResults.Count;
}

// The message of a wrong answer: E the expected text, expectedValue its value, X the statement.
QString WrongAnswerMessage(const QString& expectedText, const QString& expectedValue,
                           const QString& statement, const QString& result)
{
    QString ev = expectedValue, rv = result;
    const QString e = NormalizeNumberText(ev);
    const QString r = NormalizeNumberText(rv);
    const QString shownE = TrimBlanks(NormalizeFormula(expectedText));
    const QString shownX = TrimBlanks(NormalizeFormula(statement));
    // A side that would only repeat its own value is left out. With expected text "2*3" of value
    // "6", statement "7" and result "7", the left side shows 6 with its formula and the right side
    // just 7.
    const bool showX = TrimBlanks(statement) != TrimBlanks(result);
    const bool showE = shownE != TrimBlanks(expectedValue);
    QString m = QStringLiteral("[");
    if (showE)
        m += e + QStringLiteral(" = ");
    m += shownE + QStringLiteral(" <> ") + r;
    if (showX)
        m += QStringLiteral(" = ") + shownX;
    return m + QStringLiteral("]一致しません。");
}

// The answer check: true when the result matches the expected value within CheckAnswer.
bool AnswerIsRight(const QString& result, const QString& expected)
{
    const NumberValue r = TextToNumber(result);
    const NumberValue e = TextToNumber(expected);
    // With CheckAnswer 0 equal floors are enough, so 2.9 matches 2.1. Unequal floors are not yet
    // wrong: the difference still gets its chance against the tolerance below.
    if (CheckAnswer == 0) {
        const std::optional<NumberValue> fr = NumFloor(r), fe = NumFloor(e);
        if (fr && fe && NumCompare(*fr, *fe) == 0)
            return true;
    }
    const std::optional<NumberValue> diff = NumArith(r, e, NumOp::Sub);
    if (!diff)
        return false;
    return std::fabs(diff->ToDouble()) <= ToleranceFromDigits(CheckAnswer);
}

// The work text of a run, taken line by line from its front. A statement split off a line goes
// back in front of the rest.
class WorkText {
public:
    explicit WorkText(const QString& text) : text_(text) {}

    // The next line; true when it ended at a CR LF.
    bool TakeLine(QString& line)
    {
        // A piece that was put back comes before the unread text and reports the line end of the
        // line it was cut from, so the caller still learns where that line stops.
        if (hasCarry_) {
            hasCarry_ = false;
            line = carry_;
            return carryEndsLine_;
        }
        const qsizetype p = text_.indexOf(kCrLf, pos_);
        if (p >= 0) {
            line = text_.mid(pos_, p - pos_);
            pos_ = p + 2;
            return true;
        }
        line = text_.mid(pos_);
        // After the unterminated tail the position stands at the end, so a further call gives an
        // empty line and false.
        pos_ = text_.size();
        return false;
    }
    // Holds one piece only: a second call before the next TakeLine would overwrite the first. The
    // driver keeps to this by putting back at most once for each line taken.
    void PutBack(const QString& rest, bool endsLine)
    {
        carry_ = rest;
        carryEndsLine_ = endsLine;
        hasCarry_ = true;
    }

private:
    QString text_;
    qsizetype pos_ = 0;
    QString carry_;
    bool hasCarry_ = false;
    bool carryEndsLine_ = false;
};

// The end of a quick calculation: the result in display form into the box's tool tip.
void FinishQuickRun(FormulaBoxAccess& box, Driver driver, const QString& savedRegInp)
{
    QString& regInp = CalcStates[0].RegInp;
    // Pattern matching is skipped after an error, and in base 2 when the bits would not fit the
    // display.
    if (CalcErr.Flag == 0 && PMatchEnabled != 0 && (CalcMode != 0 || !Base2Overflows(regInp)))
        UserFunctionHooks().PatternMatch(regInp, PMatchMode);
    QString t = DecToBase(CalcMode, regInp);
    // In CalcMode 2 with ExponentMode 1, a text containing an "e" goes to the tool tip without the
    // fitting steps.
    if (!(t.contains(u'e', Qt::CaseInsensitive) && ExponentMode == 1 && CalcMode == 2)) {
        if (driver == Driver::Box)
            FitDisplayStage(t, false);
        else
            RaiseDisplayStage(t, false);
        switch (FitToDisplay(t)) {
        case FitOverflow:
            t = KeypadHooks().GetOverflowText.IsSet() ? KeypadHooks().GetOverflowText(t, 0)
                                                      : QStringLiteral("OVERFLOW! ");
            break;
        case FitError: t = QStringLiteral("ERROR! "); break;
        default: t = KeypadHooks().ToDisplayText(t); break;
        }
    }
    box.SetToolTipText(t.toUpper());
    // RegInp served only as working storage here. Putting the saved entry back last leaves the
    // register as it was before the quick run.
    regInp = savedRegInp;
}

void ShowResult(Driver driver, int16_t mode)
{
    CalcState& live = CalcStates[0];
    FaceHooks().ResetMemoryFocus();
    EntryRestart = 0;
    // RegResult is taken before pattern matching and base conversion, so it keeps the value as
    // evaluated while RegInp goes on to become display text. After an error both start from "?".
    live.RegResult = live.RegInp;
    live.LastInpMode = QStringLiteral("NUM");
    if (CalcErr.Flag == 0 && mode < RunReportFirst && PMatchEnabled != 0
        && (CalcMode != 0 || !Base2Overflows(live.RegInp)))
        UserFunctionHooks().PatternMatch(live.RegInp, PMatchMode);
    live.RegInp = DecToBase(CalcMode, live.RegInp);
    FitDisplayStage(live.RegInp, driver == Driver::Line);
    if (driver == Driver::Box)
        FaceHooks().RefreshMemories();
    DisplayEntry(live, driver == Driver::Box);
}

void RunDriver(FormulaBoxAccess& box, int16_t mode, Driver driver)
{
    MainWindowServices& window = MainWindowHooks();
    CalcState& live = CalcStates[0];
    const bool isLine = driver == Driver::Line;

    // A. Start of the run.
    if (!isLine || AutoCalcMode == 0)
        EditingHooks().HideCompletion();
    CallDepth = 0;
    UserCallCount = 0;
    // The error line an erroneous run left in the debug pane goes.
    if (FunErr.Flag == 1 || CalcErr.Flag == 1)
        DropDebugLastLine();
    InUserFun = 0;
    CompareEnabled = 0;
    ArgSeparator = isLine ? QStringLiteral(";") : QStringLiteral(",");
    LineResults = LineResultsRecord{};
    // A report run that fails has no count: the note must not show the count of an older report.
    if (IsReportMode(mode))
        ReportCount = 0;
    // Saved before the clearing below, because a quick run has to hand the old entry back.
    // Clearing also means that a text without any statement ends with an empty RegInp.
    const QString savedRegInp = live.RegInp;
    live.RegInp.clear();
    ClearCalcError(CalcErr);
    ClearCalcError(FunErr);
    window.SetTxtMessageText(QString());

    // B. Source text.
    const QString selected = GetSelText(box);
    QString source;
    // True when the run covers a selection, given or made here. It switches off the stop at the
    // caret line in the statement loop.
    bool selectionRun = false;
    if (!selected.isEmpty()) {
        selectionRun = true;
        // In TextMode 4 a partial selection is widened to the whole text unless MF_Return is 1.
        if (TextMode != 4 || MF_Return == 1) {
            source = selected;
        } else {
            box.SetSelection(0, int32_t(box.Text().size()));
            source = box.Text();
        }
    } else {
        source = box.Text();
        if (mode == RunSelectAll && MFSelectMode == 1) {
            if (!isLine) {
                selectionRun = true;
                box.SetSelection(0, int32_t(source.size()));
            } else if (AutoCalcMode == 0) {
                selectionRun = true;
            }
        }
    }
    const QString rawSource = source;
    source = StripOperatorTokens(source);
    const bool joinQuick = mode == RunJoin && !selected.isEmpty() && JoinQuick == 1 && FormulaJoin == 1;

    // C. Cleaning and join.
    QString work;
    int32_t caretLine = 0;
    if (!isLine) {
        if (joinQuick) {
            // Puts the selected text back as it was read, before operator tokens were stripped,
            // and then moves the caret to the end.
            box.SetSelText(rawSource);
            box.SetSelection(int32_t(box.Text().size()), 0);
        }
        work = LTrimBlanks(ConvertWidth(source, 10, 0));
        work.replace(QStringLiteral("×"), QStringLiteral("*"));
        work.replace(QStringLiteral("÷"), QStringLiteral("/"));
        work.replace(QStringLiteral("//"), QStringLiteral("'"));
        // Both ":" and ";" separate statements in this driver, so one of them is enough for the
        // loop to search for.
        work.replace(u':', u';');
    } else {
        work = NormalizeFormula(source);
        if (joinQuick)
            box.SetSelText(work);
        work = ConvertWidth(work, 10, 0);
    }
    if ((TextMode == 0 || TextMode == 1) && BarUp == 1 && FormulaJoin != 0 && live.OprMode == 0
        && mode == RunJoin && live.LastOpr == 0)
        window.ResetJoinLine(0);
    if (isLine) {
        // Read before SetText replaces the text, so the stop in the loop uses the line the caret
        // was on when the run began.
        caretLine = CaretLineNumber(box);
        if (KeepFormatting != 1) {
            if (selected.isEmpty() || (FormulaJoin == 0 && MFSelectMode == 1 && AutoCalcMode == 0))
                box.SetText(ConvertOutputText(NormalizeFormula(box.Text())));
            if (mode == RunSelectAll && MFSelectMode == 1 && AutoCalcMode == 0) {
                box.SetSelection(0, int32_t(box.Text().size()));
                selectionRun = true;
            }
        }
        // Here ";" separates arguments, so a remaining comma has no meaning and is dropped.
        work.remove(u',');
    }
    // Gives the last real line a CR LF as well. "1+2" is thus read as one finished line followed
    // by an empty tail, and that tail ends the loop without changing RegInp.
    work += kCrLf;

    // D. Statement loop.
    const QChar statementSeparator = isLine ? u':' : u';';
    WorkText rest(work);
    // Counts directly in the error record. SetCalcError does not touch Line, so the number
    // survives until the message is built.
    int32_t& lineNo = CalcErr.Line;
    int32_t failedLine = 0;
    bool split = false;
    while (CalcErr.Flag == 0) {
        split = false;
        ++lineNo;
        QString line;
        bool foundLineEnd = rest.TakeLine(line);
        if (!LTrimBlanks(line).startsWith(u'\'')) {
            // The comment is cut off before the separator is searched, so a separator inside a
            // comment starts no new statement.
            const qsizetype comment = line.indexOf(u'\'');
            if (comment >= 0)
                line.truncate(comment);
            const qsizetype sep = line.indexOf(statementSeparator);
            if (sep >= 0) {
                rest.PutBack(line.mid(sep + 1), foundLineEnd);
                if (foundLineEnd) {
                    --lineNo;
                    split = true;
                }
                line.truncate(sep);
                foundLineEnd = true;
            }
            QString statement = LTrimBlanks(line);
            const QString statementCopy = statement;

            QString expectedText = TrimBlanks(SplitExpectedValue(statement));
            QString expectedValue = expectedText;
            QString name;
            bool failed = false;
            if (expectedText.isEmpty()) {
                name = AssignVariable(statement, ArgSeparator);
                // A target with a parenthesis, such as "f(2)", cannot be a variable. The statement
                // is then read as an answer check: the left side is evaluated as the expected
                // value and the right side as the statement.
                if (name.contains(u'('))
                    name = kError;
                if (name == kError) {
                    expectedText = TrimBlanks(LeftOfEquals(statementCopy));
                    statement = RightOfEquals(statementCopy);
                    expectedValue = EvalExpression(expectedText, ArgSeparator);
                    if (expectedValue != kError) {
                        // The statement is a valid check after all, so an error flag raised while
                        // trying it as an assignment is dropped. Lowering the flag is enough,
                        // because SetCalcError overwrites the old text once the flag is 0.
                        CalcErr.Flag = 0;
                        if (InUserFun == 1)
                            FunErr.Flag = 0;
                    } else {
                        expectedText.clear();
                        live.RegInp = kError;
                        failed = true;
                        if (TextMode != 4)
                            break;
                    }
                }
            }
            // An empty statement leaves RegInp alone, so the value of the previous statement stays
            // the result.
            if (!RemoveSpaces(statement).isEmpty()) {
                live.RegInp = EvalExpression(statement, ArgSeparator);
                // Later messages of this statement belong to the driver; with the flag still at 1
                // SetCalcError would prefix them as raised inside a function.
                InUserFun = 0;
                if (IsReportMode(mode))
                    CollectLineResult(live.RegInp, mode);
            }
            if (!expectedText.isEmpty()) {
                if (!AnswerIsRight(live.RegInp, expectedValue)) {
                    SetCalcError(WrongAnswerMessage(expectedText, expectedValue, statement, live.RegInp));
                    live.RegInp = kError;
                    failed = true;
                    if (TextMode != 4)
                        break;
                }
            }
            if (live.RegInp == kError)
                failed = true;
            // After a failure the variable keeps its old value, except in TextMode 4, where the
            // failed result is stored as well.
            if (!name.isEmpty() && name != kError && (!failed || TextMode == 4)) {
                if (!StoreVariable(name, live) && live.RegInp != kError)
                    SetCalcError(QStringLiteral("変数領域が足りませんので、変数[") + name
                                 + QStringLiteral("]は無効です。"));
                const bool quietDoubleClick = mode == RunDoubleClick && !UsesSelProperties(box);
                if (mode != RunQuick && !quietDoubleClick)
                    EditingHooks().AddCboValHistory(name);
            }
            if (live.RegInp == kError) {
                // Takes effect only when nothing was recorded before. It makes sure that a "?"
                // arriving here ends the loop and shows a message.
                SetCalcError(QStringLiteral("エラー(Error_63582)"));
                if (TextMode != 4)
                    break;
            }
        }
        if (CalcErr.Flag != 0 && failedLine == 0)
            failedLine = lineNo;
        if (MFCursorEnd != 0 && !selectionRun && mode != RunJoin && mode < RunReportFirst
            && (isLine ? (TextMode == 0 || TextMode == 1) : TextMode == 1)) {
            // While statements of a split line are still waiting, the count is one lower, so the
            // stop comes only after the last statement of the caret line.
            const int32_t stopLine = isLine ? caretLine : CaretLineNumber(box);
            if (lineNo == stopLine)
                break;
        }
        if (!foundLineEnd)
            break;
    }

    // E. End of the run.
    if (CalcErr.Flag != 0 && failedLine == 0)
        failedLine = lineNo;
    // TextMode 4 does not break at the point of failure, so the line comes from failedLine, and a
    // value computed after the error is replaced by "?".
    if (TextMode == 4) {
        lineNo = CalcErr.Flag != 0 ? failedLine : 0;
        if (CalcErr.Flag != 0)
            live.RegInp = kError;
    }
    if (split)
        ++lineNo;
    if (CalcErr.Flag != 0) {
        if (mode == RunJoin && JoinQuick == 1 && FormulaJoin == 1)
            lineNo = 0;
        window.SetTxtMessageText(CalcErr.Text + QStringLiteral("[Line ") + QString::number(lineNo)
                                 + QStringLiteral("]"));
        window.SetMnuErrJumpEnabled(1);
        live.RegInp = kError;
    } else {
        if (CalcMode == 0) {
            const QString bits = DecToBase(0, live.RegInp);
            // IsOverflow works on a copy, so the message line gets the bits as DecToBase formed
            // them. They appear there only when they do not fit the display.
            QString fitted = bits;
            window.SetTxtMessageText(IsOverflow(fitted) == 1 ? KeypadHooks().ToDisplayText(bits)
                                                            : QString());
        }
        window.SetMnuErrJumpEnabled(0);
        if (IsReportMode(mode))
            ReportStatistic(LineResults.Values, LineResults.Sum, LineResults.Count,
                            LineResults.Minimum, LineResults.Maximum, mode);
    }
    if (mode == RunQuick) {
        FinishQuickRun(box, driver, savedRegInp);
        return;
    }
    ShowResult(driver, mode);
}

void RunGuarded(FormulaBoxAccess& box, int16_t mode, Driver driver)
{
    try {
        RunDriver(box, mode, driver);
    } catch (...) {
        // An error recorded before the exception stays, since SetCalcError keeps the first one;
        // the message line then shows that earlier text.
        SetCalcError(QStringLiteral("基本数式処理でエラーが起きました。"));
        MainWindowHooks().SetTxtMessageText(CalcErr.Text);
        CopyDisplayAreasToScreen();
        KeypadHooks().DisplayValue(kError);
        CopyDisplayAreasToScreen();
    }
}

}  // namespace

void CalcFormulaBox(FormulaBoxAccess& box, int16_t mode)
{
    RunGuarded(box, mode, Driver::Box);
}

void CalcFormulaLine(FormulaBoxAccess& box, int16_t mode)
{
    RunGuarded(box, mode, Driver::Line);
}

namespace {

// One code part of a line in its canonical form.
QString FormatCodePart(const QString& code)
{
    QString t = code;
    // With CommentAutoOut 1 tokenising and name spelling run on the code part alone, leaving
    // comments untouched. With 0 NormalizeFormula does both on the whole text, comments included.
    // Tokenising comes before RemoveSpaces so that an operator word is already a single character
    // when the blanks around it disappear.
    if (CommentAutoOut == 1)
        t = TokenizeOperators(t);
    t = FoldSignsMarked(RemoveSpaces(t));
    t = AutoFormatLine(t);
    if (CommentAutoOut == 1)
        t = SpellNamesInLine(t);
    return t;
}

}  // namespace

QString NormalizeFormula(const QString& text)
{
    QString t = text;
    if (CommentAutoOut == 0)
        t = TokenizeOperators(t);
    t.replace(QStringLiteral("×"), QStringLiteral("*"));
    t.replace(QStringLiteral("÷"), QStringLiteral("/"));
    t = RemoveCommas(t);
    t.replace(QStringLiteral("//"), QStringLiteral("'"));

    QStringList lines = t.split(kCrLf);
    for (QString& line : lines) {
        if (LTrimBlanks(line).startsWith(u'\''))
            continue;
        const qsizetype comment = line.indexOf(u'\'');
        if (comment >= 0)
            line = FormatCodePart(line.left(comment)) + QStringLiteral(" ") + line.mid(comment);
        else
            line = FormatCodePart(line);
    }
    t = lines.join(kCrLf);
    if (CommentAutoOut == 0)
        t = SpellNamesInText(t);
    // Must come after the lines are formatted, because the formatting steps work on tokens. It
    // turns them back into their written form.
    t = DetokenizeOperators(t);
    // These replacements cover the whole text, so a lower-case prefix inside a comment changes
    // too.
    if (Bin_Flag == 1)
        t.replace(QStringLiteral("&b"), QStringLiteral("&B"));
    if (Oct_Flag == 1)
        t.replace(QStringLiteral("&o"), QStringLiteral("&O"));
    if (Hex_Flag == 1)
        t.replace(QStringLiteral("&h"), QStringLiteral("&H"));
    if (Time_Flag == 1)
        t.replace(QStringLiteral("&t"), QStringLiteral("&T"));
    return t;
}

void AppendLineResult(FormulaBoxAccess& box, const CalcState& registers, int16_t onEmptyLine)
{
    if (AutoResultBlock == 1)
        return;
    const QString text = box.Text();
    const int32_t caret = std::max<int32_t>(0, box.SelStart());
    const QString line = LineAtOffset(caret, text);
    // A line with a comment mark, half or full width, gets no result, as text appended behind the
    // mark would become part of the comment.
    static const QString commentMarks[] = {QStringLiteral("//"), QStringLiteral("'"),
                                           QStringLiteral("／／"), QStringLiteral("’")};
    for (const QString& mark : commentMarks)
        if (line.contains(mark))
            return;
    KeypadServices& keypad = KeypadHooks();
    const QString result = keypad.ResultToFormulaText.IsSet() ? keypad.ResultToFormulaText(registers.RegInp)
                                                              : FormatResult(registers.RegInp);
    const int32_t lineStart = LineStartOffset(LineNumberAt(caret, text), text);
    // A line that already has "=" is left as it is, so a second call does not append another
    // result.
    if (!line.contains(u'=') && !line.isEmpty()) {
        box.SetSelection(lineStart, int32_t(line.size()));
        QString code = RTrimBlanks(line);
        // A trailing operator is removed before the result is added: "1+2+" with result 3 becomes
        // "1+2 = 3".
        code.chop(TrailingOperatorLength(code));
        box.SetSelText(code + QStringLiteral(" = ") + result + kCrLf);
    } else if (line.isEmpty() && onEmptyLine == 1) {
        box.SetFocus();
        box.SetSelection(lineStart, 0);
        box.SetSelText(QStringLiteral("= ") + result + kCrLf);
    }
    // The typed prefix is dropped even when nothing was inserted, but not after the early returns
    // above.
    PrefixStart = 0;
    TypedPrefix.clear();
}
