/*
 * Runs the calculation drivers against boxes held in memory instead of real widgets. A test puts
 * text into a box, calls a driver and then reads the box, CalcStates[0] or the fields the hooks
 * have filled. Drivers get a box either as their argument or through the FormulaBox hook, and both
 * ways lead to the same three objects. Driver globals and recorders are reset between tests, not
 * between runs, so lists such as displayed and history grow through a whole test.
 */
#pragma once
// A stand-in for the main window around the calculation drivers: text boxes that keep their
// text and selection, and hooks that record what the drivers write to the message line, the
// display, the history and the hint.
#include <QString>
#include <QStringList>
#include <algorithm>

#include "FormulaFixture.h"
#include "common/NumberStrings.h"
#include "common/Startup.h"
#include "common/services/EditKeyState.h"
#include "common/services/EditingServices.h"
#include "formula/CalcDrivers.h"
#include "formula/QuickCalc.h"
#include "formula/StatisticsReports.h"

// Offsets count QString units, so a line break "\r\n" takes two. Start and length stay inside the
// text after each change.
class FakeBox : public FormulaBoxAccess {
public:
    explicit FakeBox(const QString& text = QString()) : text_(text) {}
    QString Text() const override { return text_; }
    void SetText(const QString& text) override
    {
        text_ = text;
        start_ = 0;
        length_ = 0;
    }
    int32_t SelStart() const override { return start_; }
    int32_t SelLength() const override { return length_; }
    void SetSelection(int32_t start, int32_t length) override
    {
        // The start is clamped first because the limit of the length depends on it: on a text of
        // 5, SetSelection(3, 9) gives start 3 and length 2.
        start_ = std::clamp<int32_t>(start, 0, int32_t(text_.size()));
        length_ = std::clamp<int32_t>(length, 0, int32_t(text_.size()) - start_);
    }
    void SetSelText(const QString& text) override
    {
        // With no selection this is a plain insert. Replacing "bc" in "abcd" by "X" gives "aXd"
        // with the caret at 2, behind the new text.
        text_.replace(start_, length_, text);
        start_ += int32_t(text.size());
        length_ = 0;
    }
    QString ToolTipText() const override { return tip_; }
    void SetToolTipText(const QString& text) override { tip_ = text; }
    int16_t IsRichEdit() const override { return rich_; }
    void CaretPos(int32_t& x, int32_t& y) const override
    {
        // A fixed position, whatever the caret offset, keeps hint coordinates predictable.
        x = 40;
        y = 10;
    }
    int32_t DigitHeight() const override { return 8; }
    void SetFocus() override { ++focusCount; }

    // Puts the caret at an offset.
    void Caret(int32_t offset) { SetSelection(offset, 0); }
    // Selects the first occurrence of a part of the text.
    void Select(const QString& part)
    {
        const int32_t at = int32_t(text_.indexOf(part));
        // A failed ASSERT leaves only this helper; the calling test goes on with the old
        // selection.
        ASSERT_GE(at, 0);
        SetSelection(at, int32_t(part.size()));
    }

    int16_t rich_ = 0;
    int focusCount = 0;

private:
    QString text_;
    int32_t start_ = 0;
    int32_t length_ = 0;
    QString tip_;
};

class DriverTest : public FormulaTest {
public:
    void SetUp() override
    {
        // The base setup runs first so that the values and hooks set below are the ones in force
        // when a test begins.
        FormulaTest::SetUp();
        // The copy must be taken before AddCboValHistory is replaced further down, or TearDown
        // would restore the recorder.
        savedEditing_ = EditingHooks();
        for (CalcState& state : CalcStates)
            state = CalcState{};
        for (QString& m : CalcStates[0].MemReg)
            m = QStringLiteral(" ");
        QuickTipText[0].clear();
        QuickTipText[1].clear();
        DebugText.clear();
        UserFunEditorOpen = 0;
        KeepFormatting = 0;
        AutoResultBlock = 0;
        ComCtlVersion = 6;
        DisplayStage = 0;
        HintOwner = 0;
        ReportCount = 0;
        NFaceFlag = 1;

        MainWindowServices& window = MainWindowHooks();
        window.SetTxtMessageText = [this](const QString& text) { message = text; };
        window.TxtMessageText = [this] { return message; };
        window.SetMnuErrJumpEnabled = [this](int16_t enabled) { errJump = enabled; };
        // The numbers are the box modes; a mode without a fake box yields null.
        window.FormulaBox = [this](int16_t mode) -> FormulaBoxAccess* {
            switch (mode) {
            case 0: return &line;
            case 1: return &sheet;
            case 4: return &variables;
            default: return nullptr;
            }
        };
        window.ShowHint = [this](const QString& text, int32_t, int32_t, int32_t, double left,
                                 double top, int16_t, int16_t, int16_t) {
            hint = text;
            hintLeft = left;
            hintTop = top;
        };
        KeypadHooks().DisplayValue = [this](const QString& value) { displayed << value; };
        EditingHooks().AddCboValHistory = [this](const QString& name) { history << name; };
        UserFunctionHooks().QuickSortValues = [](QStringList& values, int32_t first, int32_t last,
                                                 int16_t kind) {
            // The bounds are inclusive, while std::sort wants an end behind the last element,
            // hence the + 1. The order is ascending by number, whatever kind says.
            std::sort(values.begin() + first, values.begin() + last + 1,
                      [](const QString& a, const QString& b) {
                          return NumCompareTexts(a, b) < 0;
                      });
        };
    }

    void TearDown() override
    {
        // The recording hook captures this fixture, so it has to be gone before the fixture is
        // destroyed.
        EditingHooks() = savedEditing_;
        FormulaTest::TearDown();
    }

    static int NumCompareTexts(const QString& a, const QString& b)
    {
        return TextToNumber(a).ToDouble() < TextToNumber(b).ToDouble()
                   ? -1
                   : (TextToNumber(a).ToDouble() > TextToNumber(b).ToDouble() ? 1 : 0);
    }

    // Runs the multi-line driver over a text (no selection).
    QString RunSheet(const QString& text, int16_t mode = 0)
    {
        sheet.SetText(text);
        // SetText leaves the caret at 0; moving it to the end keeps a caret line stop from cutting
        // the run short.
        sheet.Caret(int32_t(text.size()));
        CalcFormulaBox(sheet, mode);
        return CalcStates[0].RegInp;
    }
    QString RunLine(const QString& text, int16_t mode = 0)
    {
        line.SetText(text);
        line.Caret(int32_t(text.size()));
        CalcFormulaLine(line, mode);
        return CalcStates[0].RegInp;
    }

    FakeBox line, sheet, variables;
    QString message;
    // The start value -1 differs from both 0 and 1, so a run that never calls the hook is noticed.
    int16_t errJump = -1;
    QStringList displayed;
    QStringList history;
    QString hint;
    double hintLeft = 0, hintTop = 0;

private:
    EditingServices savedEditing_;
};
