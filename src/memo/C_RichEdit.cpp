/*
 * Drives the memo's rich-edit box on behalf of the rest of the program: most calls pass through
 * Gate and reach the box only while it exists and is enabled, otherwise they do nothing or answer
 * with zero or empty. Set_Initialize has to come first, since it makes the box. Font, colour and
 * geometry are also kept in fields, character formats funnel through ApplyFormat, and keys sent by
 * the program are offered to the window procedure before the box. During an own rewrite, rich text
 * waits in held_ until the outermost EndOwnRewrite or a font change puts it in.
 */
#include "memo/C_RichEdit.h"

#include <QWidget>
#include <cstdlib>

#include "common/TextHelpers.h"
#include "common/WindowMetrics.h"
#include "common/services/CommandServices.h"
#include "platform/runtime/FreshStart.h"
#include "platform/ui/Form.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/Screen.h"

C_RichEdit* MemoRichEdit = nullptr;

// A fresh start puts it back as the program starts with it.
static const platform::FreshStart fresh(MemoRichEdit);

namespace {

namespace Mask = platform::CharFormatMask;

// The shared metric may still be 0; the screen's value stands in then, which also keeps a zero
// metric from being the divisor in SelFontSize.
int16_t Tpx() { return TwipsPerPixelX > 0 ? TwipsPerPixelX : platform::Screen::TwipsPerPixelX(); }
int16_t Tpy() { return TwipsPerPixelY > 0 ? TwipsPerPixelY : platform::Screen::TwipsPerPixelY(); }

}  // namespace

C_RichEdit::C_RichEdit() { Error = 0; }

C_RichEdit::~C_RichEdit()
{
    // The procedure hears WM_DESTROY while the box still exists, and its filter comes off before
    // box_ is freed after this body.
    if (wndProc_ && box_) {
        int32_t none = 0;
        wndProc_->Message(WindowMessage::WM_DESTROY, none);
        box_->RemoveMessageFilter(wndProc_);
    }
    PrevWndProc = 0;
    // Only the object the global points to clears it; destroying another one leaves the global
    // alone.
    if (MemoRichEdit == this)
        MemoRichEdit = nullptr;
}

void C_RichEdit::Set_Initialize(platform::Form& parent, const QString& text, WindowProcedure* wndProc)
{
    Parent_hwnd = parent.hWnd();
    box_ = std::make_unique<platform::RichTextBox>(&parent, QStringLiteral("RichEdit"));
    hwnd = box_->hWnd();
    box_->SetVisible(false);
    Move(0, 0, 200, 200);
    box_->SetText(text);
    visible_ = 0;
    // hideSelection_ and enabled_ start as true; Gate needs enabled_ at -1, or the SetFont below
    // would not reach the box.
    hideSelection_ = -1;
    enabled_ = -1;
    locked_ = 0;
    SetFont(QStringLiteral("ＭＳ 明朝"), 20, 0, 0);
    // Installed only after text and font are in, so SendKeyDown, SendChar and the filter have no
    // procedure to call during the setup.
    wndProc_ = wndProc;
    if (wndProc_) {
        box_->InstallMessageFilter(wndProc_);
        PrevWndProc = 1;
    }
    // Comes last so that the initial text and font do not count as a change of the document.
    SetChange_Flag(0);
}

int16_t C_RichEdit::Change_Flag() const
{
    // A modification outranks a pending load: a memo changed before its first paint gives 1, not
    // -1.
    if (box_ && box_->IsModified())
        return 1;
    return loaded_ ? -1 : 0;
}

void C_RichEdit::SetChange_Flag(int16_t flag)
{
    // The load mark is kept even without a box. Flags other than 1 clear the box's modified mark,
    // but only -1 also drops the undo history; a save (0) keeps it.
    loaded_ = flag == -1;
    if (!box_)
        return;
    box_->SetModified(flag == 1);
    if (flag == -1)
        box_->ForgetUndo();
}

// Looks at existence and Enabled only; Locked and Visible play no part, so a hidden box can still
// be read and filled.
bool C_RichEdit::Gate() const { return box_ && enabled_ == -1; }

// ---- Queries and scrolling ----

int32_t C_RichEdit::ScrollIndex() const { return Gate() ? box_->ThumbPosition() : 0; }

int32_t C_RichEdit::LineLength(int32_t value) const { return Gate() ? box_->LineLength(value) : 0; }

int32_t C_RichEdit::LineIndex(int32_t value) const { return Gate() ? box_->LineIndex(value) : 0; }

