// Feeds arbitrary text to the calculation drivers, under settings chosen by the first bytes:
// the multi-line and single-line drivers in every run mode, the line normaliser and the
// automatic formatting.
#include <QString>
#include <cstddef>
#include <cstdint>

#include "common/Settings.h"
#include "common/services/CalcState.h"
#include "common/services/MainWindowServices.h"
#include "formula/AutoFormat.h"
#include "formula/CalcDrivers.h"
#include "formula/CalcErrors.h"
#include "formula/Statements.h"
#include "formula/StatisticsReports.h"

namespace {

// An in-memory formula box. Between calls the selection stays inside text_, counted in UTF-16
// units: SetText empties it and SetSelection clamps it, so SetSelText can replace without
// checking.
class FuzzBox : public FormulaBoxAccess {
public:
    QString Text() const override { return text_; }
    void SetText(const QString& text) override
    {
        text_ = text;
        start_ = length_ = 0;
    }
    int32_t SelStart() const override { return start_; }
    int32_t SelLength() const override { return length_; }
    void SetSelection(int32_t start, int32_t length) override
    {
        const int32_t size = int32_t(text_.size());
        start_ = start < 0 ? 0 : (start > size ? size : start);
        // The length is cut to what remains after the clamped start: in a text of 20, start 17
        // with length 14 becomes length 3.
        length_ = length < 0 ? 0 : (length > size - start_ ? size - start_ : length);
    }
    void SetSelText(const QString& text) override
    {
        text_.replace(start_, length_, text);
        // The caret ends behind the inserted text with nothing selected, so repeated calls insert
        // one after another.
        start_ += int32_t(text.size());
        length_ = 0;
    }

private:
    QString text_;
    int32_t start_ = 0;
    int32_t length_ = 0;
};

const int16_t kModes[] = {0, 1, 3, 5, 7, 10, 11, 12, 13, 14, 15, 16, 17};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The static initialiser runs at the first input alone, so state that belongs to one input has
    // to be reset below.
    static const bool prepared = [] {
        ResetEnvironment();
        InstallFormulaServices();
        return true;
    }();
    (void)prepared;
    if (size < 4)
        return 0;
    const uint8_t flags = data[0], mode = data[1], where = data[2], more = data[3];
    ClearVariables();
    CalcStates[0] = CalcState{};
    // The low three bits run through eight consecutive values, enough for all five remainders, so
    // each mode can occur with any setting of the flag bits above.
    CalcMode = int16_t(flags % 5);
    ExponentMode = int16_t((flags >> 3) & 1);
    Hex_Flag = int16_t((flags >> 4) & 1);
    Bin_Flag = int16_t((flags >> 5) & 1);
    Oct_Flag = int16_t((flags >> 6) & 1);
    CmaFormula = int16_t((flags >> 7) & 1);
    TextMode = int16_t(more % 5);
    MFSelectMode = int16_t((more >> 3) & 1);
    MFCursorEnd = int16_t((more >> 4) & 1);
    CommentAutoOut = int16_t((more >> 5) & 1);
    MFPercentMode = int16_t((more >> 6) & 1);
    CheckAnswer = int16_t(where % 13);

    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 4), qsizetype(size - 4));
    FuzzBox box;
    box.SetText(text);
    const int32_t length = int32_t(text.size());
    box.SetSelection(length == 0 ? 0 : where % (length + 1), length == 0 ? 0 : (where * 7) % (length + 1));
    const int16_t runMode = kModes[mode % (sizeof kModes / sizeof kModes[0])];
    // The top bit picks the driver and the whole byte the run mode; 0 to 127 and 128 to 255 each
    // cover all 13 remainders, so both drivers meet every mode.
    if (mode & 0x80)
        CalcFormulaLine(box, runMode);
    else
        CalcFormulaBox(box, runMode);
    AppendLineResult(box, CalcStates[0], 1);
    NormalizeFormula(text);
    AutoFormatLine(text);
    return 0;
}
