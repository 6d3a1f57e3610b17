/*
 * Implements a rich text box on a QTextEdit whose document holds the text; rtf::Document is the
 * model used to read, write and compare it. Formats reach Qt through QtFormatOf and ApplyMask and
 * come back through ModelOf. Edits run through UserEdit become undo steps, with typing joined, and
 * the caret after a step is noted for Redo. Program changes and undo groups each have a Begin and
 * End pair that must be balanced. Positions count a paragraph break as one character, although
 * Text writes it as CR LF.
 */
#include "platform/ui/RichTextBox.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <algorithm>
#include <functional>
#include <limits>

#include "platform/runtime/CodePage.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiInternal.h"

namespace platform {

namespace {

// Character-format properties of our own: the face name as the program names it (the family
// shown is the installed font that stands for it), the height in twips as it was given, and
// the protection mark.
constexpr int kFaceNameProperty = QTextFormat::UserProperty + 1;
constexpr int kTwipsProperty = QTextFormat::UserProperty + 2;
constexpr int kProtectProperty = QTextFormat::UserProperty + 3;

// In order of preference: insertFromMimeData takes the first type that is present and can be read,
// while a copy offers the same RTF under each of them.
const char* const kRtfMimeTypes[] = {"text/rtf", "application/rtf", "text/richtext"};

bool IsBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\r' || u == u'\n' || u == QChar::LineSeparator || u == QChar::ParagraphSeparator;
}

// Text split into paragraphs at CR LF, lone CR, lone LF and the Unicode separators.
QStringList SplitParagraphs(const QString& text)
{
    QStringList parts;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!IsBreak(c)) {
            current += c;
            continue;
        }
        // CR LF is one break: "a\r\nb" gives "a" and "b", with no empty paragraph between them.
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        parts << current;
        current.clear();
    }
    // What follows the last break is a part even when it is empty, so n breaks give n + 1 parts:
    // "a\r" gives "a" and "", and an empty text gives one empty part.
    parts << current;
    return parts;
}

// Styles other than none and single come back as the one kind UnderlineBroken, so dots and dashes
// are not told apart in the model.
uint8_t UnderlineKindOf(const QTextCharFormat& f)
{
    switch (f.underlineStyle()) {
    case QTextCharFormat::NoUnderline: return rtf::UnderlineNone;
    case QTextCharFormat::SingleUnderline: return rtf::UnderlineSingle;
    default: return rtf::UnderlineBroken;
    }
}

// Kinds 1 to 3 are drawn alike as a single line and the remaining ones as dots. The kind itself is
// not stored in the format, so UnderlineKindOf can only read back what is drawn.
QTextCharFormat::UnderlineStyle UnderlineStyleOf(uint8_t kind)
{
    switch (kind) {
    case rtf::UnderlineNone: return QTextCharFormat::NoUnderline;
    case 1:
    case 2:
    case 3: return QTextCharFormat::SingleUnderline;
    default: return QTextCharFormat::DotLine;
    }
}

// The name is stored as given beside the mapped family, because the family cannot be turned back
// into it. ModelOf reads the name from the property alone.
void SetFace(QTextCharFormat& f, const QString& name)
{
    f.setProperty(kFaceNameProperty, name);
    f.setFontFamilies(QStringList{MapFontName(name)});
}

// A height of zero or less counts as not given and leaves the format's size alone. A point is 20
// twips, so 165 twips show as 8.25 points, and the property keeps the whole number for ModelOf to
// return without rounding.
void SetTwips(QTextCharFormat& f, int32_t twips)
{
    if (twips <= 0)
        return;
    f.setProperty(kTwipsProperty, twips);
    f.setFontPointSize(twips / 20.0);
}

// No color removes the brush instead of setting one: the text then follows the widget's palette,
// and ModelOf reports no color.
void SetColor(QTextCharFormat& f, const std::optional<uint32_t>& color)
{
    if (color)
        f.setForeground(ToQColor(*color));
    else
        f.clearForeground();
}

void SetBack(QTextCharFormat& f, const std::optional<uint32_t>& color)
{
    if (color)
        f.setBackground(ToQColor(*color));
    else
        f.clearBackground();
}

// The full Qt format of a run.
QTextCharFormat QtFormatOf(const rtf::CharFormat& m)
{
    QTextCharFormat f;
    if (!m.font.isEmpty())
        SetFace(f, m.font);
    SetTwips(f, m.twips);
    f.setFontWeight(m.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(m.italic);
    f.setUnderlineStyle(UnderlineStyleOf(m.underline));
    f.setFontStrikeOut(m.strike);
    if (m.protect)
        f.setProperty(kProtectProperty, true);
    SetColor(f, m.color);
    SetBack(f, m.back);
    return f;
}

// Runs `each` on every fragment of the block, with the part of it that lies in [from, to).
void ForEachFragment(const QTextBlock& block, int from, int to,
                     const std::function<void(const QTextFragment&, int, int)>& each)
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        // Positions count from the start of the document, not of the block. With the range [3, 8)
        // and a fragment at 5 of length 10, the part passed on is [5, 8); a fragment that only
        // touches the range gives an empty part and is skipped.
        const int s = std::max(from, frag.position());
        const int e = std::min(to, frag.position() + frag.length());
        if (s < e)
            each(frag, s, e);
    }
}

