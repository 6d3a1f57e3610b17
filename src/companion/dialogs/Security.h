#pragma once
// The calculation self-test "セキュリティチェック": a list of test lines, each an expected value
// and a formula, evaluated with the companion's own evaluator and display rules, with or without
// operator priority. A result that differs from its expected value is shown in red with a beep.
// OK saves the list to Qxm_sec.ini only when every line passes; a report of the failing lines
// can be copied to the clipboard.
#include <QString>
#include <cstdint>

#include "platform/ui/Buttons.h"
#include "platform/ui/ControlArray.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/TextBox.h"

namespace companion {

// The self-test file: the per-user data folder's "Qxm_sec.ini".
QString SelfTestFile();

// A test line split at its first "=": the expected part before it, the formula after it (no
// "=": an empty expected part and the whole line as formula). Blanks stay.
void SplitTestLine(const QString& line, QString& expected, QString& formula);
// expected + " = " + formula; "" when both are empty.
QString JoinTestLine(const QString& expected, const QString& formula);
// The formula's result as the display shows it ("E" for an error or a value that does not fit).
QString EvaluateTestFormula(const QString& formula);
// The pass rule: neither text is "E" (separators removed) and both are the same decimal number.
bool TestLinePasses(const QString& expected, const QString& result);
// "(○)" or "(　)" for the flag, the text, CR LF.
QString OptionLine(int16_t flag, const QString& text);
QString WithNewLine(const QString& text);

class Security : public platform::Form {
public:
    Security();

    platform::CommandButton CmdOK{this, QStringLiteral("CmdOK")};
    platform::CommandButton CmdCancel{this, QStringLiteral("CmdCancel")};
    platform::CommandButton CmdReport{this, QStringLiteral("CmdReport")};
    platform::ControlArray<platform::CommandButton> CmdListEdit{this, QStringLiteral("CmdListEdit"), 0, 2};
    platform::ControlArray<platform::Label> LblFormula{this, QStringLiteral("LblFormula"), 0, 2};
    platform::ControlArray<platform::TextBox> TextFormula{this, QStringLiteral("TextFormula"), 0, 1};
    platform::TextBox TextResult{this, QStringLiteral("TextResult")};
    platform::ListBox ListFormula{this, QStringLiteral("ListFormula"), platform::SelectOne, false, false};
    platform::CheckBox ChkPriority{this, QStringLiteral("ChkPriority")};

    // The live Priority setting taken when the window loaded (Cancel puts it back).
    int16_t SavedPriority = 0;

    void Form_Load();
    void Form_Activate();
    void Form_Resize();
    void Form_QueryUnload(int16_t& Cancel, int16_t UnloadMode);
    void CmdOK_Click();
    void CmdCancel_Click();
    void CmdReport_Click();
    void CmdListEdit_Click(int16_t Index);
    void TextFormula_KeyDown(int16_t Index, int16_t& KeyCode, int16_t Shift);
    void TextFormula_KeyPress(int16_t Index, int16_t& KeyAscii);
    void TextResult_GotFocus();
    void ListFormula_Click();
    void ChkPriority_Click();

    // Index of the first failing list line, -1 when every line passes.
    int RunSelfTest();
    void CommitTestLine();
    void LoadTestList(const QString& section, const QString& file);
    // False when the file could not be written as asked.
    bool SaveTestList(const QString& section, const QString& file);
    void LoadPriorityBox();
    // The report put on the clipboard by CmdReport.
    QString ReportText();

private:
    // Evaluates the formula box and marks the result black (pass) or red with a beep (fail).
    void ShowResult();
    QString EntryLine();

    bool loadingPriority_ = false;
};

extern platform::FormRef<Security> SecurityForm;

}  // namespace companion
