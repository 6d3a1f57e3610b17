/*
 * Shows the about box and closes it again through an OK key drawn on a picture box. The
 * constructor gives a complete layout in twips; QXVer_Resize keeps it when NFaceFlag is 1 and
 * otherwise replaces it with pixel places. Form_Load attaches the OK key and then calls
 * QXVer_Resize, which fits that key and fills the title, version and tag captions. Timer1 drives
 * the key while the box is open.
 */
#include "dialogs/QXVer.h"

#include "common/Settings.h"
#include "common/Startup.h"
#include "dialogs/DialogCommon.h"
#include "dialogs/DialogLayout.h"
#include "resources/CalculatorIcon.h"

platform::FormRef<QXVer> QXVerForm;

namespace {

constexpr platform::ColorRef kGrey = 0xC0C0C0;
constexpr platform::ColorRef kWhite = 0xFFFFFF;
constexpr platform::ColorRef kShade = 0x808080;
const QString kTitle = QStringLiteral("ゾルベ電卓32");
const QString kVersion = QStringLiteral("Version 7.3D");
const QString kCredit = QStringLiteral("(C) ゾルベ電卓 開発チーム");
const QString kContact = QStringLiteral("zolvecal.example");

// The six lines in pixels of FraVer: X1, Y1, X2, Y2 and colour.
struct LinePixels {
    int X1, Y1, X2, Y2;
    platform::ColorRef Color;
};
// The first four lines form a box, white at the top and left and dark at the bottom and right, so
// that it looks raised. The last two run along the top and left of the visible area, because
// FraVer starts 4 pixels left of and 12 above the client area.
constexpr LinePixels kLines[6] = {
    {52, 20, 268, 20, kWhite}, {52, 20, 52, 76, kWhite}, {52, 76, 268, 76, kShade},
    {268, 20, 268, 76, kShade}, {4, 12, 284, 12, kWhite}, {4, 8, 4, 192, kWhite},
};

}  // namespace

QString SwitchTags()
{
    // The tags join in a fixed order with nothing between them: GuestMode and AdvancedFlag at 1
    // with BetaFlag at 0 give "[Guest][Advanced]". With none at 1 the result is empty.
    QString tags;
    if (GuestMode == 1)
        tags = QStringLiteral("[Guest]");
    if (BetaFlag == 1)
        tags += QStringLiteral("[ベータ版]");
    if (AdvancedFlag == 1)
        tags += QStringLiteral("[Advanced]");
    return tags;
}

QXVer::QXVer() : Form(QStringLiteral("QXVer"))
{
    MakeDialogWindow(*this, QStringLiteral(" "));
    SetClientSize(*this, 4200, 2700);
    FraVer.SetBorderStyle(0);
    FraVer.SetCaption(QString());
    FraVer.SetBackColor(kGrey);
    // The frame starts outside the client area and reaches past its far edges (-60 + 4275 = 4215
    // against 4200), so its own edges stay out of sight. Places of its children count from the
    // frame's corner, not the window's.
    FraVer.Move(-60, -180, 4275, 2895);
    QXIcon.SetStretch(true);
    QXIcon.Move(180, 480, 480, 480);
    QXIcon.SetPicture(resources::CalculatorIconPicture());
    PlaceInTwips({{&LblVer[0], 810, 390, 3255, 315, 15},
                  {&LblVer[1], 1860, 720, 2175, 375, 15},
                  {&LblVer[2], 705, 1230, 3915, 285, 12.75},
                  {&LblVer[3], 285, 1950, 3660, 270, 11.25},
                  {&LblVer[5], 1500, 1560, 3165, 255, 12}},
                 DialogFontName);
    // The label array has no element 4, so the indices are listed instead of counted.
    for (int i : {0, 1, 2, 3, 5}) {
        platform::Label& label = LblVer[i];
        label.SetFontBold(true);
        label.SetFontItalic(true);
        label.SetForeColor(platform::ColorWindowText);
        label.SetBackColor(kGrey);
        label.SetBackStyle(i <= 1 ? 1 : 0);
    }
    LblVer[3].SetAlignment(platform::AlignRight);
    LblVer[2].SetCaption(kCredit);
    LblVer[5].SetCaption(kContact);
    for (int i = 0; i < 6; ++i) {
        const LinePixels& l = kLines[i];
        F0_Line[i].SetBorderColor(l.Color);
        // The table is in pixels and this layout in twips, hence the factor 15: X1 = 52 becomes
        // 780.
        F0_Line[i].SetPoints(l.X1 * 15.0, l.Y1 * 15.0, l.X2 * 15.0, l.Y2 * 15.0);
    }
    ImgOK.Move(3030, 2370, 945, 375);
    ImgOK.SetBackColor(kWhite);
    ImgOK.SetBorderStyle(0);
    ImgOK.SetTabIndex(0);
    Timer1.SetInterval(35);

    Load.Bind(this, &QXVer::Form_Load);
    Activate.Bind(this, &QXVer::Form_Activate);
    Timer1.Tick.Bind(this, &QXVer::Timer1_Timer);
}

void QXVer::Form_Load()
{
    // Has to come before QXVer_Resize, which calls Fit on this key.
    OkButton.Attach(ImgOK, *this, [this] { platform::Unload(*this); }, false);
    SetDialogPointer(*this);
    QXVer_Resize();
}

void QXVer::Form_Activate()
{
    MarkPopupActivated();
    FinishActivation(*this);
}

void QXVer::Timer1_Timer() { OkButton.TickThenRest(Timer1); }

void QXVer::QXVer_Resize()
{
    // The constructor's places stand for this face; only the key's fit and the captions are still
    // to be set.
    if (NFaceFlag == 1) {
        OkButton.Fit();
        LblVer[0].SetCaption(kTitle);
        LblVer[1].SetCaption(kVersion);
        LblVer[3].SetCaption(SwitchTags());
        return;
    }
    SetClientSize(*this, Px(281), Py(181));
    // Matches the client area exactly at the right and bottom: -4 + 285 = 281 and -12 + 193 = 181.
    PlaceInPixels({{&FraVer, -4, -12, 285, 193, 0}, {&QXIcon, 12, 32, 32, 32, 0}});
    PlaceInPixels({{&LblVer[0], 54, 26, 190, 21, 16},
                   {&LblVer[1], 112, 48, 162, 25, 16},
                   {&LblVer[2], 47, 80, 222, 20, 13},
                   {&LblVer[3], 47, 124, 242, 18, 12},
                   {&LblVer[5], 102, 100, 242, 18, 12}});
    LblVer[0].SetCaption(kTitle);
    LblVer[1].SetCaption(kVersion);
    LblVer[3].SetCaption(SwitchTags());
    PlaceInPixels({{&ImgOK, 204, 156, 62, 25, 0}});
    // Fit follows the move of ImgOK, so that the key is fitted to the new place and size.
    OkButton.Fit();
    for (int i = 0; i < 6; ++i) {
        const LinePixels& l = kLines[i];
        // The same pixel table again, converted by Px and Py in place of the constructor's fixed
        // 15.
        F0_Line[i].SetPoints(Px(l.X1), Py(l.Y1), Px(l.X2), Py(l.Y2));
    }
}
