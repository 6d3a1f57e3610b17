#pragma once
// The editing surface's commands on the memo's rich-edit box: decorations of the selection and
// the select-all toggle. They act on MemoRichEdit and do nothing while the memo is not loaded.
#include <cstdint>

// Strike-out on the selection (nothing without a selection).
void MemoStrikeOut();
// Takes underline and strike-out off the selection.
void MemoUndecked();
// Underlines the selection: kind 0 none, 1 a solid line, 2 a broken line; other kinds nothing.
void MemoUnderLine(int16_t kind);
// Selects the whole text, or collapses the selection when it already covers the whole text (a
// selection missing one character counts as whole, a paragraph break counting one). Remembers
// the selection for dragging.
void ToggleSelectAllMemo();
