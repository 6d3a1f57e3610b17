/*
 * Shows the calculator's state on the skinned face by changing flags, colours, captions, lamps and
 * visibility of entries in the shared PanelKeys table. Each routine picks its keys by panel and
 * fixed index, then changes them directly or through the button helpers. Some also store the state
 * they draw, such as AngleKeysLive, Live().Angle, PiKeyLive and MemRow, so calling them does more
 * than repaint. Selecting a base key or editor tab clears the Pressed flags of its group but
 * redraws only the chosen key; the matching release routine draws a key up.
 */
#include "face/engine/SkinFaceLamps.h"
#include "face/engine/FaceDispatch.h"

#include "common/CalcWindow.h"
#include "common/Settings.h"
#include "common/Startup.h"
#include "common/services/FaceServices.h"
#include "face/engine/ButtonStyles.h"
#include "keypad/Keypad.h"

using namespace FacePanels;

namespace {

constexpr int32_t kGreyCaption = 0xC0C0C0;

// There is no bounds check here, so callers must test a variable index first.
FaceButton& KeyOf(int16_t panel, int16_t index)
{
    return PanelKeys[panel][index];
}

void SetShown(FaceButton& key, bool shown)
{
    if (key.Control)
        key.Control->SetVisible(shown);
}

void SetActive(FaceButton& key, bool enabled)
{
    if (key.Control)
        key.Control->SetEnabled(enabled);
}

// One range serves the number bases, the editor tabs and the memory rows, which all run from 0 to
// 4.
bool InRange(int16_t n) { return n >= 0 && n <= 4; }

// The mode word of the display by number base ("" for another value).
QString ModeWord(int16_t mode)
{
    static const char* const words[5] = {"BIN", "OCT", "DEC", "HEX", "TIME"};
    return InRange(mode) ? QString::fromLatin1(words[mode]) : QString();
}

}  // namespace

// Pressed is set before the call, so ButtonDown already finds the key in its new state.
void LatchButtonDown(FaceButton& key)
{
    key.Pressed = 1;
    ButtonDown(key);
}

void LatchButtonUp(FaceButton& key)
{
    key.Pressed = 0;
    ButtonUp(key);
}

// Everything is reset first, so an angle outside 0-2 leaves all three lamps at state 0 and all
// keys up. With angle 1, lamp key 4 gets state 1 and key 1 is latched when live is nonzero;
// otherwise the lamp gets state 2 and no key is latched.
void SkinDrawAngleLamps(int16_t live, int16_t angle)
{
    AngleKeysLive = live;
    Live().Angle = angle;
    for (int16_t i = 3; i <= 5; ++i)
        SetLampState(KeyOf(F4Angle, i), 0);
    for (int16_t i = 0; i <= 2; ++i) {
        FaceButton& key = KeyOf(F4Angle, i);
        key.ForeColor = live != 0 ? ButtonColors[7] : kGreyCaption;
        LatchButtonUp(key);
        SetActive(key, live != 0);
    }
    if (angle < 0 || angle > 2)
        return;
    if (live != 0) {
        SetLampState(KeyOf(F4Angle, int16_t(3 + angle)), 1);
        LatchButtonDown(KeyOf(F4Angle, angle));
    } else {
        SetLampState(KeyOf(F4Angle, int16_t(3 + angle)), 2);
    }
}

// Only stores the angle and greys the caption colours: AngleKeysLive, the lamps and the latched
// key stay as they are, and nothing is repainted here.
void SkinDrawAngleChoice(int16_t angle)
{
    Live().Angle = angle;
    for (int16_t i = 0; i <= 2; ++i)
        KeyOf(F4Angle, i).ForeColor = kGreyCaption;
}

void SkinDrawPiKey(int16_t mode)
{
    PiKeyLive = mode == 2 ? int16_t(-1) : int16_t(0);
    SetFaceButtonForeColor(KeyOf(F4Bottom, 3), PiKeyLive != 0 ? ButtonColors[7] : kGreyCaption, 1);
}

void SkinSelectBaseKey(int16_t n)
{
    for (int16_t i = 0; i <= 4; ++i)
        KeyOf(F4Middle, i).Pressed = 0;
    if (!InRange(n))
        return;
    // The lamp of a base key sits five places after it: base 2 latches key 2 and lights key 7.
    LatchButtonDown(KeyOf(F4Middle, n));
    SetLampLit(KeyOf(F4Middle, int16_t(n + 5)), 1);
}

void SkinReleaseBaseKey(int16_t n)
{
    if (!InRange(n))
        return;
    LatchButtonUp(KeyOf(F4Middle, n));
    SetLampLit(KeyOf(F4Middle, int16_t(n + 5)), 0);
}

void SkinSelectEditorTab(int16_t n)
{
    for (int16_t i = 0; i <= 4; ++i)
        KeyOf(F3Top, i).Pressed = 0;
    if (InRange(n))
        LatchButtonDown(KeyOf(F3Top, n));
}

