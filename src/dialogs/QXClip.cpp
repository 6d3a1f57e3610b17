/*
 * Lets the user edit six clipboard settings on a private copy of the settings record. Form_Load
 * fills the lists, takes the copy and shows it; the click handlers change just that copy, and OK
 * commits the six values and unloads the form. Cancel unloads without committing. List positions
 * and button states are stored as they stand, so the order of the list items is part of the
 * meaning of the saved settings.
 */
#include "dialogs/QXClip.h"

#include "common/FaceInputHelpers.h"
#include "common/Settings.h"
#include "common/Startup.h"
#include "dialogs/DialogLayout.h"
#include "keypad/Keypad.h"
#include "mainwin/PopupPlacement.h"

platform::FormRef<QXClip> QXClipForm;

namespace {

constexpr platform::ColorRef kBoxBack = 0xC00000;
constexpr platform::ColorRef kWhite = 0xFFFFFF;
// The two row frames (the colour is ours to choose): a quiet grey.
constexpr platform::ColorRef kFrameColor = 0x808080;
// Twips: at 15 twips to a pixel this is 407 x 144 pixels, close to the fixed face's size in pixels
// below.
constexpr double kSkinnedClientWidth = 6105;
constexpr double kSkinnedClientHeight = 2160;
constexpr int kFixedClientWidth = 408;
constexpr int kFixedClientHeight = 148;

}  // namespace

QXClip::QXClip() : Form(QStringLiteral("QXClip"))
{
    MakeDialogWindow(*this, QStringLiteral(" クリップボード設定"));
    SetFontName(DialogFontName);
    SetClientSize(*this, kSkinnedClientWidth, kSkinnedClientHeight);
    // Each entry gives left, top, width, height and font size. Combo boxes pass -1 where the other
    // controls pass a height.
    PlaceInTwips({{&ImgOK, 210, 180, 1215, 435, 0},
                  {&CmdCancel, 1620, 180, 1215, 435, 14.25},
                  {&CmdFirst, 3030, 180, 1215, 435, 12},
                  {&Shape[0], 180, 780, 5775, 615, 0},
                  {&Shape[1], 180, 1380, 5775, 615, 0},
                  {&LblSpace, 300, 975, 1095, 345, 11.25},
                  {&CmdClipSpcEnbl, 1560, 880, 980, 410, 11.25},
                  {&CmdClipSpcMode, 2640, 880, 1530, 410, 11.25},
                  {&CboClipSpace, 4275, 900, 1575, -1, 12},
                  {&LblAdd, 300, 1575, 1095, 330, 11.25},
                  {&CmdClipAddEnbl, 1560, 1500, 975, 405, 11.25},
                  {&Lbl[0], 2640, 1500, 495, 375, 0},
                  {&LblBefore, 2760, 1560, 225, 255, 11.25},
                  {&CboCliphead, 3120, 1500, 1065, -1, 12},
                  {&Lbl[1], 4290, 1500, 495, 375, 0},
                  {&LblBack, 4410, 1560, 255, 255, 11.25},
                  {&CboClipFoot, 4770, 1500, 1065, -1, 12}},
                 DialogFontName);
    Line1.SetPoints(1440, 780, 1440, 1980);
    for (int i = 0; i < 2; ++i) {
        Shape[i].SetBorderColor(kFrameColor);
        // These two boxes are just coloured backings with no text of their own. The words come
        // from LblBefore and LblBack, which lie on top with a transparent background.
        Lbl[i].SetBackColor(kBoxBack);
        Lbl[i].SetBorderStyle(1);
        Lbl[i].SetCaption(QString());
    }
    Line1.SetBorderColor(kFrameColor);
    CmdCancel.SetCaption(QStringLiteral("ｷｬﾝｾﾙ"));
    CmdFirst.SetCaption(QStringLiteral("初期化"));
    LblSpace.SetCaption(QStringLiteral("空白付加"));
    LblAdd.SetCaption(QStringLiteral("文字付加"));
    for (platform::Label* label : {&LblSpace, &LblAdd}) {
        label->SetForeColor(platform::ColorWindowText);
        label->SetBackStyle(0);
    }
    LblBefore.SetCaption(QStringLiteral("前"));
    LblBack.SetCaption(QStringLiteral("後"));
    for (platform::Label* label : {&LblBefore, &LblBack}) {
        label->SetForeColor(kWhite);
        label->SetBackStyle(0);
    }
    ImgOK.SetBackColor(kWhite);
    ImgOK.SetBorderStyle(0);
    SetTabOrder({&ImgOK, &CmdCancel, &CmdFirst, &CmdClipSpcEnbl, &CmdClipSpcMode, &CboClipSpace,
                 &CmdClipAddEnbl, &CboCliphead, &CboClipFoot});
    Timer1.SetInterval(35);

    Load.Bind(this, &QXClip::Form_Load);
    Activate.Bind(this, &QXClip::Form_Activate);
    CboCliphead.Click.Bind(this, &QXClip::CboCliphead_Click);
    CboClipFoot.Click.Bind(this, &QXClip::CboClipFoot_Click);
    CboClipSpace.Click.Bind(this, &QXClip::CboClipSpace_Click);
    for (platform::ComboBox* combo : {&CboCliphead, &CboClipFoot, &CboClipSpace})
        LockComboWhileUnfocused(*combo);
    CmdClipAddEnbl.Click.Bind(this, &QXClip::CmdClipAddEnbl_Click);
    CmdClipSpcEnbl.Click.Bind(this, &QXClip::CmdClipSpcEnbl_Click);
    CmdClipSpcMode.Click.Bind(this, &QXClip::CmdClipSpcMode_Click);
    CmdFirst.Click.Bind(this, &QXClip::CmdFirst_Click);
    CmdCancel.Click.Bind(this, &QXClip::CmdCancel_Click);
    Timer1.Tick.Bind(this, &QXClip::Timer1_Timer);
}

