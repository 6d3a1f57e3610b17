// The register record, its undo copy and the keypad flags beside it; the join prelude that
// hands the keypad over from the formula line to the registers.
#include "common/BaseConversion.h"
#include "common/Settings.h"
#include "common/Startup.h"
#include "common/services/FaceServices.h"
#include "common/services/MainWindowServices.h"
#include "keypad/Keypad.h"
#include "keypad/KeypadInternal.h"
#include "keypad/UserAction.h"
#include "platform/runtime/FreshStart.h"
#include "platform/shell/Desktop.h"

int16_t PercentDone = 0;
int16_t PercentDivState = 0;
int16_t BarLineBackward = 0;
int16_t PopupArg = 0;
int16_t JoinMode = 0;
QString JoinLastText;
int32_t JoinLastLength = 0;

// A fresh start puts these back as the program starts with them.
static const platform::FreshStart fresh(PercentDone, PercentDivState, BarLineBackward, PopupArg,
    JoinMode, JoinLastText, JoinLastLength);

namespace {
int ActionDepth = 0;
bool UndoTakenInAction = false;
const platform::FreshStart freshAction(ActionDepth, UndoTakenInAction);
}  // namespace

UserAction::UserAction()
{
    if (ActionDepth++ == 0)
        UndoTakenInAction = false;
}

UserAction::~UserAction()
{
    if (--ActionDepth == 0)
        UndoTakenInAction = false;
}

CalcState& Live()
{
    return CalcStates[0];
}

// The undo copy holds the entry in decimal; converting the live entry there and back also
// normalises it to the base's widths. Within one user action (a key command, a paste, a pick)
// only the first call takes the copy, so that the copy is the state before the action and not
// an intermediate step of it (memory links and percent apply the operator again).
void SaveUndoState()
{
    if (ActionDepth > 0) {
        if (UndoTakenInAction)
            return;
        UndoTakenInAction = true;
    }
    CalcState& live = CalcStates[0];
    live.RegInp = BaseToDec(CalcMode, live.RegInp);
    CalcStates[1] = live;
    live.RegInp = DecToBase(CalcMode, live.RegInp);
}

void SwapCalcState(CalcState& a, CalcState& b)
{
    CalcState& live = CalcStates[0];
    live.RegInp = BaseToDec(CalcMode, live.RegInp);
    std::swap(a, b);
    live.RegInp = DecToBase(CalcMode, live.RegInp);
    if (CalcMode == ModeDec && live.OprMode > 5)
        live.OprMode = 0;
    UpdateDisplayStage();
    // The face lays itself out again and so redraws the display and the memory rows from the
    // restored record; the keypad's own display copy follows the record too.
    FaceHooks().ApplyBarVisibility(BarUp, BarDown, BarLeft, BarRight);
    RedisplayRegister();
    RefreshMemories();
}

bool JoinActive()
{
    return BarUp == 1 && FormulaJoin != 0 && (TextMode == 0 || TextMode == 1);
}

bool DirectInputActive()
{
    return DirectInput == 1 && BarUp == 1 && TextMode != 2 && TextMode != 3;
}

FormulaBoxAccess* JoinBox()
{
    if (TextMode != 0 && TextMode != 1)
        return nullptr;
    return MainWindowHooks().FormulaBox(TextMode);
}

void JoinPrelude(char variant)
{
    CalcState& s = Live();
    const bool extra = variant != 'B' || CalcMode == ModeDec;
    if (JoinActive() && extra && s.LastInpMode == QLatin1String("OPR")) {
        if (s.OprMode != 0)
            s.RegInp.clear();
        else
            MainWindowHooks().ResetJoinLine(1);
        if (variant == 'A' || variant == 'B')
            s.LastInpMode = QStringLiteral("NUM");
    }
    if (variant == 'C') {
        if (JoinActive() && JoinMode == 2)
            s.RegInp.clear();
        JoinMode = 0;
    }
}

namespace keypad_detail {

bool FixedFace()
{
    return NFaceFlag == 0;
}

void Blit(Area area)
{
    if (!FixedFace())
        return;
    auto blit = [](int origin, int top, int left, int height, int width) {
        FaceHooks().BlitToScreen(PanelOrigin[origin][0] + top, PanelOrigin[origin][1] + left,
                                 height, width);
    };
    switch (area) {
    case Area::DisplayStrip: blit(0, 4, 104, 33, 289); break;
    case Area::OperatorLamp: blit(0, 4, 68, 33, 33); break;
    case Area::MemoryPanel: blit(1, 9, 1, 178, 226); break;
    case Area::Keypad: blit(1, 8, 228, 180, 168); break;
    case Area::AngleLamps: blit(4, 244, 52, 62, 54); break;
    case Area::BaseKeys: blit(4, 192, 9, 228, 104); break;
    case Area::LinkCells: blit(3, 276, 65, 5 * 28, 41); break;
    }
}

void SetMessage(const QString& text)
{
    MainWindowHooks().SetTxtMessageText(text);
}

void SystemBeep()
{
    platform::shell::Beep();
}

void DrawIndicators(const QString& item, int16_t repaint)
{
    FaceHooks().DrawDisplayIndicators(CalcMode, item, repaint);
}

bool IsNum()
{
    return CalcStates[0].LastInpMode == QLatin1String("NUM");
}

bool IsOpr()
{
    return CalcStates[0].LastInpMode == QLatin1String("OPR");
}

}  // namespace keypad_detail
