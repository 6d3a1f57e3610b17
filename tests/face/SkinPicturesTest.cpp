// Skin pictures: which file a panel shows in each skin, the partner picture a side panel or a
// keypad borrows when its own is missing, the clearing by the colour-only skins, and pictures
// that cannot be used (missing, corrupt, of any size) leaving the panel its colours.
#include "face/SkinFixture.h"

#include <QBuffer>
#include <sys/stat.h>

#include "support/OddFiles.h"

namespace {

using namespace FacePanels;
using Holder = platform::Image N_ZolveCalc::*;

struct PictureCase {
    const char* name;
    int16_t skin;
    std::vector<const char*> files;  // the pictures in the skin's size folder
    int16_t panel;
    int key;  // -1: the panel record
    int16_t has;
    Holder shown;                // the record's SkinPicture (nullptr: not checked)
    std::vector<Holder> empty;   // holders left without a picture
};

class SkinPictures : public SkinFixture, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(SkinPictures, ComeFromTheOwnOrThePartnerFile)
{
    const PictureCase& c = GetParam();
    for (const char* file : c.files)
        WritePicture(c.skin, QString::fromLatin1(file));
    Apply(c.skin);
    const FaceButton& r = c.key < 0 ? Panel(c.panel) : Key(c.panel, c.key);
    EXPECT_EQ(r.HasSkinPicture, c.has);
    if (c.shown) {
        EXPECT_EQ(r.SkinPicture, &(w->*c.shown));
        EXPECT_FALSE((w->*c.shown).Picture().IsNull());
    }
    for (Holder holder : c.empty)
        EXPECT_TRUE((w->*holder).Picture().IsNull()) << (w->*holder).Name().toStdString();
    // The panel keeps the colours of its skin whether or not a picture shows.
    Apply(0);
    EXPECT_EQ(r.HasSkinPicture, 0);
}

const PictureCase kPictureCases[] = {
    {"DisplayOwn", 5, {"Qx_Center_Middle.jpg"}, F0, -1, 1, &N_ZolveCalc::ImgFrame0, {}},
    {"ClipboardBorrowsRightMiddle", 4, {"Qx_Right_Middle.jpg"}, F3Middle, -1, 1, &N_ZolveCalc::ImgFrame4_Middle,
     {&N_ZolveCalc::ImgFrame3_Middle}},
    {"ClipboardWithoutEither", 4, {"Qx_Left_Top.jpg"}, F3Middle, -1, 0, nullptr,
     {&N_ZolveCalc::ImgFrame3_Middle, &N_ZolveCalc::ImgFrame4_Middle}},
    {"BaseKeysBorrowLeftMiddle", 8, {"Qx_Left_Middle.jpg"}, F4Middle, -1, 1, &N_ZolveCalc::ImgFrame3_Middle,
     {&N_ZolveCalc::ImgFrame4_Middle}},
    {"TabsBorrowRightTop", 6, {"Qx_Right_Top.jpg"}, F3Top, -1, 1, &N_ZolveCalc::ImgFrame4_Top,
     {&N_ZolveCalc::ImgFrame3_Top}},
    {"ClearKeysBorrowLeftTop", 6, {"Qx_Left_Top.jpg"}, F4Top, -1, 1, &N_ZolveCalc::ImgFrame3_Top,
     {&N_ZolveCalc::ImgFrame4_Top}},
    {"FunctionKeysBorrowLeftBottom", 7, {"Qx_Left_Bottom.jpg"}, F4Bottom, -1, 1, &N_ZolveCalc::ImgFrame3_Bottom,
     {&N_ZolveCalc::ImgFrame4_Bottom}},
    {"EditorKeysBorrowRightBottom", 3, {"Qx_Right_Bottom.jpg"}, F3Bottom, -1, 1, &N_ZolveCalc::ImgFrame4_Bottom,
     {&N_ZolveCalc::ImgFrame3_Bottom}},
    {"HexBorrowsDec", 3, {"Qx_Dec.jpg"}, Hex, -1, 1, &N_ZolveCalc::ImgFrame1_Dec, {&N_ZolveCalc::ImgFrame1_Hex}},
    {"TimeBorrowsDec", 9, {"Qx_Dec.jpg"}, Time, -1, 1, &N_ZolveCalc::ImgFrame1_Dec, {&N_ZolveCalc::ImgFrame1_Time}},
    {"BinOwn", 9, {"Qx_Dec.jpg", "Qx_Bin.jpg"}, Bin, -1, 1, &N_ZolveCalc::ImgFrame1_Bin, {}},
    {"DecHasNoPartner", 5, {"Qx_Hex.jpg"}, Dec, -1, 0, nullptr, {&N_ZolveCalc::ImgFrame1_Dec}},
    {"OctWithoutDecOrOct", 5, {"Qx_Hex.jpg"}, Oct, -1, 0, nullptr,
     {&N_ZolveCalc::ImgFrame1_Oct, &N_ZolveCalc::ImgFrame1_Dec}},
    {"AngleHasNoPartner", 5, {"Qx_Right_Bottom.jpg", "Qx_Left_Bottom.jpg", "Qx_Center_Middle.jpg"}, F4Angle, -1, 0,
     nullptr, {&N_ZolveCalc::ImgFrame4_Angle}},
    {"MemoryPanelWithoutBand", 7, {"Qx_Center_Bottom.jpg"}, Memory, 22, 0, nullptr, {&N_ZolveCalc::ImgCursorBar}},
    {"BandWithoutMemoryPanel", 7, {"Qx_CursorBar.jpg"}, Memory, 22, 1, &N_ZolveCalc::ImgCursorBar,
     {&N_ZolveCalc::ImgFrame1_Memory}},
    {"ColourSkinsLoadNone", 2, {"Qx_Center_Middle.jpg", "Qx_Dec.jpg"}, F0, -1, 0, nullptr,
     {&N_ZolveCalc::ImgFrame0, &N_ZolveCalc::ImgFrame1_Dec}},
};

INSTANTIATE_TEST_SUITE_P(Skins, SkinPictures, ::testing::ValuesIn(kPictureCases),
                         [](const ::testing::TestParamInfo<PictureCase>& info) { return info.param.name; });

// Every picture file of the face, and the holder it lands in.
const std::pair<const char*, Holder> kAllPictures[] = {
    {"Qx_Center_Middle.jpg", &N_ZolveCalc::ImgFrame0},      {"Qx_Center_Bottom.jpg", &N_ZolveCalc::ImgFrame1_Memory},
    {"Qx_CursorBar.jpg", &N_ZolveCalc::ImgCursorBar},       {"Qx_Left_Top.jpg", &N_ZolveCalc::ImgFrame3_Top},
    {"Qx_Left_Middle.jpg", &N_ZolveCalc::ImgFrame3_Middle}, {"Qx_Left_Bottom.jpg", &N_ZolveCalc::ImgFrame3_Bottom},
    {"Qx_Right_Top.jpg", &N_ZolveCalc::ImgFrame4_Top},      {"Qx_Right_Middle.jpg", &N_ZolveCalc::ImgFrame4_Middle},
    {"Qx_Right_Bottom.jpg", &N_ZolveCalc::ImgFrame4_Bottom}, {"Qx_Angle.jpg", &N_ZolveCalc::ImgFrame4_Angle},
    {"Qx_Dec.jpg", &N_ZolveCalc::ImgFrame1_Dec},            {"Qx_Hex.jpg", &N_ZolveCalc::ImgFrame1_Hex},
    {"Qx_Oct.jpg", &N_ZolveCalc::ImgFrame1_Oct},            {"Qx_Bin.jpg", &N_ZolveCalc::ImgFrame1_Bin},
    {"Qx_Time.jpg", &N_ZolveCalc::ImgFrame1_Time},
};
// The panels that show a picture, with their own holders.
const std::pair<int16_t, Holder> kPanelHolders[] = {
    {F0, &N_ZolveCalc::ImgFrame0},          {Memory, &N_ZolveCalc::ImgFrame1_Memory},
    {F3Top, &N_ZolveCalc::ImgFrame3_Top},   {F3Middle, &N_ZolveCalc::ImgFrame3_Middle},
    {F3Bottom, &N_ZolveCalc::ImgFrame3_Bottom}, {F4Top, &N_ZolveCalc::ImgFrame4_Top},
    {F4Middle, &N_ZolveCalc::ImgFrame4_Middle}, {F4Bottom, &N_ZolveCalc::ImgFrame4_Bottom},
    {F4Angle, &N_ZolveCalc::ImgFrame4_Angle},   {Dec, &N_ZolveCalc::ImgFrame1_Dec},
    {Hex, &N_ZolveCalc::ImgFrame1_Hex},     {Oct, &N_ZolveCalc::ImgFrame1_Oct},
    {Bin, &N_ZolveCalc::ImgFrame1_Bin},     {Time, &N_ZolveCalc::ImgFrame1_Time},
};

TEST_F(SkinFixture, PictureSkinsShowEveryPanelsOwnPictureAndColourSkinsClearThem)
{
    for (const auto& [file, holder] : kAllPictures)
        WritePicture(5, QString::fromLatin1(file));
    Apply(5);
    for (const auto& [panel, holder] : kPanelHolders) {
        EXPECT_EQ(Panel(panel).HasSkinPicture, 1) << panel;
        EXPECT_EQ(Panel(panel).SkinPicture, &(w->*holder)) << panel;
    }
    EXPECT_EQ(Key(Memory, 22).SkinPicture, &w->ImgCursorBar);
    // The display panel is painted with its picture stretched over it.
    DrawFaceButton(Panel(F0), 0, 0);
    const QImage& painted = w->Frame0.Picture().Image();
    ASSERT_FALSE(painted.isNull());
    const QColor middle = painted.pixelColor(painted.width() / 2, painted.height() / 2);
    EXPECT_NEAR(middle.red(), 200, 12);
    EXPECT_NEAR(middle.green(), 60, 12);

    // Skin 2, and skin 1 after it, clear every holder, also where a partner's file is present.
    for (int16_t skin : {int16_t(2), int16_t(1)}) {
        Apply(skin);
        for (const auto& [file, holder] : kAllPictures)
            EXPECT_TRUE((w->*holder).Picture().IsNull()) << file << " skin " << skin;
        for (const auto& [panel, holder] : kPanelHolders)
            EXPECT_EQ(Panel(panel).HasSkinPicture, 0) << panel;
        EXPECT_EQ(Key(Memory, 22).HasSkinPicture, 0);
    }
    // Skin 5 again: the pictures come back; with the pictures of another size asked for, none.
    Apply(5);
    EXPECT_EQ(Panel(Hex).HasSkinPicture, 1);
    SkinSizeName = QStringLiteral("XXX");
    Apply(5);
    for (const auto& [panel, holder] : kPanelHolders)
        EXPECT_EQ(Panel(panel).HasSkinPicture, 0) << panel;
}

TEST_F(SkinFixture, PictureSkinsWithoutAFolderKeepTheirColours)
{
    ASSERT_FALSE(QDir(folders->program.path() + QStringLiteral("/Skins")).exists());
    Apply(3);
    for (const auto& [panel, holder] : kPanelHolders) {
        EXPECT_EQ(Panel(panel).HasSkinPicture, 0) << panel;
        EXPECT_TRUE((w->*holder).Picture().IsNull()) << panel;
    }
    EXPECT_EQ(Panel(F3Top).FaceColor, 0x319C1F);
    EXPECT_EQ(Panel(Time).FaceColor, 0xA10000);
    DrawFaceButton(Panel(F0), 0, 0);
    EXPECT_FALSE(w->Frame0.Picture().IsNull());
}

// A JPEG whose frame header claims another size than its data holds.
QByteArray JpegClaimingSize(int width, int height)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    // The baseline frame header: FF C0, length, precision, height, width.
    const qsizetype sof = bytes.indexOf(QByteArray::fromHex("FFC0"));
    if (sof >= 0 && sof + 9 <= bytes.size()) {
        bytes[sof + 5] = char(height >> 8);
        bytes[sof + 6] = char(height & 0xFF);
        bytes[sof + 7] = char(width >> 8);
        bytes[sof + 8] = char(width & 0xFF);
    }
    return bytes;
}