// Changes the parts named by the mask in a Qt format.
void ApplyMask(QTextCharFormat& f, uint32_t mask, const rtf::CharFormat& v)
{
    if (mask & CharFormatMask::Face)
        SetFace(f, v.font);
    if (mask & CharFormatMask::Size)
        SetTwips(f, v.twips);
    if (mask & CharFormatMask::Bold)
        f.setFontWeight(v.bold ? QFont::Bold : QFont::Normal);
    if (mask & CharFormatMask::Italic)
        f.setFontItalic(v.italic);
    if (mask & CharFormatMask::StrikeOut)
        f.setFontStrikeOut(v.strike);
    if (mask & CharFormatMask::Underline)
        f.setUnderlineStyle(UnderlineStyleOf(v.underline));
    if (mask & CharFormatMask::Protected) {
        if (v.protect)
            f.setProperty(kProtectProperty, true);
        else
            f.clearProperty(kProtectProperty);
    }
    // The order matters: a link overrides the underline set above, while a color in the same mask
    // still replaces its blue below.
    if (mask & CharFormatMask::Link) {
        f.setAnchor(true);
        f.setForeground(QColor(0, 0, 255));
        f.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    }
    if (mask & CharFormatMask::Color)
        SetColor(f, v.color);
    if (mask & CharFormatMask::BackColor)
        SetBack(f, v.back);
}

}  // namespace

namespace detail {

// The editor widget: it takes over the clipboard formats and keeps typing within MaxLength.
class RichEdit : public QTextEdit {
public:
    explicit RichEdit(RichTextBox* box) : box_(box) {}

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        const QString t = e->text();
        // Typed means printable text without Ctrl or Alt. Enter and Tab carry text too, but as
        // codes 13 and 9 they fall below 32, so they count as Other and each makes a step of its
        // own.
        const bool typed = !t.isEmpty() && t.at(0).unicode() >= 32 && t.at(0).unicode() != 127 &&
                           !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (typed && box_->RoomForInsert() < t.size()) {
            QApplication::beep();
            e->accept();
            return;
        }
        // The box's own keys, whatever the platform's theme binds (detail::CtrlLetterOf): Ctrl+Z
        // undoes, Ctrl+Y and Ctrl+Shift+Z redo, Ctrl+A selects everything, Ctrl+C copies, Ctrl+X
        // cuts and Ctrl+V pastes; any other letter with Ctrl does nothing here. An undo or a
        // redo is a walk through the history, no step of it.
        if (const detail::CtrlLetter key = detail::CtrlLetterOf(*e); key.code != 0) {
            e->accept();
            // Shift decides which letter redoes: Z with it, Y without. Without Shift the other
            // letters become their control character, counted from A as 1, so C gives 3; with
            // Shift they do nothing.
            if (key.code == (key.shift ? 'Z' : 'Y'))
                box_->Redo();
            else if (!key.shift)
                detail::EditControlCharacter(*box_, static_cast<int16_t>(key.code - Vk::KeyA + 1), true);
            return;
        }
        // The platform's own undo and redo keys besides (an Undo key, Alt+Backspace) walk the
        // same history.
        if (e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo)) {
            e->accept();
            if (e->matches(QKeySequence::Undo))
                box_->Undo();
            else
                box_->Redo();
            return;
        }
        const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        const bool selected = textCursor().hasSelection();
        using Kind = RichTextBox::EditKind;
        // Backspace and Delete join into steps only when pressed plainly and without a selection.
        // Removing a word with Ctrl, or a selection, stays Other and is therefore undone by
        // itself.
        Kind kind = Kind::Other;
        if (typed)
            kind = Kind::Insert;
        else if (plain && !selected && e->key() == Qt::Key_Backspace)
            kind = Kind::Backspace;
        else if (plain && !selected && e->key() == Qt::Key_Delete)
            kind = Kind::Delete;
        box_->UserEdit(kind, [&] { QTextEdit::keyPressEvent(e); });
    }
    void inputMethodEvent(QInputMethodEvent* e) override
    {
        if (e->commitString().isEmpty() && e->replacementLength() == 0) {
            QTextEdit::inputMethodEvent(e);  // only what is being composed: the text stays
            return;
        }
        // Composed text that replaces nothing counts as typing, so it joins the step of the
        // characters typed before it; a commit that replaces text is a step by itself.
        const RichTextBox::EditKind kind =
            e->replacementLength() == 0 ? RichTextBox::EditKind::Insert : RichTextBox::EditKind::Other;
        box_->UserEdit(kind, [&] { QTextEdit::inputMethodEvent(e); });
    }
    void dropEvent(QDropEvent* e) override
    {
        box_->UserEdit(RichTextBox::EditKind::Other, [&] { QTextEdit::dropEvent(e); });
    }
    QMimeData* createMimeDataFromSelection() const override
    {
        const QTextCursor c = textCursor();
        auto* mime = new QMimeData;
        if (!c.hasSelection())
            return mime;
        // RTF and plain text are made from the same model, so both describe the same selection.
        // The RTF passes as Latin-1 here and in insertFromMimeData, one byte for each character of
        // its source.
        const rtf::Document doc = box_->DocumentOf(document(), c.selectionStart(), c.selectionEnd());
        const QByteArray rtf = rtf::Write(doc).toLatin1();
        for (const char* type : kRtfMimeTypes)
            mime->setData(QString::fromLatin1(type), rtf);
        mime->setText(doc.PlainText().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        return mime;
    }
    bool canInsertFromMimeData(const QMimeData* source) const override
    {
        return source && (source->hasText() || source->hasFormat(QStringLiteral("text/rtf")) ||
                          source->hasFormat(QStringLiteral("application/rtf")));
    }
    void insertFromMimeData(const QMimeData* source) override
    {
        if (!source)
            return;
        // RTF goes before plain text. A type that is present but cannot be read does not end the
        // search: the next one is tried, and at last the plain text.
        for (const char* type : kRtfMimeTypes) {
            const QString mimeType = QString::fromLatin1(type);
            if (!source->hasFormat(mimeType))
                continue;
            const std::optional<rtf::Document> doc =
                rtf::Read(QString::fromLatin1(source->data(mimeType)));
            if (!doc)
                continue;
            // Rich text that does not fit is refused whole, whereas InsertTyped cuts plain text
            // down to the room left. The selection counts as room, since it is replaced.
            if (box_->RoomForInsert() < doc->PlainText().size()) {
                QApplication::beep();
                return;
            }
            QTextCursor c = textCursor();
            // The edit block makes the removal and the insertion one change in the undo history.
            c.beginEditBlock();
            c.removeSelectedText();
            box_->InsertDocument(c, *doc);
            c.endEditBlock();
            setTextCursor(c);
            return;
        }
        if (source->hasText())
            box_->InsertTyped(source->text());
    }

private:
    RichTextBox* box_;
};

}  // namespace detail

