/*
 * Builds the text form of every token character, so that routines which replace text can use the
 * same characters as the one-character tests.
 */
#include "formula/OperatorTokens.h"

namespace {
QString T(char16_t c) { return QString(QChar(c)); }
}  // namespace

// Values are matched to fields by position, so their order must follow OperatorTokenTable; the
// second And fills AndCopy.
const OperatorTokenTable OperatorTokens = {
    T(Tok::LineBreak), T(Tok::Gt),  T(Tok::Ge),   T(Tok::Lt),      T(Tok::Le),
    T(Tok::Eq),        T(Tok::Ne),  T(Tok::AndAnd), T(Tok::OrOr),  T(Tok::ExpPlus),
    T(Tok::ExpMinus),  T(Tok::And), T(Tok::Or),   T(Tok::Xor),     T(Tok::Xnor),
    T(Tok::Eqv),       T(Tok::Imp), T(Tok::Shl),  T(Tok::ShlSign), T(Tok::Shr),
    T(Tok::ShrSign),   T(Tok::Mod), T(Tok::TimeMinus),
    T(Tok::And),
    QStringLiteral("if"), QStringLiteral("elseif"), QStringLiteral("else"), QStringLiteral("end if"),
};
