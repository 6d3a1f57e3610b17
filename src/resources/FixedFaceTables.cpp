/*
 * Holds the face's key tables as compile-time data and hands them out as spans, one table for each
 * panel and one for each keypad mode. An entry starts from Key or Bar, and the chained builders
 * return changed copies. Small helpers derive code and place from a row or digit number, and two
 * macros repeat entries that several keypads share. Order matters, because the hit test tries
 * entries from the front and some of them share a rectangle.
 */
#include "resources/FixedFaceTables.h"

namespace fixedface {

namespace {

using S = Style;
using R = Right;

// ---- Display row ----
constexpr FaceKey DisplayTable[] = {
    Key(79, 13, 5, 15, 21).Fire(2, 1).Draw(S::Off, "OFF"),
    Key(85, 5, 31, 15, 33).Draw(S::Paste, "PASTE"),
    Key(84, 21, 31, 15, 33).Drop(84).Draw(S::Paste, "COPY"),
    Key(999, 4, 104, 33, 289).Fire(0, 0).As(Role::ValueItem).Drop(999).Draw(S::Lcd),
};

// ---- Editor area: only its two edge bars ----
constexpr FaceKey UpperTable[] = {
    Bar(80, 185, 1, 7, 395, 7),
    Bar(80, 1, 1, 7, 395, 7),
};

// ---- Memory rows ----
constexpr FaceKey MemoryKey(int i)
{
    // Code and place both follow from the row: row 4 gets code 54 at top 44 + 28 * 4 = 156.
    // MemRowTop in the header repeats this formula, so the two have to change together.
    return Key(int16_t(50 + i), int16_t(44 + 28 * i), 34, 23, 161)
        .Fire(2, 1)
        .As(Role::MemoryKey, int16_t(i))
        .Drop(int16_t(50 + i))
        .Draw(S::MemValue);
}
constexpr FaceKey CheckMark(int i)
{
    // Arg carries only the row, so the code is what tells a check mark (55 to 59) from the
    // operator mark of the same row (60 to 64).
    return Key(int16_t(55 + i), int16_t(44 + 28 * i), 204, 23, 15).Fire(2, 1).As(Role::MarkKey, int16_t(i)).Draw(S::Mark);
}
constexpr FaceKey OprMark(int i)
{
    return Key(int16_t(60 + i), int16_t(44 + 28 * i), 10, 23, 15).Fire(2, 1).As(Role::MarkKey, int16_t(i)).Draw(S::Mark);
}

// Codes 46 and 47 share one rectangle. Only 46 has a Draw call, so the arrow is painted once.
constexpr FaceKey MemoryTable[] = {
    MemoryKey(0), MemoryKey(1), MemoryKey(2), MemoryKey(3), MemoryKey(4),
    CheckMark(0), CheckMark(1), CheckMark(2), CheckMark(3), CheckMark(4),
    Key(108, 18, 156, 17, 39).Fire(2, 1).Draw(S::Memory, "CLEAR"),
    Key(107, 18, 204, 17, 15).Fire(2, 1).Draw(S::Memory, "S"),
    Key(109, 18, 10, 17, 15).Fire(2, 1).Draw(S::Memory, "C"),
    OprMark(0), OprMark(1), OprMark(2), OprMark(3), OprMark(4),
    Bar(81, 1, 1, 7, 395, 7),
    Bar(81, 189, 1, 7, 395, 7),
    Key(45, 18, 34, 17, 12).Draw(S::Memory, "↑"),
    Key(46, 18, 51, 17, 12).Draw(S::Memory, "↓"),
    Key(47, 18, 51, 17, 12).As(Role::RowDownAlias),
    Key(117, 18, 112, 17, 39).Drop(117).Draw(S::Memory, "COPY"),
    Key(118, 18, 68, 17, 39).Draw(S::Memory, "PASTE"),
};

// ---- Left column ----
constexpr FaceKey LinkMark(int i)
{
    // The left column starts at top 0 and the lower group at top 232, so 276 = 232 + 44 puts each
    // link mark level with its memory row. Moving the rows means changing both tables.
    return Key(int16_t(65 + i), int16_t(276 + 28 * i), 65, 23, 41).Fire(2, 1).Draw(S::Mark);
}
constexpr FaceKey EditorTab(int t, const char* caption)
{
    // Tab 4 gets code 154 at top 18 + 33 * 4 = 150. EditorTabTop repeats the formula, and
    // blank::EditorTab holds it shifted by FaceY (50 + 18 = 68), so all three must agree.
    return Key(int16_t(150 + t), int16_t(18 + 33 * t), 17, 25, 86)
        .Fire(1, 0)
        .As(Role::EditorTab, int16_t(t))
        .Drop(int16_t(150 + t))
        .Draw(S::Tab, caption);
}

// A bar's pointer follows its shape: 7 for the wide bars, 9 for the tall ones, 8 or 6 for the 7 x
// 7 corners. Key 163 has no caption because its rectangle is SeparatorRect, where the drawing
// routines copy a blank background from the picture.
constexpr FaceKey LeftTable[] = {
    Key(167, 250, 14, 17, 45).RA(R::Alpha).Draw(S::Memory, "CHANGE"),
    Key(158, 276, 14, 23, 45).RA(R::Key, 33).Draw(S::Function, "▲"),
    Key(159, 304, 14, 23, 45).RA(R::Key, 34).Draw(S::Function, "▼"),
    Key(160, 332, 14, 23, 20).RA(R::Key, 36).Draw(S::Function, "◀"),
    Key(161, 332, 39, 23, 20).RA(R::Key, 35).Draw(S::Function, "▶"),
    Key(168, 360, 14, 23, 20).RA(R::Type, 0, "\b").Draw(S::Function, "("),
    Key(169, 360, 39, 23, 20).RA(R::Type, 0, "\b").Draw(S::Function, ")"),
    Key(163, 388, 14, 23, 20).RA(R::Type, 0, "\b").Draw(S::Function),
    Key(170, 388, 39, 23, 20).As(Role::NewLine).RA(R::Code, 165).Draw(S::Function, "↵"),
    Key(116, 250, 65, 17, 41).Fire(2, 1).Draw(S::Memory, "CLEAR"),
    LinkMark(0), LinkMark(1), LinkMark(2), LinkMark(3), LinkMark(4),
    EditorTab(0, "数式(単)"), EditorTab(1, "数式(複)"), EditorTab(2, "メモ"),
    EditorTab(3, "クリップボード"), EditorTab(4, "変数"),
    Key(92, 211, 15, 17, 43).Fire(2, 1).Draw(S::Mark),
    Key(93, 211, 63, 17, 43).Fire(2, 1).Draw(S::Mark),
    Bar(110, 1, 1, 7, 7, 8),
    Bar(80, 1, 9, 7, 103, 7),
    Bar(112, 421, 1, 7, 7, 6),
    Bar(81, 421, 9, 7, 103, 7),
    Bar(82, 193, 113, 39, 7, 9),
    Bar(82, 9, 1, 411, 7, 9),
    Bar(80, 185, 9, 7, 103, 7),
    Bar(81, 233, 9, 7, 103, 7),
    Bar(82, 1, 113, 183, 7, 9),
    Bar(110, 185, 113, 7, 7, 8),
    Bar(112, 233, 113, 7, 7, 6),
    Bar(82, 241, 113, 187, 7, 9),
    Key(115, 197, 22, 7, 7).Fire(2, 1).Draw(S::Tiny),
};

// ---- Right column ----
constexpr FaceKey BaseKey(int b, const char* caption)
{
    return Key(int16_t(98 + b), 205, int16_t(13 + 20 * b), 23, 15).Fire(1, 0).As(Role::BaseKey, int16_t(b)).Draw(S::Base, caption);
}
constexpr FaceKey AngleKey(int unit, int16_t top, int16_t width)
{
    // Without a Draw call the key stays out of the table's drawing. The rectangle spans lamp and
    // label: labels start at 73 and are 23 or 29 wide, so the widths below are 73 + 23 - 57 = 39
    // and 73 + 29 - 57 = 45.
    return Key(int16_t(95 + unit), top, 57, 16, width).Fire(2, 2).As(Role::AngleKey, int16_t(unit));
}

// The last six keys share one strip: 126 covers the places of 105 and 103, and 127 those of 104
// and 106. The parts picture holds a strip for each set, StripDec and StripOther. The rectangles
// of the FnKey entries must match FunctionBoxes, and the pi key has no Draw call because its
// greyed and live looks are in the parts picture.
constexpr FaceKey RightTable[] = {
    Key(70, 245, 15, 17, 31).Draw(S::Function, "x²"),
    Key(71, 267, 15, 17, 31).Draw(S::Function, "x³"),
    Key(72, 289, 15, 17, 31).Draw(S::Function, "xʸ"),
    Key(74, 339, 15, 21, 31).Draw(S::FnKey),
    Key(75, 365, 15, 21, 31).Draw(S::FnKey),
    Key(76, 313, 53, 21, 53).Draw(S::FnKey),
    Key(77, 339, 53, 21, 53).Draw(S::FnKey),
    Key(78, 365, 53, 21, 53).Draw(S::FnKey),
    Bar(80, 1, 9, 7, 103, 7),
    Bar(111, 1, 113, 7, 7, 6),
    Bar(81, 421, 9, 7, 103, 7),
    Bar(113, 421, 113, 7, 7, 8),
    Bar(83, 193, 1, 39, 7, 9),
    Bar(83, 9, 113, 411, 7, 9),
    Bar(80, 185, 9, 7, 103, 7),
    Bar(81, 233, 9, 7, 103, 7),
    Bar(83, 1, 1, 183, 7, 9),
    Bar(111, 185, 1, 7, 7, 6),
    Bar(113, 233, 1, 7, 7, 8),
    Bar(83, 241, 1, 187, 7, 9),
    Key(155, 18, 17, 25, 86).Draw(S::ClearMsg, "クリア"),
    Key(156, 53, 17, 25, 86).Draw(S::Undo, "アンドゥ"),
    BaseKey(0, "2"), BaseKey(1, "8"), BaseKey(2, "10"), BaseKey(3, "16"), BaseKey(4, "T"),
    Key(73, 313, 15, 21, 31).As(Role::PiKey),
    AngleKey(0, 249, 39),
    AngleKey(1, 268, 39),
    AngleKey(2, 287, 45),
    Key(126, 393, 15, 21, 43).Draw(S::Function, "税込"),
    Key(127, 393, 63, 21, 43).Draw(S::Function, "税抜"),
    Key(103, 393, 39, 21, 19).As(Role::ShiftKey).Draw(S::Function, "<"),
    Key(104, 393, 63, 21, 19).As(Role::ShiftKey).Draw(S::Function, ">"),
    Key(105, 393, 15, 21, 19).As(Role::ShiftKey).Draw(S::Function, "<<"),
    Key(106, 393, 87, 21, 19).As(Role::ShiftKey).Draw(S::Function, ">>"),
};

// ---- Keypads ----
// The keys every keypad has, in their order: C, all clear (C's rectangle, keyboard only), CE,
// the menu key.
constexpr FaceKey KeyC = Key(30, 17, 241, 19, 35).Fire(2, 1).RA(R::Code, 129).Draw(S::Clear, "MC");
// Stands after KeyC in each keypad, so the hit test meets C first at this rectangle. With
// Style::None it adds nothing to C's picture.
constexpr FaceKey KeyAllClear = Key(129, 17, 241, 19, 35).Fire(2, 1).RA(R::Code, 129);
// The right button stores 31, the key's own code, so it clears like the left one and the role adds
// the deletion of the selection. RA keeps this working outside direct input.
constexpr FaceKey KeyCE = Key(31, 17, 285, 19, 35).Fire(2, 1).As(Role::ClearEntry).RA(R::Code, 31).Draw(S::Function, "DC");
constexpr FaceKey KeyMenu = Key(32, 17, 333, 19, 51).Fire(2, 1).RA(R::EndAlpha).Draw(S::Function, "MENU");
// The corner spots: the previous mode on the left, the next mode on the right. Outside TIME
// only the mouse finds them.
constexpr FaceKey Corner(int16_t code, int16_t top, int16_t left)
{
    return Key(code, top, left, 5, 5).Draw(S::Corner);
}
// The spots lie four pixels inside KeypadArea: 8 + 4 = 12 and 228 + 4 = 232, and on the far sides
// 189 - 4 - 5 = 180 and 397 - 4 - 5 = 388. The arguments set only the code that a search compares;
// Store fixes what a press stores, so a spot with code -2 still stores 49 or 48.
#define ZOLVE_CORNERS(prev, next)                                                       \
    Corner(prev, 12, 232).Store(49), Corner(next, 12, 388).Store(48),                   \
        Corner(prev, 180, 232).Store(49), Corner(next, 180, 388).Store(48)

// Back space, = and the four operators of the BIN, OCT and HEX keypads.
constexpr FaceKey NarrowBack = Key(37, 47, 353, 19, 31).R(R::Code, 162).Draw(S::Function, "BK");
constexpr FaceKey NarrowEquals = Key(38, 75, 353, 45, 31).As(Role::Equals).R(R::Code, 165).Draw(S::Function, "=");
constexpr FaceKey NarrowAdd = Key(33, 129, 353, 23, 13).R(R::Code, 163).Draw(S::Function, "+");
constexpr FaceKey NarrowSub(const char* insert)
{
    return Key(34, 157, 353, 23, 13).R(R::Insert, 0, insert).Draw(S::Function, "-");
}
constexpr FaceKey NarrowMul(const char* type)
{
    return Key(35, 129, 371, 23, 13).R(R::Type, 0, type).Draw(S::Function, "×");
}
constexpr FaceKey NarrowDiv = Key(36, 157, 371, 23, 13).Draw(S::Function, "÷");
constexpr FaceKey NarrowEquals2 = Key(90, 75, 353, 45, 31);

// Right codes 158, 159, 160 and 161 are the codes of the left column's ▲, ▼, ◀ and ▶ keys. They
// sit on the upper, lower, left and right key of a cross, here 1, 111, 10 and 11, and the other
// keypads keep that arrangement, so they belong to the place and not to the digit.
constexpr FaceKey BinTable[] = {
    Key(0, 47, 241, 43, 45).As(Role::KeyZero).R(R::Alpha).Draw(S::Digit, "0"),
    Key(1, 47, 293, 43, 45).R(R::Code, 158).Draw(S::Digit, "1"),
    Key(16, 99, 241, 25, 19).Draw(S::Digit, "00"),
    Key(17, 99, 267, 25, 19).Draw(S::Digit, "01"),
    Key(18, 99, 293, 25, 19).R(R::Code, 160).Draw(S::Digit, "10"),
    Key(19, 99, 319, 25, 19).R(R::Code, 161).Draw(S::Digit, "11"),
    Key(22, 131, 241, 19, 45).Draw(S::Digit, "000"),
    Key(23, 131, 293, 19, 45).R(R::Code, 159).Draw(S::Digit, "111"),
    Key(24, 159, 241, 21, 45).Draw(S::Digit, "0000"),
    Key(25, 159, 293, 21, 45).Draw(S::Digit, "1111"),
    KeyC, KeyAllClear, KeyCE, KeyMenu,
    NarrowBack, NarrowEquals, NarrowAdd, NarrowSub("&B"), NarrowMul("@&b"), NarrowDiv, NarrowEquals2,
    ZOLVE_CORNERS(-2, -2),
};

constexpr FaceKey OctTable[] = {
    Key(16, 151, 275, 29, 63).Draw(S::Digit, "00"),
    Key(0, 151, 241, 29, 29).As(Role::KeyZero).R(R::Alpha).Draw(S::Digit, "0"),
    Key(1, 117, 241, 29, 29).Draw(S::Digit, "1"),
    Key(2, 117, 275, 29, 29).R(R::Code, 159).Draw(S::Digit, "2"),
    Key(3, 117, 309, 29, 29).Draw(S::Digit, "3"),
    Key(4, 83, 241, 29, 29).R(R::Code, 160).Draw(S::Digit, "4"),
    Key(5, 83, 275, 29, 29).Draw(S::Digit, "5"),
    Key(6, 83, 309, 29, 29).R(R::Code, 161).Draw(S::Digit, "6"),
    Key(7, 49, 241, 29, 29).Draw(S::Digit, "7"),
    Key(20, 49, 275, 29, 63).R(R::Code, 158).Draw(S::Digit, "77"),
    KeyC, KeyAllClear, KeyCE, KeyMenu,
    NarrowBack, NarrowEquals, NarrowAdd, NarrowSub("&O"), NarrowMul("@&o"), NarrowDiv, NarrowEquals2,
    ZOLVE_CORNERS(-2, -2),
};

// A digit key of the DEC and TIME keypads (23 x 23 on a 28-pixel pitch) with its right button in
// direct input.
constexpr FaceKey DecDigit(int16_t d, const char* caption)
{
    // Indexed by the digit: 5 gives top 101 and left 269. The tables are constexpr, so a digit
    // outside 0 to 9 fails to compile instead of reading past the arrays.
    constexpr int16_t tops[10] = {157, 129, 129, 129, 101, 101, 101, 73, 73, 73};
    constexpr int16_t lefts[10] = {241, 241, 269, 297, 241, 269, 297, 241, 269, 297};
    FaceKey k = Key(d, tops[d], lefts[d], 23, 23).Draw(S::Digit, caption);
    // Digits 1, 3, 7 and 9 send the virtual keys that the left column's arrow keys have on their
    // right button. 5 falls to the default and is only highlighted.
    switch (d) {
    case 0: return k.As(Role::KeyZero).R(R::Alpha);
    case 1: return k.R(R::Key, 35);
    case 2: return k.R(R::Code, 159);
    case 3: return k.R(R::Key, 34);
    case 4: return k.R(R::Code, 160);
    case 6: return k.R(R::Code, 161);
    case 7: return k.R(R::Key, 36);
    case 8: return k.R(R::Code, 158);
    case 9: return k.R(R::Key, 33);
    default: return k;
    }
}
#define ZOLVE_DEC_DIGITS                                                                         \
    DecDigit(0, "0"), DecDigit(1, "1"), DecDigit(2, "2"), DecDigit(3, "3"), DecDigit(4, "4"),    \
        DecDigit(5, "5"), DecDigit(6, "6"), DecDigit(7, "7"), DecDigit(8, "8"), DecDigit(9, "9")

// Key 42 is tied to two header constants: SignKeyRect repeats its rectangle, and SignPlusMinus is
// its place inside the DEC tile, 336 + 333 - 228 = 441 and 45 - 8 = 37. Code 90 lies on the
// rectangle of the = key and is not drawn.
constexpr FaceKey DecTable[] = {
    ZOLVE_DEC_DIGITS,
    Key(16, 157, 269, 23, 23).Draw(S::Digit, "00"),
    Key(22, 157, 297, 23, 23).Draw(S::Digit, "000"),
    KeyC, KeyAllClear, KeyCE, KeyMenu,
    Key(37, 45, 297, 19, 23).R(R::Code, 162).Draw(S::Function, "BK"),
    Key(38, 157, 361, 23, 23).As(Role::Equals).R(R::Code, 165).Draw(S::Function, "="),
    Key(33, 101, 333, 51, 23).R(R::Code, 163).Draw(S::Function, "+"),
    Key(34, 73, 333, 23, 23).R(R::Type, 0, "&").Draw(S::Function, "-"),
    Key(35, 129, 361, 23, 23).R(R::Code, 166).Draw(S::Function, "×"),
    Key(36, 101, 361, 23, 23).Draw(S::Function, "÷"),
    Key(86, 45, 241, 19, 23).Fire(2, 1).Draw(S::Function, "M+"),
    Key(87, 45, 269, 19, 23).Fire(2, 1).Draw(S::Function, "M-"),
    Key(39, 157, 333, 23, 23).R(R::Code, 162).Draw(S::Function, "・"),
    Key(44, 73, 361, 23, 23).Draw(S::Function, "%"),
    Key(42, 45, 333, 19, 23).R(R::Send, 0, ")").Draw(S::Function, "+/-"),
    Key(43, 45, 361, 19, 23).Draw(S::Function, "√"),
    Key(90, 157, 361, 23, 23),
    ZOLVE_CORNERS(-2, -2),
};

// A key of the HEX keypad: 21 x 21, columns 241, 267, 293, 321.
constexpr FaceKey HexKey(int16_t code, int16_t top, int16_t left, const char* caption)
{
    return Key(code, top, left, 21, 21).Draw(S::Digit, caption);
}

// For single digits the code is the value, so A is 10 and F is 15, while 00 and FF have the codes
// 16 and 21. FF is 49 high so that its lower edge, 131 + 49 = 180, meets that of the bottom row,
// 159 + 21.
constexpr FaceKey HexTable[] = {
    Key(16, 159, 267, 21, 47).Draw(S::Digit, "00"),
    HexKey(0, 159, 241, "0").As(Role::KeyZero).R(R::Alpha),
    HexKey(1, 131, 241, "1").R(R::Key, 35),
    HexKey(2, 131, 267, "2").R(R::Code, 159),
    HexKey(3, 131, 293, "3").R(R::Key, 34),
    HexKey(4, 105, 241, "4").R(R::Code, 160),
    HexKey(5, 105, 267, "5"),
    HexKey(6, 105, 293, "6").R(R::Code, 161),
    HexKey(7, 79, 241, "7").R(R::Key, 36),
    HexKey(8, 79, 267, "8").R(R::Code, 158),
    HexKey(9, 79, 293, "9").R(R::Key, 33),
    HexKey(10, 51, 241, "A"),
    HexKey(11, 51, 267, "B"),
    HexKey(12, 51, 293, "C"),
    HexKey(13, 51, 321, "D"),
    HexKey(14, 79, 321, "E"),
    HexKey(15, 105, 321, "F"),
    Key(21, 131, 321, 49, 21).Draw(S::Digit, "FF"),
    KeyC, KeyAllClear, KeyCE, KeyMenu,
    NarrowBack, NarrowEquals, NarrowAdd, NarrowSub("&H"), NarrowMul("@&h"), NarrowDiv, NarrowEquals2,
    ZOLVE_CORNERS(-2, -2),
};

// A time-unit key (stores on the release) and the rows that share its rectangle.
constexpr FaceKey Unit(int16_t code, int16_t left, int16_t convert, const char* caption)
{
    return Key(code, 45, left, 23, 23).Fire(2, 1).RA(R::Code, convert).Draw(S::Function, caption);
}

// Each unit rectangle holds more than one code. The captioned key comes first; the others go back
// to Style::None, or their empty black keys would be drawn over it. Store maps 13 to 140 and 42 to
// 141, the codes of the visible keys. The corners have the codes 49 and 48 here, so that the
// keyboard can find them as well.
constexpr FaceKey TimeTable[] = {
    Key(16, 157, 269, 23, 51).Draw(S::Digit, "00"),
    ZOLVE_DEC_DIGITS,
    Unit(140, 241, 145, "日"),
    Unit(13, 241, 145, "").Store(140).Draw(S::None),
    Unit(145, 241, 145, "").Draw(S::None),
    Unit(141, 269, 146, "時"),
    Unit(42, 269, 146, "").Store(141).Draw(S::None),
    Unit(146, 269, 146, "").Draw(S::None),
    Unit(142, 297, 147, "分"),
    Unit(147, 297, 147, "").Draw(S::None),
    Unit(143, 325, 148, "秒"),
    Unit(148, 325, 148, "").Draw(S::None),
    Key(37, 41, 353, 27, 31).R(R::Code, 162).Draw(S::Function, "BK"),
    KeyC, KeyAllClear, KeyCE, KeyMenu,
    Key(38, 157, 333, 23, 51).As(Role::Equals).R(R::Code, 165).Draw(S::Function, "="),
    Key(90, 157, 333, 23, 51),
    Key(33, 115, 333, 37, 23).R(R::Code, 163).Draw(S::Function, "+"),
    Key(34, 73, 333, 37, 23).R(R::Insert, 0, "&T").Draw(S::Function, "-"),
    Key(35, 115, 361, 37, 23).R(R::Code, 166).Draw(S::Function, "×"),
    Key(36, 73, 361, 37, 23).Draw(S::Function, "÷"),
    ZOLVE_CORNERS(49, 48),
};

#undef ZOLVE_CORNERS
#undef ZOLVE_DEC_DIGITS

}  // namespace

// The spans point at constexpr arrays that live as long as the program, so a caller may keep them.
std::span<const FaceKey> DisplayKeys() { return DisplayTable; }
std::span<const FaceKey> MemoryKeys() { return MemoryTable; }
std::span<const FaceKey> UpperKeys() { return UpperTable; }
std::span<const FaceKey> LeftKeys() { return LeftTable; }
std::span<const FaceKey> RightKeys() { return RightTable; }

std::span<const FaceKey> KeypadKeys(int mode)
{
    // An unknown mode gives an empty span, so a loop over the keys has nothing to do.
    switch (mode) {
    case 0: return BinTable;
    case 1: return OctTable;
    case 2: return DecTable;
    case 3: return HexTable;
    case 4: return TimeTable;
    default: return {};
    }
}

}  // namespace fixedface
