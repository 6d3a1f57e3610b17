#pragma once
// The memo's rich-edit box behind members named and shaped like a text box's (Text, SelStart,
// SelLength, SelText, Locked, Enabled, Visible, Left/Top/Width/Height in pixels, Cut, Copy,
// Paste, Undo ...), plus the character formats of the selection, the whole content as rich
// text, and line and scroll queries. The editing surface reaches it as one of its edit targets.
//
// Flags follow the memo's convention: true is -1, false is 0; the setters of Locked, Enabled,
// Visible and Hideselection take only -1 as true.
//
// While Enabled is not -1 the box takes no input and its text members give nothing back
// ("" and 0) and change nothing, as the window procedure swallows every message then.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QObject>

#include "common/services/MainWindowServices.h"

namespace platform {
class Form;
class RichTextBox;
namespace rtf {
struct CharFormat;
}
}  // namespace platform

// The window messages a window procedure of the box handles.
namespace WindowMessage {
enum : uint32_t {
    WM_DESTROY = 0x0002,
    WM_ENABLE = 0x000A,
    WM_PAINT = 0x000F,
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_CHAR = 0x0102,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_LBUTTONDBLCLK = 0x0203,
    WM_RBUTTONDOWN = 0x0204,
};
}

// A window procedure installed in the box: an event filter for what the user does, and Message
// for what the program sends. Message gives true when it swallowed the message; it may change
// wParam before the box sees it.
class WindowProcedure : public QObject {
public:
    virtual bool Message(uint32_t msg, int32_t& wParam) = 0;
};

class C_RichEdit : public FormulaBoxAccess {
public:
    C_RichEdit();
    ~C_RichEdit() override;

    // ---- Public variables ----
    int32_t hwnd = 0;         // the box's window handle (set by Set_Initialize)
    int32_t PrevWndProc = 0;  // non-zero while the window procedure is installed
    int32_t Parent_hwnd = 0;
    QString FileName;         // the current memo document
    int16_t Error = 0;        // 1 when the rich-edit box could not be made
    int16_t Draw_Flag = 0;        // 1: recolour the whole text at the next paint
    int16_t Syntax_Color = 0;     // 1 while the formula colouring is on
    int16_t No_Paint = 0;         // 1: paints are swallowed (around a rewrite)
    int32_t FirstLine = 0;        // first visible line noted at every key-down
    int16_t RePaint_Flag = 0;     // 1: an indent or replacement changed the text
    int16_t FontEffect_Flag = 0;  // 1: a font or colour dialog set character formats
    int32_t ScrollLine = 0;
    int32_t QuickHeight = 0;

    // The document's state, the box's own: 1 when its text or its formats changed since the last
    // load or save (every edit, one that keeps the length too; an undo back to that content
    // makes it 0 again), else 0; -1 from a load until the next paint sets it 0, unless changed
    // meanwhile.
    int16_t Change_Flag() const;
    // -1: the present content is the one just loaded: unchanged, with nothing before it to undo.
    // 0: the present content is the one saved: unchanged. 1: changed (a change the box does not
    // hold, as the background colour of the memo).
    void SetChange_Flag(int16_t flag);

    // Creates the box on the parent form, hidden, with its initial text, the font "ＭＳ 明朝" 20,
    // and the window procedure installed (may be null).
    void Set_Initialize(platform::Form& parent, const QString& text, WindowProcedure* wndProc);

    // ---- Queries and scrolling ----
    int32_t ScrollIndex() const;
    int32_t LineLength(int32_t value) const override;
    int32_t LineIndex(int32_t value) const override;
    int32_t PosLine(int32_t value) const;
    int32_t LineFromChar(int32_t value) const override;
    int32_t GetFirstVisibleLine() const override;
    int32_t CharFromPos(int32_t x, int32_t y) const;
    int32_t GetTextmode() const;
    void ScrollPageUp(int32_t value);
    void ScrollPageDown(int32_t value);
    void ScrollDown(int32_t value);
    void ScrollUp(int32_t value);
    void LineScroll(int32_t value) override;

    // ---- State, geometry and commands ----
    int16_t Locked() const;
    void SetLocked(int16_t flag);
    int16_t Enabled() const;
    void SetEnabled(int16_t flag);
    int16_t Visible() const;
    void SetVisible(int16_t flag);
    int16_t Hideselection() const;
    void SetHideselection(int16_t flag);
    void SetFocus() override;
    // Reads the box's rectangle (pixels, left and top in the parent's client area).
    void SetLocation();
    void Move(int32_t left, int32_t top, int32_t width, int32_t height);
    int32_t Left();
    int32_t Top();
    int32_t Width();
    int32_t Height();
    void SetLeft(int32_t value);
    void SetTop(int32_t value);
    void SetWidth(int32_t value);
    void SetHeight(int32_t value);
    int32_t BackColor() const { return backColor_; }
    void SetBackColor(int32_t color);
    void SetTextColor() {}
    void SetMaxLength(int32_t max);
    void ScrollCaret() override;
    void BeginUndoGroup() override;
    void EndUndoGroup() override;
    void Paste();
    // With nothing selected, first ToggleSelectAllMemo (the whole text when it holds two
    // characters or more); then deletes the selection.
    void Clear();
    void Cut();
    void Copy();
    void Undo();

