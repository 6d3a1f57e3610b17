#include "editing/CompletionTables.h"

#include "common/BaseConversion.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/FreshStart.h"

QString CharCodeTable[CharCodeTableSize];
int32_t CharCodeLast = 0;

// A fresh start puts these back as the program starts with them.
static const platform::FreshStart fresh(CharCodeTable, CharCodeLast);

namespace {

// Whether the table was asked for (it is filled when its first entry is).
bool g_charCodesWanted = false;
const platform::FreshStart freshWanted(g_charCodesWanted);

// The code written in one of the four forms, without leading zeros.
QString CodeDigits(int form, int code)
{
    switch (form) {
    case 0:
        return QString::number(code);
    case 1:
        return QString::number(code, 16).toUpper();
    case 2:
        return QString::number(code, 8);
    default:
        return DecToBin(QString::number(code), 6, 20, 0);
    }
}

}  // namespace

void BuildCharCodeTable()
{
    static const char* const kPrefixes[] = {"@", "@&h", "@&o", "@&b"};
    int32_t i = 0;
    for (int form = 0; form < 4; ++form) {
        for (const auto [first, last] : {std::pair{32, 126}, std::pair{161, 223}}) {
            for (int code = first; code <= last; ++code) {
                CharCodeTable[i] = QLatin1String(kPrefixes[form]) + CodeDigits(form, code) + QLatin1Char('[') +
                                   platform::Chr(code) + QLatin1Char(']');
                ++i;
            }
        }
        if (form == 0)
            CharCodeLast = i - 1;
    }
}

void BuildCharCodeTableWhenRead()
{
    g_charCodesWanted = true;
}

void CharCodeTableReady()
{
    if (g_charCodesWanted && CharCodeTable[0].isEmpty())
        BuildCharCodeTable();
}
