#pragma once
// The keys of the fixed face (the single-picture face of the WindowStyle 0 window): for each
// panel and each keypad the keys in the order in which the hit test tries them, with
// - the rectangle (Top, Left, Height, Width, pixels) relative to the origin of the key's panel
//   group, both edges belonging to the key;
// - what a press stores (command code, fire phase, press look) and what the key does beside
//   that (its role and its right-button action);
// - how the built-in pictures draw it (style and caption).
// The hit tests and the built-in pictures are made from these same tables, so the picture of a
// key and the place where a click finds it cannot drift apart.
#include <cstdint>
#include <span>

namespace fixedface {

// The five panel groups of the face; their origins are the entries of PanelOrigin.
enum Group : int16_t {
    GroupDisplay = 0,  // the display row
    GroupLower = 1,    // the memory rows and the keypad
    GroupUpper = 2,    // the editor area
    GroupLeft = 3,     // the left column
    GroupRight = 4,    // the right column
};

// Size (height, width) of each group with all panels open, and its place on the face.
struct GroupRect {
    int16_t Top, Left, Height, Width;
};
inline constexpr GroupRect Groups[5] = {
    {192, 121, 41, 397},  // display
    {232, 121, 197, 397}, // memory rows and keypad
    {0, 121, 193, 397},   // editor area
    {0, 0, 429, 121},     // left column
    {0, 518, 429, 121},   // right column
};
inline constexpr int FaceWidth = 639;
inline constexpr int FaceHeight = 429;

// The built-in pictures: the screen picture holds the whole face at (FaceX, FaceY).
inline constexpr int ScreenWidth = 690;
inline constexpr int ScreenHeight = 480;
inline constexpr int FaceX = 50;
inline constexpr int FaceY = 50;
inline constexpr int PartsWidth = 556;
inline constexpr int PartsHeight = 565;

// What a key does beside storing its code on a left press.
enum class Role : uint8_t {
    Plain,
    EdgeBar,      // an edge bar of a panel: sets the pointer Arg and returns
    ValueItem,    // the display value: never drawn pressed, offers its value for dragging
    MemoryKey,    // memory row Arg: hint, drag, popup on the right button
    MarkKey,      // a check or operator mark of row Arg: the right button asks for its popup
    RowDownAlias, // the second code of the row-down key: no highlight
    EditorTab,    // editor tab Arg: acts at once without a press look
    BaseKey,      // number base key Arg: as an editor tab
    PiKey,        // the pi key: not in TIME, dead while PiKeyLive is 0
    AngleKey,     // angle unit Arg: not in TIME, dead while AngleKeysLive is 0
    ShiftKey,     // a shift key: dead in DEC
    NewLine,      // the new-line key: 164 on a double click
    Equals,       // the = key: 164 on a double click in direct input
    KeyZero,      // key 0: ALPHA on the right button, leaves ALPHA on a double click
    ClearEntry,   // CE: the right button also deletes the editor's selection
};

// What the right button does on a key.
enum class Right : uint8_t {
    AsHover,  // nothing: the key is only highlighted
    Code,     // stores RightCode instead of the key's own code
    Key,      // at once: the virtual key RightCode to the active editor
    Insert,   // at once: replaces the editor's selection with RightText
    Type,     // at once: leaves the ALPHA buffer empty, then types RightText into the editor
    Send,     // at once: types RightText into the editor
    Alpha,    // at once: switches the ALPHA typing mode
    EndAlpha, // at once: leaves the ALPHA typing mode
};

// How the pictures draw a key.
enum class Style : uint8_t {
    None,       // not drawn (a second code on another key's rectangle, or drawn elsewhere)
    Digit,      // light grey key, dark caption
    Function,   // black key, white caption
    Clear,      // magenta key, white caption
    Off,        // red key, white caption
    Paste,      // blue key, white caption
    Memory,     // grey key of the memory panel, dark caption
    MemValue,   // a memory value: light cell, drawn live
    Mark,       // a mark cell (operator, check and link marks), drawn live
    Tab,        // an editor tab
    Base,       // a number base key
    ClearMsg,   // the key that clears the message line
    Undo,       // the undo key
    FnKey,      // a function key whose caption is drawn live
    Bar,        // an edge bar
    Lcd,        // the display value, drawn live
    Tiny,       // the clipboard settings key
    Corner,     // a keypad corner spot
};

struct FaceKey {
    int16_t Code = -1;   // the command code; -2: only the mouse finds the key
    int16_t Top = 0, Left = 0, Height = 0, Width = 0;
    int8_t FireOn = 1;   // 1 run at the press, 2 at the release, 0 never
    int8_t PressPhase = 1;
    int16_t Stores = -32768;  // the code a press stores; -32768: Code
    Role Kind = Role::Plain;
    int16_t Arg = 0;
    int16_t DropId = 0;  // stored in DropTarget on every hit; 0 none
    Right RightAction = Right::AsHover;
    bool RightAlways = false;  // false: the right-button action only in direct input
    int16_t RightCode = 0;
    const char* RightText = "";
    Style Look = Style::None;
    const char* Caption = "";  // UTF-8

