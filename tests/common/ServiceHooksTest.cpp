/*
 * Checks the hooks through which one part of the program calls routines that another part
 * installs. A hook can be called at any time: without a routine it does nothing and gives its
 * default, and an exception ends inside it. The shared KeypadHooks and FormulaHooks are tested for
 * the defaults that callers see before anything is installed.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "common/services/FormulaServices.h"
#include "common/services/Hook.h"
#include "common/services/KeypadServices.h"

TEST(ServiceHooks, UnsetHookDoesNothingAndGivesDefault)
{
    Hook<int(int)> square;
    EXPECT_FALSE(square.IsSet());
    EXPECT_EQ(square(4), 0);
    square = [](int x) { return x * x; };
    EXPECT_EQ(square(4), 16);
    // A failing routine does not throw across the boundary.
    square = [](int) -> int { throw std::runtime_error("boom"); };
    // After the exception the caller gets the same 0 as from an empty hook.
    EXPECT_EQ(square(4), 0);

    KeypadHooks().AllClear(0);  // nothing installed: no effect
    // -1 differs from the 0 passed below, so the check proves that the routine ran.
    int cleared = -1;
    KeypadHooks().AllClear = [&](int16_t redraw) { cleared = redraw; };
    KeypadHooks().AllClear(0);
    EXPECT_EQ(cleared, 0);
}

TEST(ServiceHooks, OutputConversionPassesTextThroughByDefault)
{
    EXPECT_EQ(FormulaHooks().ConvertOutputText(QStringLiteral("ｶﾀ")), QStringLiteral("ｶﾀ"));
}

TEST(ServiceHooks, DefaultsBeforeTheServingSubsystemIsLinked)
{
    // Without a time routine both directions give the error text "?", not an empty result.
    EXPECT_EQ(FormulaHooks().ParseTimeValue(QStringLiteral("1h")), QStringLiteral("?"));
    EXPECT_EQ(FormulaHooks().FormatTimeValue(QStringLiteral("60")), QStringLiteral("?"));
    FormulaHooks().SetCalcError(QStringLiteral("x"));  // nothing installed: dropped
    EXPECT_EQ(KeypadHooks().ToDisplayText(QStringLiteral("1,234.")), QStringLiteral("1,234."));
    EXPECT_EQ(KeypadHooks().DisplayCapacity(), 50);
}

TEST(ServiceHooks, CheckedCallTellsAFailure)
{
    Hook<void(int)> step;
    EXPECT_TRUE(step.CallChecked(1));  // nothing installed counts as done
    int seen = 0;
    step = [&](int x) { seen = x; };
    EXPECT_TRUE(step.CallChecked(3));
    EXPECT_EQ(seen, 3);
    step = [](int) { throw std::runtime_error("layout failed"); };
    // A plain call would hide this exception; the false answer lets the caller react to it.
    EXPECT_FALSE(step.CallChecked(4));
}
