/*
 * Puts one text box interface over two Qt editors: a QPlainTextEdit for a multi-line box, a
 * QLineEdit for a single-line one. The constructor creates one of the two, and methods branch on
 * which pointer is set. The editor's text comes back through WidgetTextChanged, which refreshes
 * text_ and breaks_ and then raises Change. Offsets seen by the program count CR LF as two
 * characters while the document counts one, so WinToQt and QtToWin translate by means of breaks_,
 * which must match text_. Typed and pasted text passes InsertTyped, which applies the lock and
 * MaxLength, and reaches the editor through ReplaceSel.
 */
#include "platform/ui/TextBox.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <limits>

#include "platform/runtime/CodePage.h"
#include "platform/ui/Form.h"
#include "platform/ui/UiInternal.h"

namespace platform {

namespace {

// In the document of a multi-line box a line break is one paragraph separator; a lone CR or LF
// that the program put into the text is kept as a stand-in character of its own, taken from the
// private-use area next to the characters the code page maps there (U+F8F0..U+F8F3), so that it
// cannot come from typed text and does not break the line it stands in.
constexpr char16_t kLoneCr = 0xF8FD;
constexpr char16_t kLoneLf = 0xF8FE;

// Turns program text into document text: "a\r\nb\rc" becomes a, LF, b, U+F8FD, c. The LF then
// makes a new paragraph when Qt inserts the text.
QString ToDocument(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) {
                out += QLatin1Char('\n');
                // Steps over the LF of the pair, which would otherwise be taken for a lone one on
                // the next round.
                ++i;
            } else {
                out += QChar(kLoneCr);
            }
        } else if (c == QLatin1Char('\n')) {
            out += QChar(kLoneLf);
        } else {
            out += c;
        }
    }
    return out;
}

QString FromDocument(const QString& raw)
{
    QString out;
    // Each break grows by one character; the extra sixteenth is just spare capacity, and more
    // breaks than that still fit by reallocation.
    out.reserve(raw.size() + raw.size() / 16);
    for (const QChar c : raw) {
        const char16_t u = c.unicode();
        // toRawText gives a paragraph break as U+2029, not as LF.
        if (u == QChar::ParagraphSeparator || u == u'\n')
            out += QLatin1String("\r\n");
        else if (u == kLoneCr)
            out += QLatin1Char('\r');
        else if (u == kLoneLf)
            out += QLatin1Char('\n');
        else
            out += c;
    }
    return out;
}

bool IsTypedText(const QKeyEvent* e)
{
    const QString t = e->text();
    // Enter, Backspace, Tab and Delete can carry text too, but as codes below 32 or 127, so they
    // do not count as typed characters.
    return !t.isEmpty() && t.at(0).unicode() >= 32 && t.at(0).unicode() != 127 &&
           !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

}  // namespace

