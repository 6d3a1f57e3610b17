// The fixed face's drawing: the press look and its undoing, sprites that leave the picture as it
// was, live cells under a band, the built-in pictures and the skin pictures.
#include <QDir>
#include <QPainter>
#include <sys/stat.h>

#include "face/engine/FaceDispatch.h"
#include "face/FixedFaceFixture.h"
#include "resources/FixedFacePictures.h"
#include "support/OddFiles.h"

using namespace fixedface;

namespace {

using FixedFaceDrawing = FixedFaceWindowFixture;

// The rectangle (x, y, w, h) of an image.
QImage Part(const QImage& image, int x, int y, int w, int h)
{
    return image.copy(x, y, w, h);
}

TEST_F(FixedFaceDrawing, PressedFrameFollowsItsCopyTable)
{
    ZolveCalc& w = Load();
    // A synthetic 9 x 7 key whose every pixel has its own colour.
    const int left = 200, top = 50, W = 9, H = 7;
    QImage& image = w.hDC().Picture().Image();
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            image.setPixel(left + x, top + y, qRgb(10 * x, 20 * y, 100));
    const QImage before = image.copy(left, top, W, H);
    PressedFrame(top, left, H, W);
    auto was = [&](int x, int y) { return before.pixel(x, y); };
    auto now = [&](int x, int y) { return image.pixel(left + x, top + y); };
    // The face moves one pixel right and down.
    for (int y = 3; y < H - 1; ++y)
        for (int x = 3; x < W - 1; ++x)
            EXPECT_EQ(now(x, y), was(x - 1, y - 1)) << x << "," << y;
    // Rows 0 and 1 take the former bottom row, columns 0 and 1 the former right column; the
    // bottom row and the right column take the former top row and left column.
    for (int x = 1; x < W; ++x)
        EXPECT_EQ(now(x, 0), was(x, H - 1));
    for (int x = 1; x < W - 1; ++x)
        EXPECT_EQ(now(x, 1), was(x - 1, H - 1));
    for (int y = 1; y < H; ++y)
        EXPECT_EQ(now(0, y), was(W - 1, y));
    for (int y = 1; y < H - 1; ++y)
        EXPECT_EQ(now(W - 1, y), was(0, y));
    for (int x = 1; x < W - 1; ++x)
        EXPECT_EQ(now(x, H - 1), was(x - 1, 0));
    // The released look is kept in the press scratch, so it comes back whole.
    const int32_t rect[4] = {top, left, H, W};
    std::copy(rect, rect + 4, FaceInput.PressRect);
    FixedRestoreRect(top, left, H, W);
    EXPECT_EQ(image.copy(left, top, W, H), before);
}

TEST_F(FixedFaceDrawing, APressTakenBackLeavesTheFaceAsItWas)
{
    ZolveCalc& w = Load();
    for (int16_t style : {0, 2, 8}) {
        MouseButton = style;
        const QImage before = Image(w);
        // Press MC (it acts on the release), leave it with the button held, release outside.
        const QPoint c = DecKey(30);
        Press(w, c);
        EXPECT_EQ(FaceInput.ButtonHeld, 1);
        EXPECT_NE(Image(w), before);
        Send(w, QEvent::MouseMove, Qt::NoButton, QPoint(c.x(), c.y() + 60), Qt::LeftButton);
        Release(w, QPoint(c.x(), c.y() + 60));
        EXPECT_EQ(Image(w), before) << "style " << style;
        EXPECT_EQ(FaceInput.PendingKey, -1);
    }
}

TEST_F(FixedFaceDrawing, AReleasedKeyLooksAsBefore)
{
    ZolveCalc& w = Load();
    MouseButton = 0;
    const QPoint s = KeyCentre(MemoryKeys(), GroupLower, 109);  // reset the operator marks
    const QImage key = Part(Image(w), s.x() - 7, s.y() - 8, 15, 17);
    Press(w, s);
    EXPECT_NE(Part(Image(w), s.x() - 7, s.y() - 8, 15, 17), key);
    Release(w, s);
    EXPECT_EQ(Part(Image(w), s.x() - 7, s.y() - 8, 15, 17), key);
}

TEST_F(FixedFaceDrawing, SpritesDrawnAndTakenAwayLeaveThePicture)
{
    ZolveCalc& w = Load(AllOpen() + QStringLiteral("Csr=0\r\nMouseButton=3\r\n"));
    const QImage plain = Image(w);
    FixedSelectMemoryRow(2, 1);
    EXPECT_NE(Image(w), plain);
    FixedSelectMemoryRow(2, 0);
    EXPECT_EQ(Image(w), plain);
    for (int16_t page = 1; page <= 3; ++page) {
        FixedDrawMemoryFocus(page);
        EXPECT_NE(Image(w), plain) << "page " << page;
        FixedHideMemoryFocus(page);
        EXPECT_EQ(Image(w), plain) << "page " << page;
    }
    // The hover tint on a key and its removal.
    Hover(w, DecKey(5));
    EXPECT_EQ(HoverShown, 1);
    EXPECT_NE(Image(w), plain);
    RemoveHover();
    EXPECT_EQ(Image(w), plain);
}

TEST_F(FixedFaceDrawing, AMemoryRedrawnUnderTheBandKeepsItsNewValue)
{
    ZolveCalc& w = Load(AllOpen() + QStringLiteral("Csr=1\r\n"));
    // Memory 1 gets a value while the band marks its row; then the band moves on.
    FixedSelectMemoryRow(0, 1);
    QString value = QStringLiteral("12345");
    ShowMemValue(value, 0);
    const QImage withBand = Image(w);
    FixedSelectMemoryRow(3, 1);
    const int top = PanelOrigin[1][0] + MemRowTop(0), left = PanelOrigin[1][1] + 34;
    EXPECT_EQ(Part(Image(w), left, top, 161, 23), Part(withBand, left, top, 161, 23));
}

TEST_F(FixedFaceDrawing, BuiltInPicturesHaveTheirSizesAndBlankLiveCells)
{
    const QImage screen = BuiltInScreenPicture().Image();
    const QImage parts = BuiltInPartsPicture().Image();
    EXPECT_EQ(screen.size(), QSize(ScreenWidth, ScreenHeight));
    EXPECT_EQ(parts.size(), QSize(PartsWidth, PartsHeight));
    EXPECT_GE(BuiltInTintPicture().Width(), 395);
    EXPECT_GE(BuiltInTintPicture().Height(), 411);
    // The DEC tile of the parts picture is the keypad of the screen picture.
    const QPoint keypad(FaceX + 121 + KeypadArea.Left, FaceY + 232 + KeypadArea.Top);
    EXPECT_EQ(screen.copy(QRect(keypad, QSize(TileWidth, TileHeight))),
              parts.copy(QRect(KeypadTiles[2].X, KeypadTiles[2].Y, TileWidth, TileHeight)));
    // Masks are white over the live cells: the band over a row's value, marks and the focus frames
    // over the columns they surround.
    auto white = [&](int x, int y) { return parts.pixel(x, y) == qRgb(255, 255, 255); };
    for (int y = 4; y < 27; ++y) {
        for (int x = 5; x < 20; ++x)
            EXPECT_TRUE(white(parts::BandMask.X + x, parts::BandMask.Y + y));
        for (int x = 29; x < 190; ++x)
            EXPECT_TRUE(white(parts::BandMask.X + x, parts::BandMask.Y + y));
    }
    for (int y = 30; y < 165; ++y)
        for (int x = 5; x < 166; x += 5)
            EXPECT_TRUE(white(parts::FocusRowsMask.X + x, parts::FocusRowsMask.Y + y));
    // The shared column of the DEC tile and the operator-mark frame image.
    for (int y = 0; y < 169; ++y)
        EXPECT_EQ(parts.pixel(504, y), qRgb(0, 0, 0));
}

TEST_F(FixedFaceDrawing, SkinPicturesSmallerThanTheBuiltInOnesAreNotUsed)
{
    const QString folder = folders->program.path() + QStringLiteral("/Skins/Style3/");
    QDir().mkpath(folder);
    QImage(ScreenWidth, ScreenHeight, QImage::Format_RGB32).save(folder + QStringLiteral("Qx_Scr.jpg"), "JPG", 100);
    QImage small(100, 80, QImage::Format_RGB32);
    small.fill(Qt::red);
    small.save(folder + QStringLiteral("Qx_parts.jpg"), "JPG", 100);
    ZolveCalc& w = Load(AllOpen() + QStringLiteral("QxSkin=3\r\n"));
    EXPECT_EQ(QxSkin, 0);
    const QRect tiles(0, 0, 337, 181);  // the BIN and OCT tiles: no save area lies there
    EXPECT_EQ(w.QX_PARTS.Picture().Image().copy(tiles), w.ImgOrgQX_PARTS.Picture().Image().copy(tiles));
    EXPECT_EQ(w.QX_SCR.Picture().Width(), ScreenWidth);
    // A skin of the full sizes is taken, and the built-in pictures stay as they were.
    QImage parts(PartsWidth, PartsHeight, QImage::Format_RGB32);
    parts.fill(Qt::blue);
    parts.save(folder + QStringLiteral("Qx_parts.jpg"), "JPG", 100);
    FixedApplySkin(3);
    EXPECT_EQ(QxSkin, 3);
    EXPECT_NE(w.QX_PARTS.Picture().Image().copy(tiles), w.ImgOrgQX_PARTS.Picture().Image().copy(tiles));
    // A skin whose folder is missing falls back too.
    FixedApplySkin(5);
    EXPECT_EQ(QxSkin, 0);
    // Drawing writes the scratch areas of the current pictures, never the built-in ones.
    FixedApplySkin(0);
    CreateFixedFaceSurfaces();
    const QImage builtIn = w.ImgOrgQX_SCR.Picture().Image().copy();
    Press(w, DecKey(7));
    Release(w, DecKey(7));
    EXPECT_EQ(w.ImgOrgQX_SCR.Picture().Image(), builtIn);
}

// The fixed face's skin pictures as pipes nobody writes into: the window opens with that skin
// stored, at once, with its built-in pictures.
TEST_F(FixedFaceDrawing, SkinPicturesThatArePipesDoNotHoldTheWindow)
{
    const QString folder = folders->program.path() + QStringLiteral("/Skins/Style4/");
    QDir().mkpath(folder);
    const QStringList pipes = {folder + QStringLiteral("Qx_parts.jpg"), folder + QStringLiteral("Qx_Scr.jpg")};
    for (const QString& pipe : pipes)
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    PipeWatch watch(pipes);
    ZolveCalc& w = Load(AllOpen() + QStringLiteral("QxSkin=4\r\n"));
    EXPECT_EQ(QxSkin, 0);
    EXPECT_EQ(w.QX_SCR.Picture().Width(), ScreenWidth);
    EXPECT_EQ(w.QX_PARTS.Picture().Width(), PartsWidth);
    EXPECT_FALSE(watch.End());
}

TEST_F(FixedFaceDrawing, FunctionCaptionsAndKeypadFollowTheMode)
{
    ZolveCalc& w = Load();
    const QRect fn(PanelOrigin[4][1] + 53, PanelOrigin[4][0] + 313, 53, 21);
    const QRect tile(PanelOrigin[1][1] + 228, PanelOrigin[1][0] + 8, 169, 181);
    const QImage dec = Image(w);
    for (int16_t code : {98, 99, 101, 102, 100}) {  // BIN, OCT, HEX, TIME, back to DEC
        KeypadHooks().RunKeyCommand(code);
        QImage now = Image(w);
        const int16_t mode = int16_t(code - 98);
        EXPECT_EQ(CalcMode, mode);
        QImage expected = BuiltInPartsPicture().Image().copy(KeypadTiles[mode].X, KeypadTiles[mode].Y, 169, 181);
        if (mode == 4) {
            // One of the TIME lamps is lit: the lamp row aside, the tile is the parts picture's.
            QPainter(&now).fillRect(tile.left(), tile.top() + 33, 169, 3, Qt::black);
            QPainter(&expected).fillRect(0, 33, 169, 3, Qt::black);
        }
        EXPECT_EQ(now.copy(tile), expected) << "mode " << mode;
        if (mode == 2)
            EXPECT_EQ(now.copy(fn), dec.copy(fn));
        else
            EXPECT_NE(now.copy(fn), dec.copy(fn)) << "mode " << mode;
    }
}

TEST_F(FixedFaceDrawing, TheMemoryBandLeavesTheRowsItMovesFrom)
{
    // Each sequence moves the band: the cursor keys (45 up, 47 down) and the memory keys (50-54).
    const std::vector<std::vector<int16_t>> sequences = {{47}, {47, 47}, {45}, {52}, {52, 50}, {53, 47}};
    for (const std::vector<int16_t>& codes : sequences) {
        ZolveCalc& w = Load(AllOpen() + QStringLiteral("Csr=1\r\n"));
        FixedSelectMemoryRow(MemRow, 0);
        const QImage plain = Image(w);
        FixedSelectMemoryRow(MemRow, 1);
        for (int16_t code : codes)
            KeypadHooks().RunKeyCommand(code);
        // With the band taken off the row it stands on, no trace of it is left anywhere.
        FixedSelectMemoryRow(MemRow, 0);
        EXPECT_EQ(Image(w), plain) << "after " << codes.size() << " codes, the last " << codes.back();
        platform::Unload(w);
    }
}

TEST_F(FixedFaceDrawing, TheLampOfTheAngleUnitShowsLitAtStart)
{
    for (int16_t angle = 0; angle <= 2; ++angle) {
        ZolveCalc& w = Load(AllOpen() + QStringLiteral("[STATE]\r\nAngle=%1\r\n").arg(angle));
        ASSERT_EQ(CalcStates[0].Angle, angle);
        EXPECT_EQ(AngleKeysLive, 0);
        const QImage image = Image(w);
        // The fill of a lamp, below and right of its highlight.
        auto lamp = [&](int u) {
            return QColor(image.pixel(PanelOrigin[GroupRight][1] + 57 + 8, PanelOrigin[GroupRight][0] + AngleLampTops[u] + 8));
        };
        for (int u = 0; u <= 2; ++u) {
            const QColor c = lamp(u);
            if (u == angle) {
                // Lit, though dimmed while the angle keys do not act: clearly green and light.
                EXPECT_GE(c.green() - c.red(), 0x50) << "angle " << angle << " " << c.name().toStdString();
                EXPECT_GE(c.green(), 0xA0) << "angle " << angle << " " << c.name().toStdString();
            } else {
                EXPECT_LT(c.green(), 0x60) << "angle " << angle << " lamp " << u << " " << c.name().toStdString();
            }
        }
        platform::Unload(w);
    }
}

}  // namespace
