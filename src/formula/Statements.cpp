/*
 * Splits statements at their "=" and keeps the table of variables. SplitExpectedValue and
 * AssignVariable return the part on the left and cut the statement passed in down to what is still
 * to be calculated. StoreVariable then takes the value from the state's RegInp, and GetVariable
 * reads it back by name. The table is filled from the front without gaps: an empty name marks the
 * end of the used entries, and both searching and adding depend on that.
 */
#include "formula/Statements.h"

#include "common/NumberStrings.h"
#include "common/Settings.h"
#include "common/TextHelpers.h"
#include "common/services/MainWindowServices.h"
#include "formula/CalcErrors.h"
#include "formula/ExpressionReducer.h"
#include "formula/FlatEvaluator.h"
#include "formula/Literals.h"
#include "formula/OperatorTokens.h"
#include "formula/Operators.h"
#include "platform/runtime/NumberText.h"

namespace {

const QString kErrorValue = QStringLiteral("?");
const QString kNamePrefix = QStringLiteral("(先頭([A-Z][漢字])[0-9])変数[");

// A lone "=" at the start and one at the end of a statement are ignored, each on its own, so
// that "=1+2", "1+2=" and "=1+2=" are plain expressions. The trailing one is found behind any
// blanks, which the formatted single-line box leaves after it ("1 + 2 = ").
void DropOuterEquals(QString& statement)
{
    if (statement.startsWith(u'='))
        statement.remove(0, 1);
    // The trimmed copy is used only when it ends in "="; otherwise the statement keeps its
    // trailing blanks.
    const QString kept = RTrimBlanks(statement);
    if (kept.endsWith(u'='))
        statement = kept.chopped(1);
}

// Makes "g.x", "global.x" and "x" the same table entry. Only one prefix is removed.
QString WithoutGlobalPrefix(const QString& name)
{
    if (name.startsWith(QStringLiteral("g.")))
        return name.mid(2);
    if (name.startsWith(QStringLiteral("global.")))
        return name.mid(7);
    return name;
}

// Rules 1 and 2 of variable names: the first character is no number or operator character,
// and the name holds no blank, operator, punctuation or operator token.
bool BreaksNameCharRules(const QString& name)
{
    return StartsWithSignedNumber(name.left(1)) != 0 || HasSymbolChar(name) != 0;
}

QString InvalidNameMessage(const QString& name)
{
    return kNamePrefix + name + QStringLiteral("]は無効です。");
}

}  // namespace

// For "3=1+2" it returns "3" and leaves "1+2" in the statement. For "x=1+2" the left side is no
// number, so it returns an empty text and the statement stays whole for AssignVariable; outer
// equals signs are dropped either way.
QString SplitExpectedValue(QString& statement)
{
    DropOuterEquals(statement);
    const int eq = int(statement.indexOf(u'='));
    if (eq < 0)
        return QString();
    const QString left = RemoveSpaces(statement.left(eq));
    // The empty test is needed because IsNumberLiteral also accepts an empty text.
    if (left.isEmpty() || IsNumberLiteral(left) == 0 || IsNumberStartChar(left.left(1)) == 0)
        return QString();
    statement = statement.mid(eq + 1);
    return left;
}

// Returns the variable name, an empty text when there is no assignment, or "?" with a message for
// a refused name. A compound assignment is rewritten as a plain one: "x+=2" returns "x" and leaves
// "x+2", and "g.x<<=2" returns "x" and leaves "x<<2".
QString AssignVariable(QString& statement, const QString& /*separator*/)
{
    DropOuterEquals(statement);
    const int eq = int(statement.indexOf(u'='));
    if (eq < 0)
        return QString();
    QString name = WithoutGlobalPrefix(ConvertWidth(RemoveSpaces(statement.left(eq)), 10, 0));

    QString op;
    static const QString oneChar = QStringLiteral("+-*/^\\#%");
    // The three-character operators are tested before the two-character ones, because "x<<<" also
    // ends in "<<" and would leave a "<" in the name.
    if (!name.isEmpty() && oneChar.contains(name.back()))
        op = name.right(1);
    else if (name.endsWith(QStringLiteral("<<<")) || name.endsWith(QStringLiteral(">>>")))
        op = name.right(3);
    else if (name.endsWith(QStringLiteral("<<")) || name.endsWith(QStringLiteral(">>"))
             || name.endsWith(QStringLiteral("&&")) || name.endsWith(QStringLiteral("||")))
        op = name.right(2);
    name.chop(op.size());

    QString result = name;
    if (IsOperatorWord(name) == 1 || IsReservedWord(name) == 1) {
        SetCalcError(kNamePrefix + name + QStringLiteral("]は予約語で無効です。"));
        result = kErrorValue;
    } else if (BreaksNameCharRules(name)) {
        SetCalcError(InvalidNameMessage(name));
        result = kErrorValue;
    }

    // Runs for a refused name too, so the caller must look at the returned "?" and not at the
    // statement.
    statement = statement.mid(eq + 1);
    if (!op.isEmpty())
        statement = name + op + statement;
    return result;
}