    constexpr int16_t StoredCode() const { return Stores == -32768 ? Code : Stores; }

    // Builders for the tables.
    constexpr FaceKey Fire(int8_t fireOn, int8_t phase) const { FaceKey k = *this; k.FireOn = fireOn; k.PressPhase = phase; return k; }
    constexpr FaceKey Store(int16_t code) const { FaceKey k = *this; k.Stores = code; return k; }
    constexpr FaceKey As(Role role, int16_t arg = 0) const { FaceKey k = *this; k.Kind = role; k.Arg = arg; return k; }
    constexpr FaceKey Drop(int16_t id) const { FaceKey k = *this; k.DropId = id; return k; }
    constexpr FaceKey R(Right action, int16_t code = 0, const char* text = "") const
    {
        FaceKey k = *this; k.RightAction = action; k.RightCode = code; k.RightText = text; return k;
    }
    constexpr FaceKey RA(Right action, int16_t code = 0, const char* text = "") const
    {
        FaceKey k = R(action, code, text); k.RightAlways = true; return k;
    }
    constexpr FaceKey Draw(Style style, const char* caption = "") const { FaceKey k = *this; k.Look = style; k.Caption = caption; return k; }
};

constexpr FaceKey Key(int16_t code, int16_t top, int16_t left, int16_t height, int16_t width)
{
    FaceKey k;
    k.Code = code; k.Top = top; k.Left = left; k.Height = height; k.Width = width;
    return k;
}

// An edge bar: toggles a panel on the release and shows a sizing pointer.
constexpr FaceKey Bar(int16_t code, int16_t top, int16_t left, int16_t height, int16_t width, int16_t pointer)
{
    return Key(code, top, left, height, width).Fire(2, 3).As(Role::EdgeBar, pointer).Draw(Style::Bar);
}

// The panels, each with the group whose origin places it.
std::span<const FaceKey> DisplayKeys();  // GroupDisplay
std::span<const FaceKey> MemoryKeys();   // GroupLower
std::span<const FaceKey> UpperKeys();    // GroupUpper
std::span<const FaceKey> LeftKeys();     // GroupLeft
std::span<const FaceKey> RightKeys();    // GroupRight
// The keypads of CalcMode 0 BIN, 1 OCT, 2 DEC, 3 HEX and 4 TIME (GroupLower); an empty list for
// another mode.
std::span<const FaceKey> KeypadKeys(int mode);

// The keypad area inside the lower group, and where the keypad tile of a mode lies in the parts
// picture (x, y).
inline constexpr GroupRect KeypadArea = {8, 228, 181, 169};
inline constexpr int TileWidth = 169;
inline constexpr int TileHeight = 181;
struct Point {
    int16_t X, Y;
};
inline constexpr Point KeypadTiles[5] = {{0, 0}, {168, 0}, {336, 0}, {0, 180}, {168, 180}};

// Regions of the parts picture (x, y) and their sizes, as the drawing routines use them.
namespace parts {
inline constexpr Point OperatorBack = {33, 532};     // 33 x 33
inline constexpr Point SignBrackets = {402, 276};    // 23 x 19, "( )"
inline constexpr Point SignPlusMinus = {441, 37};    // 23 x 19, "+/-" inside the DEC tile
inline constexpr Point StripDec = {338, 324};        // 94 x 24, the tax keys
inline constexpr Point StripOther = {338, 299};      // 94 x 24, the shift keys
inline constexpr Point PiGreyed = {338, 276};        // 31 x 21
inline constexpr Point PiLive = {370, 276};          // 31 x 21
inline constexpr Point BandMask = {337, 181};        // 219 x 31
inline constexpr Point BandImage = {337, 212};
inline constexpr Point BandSave = {337, 243};
inline constexpr Point FocusRowsMask = {171, 361};   // 171 x 169
inline constexpr Point FocusRowsImage = {0, 361};
inline constexpr Point FocusNarrowMask = {513, 361}; // 25 x 169
inline constexpr Point FocusCheckImage = {528, 0};   // check-mark column
inline constexpr Point FocusOprImage = {504, 0};     // operator-mark column
inline constexpr Point FocusSave = {342, 361};       // up to 171 x 169
inline constexpr Point LampOffMask = {489, 276};     // 13 x 13
inline constexpr Point LampOffImage = {433, 276};
inline constexpr Point LampOnMask = {503, 276};
inline constexpr Point LampLive = {475, 276};
inline constexpr Point LampDead = {461, 276};
inline constexpr Point LampChosen = {447, 276};
inline constexpr Point TimeLampOff = {415, 557};     // 24 x 3
inline constexpr Point TimeLampOn = {389, 557};
inline constexpr Point BaseLampOff = {372, 557};     // 15 x 7
inline constexpr Point BaseLampOn = {356, 557};
inline constexpr Point BaseKeySave = {519, 532};     // 15 x 23
// The angle labels: rows 290 (DEG), 307 (RAD) and 324 (GRAD); x of the greying mask, the live
// image, the chosen image, the label mask and the chosen look's second mask. GRAD's second mask
// lies at (433, 341).
inline constexpr int LabelRows[3] = {290, 307, 324};
inline constexpr int LabelWidths[3] = {23, 23, 29};
inline constexpr int LabelGreyX[3] = {433, 433, 433};
inline constexpr int LabelLiveX[3] = {457, 457, 463};
inline constexpr int LabelChosenX[3] = {481, 481, 493};
inline constexpr int LabelMaskX[3] = {505, 505, 523};
inline constexpr Point LabelChosenMask[3] = {{529, 290}, {529, 307}, {433, 341}};
}  // namespace parts

// Blank backgrounds of the screen picture (x, y) that the drawing routines copy.
namespace blank {
inline constexpr Point AngleArea = {620, 294};        // 55 x 63
inline constexpr Point FunctionBoxes[5] = {{583, 389}, {583, 415}, {621, 363}, {621, 389}, {621, 415}};
inline constexpr Point LargeOperator = {239, 246};    // 33 x 33
inline constexpr Point Separator = {64, 438};         // 20 x 23
// Editor tab n at (67, 68 + 33 n), 86 x 25.
inline constexpr Point EditorTab(int n) { return {67, int16_t(68 + 33 * n)}; }
}  // namespace blank

// The fixed-face scratch areas of the screen picture: the key under a press or highlight, and
// a latched key (editor tab, base key).
inline constexpr Point PressSave = {0, 0};
inline constexpr Point LatchSave = {450, 0};

// Rectangles used by the lamps and indicators, relative to their group origin
// (Top, Left, Height, Width).
inline constexpr GroupRect AngleArea = {244, 52, 63, 55};   // right column
inline constexpr int AngleLampTops[3] = {249, 268, 287};    // left 57, 13 x 13
inline constexpr int AngleLabelTops[3] = {248, 267, 286};   // left 73, 16 high
inline constexpr GroupRect PiKeyRect = {313, 15, 21, 31};   // right column
inline constexpr GroupRect OperatorBox = {4, 68, 33, 33};   // display
inline constexpr GroupRect ValueBox = {4, 104, 33, 289};    // display
inline constexpr GroupRect SignKeyRect = {45, 333, 19, 23}; // lower group
inline constexpr GroupRect SeparatorRect = {388, 14, 23, 20};   // left column
inline constexpr GroupRect StripRect = {392, 14, 24, 94};   // right column
// The boxes of the five function keys (right column).
inline constexpr GroupRect FunctionBoxes[5] = {
    {339, 15, 21, 31}, {365, 15, 21, 31}, {313, 53, 21, 53}, {339, 53, 21, 53}, {365, 53, 21, 53}};
// Base key n: Top 205, Left 13 + 20 n, 23 x 15; its lamp 7 rows higher, 7 high.
inline constexpr int BaseKeyTop = 205;
inline constexpr int BaseLampTop = 197;
inline constexpr int BaseKeyLeft(int n) { return 13 + 20 * n; }
// Editor tab n (left column): Top 18 + 33 n, Left 17, 25 x 86.
inline constexpr int EditorTabTop(int n) { return 18 + 33 * n; }
inline constexpr int EditorTabLeft = 17;
// The TIME lamps (lower group): top 41, lefts 241, 269, 297, 325 for TimeMode 3, 2, 1, 0.
inline constexpr int TimeLampTop = 41;
inline constexpr int TimeLampLefts[4] = {241, 269, 297, 325};
// The memory row band of row r: (40 + 28 r, 5), 31 x 219; the focus columns.
inline constexpr int BandTop(int row) { return 40 + 28 * row; }
inline constexpr int BandLeft = 5;
inline constexpr GroupRect FocusColumns[3] = {{14, 29, 169, 171}, {14, 199, 169, 25}, {14, 5, 169, 25}};
// The memory rows: value, operator mark and check mark of row r (lower group), the link mark
// (left column).
inline constexpr int MemRowTop(int row) { return 44 + 28 * row; }

}  // namespace fixedface
