#pragma once
// Colouring of formulas in the memo: separators, operators, brackets and comments get colour
// switches in the rich text. ColorTokens and StripColorCodes are plain string work on RTF;
// SyntaxColor reads the memo's rich text, rewrites it and writes it back, keeping the caret and
// the view.
#include <QString>
#include <cstdint>

// The colour table written into the rich text: the automatic colour, black, blue, red, magenta
// and green.
extern const QString MemoColorTable;
// Working marks that never occur in rich text (the control writes it in 7 bits).
inline constexpr char16_t CommentMark = 0xE73B;
inline constexpr char16_t BackslashMark = 0xE74B;

// Removes every colour switch \cf0 to \cfN that is followed by one blank (the blank goes too).
void StripColorCodes(QString& text, int16_t n);
// Marks a piece of RTF: "," "+" "*" blue, "." "-" "/" red, brackets magenta and comments (from
// an apostrophe that is no hex escape to the end of its line) green. InRegion 0: the text is a
// whole document; 1: a piece cut from one.
void ColorTokens(QString& text, int16_t inRegion);
// Mode 0 takes the colouring off, 1 colours; Scope 0 the whole text, 1 the paragraphs around
// the caret. A memo whose rich text cannot be had is left as it is. The colouring is no change
// of the document: an unchanged one stays unchanged, and no step of the undo history comes of
// it (what it changes goes with the user's last step).
void SyntaxColor(int16_t mode, int16_t scope);
// SyntaxColor(0, scope) then SyntaxColor(1, scope), the memo changed once by what the two come to:
// colours that are right already stay untouched.
void SyntaxColorAfresh(int16_t scope);
// Puts the memo's colouring in line with ColorMode: colours the whole text afresh while it is
// 1; otherwise switches it off, also taking the colours out of the text when `removeWhenOff`.
void ApplyColorMode(bool removeWhenOff);
