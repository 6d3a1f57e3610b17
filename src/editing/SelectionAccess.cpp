/*
 * Reads and sets the selection of an edit box by one of two paths, chosen anew in each call by
 * UsesSelProperties. The rest of the program thus need not know which kind of box it holds. The
 * two clearing functions share the calculation error state and finish with the undo snapshot.
 */
#include "editing/SelectionAccess.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "common/services/EditKeyState.h"
#include "common/services/EditingServices.h"
#include "common/services/MainWindowServices.h"
#include "common/services/UserFunctionServices.h"
#include "userfunc/PatternMatch.h"
#include "formula/CalcErrors.h"
#include "mainwin/EditorHistory.h"

namespace {

// A sum of offsets held in 32 bits (the edit messages take 32-bit offsets).
int32_t SumOffsets(int64_t a, int64_t b)
{
    // The sum is made in 64 bits and then clamped, so 2147483647 + 10 stays at 2147483647 instead
    // of wrapping to a negative offset.
    return static_cast<int32_t>(std::clamp<int64_t>(a + b, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace

int32_t GetSelStart(const FormulaBoxAccess& box)
{
    if (UsesSelProperties(box))
        return box.SelStart();
    int32_t start = 0, end = 0;
    box.GetSel(start, end);
    return start;
}

int32_t GetSelEnd(const FormulaBoxAccess& box)
{
    if (UsesSelProperties(box))
        return SumOffsets(box.SelStart(), box.SelLength());
    int32_t start = 0, end = 0;
    box.GetSel(start, end);
    return SumOffsets(start, std::llabs(int64_t(end) - start));
}

void SetSelection(FormulaBoxAccess& box, int32_t start, int32_t length)
{
    if (UsesSelProperties(box)) {
        box.SetSelection(start, length);
        return;
    }
    // The edit messages want an end, not a length: start 4 and length 3 become 4 and 7. Setting
    // the selection does not scroll by itself, hence the next call.
    box.SetSel(start, SumOffsets(start, length));
    box.ScrollCaret();
}

// The meaning of extent depends on the path: characters 4 to 6 give (4, 3) or (4, 7). Treat the
// pair as opaque and hand it to RestoreSelection only.
void GetSelection(const FormulaBoxAccess& box, int32_t& start, int32_t& extent)
{
    int32_t s = 0, e = 0;
    if (UsesSelProperties(box)) {
        s = box.SelStart();
        e = box.SelLength();
    } else {
        box.GetSel(s, e);
    }
    start = s;
    extent = e;
}

void RestoreSelection(FormulaBoxAccess& box, int32_t start, int32_t extent)
{
    if (UsesSelProperties(box))
        box.SetSelection(start, extent);
    else
        box.SetSel(start, extent);
}

void ClearMessageBackUp()
{
    EditingHooks().HideCompletion();
    CalcErr.Flag = 0;
    CalcErr.Text.clear();
    // The text was emptied just before, so this call blanks the message line.
    MainWindowHooks().SetTxtMessageText(CalcErr.Text);
    SetBackUpFormula(0);
}

void ClearFormulaText()
{
    EditingHooks().HideCompletion();
    LastPatternKey.clear();
    CalcErr.Flag = 0;
    CalcErr.Text.clear();
    MainWindowHooks().SetTxtMessageText(CalcErr.Text);
    SetBackUpFormula(1);
}
