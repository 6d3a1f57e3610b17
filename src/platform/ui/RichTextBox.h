#pragma once
// A rich-text box: a multi-line text box whose characters carry formats (face, size, bold,
// italic, underline kinds, strike-out, text and background colour), with the edit messages the
// program sends to such a box.
//
// Positions count a paragraph break as one character, as the box itself counts them. Text gives
// the whole text with CR LF between paragraphs; SelText gives the selection with a lone CR for
// each break. Text handed to the box (SetText, ReplaceSel, pasted plain text) breaks paragraphs at
// CR LF, at a lone CR and at a lone LF. Lines are display lines: a paragraph that wraps counts as
// several.
//
// The box has one default font for the whole text (SetDefaultFont, which also clears every
// character format, as the font message of such a box does); character formats are set on the
// selection or on the whole text through ApplyCharFormat. The content goes in and out as RTF in
// the program's own form (platform/runtime/Rtf.h); copying puts RTF and plain text on the
// clipboard and pasting takes RTF when the clipboard offers it, plain text otherwise.
//
// A window procedure is a Qt event filter given to InstallMessageFilter: it sees the box's key,
// character, mouse and paint events before the box does.
//
// The undo history holds the user's steps: each edit by a key, a paste, a cut, a drop or a command
// is one step, and characters typed one after another at the caret (or Backspace or Delete pressed
// one after another) make one step together, while the caret stays where the last one left it and
// nothing else changes the content. Changes the program makes of its own (BeginProgramChanges)
// join the step before them.
#include <QPoint>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>

#include "platform/gdi/Fonts.h"
#include "platform/runtime/Rtf.h"
#include "platform/ui/Control.h"

class QObject;
class QTextCharFormat;
class QTextCursor;
class QTextDocument;

namespace platform {

namespace detail {
class RichEdit;
}

// Which parts of a character format ApplyCharFormat changes.
namespace CharFormatMask {
enum : uint32_t {
    Bold = 0x1,
    Italic = 0x2,
    StrikeOut = 0x8,
    Protected = 0x10,
    Link = 0x20,
    Underline = 0x00800000,  // the underline kind
    BackColor = 0x04000000,
    Face = 0x20000000,
    Color = 0x40000000,
    Size = 0x80000000,
};
}

class RichTextBox : public Control {
public:
    explicit RichTextBox(Container* container, const QString& name = QString());
    ~RichTextBox() override;

    // ---- Text and selection ----
    QString Text() const;
    // Replaces the whole text; every character format goes, the undo history too, and the caret
    // goes to the start.
    void SetText(const QString& text);
    // Length of Text (CR LF counting two).
    int32_t TextLength() const;
    int32_t SelStart() const;
    int32_t SelLength() const;
    // Selects from start to end (an end of -1 or past the text: the end of the text); the caret
    // stands at end.
    void SetSel(int32_t start, int32_t end);
    QString SelText() const;
    // Replaces the selection, in the format of its first character; the caret goes behind the
    // new text. Without canUndo the undo history is emptied.
    void ReplaceSel(const QString& text, bool canUndo);
    void SetMaxLength(int32_t length);
    int32_t MaxLength() const { return maxLength_; }

    // ---- Lines and scrolling ----
    int32_t LineFromChar(int32_t position) const;
    // The position where a display line starts; -1 for a line past the last.
    int32_t LineIndex(int32_t line) const;
    // The length of the display line that holds the position, without its break.
    int32_t LineLength(int32_t position) const;
    int32_t GetLineCount() const;
    int32_t GetFirstVisibleLine() const;
    // Scrolls by whole display lines (positive: down).
    void LineScroll(int32_t lines);
    // Scrolls by one page (positive: down).
    void ScrollPage(int32_t direction);
    void ScrollCaret();
    // The position of the vertical scroll bar's thumb.
    int32_t ThumbPosition() const;
    // The character position nearest a point of the client area (pixels).
    int32_t CharFromPos(int32_t x, int32_t y) const;
    // The caret's position in pixels in the client area.
    QPoint CaretPos() const;
    // Pixel height of the digit "0" in the default font (one text line).
    int32_t DigitHeight() const;

    // ---- Commands ----
    void Cut();
    void Copy();
    // Pastes the best format the clipboard offers.
    void Paste();
    // Deletes the selection.
    void Clear();
    bool Undo();
    bool CanUndo() const;
    // Does the step undone last again; the caret goes where that step left it.
    bool Redo();
    // Whether the content (its text or its formats) changed since it was last set unchanged: every
    // edit sets it, SetText too, and SetTextRtf when it changes anything; an undo or redo that
    // comes back to that content clears it again.
    bool IsModified() const;
    // Sets the content unchanged as it is now, or changed: then it stays changed, whatever is
    // undone, until it is set unchanged.
    void SetModified(bool modified);
    // Empties the undo and redo history; the modified state stays.
    void ForgetUndo();
    // Edits made between these two calls are one step of the undo history.
    void BeginUndoGroup();
    void EndUndoGroup();
    // Changes made between these two calls are the program's own, not the user's (the colours it
    // gives the text): they join the last step of the undo history, so that its undo takes them
    // back with it, or leave nothing to undo when there is no step before them; the modified
    // state stays unchanged when it was, and typing goes on in the same step.
    void BeginProgramChanges();
    void EndProgramChanges();

