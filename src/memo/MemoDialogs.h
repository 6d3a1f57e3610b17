#pragma once
// The memo's font, text-colour and background-colour dialogs: the choice goes to the selection
// when text is selected, otherwise to the whole memo. Cancel changes nothing.

// The font chooser, opened on the selection's font (or the memo's font).
void MemoFontDialog();
// The colour chooser (opened on black, with the shared custom colours) for the text colour.
void MemoTextColor();
// The same for the background: the selection's character background, or the whole box's.
void MemoBackColor();
