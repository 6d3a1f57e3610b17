#pragma once
// The memory label editor "メモ": a small tool window with one text box over a memory row's
// label. Enter stores the text as the label of row MemoRow (the label the row's memory key shows
// as its hint) and closes the editor; there is no other way to store it.
#include <QString>
#include <cstdint>

#include "platform/ui/Form.h"
#include "platform/ui/TextBox.h"

class Memo : public platform::Form {
public:
    Memo();

    platform::TextBox TextMemo{this, QStringLiteral("TextMemo")};

    void Form_Load();
    void Form_Activate();
    void TextMemo_KeyDown(int16_t& keyCode, int16_t shift);
};

extern platform::FormRef<Memo> MemoForm;

// The longest label a memory row keeps: 70 bytes of code page 932.
inline constexpr int MemoLabelBytes = 70;
// The leading part of a label that fits in `bytes` bytes of code page 932, cut after a whole
// character. A character that code page lacks is kept as it is and counts two bytes.
QString CutMemoLabel(const QString& text, int bytes = MemoLabelBytes);
