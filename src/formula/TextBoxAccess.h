#pragma once
// A text box of the forms layer as the calculation drivers, the quick calculation, the keypad's
// formula join and the edit helpers reach it (FormulaBoxAccess): every call goes straight to the
// text box and its edit messages. The main windows hand these out through the FormulaBox hook.
#include "common/services/MainWindowServices.h"

namespace platform {
class TextBox;
}

class TextBoxAccess : public FormulaBoxAccess {
public:
    explicit TextBoxAccess(platform::TextBox& box) : box_(box) {}

    QString Text() const override;
    void SetText(const QString& text) override;
    int32_t SelStart() const override;
    int32_t SelLength() const override;
    void SetSelection(int32_t start, int32_t length) override;
    void SetSelText(const QString& text) override;
    QString ToolTipText() const override;
    void SetToolTipText(const QString& text) override;
    void CaretPos(int32_t& x, int32_t& y) const override;
    int32_t DigitHeight() const override;
    void SetFocus() override;

    int32_t hWnd() const override;
    void GetSel(int32_t& start, int32_t& end) const override;
    void SetSel(int32_t start, int32_t end) override;
    void ScrollCaret() override;
    int32_t GetFirstVisibleLine() const override;
    void LineScroll(int32_t lines) override;
    int32_t LineFromChar(int32_t offset) const override;
    int32_t LineIndex(int32_t line) const override;
    int32_t LineLength(int32_t offset) const override;
    void SendKeyDown(int16_t keyCode) override;
    void SendChar(int16_t keyAscii) override;
    void OLEDrag() override;
    void SetOLEDropMode(int16_t mode) override;

    platform::TextBox& Box() const { return box_; }

private:
    platform::TextBox& box_;
};