RichTextBox::RichTextBox(Container* container, const QString& name) : Control(container, name, -1)
{
    backColor_ = ColorWindowBackground;
    foreColor_ = ColorWindowText;
    edit_ = new detail::RichEdit(this);
    edit_->setAcceptRichText(true);
    // Tab is typed into the text instead of moving the focus.
    edit_->setTabChangesFocus(false);
    edit_->setContextMenuPolicy(Qt::NoContextMenu);
    // A bar that is always there keeps the wrap width the same when the text outgrows the box, so
    // display lines do not shift at that moment.
    edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit_->setLineWrapMode(QTextEdit::WidgetWidth);
    defaultFont_.name = QString();
    defaultFont_.size = 9.0;
    // Any change of the content but the step typed last, and the program's own changes joined
    // to it, ends that step.
    QObject::connect(edit_->document(), &QTextDocument::contentsChange, edit_, [this](int, int, int) {
        // A counter and not a flag, because UserEdit, undo groups and program changes can be
        // nested and each compares it with the value at its own start. Changes of format alone
        // count too, as contentsChange reports them as well.
        ++changes_;
        if (!keepStep_)
            stepKind_ = EditKind::None;
    });
    AttachControlWidget(edit_);
    // Mouse events of a QTextEdit arrive at its viewport and not at the edit itself.
    WatchWidget(edit_->viewport());
}

RichTextBox::~RichTextBox() = default;

QWidget* RichTextBox::ClientWidget() const { return edit_->viewport(); }
QWidget* RichTextBox::Viewport() const { return edit_->viewport(); }

void RichTextBox::ApplyColors()
{
    Control::ApplyColors();
    if (backColorSet_)
        edit_->viewport()->setAutoFillBackground(true);
}

// Key events reach the edit and mouse events its viewport, so a filter has to sit on both to see
// all input. RemoveMessageFilter must take it off the same two.
void RichTextBox::InstallMessageFilter(QObject* filter)
{
    edit_->installEventFilter(filter);
    edit_->viewport()->installEventFilter(filter);
}

void RichTextBox::RemoveMessageFilter(QObject* filter)
{
    edit_->removeEventFilter(filter);
    edit_->viewport()->removeEventFilter(filter);
}

// ---------------------------------------------------------------------------------------------
// Text and selection.

QString RichTextBox::Text() const
{
    QString out;
    const QTextDocument* doc = edit_->document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (b != doc->begin())
            out += QLatin1String("\r\n");
        out += b.text();
    }
    return out;
}

// Counts each break as two characters, unlike the positions of SelStart and SetSel: "ab\r\ncd" has
// length 6, but its last position is 5.
int32_t RichTextBox::TextLength() const { return static_cast<int32_t>(Text().size()); }

void RichTextBox::InsertPlain(QTextCursor& cursor, const QString& text) const
{
    const QStringList parts = SplitParagraphs(text);
    // A block is inserted between parts and not after the last one, so text behind the cursor goes
    // on in the last paragraph. An empty part needs no insertion, as its block already stands for
    // it.
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            cursor.insertBlock();
        if (!parts.at(i).isEmpty())
            cursor.insertText(parts.at(i));
    }
}

void RichTextBox::SetText(const QString& text)
{
    QTextDocument* doc = edit_->document();
    ForgetSteps();
    // Turning undo off also clears the document's history, so setting the text cannot be undone.
    // The carets noted for the old steps are dropped with it.
    doc->setUndoRedoEnabled(false);
    doc->clear();
    doc->setDefaultFont(ToQFont(defaultFont_));
    QTextCursor c(doc);
    c.setCharFormat(QTextCharFormat());
    InsertPlain(c, text);
    doc->setUndoRedoEnabled(true);
    // The caret goes to the start of the new text and not behind it, and typing there begins with
    // the default format.
    QTextCursor start(doc);
    edit_->setTextCursor(start);
    edit_->setCurrentCharFormat(QTextCharFormat());
}

int32_t RichTextBox::SelStart() const { return edit_->textCursor().selectionStart(); }

int32_t RichTextBox::SelLength() const
{
    const QTextCursor c = edit_->textCursor();
    return c.selectionEnd() - c.selectionStart();
}

void RichTextBox::SetSel(int32_t start, int32_t end)
{
    QTextDocument* doc = edit_->document();
    const int last = doc->characterCount() - 1;  // the final paragraph mark is no position
    // A negative end stands for the end of the text, so 0 and -1 select everything. The end is set
    // last and becomes the caret's place, also when it lies before the start.
    if (end < 0 || end > last)
        end = last;
    start = std::clamp<int32_t>(start, 0, last);
    QTextCursor c(doc);
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    edit_->setTextCursor(c);
}

QString RichTextBox::SelText() const
{
    // Qt gives paragraph breaks as U+2029. Each is replaced by a single CR, so the result is as
    // long as SelLength says.
    QString s = edit_->textCursor().selectedText();
    for (QChar& c : s)
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = QLatin1Char('\r');
    return s;
}

