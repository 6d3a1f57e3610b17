#pragma once
// The toolkit's own texts (the buttons and labels of the standard file, font and colour choosers
// and of message boxes) in Japanese, as the rest of the programs speak it. Without the toolkit's
// translation files installed, the texts stay as the toolkit has them.
namespace platform {

void UseJapaneseToolkitTexts();

}  // namespace platform
