/*
 * Checks drawing, fonts, text measurement and picture loading by result rather than by call. Most
 * drawing tests follow one path: a device context is made over a small bitmap filled with one
 * known colour, tools and colours are selected into it, something is drawn, and pixels are read
 * back through the same context. The font tests compare name mapping, pixel sizes and the
 * byte-level font record with fixed values, so they need the expected font families installed.
 * Resolution is shared by the whole process, so a test that changes it must set it back.
 */
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "platform/gdi/DeviceContext.h"
#include "support/OddFiles.h"

using namespace platform;

namespace {

// The ground the drawing tests start from: a pixel that still has this colour was not drawn on.
const ColorRef kWhite = RGB(255, 255, 255);

// The picture as rows of '#' (the given colour) and '.' (anything else).
std::vector<std::string> Rows(const DeviceContext& dc, ColorRef ink)
{
    // Only an exact colour match gives '#', so a blended edge pixel shows as '.' and fails the
    // comparison just as a missing one does.
    std::vector<std::string> rows;
    for (int y = 0; y < dc.Picture().Height(); ++y) {
        std::string row;
        for (int x = 0; x < dc.Picture().Width(); ++x)
            row += GetPixel(dc, x, y) == ink ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

TEST(LineTest, LinesLeaveOutTheirEndPoint)
{
    const ColorRef ink = RGB(128, 128, 128);
    DeviceContext dc(Bitmap(6, 5, kWhite));
    dc.SelectPen(CreatePen(PS_SOLID, 1, ink));
    MoveToEx(dc, 0, 0);
    LineTo(dc, 5, 0);  // (0,0)..(4,0)
    MoveToEx(dc, 0, 1);
    LineTo(dc, 0, 4);  // (0,1)..(0,3)
    MoveToEx(dc, 1, 4);
    LineTo(dc, 4, 1);  // diagonal (1,4),(2,3),(3,2)
    // The end points (5,0), (0,4) and (4,1) stay '.', which is why the first row has five marks
    // and not six.
    EXPECT_EQ(Rows(dc, ink), (std::vector<std::string>{
                                 "#####.",
                                 "#.....",
                                 "#..#..",
                                 "#.#...",
                                 ".#....",
                             }));
    // The position moves to the end point although that pixel was not drawn, so a following LineTo
    // would begin there and leave no gap.
    EXPECT_EQ(dc.CurrentPosition(), QPoint(4, 1));
}

TEST(LineTest, NullPenDrawsNothingButMoves)
{
    DeviceContext dc(Bitmap(3, 3, kWhite));
    dc.SelectPen(CreatePen(PS_NULL, 1, 0));
    MoveToEx(dc, 0, 1);
    EXPECT_TRUE(LineTo(dc, 3, 1));
    // (1,1) lies in the middle of the line's path; a pen that drew would have left its colour 0
    // there.
    EXPECT_EQ(GetPixel(dc, 1, 1), kWhite);
    EXPECT_EQ(dc.CurrentPosition(), QPoint(3, 1));
}

TEST(RectangleTest, OutlineWithPenAndInsideWithBrush)
{
    const ColorRef pen = RGB(0, 0, 0), fill = RGB(0, 0, 255);
    DeviceContext dc(Bitmap(6, 5, kWhite));
    dc.SelectPen(CreatePen(PS_SOLID, 1, pen));
    dc.SelectBrush(CreateSolidBrush(fill));
    // The right and bottom edges are exclusive: 1,0,5,4 covers x 1 to 4 and y 0 to 3, a 4 by 4
    // outline around a 2 by 2 inside.
    ASSERT_TRUE(Rectangle(dc, 1, 0, 5, 4));
    EXPECT_EQ(Rows(dc, pen), (std::vector<std::string>{
                                 ".####.",
                                 ".#..#.",
                                 ".#..#.",
                                 ".####.",
                                 "......",
                             }));
    EXPECT_EQ(Rows(dc, fill), (std::vector<std::string>{
                                  "......",
                                  "..##..",
                                  "..##..",
                                  "......",
                                  "......",
                              }));
}

TEST(FontTest, EveryMappedNameResolvesToAnInstalledFont)
{
    const QStringList families = QFontDatabase::families();
    const struct {
        QString name, family;
    } cases[] = {
        {QStringLiteral("ＭＳ 明朝"), "IPAMincho"},     {QStringLiteral("標準明朝"), "IPAMincho"},
        {QStringLiteral("ＭＳ ゴシック"), "IPAGothic"}, {QStringLiteral("ＭＳ Ｐゴシック"), "IPAPGothic"},
        {QStringLiteral("ＭＳ Ｐ明朝"), "IPAPMincho"},  {QStringLiteral("メイリオ"), "IPAexGothic"},
        {"Times New Roman", "Liberation Serif"},
        // Names outside the table fall back by kind.
        {QStringLiteral("HGP明朝B"), "IPAPMincho"},     {QStringLiteral("HGPｺﾞｼｯｸE"), "IPAexGothic"},
        {"MS UI Gothic", "IPAexGothic"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MapFontName(c.name), c.family) << c.name.toStdString();
        EXPECT_TRUE(families.contains(c.family)) << c.family.toStdString() << " is not installed";
        // QFontInfo reports the font really chosen, not the one asked for. Qt silently substitutes
        // for a family it cannot find, so a correct mapping alone would not show that the right
        // font is drawn.
        const QFontInfo info(ToQFont(Font{c.name, 12}));
        EXPECT_EQ(info.family(), c.family) << c.name.toStdString();
    }
    // A name that needs no replacement comes back unchanged.
    EXPECT_EQ(MapFontName("Liberation Sans"), "Liberation Sans");
}

TEST(FontTest, SizesInPointsAndPixelHeights)
{
    // Pixels are points * 96 / 72 at the resolution in force here: 12 gives 16, 9 gives 12 and
    // 14.25 gives 19.
    EXPECT_EQ(FontPixelSize(Font{"x", 12}), 16);
    EXPECT_EQ(FontPixelSize(Font{"x", 9}), 12);
    EXPECT_EQ(FontPixelSize(Font{"x", 14.25}), 19);
    Font byHeight{QStringLiteral("ＭＳ 明朝"), 9};
    // A height that is set takes precedence over the points: 9 points alone would give 12 pixels.
    // Negative means the character height itself, so -20 gives 20.
    byHeight.height = -20;
    EXPECT_EQ(FontPixelSize(byHeight), 20);
    byHeight.height = 20;  // a cell height: the character height is what gives that cell
    EXPECT_LT(FontPixelSize(byHeight), 20);
    EXPECT_NEAR(QFontMetrics(ToQFont(byHeight)).height(), 20, 1);
    // At 120 pixels per inch the same 12 points become 12 * 120 / 72 = 20 pixels.
    SetFontPixelsPerInch(120);
    EXPECT_EQ(FontPixelSize(Font{"x", 12}), 20);
    // Later tests in this process count on 96. The check above is an EXPECT, so this line is
    // reached even when it fails.
    SetFontPixelsPerInch(96);
}

TEST(TextTest, ExtentOfFixedPitchMinchoTextCountsFullWidthAsTwoHalves)
{
    DeviceContext dc(Bitmap(10, 10));
    dc.SelectFont(Font{QStringLiteral("ＭＳ 明朝"), 12});
    const QSize half = GetTextExtentPoint(dc, "0");
    const QSize full = GetTextExtentPoint(dc, QStringLiteral("０"));
    EXPECT_EQ(half.width(), 8);
    EXPECT_EQ(full.width(), 2 * half.width());
    // Two half-width digits and one full-width digit: 8 + 8 + 16 = 32 pixels, four halves.
    EXPECT_EQ(GetTextExtentPoint(dc, QStringLiteral("12３")).width(), 4 * half.width());
    // The cell of a 16-pixel font: ascent plus descent of the font drawn.
    EXPECT_EQ(half.height(), QFontMetrics(ToQFont(Font{QStringLiteral("ＭＳ 明朝"), 12})).height());
    EXPECT_GE(half.height(), 16);
    // Empty text has no width but still has the height of a line.
    EXPECT_EQ(GetTextExtentPoint(dc, "").width(), 0);
    EXPECT_EQ(GetTextExtentPoint(dc, "").height(), half.height());
}

TEST(TextTest, TextOutDrawsInTheTextColourInsideItsCell)
{
    const ColorRef ink = RGB(192, 0, 0);
    DeviceContext dc(Bitmap(60, 30, kWhite));
    dc.SelectFont(Font{QStringLiteral("ＭＳ ゴシック"), 12, true});
    dc.SetTextColor(ink);
    QRect changed;
    // Has to be set before the drawing, or its change would not be reported. The rectangles are
    // united because one call may report several.
    dc.SetChangeHandler([&](const QRect& r) { changed = changed.united(r); });
    ASSERT_TRUE(TextOut(dc, 10, 5, QStringLiteral("8８")));
    const QSize extent = GetTextExtentPoint(dc, QStringLiteral("8８"));
    int inkInside = 0, touchedOutside = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x) {
            // The cell is half-open: column 10 + width and row 5 + height already count as
            // outside.
            const bool inside = x >= 10 && x < 10 + extent.width() && y >= 5 && y < 5 + extent.height();
            const ColorRef p = GetPixel(dc, x, y);
            if (inside && p == ink)
                ++inkInside;
            // Outside the cell any change of colour counts, not just the ink, so a faint smoothed
            // edge is caught too.
            if (!inside && p != kWhite)
                ++touchedOutside;
        }
    EXPECT_GT(inkInside, 10);
    EXPECT_EQ(touchedOutside, 0);
    EXPECT_TRUE(changed.contains(QRect(10, 5, extent.width(), extent.height())));
}

TEST(TextTest, OpaqueModeFillsTheCellWithTheBackgroundColour)
{
    DeviceContext dc(Bitmap(40, 20, kWhite));
    dc.SelectFont(Font{QStringLiteral("ＭＳ 明朝"), 9});
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(RGB(0, 255, 0));
    // The dash leaves the cell's top left corner free of ink, so the pixel there shows the
    // background alone.
    TextOut(dc, 0, 0, "-");
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 255, 0));
    dc.SetBkMode(TRANSPARENT);
    // Drawn at x 20, clear of the first cell, where the ground is still white.
    TextOut(dc, 20, 0, "-");
    EXPECT_EQ(GetPixel(dc, 20, 0), kWhite);
}