void RichTextBox::ReplaceSel(const QString& text, bool canUndo)
{
    const auto replace = [&] {
        QTextCursor c = edit_->textCursor();
        c.beginEditBlock();
        if (c.hasSelection()) {
            // The new text takes the format of the selection's first character.
            const QTextCharFormat format = FirstSelectedFormat();
            c.removeSelectedText();
            // After the removal the cursor would take its format from the text around it, so the
            // one read beforehand is set again.
            c.setCharFormat(format);
        }
        InsertPlain(c, text);
        c.endEditBlock();
        edit_->setTextCursor(c);
    };
    if (canUndo) {
        UserEdit(EditKind::Other, replace);
        return;
    }
    // Without undo the whole history goes and not just this change, because Qt clears it when undo
    // is turned off.
    QTextDocument* doc = edit_->document();
    ForgetSteps();
    doc->setUndoRedoEnabled(false);
    replace();
    doc->setUndoRedoEnabled(true);
}

void RichTextBox::SetMaxLength(int32_t length) { maxLength_ = length < 0 ? 0 : length; }

// A limit of 0 means none. Otherwise the selection counts as room, since the insertion replaces
// it: with a limit of 10, 8 characters present and 3 of them selected, 10 - 8 + 3 = 5 may come in.
// A text already longer than the limit gives 0 and not a negative number.
int32_t RichTextBox::RoomForInsert() const
{
    if (maxLength_ <= 0)
        return std::numeric_limits<int32_t>::max();
    const int32_t used = edit_->document()->characterCount() - 1;
    return std::max<int32_t>(0, maxLength_ - used + SelLength());
}

// Cuts the text to the room left, with a beep. When nothing remains to insert it returns false and
// leaves the selection as it was. During Paste its edit block lies within that of UserEdit, so the
// paste stays one step.
bool RichTextBox::InsertTyped(const QString& text)
{
    QString t = text;
    const int32_t room = RoomForInsert();
    if (t.size() > room) {
        t.truncate(room);
        QApplication::beep();
    }
    if (t.isEmpty())
        return false;
    QTextCursor c = edit_->textCursor();
    c.beginEditBlock();
    c.removeSelectedText();
    InsertPlain(c, t);
    c.endEditBlock();
    edit_->setTextCursor(c);
    edit_->ensureCursorVisible();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Lines and scrolling.

namespace {
// The start positions of the display lines, and each one's top in document coordinates.
struct DisplayLines {
    std::vector<int> starts;
    std::vector<qreal> tops;
};

// Walks the whole document on each call and keeps nothing, so the result holds only until the text
// or the width changes.
DisplayLines LinesOf(const QTextDocument* doc)
{
    DisplayLines lines;
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const QRectF box = layout->blockBoundingRect(block);  // lays the block out
        const QTextLayout* tl = block.layout();
        const int n = tl ? tl->lineCount() : 0;
        // A block without laid out lines still counts as one line, so each paragraph has at least
        // one entry.
        if (n == 0) {
            lines.starts.push_back(block.position());
            lines.tops.push_back(box.top());
            continue;
        }
        for (int i = 0; i < n; ++i) {
            // textStart counts from the start of the block: a block at 20 whose second line starts
            // at 15 gives 35.
            lines.starts.push_back(block.position() + tl->lineAt(i).textStart());
            lines.tops.push_back(box.top() + tl->lineAt(i).y());
        }
    }
    // LineLength and LineScroll index the lists without a check, so there has to be at least one
    // entry.
    if (lines.starts.empty()) {
        lines.starts.push_back(0);
        lines.tops.push_back(0);
    }
    return lines;
}

int LineOf(const std::vector<int>& starts, int position)
{
    const auto it = std::upper_bound(starts.begin(), starts.end(), position);
    return static_cast<int>(std::max<std::ptrdiff_t>(0, (it - starts.begin()) - 1));
}
}  // namespace

int32_t RichTextBox::LineFromChar(int32_t position) const
{
    return LineOf(LinesOf(edit_->document()).starts, std::max(position, 0));
}

int32_t RichTextBox::LineIndex(int32_t line) const
{
    const DisplayLines lines = LinesOf(edit_->document());
    // A negative line asks for the one in which the selection starts; a line past the last gives
    // -1.
    if (line < 0)
        line = LineOf(lines.starts, SelStart());
    if (line >= static_cast<int32_t>(lines.starts.size()))
        return -1;
    return lines.starts[static_cast<size_t>(line)];
}

// Takes a character position, not a line number, and measures the display line around it.
int32_t RichTextBox::LineLength(int32_t position) const
{
    const QTextDocument* doc = edit_->document();
    const DisplayLines lines = LinesOf(doc);
    const int line = LineOf(lines.starts, std::max(position, 0));
    const int start = lines.starts[static_cast<size_t>(line)];
    const QTextBlock block = doc->findBlock(start);
    int end = block.position() + block.length() - 1;  // before the paragraph mark
    // A wrapped line ends where the next one starts, the last line of a paragraph before its mark.
    // "abcdef" at 0, wrapped after 4, gives 4 for the first line; the second gives 6 - 4 = 2,
    // although the next paragraph starts at 7.
    if (static_cast<size_t>(line) + 1 < lines.starts.size())
        end = std::min(end, lines.starts[static_cast<size_t>(line) + 1]);
    return std::max(0, end - start);
}

int32_t RichTextBox::GetLineCount() const
{
    return static_cast<int32_t>(LinesOf(edit_->document()).starts.size());
}

int32_t RichTextBox::GetFirstVisibleLine() const
{
    // A pixel below the top edge: the line whose top the view starts at, not the one above it.
    return LineFromChar(edit_->cursorForPosition(QPoint(0, 1)).position());
}

void RichTextBox::LineScroll(int32_t count)
{
    if (count == 0)
        return;
    const DisplayLines lines = LinesOf(edit_->document());
    const int first = GetFirstVisibleLine();
    const int target = std::clamp<int>(first + count, 0, static_cast<int>(lines.starts.size()) - 1);
    QScrollBar* bar = edit_->verticalScrollBar();
    bar->setValue(target == 0 ? 0 : static_cast<int>(lines.tops[static_cast<size_t>(target)]));
}