namespace detail {

// The keys a box takes as its own, whatever the platform's theme binds (CtrlLetterOf): Ctrl+C
// copies, Ctrl+X cuts, Ctrl+V pastes and Ctrl+Z undoes; Ctrl+A selects everything in a
// single-line box, and nothing in a multi-line one, which has no select-all key (Ctrl+A reaches
// the program's own key handlers as any other key and changes nothing by itself); any other letter
// with Ctrl does nothing here. Typing and pasting into either editor stay within the box's
// MaxLength. True when the key was dealt with here.
bool OwnKeyOrWithinLimit(TextBox* box, QKeyEvent* e, bool multiLine)
{
    if (const CtrlLetter key = CtrlLetterOf(*e); key.code != 0) {
        e->accept();
        // The code handed on is the letter's place in the alphabet: 3 for Ctrl+C, 22 for Ctrl+V.
        // With Shift held the key is still consumed but does nothing.
        if (!key.shift && !(multiLine && key.code == Vk::KeyA))
            EditControlCharacter(*box, static_cast<int16_t>(key.code - Vk::KeyA + 1), !box->Locked());
        return true;
    }
    // The platform's other paste keys (Shift+Insert …) paste through the box as well.
    if (e->matches(QKeySequence::Paste)) {
        box->Paste();
        return true;
    }
    // The room includes the selection that typing would replace: a full box with nothing selected
    // has room 0 and beeps, with two characters selected it has room 2 and lets the key through.
    if (IsTypedText(e) && box->RoomForInsert() < e->text().size()) {
        QApplication::beep();
        return true;
    }
    // Hands the key back to the caller, which passes it to the Qt editor's own handler.
    return false;
}

// The multi-line editor.
class PlainEdit : public QPlainTextEdit {
public:
    explicit PlainEdit(TextBox* box) : box_(box) {}

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (!OwnKeyOrWithinLimit(box_, e, true))
            QPlainTextEdit::keyPressEvent(e);
    }
    // Qt brings pasted and dropped data here. Taking the plain text alone and sending it through
    // InsertTyped applies the lock and the limit, which Qt's own insertion would not know of.
    void insertFromMimeData(const QMimeData* source) override
    {
        if (source && source->hasText())
            box_->InsertTyped(source->text());
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        // An edit box never drags its text by itself: a press inside the selection puts the
        // caret there as a press anywhere else does (the program starts its own drags).
        if (e->button() == Qt::LeftButton && !(e->modifiers() & Qt::ShiftModifier)) {
            QTextCursor cursor = textCursor();
            if (cursor.hasSelection()) {
                // With the selection gone the base class finds nothing to drag under the press.
                // Presses with Shift are left out because they extend the selection.
                cursor.clearSelection();
                setTextCursor(cursor);
            }
        }
        QPlainTextEdit::mousePressEvent(e);
    }

private:
    TextBox* box_;
};

// The single-line editor.
class LineEdit : public QLineEdit {
public:
    explicit LineEdit(TextBox* box) : box_(box) {}

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (!OwnKeyOrWithinLimit(box_, e, false))
            QLineEdit::keyPressEvent(e);
    }

private:
    TextBox* box_;
};

}  // namespace detail

