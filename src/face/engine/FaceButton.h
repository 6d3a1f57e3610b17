#pragma once
// The owner-drawn key of the skinned face and of the dialogs: the FaceButton record that holds a
// key's look (caption, font, colours, gradient, bevel, skin picture or icon, state flags) and the
// painter that builds the key's image off-screen and gives it to the key's control.
//
// Colours: FaceColor, BevelColor1, BevelColor2 and the lamp presets carry red in bits 16-23 and
// blue in bits 0-7 (&HRRGGBB); ForeColor, ShadowColor and HoverColor are ordinary colour values
// with red in bits 0-7 (&HBBGGRR). So 255 is a blue face but a red caption.
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/gdi/Color.h"

namespace platform {
class Control;
class DeviceContext;
class Image;
class UiObject;
}

struct FaceButton {
    // 1: the background is the Parent's surface under the key; 0: a painted face; other values:
    // nothing behind the caption.
    int16_t Transparent = 0;
    // The container whose surface is the background of a transparent key (a picture box or a
    // form).
    platform::UiObject* Parent = nullptr;
    // The control that shows the key (an image control, or a panel's picture box): its Left,
    // Top, Width and Height (twips) give place and size, its picture receives the painted image.
    platform::Control* Control = nullptr;
    QString Caption;
    int32_t FontSize = 0;        // points, before screen scaling and fitting
    int16_t Align = 0;           // 0 left, 1 right, other values centred
    int32_t ForeColor = 0;       // caption colour; DisplayTextColor asks for the display colours
    int32_t ShadowColor = 0;     // caption shadow colour; negative: no shadow
    QString FontName;
    int16_t FontItalic = 0;
    int16_t FontBold = 0;
    int16_t Indent = 0;          // pixels added to the centring width of a centred caption
    int16_t BevelWidth = 0;      // BevelWidth + 2 rings on each side
    int32_t FaceColor = 0;
    int32_t GradientOffset = 0;  // lightness offset of the gradient; 0 starts at white
    int16_t GradientStyle = 0;   // 0 flat; 1-4 left-right, right-left, top-bottom, bottom-top; 5, 6 diagonal
    int32_t BevelColor1 = 0;     // top and left bevel of a released key
    int32_t BevelColor2 = 0;     // bottom and right bevel of a released key
    int16_t Pressed = 0;         // 1 keeps the key drawn pressed when repainted by the latching setters
    platform::Image* Icon = nullptr;       // drawn where a caption would stand (IconMode -1)
    int16_t IconMode = 0;
    int16_t HighlightOnce = 0;   // 1: tint the next paint, then 0
    platform::Image* SkinPicture = nullptr;  // holder of the key's skin picture
    int16_t HasSkinPicture = 0;  // 1: the skin picture is stretched over the face

    bool operator==(const FaceButton&) const = default;
};

// One record per key of a key set (element n describes control array element n).
using PanelKeyArray = std::array<FaceButton, 31>;

// The panels of the skinned face, as indexes of PanelBack and PanelKeys.
namespace FacePanels {
enum : int16_t {
    Bar = 0,     // Frame_N_ZolveCalc with the 29 bar cells ImgButton_Bar
    F0,          // Frame0, the display, ImgButton_F0 0-6
    Memory,      // Frame1_Memory, ImgButton_F1_Memory 0-25
    F2,          // Frame2, the editors (no keys)
    F3Top,       // editor tabs, ImgButton_F3_Top 0-4
    F3Middle,    // ImgButton_F3_Middle 0-3
    F3Bottom,    // editing keys, ImgButton_F3_Bottom 0-14
    F4Top,       // ImgButton_F4_Top 0-1 and the history combos
    F4Middle,    // base keys and lamps, ImgButton_F4_Middle 0-9
    F4Bottom,    // function keys, ImgButton_F4_Bottom 0-14
    F4Angle,     // angle keys and lamps, ImgButton_F4_Angle 0-5 (inside Frame4_Bottom)
    Bin,         // the keypads of CalcMode 0-4, all on Frame1_Calc and ImgButton_F1 0-28
    Oct,
    Dec,
    Hex,
    Time,
    Count
};
// The keypad of a CalcMode (0 BIN ... 4 TIME).
constexpr int16_t KeypadOf(int16_t mode) { return int16_t(Bin + mode); }
}  // namespace FacePanels

// The records of the skinned face: one background record per panel, one key array per panel.
extern std::array<FaceButton, FacePanels::Count> PanelBack;
extern std::array<PanelKeyArray, FacePanels::Count> PanelKeys;
// Copies of the key pressed or hovered with the mouse, and of the key a keyboard key stands for.
extern FaceButton MouseKey;
extern FaceButton EchoKey;
// The hover and press tint (a colour value, red in bits 0-7), set by SetHoverColor.
extern int32_t HoverColor;
// Right margin of right-aligned captions (0 or 12), and the text added to a caption before its
// size is fitted (" " with a margin, "" without); set by the font style.
extern int16_t ButtonFontMargin;
extern QString ButtonFontSpacer;
// Set by ButtonDown (1) and ButtonUp (0) just before they paint.
extern int16_t ButtonPressState;