    // ---- Font of the whole text (every call clears the character formats) ----
    void SetFont(const QString& fontName, int32_t fontSize, int16_t fontBold, int16_t fontItalic);
    void SetFont(const QString& fontName);  // Font let
    QString Font() const { return fontName_; }
    QString GetFont() const { return fontName_; }
    void SetSize(int32_t fontSize);
    int32_t Size() const { return fontSize_; }
    int32_t GetSize() const { return fontSize_; }
    void SetItalic(int16_t italic);
    int16_t Italic() const { return fontItalic_; }
    int16_t GetItalic() const { return fontItalic_; }
    void SetBold(int16_t bold);
    int16_t Bold() const { return fontBold_; }
    int16_t GetBold() const { return fontBold_; }

    // ---- Selection and text ----
    int32_t SelStart() const override;
    int32_t SelLength() const override;
    void SetSelStart(int32_t value);
    // Below 0 selects nothing at 0; else `value` characters from the selection start.
    void SetSelLength(int32_t value);
    // The selection with a lone CR for each paragraph break.
    QString SelText() const override;
    // Replaces the selection (not undoable).
    void SetSelText(const QString& buffer) override;
    // The text with CR LF between paragraphs.
    QString Text() const override;
    // Replaces the text; every format goes.
    void SetText(const QString& buffer) override;
    void SetSelection(int32_t start, int32_t length) override;

    // ---- Character formats of the selection ----
    void SetSelTextColor(int32_t color);
    void SetTextColor(int32_t color);  // every character
    void SetSelBackColor(int32_t color);
    void SelProtected();
    void SelLink();
    void SelUndecked();
    void SelStrikeOut();
    void SetSelUnderLine(int16_t line);
    void SetSelFontSize(int32_t size);
    int32_t SelFontSize() const;
    QString SelFont() const;
    void SetSelFont(const QString& fontName);
    int16_t SelItalic() const;
    int16_t SelBold() const;
    void SetSelItalic(int16_t italic);
    void SetSelBold(int16_t bold);

    // ---- Rich text ----
    // The whole content as RTF: "" for an empty memo, nullopt when it cannot be had.
    std::optional<QString> TextRTF() const;
    // Replaces the content by the RTF text (a text that is not RTF goes in as plain text).
    void SetTextRTF(const QString& strRTF);
    // The program's own rewrite of the rich text (the colouring): between these two calls the
    // RTF given to SetTextRTF is held, not put in, and TextRTF reads it back as the box would
    // give it; the end puts the last one in where it differs from the content. What changes is
    // no edit of the user's: it joins the user's last step of the undo history and leaves the
    // document's state as it was (the box's own changes, RichTextBox::BeginProgramChanges).
    void BeginOwnRewrite();
    void EndOwnRewrite();

    // ---- The edit-target interface ----
    int16_t IsRichEdit() const override { return 1; }
    void CaretPos(int32_t& x, int32_t& y) const override;
    int32_t DigitHeight() const override;
    int32_t hWnd() const override { return hwnd; }
    // Keys sent by the program go through the window procedure as a typed key would.
    void SendKeyDown(int16_t keyCode) override;
    void SendChar(int16_t keyAscii) override;

    // The box itself (null before Set_Initialize).
    platform::RichTextBox* Box() const { return box_.get(); }

private:
    bool Gate() const;
    // Puts the rich text held by the rewrite into the box, when it differs.
    void PutHeldRichText();
    // Sets the parts of a character format named by the mask, on the selection or the whole text.
    void ApplyFormat(uint32_t mask, const std::function<void(platform::rtf::CharFormat&)>& set, bool wholeText);
    void ApplyStoredFont();

    std::unique_ptr<platform::RichTextBox> box_;
    int undoGroup_ = 0;
    WindowProcedure* wndProc_ = nullptr;
    int16_t visible_ = 0;
    int32_t left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    int16_t fontBold_ = 0;
    int16_t fontItalic_ = 0;
    int32_t fontSize_ = 20;
    QString fontName_ = QStringLiteral("ＭＳ 明朝");
    bool loaded_ = false;  // a load not yet painted (Change_Flag -1)
    int rewriting_ = 0;
    std::optional<QString> held_;  // the rich text written during the rewrite
    int16_t hideSelection_ = -1;
    int16_t enabled_ = -1;
    int16_t locked_ = 0;
    int32_t backColor_ = 0;
};

// The memo's one rich-edit box (null while the memo window is not loaded).
extern C_RichEdit* MemoRichEdit;