TextBox::TextBox(Container* container, const QString& name, bool multiLine, int16_t scrollBars)
    : Control(container, name, -1), multiLine_(multiLine), scrollBars_(scrollBars)
{
    backColor_ = ColorWindowBackground;
    foreColor_ = ColorWindowText;
    if (multiLine_) {
        edit_ = new detail::PlainEdit(this);
        // Keeps Qt from inserting tab characters itself; DefaultCharAction does so, within
        // MaxLength.
        edit_->setTabChangesFocus(true);
        edit_->setContextMenuPolicy(Qt::NoContextMenu);
        edit_->setVerticalScrollBarPolicy((scrollBars_ & ScrollVertical) ? Qt::ScrollBarAlwaysOn
                                                                         : Qt::ScrollBarAlwaysOff);
        edit_->setHorizontalScrollBarPolicy(
            (scrollBars_ & ScrollHorizontal) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        edit_->setLineWrapMode((scrollBars_ & ScrollHorizontal) ? QPlainTextEdit::NoWrap
                                                                : QPlainTextEdit::WidgetWidth);
        QObject::connect(edit_, &QPlainTextEdit::textChanged, edit_,
                         [this] { WidgetTextChanged(); });
        // Once the caret or the selection moves in the widget, a selection kept by SelectWin no
        // longer holds. These handlers also run during SelectWin's own call to SelectQt.
        QObject::connect(edit_, &QPlainTextEdit::cursorPositionChanged, edit_,
                         [this] { codeAnchor_ = codePosition_ = -1; });
        QObject::connect(edit_, &QPlainTextEdit::selectionChanged, edit_,
                         [this] { codeAnchor_ = codePosition_ = -1; });
        AttachControlWidget(edit_);
        // Mouse events of a QPlainTextEdit arrive at its viewport rather than at the outer widget,
        // so the viewport is watched as well.
        WatchWidget(edit_->viewport());
    } else {
        line_ = new detail::LineEdit(this);
        // QLineEdit has a default limit of 32767 characters that would cut text set by code.
        // MaxLength is enforced through RoomForInsert instead.
        line_->setMaxLength(std::numeric_limits<int>::max());
        line_->setContextMenuPolicy(Qt::NoContextMenu);
        line_->setFrame(true);
        // No caret or selection signal is needed here: InsideBreak is false for a single-line box,
        // so SelectWin never keeps a selection of its own.
        QObject::connect(line_, &QLineEdit::textChanged, line_, [this] { WidgetTextChanged(); });
        AttachControlWidget(line_);
    }
}

TextBox::~TextBox() = default;

QWidget* TextBox::ClientWidget() const
{
    if (edit_)
        return edit_->viewport();
    return Widget();
}

void TextBox::ApplyColors()
{
    Control::ApplyColors();
    if (edit_ && backColorSet_)
        edit_->viewport()->setAutoFillBackground(true);
}

// ---------------------------------------------------------------------------------------------
// Text and offsets.

void TextBox::WidgetTextChanged()
{
    const QString now = edit_ ? FromDocument(edit_->document()->toRawText()) : line_->text();
    // Qt also reports changes that leave the characters as they were, such as formatting; those
    // must not raise Change.
    if (now == text_)
        return;
    // text_, the kept selection and breaks_ are all brought up to date before Change is raised, so
    // a handler that reads the text or offsets sees the new state.
    text_ = now;
    codeAnchor_ = codePosition_ = -1;
    RebuildBreaks();
    Change.Raise();
}

void TextBox::RebuildBreaks()
{
    breaks_.clear();
    if (!multiLine_)
        return;
    // The inner i++ skips the LF, so "a\r\n\r\nb" gives 1 and 3. The offsets come out ascending,
    // which the binary searches over breaks_ rely on.
    for (qsizetype i = 0; i + 1 < text_.size(); ++i)
        if (text_.at(i) == QLatin1Char('\r') && text_.at(i + 1) == QLatin1Char('\n'))
            breaks_.push_back(static_cast<int32_t>(i++));
}

// For "ab\r\ncd" breaks_ is {2}. Offset 4, before the c, has one break wholly before it and gives
// 3; offset 3, between CR and LF, gives 3 - 0 - 1 = 2, the same place as offset 2.
int TextBox::WinToQt(int32_t offset) const
{
    offset = std::clamp<int32_t>(offset, 0, static_cast<int32_t>(text_.size()));
    if (!multiLine_)
        return offset;
    // Breaks wholly before the offset count one character less each; an offset between CR and
    // LF stands at the break itself.
    const auto wholly = std::upper_bound(breaks_.begin(), breaks_.end(), offset - 2);
    const int before = static_cast<int>(wholly - breaks_.begin());
    const bool inside = wholly != breaks_.end() && *wholly + 1 == offset;
    return offset - before - (inside ? 1 : 0);
}

int32_t TextBox::QtToWin(int position) const
{
    if (!multiLine_)
        return position;
    // The break with index i stands at document position breaks_[i] - i.
    int lo = 0, hi = static_cast<int>(breaks_.size());
    // Counts the breaks that stand before the position. Breaks lie at least two apart, so
    // breaks_[i] - i still ascends and can be searched by halves.
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (breaks_[mid] - mid < position)
            lo = mid + 1;
        else
            hi = mid;
    }
    // Each break passed adds its second character: in "ab\r\ncd" position 3 gives 4, while
    // position 2, at the break itself, stays 2.
    return position + lo;
}

void TextBox::SetText(const QString& text)
{
    if (text == text_)
        return;
    // Both setters report the change before they return, so WidgetTextChanged has normally run by
    // the next statement. They also clear the undo history, unlike ReplaceSel in its default form.
    if (edit_)
        edit_->setPlainText(ToDocument(text));
    else
        line_->setText(text);
    // The widget reported the change already; this covers a text it could not tell apart.
    if (text_ != text) {
        text_ = text;
        RebuildBreaks();
        Change.Raise();
    }
}

