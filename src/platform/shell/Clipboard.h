#pragma once
// The system clipboard, plain text only.
#include <QString>

namespace platform::shell {

// The clipboard's text; "" when it holds no text.
QString ClipboardText();
bool ClipboardHasText();
// Replaces the clipboard's content with the text.
void SetClipboardText(const QString& text);
// Empties the clipboard.
void ClearClipboard();

}  // namespace platform::shell