int32_t C_RichEdit::PosLine(int32_t value) const { return LineFromChar(value); }

// A negative position stands for the start of the selection, so -1 asks for the line the selection
// begins on.
int32_t C_RichEdit::LineFromChar(int32_t value) const
{
    if (!Gate())
        return 0;
    return box_->LineFromChar(value < 0 ? box_->SelStart() : value);
}

int32_t C_RichEdit::GetFirstVisibleLine() const { return Gate() ? box_->GetFirstVisibleLine() : 0; }

int32_t C_RichEdit::CharFromPos(int32_t x, int32_t y) const { return Gate() ? box_->CharFromPos(x, y) : 0; }

int32_t C_RichEdit::GetTextmode() const
{
    // Rich text, several undo steps, several code pages.
    return Gate() ? 2 | 8 | 32 : 0;
}

void C_RichEdit::ScrollPageUp(int32_t value)
{
    // The gate is asked again before each page, so the loop stops if the box becomes disabled on
    // the way. A count of 0 or below scrolls nothing; the same holds for the three loops that
    // follow.
    for (int32_t i = 0; Gate() && i < value; ++i)
        box_->ScrollPage(-1);
}

void C_RichEdit::ScrollPageDown(int32_t value)
{
    for (int32_t i = 0; Gate() && i < value; ++i)
        box_->ScrollPage(1);
}

void C_RichEdit::ScrollDown(int32_t value)
{
    for (int32_t i = 0; Gate() && i < value; ++i)
        box_->LineScroll(1);
}

void C_RichEdit::ScrollUp(int32_t value)
{
    for (int32_t i = 0; Gate() && i < value; ++i)
        box_->LineScroll(-1);
}

// Unlike ScrollDown and ScrollUp this takes a signed count in one call: 3 goes down three lines,
// -3 up three.
void C_RichEdit::LineScroll(int32_t value)
{
    if (Gate())
        box_->LineScroll(value);
}

// ---- State, geometry and commands ----

int16_t C_RichEdit::Locked() const { return locked_ == -1 ? -1 : 0; }
// Keeps the flag only; the box is not told here.
void C_RichEdit::SetLocked(int16_t flag) { locked_ = flag == -1 ? -1 : 0; }

int16_t C_RichEdit::Enabled() const { return enabled_ == -1 ? -1 : 0; }

void C_RichEdit::SetEnabled(int16_t flag)
{
    // Any value but -1 disables, 1 included. The box is called without Gate, which is already
    // closed once enabled_ is 0 and would keep the disabling from arriving.
    enabled_ = flag == -1 ? -1 : 0;
    if (box_)
        box_->SetEnabled(enabled_ == -1);
}

int16_t C_RichEdit::Visible() const { return visible_ == -1 ? -1 : 0; }

void C_RichEdit::SetVisible(int16_t flag)
{
    visible_ = flag == -1 ? -1 : 0;
    if (box_)
        box_->SetVisible(visible_ == -1);
}

int16_t C_RichEdit::Hideselection() const { return hideSelection_ == -1 ? -1 : 0; }

void C_RichEdit::SetHideselection(int16_t flag)
{
    hideSelection_ = flag == -1 ? -1 : 0;
    if (Gate())
        box_->SetHideSelection(hideSelection_ == -1);
}

void C_RichEdit::SetFocus()
{
    if (box_)
        box_->SetFocus();
}

void C_RichEdit::SetLocation()
{
    if (!box_)
        return;
    // Without a widget the last known rectangle stays in the fields.
    if (const QWidget* w = box_->Widget()) {
        const QRect r = w->geometry();
        left_ = r.x();
        top_ = r.y();
        width_ = r.width();
        height_ = r.height();
    }
}

// Takes and stores pixels, while the box wants twips: at 15 twips per pixel a width of 200 is
// handed over as 3000. Not gated, so a disabled box can still be moved.
void C_RichEdit::Move(int32_t left, int32_t top, int32_t width, int32_t height)
{
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    if (box_)
        box_->Move(platform::PixelsToTwipsX(left), platform::PixelsToTwipsY(top),
                   platform::PixelsToTwipsX(width), platform::PixelsToTwipsY(height));
}

