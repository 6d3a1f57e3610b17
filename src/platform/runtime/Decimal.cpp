/*
 * Does decimal arithmetic on numbers made of a sign, a 96-bit coefficient and a scale of 0 to 28
 * digits after the point. An operation widens the coefficients into Big integers, computes there
 * without loss, and describes what a division or a cut discards as a Frac. Finish then rounds
 * once, half to even, and packs the result; sums, products, quotients and parsed digits all end
 * there. DecFix, DecInt and DecRound pack theirs directly, because dropping digits cannot make a
 * coefficient outgrow 96 bits. A result beyond the range comes back as nullopt, as does a division
 * by zero.
 */
#include "platform/runtime/Decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace platform {

namespace {

using u128 = unsigned __int128;

constexpr uint32_t Pow10U32[10] = {1,      10,      100,      1000,      10000,
                                   100000, 1000000, 10000000, 100000000, 1000000000};

// Where the discarded part of a rounded value lies, in units of the last kept digit.
enum class Frac : uint8_t { Zero, Below, Half, Above };

// An unsigned integer of up to 384 bits: large enough for a 96-bit coefficient times 10^56
// (the widest intermediate of a division) or the full product of two coefficients.
struct Big {
    // The methods that add a limb do not check this bound, so a new caller must work out the width
    // of its largest intermediate first.
    static constexpr int Cap = 12;
    uint32_t d[Cap] = {};
    int n = 0;  // limbs in use, the top one non-zero

    static Big From128(u128 v) {
        Big b;
        while (v != 0) {
            b.d[b.n++] = static_cast<uint32_t>(v);
            v >>= 32;
        }
        return b;
    }
    static Big FromCoefficient(const Decimal& x) {
        return From128((u128(x.Hi()) << 64) | (u128(x.Mid()) << 32) | x.Lo());
    }

    // Compare, BitLength and Fits96 judge size by n alone, so whatever can clear top limbs has to
    // end with this.
    void Trim() {
        while (n > 0 && d[n - 1] == 0) --n;
    }
    bool IsZero() const { return n == 0; }
    bool IsOdd() const { return n > 0 && (d[0] & 1u); }
    bool Fits96() const { return n <= 3; }
    // Limbs above the fourth are ignored; callers make sure the value is small enough first.
    u128 Low128() const {
        u128 v = 0;
        for (int i = std::min(n, 4) - 1; i >= 0; --i) v = (v << 32) | d[i];
        return v;
    }
    // The zero case is apart because __builtin_clz is undefined for 0; for other values the top
    // limb is non-zero by the rule on n.
    int BitLength() const { return n == 0 ? 0 : (n - 1) * 32 + (32 - __builtin_clz(d[n - 1])); }

