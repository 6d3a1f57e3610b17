/*
 * Works on bit texts character by character, without turning them into numbers. The two-operand
 * functions differ only in the operator they hand to one shared loop. That loop, the inversion and
 * the shift first fill their input through PadBits, so that equal indexes mean equal bit places.
 */
#include "common/BitStrings.h"

#include "common/NumberStrings.h"

namespace {

// Lengths and positions of the bit routines are 16-bit: longer texts are refused.
constexpr qsizetype kMaxText = 32767;

enum class BitOp { And, Or, Xor, Xnor };

QString Combine(const QString& a, const QString& b, int16_t keep, BitOp op)
{
    if (a.size() > kMaxText || b.size() > kMaxText)
        return QStringLiteral("?");
    const int n = int(std::max(a.size(), b.size()));
    const QString x = PadBits(a, n);
    const QString y = PadBits(b, n);
    QString answer(n, u'0');
    for (int i = 0; i < n; ++i) {
        // A character other than 0 or 1 sets neither flag of its operand, so Xor and Xnor both
        // give 0 at that place.
        const bool x1 = x[i] == u'1', x0 = x[i] == u'0';
        const bool y1 = y[i] == u'1', y0 = y[i] == u'0';
        bool one = false;
        switch (op) {
        case BitOp::And: one = x1 && y1; break;
        case BitOp::Or: one = x1 || y1; break;
        case BitOp::Xor: one = (x1 && y0) || (x0 && y1); break;
        case BitOp::Xnor: one = (x1 && y1) || (x0 && y0); break;
        }
        if (one)
            answer[i] = u'1';
    }
    // "0110" And "101" is worked as "0110" and "0101" and gives "0100"; keep 1 returns that, any
    // other value "100".
    return keep == 1 ? answer : StripLeadingZeros(answer);
}

}  // namespace

platform::Decimal ToBitValue(const QString& text)
{
    // Only zero is tested for, so negative and fractional values count as 1 too.
    return TextToDecimal(text).IsZero() ? platform::Decimal(0) : platform::Decimal(1);
}

QString PadBits(const QString& text, int width)
{
    if (text.size() >= width)
        return text;
    return QString(width - text.size(), u'0') + text;
}

QString BitStrAnd(const QString& a, const QString& b, int16_t keep)
{
    return Combine(a, b, keep, BitOp::And);
}

QString BitStrOr(const QString& a, const QString& b, int16_t keep)
{
    return Combine(a, b, keep, BitOp::Or);
}

QString BitStrXor(const QString& a, const QString& b, int16_t keep)
{
    return Combine(a, b, keep, BitOp::Xor);
}

QString BitStrXnor(const QString& a, const QString& b, int16_t keep)
{
    return Combine(a, b, keep, BitOp::Xnor);
}

QString BitStrNot(const QString& bits, int16_t width)
{
    if (bits.size() > kMaxText || width < 0)
        return QStringLiteral("?");
    // A text longer than the width stays longer here, and the loop reads only its leftmost
    // characters: "10110" with width 3 gives "010".
    const QString filled = PadBits(bits, width);
    QString answer(width, u'1');
    for (int i = 0; i < width; ++i)
        if (filled[i] == u'1')
            answer[i] = u'0';
    return answer;
}

QString BitStrShift(const QString& direction, const QString& bits, int16_t width)
{
    if (bits.size() > kMaxText)
        return QStringLiteral("?");
    const QString filled = PadBits(bits, width);
    const bool left = direction == u"LEFT" || direction == u"SIGN_LEFT";
    const bool right = direction == u"RIGHT" || direction == u"SIGN_RIGHT";
    if (!left && !right)
        return filled;
    // Tested after the unknown words have returned, since only a real shift needs a place for the
    // incoming bit.
    if (width < 1)
        return QStringLiteral("?");
    const QChar incoming = direction.startsWith(u"SIGN_") ? u'1' : u'0';
    // With width 4, "0110" becomes "1100" for LEFT, "0011" for RIGHT and "1011" for SIGN_RIGHT.
    if (left)
        return filled.right(width - 1) + incoming;
    return incoming + filled.left(width - 1);
}
