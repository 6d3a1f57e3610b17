/*
 * Finds script keywords as whole words and tests numbers for parity. FindKeyword steps through the
 * hits of InStrCode and rejects those that belong to longer words or closing keywords; the text
 * form of IsEven parses its input and leaves the decision to the numeric form.
 */
#include "userfunc/ScriptSearch.h"

#include <cmath>

#include "common/TextHelpers.h"

namespace {

// The text at the 1-based position starts with `part`.
bool StartsAt(const QString& text, int32_t position, const QString& part)
{
    return position >= 1 && QStringView(text).mid(position - 1).startsWith(part);
}

}  // namespace

int32_t FindKeyword(int32_t start, const QString& text, const QString& keyword)
{
    int32_t p = start;
    for (;;) {
        const int32_t a = InStrCode(p, text, keyword);
        if (a == 0)
            return 0;
        p = a + 1;
        const qsizetype after = a - 1 + keyword.size();
        if (after < text.size() && text[after] != u'\r' && text[after] != u' ')
            continue;
        if (a > 1 && text[a - 2] != u'\n' && text[a - 2] != u' ')
            continue;
        // The keyword sits 4 characters into "end func", so a - 4 is where that phrase would
        // begin. The literals are lower case, so the text must be lower-cased beforehand.
        if (keyword == u"func" && a >= 5 && StartsAt(text, a - 4, QStringLiteral("end func")))
            continue;
        if (keyword == u"if" && a >= 5
            && (StartsAt(text, a - 4, QStringLiteral("end if"))
                || StartsAt(text, a - 4, QStringLiteral("elseif"))))
            continue;
        if (keyword == u"else" && StartsAt(text, a, QStringLiteral("elseif")))
            continue;
        return a;
    }
}

int16_t IsEven(double number)
{
    if (!std::isfinite(number))
        return 0;
    if (number == 0)
        return 1;
    if (number == 1)
        return 0;
    // The runtime's Mod rounds its operand to a whole number first (halves to even).
    const double whole = std::nearbyint(number);
    // Beyond this size the cast to long long could overflow, so such numbers count as not even.
    if (std::fabs(whole) > 9.2e18)
        return 0;
    return (static_cast<long long>(whole) % 2 == 0) ? 1 : 0;
}

int16_t IsEven(const QString& number)
{
    bool ok = false;
    const double value = TrimBlanks(number).toDouble(&ok);
    return ok ? IsEven(value) : int16_t(0);
}
