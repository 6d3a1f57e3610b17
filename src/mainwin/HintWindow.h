#pragma once
// The program's own tool tip: the borderless window Hint that shows one line of text beside the
// mouse or the caret, painted like a key of the face. ShowHint sizes it to its text, places it
// at a point of the main window, keeps it on the monitor and shows it without taking the focus.
// HintOwner (FaceServices.h) says which hint is up: -1 none, 7 the quick-calculation tip, 8 the
// message tip, 50-54 the hint of memory key 1-5.
#include <QString>
#include <cstdint>

#include "face/engine/FaceButton.h"  // the record type only; painted through the face services
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/PictureBox.h"

class Hint : public platform::Form {
public:
    Hint();

    // The painted face of the hint, and a label under it that only shares the hiding rule.
    platform::PictureBox ImgHint{this, QStringLiteral("ImgHint")};
    platform::Label LblHint{&ImgHint, QStringLiteral("LblHint")};

    void Form_Load();
    // A mouse move onto the hint takes it down, unless it is the quick-calculation tip.
    void Form_MouseMove(int16_t button, int16_t shift, double x, double y);
    void ImgHint_MouseMove(int16_t button, int16_t shift, double x, double y);
    void LblHint_MouseMove(int16_t button, int16_t shift, double x, double y);

};

// The hint window; touching it loads it.
extern platform::FormRef<Hint> HintForm;
// The owner-drawn key of the hint: its control is ImgHint, its caption the hint text.
extern FaceButton HintKey;

// Shows the text in the hint window. x and y (pixels) are measured from the main window's left
// edge plus its non-client width and its top edge plus its non-client height; the hint goes
// `below` pixels under that point, or `above` pixels over it when keepOnMonitor is set and it
// would pass the work area's bottom. Nothing happens while the main window is not active,
// ToolTipVisible is 0, the busy pointer shows, or a mouse button is held over the skinned face.
// An empty text only hides the hint. The caller sets HintOwner first.
void ShowHint(const QString& text, int32_t foreColor, int32_t shadowColor, int32_t faceColor,
              double x, double y, double below, double above, bool keepOnMonitor);
// Hides the hint (when it is loaded) and sets HintOwner to -1.
void HideHintWindow();

// The hint font size of an editor font size: BaseFontSize x 1.2, halves to even.
int16_t HintFontSize(int16_t baseFontSize);

// Puts ShowHint and the hiding into the main-window services and registers the window's unload.
void InstallHintWindow();
