#pragma once
// The one-character operator tokens used inside formula text while it is evaluated. Every
// multi-character operator is replaced by one private-use character (the user-defined block of
// the Japanese code page, F9E0.. -> U+E73B..), so that the evaluator can treat every operator as
// one character.
#include <QChar>
#include <QString>

namespace Tok {
inline constexpr char16_t LineBreak = 0xE73B;  // F9E0: placeholder of a CR LF
inline constexpr char16_t Gt = 0xE73C;         // F9E1: ">"
inline constexpr char16_t Ge = 0xE73D;         // F9E2: ">=" (also "=>")
inline constexpr char16_t Lt = 0xE73E;         // F9E3: "<"
inline constexpr char16_t Le = 0xE73F;         // F9E4: "<=" (also "=<")
inline constexpr char16_t Eq = 0xE740;         // F9E5: "=" (also "==")
inline constexpr char16_t Ne = 0xE741;         // F9E6: "<>" (also "≠", "!=")
inline constexpr char16_t AndAnd = 0xE742;     // F9E7: "&&"
inline constexpr char16_t OrOr = 0xE743;       // F9E8: "||"
inline constexpr char16_t ExpPlus = 0xE744;    // F9E9: exponent marker "e+" (or "e")
inline constexpr char16_t ExpMinus = 0xE745;   // F9EA: exponent marker "e-"
inline constexpr char16_t And = 0xE74B;        // F9F0: " and "
inline constexpr char16_t Or = 0xE74C;         // F9F1: " or "
inline constexpr char16_t Xor = 0xE74D;        // F9F2: " xor "
inline constexpr char16_t Xnor = 0xE74E;       // F9F3: " xnor "
inline constexpr char16_t Eqv = 0xE74F;        // F9F4: " eqv "
inline constexpr char16_t Imp = 0xE750;        // F9F5: " imp "
inline constexpr char16_t Shl = 0xE751;        // F9F6: "<<"
inline constexpr char16_t ShlSign = 0xE752;    // F9F7: "<<<"
inline constexpr char16_t Shr = 0xE753;        // F9F8: ">>"
inline constexpr char16_t ShrSign = 0xE754;    // F9F9: ">>>"
inline constexpr char16_t Mod = 0xE755;        // F9FA: " mod "
inline constexpr char16_t TimeMinus = 0xE756;  // F9FB: "&t-", the sign of a negative time literal
}  // namespace Tok

// The format mark (code 255 of the Japanese code page): kept by the automatic formatter and
// counted as a number character.
inline constexpr char16_t FormatMark = 0xF8F3;

// The token table as texts, for the routines that replace texts.
struct OperatorTokenTable {
    QString LineBreak, Gt, Ge, Lt, Le, Eq, Ne, AndAnd, OrOr, ExpPlus, ExpMinus;
    QString And, Or, Xor, Xnor, Eqv, Imp, Shl, ShlSign, Shr, ShrSign, Mod, TimeMinus;
    // A second slot with the " and " token, used by the memo colouring as a placeholder.
    QString AndCopy;
    // The block keywords of the script language.
    QString If, ElseIf, Else, EndIf;
};
extern const OperatorTokenTable OperatorTokens;

inline bool IsToken(QChar c, char16_t token) { return c.unicode() == token; }