    void MulSmall(uint32_t m) {
        uint64_t carry = 0;
        for (int i = 0; i < n; ++i) {
            const uint64_t t = uint64_t(d[i]) * m + carry;
            d[i] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        if (carry != 0) d[n++] = static_cast<uint32_t>(carry);
        // A factor of 0 has cleared all limbs, so the count must follow to keep the top limb
        // non-zero.
        if (m == 0) n = 0;
    }
    void MulPow10(int k) {
        // 10^9 is the largest power of ten that fits in 32 bits, hence steps of nine digits.
        for (; k >= 9; k -= 9) MulSmall(Pow10U32[9]);
        if (k > 0) MulSmall(Pow10U32[k]);
    }
    void AddSmall(uint32_t v) {
        uint64_t carry = v;
        for (int i = 0; i < n && carry != 0; ++i) {
            const uint64_t t = uint64_t(d[i]) + carry;
            d[i] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        // This also covers adding to zero: with n at 0 the loop is skipped and v becomes the first
        // limb, while adding 0 creates none.
        if (carry != 0) d[n++] = static_cast<uint32_t>(carry);
    }
    void Add(const Big& b) {
        const int m = std::max(n, b.n);
        uint64_t carry = 0;
        for (int i = 0; i < m; ++i) {
            const uint64_t t = uint64_t(i < n ? d[i] : 0) + (i < b.n ? b.d[i] : 0) + carry;
            d[i] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        n = m;
        if (carry != 0) d[n++] = static_cast<uint32_t>(carry);
    }
    // this -= b, where this >= b.
    void Sub(const Big& b) {
        int64_t borrow = 0;
        for (int i = 0; i < n; ++i) {
            int64_t t = int64_t(d[i]) - (i < b.n ? b.d[i] : 0) - borrow;
            // A borrow left after the top limb would be lost, hence the precondition. For 2^32 - 1
            // the low limb gives -1, stored as 0xFFFFFFFF with a borrow; the upper limb becomes 0
            // and Trim drops it.
            borrow = t < 0 ? 1 : 0;
            if (t < 0) t += int64_t(1) << 32;
            d[i] = static_cast<uint32_t>(t);
        }
        Trim();
    }
    static int Compare(const Big& a, const Big& b) {
        if (a.n != b.n) return a.n < b.n ? -1 : 1;
        for (int i = a.n - 1; i >= 0; --i)
            if (a.d[i] != b.d[i]) return a.d[i] < b.d[i] ? -1 : 1;
        return 0;
    }
    static Big Mul(const Big& a, const Big& b) {
        Big r;
        if (a.IsZero() || b.IsZero()) return r;
        r.n = a.n + b.n;
        for (int i = 0; i < a.n; ++i) {
            uint64_t carry = 0;
            for (int j = 0; j < b.n; ++j) {
                // The sum cannot overflow: (2^32-1)^2 plus two values of at most 2^32-1 is exactly
                // 2^64-1 at the most.
                const uint64_t t = uint64_t(a.d[i]) * b.d[j] + r.d[i + j] + carry;
                r.d[i + j] = static_cast<uint32_t>(t);
                carry = t >> 32;
            }
            // Plain assignment is enough, as earlier rows reached only up to limb i + b.n - 1.
            r.d[i + b.n] = static_cast<uint32_t>(carry);
        }
        r.Trim();
        return r;
    }
    // this /= divisor (non-zero, at most 96 bits); returns the remainder. Divisors below 2^32
    // take the cheaper 64-bit steps.
    u128 DivMod(u128 divisor) {
        if ((divisor >> 32) == 0) return DivModBy<uint64_t>(static_cast<uint64_t>(divisor));
        return DivModBy<u128>(divisor);
    }
    template <typename Wide>
    Wide DivModBy(Wide divisor) {
        Wide rem = 0;
        for (int i = n - 1; i >= 0; --i) {
            // Long division from the top limb. The remainder stays below the divisor, so shifted
            // by 32 bits it fits: below 2^64 for a 32-bit divisor, below 2^128 for a 96-bit one.
            const Wide cur = (rem << 32) | d[i];
            d[i] = static_cast<uint32_t>(cur / divisor);
            rem = cur % divisor;
        }
        Trim();
        return rem;
    }
};

// Divides q by 10^k, keeping the whole quotient in q and folding the remainder into f, which
// on entry describes a part already discarded below q's last digit.
void DivPow10(Big& q, int k, Frac& f) {
    while (k > 0) {
        const int c = std::min(k, 9);
        k -= c;
        // Digits go from the low end, so each remainder outweighs all that was discarded before
        // it, and the old f only settles exact ties and zeros. Cutting one digit from 25 with f
        // Below gives 2 and Above, since the true value lies past 2.5; cutting it from 20 with f
        // Half gives 2 and Below. With k = 0 f stays as it was.
        const uint32_t rem = static_cast<uint32_t>(q.DivMod(Pow10U32[c]));
        const uint32_t half = 5 * Pow10U32[c - 1];
        if (rem > half)
            f = Frac::Above;
        else if (rem == half)
            f = f == Frac::Zero ? Frac::Half : Frac::Above;
        else
            f = (rem == 0 && f == Frac::Zero) ? Frac::Zero : Frac::Below;
    }
}

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The increment can carry into a new
// limb, so the width has to be checked after rounding where the value may be near the limit.
void RoundHalfEven(Big& q, Frac f) {
    if (f == Frac::Above || (f == Frac::Half && q.IsOdd())) q.AddSmall(1);
}

// Turns the exact value q / 10^scale (plus the discarded part f) into a decimal: digits after
// the point are dropped, rounding to nearest with ties to even, until the scale is at most 28
// and the coefficient fits in 96 bits. nullopt when even the integer part does not fit.
std::optional<Decimal> Finish(Big q, Frac f, int scale, bool negative) {
    // k counts the digits to drop; at least enough to bring the scale down to 28.
    int k = std::max(0, scale - Decimal::MaxScale);
    const int bits = q.BitLength();
    // A low estimate that saves single steps: 0.30102 is just under log10(2) and the division
    // rounds down, so it never drops a digit too many. A 192-bit product gives 95 * 0.30102, thus
    // 28, and the loop below adds what is still lacking.
    if (bits > 97) k = std::max(k, static_cast<int>((bits - 97) * 30102LL / 100000));
    if (k > scale) return std::nullopt;
    DivPow10(q, k, f);
    for (;;) {
        // Rounding goes into a copy while q and f stay unrounded for the next try. Rounding an
        // already rounded value would go wrong: 1.46 would become 1.5 and then 2 instead of 1. The
        // next try is also needed when rounding itself carries 2^96 - 1 up to 2^96.
        Big r = q;
        RoundHalfEven(r, f);
        if (r.Fits96()) {
            const u128 v = r.Low128();
            return Decimal::FromParts(negative && !r.IsZero(), static_cast<uint32_t>(v >> 64),
                                      static_cast<uint32_t>(v >> 32), static_cast<uint32_t>(v),
                                      scale - k);
        }
        // Only digits after the point may be dropped; once they are used up, the integer part is
        // too large.
        if (++k > scale) return std::nullopt;
        DivPow10(q, 1, f);
    }
}

u128 Coefficient(const Decimal& x) {
    return (u128(x.Hi()) << 64) | (u128(x.Mid()) << 32) | x.Lo();
}

// Needs v below 2^96 and a scale of 0 to 28: higher bits would be cut off silently, and the result
// of FromParts is dereferenced without a check.
Decimal FromCoefficient(u128 v, int scale, bool negative) {
    return *Decimal::FromParts(negative && v != 0, static_cast<uint32_t>(v >> 64),
                               static_cast<uint32_t>(v >> 32), static_cast<uint32_t>(v), scale);
}

// Compares the magnitudes of a and b.
int CompareMagnitude(const Decimal& a, const Decimal& b) {
    // Both are brought to the larger scale, so 1.5 (15, scale 1) becomes 150 and equals 1.50 (150,
    // scale 2).
    Big x = Big::FromCoefficient(a);
    Big y = Big::FromCoefficient(b);
    if (a.Scale() < b.Scale())
        x.MulPow10(b.Scale() - a.Scale());
    else
        y.MulPow10(a.Scale() - b.Scale());
    return Big::Compare(x, y);
}

// The signs come apart from the operands so that DecSub can flip the second one. For 1.5 + (-2.25)
// the aligned coefficients are 150 and 225; the signs differ and the second is larger, so 225 -
// 150 = 75 takes its sign: -0.75.
std::optional<Decimal> AddSigned(const Decimal& a, bool negA, const Decimal& b, bool negB) {
    const int scale = std::max(a.Scale(), b.Scale());
    Big x = Big::FromCoefficient(a);
    Big y = Big::FromCoefficient(b);
    x.MulPow10(scale - a.Scale());
    y.MulPow10(scale - b.Scale());
    if (negA == negB) {
        x.Add(y);
        return Finish(x, Frac::Zero, scale, negA);
    }
    if (Big::Compare(x, y) >= 0) {
        x.Sub(y);
        return Finish(x, Frac::Zero, scale, negA);
    }
    y.Sub(x);
    return Finish(y, Frac::Zero, scale, negB);
}

}  // namespace

Decimal::Decimal(int64_t value) {
    // Negating as unsigned is defined even for INT64_MIN, whose magnitude 2^63 has no int64_t
    // form.
    const uint64_t mag = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    lo_ = static_cast<uint32_t>(mag);
    mid_ = static_cast<uint32_t>(mag >> 32);
    negative_ = value < 0;
}

std::optional<Decimal> Decimal::FromParts(bool negative, uint32_t hi, uint32_t mid, uint32_t lo,
                                          int scale) {
    if (scale < 0 || scale > MaxScale) return std::nullopt;
    Decimal d;
    d.hi_ = hi;
    d.mid_ = mid;
    d.lo_ = lo;
    d.scale_ = static_cast<uint8_t>(scale);
    // Must follow the three coefficient parts, which decide whether the value is zero. A zero
    // carries no minus, as operator<=> looks at signs before magnitudes.
    d.negative_ = negative && !d.IsZero();
    return d;
}

// The value is digits * 10^exponent. The digits must be plain '0' to '9', which is not checked; an
// empty text counts as zero.
std::optional<Decimal> Decimal::FromDigits(std::string_view digits, int exponent, bool negative) {
    size_t first = digits.find_first_not_of('0');
    // The exponent bound also keeps the negation below within int.
    if (first == std::string_view::npos || exponent < -1000000000) return Decimal();
    digits.remove_prefix(first);
    // Trailing zeros only move the exponent; dropping them keeps the coefficient small.
    while (digits.size() > 1 && digits.back() == '0') {
        digits.remove_suffix(1);
        // Stops before the increment could overflow; a non-zero number with such an exponent is
        // far out of range anyway.
        if (exponent >= 1000000000) return std::nullopt;
        ++exponent;
    }
    // length + exponent is the number of digits before the point, zero or negative for a small
    // fraction.
    const int64_t length = static_cast<int64_t>(digits.size());
    if (length + exponent > 29) return std::nullopt;  // at least 10^29: beyond the range

    Frac f = Frac::Zero;
    int scale = 0;
    size_t keep = digits.size();
    if (exponent < 0) {
        scale = -exponent;
        if (scale > MaxScale) {
            // Digits below the 28th place are only needed to decide the rounding.
            const int64_t drop = int64_t(scale) - MaxScale;
            if (drop > length) return Decimal::FromParts(negative, 0, 0, 0, 0);  // below half
            // keep can be 0, and the first digit then decides alone: "6" with exponent -29 is
            // Above with q = 0, which Finish rounds up to 10^-28.
            keep = static_cast<size_t>(length - drop);
            const char firstDropped = digits[keep];
            const bool restZero =
                digits.find_first_not_of('0', keep + 1) == std::string_view::npos;
            if (firstDropped > '5' || (firstDropped == '5' && !restZero))
                f = Frac::Above;
            else if (firstDropped == '5')
                f = Frac::Half;
            else
                f = Frac::Below;  // the last digit is not '0', so something is dropped
            scale = MaxScale;
        }
    }
    // The checks above leave at most 57 digits here (29 before the point, 28 after), well within
    // Big.
    Big q;
    for (size_t i = 0; i < keep;) {
        const size_t c = std::min<size_t>(9, keep - i);
        uint32_t chunk = 0;
        for (size_t j = 0; j < c; ++j) chunk = chunk * 10 + static_cast<uint32_t>(digits[i + j] - '0');
        q.MulSmall(Pow10U32[c]);
        q.AddSmall(chunk);
        i += c;
    }
    if (exponent > 0) q.MulPow10(exponent);
    return Finish(q, f, scale, negative);
}

std::optional<Decimal> Decimal::FromDouble(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    if (value == 0) return Decimal();
    // Fifteen significant digits, as the variant conversion of a double keeps.
    char buf[48];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    const size_t e = text.find('e');
    if (e == std::string_view::npos) return std::nullopt;
    std::string digits;
    for (char c : text.substr(0, e))
        if (c != '.') digits += c;
    int exponent = 0;
    std::string_view expText = text.substr(e + 1);
    // std::from_chars accepts a minus but no plus sign.
    if (!expText.empty() && expText.front() == '+') expText.remove_prefix(1);
    std::from_chars(expText.data(), expText.data() + expText.size(), exponent);
    // The point was removed from behind the first digit, so the exponent drops by the count of the
    // others. 0.1 prints as 1.00000000000000e-01: fifteen digits with exponent -1 - 15 + 1 = -15,
    // which FromDigits strips to 1 and -1.
    return FromDigits(digits, exponent - static_cast<int>(digits.size()) + 1, negative);
}

Decimal Decimal::MaxValue() { return *FromParts(false, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0); }
Decimal Decimal::MinValue() { return *FromParts(true, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0); }

std::string Decimal::CoefficientDigits() const {
    u128 v = Coefficient(*this);
    // The loop below would give an empty text for zero.
    if (v == 0) return "0";
    char buf[40];
    char* p = buf + sizeof buf;
    // Split into 19-digit pieces so that most of the work is 64-bit division.
    while (v != 0) {
        const uint64_t piece = static_cast<uint64_t>(v % 10000000000000000000ull);
        v /= 10000000000000000000ull;
        uint64_t x = piece;
        // Digits are written backwards. While higher digits remain in v, the piece is filled to 19
        // places with zeros; the topmost piece stops at its first digit. So 10^19 + 5 gives
        // eighteen zeros and a 5, then the 1 in front.
        for (int i = 0; i < 19 && (x != 0 || v != 0); ++i) {
            *--p = static_cast<char>('0' + x % 10);
            x /= 10;
        }
    }
    return std::string(p, buf + sizeof buf);
}

double Decimal::ToDouble() const {
    if (IsZero()) return 0.0;
    // Goes through text such as "15e-1" so that only from_chars rounds; converting the coefficient
    // and dividing by a power of ten could round twice.
    std::string text = CoefficientDigits();
    text += "e-";
    text += std::to_string(scale_);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return negative_ ? -value : value;
}

std::optional<int64_t> Decimal::ToInt64Truncated() const {
    Big q = Big::FromCoefficient(*this);
    Frac f = Frac::Zero;
    // The discarded fraction in f is ignored, which cuts toward zero: -2.7 gives -2.
    DivPow10(q, scale_, f);
    if (q.n > 2) return std::nullopt;
    const uint64_t mag = static_cast<uint64_t>(q.Low128());
    if (IsNegative()) {
        // The negative side reaches one further: a magnitude of exactly 2^63 is INT64_MIN.
        if (mag > uint64_t(1) << 63) return std::nullopt;
        return static_cast<int64_t>(0 - mag);
    }
    if (mag > uint64_t(INT64_MAX)) return std::nullopt;
    return static_cast<int64_t>(mag);
}

Decimal Decimal::Negated() const {
    Decimal d = *this;
    d.negative_ = !negative_ && !IsZero();
    return d;
}

Decimal Decimal::Abs() const {
    Decimal d = *this;
    d.negative_ = false;
    return d;
}

Decimal Decimal::Normalized() const {
    u128 v = Coefficient(*this);
    int scale = scale_;
    // Stops at scale 0, so 1.500 becomes 1.5 but 100 stays 100; a zero of any scale ends at scale
    // 0.
    while (scale > 0 && v % 10 == 0) {
        v /= 10;
        --scale;
    }
    return FromCoefficient(v, scale, IsNegative());
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
    const bool na = a.IsNegative(), nb = b.IsNegative();
    if (na != nb) return na ? std::strong_ordering::less : std::strong_ordering::greater;
    int c = CompareMagnitude(a, b);
    // Among negative numbers the larger magnitude is the smaller value.
    if (na) c = -c;
    return c < 0 ? std::strong_ordering::less
                 : (c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
}

std::optional<Decimal> DecAdd(const Decimal& a, const Decimal& b) {
    return AddSigned(a, a.IsNegative(), b, b.IsNegative());
}

std::optional<Decimal> DecSub(const Decimal& a, const Decimal& b) {
    return AddSigned(a, a.IsNegative(), b, !b.IsNegative() && !b.IsZero());
}

std::optional<Decimal> DecMul(const Decimal& a, const Decimal& b) {
    const Big p = Big::Mul(Big::FromCoefficient(a), Big::FromCoefficient(b));
    // The product is exact at the summed scale, up to 56, so it is rounded just once.
    return Finish(p, Frac::Zero, a.Scale() + b.Scale(), a.IsNegative() != b.IsNegative());
}

std::optional<Decimal> DecDiv(const Decimal& a, const Decimal& b) {
    if (b.IsZero()) return std::nullopt;
    if (a.IsZero()) return Decimal();
    // The quotient with 28 places after the point, then as many of them as fit.
    Big q = Big::FromCoefficient(a);
    // The exponent lies between 0 and 56 because both scales are 0 to 28, so the integer quotient
    // has scale 28 whatever the operands' scales.
    q.MulPow10(Decimal::MaxScale + b.Scale() - a.Scale());
    const u128 divisor = Coefficient(b);
    const u128 rem = q.DivMod(divisor);
    Frac f = Frac::Zero;
    if (rem != 0) {
        // The remainder is below the 96-bit divisor, so doubling it cannot overflow. For 2 / 3 the
        // remainder is 2, and 4 > 3 gives Above: the last 6 becomes 7.
        const u128 twice = rem << 1;
        f = twice < divisor ? Frac::Below : (twice == divisor ? Frac::Half : Frac::Above);
    }
    const auto result = Finish(q, f, Decimal::MaxScale, a.IsNegative() != b.IsNegative());
    if (!result) return std::nullopt;
    // Removes the zeros that the fixed 28 places leave behind: 1 / 4 comes out as 0.25.
    return result->Normalized();
}

Decimal DecFix(const Decimal& a) {
    Big q = Big::FromCoefficient(a);
    Frac f = Frac::Zero;
    DivPow10(q, a.Scale(), f);
    // For -0.5 nothing is left of the coefficient, and FromCoefficient then drops the minus.
    return FromCoefficient(q.Low128(), 0, a.IsNegative());
}

Decimal DecInt(const Decimal& a) {
    Big q = Big::FromCoefficient(a);
    Frac f = Frac::Zero;
    DivPow10(q, a.Scale(), f);
    // The increment still fits: something was cut only if at least one digit went, so q is at most
    // a tenth of the largest coefficient. -2.5 gives -3.
    if (a.IsNegative() && f != Frac::Zero) q.AddSmall(1);  // a fraction was cut: one further down
    return FromCoefficient(q.Low128(), 0, a.IsNegative());
}

Decimal DecRound(const Decimal& a, int digits) {
    digits = std::clamp(digits, 0, Decimal::MaxScale);
    // The number keeps its own scale here; no zeros are appended to reach the requested digits.
    if (digits >= a.Scale()) return a;
    Big q = Big::FromCoefficient(a);
    Frac f = Frac::Zero;
    DivPow10(q, a.Scale() - digits, f);
    // 2.345 to two digits leaves 234 and Half, which stays 2.34; 2.355 leaves the odd 235 and
    // becomes 2.36.
    RoundHalfEven(q, f);
    return FromCoefficient(q.Low128(), digits, a.IsNegative());
}

}  // namespace platform
