/*
 * Records where a key is pressed or hovered and prepares the text and source number of a value
 * drag in FaceInput and DragText. Both drag routines choose a value and leave the arming to
 * OfferDrag.
 */
#include "face/engine/FaceInputState.h"

#include "common/BaseConversion.h"
#include "common/CalcWindow.h"
#include "common/Settings.h"
#include "common/Startup.h"
#include "common/TextHelpers.h"
#include "common/services/EditKeyState.h"
#include "common/services/FaceServices.h"
#include "keypad/Keypad.h"

namespace {

// The drag of a value offered, or the window made to take drops instead.
void OfferDrag(bool offer, const QString& value, int16_t source)
{
    if (offer) {
        DragText = TrimBlanks(FormatOutput(value, ClipForm));
        FaceInput.DragSource = source;
        FaceInput.DragArmed = 1;
    } else {
        if (MainForm)
            MainForm->SetOLEDropMode(1);
        DragText.clear();
    }
}

}  // namespace

void SetPressedRect(int32_t top, int32_t left, int32_t height, int32_t width)
{
    const int32_t rect[4] = {top, left, height, width};
    for (int i = 0; i < 4; ++i)
        FaceInput.PressRect[i] = FaceInput.HoverRect[i] = rect[i];
}

// HoverRect is kept, so RemoveHover can still restore the highlighted place.
void ClearPressedRect()
{
    if (NFaceFlag != 0)
        return;
    for (int32_t& v : FaceInput.PressRect)
        v = 0;
}

void PrepareValueDrag()
{
    CalcState& s = CalcStates[0];
    const bool offer = !s.RegInp.isEmpty() && OLEDragMode == 1;
    QString value;
    // A typed number goes through decimal and back, which puts it in the converter's own form;
    // otherwise the decimal RegMem is converted.
    if (offer)
        value = s.LastInpMode == u"NUM" ? DecToBase(CalcMode, BaseToDec(CalcMode, s.RegInp))
                                        : DecToBase(CalcMode, s.RegMem);
    OfferDrag(offer, value, 999);
}

void PrepareMemoryDrag(int16_t row)
{
    CalcState& s = CalcStates[0];
    const bool offer = s.MemReg[row] != u" " && OLEDragMode == 1;
    // A single blank bars the drag, but an empty memory is stored as "0" and offered. Row 3 gets
    // source 53.
    if (offer && s.MemReg[row].isEmpty())
        s.MemReg[row] = QStringLiteral("0");
    OfferDrag(offer, offer ? DecToBase(CalcMode, s.MemReg[row]) : QString(), int16_t(50 + row));
}