TEST_F(SkinFixture, UnusablePicturesLeaveThePanelItsColours)
{
    const std::pair<const char*, QByteArray> unusable[] = {
        {"Qx_Center_Middle.jpg", QByteArray("this is not a picture")},
        {"Qx_Left_Top.jpg", QByteArray()},
        {"Qx_Right_Top.jpg", QByteArray::fromHex("FFD8FFE000104A46494600") + QByteArray(64, '\x13')},
        {"Qx_Dec.jpg", JpegClaimingSize(30000, 30000)},
    };
    for (const auto& [file, bytes] : unusable)
        WriteBytes(6, QString::fromLatin1(file), bytes);
    // A folder where a picture file should be.
    QDir().mkpath(SkinFolder(6) + QStringLiteral("Qx_Angle.jpg"));
    Apply(6);
    for (int16_t panel : {F0, F3Top, F4Top, Dec, Hex, F4Angle}) {
        EXPECT_EQ(Panel(panel).HasSkinPicture, 0) << panel;
        DrawFaceButton(Panel(panel), 0, 0);
    }
    EXPECT_EQ(Panel(F0).FaceColor, 0x8E898D);
    for (Holder holder : {&N_ZolveCalc::ImgFrame0, &N_ZolveCalc::ImgFrame3_Top, &N_ZolveCalc::ImgFrame4_Top,
                          &N_ZolveCalc::ImgFrame1_Dec, &N_ZolveCalc::ImgFrame4_Angle})
        EXPECT_TRUE((w->*holder).Picture().IsNull()) << (w->*holder).Name().toStdString();
    // The display panel is painted from its colour: its middle is not the red of a picture.
    const QColor middle = w->Frame0.Picture().Image().pixelColor(w->Frame0.Picture().Width() / 2, 5);
    EXPECT_LT(std::abs(middle.red() - middle.blue()), 40);
}

