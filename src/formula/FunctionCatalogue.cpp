/*
 * Keeps the built-in function names and spreads them, joined by CR LF, into the word table and the
 * main window's function list. BuildFunctionList makes the joined text and FillCatalogueList
 * splits it, giving each name the same index in the table and in the list. FunctionDisplayName
 * searches the table but takes the number of valid entries from the list, so the two have to be
 * filled together before a lookup.
 */
#include "formula/FunctionCatalogue.h"

#include "common/TextHelpers.h"
#include "common/services/MainWindowServices.h"
#include "formula/ExpressionReducer.h"
#include "platform/runtime/FreshStart.h"

QString FunctionListText;
QString WordTable[WordTableSize];

// A fresh start puts these back as the program starts with them.
static const platform::FreshStart fresh(FunctionListText, WordTable);

namespace {
// FillCatalogueList stops after this entry.
constexpr int kLastFilledEntry = 1500;
}  // namespace

// The order is part of the contract: the name at position n of this table lands in WordTable entry
// n, counted from 1. The list is built on the first call and shared afterwards.
const QStringList& CatalogueNames()
{
    static const char16_t* const kNames[] = {
        // 1-10
        u"Sin", u"Cos", u"Tan", u"Log", u"Ln", u"And", u"Or", u"Xor",
        u"Xnor", u"Sin_Deg",
        // 11-20
        u"Sin_Rad", u"Sin_Grad", u"Cos_Deg", u"Cos_Rad", u"Cos_Grad",
        u"Tan_Deg", u"Tan_Rad", u"Tan_Grad", u"Mod", u"Not",
        // 21-30
        u"Power", u"Round", u"Fact", u"D", u"日", u"H", u"時間", u"M",
        u"分", u"S",
        // 31-40
        u"秒", u"Sum", u"Average", u"Abs", u"Max", u"Min", u"Pi", u"Sqr",
        u"Sqrt", u"Exp",
        // 41-50
        u"Count", u"Log10", u"Asin", u"Acos", u"Atan", u"BitNot",
        u"BitXnor", u"BitAnd", u"BitOr", u"BitXor",
        // 51-60
        u"BitRightS", u"BitRight", u"BitLeftS", u"BitLeft", u"nPr", u"nΠr",
        u"nCr", u"nHr", u"GCD", u"GCM",
        // 61-70
        u"LCM", u"SLN", u"SYD", u"IPmt", u"PPmt", u"Rate", u"FV",
        u"NPer", u"PV", u"Pmt",
        // 71-80
        u"最小公倍数", u"最大公約数", u"階乗", u"順列", u"重複順列", u"組合せ",
        u"重複組合せ", u"税込", u"消費税込", u"税抜",
        // 81-90
        u"消費税抜", u"円周率", u"π", u"ｻｲﾝ", u"正弦", u"ｺｻｲﾝ", u"余弦",
        u"ﾀﾝｼﾞｪﾝﾄ", u"正接", u"平方根",
        // 91-100
        u"√", u"絶対値", u"自然対数", u"合計", u"平均", u"最大値", u"最小値",
        u"個数", u"ｶｳﾝﾄ", u"対数",
        // 101-110
        u"常用対数", u"Atn", u"ｱｰｸﾀﾝｼﾞｪﾝﾄ", u"Int", u"Fix", u"Rnd", u"Rand",
        u"Sgn", u"Sec", u"Cosec",
        // 111-120
        u"Cotan", u"Arcsin", u"ｱｰｸｻｲﾝ", u"Arccos", u"ｱｰｸｺｻｲﾝ", u"Arcsec",
        u"Arccosec", u"Arccotan", u"Hsin", u"Sinh",
        // 121-130
        u"双曲線正弦", u"ﾊｲﾊﾟｰﾎﾞﾘｯｸｻｲﾝ", u"Hcos", u"Cosh", u"双曲線余弦",
        u"ﾊｲﾊﾟｰﾎﾞﾘｯｸｺｻｲﾝ", u"Htan", u"Tanh", u"双曲線正接", u"ﾊｲﾊﾟｰﾎﾞﾘｯｸﾀﾝｼﾞｪﾝﾄ",
        // 131-140
        u"Hsec", u"Hcosec", u"Hcotan", u"Harcsin", u"Asinh", u"双曲線ｱｰｸｻｲﾝ",
        u"双曲線逆正弦", u"Harccos", u"Acosh", u"双曲線ｱｰｸｺｻｲﾝ",
        // 141-148
        u"双曲線逆余弦", u"Harctan", u"Atanh", u"双曲線ｱｰｸﾀﾝｼﾞｪﾝﾄ", u"双曲線逆正接",
        u"Harcsec", u"Harccosec", u"Harccotan",
    };
    static const QStringList names = [] {
        QStringList list;
        for (const char16_t* name : kNames)
            list.append(QString::fromUtf16(name));
        return list;
    }();
    return names;
}

void BuildFunctionList()
{
    // The leading CR LF yields an empty first piece: "\r\nSin\r\nCos\r\n" splits into "", "Sin"
    // and "Cos", which puts Sin at entry 1.
    FunctionListText = kCrLf;
    for (const QString& name : CatalogueNames())
        FunctionListText += name + kCrLf;
    FillCatalogueList(ConvertOutputText(FunctionListText));
}

// Entries behind the last one written keep their old text. They are out of use because the item
// count of the list, which is cleared and refilled here, bounds the lookup.
void FillCatalogueList(const QString& text)
{
    MainWindowServices& window = MainWindowHooks();
    window.CboFunctionClear();
    qsizetype position = 0;
    // The limit lies below WordTableSize, so a long text cannot write past the table; names after
    // the limit are dropped.
    for (int i = 0; i <= kLastFilledEntry; ++i) {
        const qsizetype end = text.indexOf(kCrLf, position);
        if (end < 0)
            break;
        WordTable[i] = text.mid(position, end - position);
        window.CboFunctionAddItem(WordTable[i]);
        position = end + 2;
    }
}

QString FunctionDisplayName(QString& name)
{
    // The count is capped at the table size in case the list holds more items. An empty list gives
    // -1 and the loop does not run.
    const int last = std::min(MainWindowHooks().CboFunctionListCount(), WordTableSize) - 1;
    for (int i = 0; i <= last; ++i) {
        // The entry is converted for the comparison, not the name, so "bitand" finds "BitAnd" but
        // a name passed as "BITAND" finds nothing. The first match wins.
        if (name == ConvertWidth(WordTable[i], 10, 0)) {
            name = WordTable[i];
            break;
        }
    }
    return name;
}