void QXClip::Form_Load()
{
    // The key must be attached before QXClip_Resize runs, because both of its branches call
    // OkButton.Fit().
    OkButton.Attach(ImgOK, *this, [this] { ClipDialogCommit(); }, false);
    SetDialogPointer(*this);
    QXClip_Resize();
    for (int i = 0; i <= 20; ++i) {
        // Entry i holds the caption for the number i, so the list position equals the stored
        // value: the first item means 0 and the last 20.
        DigitCaptions[size_t(i)] = DigitCaption(i);
        CboClipSpace.AddItem(DigitCaptions[size_t(i)]);
    }
    // The copy is taken once per load. Taking it in Form_Activate instead would throw away unsaved
    // edits whenever the dialog became active again.
    EnvCopy.TakeFromLive();
    YesNoCaptions[0] = QStringLiteral("しない");
    YesNoCaptions[1] = QStringLiteral("する");
    LeftRightCaptions[0] = QStringLiteral("左");
    LeftRightCaptions[1] = QStringLiteral("右");
    // The boxes are filled without a Clear, so loading counts on them being empty. ClipHeads must
    // have at least 9 entries and ClipFoots at least 12.
    for (int i = 0; i <= 8; ++i)
        CboCliphead.AddItem(ClipHeads[i]);
    for (int i = 0; i <= 11; ++i)
        CboClipFoot.AddItem(ClipFoots[i]);
    // This comes last because it selects items by position, which needs filled lists, and reads
    // the copy and the caption tables.
    ShowEnvCopy();
}

// CmdFirst_Click uses this too, so a setting added to the dialog must be shown here to appear both
// after loading and after a reset.
void QXClip::ShowEnvCopy()
{
    const int16_t* slot = EnvCopy.Copy.EnvSlot;
    CboCliphead.SetListIndex(slot[Slot::ClipHead]);
    CboClipFoot.SetListIndex(slot[Slot::ClipFoot]);
    CboClipSpace.SetListIndex(slot[Slot::ClipSpace]);
    SetButtonCaption(CmdClipAddEnbl, YesNoCaptions.data(), slot[Slot::ClipAddEnbl]);
    SetButtonCaption(CmdClipSpcEnbl, YesNoCaptions.data(), slot[Slot::ClipSpcEnbl]);
    SetButtonCaption(CmdClipSpcMode, LeftRightCaptions.data(), slot[Slot::ClipSpcMode]);
}

void QXClip::Form_Activate()
{
    MarkPopupActivated();
    FinishActivation(*this);
}

// The three list handlers store the position itself, matching ShowEnvCopy, which selects by the
// stored value with no offset.
void QXClip::CboCliphead_Click() { EnvCopy.Copy.EnvSlot[Slot::ClipHead] = int16_t(CboCliphead.ListIndex()); }
void QXClip::CboClipFoot_Click() { EnvCopy.Copy.EnvSlot[Slot::ClipFoot] = int16_t(CboClipFoot.ListIndex()); }
void QXClip::CboClipSpace_Click() { EnvCopy.Copy.EnvSlot[Slot::ClipSpace] = int16_t(CboClipSpace.ListIndex()); }