TEST_F(SkinFixture, PicturesOfAnySizeAreStretchedOverThePanel)
{
    WritePicture(9, QStringLiteral("Qx_Center_Middle.jpg"), 1, 1);
    WritePicture(9, QStringLiteral("Qx_Center_Bottom.jpg"), 3000, 2);
    WritePicture(9, QStringLiteral("Qx_Dec.jpg"), 2, 1500);
    Apply(9);
    for (auto [panel, frame] : {std::pair{F0, &w->Frame0}, std::pair{Memory, &w->Frame1_Memory},
                                std::pair{Dec, &w->Frame1_Calc}}) {
        EXPECT_EQ(Panel(panel).HasSkinPicture, 1) << panel;
        DrawFaceButton(Panel(panel), 0, 0);
        const platform::Bitmap& painted = frame->Picture();
        ASSERT_FALSE(painted.IsNull()) << panel;
        // The painted panel has the panel's size, whatever the picture's.
        EXPECT_EQ(painted.Width(), int(std::lround(frame->Width() / TwipsPerPixelX))) << panel;
        const QColor middle = painted.Image().pixelColor(painted.Width() / 2, painted.Image().height() / 2);
        EXPECT_NEAR(middle.red(), 200, 12) << panel;
    }
}

TEST_F(SkinFixture, FolderAndFileNamesAreFoundWhateverTheirCase)
{
    QDir().mkpath(folders->program.path() + QStringLiteral("/skins/style4/medium"));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::green);
    ASSERT_TRUE(image.save(folders->program.path() + QStringLiteral("/skins/style4/medium/qx_angle.JPG"), "JPG"));
    Apply(4);
    EXPECT_EQ(Panel(F4Angle).HasSkinPicture, 1);
    EXPECT_EQ(Panel(F4Angle).SkinPicture, &w->ImgFrame4_Angle);
}