    // ---- Formats ----
    // The font of the whole text (name as the program names it; size as a font record gives it).
    // Clears every character format.
    void SetDefaultFont(const Font& font);
    const Font& DefaultFont() const { return defaultFont_; }
    // The format of the first selected character (of the caret's insertion point when nothing is
    // selected), every field filled in.
    rtf::CharFormat SelCharFormat() const;
    // Sets the parts named by the mask, on the selection (at the insertion point when nothing is
    // selected) or on the whole text. A link is shown as the box shows links; it is not written
    // to RTF.
    void ApplyCharFormat(uint32_t mask, const rtf::CharFormat& values, bool wholeText);
    // Shows (false) or hides (true) the selection.
    void SetHideSelection(bool hide);
    // Wraps lines at any character instead of at word boundaries.
    void SetWordBreakNone();

    // ---- Rich text ----
    // The content as a document model (every run with its full format) and as RTF.
    rtf::Document Document() const;
    QString TextRtf() const;
    // Replaces the content with an RTF text; a text that is not RTF goes in as plain text. When
    // the plain text stays the same only the formats change: the caret, the scroll position and
    // the undo history stay. Otherwise the undo history is emptied and the caret goes to the
    // start.
    void SetTextRtf(const QString& rtf);
    // The content SetTextRtf would give the box from this RTF text, the box left as it is.
    rtf::Document DocumentFrom(const QString& rtf) const;

    // ---- Window procedure ----
    void InstallMessageFilter(QObject* filter);
    void RemoveMessageFilter(QObject* filter);
    // The widget that shows the text (its paint and mouse events).
    QWidget* Viewport() const;

protected:
    QWidget* ClientWidget() const override;
    void DefaultCharAction(int16_t keyAscii) override;
    // A Backspace key-down sent by the program deletes the character before the caret.
    void DefaultKeyAction(int16_t keyCode, int16_t shift) override;
    bool TypesCharItself(int16_t keyAscii) const override;
    bool TabMovesFocus() const override { return false; }
    void ApplyFont() override {}
    void ApplyColors() override;
    void DragCaretTo(QObject* watched, int x, int y) override;

private:
    friend class detail::RichEdit;
    // What a user's edit does, as far as steps of the undo history go on.
    enum class EditKind { None, Other, Insert, Backspace, Delete };
    // Runs a user's edit as a step of the undo history: the step typed last goes on when the edit
    // is of its kind (Insert, Backspace, Delete) and the caret stands where that step left it,
    // with nothing selected and nothing else changed since; otherwise the edit is a step of its
    // own. An edit that changes nothing (a key such as Shift or an arrow) leaves the step as it is.
    void UserEdit(EditKind kind, const std::function<void()>& edit);
    // Notes where the step just ended leaves the caret, for its redo.
    void NoteStepEnd();
    // The undo history is gone: so are the places noted.
    void ForgetSteps();
    rtf::CharFormat DefaultFormat() const;
    // The format of the first selected character, or the insertion format at the caret.
    QTextCharFormat FirstSelectedFormat() const;
    rtf::CharFormat ModelOf(const QTextCharFormat& format) const;
    rtf::Document DocumentOf(const QTextDocument* doc, int from, int to) const;
    void InsertDocument(QTextCursor& cursor, const rtf::Document& document) const;
    void InsertPlain(QTextCursor& cursor, const QString& text) const;
    // Typed or pasted text within MaxLength; false (with a beep) when nothing fits.
    bool InsertTyped(const QString& text);
    int32_t RoomForInsert() const;

    detail::RichEdit* edit_ = nullptr;
    int undoGroupDepth_ = 0;
    // The step typed last, while it may go on: its kind and where it left the caret. Any other
    // change of the content ends it (keepStep_ holds it through the edit and the program's own
    // changes).
    EditKind stepKind_ = EditKind::None;
    int stepCaret_ = -1;
    bool keepStep_ = false;
    // Where each step left the caret, by the number of undo commands up to its end: Qt's own
    // redo places the caret past the step's end when the step ends in a format change where its
    // typing ended (the colours given to what was typed last).
    std::map<int, int> caretAfterStep_;
    int programDepth_ = 0;
    bool programJoined_ = false;       // there was a step for the program's changes to join
    bool programWasModified_ = false;
    bool programKeptStep_ = false;
    unsigned programChanges_ = 0;  // changes_ when they began
    unsigned groupChanges_ = 0;    // changes_ when the undo group began
    unsigned changes_ = 0;         // the changes of the content so far
    Font defaultFont_;
    int32_t maxLength_ = 0;
};

}  // namespace platform