void SkinReleaseEditorTab(int16_t n)
{
    if (InRange(n))
        LatchButtonUp(KeyOf(F3Top, n));
}

void SkinDrawTimeModeLamps(int16_t timeMode)
{
    // The lamps of TimeMode 3, 2, 1, 0 stand on keys 23, 22, 20 and 16 of the TIME keypad.
    static const int16_t lamps[4] = {16, 20, 22, 23};
    for (int16_t key : {23, 22, 20, 16})
        SetLampState(KeyOf(Time, key), 0);
    if (timeMode >= 0 && timeMode <= 3)
        SetLampState(KeyOf(Time, lamps[timeMode]), 1);
}

void SkinSelectMemoryRow(int16_t row, int16_t show)
{
    FaceButton& band = KeyOf(Memory, 22);
    SetShown(band, show != 0);
    // The row is stored before the checks below, so MemRow changes even when the band cannot be
    // placed.
    MemRow = row;
    if (!InRange(row) || !band.Control)
        return;
    const platform::Control* first = KeyOf(Memory, 5).Control;
    const platform::Control* second = KeyOf(Memory, 6).Control;
    const platform::Control* target = KeyOf(Memory, int16_t(5 + row)).Control;
    if (!first || !second || !target)
        return;
    // The band starts one row gap above its row. If the first row has top 10 and height 20 and the
    // second has top 34, the gap is 4, and a row at 58 puts the band at 54.
    const double gap = second->Top() - (first->Top() + first->Height());
    band.Control->SetTop(target->Top() - gap);
}

void SkinDrawMemoryFocus(int16_t page)
{
    if (page < 1 || page > 3)
        return;
    for (int16_t i = 23; i <= 25; ++i)
        SetShown(KeyOf(Memory, i), false);
    SetShown(KeyOf(Memory, int16_t(22 + page)), true);
}

void SkinHideMemoryFocus(int16_t page)
{
    if (page >= 1 && page <= 3)
        SetShown(KeyOf(Memory, int16_t(22 + page)), false);
}

void SkinDrawFunctionCaptions(int16_t mode)
{
    const bool dec = mode == 2;
    for (int16_t i = 9; i <= 10; ++i)
        SetShown(KeyOf(F4Bottom, i), dec);
    for (int16_t i = 11; i <= 14; ++i)
        SetShown(KeyOf(F4Bottom, i), !dec);
    static const char* const captions[3][5] = {{"LOG", "LN", "SIN", "COS", "TAN"},
                                               {"12", "24", "60", "120", "3600"},
                                               {"NOT", "XNOR", "AND", "OR", "XOR"}};
    // Any mode other than 2 and 4 gets the logic names, out-of-range values included.
    const int set = dec ? 0 : mode == 4 ? 1 : 2;
    for (int16_t i = 0; i < 5; ++i)
        SetFaceButtonCaption(KeyOf(F4Bottom, int16_t(4 + i)), QString::fromLatin1(captions[set][i]), 1);
}

void SkinDrawDisplayIndicators(int16_t mode, const QString& opr, int32_t repaint)
{
    const int16_t flag = repaint != 0 ? int16_t(1) : int16_t(0);
    // An operator of at most one character in mode 2 uses key 1 alone; otherwise key 5 shows the
    // operator and key 6 the mode word. An out-of-range mode leaves the old caption on key 6.
    if (opr.size() < 2 && mode == 2) {
        SetShown(KeyOf(F0, 1), true);
        SetShown(KeyOf(F0, 5), false);
        SetShown(KeyOf(F0, 6), false);
        SetFaceButtonCaption(KeyOf(F0, 1), opr, flag);
        return;
    }
    SetShown(KeyOf(F0, 1), false);
    SetShown(KeyOf(F0, 5), true);
    SetShown(KeyOf(F0, 6), true);
    SetFaceButtonCaption(KeyOf(F0, 5), opr, flag);
    if (InRange(mode))
        SetFaceButtonCaption(KeyOf(F0, 6), ModeWord(mode), flag);
}

void SkinDrawSignKey()
{
    if (CalcMode != 2)
        return;
    // The bracket caption needs both DirectInput and BarUp at 1; any other pairing shows the sign
    // change.
    const bool brackets = DirectInput == 1 && BarUp == 1;
    SetFaceButtonCaption(KeyOf(Dec, 20), brackets ? QStringLiteral("( )") : QStringLiteral("+/-"), 1);
}

void SkinDrawSeparatorKey()
{
    SetFaceButtonCaption(KeyOf(F3Bottom, 13), TextMode == 0 ? QStringLiteral(";") : QStringLiteral(","), 1);
}

void SkinDrawHover()
{
    HighlightButton(MouseKey, 0, 1);
    MouseKey.HighlightOnce = 0;
    SkinHoverShown = 0;
    if (MainForm)
        MainForm->Timer.SetEnabled(true);
}
