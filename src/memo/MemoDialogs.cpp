/*
 * Shows the font and colour choosers for the memo and applies the choice to the selection or, when
 * nothing is selected, to the whole memo. Nothing is changed until the chooser returns 1, and an
 * accepted choice then marks the memo as changed, so formatting alone is enough for the
 * unsaved-text question.
 */
#include "memo/MemoDialogs.h"

#include "common/TextHelpers.h"
#include "common/WindowHelpers.h"
#include "memo/C_RichEdit.h"
#include "memo/F_RichMemo.h"
#include "memo/SyntaxColor.h"
#include "platform/gdi/Fonts.h"

namespace {

// The font record the chooser starts from.
platform::LogFont StartFont(int32_t height, int16_t italic, int16_t bold, const QString& face)
{
    platform::LogFont lf;
    lf.lfHeight = height;
    // The box's true, -1, becomes 255 here; the way back tests only for nonzero.
    lf.lfItalic = static_cast<uint8_t>(italic & 0xFF);
    lf.lfWeight = bold != 0 ? 700 : 400;
    platform::SetLogFontFaceName(lf, LeftByBytes(face, 30));
    return lf;
}

}  // namespace

void MemoFontDialog()
{
    C_RichEdit* memo = MemoRichEdit;
    if (!memo)
        return;
    // The chooser starts from the selection's own font here, and from the memo's font further
    // down.
    if (!memo->SelText().isEmpty()) {
        platform::LogFont lf = StartFont(memo->SelFontSize(), memo->SelItalic(), memo->SelBold(), memo->SelFont());
        if (ChooseFontDialog(lf) != 1)
            return;
        memo->FontEffect_Flag = 1;
        memo->BeginUndoGroup();  // one choice, one step of the undo history
        memo->SetSelFontSize(lf.lfHeight);
        memo->SetSelFont(TrimBlanks(platform::LogFontFaceName(lf)));
        memo->SetSelItalic(lf.lfItalic != 0 ? -1 : 0);
        memo->SetSelBold(lf.lfWeight == 700 ? -1 : 0);
        memo->EndUndoGroup();
        // The flag value 1 is the one HoldsUnsavedText looks for.
        memo->SetChange_Flag(1);
        return;
    }
    platform::LogFont lf = StartFont(memo->Size(), memo->Italic(), memo->Bold(), memo->Font());
    if (ChooseFontDialog(lf) != 1)
        return;
    memo->FontEffect_Flag = 1;
    memo->BeginUndoGroup();
    memo->SetSize(lf.lfHeight);
    memo->SetItalic(lf.lfItalic != 0 ? -1 : 0);
    memo->SetBold(lf.lfWeight == 700 ? -1 : 0);
    memo->SetFont(TrimBlanks(platform::LogFontFaceName(lf)));
    memo->EndUndoGroup();
    memo->SetChange_Flag(1);
    // Only a font change for the whole memo gets here, since the selection branch has returned;
    // the syntax colours are then applied anew.
    if (ColorMode == 1)
        SyntaxColorAfresh(0);
}

namespace {

// The colour chooser for the selection or, without one, for the whole memo.
void ChooseMemoColor(void (C_RichEdit::*selection)(int32_t), void (C_RichEdit::*whole)(int32_t))
{
    C_RichEdit* memo = MemoRichEdit;
    int32_t color = 0;
    // The null test comes first, so no chooser opens without a memo.
    if (!memo || ChooseColorDialog(color) != 1)
        return;
    memo->FontEffect_Flag = 1;
    // The selection is examined after the chooser has closed, so the one present at that moment
    // decides which setter runs.
    if (!memo->SelText().isEmpty())
        (memo->*selection)(color);
    else
        (memo->*whole)(color);
    memo->SetChange_Flag(1);
}

}  // namespace

void MemoTextColor() { ChooseMemoColor(&C_RichEdit::SetSelTextColor, &C_RichEdit::SetTextColor); }

void MemoBackColor() { ChooseMemoColor(&C_RichEdit::SetSelBackColor, &C_RichEdit::SetBackColor); }