// ---- The painter ----
// Paints the key (pressed non-zero: the pressed look; exactly 1 also allows the press tint) and
// gives the image to its control. The paint mode changes nothing. A key of no size is not
// painted; a failure leaves the control's old picture.
void DrawFaceButton(FaceButton& key, int16_t pressed, int16_t paintMode = 0);

// ---- Record writers and setters ----
// Stores the control and the values (gradient style and bevel width must fit in 16 bits;
// otherwise nothing is stored and the result is false). Paints nothing.
bool SetFaceButton(platform::Control* control, FaceButton& key, const QString& caption, int32_t fontSize,
                   int16_t align, int32_t foreColor, int32_t shadowColor, int32_t faceColor, int32_t gradientStyle,
                   int32_t gradientOffset, int32_t bevelWidth, const QString& fontName, int16_t fontBold,
                   int16_t fontItalic, int32_t bevelColor1, int32_t bevelColor2);
// The same, then paints the key released (the dialogs' keys).
bool InitFaceButton(platform::Control* control, FaceButton& key, const QString& caption, int32_t fontSize,
                    int16_t align, int32_t foreColor, int32_t shadowColor, int32_t faceColor, int32_t gradientStyle,
                    int32_t gradientOffset, int32_t bevelWidth, const QString& fontName, int16_t fontBold,
                    int16_t fontItalic, int32_t bevelColor1, int32_t bevelColor2);
// Paint the key pressed or released and show it at once.
void ButtonDown(FaceButton& key);
void ButtonUp(FaceButton& key);
// Paints the key released, without Refresh.
void RepaintButton(FaceButton& key, int16_t flag = 0);
// HighlightOnce := flag; with repaint 1 paints the key in its latched look.
void HighlightButton(FaceButton& key, int16_t flag, int16_t repaint, int16_t paintMode = 0);
// BevelWidth := width; with repaint 1 paints the key in its latched look.
void SetFaceButtonBevelWidth(FaceButton& key, int16_t width, int16_t repaint, int16_t paintMode = 0);
// Store one field; a non-zero flag paints the key released (no Refresh).
void SetFaceButtonFontSize(FaceButton& key, int32_t size, int16_t repaint);
void SetFaceButtonFaceColor(FaceButton& key, int32_t colour, int16_t repaint);
void SetFaceButtonForeColor(FaceButton& key, int32_t colour, int16_t repaint);
void SetFaceButtonBevelColor1(FaceButton& key, int32_t colour, int16_t repaint);
void SetFaceButtonBevelColor2(FaceButton& key, int32_t colour, int16_t repaint);
void SetFaceButtonIndent(FaceButton& key, int16_t indent, int16_t repaint);
// Caption := text; a non-zero flag paints the key released and shows it at once.
void SetFaceButtonCaption(FaceButton& key, const QString& text, int16_t repaint);
// Store one field only.
void SetFaceButtonAlign(FaceButton& key, int16_t align);
void SetFaceButtonShadowColor(FaceButton& key, int32_t colour);
void SetFaceButtonParent(FaceButton& key, platform::UiObject* parent);
bool SetFaceButtonTransparent(FaceButton& key, int32_t flag);
void SetFaceButtonIcon(FaceButton& key, platform::Image* icon);
void SetFaceButtonIconMode(FaceButton& key, int16_t mode);
void SetFaceButtonHasSkinPicture(FaceButton& key, int16_t flag);
void SetFaceButtonSkinPicture(FaceButton& key, platform::Image* picture);
void StoreFaceButtonBevelWidth(FaceButton& key, int16_t width);

// Lamp looks: state 0 off, 1 on, 2 dimmed; other states keep the colours. Then a released paint.
void SetLampState(FaceButton& key, int16_t state);
// Lit non-zero: the state 1 colours, zero: the state 0 colours. Then a released paint.
void SetLampLit(FaceButton& key, int16_t lit);
// HoverColor by the hover style (MouseButton): 1, 6, 11 cyan; 3, 8 magenta; 4, 9 red; 5, 10
// light green; any other blue.
void SetHoverColor(int16_t style);

// ---- Helpers ----
// The smallest element, each rounded halves to even (the layouts pass {width, height} in pixels).
int32_t ArrayMin(const std::vector<double>& values);
// The caption size that fits the key: from `size` down by 1 point while the text measured at
// that size is at least the key's width in pixels less 4 and the size is 2 or more.
double FitCaptionFont(const FaceButton& key, platform::DeviceContext& dc, const QString& text, double size,
                      int32_t colour, const QString& fontName, int16_t fontBold, int16_t fontItalic);
// Red (bits 16-23), green and blue of a face colour.
void SplitColor(int32_t colour, int& red, int& green, int& blue);
// A channel value: the value below 256, else 255; a negative value fails (false).
bool ClampByte(int32_t value, int& byte);
// A GDI line on a picture with the pen selected there; the end point is not drawn.
void DrawLine(platform::DeviceContext& dc, int x1, int y1, int x2, int y2);
// Stretches the whole source picture onto the whole target (pixels dropped or repeated).
void StretchPicture(platform::DeviceContext& target, const platform::DeviceContext& source);
// The value of a colour ramp: channel C at step s of span S with lightness offset g,
// 255 - Int((255 - C) * (g + s) / (g + S)); a span of 0 gives C.
int RampValue(int channel, double step, double span, double offset);