// Only the sign counts: above zero moves a page down, anything else, zero included, a page up.
void RichTextBox::ScrollPage(int32_t direction)
{
    QScrollBar* bar = edit_->verticalScrollBar();
    bar->triggerAction(direction > 0 ? QAbstractSlider::SliderPageStepAdd
                                     : QAbstractSlider::SliderPageStepSub);
}

void RichTextBox::ScrollCaret() { edit_->ensureCursorVisible(); }

int32_t RichTextBox::ThumbPosition() const { return edit_->verticalScrollBar()->value(); }

int32_t RichTextBox::CharFromPos(int32_t x, int32_t y) const
{
    return edit_->cursorForPosition(QPoint(x, y)).position();
}

QPoint RichTextBox::CaretPos() const { return edit_->cursorRect().topLeft(); }

// Measured on the default font, whatever formats the text itself has.
int32_t RichTextBox::DigitHeight() const
{
    return QFontMetrics(edit_->document()->defaultFont()).height();
}

// ---------------------------------------------------------------------------------------------
// Commands.

void RichTextBox::Cut()
{
    // The clipboard gets what RichEdit::createMimeDataFromSelection makes, so a cut offers RTF and
    // plain text just as a copy does.
    UserEdit(EditKind::Other, [this] { edit_->cut(); });
}

void RichTextBox::Copy() { edit_->copy(); }

void RichTextBox::Paste()
{
    // Ends in RichEdit::insertFromMimeData, which chooses between RTF and plain text and keeps to
    // MaxLength.
    UserEdit(EditKind::Other, [this] { edit_->paste(); });
}

void RichTextBox::Clear()
{
    QTextCursor c = edit_->textCursor();
    // Without a selection this returns before UserEdit, so it does not end the typing step either.
    if (!c.hasSelection())
        return;
    UserEdit(EditKind::Other, [&] {
        c.removeSelectedText();
        edit_->setTextCursor(c);
    });
}

bool RichTextBox::Undo()
{
    if (!CanUndo())
        return false;
    // The change is reported outside UserEdit, so the handler set in the constructor ends the
    // typing step, and what is typed next starts a new one.
    edit_->undo();
    return true;
}

bool RichTextBox::Redo()
{
    QTextDocument* doc = edit_->document();
    if (!doc->isRedoAvailable())
        return false;
    doc->redo();
    // Looks the caret up under the count that NoteStepEnd used as its key: a caret noted at count
    // 3 is found when the redo brings the count back to 3. The place is clamped to the text, and
    // without a note the caret stays where Qt leaves it.
    const auto noted = caretAfterStep_.find(doc->availableUndoSteps());
    if (noted != caretAfterStep_.end()) {
        QTextCursor c(doc);
        c.setPosition(std::clamp(noted->second, 0, doc->characterCount() - 1));
        edit_->setTextCursor(c);
    }
    edit_->ensureCursorVisible();
    return true;
}

// Call it after the edit block is closed, when the history has its final length. With a count of
// 4, the carets noted above 4 are dropped and the one at 4 is replaced.
void RichTextBox::NoteStepEnd()
{
    const int steps = edit_->document()->availableUndoSteps();
    // A step made here replaced every one that could have been done again.
    caretAfterStep_.erase(caretAfterStep_.upper_bound(steps), caretAfterStep_.end());
    caretAfterStep_[steps] = edit_->textCursor().position();
}

// Needed when the document's history is dropped: the counts begin anew, and an old caret would be
// found for a different step.
void RichTextBox::ForgetSteps()
{
    caretAfterStep_.clear();
    stepKind_ = EditKind::None;
}

bool RichTextBox::CanUndo() const { return edit_->document()->isUndoAvailable(); }

// The document's own modified state: it compares its place in the undo history with the place
// where it was last set unchanged, so that an undo back there makes it unchanged again.
bool RichTextBox::IsModified() const { return edit_->document()->isModified(); }

namespace {
// The document notes its place in the undo history as the unchanged one (or, changed, none) only
// when its state flips: the other state first, whatever it holds.
void NoteModified(QTextDocument* doc, bool modified)
{
    doc->setModified(!modified);
    doc->setModified(modified);
}
}  // namespace

void RichTextBox::SetModified(bool modified)
{
    // What is typed next is a step of its own: an undo comes back to this place.
    stepKind_ = EditKind::None;
    NoteModified(edit_->document(), modified);
}

void RichTextBox::ForgetUndo()
{
    // Read before the stacks are cleared, because the modified state depends on the place in the
    // history, and then set again for the new, empty one.
    const bool modified = IsModified();
    ForgetSteps();
    edit_->document()->clearUndoRedoStacks();
    SetModified(modified);
}

// The document joins every change made while one of its cursors holds an edit block open into a
// single undo command, whichever cursor makes the change.
void RichTextBox::BeginUndoGroup()
{
    // Groups may be nested. Only the outermost one remembers the change count, so the end can tell
    // whether anything changed in the whole group.
    if (undoGroupDepth_++ == 0)
        groupChanges_ = changes_;
    // A temporary cursor is enough, since the document and not the cursor counts open edit blocks;
    // EndUndoGroup closes it through another one.
    QTextCursor(edit_->document()).beginEditBlock();
}

void RichTextBox::EndUndoGroup()
{
    // An end without a begin is ignored, as it would otherwise close an edit block that someone
    // else holds open.
    if (undoGroupDepth_ == 0)
        return;
    --undoGroupDepth_;
    QTextCursor(edit_->document()).endEditBlock();
    // Compared only after the block is closed, because the document reports its change when the
    // outermost block ends.
    if (undoGroupDepth_ == 0 && changes_ != groupChanges_)
        NoteStepEnd();
}

