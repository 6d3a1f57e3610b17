#include "common/CommandLine.h"

bool IsValueStartChar(const QString& ch)
{
    if (ch.size() != 1)
        return false;
    const QChar c = ch[0];
    return (c >= u'0' && c <= u'9') || c == u'.' || c == u'(';
}