void QXClip::CmdClipAddEnbl_Click()
{
    // The reference points into the copy, so CycleUp changes the setting in place and the caption
    // is then read from the new value.
    int16_t& value = EnvCopy.Copy.EnvSlot[Slot::ClipAddEnbl];
    CycleUp(value, 0, 1);
    SetButtonCaption(CmdClipAddEnbl, YesNoCaptions.data(), value);
}

void QXClip::CmdClipSpcEnbl_Click()
{
    int16_t& value = EnvCopy.Copy.EnvSlot[Slot::ClipSpcEnbl];
    CycleUp(value, 0, 1);
    SetButtonCaption(CmdClipSpcEnbl, YesNoCaptions.data(), value);
}

void QXClip::CmdClipSpcMode_Click()
{
    int16_t& value = EnvCopy.Copy.EnvSlot[Slot::ClipSpcMode];
    CycleUp(value, 0, 1);
    SetButtonCaption(CmdClipSpcMode, LeftRightCaptions.data(), value);
}

// Resets the copy alone: Cancel still leaves the live settings as they were, and OK is needed to
// make the defaults count. The head list goes to its second item, position 1, and the other five
// settings go to 0.
void QXClip::CmdFirst_Click()
{
    int16_t* slot = EnvCopy.Copy.EnvSlot;
    slot[Slot::ClipHead] = 1;
    slot[Slot::ClipFoot] = 0;
    slot[Slot::ClipAddEnbl] = 0;
    slot[Slot::ClipSpcEnbl] = 0;
    slot[Slot::ClipSpcMode] = 0;
    slot[Slot::ClipSpace] = 0;
    ShowEnvCopy();
}

void QXClip::CmdCancel_Click() { platform::Unload(*this); }

void QXClip::Timer1_Timer() { OkButton.TickThenRest(Timer1); }

void QXClip::ClipDialogCommit()
{
    // Passing just the edited indexes matters because the copy holds the whole record as it was at
    // load time. Other settings may have changed since then, and their old values must not be
    // written back.
    EnvCopy.CommitChanged(QXClipEditedValues());
    platform::Unload(*this);
}

void QXClip::QXClip_Resize()
{
    // The constructor's twip layout already suits the skinned face, so just the OK key is fitted.
    if (NFaceFlag == 1) {
        OkButton.Fit();
        return;
    }
    SetClientSize(*this, Px(kFixedClientWidth), Py(kFixedClientHeight));
    // ImgOK gets its new size before Fit is called, since the key is attached to that picture.
    ImgOK.Move(Px(14), Py(12), Px(81), Py(29));
    OkButton.Fit();
    // The lower frame starts at 92, which is 52 + 41 - 1, so the two frames share one border line.
    PlaceInPixels({{&CmdCancel, 108, 12, 81, 29, 14},
                   {&CmdFirst, 202, 12, 81, 29, 12},
                   {&Shape[0], 12, 52, 385, 41, 0},
                   {&Shape[1], 12, 92, 385, 41, 0},
                   {&LblSpace, 20, 65, 80, 21, 11},
                   {&LblAdd, 20, 105, 80, 21, 11},
                   {&CmdClipSpcEnbl, 104, 59, 65, 27, 11},
                   {&CmdClipAddEnbl, 104, 99, 65, 27, 11},
                   {&CmdClipSpcMode, 175, 59, 104, 27, 11},
                   {&CboClipSpace, 285, 60, 105, -1, 13},
                   {&Lbl[0], 176, 98, 33, 29, 0},
                   {&Lbl[1], 286, 98, 33, 29, 0},
                   {&LblBefore, 184, 104, 15, 17, 11},
                   {&LblBack, 294, 104, 15, 17, 11},
                   {&CboCliphead, 208, 100, 71, -1, 13},
                   {&CboClipFoot, 318, 100, 71, -1, 13}});
    // The divider runs through both frames, from the top of the first at 52 to the last pixel row
    // of the second, 92 + 41 - 1 = 132.
    Line1.SetPoints(Px(96), Py(52), Px(96), Py(132));
}

// The loop relies on the six clipboard slots being consecutive, with ClipHead first and ClipSpace
// last. A slot placed outside that span would be left out of the commit.
std::vector<int> QXClipEditedValues()
{
    std::vector<int> indexes;
    for (int slot = Slot::ClipHead; slot <= Slot::ClipSpace; ++slot)
        indexes.push_back(EnvSlotIndex(slot));
    return indexes;
}