int32_t TextBox::SelStart() const
{
    // The kept selection takes precedence over the widget's, which could hold the nearest document
    // position at best. Its anchor may lie after its end, hence the minimum.
    if (codeAnchor_ >= 0)
        return std::min(codeAnchor_, codePosition_);
    if (edit_)
        return QtToWin(edit_->textCursor().selectionStart());
    // QLineEdit reports a selection start of -1 when nothing is selected, so the caret position
    // stands in for it.
    return line_->hasSelectedText() ? line_->selectionStart() : line_->cursorPosition();
}

int32_t TextBox::SelLength() const
{
    if (codeAnchor_ >= 0)
        return std::abs(codePosition_ - codeAnchor_);
    if (edit_) {
        const QTextCursor c = edit_->textCursor();
        // Each end is converted by itself because breaks inside the selection count double: from b
        // through c in "ab\r\ncd" is 3 document positions but 5 - 1 = 4 characters.
        return QtToWin(c.selectionEnd()) - QtToWin(c.selectionStart());
    }
    return line_->hasSelectedText() ? line_->selectionLength() : 0;
}

// Cuts from text_ rather than asking the widget, so breaks come out as CR LF, and a kept end
// inside a break yields just its CR or LF.
QString TextBox::SelText() const { return text_.mid(SelStart(), SelLength()); }

void TextBox::SelectQt(int anchor, int position)
{
    if (edit_) {
        QTextCursor c = edit_->textCursor();
        // The anchor is set first and the other end is moved with KeepAnchor, which leaves the
        // caret at position even when that lies before the anchor.
        c.setPosition(anchor);
        c.setPosition(position, QTextCursor::KeepAnchor);
        edit_->setTextCursor(c);
    } else if (anchor == position) {
        line_->setCursorPosition(position);
    } else {
        // A position before the anchor gives a negative length, which QLineEdit takes as a
        // selection to the left.
        line_->setSelection(anchor, position - anchor);
    }
}

void TextBox::SelectWin(int32_t anchor, int32_t position)
{
    SelectQt(WinToQt(anchor), WinToQt(position));
    // The signals come only if the widget's selection really moves. Going from offset 3 to 2 in
    // "ab\r\ncd" maps to position 2 both times, so without this reset SelStart would still read 3.
    codeAnchor_ = codePosition_ = -1;
    if (InsideBreak(anchor) || InsideBreak(position)) {
        // Must follow SelectQt, whose signals would wipe the pair. Both ends are kept even if just
        // one falls inside a break.
        codeAnchor_ = anchor;
        codePosition_ = position;
    }
}

bool TextBox::InsideBreak(int32_t offset) const
{
    // An offset is inside a break when the character before it is the CR of a pair: with a break
    // at 2, that is offset 3.
    return multiLine_ && std::binary_search(breaks_.begin(), breaks_.end(), offset - 1);
}

void TextBox::SetSelStart(int32_t start)
{
    // A negative start is ignored, whereas one past the text is pulled back to its end. Setting
    // the start also drops any selection.
    if (start < 0)
        return;
    start = std::min<int32_t>(start, static_cast<int32_t>(text_.size()));
    SelectWin(start, start);
    ScrollCaret();
}

void TextBox::SetSelLength(int32_t length)
{
    if (length < 0)
        return;
    // Read through SelStart so that a start kept between CR and LF survives: after SetSelStart(3)
    // in "ab\r\ncd", a length of 1 selects just the LF.
    const int32_t start = SelStart();
    const int32_t end = std::min<int32_t>(static_cast<int32_t>(text_.size()), start + length);
    SelectWin(start, end);
    ScrollCaret();
}

// Goes past InsertTyped, so the MaxLength check does not apply to text set this way.
void TextBox::SetSelText(const QString& text) { ReplaceSel(text, true); }

