#pragma once
// A text box, single-line or multi-line (chosen in the design).
//
// Text holds CR LF line breaks, and every offset (SelStart, SelLength, the edit messages) counts
// CR LF as two characters and any other character, double-byte ones included, as one. A lone
// CR or LF set by code is kept as it is. Change is raised once, at once, for every change of the
// text: typed, pasted, dropped or set by code (setting the text it already has changes nothing).
//
// The edit messages the program sends to a box are methods here: GetSel / SetSel (EM_GETSEL,
// EM_SETSEL), ScrollCaret, LineFromChar, LineIndex, LineLength, GetLineCount,
// GetFirstVisibleLine, LineScroll, ReplaceSel, Undo, Cut / Copy / Paste / Clear and
// SetWordBreakNone. Lines are display lines: a long line that wraps counts as several.
#include <QPoint>
#include <QString>
#include <cstdint>
#include <vector>

#include "platform/ui/Control.h"

class QKeyEvent;

namespace platform {

class TextBox;

namespace detail {
class PlainEdit;
class LineEdit;
bool OwnKeyOrWithinLimit(TextBox* box, QKeyEvent* e, bool multiLine);
}  // namespace detail

// ScrollBars values of the design.
enum ScrollBarsValue : int16_t { ScrollNone = 0, ScrollHorizontal = 1, ScrollVertical = 2, ScrollBoth = 3 };

class TextBox : public Control {
public:
    // multiLine and scrollBars are design choices; a multi-line box without a horizontal
    // scroll bar wraps its lines.
    explicit TextBox(Container* container, const QString& name = QString(), bool multiLine = false,
                     int16_t scrollBars = ScrollNone);
    ~TextBox() override;

    bool MultiLine() const { return multiLine_; }
    int16_t ScrollBars() const { return scrollBars_; }

    const QString& Text() const { return text_; }
    void SetText(const QString& text);
    int32_t SelStart() const;
    void SetSelStart(int32_t start);
    int32_t SelLength() const;
    void SetSelLength(int32_t length);
    QString SelText() const;
    void SetSelText(const QString& text);
    // 0: no limit. The limit holds for typing and pasting; text set by code is not cut.
    int32_t MaxLength() const { return maxLength_; }
    void SetMaxLength(int32_t length);
    // A locked box shows and selects its text but cannot be edited.
    bool Locked() const { return locked_; }
    void SetLocked(bool locked);

    // Edit messages.
    void GetSel(int32_t& start, int32_t& end) const;
    // Selects from start to end with the caret at end; a start of -1 removes the selection
    // without moving the caret; an end of -1 stands for the end of the text.
    void SetSel(int32_t start, int32_t end);
    void ScrollCaret();
    // The line holding an offset (-1: the line of the selection start).
    int32_t LineFromChar(int32_t offset) const;
    // The offset where a line starts (-1: the caret's line); -1 for a line past the end.
    int32_t LineIndex(int32_t line) const;
    // The length of the line holding an offset, without its line break (-1: the characters of
    // the selected lines that are not selected).
    int32_t LineLength(int32_t offset) const;
    int32_t GetLineCount() const;
    int32_t GetFirstVisibleLine() const;
    void LineScroll(int32_t lines);
    void ReplaceSel(const QString& text, bool canUndo = true);
    bool Undo();
    bool CanUndo() const;
    void Cut();
    void Copy();
    void Paste();
    void Clear();
    // Wraps lines at any character instead of at word boundaries.
    void SetWordBreakNone();
    // The caret's position in pixels in the box's client area.
    QPoint CaretPos() const;

    Event<> Change{this, "Change"};

protected:
    QWidget* ClientWidget() const override;
    void DefaultCharAction(int16_t keyAscii) override;
    bool TypesCharItself(int16_t keyAscii) const override;
    bool TabMovesFocus() const override;
    void DragCaretTo(QObject* watched, int x, int y) override;
    void ApplyColors() override;

private:
    friend class detail::PlainEdit;
    friend bool detail::OwnKeyOrWithinLimit(TextBox* box, QKeyEvent* e, bool multiLine);
    void WidgetTextChanged();
    void RebuildBreaks();
    int WinToQt(int32_t offset) const;
    int32_t QtToWin(int position) const;
    std::vector<int> DisplayLineStarts() const;
    void SelectQt(int anchor, int position);
    // Selects from anchor to position (offsets), keeping an end that falls inside a CR LF.
    void SelectWin(int32_t anchor, int32_t position);
    bool InsideBreak(int32_t offset) const;
    void InsertTyped(const QString& text);
    // Room left under MaxLength for text replacing the selection.
    int32_t RoomForInsert() const;

    bool multiLine_;
    int16_t scrollBars_;
    QString text_;
    std::vector<int32_t> breaks_;  // offsets of the CR of each CR LF in text_
    int32_t maxLength_ = 0;
    bool locked_ = false;
    // A selection set by code with an end between a CR and its LF (the widget cannot hold such
    // a place): kept as set, so that it reads back unchanged until the selection or the text
    // changes. -1 when there is none.
    int32_t codeAnchor_ = -1;
    int32_t codePosition_ = -1;
    detail::PlainEdit* edit_ = nullptr;
    detail::LineEdit* line_ = nullptr;
};

}  // namespace platform
