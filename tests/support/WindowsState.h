#pragma once
// The state of the formula calculator's windows as a new process has it: the main windows, the
// editing surface, the keypad, the faces, the dialogs and the rich-text memo. Forms a test left
// loaded are its own fixture's to unload (a main window saves into the test's folders as it
// goes); this puts back the globals, the face's services and the secondary windows that hold no
// files.
#include "dialogs/FacePopups.h"
#include "dialogs/FrmQXExEnv.h"
#include "editing/CompletionLists.h"
#include "editing/CompletionTables.h"
#include "editing/CompletionWindow.h"
#include "editing/FindReplace.h"
#include "editing/PopupMenus.h"
#include "editing/Snippets.h"
#include "face/engine/ButtonStyles.h"
#include "face/engine/FaceButton.h"
#include "face/engine/FaceDispatch.h"
#include "face/engine/FaceText.h"
#include "face/engine/FixedFace.h"
#include "face/engine/PanelServices.h"
#include "face/engine/PanelToggles.h"
#include "face/engine/SkinFaceDrops.h"
#include "face/engine/SkinFaceKeys.h"
#include "keypad/KeyMap.h"
#include "keypad/Keypad.h"
#include "mainwin/EditTarget.h"
#include "mainwin/EditorHistory.h"
#include "mainwin/HintWindow.h"
#include "mainwin/MainWindowState.h"
#include "mainwin/PopupPlacement.h"
#include "memo/C_RichEdit.h"
#include "memo/F_RichMemo.h"
#include "memo/MemoWndProc.h"
#include "platform/ui/Form.h"
#include "support/UserFunctionState.h"

// The face's services as the program starts with them, taken before any test runs.
struct FreshFaceTables {
    FacePanelServices panel = FacePanelHooks();
    FixedFaceServices fixedFace = FixedFaceHooks();
    SkinnedFaceBranches skinned = SkinnedBranches();
};
inline const FreshFaceTables kFreshFaceTables;

// The engines' state too.
inline void ResetWindowsState()
{
    ResetUserFunctionState();

    // Popups and lists a test may leave open: they hold no files.
    platform::Unload(FrmQXFillForm);
    platform::Unload(FrmQXPopUpForm);
    platform::Unload(QXClearForm);
    platform::Unload(QXMenuForm);
    platform::Unload(QXOprForm);
    platform::Unload(HintForm);
    platform::DestroyUnloadedForms();

    // The main windows.
    Fresh(CursorPos);
    TimerCtrlMode = 0;
    FormulaPaintFreeze = 0;
    Fresh(HintKey);
    MemoRow = 0;
    FaceReady = 0;
    FirstKeyFocus = 0;
    ResizeFallback = 0;
    KeyDownSeen = 0;
    RepeatLock = 0;
    FacePainted = 0;
    CsrBlinkPhase = 0;
    MainActive = 0;
    FindLoaded = 0;
    SettingsPage = 0;
    FaceRestyling = 0;
    MainUnloaded = 0;
    Fresh(HeldFrame);
    AppHelpFile.clear();

    // The editing surface.
    Fresh(CharCodeTable);
    CharCodeLast = 0;
    FillPrefix.clear();
    SavedPrefix.clear();
    Fresh(KeywordTable);
    LastKeyword = 0;
    FindOpen = 0;
    MatchSelected = 0;
    LastFindHit = 0;

    // The keypad.
    PercentDone = 0;
    PercentDivState = 0;
    BarLineBackward = 0;
    PopupArg = 0;
    DisplayCapacity = 50;
    DisplayFontSize = 22;
    MemFontSize = 13;
    ShownDisplayText = QStringLiteral("0.");
    Fresh(ShownMemText);
    JoinMode = 0;
    JoinLastText.clear();
    JoinLastLength = 0;
    Fresh(ClipHeads);
    Fresh(ClipFoots);
    Fresh(KeyMap1);
    Fresh(KeyMap2);

    // The faces.
    FacePanelHooks() = kFreshFaceTables.panel;
    FixedFaceHooks() = kFreshFaceTables.fixedFace;
    SkinnedBranches() = kFreshFaceTables.skinned;
    PiKeyLive = 0;
    CompletionFontName = QStringLiteral("ＭＳ Ｐゴシック");
    HoverPending = 0;
    Fresh(ButtonColors);
    ButtonFont.clear();
    BevelSizeClass = 0;
    Fresh(PanelBack);
    Fresh(PanelKeys);
    Fresh(MouseKey);
    Fresh(EchoKey);
    HoverColor = 0;
    ButtonFontMargin = 0;
    ButtonFontSpacer.clear();
    ButtonPressState = 0;
    MemHintShown = 0;
    Fresh(HintCursor);
    Fresh(DropTargets);
    DragOverFace = 0;
    Fresh(SavedBars);

    // The dialogs and the rich-text memo.
    PageScrollPos = 0;
    LastTextLength = 0;
    ShiftDown = 0;
    CtrlDown = 0;
    ColorMode = 0;
    MemoTextMode = 0;
}