// A negative length means no limit, like 0. Text already longer than the new limit stays whole.
void TextBox::SetMaxLength(int32_t length) { maxLength_ = length < 0 ? 0 : length; }

void TextBox::SetLocked(bool locked)
{
    locked_ = locked;
    if (edit_) {
        // setReadOnly rewrites the interaction flags, so it has to come before the flags below,
        // which add selecting by keyboard. On unlocking it restores the editing flags itself.
        edit_->setReadOnly(locked);
        if (locked)
            edit_->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                           Qt::TextSelectableByKeyboard);
    } else {
        line_->setReadOnly(locked);
    }
}

int32_t TextBox::RoomForInsert() const
{
    if (maxLength_ <= 0)
        return std::numeric_limits<int32_t>::max();
    // With a limit of 10, 8 characters and 3 of them selected, the room is 10 - 8 + 3 = 5. Text
    // set by code may exceed the limit; the result is then held at 0 or above.
    return std::max<int32_t>(0, maxLength_ - static_cast<int32_t>(text_.size()) + SelLength());
}

// ---------------------------------------------------------------------------------------------
// Edit messages.

void TextBox::GetSel(int32_t& start, int32_t& end) const
{
    start = SelStart();
    end = start + SelLength();
}

void TextBox::SetSel(int32_t start, int32_t end)
{
    // Just -1 has this meaning; other negative starts are clamped to 0 below.
    if (start == -1) {
        // Removes the selection; the caret stays where it is.
        if (edit_) {
            QTextCursor c = edit_->textCursor();
            c.clearSelection();
            edit_->setTextCursor(c);
        } else {
            line_->deselect();
        }
        return;
    }
    const int32_t len = static_cast<int32_t>(text_.size());
    if (end < 0 || end > len)
        end = len;
    start = std::clamp<int32_t>(start, 0, len);
    // The start may exceed the end; the selection then runs backwards and the caret sits at the
    // smaller offset.
    SelectWin(start, end);
}

void TextBox::ScrollCaret()
{
    if (edit_)
        edit_->ensureCursorVisible();
}

// Returns document positions, not program offsets, so callers convert with QtToWin. Nothing is
// cached: each call walks all paragraphs, and the result follows the current wrapping.
std::vector<int> TextBox::DisplayLineStarts() const
{
    std::vector<int> starts;
    if (!edit_) {
        starts.push_back(0);
        return starts;
    }
    QTextDocument* doc = edit_->document();
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        layout->blockBoundingRect(block);  // lays the block out
        const QTextLayout* tl = block.layout();
        const int n = tl ? tl->lineCount() : 0;
        // A paragraph without laid-out lines still counts as one line, so that the numbers of
        // later lines do not shift.
        if (n == 0) {
            starts.push_back(block.position());
            continue;
        }
        // If "abcdef" wraps after three characters and "xy" follows as the next paragraph, the
        // starts are 0, 3 and 7.
        for (int i = 0; i < n; ++i)
            starts.push_back(block.position() + tl->lineAt(i).textStart());
    }
    if (starts.empty())
        starts.push_back(0);
    return starts;
}

int32_t TextBox::LineFromChar(int32_t offset) const
{
    if (offset < 0)
        offset = SelStart();
    const int q = WinToQt(offset);
    const std::vector<int> starts = DisplayLineStarts();
    const auto it = std::upper_bound(starts.begin(), starts.end(), q);
    return static_cast<int32_t>(std::max<std::ptrdiff_t>(0, (it - starts.begin()) - 1));
}

int32_t TextBox::LineIndex(int32_t line) const
{
    // Any negative line means the line of the selection start, which is what LineFromChar takes
    // for -1.
    if (line < 0)
        line = LineFromChar(-1);
    const std::vector<int> starts = DisplayLineStarts();
    if (line >= static_cast<int32_t>(starts.size()))
        return -1;
    return QtToWin(starts[line]);
}