// Runs the edit as one undo step, or as the continuation of the last one when the kind is the same
// and the caret stands where that step left it. After "a" typed at 5, "b" typed at 6 joins it;
// typed elsewhere it starts a new step. Other never joins, nor does an edit with a selection or
// inside a program change or an undo group.
void RichTextBox::UserEdit(EditKind kind, const std::function<void()>& edit)
{
    QTextCursor block = edit_->textCursor();
    const bool goesOn = kind != EditKind::Other && kind == stepKind_ && !block.hasSelection() &&
                        block.position() == stepCaret_ && programDepth_ == 0 && undoGroupDepth_ == 0;
    if (goesOn)
        block.joinPreviousEditBlock();
    else
        block.beginEditBlock();  // the caret's place noted: an undo puts it back there
    // Saved and put back instead of cleared, as the edit may run inside BeginProgramChanges, which
    // needs the flag to stay set.
    const bool kept = keepStep_;
    keepStep_ = true;
    const unsigned changes = changes_;
    edit();
    // The document reports the change when this block closes, so the flag must still be set here;
    // put back earlier, the handler would end the very step being typed. Inside an outer block the
    // report comes later, and the end of that block notes the step.
    block.endEditBlock();
    keepStep_ = kept;
    if (changes_ == changes)
        return;  // a key that changed nothing (Shift, an arrow): the caret tells whether typing goes on
    const QTextCursor after = edit_->textCursor();
    // An edit that leaves a selection cannot be continued by typing, which would replace the
    // selection.
    stepKind_ = after.hasSelection() ? EditKind::None : kind;
    stepCaret_ = after.position();
    NoteStepEnd();
}

// Joins the program's changes to the user's last step, so that one undo takes back both. Calls may
// be nested; only the outermost opens the edit block and records the state that EndProgramChanges
// needs.
void RichTextBox::BeginProgramChanges()
{
    if (programDepth_++ > 0)
        return;
    QTextDocument* doc = edit_->document();
    // Tells whether there is a step to join. It has to be read before the changes, which would
    // make a step themselves.
    programJoined_ = doc->isUndoAvailable();
    programWasModified_ = IsModified();
    programChanges_ = changes_;
    programKeptStep_ = keepStep_;
    keepStep_ = true;
    QTextCursor(doc).joinPreviousEditBlock();
}

void RichTextBox::EndProgramChanges()
{
    if (programDepth_ == 0)
        return;
    if (programDepth_ > 1) {
        --programDepth_;
        return;
    }
    QTextDocument* doc = edit_->document();
    QTextCursor(doc).endEditBlock();  // the document tells its change here
    programDepth_ = 0;
    // Put back only after the block is closed, so the joined change does not end the typing step
    // and the user can go on typing in it.
    keepStep_ = programKeptStep_;
    if (changes_ == programChanges_)
        return;
    if (programJoined_) {
        NoteStepEnd();
    } else {
        // With no earlier step to join, the changes would be a step of their own. The history is
        // cleared instead, so an undo cannot take back the program's work alone, and the modified
        // state is carried over the clearing.
        const bool modified = IsModified();
        caretAfterStep_.clear();
        doc->clearUndoRedoStacks();
        NoteModified(doc, modified);
    }
    // Changes by the program alone do not make an unmodified text modified; the place reached now
    // becomes the unchanged one.
    if (!programWasModified_)
        NoteModified(doc, false);
}

// ---------------------------------------------------------------------------------------------
// Formats.

void RichTextBox::SetDefaultFont(const Font& font)
{
    defaultFont_ = font;
    QTextDocument* doc = edit_->document();
    doc->setDefaultFont(ToQFont(font));
    QTextCursor all(doc);
    all.select(QTextCursor::Document);
    // An empty format replaces every run's own, colors and protection included, so the whole text
    // follows the new default font. The caret gets the same for what is typed next.
    all.setCharFormat(QTextCharFormat());
    QTextCursor c = edit_->textCursor();
    c.setCharFormat(QTextCharFormat());
    edit_->setTextCursor(c);
}

rtf::CharFormat RichTextBox::DefaultFormat() const
{
    rtf::CharFormat f;
    f.font = defaultFont_.name;
    // Turns pixels into twips: where a pixel is 15 twips, a font 12 pixels high gives 180, which
    // is 9 points.
    f.twips = FontPixelSize(defaultFont_) * Screen::TwipsPerPixelY();
    f.bold = defaultFont_.bold;
    f.italic = defaultFont_.italic;
    return f;
}

rtf::CharFormat RichTextBox::ModelOf(const QTextCharFormat& q) const
{
    // Starts from the default font and overrides only what the Qt format really holds, because
    // text without a format of its own carries no font properties.
    rtf::CharFormat f = DefaultFormat();
    if (q.hasProperty(kFaceNameProperty))
        f.font = q.stringProperty(kFaceNameProperty);
    if (q.hasProperty(kTwipsProperty))
        f.twips = q.intProperty(kTwipsProperty);
    // The model knows only bold or not, so weights from DemiBold upward count as bold.
    if (q.hasProperty(QTextFormat::FontWeight))
        f.bold = q.fontWeight() >= QFont::DemiBold;
    if (q.hasProperty(QTextFormat::FontItalic))
        f.italic = q.fontItalic();
    f.underline = UnderlineKindOf(q);
    f.strike = q.fontStrikeOut();
    f.protect = q.boolProperty(kProtectProperty);
    // A missing property and an empty brush both mean that the text has no color of its own.
    if (q.hasProperty(QTextFormat::ForegroundBrush) && q.foreground().style() != Qt::NoBrush)
        f.color = FromQColor(q.foreground().color());
    if (q.hasProperty(QTextFormat::BackgroundBrush) && q.background().style() != Qt::NoBrush)
        f.back = FromQColor(q.background().color());
    return f;
}

