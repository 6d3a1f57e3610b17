#pragma once
// The memo window "メモ": a one-line editor for one of the calculator's three memo texts,
// opened beside the main window. Enter stores the text (the calculator's undo brings the old
// one back); closing it any other way keeps the old text.
#include <cstdint>

#include "platform/ui/Form.h"
#include "platform/ui/TextBox.h"

namespace companion {

// Which memo (0, 1 or 2) the memo window edits.
extern int16_t MemoIndex;

class Memo : public platform::Form {
public:
    Memo();

    platform::TextBox TextMemo{this, QStringLiteral("TextMemo")};

    void Form_Load();
    void Form_Activate();
    void Form_Resize();
    void TextMemo_KeyDown(int16_t& KeyCode, int16_t Shift);

private:
    bool sizing_ = false;
};

extern platform::FormRef<Memo> MemoForm;

// Opens the memo window for memo n (0..2) beside the main window: below it with a 13-pixel gap,
// or above it when it would not fit below; a memo being edited is dropped first.
void ShowMemo(int16_t n);

}  // namespace companion