int32_t TextBox::LineLength(int32_t offset) const
{
    const std::vector<int> starts = DisplayLineStarts();
    auto lineEnd = [&](size_t line) -> int32_t {
        // The end of a display line, before the break that ends its paragraph.
        if (line + 1 >= starts.size())
            return static_cast<int32_t>(text_.size());
        const int32_t next = QtToWin(starts[line + 1]);
        // A line that ends its paragraph stops before the CR LF; one that merely wraps runs right
        // up to the next start.
        const bool paragraphEnds = next >= 2 && text_.at(next - 2) == QLatin1Char('\r') &&
                                   text_.at(next - 1) == QLatin1Char('\n');
        return paragraphEnds ? next - 2 : next;
    };
    auto lineOf = [&](int32_t win) -> size_t {
        const auto it = std::upper_bound(starts.begin(), starts.end(), WinToQt(win));
        return static_cast<size_t>(std::max<std::ptrdiff_t>(0, (it - starts.begin()) - 1));
    };
    if (offset < 0) {
        const int32_t s = SelStart();
        const int32_t e = s + SelLength();
        const size_t first = lineOf(s);
        const size_t last = lineOf(e);
        // Adds what lies before the selection on its first line and after it on its last: with 1
        // to 3 selected in "abcd" that is 1 + 1 = 2. An end kept between CR and LF is one past the
        // line's end, which would count as -1 without the maximum.
        return (s - QtToWin(starts[first])) + std::max<int32_t>(0, lineEnd(last) - e);
    }
    const size_t line = lineOf(offset);
    return lineEnd(line) - QtToWin(starts[line]);
}

int32_t TextBox::GetLineCount() const
{
    // At least 1, even for an empty text, since DisplayLineStarts never returns an empty list.
    return static_cast<int32_t>(DisplayLineStarts().size());
}

int32_t TextBox::GetFirstVisibleLine() const
{
    if (!edit_)
        return 0;
    // The vertical scroll bar of a QPlainTextEdit moves in lines, not pixels, so its value serves
    // as a line number.
    return edit_->verticalScrollBar()->value();
}

void TextBox::LineScroll(int32_t lines)
{
    if (!edit_)
        return;
    QScrollBar* bar = edit_->verticalScrollBar();
    // setValue keeps to the bar's range, so scrolling too far stops at the first or last position.
    // Negative counts scroll up.
    bar->setValue(bar->value() + lines);
}

void TextBox::ReplaceSel(const QString& text, bool canUndo)
{
    if (edit_) {
        QTextDocument* doc = edit_->document();
        // Switching undo off also empties the document's undo history, so earlier edits can no
        // longer be undone either. The former setting is put back afterwards rather than assumed
        // to be on.
        const bool undo = doc->isUndoRedoEnabled();
        if (!canUndo)
            doc->setUndoRedoEnabled(false);
        QTextCursor c = edit_->textCursor();
        c.insertText(ToDocument(text));
        // textCursor gave a copy; setting it back puts the widget's caret behind the inserted
        // text.
        edit_->setTextCursor(c);
        if (!canUndo)
            doc->setUndoRedoEnabled(undo);
    } else {
        line_->insert(text);
    }
}

bool TextBox::Undo()
{
    if (!CanUndo())
        return false;
    if (edit_)
        edit_->undo();
    else
        line_->undo();
    return true;
}

bool TextBox::CanUndo() const
{
    return edit_ ? edit_->document()->isUndoAvailable() : line_->isUndoAvailable();
}

void TextBox::Cut()
{
    // A locked box leaves the clipboard alone here, though Copy by itself still works in it.
    if (locked_)
        return;
    Copy();
    if (SelLength() > 0)
        ReplaceSel(QString());
}

void TextBox::Copy()
{
    // With nothing selected the clipboard keeps what it had.
    if (SelLength() > 0)
        QApplication::clipboard()->setText(SelText());
}

