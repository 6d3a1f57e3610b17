// Fitting the window to its open panels, the panel flags under the quick start, skin picture
// paths by picture size, and the placement of a popup beside a key.
#include <QImage>

#include "common/services/WindowRegistry.h"
#include "face/FaceWindowFixture.h"
#include "face/engine/FaceButton.h"
#include "face/engine/FaceInputState.h"
#include "face/engine/FaceRelayout.h"
#include "face/engine/PanelServices.h"
#include "face/engine/SkinPictures.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

namespace {

class FitFormTest : public FaceWindowFixture {
protected:
    // A laid-out landscape face, then every flag set as the case asks.
    N_ZolveCalc& Open(int16_t up, int16_t down, int16_t left, int16_t right, int16_t visible = 1)
    {
        N_ZolveCalc& w = LoadSkinned();
        w.Move(0, 0, 12000, 7000);
        w.Frame_N_ZolveCalc.Move(0, 0, w.ScaleWidth(), w.ScaleHeight());
        LayoutAllPanels(0);
        BarUp = up;
        BarDown = down;
        BarLeft = left;
        BarRight = right;
        BarUpVsbl = BarDownVsbl = BarLeftVsbl = BarRightVsbl = visible;
        // The fitting runs at the first activation, before the window lays itself out on a
        // resize.
        FaceReady = 0;
        return w;
    }
    // Runs a check on a window opened as Open does, laid out in each landscape style 1 to 4.
    template <class Check>
    void InEveryLandscapeStyle(int16_t up, int16_t down, int16_t left, int16_t right, Check check)
    {
        WriteSettings();
        for (int16_t style : {1, 2, 3, 4}) {
            N_ZolveCalc& w = Open(up, down, left, right);
            WindowStyle = style;
            LayoutAllPanels(0);
            check(w, style);
            platform::Unload(w);
            QCoreApplication::processEvents();
            FirstActivation = 1;
        }
    }
};

TEST_F(FitFormTest, AllPanelsClosedLeaveTheDisplayRow)
{
    InEveryLandscapeStyle(0, 0, 0, 0, [](N_ZolveCalc& w, int16_t style) {
        const double borderY = std::nearbyint((w.Height() - w.ScaleHeight()) / 15);
        const double borderX = std::nearbyint((w.Width() - w.ScaleWidth()) / 15 / 2);
        const double barH = std::nearbyint(w.ImgButton_Bar[3].Height());
        const double barW = std::nearbyint(w.ImgButton_Bar[13].Width());
        const double frame0W = w.Frame0.Width(), frame0H = w.Frame0.Height();
        const double frame2H = w.Frame2.Height(), middleW = w.Frame3_Middle.Width();
        FitFormToPanels(BarUp, BarDown, BarLeft, BarRight);
        EXPECT_DOUBLE_EQ(w.Height(), std::nearbyint(frame0H + 2 * barH + 15 + borderY * 15)) << style;
        EXPECT_DOUBLE_EQ(w.Width(), std::nearbyint(frame0W + 2 * barW - 3 * 15 + 2 * borderX * 15)) << style;
        EXPECT_DOUBLE_EQ(w.Frame_N_ZolveCalc.Top(), -(frame2H + barH)) << style;
        EXPECT_DOUBLE_EQ(w.Frame_N_ZolveCalc.Left(), 2 * 15 - (middleW + barW)) << style;
        EXPECT_EQ(WindowFitBusy, 0);
        EXPECT_EQ(BarUp, 0);
    });
}

TEST_F(FitFormTest, OpenRowsAndColumnsAndCutEdges)
{
    WriteSettings();
    N_ZolveCalc& w = Open(1, 1, 1, 1, 0);
    const double borderY = std::nearbyint((w.Height() - w.ScaleHeight()) / 15);
    const double borderX = std::nearbyint((w.Width() - w.ScaleWidth()) / 15 / 2);
    const double barH = std::nearbyint(w.ImgButton_Bar[3].Height());
    const double barW = std::nearbyint(w.ImgButton_Bar[13].Width());
    // The upper row counts whole: the editor area is a pixel lower than its row.
    const double height = w.Frame0.Height() + w.Frame2.Height() + 15 + w.Frame1_Memory.Height() + 4 * barH;
    const double width = w.Frame0.Width() + w.Frame3_Middle.Width() + w.Frame4_Middle.Width() + 4 * barW - 7 * 15;
    FitFormToPanels(BarUp, BarDown, BarLeft, BarRight);
    // With the edge bars cut off the frame moves up and left by a bar and the window loses them.
    EXPECT_DOUBLE_EQ(w.Frame_N_ZolveCalc.Top(), -barH);
    EXPECT_DOUBLE_EQ(w.Frame_N_ZolveCalc.Left(), -barW);
    EXPECT_DOUBLE_EQ(w.Height(), std::nearbyint(height + borderY * 15 - 2 * barH));
    EXPECT_DOUBLE_EQ(w.Width(), std::nearbyint(width + 2 * borderX * 15 - 2 * barW));
}

// A face laid out to fill its window with every panel open (as the first activation leaves it)
// is fitted to the very same window: the rows of the editor area count whole, the editor area
// itself being a pixel lower than its row. A switch to the fixed face and back, or a new start
// with the saved sizes, fits the window again and must not take a pixel off each time.
TEST_F(FitFormTest, AFaceThatFillsItsWindowIsFittedToTheSameWindow)
{
    InEveryLandscapeStyle(1, 1, 1, 1, [](N_ZolveCalc& w, int16_t style) {
        const double scaleWidth = w.ScaleWidth(), scaleHeight = w.ScaleHeight();
        for (int round = 1; round <= 3; ++round) {
            FitFormToPanels(BarUp, BarDown, BarLeft, BarRight);
            EXPECT_DOUBLE_EQ(w.ScaleHeight(), scaleHeight) << style << " " << round;
            EXPECT_DOUBLE_EQ(w.ScaleWidth(), scaleWidth) << style << " " << round;
            w.Frame_N_ZolveCalc.Move(0, 0, w.ScaleWidth(), w.ScaleHeight());
            LayoutAllPanels(0);
        }
    });
}

// With the editor area open and the lower part closed the window shows the rows down to the bar
// under the display, that bar whole.
TEST_F(FitFormTest, TheUpperRowsShowWholeWithTheLowerPartClosed)
{
    WriteSettings();
    N_ZolveCalc& w = Open(1, 0, 1, 1);
    FitFormToPanels(BarUp, BarDown, BarLeft, BarRight);
    EXPECT_DOUBLE_EQ(w.Frame_N_ZolveCalc.Top(), 0);
    const double barBelowDisplay = w.ImgButton_Bar[0].Top() + w.ImgButton_Bar[0].Height();
    EXPECT_EQ(platform::TwipsToPixelsY(w.ScaleHeight()), platform::TwipsToPixelsY(barBelowDisplay));
}

// Switching to the fixed face and back gives the skinned window the size it had, every time.
TEST_F(FitFormTest, StyleSwitchRoundTripsKeepTheSkinnedWindowsSize)
{
    WriteSettings(QStringLiteral("BarUp=1\r\nBarDown=1\r\nBarLeft=1\r\nBarRight=1\r\n"));
    N_ZolveCalc& first = LoadSkinned();
    const double width = first.Width(), height = first.Height();
    const double scaleWidth = first.ScaleWidth(), scaleHeight = first.ScaleHeight();
    for (int round = 1; round <= 3; ++round) {
        WindowStyle = 0;
        SwitchMainWindow();
        QCoreApplication::processEvents();
        ASSERT_EQ(NFaceFlag, 0);
        WindowStyle = 1;
        SwitchMainWindow();
        QCoreApplication::processEvents();
        ASSERT_EQ(NFaceFlag, 1);
        EXPECT_EQ(platform::TwipsToPixelsX(MainForm->Width()), platform::TwipsToPixelsX(width)) << round;
        EXPECT_EQ(platform::TwipsToPixelsY(MainForm->Height()), platform::TwipsToPixelsY(height)) << round;
        EXPECT_DOUBLE_EQ(MainForm->ScaleWidth(), scaleWidth) << round;
        EXPECT_DOUBLE_EQ(MainForm->ScaleHeight(), scaleHeight) << round;
    }
}

TEST_F(FitFormTest, StyleFiveClosesTheSideColumnsAndSquareWindowsFill)
{
    WriteSettings();
    N_ZolveCalc& w = Open(1, 0, 1, 1);
    WindowStyle = 5;
    FitFormToPanels(BarUp, BarDown, BarLeft, BarRight);
    EXPECT_EQ(BarLeft, 0);
    EXPECT_EQ(BarRight, 0);
    EXPECT_DOUBLE_EQ(w.Frame_N_ZolveCalc.Left(), 0);

    // A square window counts as portrait here: the frame fills it, every flag is 1.
    WindowStyle = 1;
    BarUp = BarDown = BarLeft = BarRight = 0;
    BarUpVsbl = 0;
    w.Move(0, 0, 9000, 9000);
    FitFormToPanels(BarUp, BarDown, BarLeft, BarRight);
    EXPECT_DOUBLE_EQ(w.Frame_N_ZolveCalc.Top(), 0);
    EXPECT_DOUBLE_EQ(w.Frame_N_ZolveCalc.Width(), w.ScaleWidth());
    for (int16_t flag : {BarUp, BarDown, BarLeft, BarRight, BarUpVsbl, BarDownVsbl, BarLeftVsbl, BarRightVsbl})
        EXPECT_EQ(flag, 1);

    // Style 6 fills the window whatever the flags say.
    w.Move(0, 0, 12000, 7000);
    WindowStyle = 6;
    BarUp = 0;
    FitFormToPanels(BarUp, BarDown, BarLeft, BarRight);
    EXPECT_EQ(BarUp, 1);
    EXPECT_DOUBLE_EQ(w.Frame_N_ZolveCalc.Height(), w.ScaleHeight());
}

TEST_F(FitFormTest, AFlagOutsideZeroAndOneKeepsThatAxis)
{
    WriteSettings();
    N_ZolveCalc& w = Open(1, 1, 0, 0);
    BarDown = 2;
    const double height = w.Height();
    const double top = w.Frame_N_ZolveCalc.Top();
    const double frame0W = w.Frame0.Width();
    const double barW = std::nearbyint(w.ImgButton_Bar[13].Width());
    const double borderX = std::nearbyint((w.Width() - w.ScaleWidth()) / 15 / 2);
    FitFormToPanels(BarUp, BarDown, BarLeft, BarRight);
    EXPECT_DOUBLE_EQ(w.Height(), height);
    EXPECT_DOUBLE_EQ(w.Frame_N_ZolveCalc.Top(), top);
    // The columns are still fitted.
    EXPECT_DOUBLE_EQ(w.Width(), std::nearbyint(frame0W + 2 * barW - 3 * 15 + 2 * borderX * 15));
}

TEST_F(FitFormTest, PanelFlagsAreCheckedEvenUnderTheQuickStart)
{
    WriteSettings(QString(), QString());
    SetProgramCommandLine(QStringLiteral("/Q /UP=2 /DOWN=-1 /LEFT=1"));
    N_ZolveCalc& w = LoadSkinned();
    (void)w;
    EXPECT_EQ(QuickStart, 1);
    EXPECT_TRUE(BarUp == 0 || BarUp == 1);
    EXPECT_TRUE(BarDown == 0 || BarDown == 1);
    EXPECT_EQ(BarLeft, 1);
}

using SkinPictureTest = FaceWindowFixture;

// A small JPEG picture at a path under the program folder.
void WritePicture(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(qRgb(200, 10, 10));
    ASSERT_TRUE(image.save(path, "JPG"));
}

TEST_F(SkinPictureTest, TheSizeFolderFollowsQualityLevel)
{
    const struct {
        int16_t quality;
        const char* folder;
        int16_t after;
    } table[] = {{0, "Small", 0}, {1, "Medium", 1}, {2, "Large", 2}, {5, "Small", 0}};
    for (const auto& row : table) {
        WriteSettings(QStringLiteral("QualityLevel=%1\r\n").arg(row.quality));
        N_ZolveCalc& w = LoadSkinned();
        EXPECT_EQ(SkinSizeName, QString::fromLatin1(row.folder)) << row.quality;
        EXPECT_EQ(QualityLevel, row.after);
        platform::Unload(w);
        QCoreApplication::processEvents();
        FirstActivation = 1;
    }
    SkinSizeName = QStringLiteral("Large");
    EXPECT_EQ(SkinPicturePath(7, QStringLiteral("Qx_Center_Middle.jpg")),
              ProgramFolder() + QStringLiteral("Skins/Style7/Large/Qx_Center_Middle.jpg"));
}

TEST_F(SkinPictureTest, PicturesLoadFromTheSkinFolderOrLeaveTheKeyPlain)
{
    WriteSettings();
    N_ZolveCalc& w = LoadSkinned();
    SkinSizeName = QStringLiteral("Large");
    WritePicture(ProgramFolder() + QStringLiteral("Skins/Style7/Large/Qx_Center_Middle.jpg"));
    // A folder spelled in another case is found as it is on disk.
    WritePicture(ProgramFolder() + QStringLiteral("Skins/style3/LARGE/QX_DEC.jpg"));
    FaceButton key;
    LoadButtonPicture(7, QStringLiteral("Qx_Center_Middle.jpg"), w.ImgFrame0, key, 1);
    EXPECT_EQ(key.HasSkinPicture, 1);
    EXPECT_EQ(key.SkinPicture, &w.ImgFrame0);
    EXPECT_EQ(w.ImgFrame0.Picture().Width(), 8);
    EXPECT_EQ(LoadSkinPicture(w.ImgFrame1_Dec, 3, QStringLiteral("Qx_Dec.jpg")), 1);
    // Skin 0 never loads, a missing file leaves nothing, SKIN_NO's folder has no pictures.
    FaceButton none;
    LoadButtonPicture(0, QStringLiteral("Qx_Center_Middle.jpg"), w.ImgFrame0, none, 1);
    EXPECT_EQ(none.HasSkinPicture, 0);
    EXPECT_TRUE(w.ImgFrame0.Picture().IsNull());
    EXPECT_EQ(none.SkinPicture, &w.ImgFrame0);
    LoadButtonPicture(7, QStringLiteral("Qx_Angle.jpg"), w.ImgFrame4_Angle, none, 1);
    EXPECT_EQ(none.HasSkinPicture, 0);
    SkinSizeName = QStringLiteral("XXX");
    EXPECT_EQ(LoadSkinPicture(w.ImgFrame0, 7, QStringLiteral("Qx_Center_Middle.jpg")), 0);
    // A flag other than 1 only empties the holder.
    w.ImgFrame0.SetPicture(platform::Bitmap(3, 3));
    FaceButton flagged;
    flagged.SkinPicture = &w.ImgFrame1_Dec;
    LoadButtonPicture(7, QStringLiteral("Qx_Center_Middle.jpg"), w.ImgFrame0, flagged, 0);
    EXPECT_EQ(flagged.HasSkinPicture, 0);
    EXPECT_EQ(flagged.SkinPicture, &w.ImgFrame1_Dec);
    EXPECT_TRUE(w.ImgFrame0.Picture().IsNull());
    // A corrupt picture loads as none.
    SkinSizeName = QStringLiteral("Large");
    QFile bad(ProgramFolder() + QStringLiteral("Skins/Style7/Large/Qx_Left_Top.jpg"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    EXPECT_EQ(LoadSkinPicture(w.ImgFrame3_Top, 7, QStringLiteral("Qx_Left_Top.jpg")), 0);
}

TEST_F(SkinPictureTest, ApplyFaceSkinRunsTheDefinitionsInOrder)
{
    WriteSettings();
    N_ZolveCalc& w = LoadSkinned();
    (void)w;
    std::vector<QString> order;
    FacePanelServices& h = FacePanelHooks();
    const std::pair<FacePanelServices::Skin*, const char*> definitions[] = {
        {&h.SkinPanel_Bar, "Bar"},         {&h.SkinPanel_F0, "F0"},         {&h.SkinKeypad_Bin, "Bin"},
        {&h.SkinKeypad_Oct, "Oct"},         {&h.SkinKeypad_Dec, "Dec"},      {&h.SkinKeypad_Hex, "Hex"},
        {&h.SkinKeypad_Time, "Time"},       {&h.SkinPanel_Memory, "Memory"}, {&h.SkinPanel_F3Top, "F3Top"},
        {&h.SkinPanel_F3Middle, "F3Middle"}, {&h.SkinPanel_F3Bottom, "F3Bottom"}, {&h.SkinPanel_F4Angle, "F4Angle"},
        {&h.SkinPanel_F4Top, "F4Top"},      {&h.SkinPanel_F4Middle, "F4Middle"}, {&h.SkinPanel_F4Bottom, "F4Bottom"}};
    for (const auto& [hook, name] : definitions) {
        const QString n = QString::fromLatin1(name);
        *hook = [&order, n](int16_t& skin) { order.push_back(n + QString::number(skin)); };
    }
    auto keypad = [&order](FaceButton&, PanelKeyArray&) { order.push_back(QStringLiteral("keypad")); };
    h.LayoutKeypadBin = h.LayoutKeypadOct = h.LayoutKeypadDec = h.LayoutKeypadHex = h.LayoutKeypadTime = keypad;
    ApplyFaceSkin(12);
    EXPECT_EQ(QxSkin, 12);
    const std::vector<QString> expected = {"Bar12", "F012", "Bin12", "Oct12", "Dec12", "Hex12", "Time12", "keypad",
                                           "Memory12", "F3Top12", "F3Middle12", "F3Bottom12", "F4Angle12", "F4Top12",
                                           "F4Middle12", "F4Bottom12"};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(PanelBack[FacePanels::Bar].Control, &w.Frame_N_ZolveCalc);
}

class PopupForm : public platform::Form {
public:
    PopupForm() : Form(QStringLiteral("QXClear")) { Move(0, 0, 1200, 900); }
};

TEST_F(SkinPictureTest, APopupStandsBesideTheKeyByTheOpenPanels)
{
    WriteSettings();
    N_ZolveCalc& w = LoadSkinned();
    w.Move(3000, 1500, 12000, 7000);
    PopupForm popup;
    RegisterFormLoader(QStringLiteral("QXClear"), [&popup](bool) -> platform::Form* { return &popup; });
    const double caption = std::nearbyint((w.Height() - w.ScaleHeight()) / 15);
    HintOwner = 52;
    BarUp = 1;
    BarLeft = 0;
    PlacePopupAtKey(QStringLiteral("QXClear"), 100, 40, 300, 60, -24);
    EXPECT_EQ(HintOwner, -1);
    EXPECT_DOUBLE_EQ(popup.Top(), 1500 + 15 * 100 + 15 * caption + 15 * -24);
    EXPECT_DOUBLE_EQ(popup.Left(), 3000 + FaceInput.NonClientWidth + 15 * 60);
    BarUp = 0;
    BarLeft = 1;
    PlacePopupAtKey(QStringLiteral("QXClear"), 100, 40, 300, 60, 0);
    EXPECT_DOUBLE_EQ(popup.Top(), 1500 + 15 * 40 + 15 * caption);
    EXPECT_DOUBLE_EQ(popup.Left(), 3000 + FaceInput.NonClientWidth + 15 * 300);
    // The memory keys' popups: one key height above, at the key's right edge.
    SetPressedRect(200, 50, 20, 30);
    PlacePopupBesidePressedKey(QStringLiteral("QXClear"), -2 * 20);
    EXPECT_DOUBLE_EQ(popup.Top(), 1500 + 15 * (200 - 20) + 15 * caption + 15 * -40);
    EXPECT_DOUBLE_EQ(popup.Left(), 3000 + FaceInput.NonClientWidth + 15 * (50 + 30));
    RegisterFormLoader(QStringLiteral("QXClear"), nullptr);
}

}  // namespace
