/*
 * Passes the FormulaBoxAccess calls on to a platform text box held by reference. The adapter keeps
 * no text or selection of its own, so the box must outlive it and changes made directly to the box
 * show up in the next call.
 */
#include "formula/TextBoxAccess.h"

#include <QFontMetrics>

#include "platform/gdi/Fonts.h"
#include "platform/ui/TextBox.h"

QString TextBoxAccess::Text() const
{
    return box_.Text();
}

void TextBoxAccess::SetText(const QString& text)
{
    box_.SetText(text);
}

int32_t TextBoxAccess::SelStart() const
{
    return box_.SelStart();
}

int32_t TextBoxAccess::SelLength() const
{
    return box_.SelLength();
}

// Takes a length, whereas SetSel of the box takes an end offset: start 3 and length 4 select from
// 3 to 7.
void TextBoxAccess::SetSelection(int32_t start, int32_t length)
{
    box_.SetSel(start, start + length);
}

void TextBoxAccess::SetSelText(const QString& text)
{
    box_.SetSelText(text);
}

QString TextBoxAccess::ToolTipText() const
{
    return box_.ToolTipText();
}

void TextBoxAccess::SetToolTipText(const QString& text)
{
    box_.SetToolTipText(text);
}

void TextBoxAccess::CaretPos(int32_t& x, int32_t& y) const
{
    const QPoint p = box_.CaretPos();
    x = p.x();
    y = p.y();
}

// Returns the line height of the font, ascent plus descent, not the height of a digit's shape. The
// font is read from the box on each call, so a font change needs no notice here.
int32_t TextBoxAccess::DigitHeight() const
{
    platform::Font font;
    font.name = box_.FontName();
    font.size = box_.FontSize();
    font.bold = box_.FontBold();
    return QFontMetrics(platform::ToQFont(font)).height();
}

void TextBoxAccess::SetFocus()
{
    box_.SetFocus();
}

int32_t TextBoxAccess::hWnd() const { return box_.hWnd(); }
void TextBoxAccess::GetSel(int32_t& start, int32_t& end) const { box_.GetSel(start, end); }
void TextBoxAccess::SetSel(int32_t start, int32_t end) { box_.SetSel(start, end); }
void TextBoxAccess::ScrollCaret() { box_.ScrollCaret(); }
int32_t TextBoxAccess::GetFirstVisibleLine() const { return box_.GetFirstVisibleLine(); }
void TextBoxAccess::LineScroll(int32_t lines) { box_.LineScroll(lines); }
int32_t TextBoxAccess::LineFromChar(int32_t offset) const { return box_.LineFromChar(offset); }
int32_t TextBoxAccess::LineIndex(int32_t line) const { return box_.LineIndex(line); }
// The argument is a character offset, not a line number as in LineIndex.
int32_t TextBoxAccess::LineLength(int32_t offset) const { return box_.LineLength(offset); }
void TextBoxAccess::SendKeyDown(int16_t keyCode) { box_.SendKeyDown(keyCode, 0); }
void TextBoxAccess::SendChar(int16_t keyAscii) { box_.SendChar(keyAscii); }

void TextBoxAccess::OLEDrag() { box_.OLEDrag(); }
void TextBoxAccess::SetOLEDropMode(int16_t mode) { box_.SetOLEDropMode(mode); }
