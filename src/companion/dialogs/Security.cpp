/*
 * Checks the calculator's arithmetic against a stored list of expected values and formulas. The
 * list box holds the data: LoadTestList fills it from the profile file, the entry boxes and edit
 * buttons change it, and CmdOK_Click has SaveTestList write it back. The free functions split a
 * line, evaluate its formula and decide the pass, so the list test, the entry boxes and the report
 * all judge alike. The priority setting lives outside the window and changes as soon as its box is
 * clicked, which is why Form_Load keeps the earlier value.
 */
#include "companion/dialogs/Security.h"

#include <QStringList>
#include <QSysInfo>
#include <cmath>

#include "common/Startup.h"
#include "companion/core/CompanionServices.h"
#include "companion/core/CompanionSettings.h"
#include "companion/core/DisplayValues.h"
#include "companion/core/FormulaEvaluator.h"
#include "companion/dialogs/DialogPlacement.h"
#include "companion/dialogs/Env.h"
#include "companion/windows/ZolveCalc.h"
#include "platform/profile/Profile.h"
#include "platform/ui/KeyCodes.h"

namespace companion {

platform::FormRef<Security> SecurityForm;

namespace {

const QString kListSection = QStringLiteral("FORMULA");
// The file has 50 keys, Formula0 to Formula49, while the window stops adding at 20 lines. A longer
// list found in the file is still loaded, tested and saved whole.
constexpr int kFileLines = 50;
constexpr int kDialogLines = 20;
constexpr platform::ColorRef kBlack = 0x000000;
// The low byte of a colour value is its red part, so 0x0000FF is red and not blue.
constexpr platform::ColorRef kRed = 0x0000FF;
const QString kCrLf = QStringLiteral("\r\n");

QString FormulaKey(int n) { return QStringLiteral("Formula") + QString::number(n); }

// Rounds half to even, as the layout's whole-number conversions do.
int32_t RoundEven(double value) { return int32_t(std::nearbyint(value)); }

}  // namespace

QString SelfTestFile() { return UserDataFolder() + QStringLiteral("Qxm_sec.ini"); }

// Only the first "=" divides: "7 = 3+4" gives "7 " and " 3+4", and a second "=" would stay in the
// formula. Callers deal with the blanks; RunSelfTest strips the expected part and passes the
// formula through FormatFormula.
void SplitTestLine(const QString& line, QString& expected, QString& formula)
{
    const qsizetype at = line.indexOf(u'=');
    if (at < 0) {
        expected.clear();
        formula = line;
        return;
    }
    expected = line.left(at);
    formula = line.mid(at + 1);
}

// A half-filled line keeps its separator: no expected value and 3+4 give " = 3+4", which
// SplitTestLine still reads as a formula. CommitTestLine and CmdListEdit_Click take "" as nothing
// to enter.
QString JoinTestLine(const QString& expected, const QString& formula)
{
    if (expected.isEmpty() && formula.isEmpty())
        return QString();
    return expected + QStringLiteral(" = ") + formula;
}

QString EvaluateTestFormula(const QString& formula)
{
    QString value = EvaluateFormula(formula);
    if (FitDisplayValue(value) != 0)
        return QStringLiteral("E");
    // At most one character is chopped below: "12." becomes "12" and "1.5 " becomes "1.5".
    QString text = FormatDisplayText(value);
    // The display's last cell: "." after a whole number, a blank after decimals.
    if (text.endsWith(u'.') || text.endsWith(u' '))
        text.chop(1);
    return text;
}

// Compares numbers and not texts, so "2.50" and "2.5" agree. The "E" check comes before the
// conversion and looks at both sides: a line that expects "E" fails even when its formula does end
// in an error.
bool TestLinePasses(const QString& expected, const QString& result)
{
    const QString e = RemoveSeparators_MI(expected).trimmed();
    const QString r = RemoveSeparators_MI(result).trimmed();
    if (e == u"E" || r == u"E")
        return false;
    return ToDecimal(e) == ToDecimal(r);
}

QString OptionLine(int16_t flag, const QString& text)
{
    return (flag != 0 ? QStringLiteral("(○)") : QStringLiteral("(　)")) + text + kCrLf;
}

QString WithNewLine(const QString& text) { return text + kCrLf; }

// The handlers are bound after the captions and positions are set, so none of them runs during
// that setup. The positions are only a start; Form_Resize spreads the controls over the real width
// and height.
Security::Security() : Form(QStringLiteral("Security"))
{
    SetCaption(QStringLiteral("セキュリティチェック"));
    SetBorderStyle(platform::BorderSizableToolWindow);
    SetShowInTaskbar(false);
    SetFontName(QStringLiteral("ＭＳ 明朝"));
    SetFontSize(9);
    CmdOK.SetCaption(QStringLiteral("&OK"));
    CmdOK.Move(0, 0, 915, 345);
    CmdCancel.SetCaption(QStringLiteral("ｷｬﾝｾﾙ"));
    CmdCancel.Move(960, 0, 915, 345);
    CmdReport.SetCaption(QStringLiteral("ﾚﾎﾟｰﾄ → ｸﾘｯﾌﾟﾎﾞｰﾄﾞ(&C)"));
    CmdReport.Move(2565, 0, 2535, 345);
    const char16_t* editCaptions[] = {u"上追加", u"下追加", u"削除(&D)"};
    for (int i = 0; i < 3; ++i) {
        CmdListEdit[i].SetCaption(QString::fromUtf16(editCaptions[i]));
        CmdListEdit[i].Move(1200 + 1260 * i, 450, 1185, 345);
    }
    const char16_t* labelCaptions[] = {u"正解ｾｯﾄ", u"数式ｾｯﾄ", u"計算結果"};
    for (int i = 0; i < 3; ++i) {
        LblFormula[i].SetCaption(QString::fromUtf16(labelCaptions[i]));
        LblFormula[i].Move(90, 900 + 390 * i, 1050, 255);
    }
    TextFormula[0].Move(1200, 840, 3705, 360);
    TextFormula[1].Move(1200, 1230, 3705, 360);
    TextResult.Move(1200, 1620, 3705, 360);
    TextResult.SetLocked(true);
    ListFormula.Move(60, 2040, 4845, 1980);
    ChkPriority.SetCaption(QStringLiteral("(&1)計算の優先順位を有効にする"));
    ChkPriority.SetForeColor(kRed);
    ChkPriority.Move(90, 4200, 4000, 300);
    UseDialogFont(*this);

    Load.Bind(this, &Security::Form_Load);
    Activate.Bind(this, &Security::Form_Activate);
    Resize.Bind(this, &Security::Form_Resize);
    QueryUnload.Bind(this, &Security::Form_QueryUnload);
    CmdOK.Click.Bind(this, &Security::CmdOK_Click);
    CmdCancel.Click.Bind(this, &Security::CmdCancel_Click);
    CmdReport.Click.Bind(this, &Security::CmdReport_Click);
    CmdListEdit.Bind(&platform::CommandButton::Click, this, &Security::CmdListEdit_Click);
    TextFormula.Bind(&platform::TextBox::KeyDown, this, &Security::TextFormula_KeyDown);
    TextFormula.Bind(&platform::TextBox::KeyPress, this, &Security::TextFormula_KeyPress);
    TextResult.GotFocus.Bind(this, &Security::TextResult_GotFocus);
    ListFormula.Click.Bind(this, &Security::ListFormula_Click);
    ChkPriority.Click.Bind(this, &Security::ChkPriority_Click);
}

// ---------------------------------------------------------------------------------------------
// Lifecycle.

void Security::Form_Load()
{
    LoadKeptSize(*this);
    LoadTestList(kListSection, SelfTestFile());
    if (ZolveCalc* main = MainWindow())
        PlaceDialog(*main, *this);
    // Must come before any click on the box, because ChkPriority_Click overwrites the live setting
    // at once.
    SavedPriority = EnvSettings.Priority;
    LoadPriorityBox();
}

void Security::Form_Activate()
{
    NoteDialogActivated();
    const int failing = RunSelfTest();
    if (failing >= 0)
        SelectAsClick(ListFormula, failing);
}

void Security::Form_Resize()
{
    if (!KeepMinimumSize(*this, 5100, 3700))
        return;
    const double sw = ScaleWidth();
    const double sh = ScaleHeight();
    CmdReport.SetLeft(sw - CmdReport.Width());
    // Rounding comes first, then a whole-number division. With sw = 5000 the width is 3560 / 3 =
    // 1186, the third button starts at 5000 - 1186 - 80 = 3734 and the middle one at (3734 + 1200)
    // / 2 = 2467, which leaves 81 on either side of it.
    const int32_t w = RoundEven(sw - CmdListEdit[0].Left() - 240) / 3;
    for (int i = 0; i < 3; ++i)
        CmdListEdit[i].SetWidth(std::max(0, w));
    CmdListEdit[2].SetLeft(sw - CmdListEdit[2].Width() - 80);
    CmdListEdit[1].SetLeft(RoundEven(CmdListEdit[2].Left() + CmdListEdit[0].Left()) / 2);
    for (platform::Control* box : {static_cast<platform::Control*>(&TextFormula[0]),
                                   static_cast<platform::Control*>(&TextFormula[1]),
                                   static_cast<platform::Control*>(&TextResult),
                                   static_cast<platform::Control*>(&ListFormula)})
        box->SetWidth(std::max(0.0, sw - box->Left() - 80));
    // Placed before the list is sized, as the list's height is measured from this top: with sh =
    // 3700 and a box 300 high the top is 3300 and the list gets 3300 - 2040 - 50 = 1210.
    ChkPriority.SetTop(sh - ChkPriority.Height() - 100);
    ListFormula.SetHeight(std::max(0.0, ChkPriority.Top() - ListFormula.Top() - 50));
}

void Security::Form_QueryUnload(int16_t&, int16_t)
{
    SaveKeptSize(*this);
}

// ---------------------------------------------------------------------------------------------
// The list and its file.

void Security::LoadTestList(const QString& section, const QString& file)
{
    // Keys without a value are skipped, so a list position can differ from its key number; the
    // next SaveTestList closes such gaps.
    for (int n = 0; n < kFileLines; ++n) {
        const QString value = ReadIniStr_MI(section, FormulaKey(n), file, QString());
        if (value.isEmpty())
            continue;
        QString expected, formula;
        SplitTestLine(value, expected, formula);
        ListFormula.AddItem(JoinTestLine(expected, FormatFormula(formula)));
    }
}

bool Security::SaveTestList(const QString& section, const QString& file)
{
    QStringList values;
    // Every key gets a value. Those past the end of the list get "", so lines removed in the
    // window do not come back from older entries in the file.
    for (int n = 0; n < kFileLines; ++n)
        values << (n < ListFormula.ListCount() ? RemoveSpaces_MI(ListFormula.List(n)) : QString());
    bool written = true;
    {
        platform::ProfileWriteBatch batch(file);
        // The write stands to the left of &&, so the remaining keys are still written after a
        // failure, while one failure is enough to make the result false.
        for (int n = 0; n < kFileLines; ++n)
            written = platform::WritePrivateProfileString(section, FormulaKey(n), values[n], file) &&
                      written;
    }
    // The batch writes the file when it ends: the list counts as saved only when the file now
    // holds it.
    for (int n = 0; written && n < kFileLines; ++n) {
        // The default "\x01" tells an absent key from an empty one; with "" as default, a missing
        // entry would match an empty value. The comparison trims because a profile read drops the
        // blanks around a value.
        const QString kept = platform::GetPrivateProfileString(section, FormulaKey(n),
                                                               QStringLiteral("\x01"), 1024, file);
        written = kept == values[n].trimmed();
    }
    return written;
}

// Setting the value can raise Click. The flag makes ChkPriority_Click return at once; otherwise
// merely showing the setting would commit the entry boxes and rerun the test.
void Security::LoadPriorityBox()
{
    loadingPriority_ = true;
    ChkPriority.SetValue(EnvSettings.Priority != 0 ? 1 : 0);
    loadingPriority_ = false;
}

// ---------------------------------------------------------------------------------------------
// Evaluation.

int Security::RunSelfTest()
{
    // Stops at the first failure. An empty list gives -1 and counts as passed, so CmdOK_Click can
    // save an emptied list. Formulas are formatted here because the edit buttons put them into the
    // list as typed.
    for (int i = 0; i < ListFormula.ListCount(); ++i) {
        QString expected, formula;
        SplitTestLine(ListFormula.List(i), expected, formula);
        expected = RemoveSpaces_MI(expected);
        const QString result = EvaluateTestFormula(FormatFormula(formula));
        if (!TestLinePasses(expected, result))
            return i;
    }
    return -1;
}

void Security::ShowResult()
{
    TextResult.SetText(EvaluateTestFormula(TextFormula[1].Text()));
    if (TestLinePasses(TextFormula[0].Text(), TextResult.Text())) {
        TextResult.SetForeColor(kBlack);
    } else {
        TextResult.SetForeColor(kRed);
        DialogBeep();
    }
}

QString Security::EntryLine()
{
    return JoinTestLine(TextFormula[0].Text(), TextFormula[1].Text());
}

// A selected line is replaced; without a selection the line is appended while the list has fewer
// than 20. With no selection and a full list nothing is stored, but the result is still shown.
void Security::CommitTestLine()
{
    for (int i = 0; i < 2; ++i) {
        platform::TextBox& box = TextFormula[i];
        box.SetText(FormatFormula(box.Text()));
        box.SetSelStart(int32_t(box.Text().size()));
    }
    const QString line = EntryLine();
    if (line.isEmpty())
        return;
    const int selected = ListFormula.ListIndex();
    if (ListFormula.ListCount() < kDialogLines && selected < 0)
        ListFormula.AddItem(line);
    else if (selected >= 0)
        ListFormula.SetList(selected, line);
    ShowResult();
}

void Security::ListFormula_Click()
{
    const int selected = ListFormula.ListIndex();
    if (selected < 0)
        return;
    QString expected, formula;
    SplitTestLine(ListFormula.List(selected), expected, formula);
    TextFormula[0].SetText(RemoveSpaces_MI(expected));
    TextFormula[1].SetText(FormatFormula(formula));
    ShowResult();
}

// ---------------------------------------------------------------------------------------------
// Buttons and keys.

void Security::CmdListEdit_Click(int16_t Index)
{
    const int count = ListFormula.ListCount();
    const int selected = ListFormula.ListIndex();
    if (Index == 0 || Index == 1) {
        const QString line = EntryLine();
        if (line.isEmpty() || count >= kDialogLines) {
            DialogBeep();
            return;
        }
        if (Index == 0) {
            if (selected < 0) {
                ListFormula.AddItem(line, 0);
            } else {
                // The new line takes the selected index and pushes the old one down, so the same
                // index now selects the new line.
                ListFormula.AddItem(line, selected);
                SelectAsClick(ListFormula, selected);
            }
        } else {
            if (selected < 0) {
                ListFormula.AddItem(line);
            } else {
                ListFormula.AddItem(line, selected + 1);
                SelectAsClick(ListFormula, selected == 0 ? 0 : selected + 1);
            }
        }
        return;
    }
    if (Index != 2)
        return;
    if (selected < 0) {
        if (count == 0)
            DialogBeep();
        else
            ListFormula.RemoveItem(count - 1);
        return;
    }
    ListFormula.RemoveItem(selected);
    const int left = ListFormula.ListCount();
    if (left == 0)
        return;
    // Selects the line that moved up into the gap, or the new last line. Of five lines, removing
    // index 1 selects 1 again; removing index 4 leaves four and selects 3.
    SelectAsClick(ListFormula, selected < left ? selected : left - 1);
}

void Security::TextFormula_KeyDown(int16_t, int16_t& KeyCode, int16_t)
{
    if (KeyCode == platform::Vk::Return)
        CommitTestLine();
}

void Security::TextFormula_KeyPress(int16_t, int16_t& KeyAscii)
{
    // KeyDown has already acted on Enter; code 0 drops the character that follows it.
    if (KeyAscii == 13)
        KeyAscii = 0;
}

void Security::TextResult_GotFocus() { ListFormula.SetFocus(); }

void Security::ChkPriority_Click()
{
    if (loadingPriority_)
        return;
    // The setting changes before the evaluations below so that they run under the new rule.
    // CommitTestLine can also store the entry boxes in the list, so a line in progress may take
    // part in the test.
    EnvSettings.Priority = ChkPriority.Value();
    CommitTestLine();
    const int failing = RunSelfTest();
    if (failing >= 0)
        SelectAsClick(ListFormula, failing);
}

// Judges the list alone; entry text not yet put into it takes no part. The priority setting needs
// no step here, since ChkPriority_Click has already stored it.
void Security::CmdOK_Click()
{
    const int failing = RunSelfTest();
    if (failing >= 0) {
        SelectAsClick(ListFormula, failing);
        return;
    }
    // The list is kept only once it is saved: a failed save leaves the window open.
    if (!SaveTestList(kListSection, SelfTestFile())) {
        DialogBeep();
        return;
    }
    platform::Unload(*this);
}

void Security::CmdCancel_Click()
{
    platform::Unload(*this);
    EnvSettings.Priority = SavedPriority;
}

QString Security::ReportText()
{
    const QString rule = QString(60, u'=');
    QString text;
    text += WithNewLine(rule);
    text += WithNewLine(QStringLiteral("[ソフト名]------> ") + CompanionVersionText);
    text += WithNewLine(QStringLiteral("[作者名]--------> ？"));
    text += WithNewLine(QStringLiteral("[連絡先]--------> ？"));
    text += WithNewLine(QStringLiteral("[動作環境]------> ") + QSysInfo::prettyProductName());
    text += WithNewLine(QStringLiteral("[ソフト入手先]--> ？"));
    text += WithNewLine(QString());
    text += OptionLine(EnvSettings.Priority, QStringLiteral("計算の優先順位を有効にする"));
    text += WithNewLine(QString());
    text += WithNewLine(QStringLiteral("[計算バグ報告]"));
    // Only lines failing under the setting printed above are listed. An expected 8 whose formula
    // gives 7 appears as "8 <> 7 = " and the formula.
    for (int i = 0; i < ListFormula.ListCount(); ++i) {
        QString expected, formula;
        SplitTestLine(ListFormula.List(i), expected, formula);
        expected = FormatFormula(RemoveSpaces_MI(expected));
        formula = FormatFormula(formula);
        const QString result = EvaluateTestFormula(formula);
        // The same pass rule as the test: a result "E" is a failure, also against 0.
        if (!TestLinePasses(expected, result))
            text += WithNewLine(expected + QStringLiteral(" <> ") + result + QStringLiteral(" = ") +
                                formula);
    }
    text += WithNewLine(rule);
    return text;
}

void Security::CmdReport_Click()
{
    PutOnClipboard(ReportText());
}

}  // namespace companion
