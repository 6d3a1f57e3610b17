// The name normalisers: scope prefixes and function names of a formula are written the way the
// function catalogue shows them ("g.sin(1)" -> "G.Sin(1)"). A blank is put before every line,
// after every "." and "(" and around every word operator, so that a name that starts after one
// of them is found as " name("; the blanks are removed again at the end.
#include "common/TextHelpers.h"
#include "common/services/MainWindowServices.h"
#include "formula/BuiltinFunctions.h"
#include "formula/FunctionCatalogue.h"
#include "formula/OperatorTokens.h"

namespace {

// The word-operator tokens that get a blank on each side.
const QString* const kWordTokens[] = {&OperatorTokens.And, &OperatorTokens.Or,
                                      &OperatorTokens.Xor, &OperatorTokens.Xnor,
                                      &OperatorTokens.Eqv, &OperatorTokens.Imp,
                                      &OperatorTokens.Mod};

void PadWordTokens(QString& text)
{
    for (const QString* token : kWordTokens)
        if (!token->isEmpty())
            text.replace(*token, u' ' + *token + u' ');
}

void UnpadWordTokens(QString& text)
{
    for (const QString* token : kWordTokens)
        if (!token->isEmpty())
            text.replace(u' ' + *token + u' ', *token);
}

// Scope prefixes after a blank, in their display form.
void SpellScopePrefixes(QString& text)
{
    static const char16_t* const kPrefixes[][2] = {
        {u" global.", u" Global."}, {u" local.", u" Local."}, {u" user.", u" User."},
        {u" system.", u" System."}, {u" g.", u" G."},         {u" l.", u" L."},
        {u" u.", u" U."},           {u" s.", u" S."},
    };
    for (const auto& prefix : kPrefixes)
        text.replace(QString::fromUtf16(prefix[0]), QString::fromUtf16(prefix[1]));
}

// " name(" becomes " Name(" for every catalogue entry in use.
void SpellCatalogueNames(QString& text)
{
    const int last = std::min(MainWindowHooks().CboFunctionListCount(), WordTableSize) - 1;
    for (int i = 0; i <= last; ++i) {
        const QString& entry = WordTable[i];
        text.replace(u' ' + ConvertWidth(entry, 10, 0) + u'(', u' ' + entry + u'(');
    }
}

// The steps shared by both normalisers between putting the line blanks in and taking them out.
void SpellNames(QString& text)
{
    SpellScopePrefixes(text);
    text.replace(u'.', QStringLiteral(". "));
    text.replace(u'(', QStringLiteral("( "));
    SpellCatalogueNames(text);
    text.replace(QStringLiteral("( "), QStringLiteral("("));
}

}  // namespace

QString SpellNamesInLine(const QString& line)
{
    QString text = u' ' + line;
    PadWordTokens(text);
    SpellNames(text);
    text.remove(0, 1);
    UnpadWordTokens(text);
    text.replace(QStringLiteral(". "), QStringLiteral("."));
    return text;
}

QString SpellNamesInText(const QString& source)
{
    QString text = ConvertWidth(source, 10, 0);
    PadWordTokens(text);
    if (text.endsWith(kCrLf))
        text.chop(2);
    text = u' ' + text;
    text.replace(kCrLf, kCrLf + u' ');
    SpellNames(text);
    text.remove(0, 1);
    text.replace(kCrLf + u' ', kCrLf);
    text.replace(QStringLiteral(". "), QStringLiteral("."));
    UnpadWordTokens(text);
    return text;
}