int32_t C_RichEdit::Left()
{
    SetLocation();
    return left_;
}
int32_t C_RichEdit::Top()
{
    SetLocation();
    return top_;
}
int32_t C_RichEdit::Width()
{
    SetLocation();
    return width_;
}
int32_t C_RichEdit::Height()
{
    SetLocation();
    return height_;
}
void C_RichEdit::SetLeft(int32_t value)
{
    // Refreshes the other three values first; Move sets the whole rectangle and would otherwise
    // put the box back to an outdated place or size. The other three setters do the same.
    SetLocation();
    Move(value, top_, width_, height_);
}
void C_RichEdit::SetTop(int32_t value)
{
    SetLocation();
    Move(left_, value, width_, height_);
}
void C_RichEdit::SetWidth(int32_t value)
{
    SetLocation();
    Move(left_, top_, value, height_);
}
void C_RichEdit::SetHeight(int32_t value)
{
    SetLocation();
    Move(left_, top_, width_, value);
}

void C_RichEdit::SetBackColor(int32_t color)
{
    // The colour is remembered even when the gate is closed, so BackColor() gives the last one
    // asked for.
    backColor_ = color;
    if (Gate())
        box_->SetBackColor(static_cast<platform::ColorRef>(color) & 0xFFFFFFu);
}

void C_RichEdit::SetMaxLength(int32_t max)
{
    if (Gate())
        box_->SetMaxLength(max);
}

void C_RichEdit::ScrollCaret()
{
    if (Gate())
        box_->ScrollCaret();
}

void C_RichEdit::Paste()
{
    if (Gate())
        box_->Paste();
}

void C_RichEdit::Clear()
{
    if (!Gate())
        return;
    // SelText is empty for an empty memo too, so the hook runs then as well. The selection it
    // makes is what the Clear below deletes.
    if (SelText().isEmpty())
        CommandHooks().ToggleSelectAllMemo();
    box_->Clear();
}

void C_RichEdit::Cut()
{
    if (Gate())
        box_->Cut();
}

void C_RichEdit::Copy()
{
    if (Gate())
        box_->Copy();
}

void C_RichEdit::Undo()
{
    if (Gate())
        box_->Undo();
}

// ---- Font of the whole text ----

void C_RichEdit::SetFont(const QString& fontName, int32_t fontSize, int16_t fontBold, int16_t fontItalic)
{
    // All four values are stored before the gate is asked, so the getters answer with them even
    // when the box did not take the font.
    fontName_ = fontName;
    fontSize_ = fontSize;
    fontBold_ = fontBold;
    fontItalic_ = fontItalic;
    ApplyStoredFont();
}

void C_RichEdit::ApplyStoredFont()
{
    if (!Gate())
        return;
    // Left until after the font, the held text would bring its old formats back over it. From here
    // TextRTF reads the box again until the next SetTextRTF.
    PutHeldRichText();  // the font goes over what the rewrite wrote so far
    // The font record: the height as given (a cell height, or a character height when
    // negative), bold as weight 700, italic from the flag's low byte, the face name cut to 30
    // bytes of the code page.
    platform::Font font;
    font.name = LeftByBytes(fontName_, 30);
    font.height = fontSize_;
    font.bold = fontBold_ != 0;
    // Only the low byte counts: -1 gives italic, 256 does not. Bold takes any non-zero value.
    font.italic = (fontItalic_ & 0xFF) != 0;
    box_->SetDefaultFont(font);
}

// The one-part setters resend the whole font with the other three stored values, so each also
// clears the character formats.
void C_RichEdit::SetFont(const QString& fontName) { SetFont(fontName, fontSize_, fontBold_, fontItalic_); }
void C_RichEdit::SetSize(int32_t fontSize) { SetFont(fontName_, fontSize, fontBold_, fontItalic_); }
void C_RichEdit::SetItalic(int16_t italic) { SetFont(fontName_, fontSize_, fontBold_, italic); }
void C_RichEdit::SetBold(int16_t bold) { SetFont(fontName_, fontSize_, bold, fontItalic_); }

// ---- Selection and text ----

int32_t C_RichEdit::SelStart() const { return Gate() ? box_->SelStart() : 0; }
int32_t C_RichEdit::SelLength() const { return Gate() ? box_->SelLength() : 0; }

// Collapses the selection to a caret at the position; a length has to be set afterwards.
void C_RichEdit::SetSelStart(int32_t value)
{
    if (Gate())
        box_->SetSel(value, value);
}

void C_RichEdit::SetSelLength(int32_t value)
{
    if (!Gate())
        return;
    if (value < 0) {
        box_->SetSel(0, 0);
        return;
    }
    // The end is counted from the present start: with the start at 5, a value of 3 selects from 5
    // to 8.
    const int32_t start = box_->SelStart();
    box_->SetSel(start, start + value);
}

