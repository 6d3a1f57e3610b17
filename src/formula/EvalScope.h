#pragma once
// The scope an expression is evaluated in: the global scope of the formula boxes, or the scope
// of a running user function. The evaluator only passes the scope on; the user functions give
// the locals handle and the result slot their meaning.
#include <QString>
#include <functional>

struct EvalScope {
    // The value of a bare variable name, with error reporting on or off. Empty: the global
    // variables table (GetVariable).
    std::function<QString(const QString& name, bool report)> Lookup;
    // The running function's locals list and result slot, handed on to CallFunction unchanged
    // (null in the global scope).
    void* Locals = nullptr;
    void* ResultSlot = nullptr;
    // True in the user-function scope: comparisons are tokenised while CompareEnabled is 1.
    bool UserFunction = false;
};

// The global scope of the formula boxes.
const EvalScope& GlobalScope();
// The scope of a running user function: names resolve through the user functions'
// GetLocalVariable with these locals.
EvalScope UserFunctionScope(void* locals, void* resultSlot);
