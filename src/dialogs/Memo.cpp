/*
 * Edits the label of one memory row in a popup text box. Form_Load copies the label in and selects
 * it whole, and Enter cuts the text to the byte limit, stores it and unloads the form.
 * CutMemoLabel does the cutting and depends on no form.
 */
#include "dialogs/Memo.h"

#include <algorithm>

#include "common/services/CalcState.h"
#include "common/services/FaceServices.h"
#include "dialogs/DialogCommon.h"
#include "keypad/Keypad.h"
#include "mainwin/PopupPlacement.h"
#include "platform/runtime/CodePage.h"

platform::FormRef<Memo> MemoForm;

namespace {

constexpr int16_t kEnter = 13;

int CharacterBytes(const QString& character)
{
    return platform::FitsCp932(character) ? platform::LenB(character) : 2;
}

}  // namespace

QString CutMemoLabel(const QString& text, int bytes)
{
    int used = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        // A surrogate pair counts as one character of two units, so a cut cannot split it; a lone
        // high surrogate at the end counts as one unit.
        const qsizetype units = text[end].isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
        const int size = CharacterBytes(text.mid(end, units));
        // With 3 bytes allowed, two 2-byte characters give 2, then 4 > 3, so just the first is
        // kept.
        if (used + size > bytes)
            break;
        used += size;
        end += units;
    }
    return text.left(end);
}

Memo::Memo() : Form(QStringLiteral("Memo"))
{
    SetBorderStyle(platform::BorderFixedToolWindow);
    SetCaption(QStringLiteral("メモ"));
    SetControlBox(false);
    SetMaxButton(false);
    SetMinButton(false);
    SetShowInTaskbar(false);
    // The opener sizes the window to its text box.
    SetClientSize(*this, 4275, 390, false);
    TextMemo.Move(0, 30, 4275, 405);
    SetFont(TextMemo, DialogFontName, 12);
    TextMemo.SetMaxLength(MemoLabelBytes);
    Load.Bind(this, &Memo::Form_Load);
    Activate.Bind(this, &Memo::Form_Activate);
    TextMemo.KeyDown.Bind(this, &Memo::TextMemo_KeyDown);
}

void Memo::Form_Load()
{
    // The same clamp guards the store, so both use the same row.
    const QString label = CalcStates[0].Memo[std::clamp<int16_t>(MemoRow, 0, 4)];
    TextMemo.SetText(label);
    TextMemo.SetSelStart(0);
    TextMemo.SetSelLength(int32_t(label.size()));
}

void Memo::Form_Activate()
{
    MarkPopupActivated();
    FinishActivation(*this);
}

void Memo::TextMemo_KeyDown(int16_t& keyCode, int16_t)
{
    if (keyCode != kEnter)
        return;
    // Undo brings the previous label back.
    SaveUndoState();
    keyCode = 0;
    CalcStates[0].Memo[std::clamp<int16_t>(MemoRow, 0, 4)] = CutMemoLabel(TextMemo.Text());
    HintOwner = -1;
    platform::Unload(*this);
}
