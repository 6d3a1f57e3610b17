#pragma once
// The keypad calculator engine: every face key, keyboard key and switch becomes a command code
// (KeyCommand) that RunKeyCommand executes on the register record CalcStates[0]. Values travel
// as text: the entry RegInp in the digits of the current base (CalcMode), the accumulator and
// the memories in decimal text; "" counts as zero and "?" is the error value.
#include <QString>
#include <cstdint>

#include "common/services/CalcState.h"
#include "common/services/KeypadServices.h"

class FormulaBoxAccess;

// ---- Modes and constants ----
enum CalcModeValue : int16_t { ModeBin = 0, ModeOct = 1, ModeDec = 2, ModeHex = 3, ModeTime = 4 };
// &H101001: the normal per-character colours of the display.
inline constexpr int32_t NormalDisplayColor = 0x101001;
inline const QString ErrorText = QStringLiteral("ERROR! ");
inline const QString OverflowText = QStringLiteral("OVERFLOW! ");
inline const QString PiText = QStringLiteral("3.1415926535897932384626433832");
inline const QString EText = QStringLiteral("2.7182818284590452353602874713");

// ---- Keypad flags beside the record (not saved) ----
extern int16_t PercentDone;      // 1 after "%" was applied to the current entry
extern int16_t PercentDivState;  // 0 idle, 1 "/" took a number (extended), 2 "+" followed
extern int16_t BarLineBackward;  // 1 when the divider-bar key was pressed with the right button

// ---- Display state ----
extern int16_t DisplayCapacity;  // 50
extern int16_t DisplayFontSize;  // 22
extern int16_t MemFontSize;      // 13
// The text the display shows now, and the texts of the five memory rows (as painted last).
extern QString ShownDisplayText;
extern QString ShownMemText[5];

// ---- Formula join state ----
extern int16_t JoinMode;         // 1 after a value pick, 2 after a joined "="
extern QString JoinLastText;     // the line or value the join last took
extern int32_t JoinLastLength;   // length of the call or value last put at the end of the line

// ---- Clipboard tables ----
extern QString ClipHeads[14];
extern QString ClipFoots[14];

// ---- Registers and undo ----
CalcState& Live();
void SaveUndoState();
void SwapCalcState(CalcState& a, CalcState& b);
// True while the formula join writes into a formula box (BarUp 1, FormulaJoin on, TextMode 0/1).
bool JoinActive();
// True while the keypad's keys type into the active editor.
bool DirectInputActive();
// The join prelude of the key procedures: variants 'A', 'B' and 'C'.
void JoinPrelude(char variant);
// The box of the formula join (TextMode 0 TxtFormula, 1 TxtMFormula); null when none.
FormulaBoxAccess* JoinBox();

// ---- Command dispatcher ----
void RunKeyCommand(int16_t code);
void EmptyHandler();
void TimeUnitKey();
void AtSignKey();

// ---- Number entry ----
void EnterDigitKey(const QString& text);
void AppendPastedChar(const QString& text);
void SetEntryText(const QString& text);
void AppendNumberText(const QString& text, QString& value);
void AppendTimeText(const QString& text, QString& value);
void PointKey();
void BackSpaceKey();
void BackSpaceText(QString& text);
void SignChange(QString& reg);
void JoinSignChange(FormulaBoxAccess& box, QString& reg);
void CheckDisplayStage(const QString& value);

// ---- Operators and equals ----
void PressOperator(const QString& opr);
void EqualsForMemory(const QString& opr);
void ApplyOperator(QString& a, QString b, int16_t op);
void AngleFactor(int16_t function, int16_t unit, QString& value);

// ---- Scientific keys ----
void LogKey(int16_t n);
void TrigKey(int16_t n);
void AngleKey(int16_t n);
void PiKey();

// ---- Base and angle modes ----
void SwitchBase(int16_t newMode);
void NextBase();
void PrevBase();
void ConvertMemories(int16_t oldMode, int16_t newMode);
void NextAngleUnit();
void PrevAngleUnit();
// Stores the live flag and the unit, then has the face draw the angle lamps.
void DrawAngleLamps(int16_t live, int16_t angle);

// ---- Clearing ----
void ClearInput();
void ClearEntryDirect(int16_t redraw);
void ClearRegisters(int16_t redraw);
void ClearCalc(int16_t redraw);
void AllClear(int16_t redraw);
void DeleteSelAndClear(FormulaBoxAccess* box);
void PowerOff();
void ShowMenuPopup();