void C_RichEdit::SetSelection(int32_t start, int32_t length)
{
    // The start must go first: SetSelStart drops any length, and SetSelLength measures from the
    // start it finds.
    SetSelStart(start);
    SetSelLength(length);
}

QString C_RichEdit::SelText() const
{
    if (!Gate() || box_->TextLength() < 1)
        return QString();
    return box_->SelText();
}

void C_RichEdit::SetSelText(const QString& buffer)
{
    // A plain assignment cannot be undone; inside an undo group (replace-all) the replacements
    // are kept, as one step.
    if (Gate())
        box_->ReplaceSel(buffer, undoGroup_ > 0);
}

QString C_RichEdit::Text() const { return Gate() ? box_->Text() : QString(); }

void C_RichEdit::SetText(const QString& buffer)
{
    if (Gate())
        box_->SetText(buffer);
}

// ---- Character formats of the selection ----

void C_RichEdit::ApplyFormat(uint32_t mask, const std::function<void(platform::rtf::CharFormat&)>& set,
                             bool wholeText)
{
    if (!Gate())
        return;
    // Starts from a fresh format, of which the box is to take only the parts in the mask; a setter
    // therefore fills in just what its mask names, and the rest of f does not matter.
    platform::rtf::CharFormat f;
    set(f);
    box_->ApplyCharFormat(mask, f, wholeText);
}

namespace {
// Drops the top byte, leaving the three colour bytes: -1 becomes 0xFFFFFF.
uint32_t ColorOf(int32_t color) { return static_cast<uint32_t>(color) & 0xFFFFFFu; }
}  // namespace

void C_RichEdit::SetSelTextColor(int32_t color)
{
    ApplyFormat(Mask::Color, [&](auto& f) { f.color = ColorOf(color); }, false);
}

void C_RichEdit::SetTextColor(int32_t color)
{
    ApplyFormat(Mask::Color, [&](auto& f) { f.color = ColorOf(color); }, true);
}

void C_RichEdit::SetSelBackColor(int32_t color)
{
    ApplyFormat(Mask::BackColor, [&](auto& f) { f.back = ColorOf(color); }, false);
}

void C_RichEdit::SelProtected()
{
    ApplyFormat(Mask::Protected, [](auto& f) { f.protect = true; }, false);
}

void C_RichEdit::SelLink()
{
    ApplyFormat(Mask::Link, [](auto&) {}, false);
}

// The empty setter leaves underline and strike-out at the values of a fresh CharFormat, and the
// mask carries both over at once.
void C_RichEdit::SelUndecked()
{
    ApplyFormat(Mask::Underline | Mask::StrikeOut, [](auto&) {}, false);
}

void C_RichEdit::SelStrikeOut()
{
    ApplyFormat(Mask::StrikeOut, [](auto& f) { f.strike = true; }, false);
}

void C_RichEdit::SetSelUnderLine(int16_t line)
{
    // Only the low byte is the underline kind: 0x0102 is applied as 2.
    ApplyFormat(Mask::Underline, [&](auto& f) { f.underline = static_cast<uint8_t>(line & 0xFF); }, false);
}

// Sizes are pixels here and twips in the format: at 15 twips per pixel both 16 and -16 become 240.
void C_RichEdit::SetSelFontSize(int32_t size)
{
    // A character height from the font chooser comes negative; its size is the same.
    ApplyFormat(Mask::Size, [&](auto& f) { f.twips = std::abs(size) * Tpx(); }, false);
}

int32_t C_RichEdit::SelFontSize() const
{
    // Whole-number division drops the remainder: at 15 twips per pixel 240 and 250 both give 16.
    return Gate() ? box_->SelCharFormat().twips / Tpy() : 0;
}

QString C_RichEdit::SelFont() const
{
    return Gate() ? TrimBlanks(box_->SelCharFormat().font) : QString();
}

void C_RichEdit::SetSelFont(const QString& fontName)
{
    // The second trim is for a cut at 30 bytes that falls just behind a blank inside the name.
    ApplyFormat(Mask::Face, [&](auto& f) { f.font = TrimBlanks(LeftByBytes(TrimBlanks(fontName), 30)); }, false);
}

int16_t C_RichEdit::SelItalic() const { return Gate() && box_->SelCharFormat().italic ? -1 : 0; }
int16_t C_RichEdit::SelBold() const { return Gate() && box_->SelCharFormat().bold ? -1 : 0; }

void C_RichEdit::SetSelItalic(int16_t italic)
{
    ApplyFormat(Mask::Italic, [&](auto& f) { f.italic = italic != 0; }, false);
}

