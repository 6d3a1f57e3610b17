// The service hook tables and the shared state of later subsystems that the start-up touches.
#include "common/services/CalcState.h"
#include "common/services/FormulaServices.h"
#include "common/services/KeypadServices.h"
#include "common/services/UserFunctionServices.h"

CalcState CalcStates[4];

int16_t EntryRestart = 0;
int16_t EntryConverting = 0;
int32_t DisplayColor = 0;

QString UserFunSource;
QString PatternSource;

KeypadServices& KeypadHooks()
{
    static KeypadServices hooks = [] {
        KeypadServices h;
        h.ToDisplayText = [](const QString& text) { return text; };
        h.DisplayCapacity = [] { return int16_t(50); };
        return h;
    }();
    return hooks;
}

FormulaServices& FormulaHooks()
{
    static FormulaServices hooks = [] {
        FormulaServices h;
        h.ConvertOutputText = [](const QString& text) { return text; };
        h.ParseTimeValue = [](const QString&) { return QStringLiteral("?"); };
        h.FormatTimeValue = [](const QString&) { return QStringLiteral("?"); };
        return h;
    }();
    return hooks;
}

UserFunctionServices& UserFunctionHooks()
{
    static UserFunctionServices hooks;
    return hooks;
}
