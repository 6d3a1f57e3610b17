/*
 * Connects the user-function scripts and the pattern table with the editor window, the debug pane
 * and the rest of the program. InstallUserFunctionServices fills the hooks through which other
 * code calls in. RunAutoRun and RunFromEditor prepare the source or the pane, then run
 * CallFunction with the entry register saved around it. UserFunMode decides whether the editor's
 * text belongs to PatternSource or UserFunSource, so it must still hold the old mode when that
 * text is taken over.
 */
#include "userfunc/ScriptServices.h"

#include <QStringList>

#include "common/TextHelpers.h"
#include "common/services/CalcState.h"
#include "common/services/MemoServices.h"
#include "common/services/UserFunctionServices.h"
#include "formula/CalcErrors.h"
#include "formula/ExpressionReducer.h"
#include "formula/FunctionCall.h"
#include "platform/runtime/CodePage.h"
#include "userfunc/Executor.h"
#include "userfunc/FunctionTable.h"
#include "userfunc/PatternMatch.h"
#include "userfunc/ScriptState.h"
#include "userfunc/ScriptVariables.h"
#include "userfunc/UserCall.h"
#include "userfunc/UserFunEditorServices.h"

namespace {

QString Skeleton(const QString& name)
{
    return QStringLiteral("Func ") + name + QStringLiteral("()") + kCrLf + QStringLiteral("  ") + kCrLf
        + QStringLiteral("End Func") + kCrLf + kCrLf;
}

// Drops the shown compile error line when a compile error is pending.
void DropPendingCompileErrorLine()
{
    if (CompileErr.Flag == 0)
        return;
    SetDebugPaneText(RemoveLastLine(DebugPaneText()));
    SetDebugPaneToolTip(QString());
}

}  // namespace

QString ArgTemplate(int16_t n)
{
    const int k = n <= 1 ? 1 : (n <= 5 ? n : 5);
    QStringList fields;
    for (int i = 0; i < k; ++i)
        fields.append(QStringLiteral("\"\""));
    return u'(' + fields.join(u',') + u')';
}

void OpenUserFunEditor(int16_t mode)
{
    UserFunEditorServices& editor = UserFunEditorHooks();
    if (UserFunEditorOpen == 1) {
        if (mode != UserFunMode) {
            // The old window is unloaded while UserFunMode still matches its text; changing the
            // mode first would let the closing editor store that text in the other source.
            // PlaceEditor comes last so that it finds the new mode set.
            UserFunctionHooks().UnloadUserFunEditor();
            UserFunMode = mode;
            editor.PlaceEditor();
        } else {
            editor.ShowEditorInFront();
        }
        return;
    }
    UserFunMode = mode;
    editor.PlaceEditor();
}

void OpenRichMemo()
{
    if (MemoOpen == 1)
        MemoHooks().ShowRichMemoInFront();
    else
        MemoHooks().PlaceRichMemo();
}

void ClearDebugErrorLine()
{
    if (CompileErr.Flag != 0)
        return;
    DropDebugLastLine();
}

void RunAutoRun(const QString& name)
{
    KeepVariablesView = 0;
    DropPendingCompileErrorLine();
    const QString key = name + QStringLiteral("999999");
    // The key is matched with a CR LF on both sides, so it cannot match inside a longer one.
    // Adding the key together with the skeleton keeps a second run from adding the skeleton again.
    if (!platform::LCase(CompiledKeyList).contains(kCrLf + platform::LCase(key) + kCrLf)) {
        CompiledKeyList = platform::LCase(CompiledKeyList + key + kCrLf);
        UserFunSource = Skeleton(QStringLiteral("AutoRun")) + UserFunSource;
    }
    const QString kept = CalcStates[0].RegInp;
    int32_t formulaIndex = 0;
    CallFunction(QString(), name, QStringLiteral(","), nullptr, &formulaIndex);
    CalcStates[0].RegInp = kept;
}

