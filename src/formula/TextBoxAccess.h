#pragma once
// A text box of the forms layer as the calculation drivers, the quick calculation and the
// keypad's formula join reach it (FormulaBoxAccess). The main windows hand these out through
// the FormulaBox hook.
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
    int32_t DigitWidth() const override;
    void SetFocus() override;

    platform::TextBox& Box() const { return box_; }

private:
    platform::TextBox& box_;
};