void C_RichEdit::SetSelBold(int16_t bold)
{
    ApplyFormat(Mask::Bold, [&](auto& f) { f.bold = bold != 0; }, false);
}

// ---- Rich text ----

std::optional<QString> C_RichEdit::TextRTF() const
{
    if (!Gate())
        return std::nullopt;
    // Text held by a rewrite comes before the box's own, so the rewriting code reads back what it
    // last wrote although the box still has the old content.
    if (held_)
        return held_;
    if (box_->TextLength() < 1)
        return QString();
    const QString rtf = TrimBlanks(box_->TextRtf());
    // Text is there but no RTF came back: nullopt keeps this failure apart from the "" of an empty
    // memo.
    if (rtf.isEmpty())
        return std::nullopt;
    return rtf;
}

void C_RichEdit::SetTextRTF(const QString& strRTF)
{
    if (!Gate())
        return;
    if (rewriting_ == 0) {
        box_->SetTextRtf(strRTF);
        return;
    }
    // Held as TextRTF would read it from the box: "" for an empty memo.
    const platform::rtf::Document content = box_->DocumentFrom(strRTF);
    // Going through a document and the writer gives the text the form PutHeldRichText compares
    // with; the caller's raw RTF could differ in spelling alone and cause a needless replacement.
    // A later call overwrites the earlier one.
    held_ = content.PlainText().isEmpty() ? QString() : TrimBlanks(platform::rtf::Write(content));
}

void C_RichEdit::BeginOwnRewrite()
{
    // Calls may nest: only the first opens the box's program changes, deeper ones just raise the
    // count.
    if (!box_ || rewriting_++ > 0)
        return;
    box_->BeginProgramChanges();
}

void C_RichEdit::EndOwnRewrite()
{
    // With two Begins the first End lowers the count from 2 to 1 and returns, the second reaches 0
    // and goes on. An End without a Begin is ignored.
    if (!box_ || rewriting_ == 0 || --rewriting_ > 0)
        return;
    // Must run before the program changes are closed, or the box would take the new content for an
    // edit of the user's.
    PutHeldRichText();
    box_->EndProgramChanges();
}

void C_RichEdit::PutHeldRichText()
{
    if (!held_)
        return;
    // The copy is taken and held_ emptied before the comparison; TextRTF would otherwise return
    // held_ itself, find it equal and never write it. With the gate closed the held text is
    // dropped.
    const QString rtf = *held_;
    held_.reset();
    // A rewrite that comes back to the content changes nothing.
    if (Gate() && TextRTF() != rtf)
        box_->SetTextRtf(rtf);
}

// ---- The edit-target interface ----

void C_RichEdit::CaretPos(int32_t& x, int32_t& y) const
{
    // Both are set before the gate is asked, so the caller gets 0, 0 from a missing or disabled
    // box.
    x = y = 0;
    if (!Gate())
        return;
    const QPoint p = box_->CaretPos();
    x = p.x();
    y = p.y();
}

int32_t C_RichEdit::DigitHeight() const { return Gate() ? box_->DigitHeight() : 0; }

void C_RichEdit::SendKeyDown(int16_t keyCode)
{
    if (!box_)
        return;
    // A wider copy that the procedure may alter: when it does not swallow the key, the box gets
    // the code as changed.
    int32_t code = keyCode;
    if (wndProc_ && wndProc_->Message(WindowMessage::WM_KEYDOWN, code))
        return;
    box_->SendKeyDown(static_cast<int16_t>(code));
}

void C_RichEdit::SendChar(int16_t keyAscii)
{
    if (!box_)
        return;
    int32_t code = keyAscii;
    if (wndProc_ && wndProc_->Message(WindowMessage::WM_CHAR, code))
        return;
    // A character the procedure turned into 0 is dropped, even if it did not report it as
    // swallowed.
    if (code != 0)
        box_->SendChar(static_cast<int16_t>(code));
}

void C_RichEdit::BeginUndoGroup()
{
    if (!box_)
        return;
    // SetSelText reads this count: above 0 its replacements can be undone. Unlike the rewrite's
    // count, each nested call is also passed on to the box.
    ++undoGroup_;
    box_->BeginUndoGroup();
}

void C_RichEdit::EndUndoGroup()
{
    // An End without a Begin is ignored, so the count never falls below 0.
    if (!box_ || undoGroup_ == 0)
        return;
    --undoGroup_;
    box_->EndUndoGroup();
}