QTextCharFormat RichTextBox::FirstSelectedFormat() const
{
    const QTextCursor c = edit_->textCursor();
    if (!c.hasSelection())
        return c.charFormat();
    QTextCursor first(edit_->document());
    // A cursor reports the format of the character before it, so it has to stand one behind the
    // start: for a selection from 4 it is set to 5 to read the character at 4.
    first.setPosition(c.selectionStart() + 1);
    return first.charFormat();
}

rtf::CharFormat RichTextBox::SelCharFormat() const { return ModelOf(FirstSelectedFormat()); }

// Changes only what the mask names, in the selection or in the whole text, as one undo step.
void RichTextBox::ApplyCharFormat(uint32_t mask, const rtf::CharFormat& values, bool wholeText)
{
    QTextDocument* doc = edit_->document();
    QTextCursor sel = edit_->textCursor();
    int from = sel.selectionStart();
    int to = sel.selectionEnd();
    if (wholeText) {
        from = 0;
        to = doc->characterCount() - 1;
    }
    UserEdit(EditKind::Other, [&] {
        QTextCursor c(doc);
        for (QTextBlock b = doc->findBlock(from); b.isValid() && b.position() < to; b = b.next()) {
            ForEachFragment(b, from, to, [&](const QTextFragment& frag, int s, int e) {
                // Each fragment starts from its own format, so differences the mask does not name
                // survive: making mixed text bold keeps its colors.
                QTextCharFormat f = frag.charFormat();
                ApplyMask(f, mask, values);
                c.setPosition(s);
                c.setPosition(e, QTextCursor::KeepAnchor);
                c.setCharFormat(f);
            });
        }
    });
    // Without a selection the walk above finds no part to change, so the new format lives only in
    // the caret until something is typed.
    if (!sel.hasSelection() || wholeText) {
        // The format of what is typed next.
        QTextCharFormat f = sel.charFormat();
        ApplyMask(f, mask, values);
        QTextCursor caret = edit_->textCursor();
        caret.setCharFormat(f);
        edit_->setTextCursor(caret);
    }
}

void RichTextBox::SetHideSelection(bool hide)
{
    QPalette pal = edit_->palette();
    // The widget's own highlight may already have been overwritten by an earlier call, so the
    // shown colors come from the application's palette. Hiding paints the selection like ordinary
    // text; the selection itself stays.
    const QPalette base = QApplication::palette();
    for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(g, QPalette::Highlight, hide ? pal.color(g, QPalette::Base) : base.color(g, QPalette::Highlight));
        pal.setColor(g, QPalette::HighlightedText,
                     hide ? pal.color(g, QPalette::Text) : base.color(g, QPalette::HighlightedText));
    }
    edit_->setPalette(pal);
}

// Lines still wrap at the edge of the box, but at any character, so a long word fills the line
// before it breaks.
void RichTextBox::SetWordBreakNone() { edit_->setWordWrapMode(QTextOption::WrapAnywhere); }

// ---------------------------------------------------------------------------------------------
// Rich text.

rtf::Document RichTextBox::DocumentOf(const QTextDocument* doc, int from, int to) const
{
    rtf::Document out;
    out.defaultFont = defaultFont_.name;
    // Takes the range [from, to). With "ab" at 0 and "cd" at 3, a range up to 2 gives one
    // paragraph; up to 3 it includes the break and gives a second, empty one. A paragraph without
    // runs is kept, so empty lines survive.
    for (QTextBlock b = doc->findBlock(from); b.isValid(); b = b.next()) {
        if (b.position() > to)
            break;
        rtf::Paragraph paragraph;
        ForEachFragment(b, from, to, [&](const QTextFragment& frag, int s, int e) {
            // Turns document positions into offsets in the fragment: for a fragment at 10 and the
            // part [12, 15), three characters from offset 2.
            rtf::AppendRun(paragraph, frag.text().mid(s - frag.position(), e - s), ModelOf(frag.charFormat()));
        });
        out.paragraphs.push_back(paragraph);
        if (b.position() + b.length() - 1 >= to)
            break;  // the range ends before this paragraph's break
    }
    return out;
}

rtf::Document RichTextBox::Document() const
{
    return DocumentOf(edit_->document(), 0, edit_->document()->characterCount() - 1);
}

rtf::Document RichTextBox::DocumentFrom(const QString& rtfText) const
{
    // Loads the text into a separate document and reads it back, so the result has gone through
    // the same conversion to Qt formats as the box's own text, while the box and its history stay
    // untouched.
    QTextDocument scratch;
    scratch.setUndoRedoEnabled(false);
    scratch.setDefaultFont(ToQFont(defaultFont_));
    QTextCursor c(&scratch);
    // Text that cannot be read as RTF is taken as plain text, as SetTextRtf does.
    if (const std::optional<rtf::Document> target = rtf::Read(rtfText)) {
        InsertDocument(c, *target);
    } else {
        c.setCharFormat(QTextCharFormat());
        InsertPlain(c, rtfText);
    }
    return DocumentOf(&scratch, 0, scratch.characterCount() - 1);
}

QString RichTextBox::TextRtf() const { return rtf::Write(Document()); }

void RichTextBox::InsertDocument(QTextCursor& cursor, const rtf::Document& document) const
{
    for (size_t i = 0; i < document.paragraphs.size(); ++i) {
        // The first paragraph goes on in the one where the cursor stands, so a break is inserted
        // only before the later ones.
        if (i > 0)
            cursor.insertBlock();
        for (const rtf::Run& run : document.paragraphs[i]) {
            const QTextCharFormat format = QtFormatOf(run.format);
            // A run may hold breaks itself; they become paragraphs of their own here instead of
            // characters in the text.
            const QStringList parts = SplitParagraphs(run.text);
            for (qsizetype k = 0; k < parts.size(); ++k) {
                if (k > 0)
                    cursor.insertBlock();
                if (!parts.at(k).isEmpty())
                    cursor.insertText(parts.at(k), format);
            }
            // Set even when the run is empty, so the next paragraph or the text typed there
            // carries the run's format on.
            cursor.setCharFormat(format);
        }
    }
}