void RunFromEditor(QString& name, int32_t index, int16_t show)
{
    UserFunEditorServices& editor = UserFunEditorHooks();
    UserFunctionServices& messages = UserFunctionHooks();
    KeepVariablesView = 0;
    CurrentFunction = -1;
    QString arguments;
    if (index < 0) {
        bool inserted = false;
        const QString listed = platform::LCase(FunctionComboNames);
        for (const QString& skeleton : {name, QStringLiteral("AutoRun")}) {
            // Only names missing from the list are inserted. Each goes to the editor's start, so
            // when both are missing AutoRun ends up above the other.
            if (!listed.contains(kCrLf + platform::LCase(skeleton) + kCrLf)) {
                editor.InsertAtEditorStart(Skeleton(skeleton));
                inserted = true;
            }
        }
        if (inserted)
            editor.RunTimerCtrl(1, 1);
        name = QStringLiteral("Main");
    } else if (index < UserFunctionTableSize) {
        const UserFunEntry& entry = UserFunctionTable[index];
        name = entry.Name;
        const QString pane = messages.TxtUserFunMessageText();
        const int32_t caret = editor.PaneSelStart();
        const int32_t lineStart = LineStartOffset(LineNumberAt(caret, pane), pane);
        const QString line = LineAtOffset(caret, pane);
        // The caret moves to the end of its line so that the cut further down finds the CR LF
        // closing this line. With the caret on "f(1,2)" and "old" on the line below, the arguments
        // are 1,2 and the pane keeps only "f(1,2)" and its CR LF.
        editor.SetPaneSelStart(lineStart + int32_t(line.size()));
        if (line.contains(u'(') && line.contains(u')') && IsBadBracketName(line) == 0) {
            const qsizetype open = line.indexOf(u'(');
            const qsizetype close = line.indexOf(u')');
            if (close > open)
                arguments = line.mid(open + 1, close - open - 1);
        }
        // RunArguments holds one record per function run from the editor: its sort key, CR LF,
        // the arguments last used, CR LF; it starts as one CR LF.
        if (RunArguments.isEmpty())
            RunArguments = kCrLf;
        const QString key = kCrLf + entry.SortKey + kCrLf;
        const qsizetype at = RunArguments.indexOf(key);
        if (at >= 0) {
            const qsizetype from = at + key.size();
            const qsizetype end = RunArguments.indexOf(kCrLf, from);
            // Only the text between the key and the next CR LF is replaced: with new arguments 3,
            // the record f, CR LF, 1,2, CR LF becomes f, CR LF, 3, CR LF. The closing CR LF must
            // stay because it also opens the next record's key.
            RunArguments = RunArguments.left(from) + arguments + (end < 0 ? kCrLf : RunArguments.mid(end));
        } else {
            RunArguments += entry.SortKey + kCrLf + arguments + kCrLf;
        }
    }
    {
        const QString pane = messages.TxtUserFunMessageText();
        const qsizetype cut = pane.indexOf(kCrLf, editor.PaneSelStart());
        messages.SetTxtUserFunMessageText((cut < 0 ? pane : pane.left(cut)) + kCrLf);
    }
    const QString kept = CalcStates[0].RegInp;
    const QString result = CallFunction(arguments, name, QStringLiteral(","), nullptr, &CurrentFunction);
    CalcStates[0].RegInp = kept;
    if (show != 0) {
        editor.SetPaneSelStart(int32_t(messages.TxtUserFunMessageText().size()));
        // CurrentFunction was set to -1 before the call; if it is still -1, or a compile error is
        // pending, no result is printed.
        if (CurrentFunction != -1 && CompileErr.Flag == 0)
            RunDebugPrint(result, GlobalLocals(), CurrentFunction);
        editor.SetPaneSelStart(int32_t(messages.TxtUserFunMessageText().size()));
    }
}

bool TakeEditorText(QString& text)
{
    UserFunEditorServices& editor = UserFunEditorHooks();
    if (!editor.EditorFilled())
        return false;
    text = editor.EditorText();
    return true;
}

void StoreEditorText()
{
    QString text;
    if (!TakeEditorText(text))
        return;
    if (UserFunMode == 1)
        PatternSource = text;
    else
        UserFunSource = text;
}

void InstallUserFunctionServices()
{
    UserFunctionServices& hooks = UserFunctionHooks();
    hooks.CallUserFunction = [](const QString& arguments, const QString& name, const QString& separator,
                                void* locals, void* resultSlot) {
        // The hook passes both pointers untyped and the casts check nothing, so callers must hand
        // in a LocalTable and an int32_t.
        return CallUserFunction(arguments, name, separator, static_cast<LocalTable*>(locals),
                                static_cast<int32_t*>(resultSlot));
    };
    hooks.GetLocalVariable = [](const QString& name, bool report, void* locals) {
        QString n = name;
        return GetScriptVariable(n, report, static_cast<LocalTable*>(locals));
    };
    hooks.PatternMatch = [](const QString& input, int16_t mode) { PatternMatch(input, mode); };
    hooks.SourcesToSave = [](QString& functions, QString& patterns) {
        QString text;
        // Only the text of the current mode is replaced and the other keeps what the caller
        // passed. Unlike StoreEditorText, this leaves PatternSource and UserFunSource as they are.
        if (TakeEditorText(text))
            (UserFunMode == 1 ? patterns : functions) = text;
    };
    hooks.QuickSortValues = [](QStringList& values, int32_t first, int32_t last, int16_t kind) {
        QuickSortValues(values, first, last, kind);
    };
}