QString LeftOfEquals(const QString& text)
{
    // The position counts from 1, so 0 means no "=" and 1 means a leading one; in both cases the
    // whole text comes back. For "x=1" p is 2 and the result is "x".
    const int p = int(text.indexOf(u'=')) + 1;
    if (p <= 1)
        return text;
    return text.left(p - 1);
}

QString RightOfEquals(const QString& text)
{
    const int p = int(text.indexOf(u'=')) + 1;
    if (p <= 1)
        return text;
    // With p counted from 1, mid(p) starts just behind the "=": for "x=1" it gives "1".
    return text.mid(p);
}

// True means that the name was dealt with, either stored or refused with a message, so it is no
// proof of success. False comes back without a message, for example when RegInp is "?" or the
// table is full.
bool StoreVariable(QString& name, CalcState& state)
{
    name = TrimBlanks(name);
    if (HasBracket(name)) {
        // The drivers never pass such a name: AssignVariable refuses it first.
        if (IsBadBracketName(name) == 1) {
            SetCalcError(InvalidNameMessage(name));
            return true;
        }
        if (state.RegInp == kErrorValue)
            return false;
        for (int i = 0; i < VariableTableUsed; ++i) {
            const VarEntry& e = VariableTable[i];
            if ((e.Name == name || e.Name.isEmpty()) && e.Flag == 0) {
                SetCalcError(InvalidNameMessage(name));
                return true;
            }
        }
        return false;
    }
    if (state.RegInp == kErrorValue)
        return false;
    for (int i = 0; i < VariableTableUsed; ++i) {
        // An existing name is overwritten, and the first empty slot takes a new one. Since there
        // are no gaps, reaching an empty slot proves that the name is not further on.
        VarEntry& e = VariableTable[i];
        if (e.Name == name) {
            // NormalizeNumberText also trims RegInp itself and turns its leading "-." into "-0.".
            e.Value = NormalizeNumberText(state.RegInp);
            return true;
        }
        if (e.Name.isEmpty()) {
            e.Name = name;
            e.Value = NormalizeNumberText(state.RegInp);
            return true;
        }
    }
    return false;
}

// Looks up a name that may carry a sign. The caller's variable is changed as well: blanks, the
// sign and the global prefix are removed from it. An unknown name gives "?" with a message when
// report is set, otherwise the stripped name.
QString GetVariable(QString& name, bool report)
{
    name = TrimBlanks(name);
    bool negate = false;
    if (name.size() > 1 && name.startsWith(u'-')) {
        name.remove(0, 1);
        negate = true;
    } else if (name.size() > 1 && name.startsWith(u'+')) {
        name.remove(0, 1);
    }
    name = WithoutGlobalPrefix(name);
    for (int i = 0; i < VariableTableUsed; ++i) {
        const VarEntry& e = VariableTable[i];
        if (e.Name.isEmpty())
            break;
        if (e.Name == name) {
            if (!negate)
                return e.Value;
            // The value is negated as a number, since putting "-" in front of a stored "-5" would
            // give "--5". Decimals are negated as decimals and so do not pass through a double.
            const NumberValue v = TextToNumber(e.Value);
            if (v.IsDouble)
                return platform::CStrOf(-v.Dbl);
            return platform::CStrOf(v.Dec.Negated());
        }
    }
    if (report) {
        SetCalcError(QStringLiteral("変数[") + name + QStringLiteral("]は定義されていません。"));
        return kErrorValue;
    }
    return name;
}

void ClearVariables()
{
    // Only names and values are emptied; Flag keeps its setting.
    for (int i = 0; i < VariableTableUsed; ++i) {
        VariableTable[i].Name.clear();
        VariableTable[i].Value.clear();
    }
}

// Takes all entries out of the table and puts back those with a valid name, packed from the front.
// If the second of three names is refused, the third moves to index 1, which keeps the table free
// of gaps.
void ValidateVariables()
{
    struct Copy {
        QString Name, Value;
    };
    std::vector<Copy> copies;
    for (int i = 0; i < VariableTableUsed && !VariableTable[i].Name.isEmpty(); ++i) {
        copies.push_back({RemoveSpaces(VariableTable[i].Name), RemoveSpaces(VariableTable[i].Value)});
        VariableTable[i].Name.clear();
        VariableTable[i].Value.clear();
    }
    int next = 0;
    for (const Copy& c : copies) {
        // The converted name serves only the checks; the entry goes back under its own name
        // without spaces.
        const QString name = ConvertWidth(c.Name, 10, 0);
        if (BreaksNameCharRules(name) || IsOperatorWord(name) == 1 || IsReservedWord(name) == 1
            || HasBracket(name) == 1)
            continue;
        VariableTable[next].Name = c.Name;
        VariableTable[next].Value = c.Value;
        ++next;
    }
}

// Writes one "name = value" line for each variable, the form that AssignVariable can split again.
void ShowVariables()
{
    QString text;
    for (int i = 0; i < VariableTableUsed; ++i) {
        const VarEntry& e = VariableTable[i];
        if (!e.Name.isEmpty())
            text += e.Name + QStringLiteral(" = ") + e.Value + QStringLiteral("\r\n");
    }
    MainWindowHooks().SetTxtMValText(text);
    if (EditPosEnd != 0)
        MainWindowHooks().MoveCaretToEndMVal();
}
