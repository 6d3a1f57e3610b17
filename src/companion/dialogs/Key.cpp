/*
 * Edits the companion's two key tables on a working copy and keeps the list, the slot boxes and
 * the conflict message in step with it. Form_Load takes the copy, selecting a line shows its keys,
 * and changes from the boxes or from a captured key pass through ApplySlotControls, which reads
 * both slots, rewrites the line and checks for conflicts. KeyEdited and applying_ separate the
 * user's changes from those the code makes to the same controls. CmdOK_Click alone writes the copy
 * back to the tables in force.
 */
#include "companion/dialogs/Key.h"

#include "common/TextHelpers.h"
#include "companion/core/CompanionSettings.h"
#include "companion/core/FormulaEvaluator.h"
#include "companion/dialogs/DialogPlacement.h"
#include "companion/dialogs/Help.h"
#include "companion/dialogs/SelectFile.h"
#include "companion/windows/MainWindowLifecycle.h"
#include "companion/windows/ZolveCalc.h"
#include "platform/runtime/FreshStart.h"
#include "platform/ui/KeyCodes.h"

namespace companion {

// Both tables are indexed by command number, not by list position; CommandOrder turns a position
// into a command and CommandPosition turns it back.
KeySlots KeyAssignEditA;
KeySlots KeyAssignEditB;
int16_t KeyDialogMode = 0;

// A fresh start puts these back as the program starts with them.
static const platform::FreshStart fresh(KeyAssignEditA, KeyAssignEditB, KeyDialogMode);
platform::FormRef<Key> KeyForm;

namespace {

// A ColorRef holds red in its low byte and blue in its high one, so 0x0000FF is red and 0xFF0000
// is blue.
constexpr platform::ColorRef kBlack = 0x000000;
constexpr platform::ColorRef kRed = 0x0000FF;
constexpr platform::ColorRef kBlue = 0xFF0000;

// First and Last are list positions, both inclusive.
struct Group {
    const char16_t* Name;
    int First;
    int Last;
};
// The ranges follow each other without gap or overlap from 0 to 68, so each list position belongs
// to exactly one group. Moving a command to another group in the list order means changing the
// bounds here too.
constexpr Group kGroups[] = {
    {u"入力", 0, 15},       {u"演算子", 16, 24}, {u"編集", 25, 31},   {u"ﾒﾆｭｰﾎﾞｯｸｽ", 32, 36},
    {u"移動", 37, 43},      {u"メモリ", 44, 55}, {u"その他", 56, 68},
};

// These 35 names, then F1 to F12 and T0 to T9 from Form_Load, make the 57 entries of KeyNames; a
// name added here needs a larger array there.
constexpr const char16_t* kKeyNames[] = {
    u"No",    u"Enter", u"Tab",    u"↑",      u"↓",     u"←",     u"→",        u"Home",
    u"Esc",   u"End",   u"Ins",    u"Del",    u"BackSpace", u"Shift", u"Ctrl", u"Alt",
    u"NumLock", u"PageDown", u"PageUp", u"Space", u"^",   u"\\",    u"Cma",      u"TCma",
    u"Mul",   u"TMul",  u"Add",    u"TAdd",   u"Sub",   u"TSub",  u"Dec",      u"TDec",
    u"Div",   u"TDiv",  u"TEqu",
};

// Two empty slots, with modifiers and code both 0, do not count as the same key; otherwise all
// commands without a key would conflict with each other.
bool SameKey(const KeyAssign& a, const KeyAssign& b)
{
    return a.Shift == b.Shift && a.KeyCode == b.KeyCode && !(a.Shift == 0 && a.KeyCode == 0);
}

}  // namespace

// Position 20 lies in 16 to 24 and gives the second group's name; a position outside 0 to 68, such
// as -1 for no selection, gives an empty string.
QString GroupOfPosition(int position)
{
    for (const Group& group : kGroups) {
        if (position >= group.First && position <= group.Last)
            return QString::fromUtf16(group.Name);
    }
    return QString();
}

int FirstPositionOfGroup(const QString& name)
{
    for (const Group& group : kGroups) {
        // The whole name must match, so a partly typed group name gives -1 and CboFun_Click leaves
        // the selection alone.
        if (name == QStringView(group.Name))
            return group.First;
    }
    return -1;
}

Key::Key() : Form(QStringLiteral("Key"))
{
    SetCaption(QStringLiteral("キーカスタマイズ"));
    SetBorderStyle(platform::BorderSizableToolWindow);
    SetShowInTaskbar(false);
    SetFontName(QStringLiteral("ＭＳ 明朝"));
    SetFontSize(12);
    LayOutControls();
    // These four show the list and the names at 12 points, unlike the controls that LayOutControls
    // sets to 9.
    for (platform::UiObject* big : {static_cast<platform::UiObject*>(&ListFun),
                                    static_cast<platform::UiObject*>(&CboFun),
                                    static_cast<platform::UiObject*>(&CboKey[0]),
                                    static_cast<platform::UiObject*>(&CboKey[1])})
        big->SetFontSize(12);
    UseDialogFont(*this);

    Load.Bind(this, &Key::Form_Load);
    Activate.Bind(this, &Key::Form_Activate);
    Resize.Bind(this, &Key::Form_Resize);
    QueryUnload.Bind(this, &Key::Form_QueryUnload);
    ListFun.Click.Bind(this, &Key::ListFun_Click);
    ListFun.DblClick.Bind(this, &Key::ListFun_DblClick);
    CboFun.Click.Bind(this, &Key::CboFun_Click);
    CboFun.KeyDown.Bind(this, &Key::CboFun_KeyDown);
    CboFun.GotFocus.Bind(this, &Key::CboFun_GotFocus);
    CboFun.LostFocus.Bind(this, &Key::CboFun_LostFocus);
    CboKey.Bind(&platform::ComboBox::GotFocus, this, &Key::CboKey_GotFocus);
    CboKey.Bind(&platform::ComboBox::LostFocus, this, &Key::CboKey_LostFocus);
    CboKey.Bind(&platform::ComboBox::Click, this, &Key::CboKey_Click);
    CboKey.Bind(&platform::ComboBox::KeyDown, this, &Key::CboKey_KeyDown);
    ChkShift.Bind(&platform::CheckBox::GotFocus, this, &Key::ChkShift_GotFocus);
    ChkCtrl.Bind(&platform::CheckBox::GotFocus, this, &Key::ChkCtrl_GotFocus);
    ChkAlt.Bind(&platform::CheckBox::GotFocus, this, &Key::ChkAlt_GotFocus);
    ChkShift.Bind(&platform::CheckBox::Click, this, &Key::ChkShift_Click);
    ChkCtrl.Bind(&platform::CheckBox::Click, this, &Key::ChkCtrl_Click);
    ChkAlt.Bind(&platform::CheckBox::Click, this, &Key::ChkAlt_Click);
    CmdGetKey.Bind(&platform::CommandButton::Click, this, &Key::CmdGetKey_Click);
    GetKey.GotFocus.Bind(this, &Key::GetKey_GotFocus);
    GetKey.LostFocus.Bind(this, &Key::GetKey_LostFocus);
    GetKey.KeyDown.Bind(this, &Key::GetKey_KeyDown);
    Message.GotFocus.Bind(this, &Key::Message_GotFocus);
    CmdJump.Click.Bind(this, &Key::CmdJump_Click);
    CmdFirst.Click.Bind(this, &Key::CmdFirst_Click);
    CmdLoad.Click.Bind(this, &Key::CmdLoad_Click);
    CmdSave.Click.Bind(this, &Key::CmdSave_Click);
    CmdOK.Click.Bind(this, &Key::CmdOK_Click);
    CmdCancel.Click.Bind(this, &Key::CmdCancel_Click);
}

// Sets captions, containers and starting places. Form_Resize later moves and stretches most of
// these controls but reads some of the values set here, such as the 60 left margin of the search
// button and the left edge of the Shift boxes.
void Key::LayOutControls()
{
    // Buttons, boxes, labels and the message stay at 9 points.
    const auto small = [](platform::UiObject& control) { control.SetFontSize(9); };
    struct Top {
        platform::CommandButton* Button;
        const char16_t* Caption;
        double Left;
        double Width;
    };
    const Top row[] = {
        {&CmdOK, u"&OK", 0, 780},          {&CmdCancel, u"ｷｬﾝｾﾙ", 810, 780},
        {&CmdFirst, u"初期化", 1620, 780}, {&CmdLoad, u"読込む(&L)", 2430, 1035},
        {&CmdSave, u"書込む(&S)", 3495, 1035},
    };
    for (const Top& t : row) {
        t.Button->SetCaption(QString::fromUtf16(t.Caption));
        t.Button->Move(t.Left, 0, t.Width, 345);
        small(*t.Button);
    }
    CmdJump.SetCaption(QStringLiteral("ｼﾞｬﾝﾌﾟ(&J)"));
    CmdJump.Move(4680, 0, 1080, 345);
    // Hidden until CheckKeyConflict finds another command to jump to.
    CmdJump.SetVisible(false);
    small(CmdJump);
    // The capture target: small and out of the way, beside the buttons.
    GetKey.Move(4560 - 300, 60, 255, 225);
    // Kept out of the tab order because it takes key presses as input; CmdGetKey_Click gives it
    // the focus.
    GetKey.SetTabStop(false);
    Message.Move(60, 420, 5700, 330);
    Message.SetLocked(true);
    small(Message);
    ListFun.Move(60, 810, 5700, 1500);
    // The array's three buttons have different parents: this one belongs to the form, the other
    // two to the frames in the loop below.
    CmdGetKey[2].SetContainer(this);
    CmdGetKey[2].SetCaption(QStringLiteral("キー検索開始(&F)"));
    CmdGetKey[2].Move(60, 2400, 1870, 345);
    small(CmdGetKey[2]);
    CboFun.Move(2000, 2400, 3760, 360);
    // Locked while it lacks the focus; the GotFocus and LostFocus handlers switch this, and the
    // two CboKey boxes work the same way.
    CboFun.SetLocked(true);

    platform::Label* labels[] = {&Label1, &Label2};
    const char16_t* labelCaptions[] = {u"ｱｻｲﾝA", u"ｱｻｲﾝB"};
    const char16_t* getCaptions[] = {u"キー情報取得開始(&A)", u"キー情報取得開始(&B)"};
    for (int i = 0; i < 2; ++i) {
        platform::Frame& frame = FraAssign[i];
        frame.SetCaption(QString());
        frame.Move(i == 0 ? 0 : 2960, 2850, 2950, 1500);
        labels[i]->SetCaption(QString::fromUtf16(labelCaptions[i]));
        labels[i]->Move(130, 90, 1200, 255);
        small(*labels[i]);
        CmdGetKey[i].SetContainer(&frame);
        CmdGetKey[i].SetCaption(QString::fromUtf16(getCaptions[i]));
        CmdGetKey[i].Move(130, 375, 2680, 345);
        small(CmdGetKey[i]);
        // The box and check box arrays are declared with frame 0 as parent, so element 1 must be
        // moved into frame 1 here, before Move places it relative to its frame.
        CboKey[i].SetContainer(&frame);
        CboKey[i].Move(130, 765, 2680, 360);
        CboKey[i].SetLocked(true);
        ChkShift[i].SetContainer(&frame);
        ChkCtrl[i].SetContainer(&frame);
        ChkAlt[i].SetContainer(&frame);
        ChkShift[i].SetCaption(QStringLiteral("Shift"));
        ChkCtrl[i].SetCaption(QStringLiteral("Ctrl"));
        ChkAlt[i].SetCaption(QStringLiteral("Alt"));
        ChkShift[i].Move(130, 1170, 780, 255);
        ChkCtrl[i].Move(1130, 1170, 780, 255);
        ChkAlt[i].Move(2030, 1170, 780, 255);
        small(ChkShift[i]);
        small(ChkCtrl[i]);
        small(ChkAlt[i]);
    }
}

// ---------------------------------------------------------------------------------------------
// Lifecycle.

void Key::Form_Load()
{
    LoadKeptSize(*this);
    if (ZolveCalc* main = MainWindow())
        PlaceDialog(*main, *this);
    // The copy is taken at each load, so edits left behind by a cancelled dialog are overwritten
    // and Cancel has nothing to undo.
    KeyAssignEditA = KeyAssignA;
    KeyAssignEditB = KeyAssignB;
    // Must run before the list is built, since ListLine and SelectedCommand read CommandOrder and
    // CommandNames.
    GetCommandList(0, CommandOrder, CommandNames);
    int n = 0;
    for (const char16_t* name : kKeyNames)
        KeyNames[n++] = QString::fromUtf16(name);
    for (int f = 1; f <= 12; ++f)
        KeyNames[n++] = QStringLiteral("F") + QString::number(f);
    for (int t = 0; t <= 9; ++t)
        KeyNames[n++] = QStringLiteral("T") + QString::number(t);
    for (int i = 0; i < 2; ++i) {
        for (const QString& name : KeyNames)
            CboKey[i].AddItem(name);
    }
    for (const Group& group : kGroups)
        CboFun.AddItem(QString::fromUtf16(group.Name));
}

// Rebuilds the list on each activation, so changes made to the working copy while another window
// was in front, such as a key set read in SelectFile, become visible. The selection returns to the
// first line.
void Key::Form_Activate()
{
    NoteDialogActivated();
    RebuildList();
    SelectAsClick(ListFun, 0);
    CboFun.SetListIndex(0);
    ApplySlotControls();
}

// Lays out from the bottom up: the frames stand on the lower edge, the search row stands above
// them and the list takes the remaining height. The order of the steps matters, because later
// places are computed from controls already moved.
void Key::Form_Resize()
{
    if (!KeepMinimumSize(*this, 5926, 4000))
        return;
    const double sw = ScaleWidth();
    const double sh = ScaleHeight();
    const int32_t w = int32_t(sw);
    CmdJump.SetLeft(sw - CmdJump.Width() - 82);
    GetKey.SetLeft(CmdJump.Left() - GetKey.Width() - 60);
    Message.SetWidth(std::max(0.0, sw - 120));
    ListFun.SetWidth(std::max(0.0, sw - 120));
    CmdGetKey[2].SetWidth(std::max(0, w / 3 - 100));
    // With an inside width of 6000 the search button is 1900 wide, this box starts at 60 + 1900 +
    // 36 = 1996 and is 6000 - 1900 - 156 = 3944 wide. It ends at 5940, in line with the list's
    // right edge.
    CboFun.SetLeft(CmdGetKey[2].Left() + (w / 3 - 100) + 36);
    CboFun.SetWidth(std::max(0.0, sw - CmdGetKey[2].Width() - 156));
    FraAssign[0].SetLeft(0);
    FraAssign[1].SetLeft(w / 2 + 10);
    for (int i = 0; i < 2; ++i) {
        FraAssign[i].SetWidth(std::max(0, w / 2 - 10));
        CmdGetKey[i].SetWidth(std::max(0, w / 2 - 270));
        CboKey[i].SetWidth(std::max(0, w / 2 - 270));
        ChkAlt[i].SetLeft((w / 2 - 270) - ChkAlt[i].Width() - 10);
        // Halfway between the Shift and Alt boxes, so Alt must be placed first. At width 6000, Alt
        // stands at 2730 - 780 - 10 = 1940 and Ctrl at (1940 + 130) / 2 = 1035.
        ChkCtrl[i].SetLeft(int32_t(ChkAlt[i].Left() + ChkShift[i].Left()) / 2);
        FraAssign[i].SetTop(sh - FraAssign[i].Height() - 10);
    }
    CmdGetKey[2].SetTop(FraAssign[0].Top() - CmdGetKey[2].Height() - 88);
    CboFun.SetTop(FraAssign[1].Top() - CboFun.Height() - 88);
    ListFun.SetHeight(std::max(0.0, CmdGetKey[2].Top() - ListFun.Top() - 60));
}

// Runs for OK and Cancel as well, since both unload the form; SelectFile is closed along with the
// dialog whose working copy it serves.
void Key::Form_QueryUnload(int16_t&, int16_t)
{
    SaveKeptSize(*this);
    platform::Unload(SelectFileForm);
}

// ---------------------------------------------------------------------------------------------
// The list.

QString Key::ListLine(int position) const
{
    if (position < 0 || position >= CommandCount)
        return QString();
    return CommandListLine(position, CommandOrder[position], CommandNames[position], KeyAssignEditA,
                           KeyAssignEditB);
}

void Key::RebuildList()
{
    ListFun.Clear();
    for (int p = 0; p < CommandCount; ++p)
        ListFun.AddItem(ListLine(p));
}

int Key::SelectedCommand() const
{
    const int position = ListFun.ListIndex();
    return position >= 0 && position < CommandCount ? CommandOrder[position] : -1;
}

// A command that is not in the list gives 0, the same as the command on the first line, so callers
// cannot tell the two apart.
int Key::CommandPosition(int command) const
{
    for (int p = 0; p < CommandCount; ++p) {
        if (CommandOrder[p] == command)
            return p;
    }
    return 0;
}

void Key::ListFun_Click()
{
    const int position = ListFun.ListIndex();
    const int command = SelectedCommand();
    if (command < 0)
        return;
    CboFun.SetText(GroupOfPosition(position));
    // Cleared before the boxes are filled: their Click handlers call ApplySlotControls, which
    // would otherwise read half-updated boxes back into the newly selected command.
    KeyEdited = 0;
    ShowCommandKeys(command);
    CheckKeyConflict(command);
}

// Takes the selected command back to its keys in force, dropping the edits made to it since
// loading; other commands keep theirs.
void Key::ListFun_DblClick()
{
    const int command = SelectedCommand();
    if (command < 0)
        return;
    KeyAssignEditA[command] = KeyAssignA[command];
    KeyAssignEditB[command] = KeyAssignB[command];
    KeyEdited = 0;
    ShowCommandKeys(command);
    CheckKeyConflict(command);
    // Set again so that ApplySlotControls does not return early and the list line is rewritten
    // with the restored keys.
    KeyEdited = 1;
    ApplySlotControls();
}

void Key::ShowCommandKeys(int command)
{
    const KeyAssign* keys[] = {&KeyAssignEditA[command], &KeyAssignEditB[command]};
    for (int i = 0; i < 2; ++i) {
        const KeyAssign& key = *keys[i];
        // Modifier bits are 1 for Shift, 2 for Ctrl and 4 for Alt, so a Shift value of 5 ticks
        // Shift and Alt.
        ChkShift[i].SetValue((key.Shift & 1) != 0 ? 1 : 0);
        ChkCtrl[i].SetValue((key.Shift & 2) != 0 ? 1 : 0);
        ChkAlt[i].SetValue((key.Shift & 4) != 0 ? 1 : 0);
        CboKey[i].SetText(KeyCodeName(key.KeyCode));
    }
}

// Stores one slot's boxes in the working copy and writes the result back to the boxes. It changes
// check boxes on the way, so it relies on its caller having set applying_.
void Key::ReadSlotControls(int command, int slot)
{
    KeyAssign& key = slot == 0 ? KeyAssignEditA[command] : KeyAssignEditB[command];
    const int16_t s = int16_t((ChkShift[slot].Value() != 0 ? 1 : 0) +
                              (ChkCtrl[slot].Value() != 0 ? 2 : 0) +
                              (ChkAlt[slot].Value() != 0 ? 4 : 0));
    key.KeyCode = ParseKeyName(CboKey[slot].Text());
    // A modifier used as the key itself also gets its own bit, so that the stored key and the
    // boxes agree. With Vk::Control as the code and only Shift ticked, s is 1 and the stored value
    // is 1 | 2 = 3.
    switch (key.KeyCode) {
    case platform::Vk::Shift:
        key.Shift = int16_t(s | 1);
        ChkShift[slot].SetValue(1);
        break;
    case platform::Vk::Control:
        key.Shift = int16_t(s | 2);
        ChkCtrl[slot].SetValue(1);
        break;
    case platform::Vk::Menu:
        key.Shift = int16_t(s | 4);
        ChkAlt[slot].SetValue(1);
        break;
    case 0:
        // An empty slot is stored as 0 and 0 whatever boxes are ticked, the form that SameKey
        // leaves out of conflicts.
        key.Shift = 0;
        break;
    default:
        key.Shift = s;
        break;
    }
    // Replaces what was typed with the name of the code that was understood from it.
    CboKey[slot].SetText(KeyCodeName(key.KeyCode));
}

void Key::ApplySlotControls()
{
    // The boxes that this sets raise their Click again; that round changes nothing.
    if (KeyEdited == 0 || applying_)
        return;
    const int position = ListFun.ListIndex();
    const int command = SelectedCommand();
    if (command < 0)
        return;
    applying_ = true;
    ReadSlotControls(command, 0);
    ReadSlotControls(command, 1);
    // Replaces the one changed line in place; RebuildList would clear the list and lose the
    // selection.
    ListFun.SetList(position, ListLine(position));
    CheckKeyConflict(command);
    applying_ = false;
}

// Compares both slots of this command with both slots of every other one and reports the first
// match. The scan runs by command number, so a lower-numbered rival, which makes this command's
// key ineffective, is found before a higher-numbered one that merely conflicts.
void Key::CheckKeyConflict(int command)
{
    const KeyAssign& a = KeyAssignEditA[command];
    const KeyAssign& b = KeyAssignEditB[command];
    int other = -1;
    for (int i = 0; i < CommandCount && other < 0; ++i) {
        if (i == command)
            continue;
        const KeyAssign& oa = KeyAssignEditA[i];
        const KeyAssign& ob = KeyAssignEditB[i];
        if (SameKey(oa, a) || SameKey(oa, b) || SameKey(ob, a) || SameKey(ob, b))
            other = i;
    }
    if (other < 0) {
        JumpTarget = 0;
        CmdJump.SetVisible(false);
        Message.SetForeColor(kBlack);
        Message.SetText(QStringLiteral("キー設定は有効です｡"));
        return;
    }
    DialogBeep();
    // The rival is a command number, while CommandNames and the jump need its list position.
    const int position = CommandPosition(other);
    const QString name = u'[' + CommandNames[position] + u']';
    // Decided by command number, not by place in the list: for command 10, a rival 4 gives the red
    // message and a rival 20 the blue one.
    if (other < command) {
        Message.SetForeColor(kRed);
        Message.SetText(name + QStringLiteral("と競合していますので､キー設定は無効です｡"));
    } else {
        Message.SetForeColor(kBlue);
        Message.SetText(QStringLiteral("キー設定は有効ですが") + name +
                        QStringLiteral("と競合しています｡"));
    }
    JumpTarget = int16_t(position);
    CmdJump.SetVisible(true);
}

// ---------------------------------------------------------------------------------------------
// The slot controls.

void Key::CboFun_Click()
{
    const int first = FirstPositionOfGroup(CboFun.Text());
    if (first >= 0)
        ListFun.SetListIndex(first);
}

void Key::CboFun_KeyDown(int16_t& KeyCode, int16_t)
{
    if (KeyCode == platform::Vk::Return)
        CboFun_Click();
}

void Key::CboFun_GotFocus() { CboFun.SetLocked(false); }
void Key::CboFun_LostFocus() { CboFun.SetLocked(true); }

void Key::CboKey_GotFocus(int16_t Index)
{
    CboKey[Index].SetLocked(false);
    // Focus marks the changes that follow as the user's; without it ApplySlotControls ignores them
    // until a line is edited some other way.
    KeyEdited = 1;
}

void Key::CboKey_LostFocus(int16_t Index) { CboKey[Index].SetLocked(true); }
void Key::CboKey_Click(int16_t) { ApplySlotControls(); }

void Key::CboKey_KeyDown(int16_t, int16_t& KeyCode, int16_t)
{
    // Applies a typed name; leaving the box by itself stores nothing.
    if (KeyCode == platform::Vk::Return)
        ApplySlotControls();
}

void Key::ChkShift_GotFocus(int16_t) { KeyEdited = 1; }
void Key::ChkCtrl_GotFocus(int16_t) { KeyEdited = 1; }
void Key::ChkAlt_GotFocus(int16_t) { KeyEdited = 1; }
void Key::ChkShift_Click(int16_t) { ApplySlotControls(); }
void Key::ChkCtrl_Click(int16_t) { ApplySlotControls(); }
void Key::ChkAlt_Click(int16_t) { ApplySlotControls(); }

// ---------------------------------------------------------------------------------------------
// Capture and search.

void Key::CmdGetKey_Click(int16_t Index)
{
    // The old target's button loses its bold while KeyDialogMode still names it. The range check
    // guards the index into the three buttons, as in the two focus handlers.
    if (KeyDialogMode >= 0 && KeyDialogMode <= 2)
        CmdGetKey[KeyDialogMode].SetFontBold(false);
    KeyDialogMode = Index;
    GetKey.SetFocus();
}

void Key::GetKey_GotFocus()
{
    if (KeyDialogMode >= 0 && KeyDialogMode <= 2)
        CmdGetKey[KeyDialogMode].SetFontBold(true);
}

void Key::GetKey_LostFocus()
{
    if (KeyDialogMode >= 0 && KeyDialogMode <= 2)
        CmdGetKey[KeyDialogMode].SetFontBold(false);
}

// Target 2 searches for the key and leaves the tables unchanged; 0 and 1 put it into slot A or B
// of the selected command.
void Key::GetKey_KeyDown(int16_t& KeyCode, int16_t Shift)
{
    if (KeyDialogMode > 1)
        FindCommandByKey(KeyCode, Shift);
    else if (KeyDialogMode >= 0)
        CaptureKey(KeyDialogMode, KeyCode, Shift);
}

// Pressing Ctrl+F5 arrives as two presses, first Ctrl alone and then F5 with shift 2; each
// overwrites the slot, so the full combination remains.
void Key::CaptureKey(int slot, int16_t keyCode, int16_t shift)
{
    // The boxes take the pressed key first; the slot is read from them once, below.
    applying_ = true;
    ChkShift[slot].SetValue((shift & 1) != 0 ? 1 : 0);
    ChkCtrl[slot].SetValue((shift & 2) != 0 ? 1 : 0);
    ChkAlt[slot].SetValue((shift & 4) != 0 ? 1 : 0);
    // The code travels as text and is parsed again in ReadSlotControls, so KeyCodeName and
    // ParseKeyName must agree on a key's name.
    CboKey[slot].SetText(KeyCodeName(keyCode));
    applying_ = false;
    // Selecting a line cleared this and the capture box does not set it on focus, so without it
    // the captured key would not be stored.
    KeyEdited = 1;
    ApplySlotControls();
}

// Searches in list order through the working copy, so keys edited but not yet confirmed are found
// too. Modifiers must match exactly, and when nothing matches the selection stays where it is.
void Key::FindCommandByKey(int16_t keyCode, int16_t shift)
{
    const KeyAssign pressed{shift, keyCode};
    for (int p = 0; p < CommandCount; ++p) {
        const int command = CommandOrder[p];
        if (KeyAssignEditA[command] == pressed || KeyAssignEditB[command] == pressed) {
            SelectAsClick(ListFun, p);
            return;
        }
    }
}

// The message is for reading only, so the focus is passed on to the list.
void Key::Message_GotFocus() { ListFun.SetFocus(); }

void Key::CmdJump_Click() { SelectAsClick(ListFun, JumpTarget); }

// ---------------------------------------------------------------------------------------------
// Buttons.

void Key::CmdFirst_Click()
{
    // Resets the working copy alone; the keys in force change when OK is pressed.
    ResetKeyTable(KeyAssignEditA, KeyAssignEditB);
    RebuildList();
    SelectAsClick(ListFun, 0);
}

// SelectFile takes its mode from KeyDialogMode, so an open one is unloaded first and the mode is
// set before Get() loads it anew. This overwrites the capture target, which the next click on a
// CmdGetKey button sets again.
void Key::OpenSelectFile(int16_t mode)
{
    platform::Unload(SelectFileForm);
    KeyDialogMode = mode;
    SetTopMost_MI(SelectFileForm.Get(), EnvSettings.TopWin, 1);
}

void Key::CmdLoad_Click() { OpenSelectFile(0); }
void Key::CmdSave_Click() { OpenSelectFile(1); }

void Key::CmdOK_Click()
{
    // Both tables are copied before the unload and without regard to conflicts, which are reported
    // but do not prevent OK.
    KeyAssignA = KeyAssignEditA;
    KeyAssignB = KeyAssignEditB;
    platform::Unload(*this);
}

void Key::CmdCancel_Click() { platform::Unload(*this); }

}  // namespace companion
