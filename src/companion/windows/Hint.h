#pragma once
// The hint window: a small borderless window beside the face that shows a key's hint or a
// memory's memo. The face fills, sizes and places it (ShowHintPopup); it goes away by itself as
// soon as the mouse moves over it, so a hint never stays under the pointer.
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"

namespace companion {

class Hint : public platform::Form {
public:
    Hint();

    platform::Label LblHint{this, QStringLiteral("LblHint")};

    void Form_MouseMove(int16_t Button, int16_t Shift, double X, double Y);
    void LblHint_MouseMove(int16_t Button, int16_t Shift, double X, double Y);
};

extern platform::FormRef<Hint> HintForm;

// Hides the hint window when it is loaded.
void HideHintWindow();
// Whether the hint window is on screen.
bool HintWindowShown();

}  // namespace companion