TEST(PictureTest, LoadsJpegAndBitmapFilesAndGivesTheEmptyPictureOtherwise)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage image(7, 5, QImage::Format_RGB32);
    image.fill(qRgb(250, 20, 30));
    ASSERT_TRUE(image.save(dir.filePath("face.jpg"), "JPG", 100));
    ASSERT_TRUE(image.save(dir.filePath("face.bmp"), "BMP"));
    for (const char* name : {"face.jpg", "face.bmp"}) {
        const Bitmap picture = LoadPicture(dir.filePath(name));
        ASSERT_FALSE(picture.IsNull()) << name;
        EXPECT_EQ(picture.Width(), 7);
        EXPECT_EQ(picture.Height(), 5);
        EXPECT_EQ(picture.Image().format(), QImage::Format_RGB32);
        const DeviceContext dc(picture);
        // JPEG is lossy even at quality 100, hence the tolerance of 6 instead of an exact match.
        EXPECT_NEAR(RedOf(GetPixel(dc, 3, 2)), 250, 6) << name;
        EXPECT_NEAR(GreenOf(GetPixel(dc, 3, 2)), 20, 6) << name;
    }
    QFile broken(dir.filePath("broken.jpg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    EXPECT_TRUE(LoadPicture(dir.filePath("broken.jpg")).IsNull());
    EXPECT_TRUE(LoadPicture(dir.filePath("missing.jpg")).IsNull());
    EXPECT_TRUE(LoadPicture().IsNull());

    // What is no regular file of a sane size gives the empty picture at once: a pipe nobody
    // writes into is not waited on, a device node is not read, a file over the limit is not read
    // either. A link to a picture is followed.
    ASSERT_TRUE(QFile::link(dir.filePath("face.jpg"), dir.filePath("link.jpg")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe.jpg")).constData(), 0600), 0);
    ASSERT_TRUE(MakeDeviceNode(dir.filePath("node.jpg")));
    {
        // A picture's beginning followed by a hole: too large to be read.
        QFile huge(dir.filePath("huge.jpg"));
        // The block closes the file before it is loaded. Its valid beginning means that a null
        // result comes from the size and not from unreadable content.
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        QFile face(dir.filePath("face.jpg"));
        ASSERT_TRUE(face.open(QIODevice::ReadOnly));
        huge.write(face.readAll());
        ASSERT_TRUE(huge.resize(100'000'000));
    }
    PipeWatch watch({dir.filePath("pipe.jpg")});
    for (const char* name : {"pipe.jpg", "node.jpg", "huge.jpg"})
        EXPECT_TRUE(LoadPicture(dir.filePath(name)).IsNull()) << name;
    EXPECT_FALSE(watch.End());
    EXPECT_EQ(LoadPicture(dir.filePath("link.jpg")).Width(), 7);
}

TEST(PictureTest, HandlesShareTheirPixelsAndSelectionSwapsThem)
{
    Bitmap a(2, 2, RGB(1, 1, 1));
    DeviceContext dc(a);
    SetPixel(dc, 0, 0, RGB(9, 9, 9));
    EXPECT_EQ(ColorOfPixel(a.Image().pixel(0, 0)), RGB(9, 9, 9));
    // Cloned between the two writes: the copy keeps 9,9,9 while the shared surface goes on to
    // 7,7,7.
    const Bitmap copy = a.Clone();
    SetPixel(dc, 0, 0, RGB(7, 7, 7));
    EXPECT_EQ(ColorOfPixel(copy.Image().pixel(0, 0)), RGB(9, 9, 9));
    const Bitmap previous = dc.SelectBitmap(Bitmap(5, 5));
    // Compares the surface itself, not equal pixels: the caller gets back the very bitmap that was
    // selected before.
    EXPECT_TRUE(previous.SameSurface(a));
    EXPECT_EQ(dc.Picture().Width(), 5);
}

TEST(FontTest, ByteLevelFontRecordKeepsTheFaceNameInCodePageBytes)
{
    LogFont lf;
    SetLogFontFaceName(lf, QStringLiteral("ＭＳ 明朝"));
    // Four full-width characters of two bytes each, a one-byte space and the closing zero make ten
    // bytes.
    const uint8_t expected[] = {0x82, 0x6C, 0x82, 0x72, 0x20, 0x96, 0xBE, 0x92, 0xA9, 0x00};
    for (size_t i = 0; i < sizeof expected; ++i)
        EXPECT_EQ(lf.lfFaceName[i], expected[i]) << i;
    EXPECT_EQ(LogFontFaceName(lf), QStringLiteral("ＭＳ 明朝"));

    // 16 double-byte characters need 32 bytes: cut to 15 (30 bytes) and a zero, never half a
    // character.
    SetLogFontFaceName(lf, QString(16, QChar(0x3042)));
    EXPECT_EQ(LogFontFaceName(lf), QString(15, QChar(0x3042)));
    EXPECT_EQ(lf.lfFaceName[30], 0);
    EXPECT_EQ(lf.lfFaceName[31], 0);

    lf.lfHeight = -20;
    lf.lfWeight = 700;
    // Any nonzero value is meant to read as italic, so 255 is used here rather than 1.
    lf.lfItalic = 255;
    const Font font = FontFromLogFont(lf);
    EXPECT_EQ(font.height, -20);
    EXPECT_TRUE(font.bold);
    EXPECT_TRUE(font.italic);
    lf.lfWeight = 400;
    EXPECT_FALSE(FontFromLogFont(lf).bold);

    const LogFont back = LogFontFromFont(Font{QStringLiteral("メイリオ"), 12, true, false});
    // 12 points are 16 pixels at 96 per inch, stored negative as a character height. This fails if
    // another test leaves a different resolution behind.
    EXPECT_EQ(back.lfHeight, -16);
    EXPECT_EQ(back.lfWeight, 700);
    EXPECT_EQ(back.lfItalic, 0);
    EXPECT_EQ(LogFontFaceName(back), QStringLiteral("メイリオ"));
}