// A picture skin whose pictures are pipes (nobody writes into them), device nodes or files over
// the size limit: the window still opens with that skin stored, at once, and every panel keeps
// the colours of its skin; a change to such a skin at run time does the same.
using SkinPicturesAtStart = FaceWindowFixture;

TEST_F(SkinPicturesAtStart, PipesDevicesAndHugeFilesDoNotHoldTheWindow)
{
    struct Kind {
        int16_t skin;
        const char* name;
        bool (*make)(const QString& path);
    } kinds[] = {
        {6, "pipes", [](const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }},
        {7, "device nodes", MakeDeviceNode},
        {8, "files over the size limit",
         [](const QString& path) {
             QFile f(path);
             return f.open(QIODevice::WriteOnly) && f.write(QByteArray::fromHex("FFD8FFE0")) == 4 &&
                    f.resize(100'000'000);
         }},
    };
    QStringList pipes;
    for (const Kind& kind : kinds) {
        const QString folder = folders->program.path() + QStringLiteral("/Skins/Style%1/Medium/").arg(kind.skin);
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const auto& [file, holder] : kAllPictures) {
            ASSERT_TRUE(kind.make(folder + QString::fromLatin1(file))) << kind.name << " " << file;
            if (kind.skin == 6)
                pipes.append(folder + QString::fromLatin1(file));
        }
    }
    PipeWatch watch(pipes);
    WriteSettings(QStringLiteral("WindowStyle=1\r\nBarUp=1\r\nBarLeft=1\r\nBarRight=1\r\nQxSkin=6\r\n"));
    N_ZolveCalc& w = LoadSkinned();
    ASSERT_EQ(FaceReady, 1);
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        if (kind.skin != 6)
            ApplyFaceSkin(kind.skin);
        EXPECT_EQ(QxSkin, kind.skin);
        for (const auto& [panel, holder] : kPanelHolders) {
            EXPECT_EQ(PanelBack[size_t(panel)].HasSkinPicture, 0) << panel;
            EXPECT_TRUE((w.*holder).Picture().IsNull()) << panel;
        }
        EXPECT_FALSE(w.Frame0.Picture().IsNull());
    }
    EXPECT_FALSE(watch.End());
}

}  // namespace
