#pragma once
// The 28-digit decimal number type used for all arithmetic outside exponent mode: a sign, an
// unsigned 96-bit coefficient and a scale from 0 to 28 (value = coefficient / 10^scale).
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Decimal {
public:
    static constexpr int MaxScale = 28;

    constexpr Decimal() = default;
    Decimal(int64_t value);  // NOLINT: implicit on purpose, integers are exact

    // Builds a value from raw parts; returns nullopt when scale is outside 0..28.
    static std::optional<Decimal> FromParts(bool negative, uint32_t hi, uint32_t mid, uint32_t lo,
                                            int scale);
    // A double converted the way the Windows variant conversion does it: rounded to 15
    // significant digits first. Fails for NaN, infinities and magnitudes beyond the range.
    static std::optional<Decimal> FromDouble(double value);

    // The value digits x 10^exponent (digits: ASCII '0'..'9', leading zeros allowed). Digits
    // beyond 28 places after the point, or beyond what the coefficient holds, are rounded to
    // nearest, ties to even; nullopt when the integer part does not fit.
    static std::optional<Decimal> FromDigits(std::string_view digits, int exponent, bool negative);

    static Decimal MaxValue();  // 79228162514264337593543950335
    static Decimal MinValue();  // -79228162514264337593543950335

    bool IsNegative() const { return negative_ && !IsZero(); }
    bool IsZero() const { return lo_ == 0 && mid_ == 0 && hi_ == 0; }
    int Scale() const { return scale_; }
    uint32_t Hi() const { return hi_; }
    uint32_t Mid() const { return mid_; }
    uint32_t Lo() const { return lo_; }

    // The coefficient in decimal digits, without sign or point ("0" for zero).
    std::string CoefficientDigits() const;

    // The nearest double.
    double ToDouble() const;
    // Whole part (truncated toward zero) as a 64-bit integer when it fits.
    std::optional<int64_t> ToInt64Truncated() const;

    Decimal Negated() const;
    Decimal Abs() const;

    // Removes trailing zeros of the fraction (1.50 -> 1.5); the value stays the same.
    Decimal Normalized() const;

    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);
    friend bool operator==(const Decimal& a, const Decimal& b) { return (a <=> b) == 0; }

private:
    uint32_t lo_ = 0, mid_ = 0, hi_ = 0;
    uint8_t scale_ = 0;
    bool negative_ = false;
};

// Arithmetic. The result is exact when it fits; otherwise fraction digits are dropped, rounding
// to nearest with ties to even, until the coefficient fits. nullopt when the integer part alone
// does not fit (overflow), and for division by zero.
std::optional<Decimal> DecAdd(const Decimal& a, const Decimal& b);
std::optional<Decimal> DecSub(const Decimal& a, const Decimal& b);
std::optional<Decimal> DecMul(const Decimal& a, const Decimal& b);
std::optional<Decimal> DecDiv(const Decimal& a, const Decimal& b);

// Whole-number parts: Fix truncates toward zero, Int rounds toward minus infinity.
Decimal DecFix(const Decimal& a);
Decimal DecInt(const Decimal& a);
// Rounds to `digits` fraction digits (0..28), halves to even.
Decimal DecRound(const Decimal& a, int digits);

}  // namespace platform