void TextBox::Paste()
{
    if (locked_)
        return;
    InsertTyped(QApplication::clipboard()->text());
}

// Deletes the selection, not the whole text.
void TextBox::Clear()
{
    if (!locked_ && SelLength() > 0)
        ReplaceSel(QString());
}

void TextBox::InsertTyped(const QString& text)
{
    if (locked_)
        return;
    QString t = text;
    if (!multiLine_) {
        // A single-line box takes the text up to its first line break.
        const qsizetype cut = t.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
        if (cut >= 0)
            t.truncate(cut);
    }
    const int32_t room = RoomForInsert();
    if (t.size() > room) {
        // With room for 3, "ab\r\ncd" is first cut to "ab\r"; the next character of the original
        // is the LF, so the CR goes too and "ab" remains.
        t.truncate(room);
        // Never leave half of a CR LF.
        if (t.endsWith(QLatin1Char('\r')) && text.mid(t.size(), 1) == QLatin1String("\n"))
            t.chop(1);
        QApplication::beep();
    }
    // When nothing is left to insert, the selection stays as it is instead of being deleted.
    if (!t.isEmpty())
        ReplaceSel(t);
}

void TextBox::SetWordBreakNone()
{
    if (edit_)
        edit_->setWordWrapMode(QTextOption::WrapAnywhere);
}

QPoint TextBox::CaretPos() const
{
    if (edit_)
        return edit_->cursorRect().topLeft();
    // QLineEdit keeps its caret rectangle protected, so it is asked for through the input method
    // query.
    return line_->inputMethodQuery(Qt::ImCursorRectangle).toRect().topLeft();
}

// ---------------------------------------------------------------------------------------------
// Keys.

bool TextBox::TypesCharItself(int16_t keyAscii) const
{
    return keyAscii == 13 || keyAscii == 10 || keyAscii == 9;
}

bool TextBox::TabMovesFocus() const
{
    if (!multiLine_)
        return true;
    // A multi-line box takes the Tab key when no other control of the form would take the
    // focus by it.
    const Form* form = ParentForm();
    // Without a parent form the answer is false, as when the form has no other tab stop.
    return form && form->HasOtherTabStop(this);
}

void TextBox::DefaultCharAction(int16_t keyAscii)
{
    // Comes before the lock test so that a locked box can still act on control characters; the
    // last argument tells whether editing is allowed.
    if (detail::EditControlCharacter(*this, keyAscii, !locked_))
        return;
    if (locked_)
        return;
    if (keyAscii == 8) {
        if (SelLength() > 0) {
            ReplaceSel(QString());
        } else if (edit_) {
            QTextCursor c = edit_->textCursor();
            // A break is a single character in the document, so its CR and LF go together.
            c.deletePreviousChar();
            edit_->setTextCursor(c);
        } else {
            line_->backspace();
        }
        return;
    }
    // Both codes insert a full CR LF, which uses two characters of MaxLength. With room for just
    // one, InsertTyped beeps and inserts nothing.
    if (keyAscii == 13 || keyAscii == 10) {
        if (multiLine_)
            InsertTyped(QStringLiteral("\r\n"));
        return;
    }
    if (keyAscii == 9) {
        if (multiLine_)
            InsertTyped(QStringLiteral("\t"));
        return;
    }
    // Drops the remaining codes from 1 to 31; zero and negative codes go on to Chr.
    if (keyAscii > 0 && keyAscii < 32)
        return;
    InsertTyped(Chr(keyAscii));
}

void TextBox::DragCaretTo(QObject* watched, int x, int y)
{
    if (edit_ && watched == edit_->viewport()) {
        // cursorForPosition expects viewport coordinates, hence the check on the watched object.
        // The cursor it returns has no selection, so any former one is dropped.
        edit_->setTextCursor(edit_->cursorForPosition(QPoint(x, y)));
    } else if (line_) {
        line_->setCursorPosition(line_->cursorPositionAt(QPoint(x, y)));
    }
}

}  // namespace platform
