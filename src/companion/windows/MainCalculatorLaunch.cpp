/*
 * Builds the command line that carries the current value and the three memories to the main
 * program, finds that program's file and starts it. The texts are read from KeypadState[0] at the
 * moment of the launch.
 */
#include "companion/windows/MainCalculatorLaunch.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "companion/core/CompanionSettings.h"
#include "platform/shell/Desktop.h"

namespace companion {

namespace {

QString Sendable(const QString& text) { return IsSendableValue(text) ? text : QStringLiteral(" "); }

}  // namespace

bool IsSendableValue(const QString& text)
{
    // Digits are optional on both sides of the point: "", "-" and "5." match, "1e5" does not.
    static const QRegularExpression number(QStringLiteral("^-?[0-9]*(\\.[0-9]*)?$"));
    return text == u"?" || text == u" " || number.match(text).hasMatch();
}

QString MainCalculatorSwitches()
{
    if (EnvSettings.SendQx == 0)
        return QString();
    const KeypadStateRecord& s = KeypadState[0];
    const QString value = s.LastInpMode == u"OPR" ? s.RegMem : s.RegInp;
    return QStringLiteral("/VALUE=") + Sendable(value) + QStringLiteral("/MEMORY1=") +
           Sendable(s.MemReg[0]) + QStringLiteral("/MEMORY2=") + Sendable(s.MemReg[1]) +
           QStringLiteral("/MEMORY3=") + Sendable(s.MemReg[2]);
}

QStringList MainCalculatorArguments()
{
    const QString switches = MainCalculatorSwitches();
    if (switches.isEmpty())
        return {};
    // Split at the blanks of empty memories (keeping empty pieces): joined again by one blank
    // they give the switch text back unchanged, and no piece needs quotes.
    return switches.split(u' ');
}

QString MainCalculatorProgram()
{
    const QString beside = ProgramFolder_MI() + QStringLiteral("zolvecal");
    if (QFileInfo(beside).isFile())
        return beside;
    const QString buildTree = ProgramFolder_MI() + QStringLiteral("../zolvecal/zolvecal");
    if (QFileInfo(buildTree).isFile())
        return QFileInfo(buildTree).canonicalFilePath();
    // Neither file exists; the path is returned all the same, so the caller must not take it as
    // proof of a file.
    return beside;
}

void LaunchMainCalculator()
{
    platform::shell::StartProgram(MainCalculatorProgram(), MainCalculatorArguments());
}

}  // namespace companion