void RichTextBox::SetTextRtf(const QString& rtfText)
{
    const std::optional<rtf::Document> target = rtf::Read(rtfText);
    if (!target) {
        SetText(rtfText);
        return;
    }
    QTextDocument* doc = edit_->document();
    const rtf::Document current = Document();
    // When the text is the same, only formats are changed and the document keeps its history and
    // caret. A target without paragraphs matches an empty box, whose count of 1 is the final
    // paragraph mark.
    bool sameText = current.paragraphs.size() == target->paragraphs.size() ||
                    (target->paragraphs.empty() && doc->characterCount() == 1);
    for (size_t i = 0; sameText && i < target->paragraphs.size(); ++i) {
        QString a, b;
        for (const rtf::Run& r : current.paragraphs[i])
            a += r.text;
        for (const rtf::Run& r : target->paragraphs[i])
            b += r.text;
        // A run with a break in it would become several paragraphs on loading, so the two lists
        // could no longer be matched by index; such a target is loaded anew.
        sameText = a == b && !b.contains(QLatin1Char('\r')) && !b.contains(QLatin1Char('\n'));
    }
    if (sameText) {
        // Only the formats differ: set them where they do, as one step of the undo history.
        QTextCursor c(doc);
        // Joins the step before, so one undo takes back that step together with the new formats.
        c.joinPreviousEditBlock();
        QTextBlock block = doc->begin();
        for (size_t i = 0; i < target->paragraphs.size() && block.isValid(); ++i, block = block.next()) {
            int pos = block.position();
            const rtf::Paragraph& have = current.paragraphs[i];
            size_t k = 0;
            int haveStart = block.position();
            for (const rtf::Run& run : target->paragraphs[i]) {
                const int end = pos + static_cast<int>(run.text.size());
                bool same = true;
                // Every current run that overlaps [pos, end) must have the target's format.
                while (k < have.size() && haveStart + have[k].text.size() <= pos) {
                    haveStart += static_cast<int>(have[k].text.size());
                    ++k;
                }
                // j walks ahead while k stays, because a current run can reach into the next
                // target run. With "abc" and "def" now and target runs [0, 4) and [4, 6), "def" is
                // compared for both.
                size_t j = k;
                int js = haveStart;
                while (j < have.size() && js < end) {
                    if (!(have[j].format == run.format))
                        same = false;
                    js += static_cast<int>(have[j].text.size());
                    ++j;
                }
                // Runs that already match are left alone, so setting the same rich text again
                // changes nothing in the document.
                if (!same) {
                    c.setPosition(pos);
                    c.setPosition(end, QTextCursor::KeepAnchor);
                    c.setCharFormat(QtFormatOf(run.format));
                }
                pos = end;
            }
        }
        c.endEditBlock();
        return;
    }
    // The text differs, so it is loaded anew as in SetText: the history goes and the caret returns
    // to the start.
    ForgetSteps();
    doc->setUndoRedoEnabled(false);
    doc->clear();
    doc->setDefaultFont(ToQFont(defaultFont_));
    QTextCursor c(doc);
    InsertDocument(c, *target);
    doc->setUndoRedoEnabled(true);
    edit_->setTextCursor(QTextCursor(doc));
}

// ---------------------------------------------------------------------------------------------
// Keys.

bool RichTextBox::TypesCharItself(int16_t keyAscii) const
{
    // The control characters that DefaultCharAction inserts as text: CR and LF as a paragraph
    // break, tab as itself.
    return keyAscii == 13 || keyAscii == 10 || keyAscii == 9;
}

void RichTextBox::DefaultCharAction(int16_t keyAscii)
{
    // Shared commands such as copy or undo, given as control characters, are taken first; only
    // what they leave is handled below.
    if (detail::EditControlCharacter(*this, keyAscii, true))
        return;
    switch (keyAscii) {
    case 8:
        // deletePreviousChar removes the selection if there is one, otherwise the character before
        // the caret. As Other, each call is a step by itself.
        UserEdit(EditKind::Other, [this] {
            QTextCursor c = edit_->textCursor();
            c.deletePreviousChar();
            edit_->setTextCursor(c);
        });
        return;
    case 13:
    case 10:
        // InsertPlain turns the CR into one new paragraph, and InsertTyped counts it against
        // MaxLength.
        InsertTyped(QStringLiteral("\r"));
        return;
    case 9:
        InsertTyped(QStringLiteral("\t"));
        return;
    default:
        break;
    }
    // The control characters from 1 to 31 that nothing above has taken are dropped instead of
    // being inserted.
    if (keyAscii > 0 && keyAscii < 32)
        return;
    InsertTyped(Chr(keyAscii));
}

void RichTextBox::DefaultKeyAction(int16_t keyCode, int16_t shift)
{
    // Only Backspace is done here, in the same way as character 8 above; other keys go to the base
    // class.
    if (keyCode == 8) {
        UserEdit(EditKind::Other, [this] {
            QTextCursor c = edit_->textCursor();
            if (c.hasSelection())
                c.removeSelectedText();
            else
                c.deletePreviousChar();
            edit_->setTextCursor(c);
        });
        return;
    }
    Control::DefaultKeyAction(keyCode, shift);
}

void RichTextBox::DragCaretTo(QObject* watched, int x, int y)
{
    // The point is read in viewport coordinates, so one that belongs to another watched object is
    // ignored.
    if (watched == edit_->viewport())
        edit_->setTextCursor(edit_->cursorForPosition(QPoint(x, y)));
}

}  // namespace platform