// ---- Memory row, check marks, memory arithmetic ----
// Makes the row the selected memory row and moves the face's band there.
void SelectMemRow(int16_t row);
void MoveMemCsrDown(int16_t unused, int16_t last, int16_t wrap);
void MoveMemCsrUp(int16_t unused, int16_t last, int16_t wrap);
void MemCheckKey(int16_t row, int16_t unused);
void CheckAllMemories();
void MemArithKey(const QString& text);

// ---- One-operand and percent keys ----
void SqrtKey();
void PowerKey(int16_t n);
void BitShiftKey(const QString& op);
void TaxKey(int16_t mode, int16_t rate);
void ApplyTax(int16_t mode, QString& value, int16_t rate);
void PercentKey();

// ---- Display ----
void DisplayValue(QString& value);
void DisplayTypedValue(QString& value);
void ShowPopupMemValue(QString& value, int16_t mode);
void ShowMemValue(QString& value, int16_t row);
void RedisplayRegister();
void DrawDisplayText(const QString& text);
QString ToDisplayText(const QString& text);
QString GetOverflowText(QString& value, int16_t flag);
QString FitDisplayText(const QString& text);
QString ResultToFormulaText(const QString& value);
void UpdateDisplayStage();
void SetDisplayCapacity(int16_t base);
void DrawFittedText(int32_t boxWidth, int32_t x, int32_t y, const QString& text, double startSize,
                    int32_t shadowColor, const QString& fontName, int16_t bold, int16_t italic,
                    int32_t centreWidth, int32_t centreHeight);
double FitFontSize(int32_t boxWidth, const QString& text, double startSize,
                   const QString& fontName, int16_t bold, int16_t italic);
struct EnvBlockRecord;
void SetDefaultFormats(EnvBlockRecord& record);

// ---- Memories ----
void MemoryKey(int16_t row, int16_t mode);
void ApplyMemLinks();
void ClearMemory(int16_t row);
void ClearAllMemory();
void ClearCheckedMem();
void MemOprKey(int16_t row, int16_t unused);
void CycleMemOpr(int16_t row);
void SetMemOpr(int16_t row, int16_t opr, int16_t repaint);
void ResetMemOprs(int16_t repaint);
void ToggleMemCheck(int16_t row);
void DrawMemCheckMark(int16_t row, int16_t repaint);
void BlankCheckBox(int16_t row);
void CycleMemLink(int16_t row, int16_t step, int16_t repaint);
void ResetMemLinks(int16_t repaint);
void DrawMemValue(QString& text, int16_t row);
void RefreshMemories();
void RedrawMemoryPanel();
void SetMemSlotPointer(int16_t row);
void TypeMemToEditor(QString& value);
// Marks as shown.
QString MemOprMark(int16_t opr);
QString MemCheckMarkText(int16_t chk);
QString MemLinkMark(int16_t link);

// ---- Clipboard copy formats ----
void InitClipTables();
QString FormatOutput(QString s, int16_t form);
void CopyResult(int16_t mode, QString& text);
QString FormatMemForClip(int16_t row);
void CopyCheckedMem(int16_t row);
void CopySelText(FormulaBoxAccess& box);
void ToggleClipForm(int16_t step);
void ToggleClipSize(int16_t step);

// ---- Paste parsing ----
void PasteToEntry(int16_t mode, const QString& text);
void PasteToMemory(int16_t row, int16_t mode, const QString& text);
void PasteToCheckedMem(int16_t row, int16_t mode, const QString& text);
void PasteSelText(FormulaBoxAccess& box);
double ParseExponentNumber(const QString& text);
// The preparation of a pasted text: the characters passed on for the current base, and
// whether the exponent case applied.
QString PreparePastedText(const QString& source, bool& exponentCase);

// ---- Formula join ----
void JoinIntoFormula(FormulaBoxAccess& box, const QString& text);
void JoinOperator(FormulaBoxAccess& box, const QString& op);
void PickValue(const QString& value);
void PickFormula(const QString& name);
// Calculates the join box (the last line only with JoinQuick).
void CalculateJoinBox(FormulaBoxAccess& box);
// The box text without trailing blanks, one blank behind a trailing operator: the join text a
// joined step starts from.
QString BoxTextForJoin(FormulaBoxAccess& box);
// The operand of a function joined right after an operator or a result: the box's last line
// without a trailing operator. A line that holds "=" stays, a new line starts and the operand is
// its part before the "="; any other line is taken out of the box. JoinLastText keeps the
// operand; the result is its normalised copy.
QString TakeLastLineOperand(FormulaBoxAccess& box);

// ---- Start-up ----
// Installs the keypad's routines into the service hooks of KeypadServices (and the face's
// RefreshMemories hook). The program's main and the tests call it once.
void InstallKeypadServices();
