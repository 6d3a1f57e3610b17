/*
 * Carries out decoration and select-all on whatever box MemoRichEdit points at. The decorations
 * need a selection, while select-all also keeps the shared drag state in step with what it
 * selects.
 */
#include "memo/MemoCommands.h"

#include <cstdlib>

#include "common/ControlHelpers.h"
#include "common/services/EditKeyState.h"
#include "common/services/EditingServices.h"
#include "editing/SelectionAccess.h"
#include "memo/C_RichEdit.h"

void MemoStrikeOut()
{
    if (MemoRichEdit && !MemoRichEdit->SelText().isEmpty())
        MemoRichEdit->SelStrikeOut();
}

void MemoUndecked()
{
    if (MemoRichEdit && !MemoRichEdit->SelText().isEmpty())
        MemoRichEdit->SelUndecked();
}

void MemoUnderLine(int16_t kind)
{
    if (!MemoRichEdit || MemoRichEdit->SelText().isEmpty())
        return;
    switch (kind) {
    case 0: MemoRichEdit->SetSelUnderLine(0); break;
    case 1: MemoRichEdit->SetSelUnderLine(1); break;
    // The broken line is kind 2 for callers but style 4 for the box.
    case 2: MemoRichEdit->SetSelUnderLine(4); break;
    default: break;
    }
}

void ToggleSelectAllMemo()
{
    EditingHooks().HideCompletion();
    C_RichEdit* box = MemoRichEdit;
    if (!box)
        return;
    const QString crLf = QStringLiteral("\r\n");
    const QString cr = QStringLiteral("\r");
    const QString text = box->Text();
    const QString whole = QString(text).replace(crLf, cr);
    const QString selected = box->SelText().replace(crLf, cr);
    // For a text of 5 characters a selection of 4 or 5 is collapsed, and one of 3 is extended to
    // the whole.
    if (!text.isEmpty() && std::abs(whole.size() - selected.size()) < 2) {
        // Collapses to the end of the selection and clears the drag record, which would otherwise
        // still describe the old selection.
        SetSelection(*box, GetSelEnd(*box), 0);
        DragSelValid = 0;
        DragSelStart = 0;
        DragSelExtent = 0;
        DragText.clear();
        return;
    }
    box->SetSelStart(0);
    box->SetSelLength(static_cast<int32_t>(text.size()));
    DragSelValid = 1;
    DragSelStart = 0;
    DragSelExtent = static_cast<int32_t>(text.size());
    // Read back from the box after the selection is set, so it holds what was really selected.
    DragText = GetSelText(*box);
}
