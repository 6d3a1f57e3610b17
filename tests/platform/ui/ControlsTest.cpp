// Containers, drawing surfaces, lists, buttons, scroll bars and the other controls.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/gdi/DeviceContext.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Form.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Image.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/TextBox.h"
#include "support/QStringPrinting.h"

using namespace platform;

namespace {

class PanelForm : public Form {
public:
    PanelForm() : Form(QStringLiteral("PanelForm"))
    {
        Move(0, 0, 9000, 6000);
        Frame_Face.Move(0, 0, 6000, 4000);
    }
    PictureBox Frame_Face{this, QStringLiteral("Frame_Face")};
    PictureBox Frame0{&Frame_Face, QStringLiteral("Frame0")};
    Frame FraPage{this, QStringLiteral("FraPage")};
    CheckBox Chk0{this, QStringLiteral("Chk0")};
    CheckBox Chk1{this, QStringLiteral("Chk1")};
    OptionButton Opt0{&FraPage, QStringLiteral("Opt0")};
    OptionButton Opt1{&FraPage, QStringLiteral("Opt1")};
    ListBox Lst{this, QStringLiteral("Lst")};
    HScrollBar HScr{this, QStringLiteral("HScr")};
    CommandButton CmdOK{this, QStringLiteral("CmdOK")};
    CommandButton CmdCancel{this, QStringLiteral("CmdCancel")};
    TextBox Txt{this, QStringLiteral("Txt")};
    Image Img{this, QStringLiteral("Img")};
    Line Line1{this, QStringLiteral("Line1")};
    Shape Shape1{this, QStringLiteral("Shape1")};
};

}  // namespace

TEST(Containers, ResizeRaisedAtOnceWhileHiddenAndNested)
{
    PanelForm f;
    ASSERT_FALSE(f.Visible());
    std::vector<QString> log;
    f.Frame_Face.Resize.Bind([&] {
        log.push_back(QStringLiteral("face %1").arg(f.Frame_Face.Width()));
        // A container's layout resizes what it holds; that resize runs inside this one.
        f.Frame0.SetWidth(f.Frame_Face.Width() / 2);
        log.push_back(QStringLiteral("face done"));
    });
    f.Frame0.Resize.Bind([&] { log.push_back(QStringLiteral("frame0 %1").arg(f.Frame0.Width())); });
    f.FraPage.Resize.Bind([&] { log.push_back(QStringLiteral("page")); });

    f.Frame_Face.SetWidth(3000.5);
    f.Frame_Face.SetWidth(3000.5);  // unchanged: nothing
    f.Frame_Face.Move(10, 10);      // moved only: nothing
    f.Frame_Face.Move(0, 0, 4000, 4000);
    f.FraPage.SetHeight(800);
    const std::vector<QString> expected = {
        QStringLiteral("face 3000.5"), QStringLiteral("frame0 1500.25"), QStringLiteral("face done"),
        QStringLiteral("face 4000"),   QStringLiteral("frame0 2000"),    QStringLiteral("face done"),
        QStringLiteral("page"),
    };
    EXPECT_EQ(log, expected);
    // Hiding a container hides what it holds; the held control keeps its own Visible.
    f.Frame_Face.SetVisible(false);
    EXPECT_TRUE(f.Frame0.Visible());
    EXPECT_EQ(f.Frame0.Parent(), &f.Frame_Face);
}

TEST(Containers, DrawingSurfaceFollowsTheSizeAndKeepsItsDrawing)
{
    PanelForm f;
    PictureBox& pic = f.Frame0;
    pic.Move(0, 0, 150, 150);  // 10 x 10 pixels
    pic.SetBackColor(RGB(0, 0, 255));
    pic.Cls();
    DeviceContext& dc = pic.hDC();
    dc.SelectBrush(CreateSolidBrush(RGB(255, 0, 0)));
    PatBlt(dc, 2, 2, 3, 3);
    Bitmap shot = pic.PersistentImage();
    ASSERT_EQ(shot.Width(), 10);
    EXPECT_EQ(GetPixel(DeviceContext(shot), 3, 3), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(DeviceContext(shot), 8, 8), RGB(0, 0, 255));
    // The copy stays as it was when the box draws on.
    PatBlt(dc, 7, 7, 2, 2);
    EXPECT_EQ(GetPixel(DeviceContext(shot), 8, 8), RGB(0, 0, 255));

    pic.SetWidth(300);  // grows: the drawing stays, the new part gets the background
    Bitmap grown = pic.PersistentImage();
    EXPECT_EQ(grown.Width(), 20);
    EXPECT_EQ(GetPixel(DeviceContext(grown), 3, 3), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(DeviceContext(grown), 15, 3), RGB(0, 0, 255));
    EXPECT_DOUBLE_EQ(pic.ScaleWidth(), 300);

    // A picture: Cls shows it at the top left; AutoSize takes its size.
    Bitmap picture(4, 2, RGB(0, 255, 0));
    pic.SetAutoSize(true);
    pic.SetPicture(picture);
    EXPECT_DOUBLE_EQ(pic.Width(), 60);
    EXPECT_DOUBLE_EQ(pic.Height(), 30);
    EXPECT_EQ(GetPixel(pic.hDC(), 1, 1), RGB(0, 255, 0));
}

// A box that nothing drew on keeps no image of its own until something draws on it or reads it;
// it shows, and then gives, what the image would have held: a part grown after the background
// colour changed has the new colour, the rest the colour of the last Cls.
TEST(Containers, ASurfaceNeverDrawnOnShowsAndGivesWhatItsImageWouldHold)
{
    PanelForm f;
    PictureBox& pic = f.Frame0;
    pic.Move(0, 0, 150, 150);  // 10 x 10 pixels
    pic.SetBackColor(RGB(0, 0, 255));
    pic.Cls();
    pic.SetBackColor(RGB(0, 255, 0));
    pic.SetWidth(300);
    pic.SetHeight(225);
    f.Show();
    const QImage shown = pic.Widget()->grab().toImage();
    const Bitmap image = pic.PersistentImage();
    ASSERT_EQ(image.Width(), 20);
    ASSERT_EQ(image.Height(), 15);
    for (const QPoint p : {QPoint(3, 3), QPoint(15, 3), QPoint(3, 12), QPoint(15, 12)}) {
        const ColorRef expected = p.x() < 10 && p.y() < 10 ? RGB(0, 0, 255) : RGB(0, 255, 0);
        EXPECT_EQ(GetPixel(DeviceContext(image), p.x(), p.y()), expected) << p.x() << "," << p.y();
        EXPECT_EQ(shown.pixel(p) & 0xFFFFFF, ToQColor(expected).rgb() & 0xFFFFFF) << p.x() << "," << p.y();
    }
    // A box cleared in a colour and grown shows that colour everywhere, and draws on it.
    pic.Cls();
    pic.SetWidth(450);
    EXPECT_EQ(pic.Widget()->grab().toImage().pixel(25, 5) & 0xFFFFFF, 0x00FF00u);
    pic.hDC().SelectBrush(CreateSolidBrush(RGB(255, 255, 255)));
    PatBlt(pic.hDC(), 0, 0, 1, 1);
    EXPECT_EQ(GetPixel(pic.hDC(), 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(pic.hDC(), 25, 5), RGB(0, 255, 0));
}

// A box given a picture and never drawn on keeps no image of its own either: it shows the picture
// as Cls found it (a later drawing on the picture does not reach the box), cut where the box was
// smaller since, with the background colour round it, and gives the same once it is read.
TEST(Containers, APictureOnASurfaceNeverDrawnOnShowsAsItWasAtCls)
{
    PanelForm f;
    PictureBox& pic = f.Frame0;
    pic.Move(0, 0, 300, 150);  // 20 x 10 pixels
    pic.SetBackColor(RGB(0, 0, 255));
    Bitmap picture(12, 8, RGB(0, 255, 0));
    pic.SetPicture(picture);
    // Drawn on after Cls: the box keeps what Cls found.
    DeviceContext later(picture);
    later.SelectBrush(CreateSolidBrush(RGB(255, 0, 0)));
    PatBlt(later, 0, 0, 12, 8);
    pic.SetWidth(120);  // 8 pixels wide: the picture is cut at 8
    pic.SetWidth(300);  // and stays cut when the box grows again
    f.Show();
    const QImage shown = pic.Widget()->grab().toImage();
    const Bitmap image = pic.PersistentImage();
    ASSERT_EQ(image.Width(), 20);
    ASSERT_EQ(image.Height(), 10);
    struct Case {
        QPoint at;
        ColorRef expected;
    };
    for (const Case& c : {Case{{1, 1}, RGB(0, 255, 0)}, Case{{7, 7}, RGB(0, 255, 0)}, Case{{9, 3}, RGB(0, 0, 255)},
                          Case{{3, 9}, RGB(0, 0, 255)}, Case{{15, 2}, RGB(0, 0, 255)}}) {
        EXPECT_EQ(GetPixel(DeviceContext(image), c.at.x(), c.at.y()), c.expected) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(shown.pixel(c.at) & 0xFFFFFF, ToQColor(c.expected).rgb() & 0xFFFFFF) << c.at.x() << "," << c.at.y();
    }
    // Drawing on the box draws over what it shows; a Cls puts the picture (as it is now) back.
    pic.hDC().SelectBrush(CreateSolidBrush(RGB(0, 0, 0)));
    PatBlt(pic.hDC(), 0, 0, 2, 2);
    EXPECT_EQ(GetPixel(pic.hDC(), 1, 1), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(pic.hDC(), 5, 5), RGB(0, 255, 0));
    pic.Cls();
    EXPECT_EQ(GetPixel(pic.hDC(), 1, 1), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(pic.hDC(), 15, 2), RGB(0, 0, 255));
}

TEST(Containers, FormDrawsOnItsOwnSurface)
{
    PanelForm f;
    f.SetBackColor(RGB(10, 20, 30));
    f.Cls();
    f.hDC().SelectPen(CreatePen(PS_SOLID, 1, RGB(200, 0, 0)));
    MoveToEx(f.hDC(), 0, 5);
    LineTo(f.hDC(), 10, 5);
    EXPECT_EQ(GetPixel(f.hDC(), 4, 5), RGB(200, 0, 0));
    EXPECT_EQ(GetPixel(f.hDC(), 4, 6), RGB(10, 20, 30));
    EXPECT_EQ(f.PersistentImage().Width(), int(f.ScaleWidth() / 15));
}

TEST(ValuesFromCode, RaiseClickOrChangeOnlyWhenTheValueChanges)
{
    PanelForm f;
    std::vector<QString> log;
    f.Chk0.Click.Bind([&] { log.push_back(QStringLiteral("chk0 %1").arg(f.Chk0.Value())); });
    f.Opt0.Click.Bind([&] { log.push_back(QStringLiteral("opt0")); });
    f.Opt1.Click.Bind([&] { log.push_back(QStringLiteral("opt1")); });
    f.Lst.Click.Bind([&] { log.push_back(QStringLiteral("lst %1").arg(f.Lst.ListIndex())); });
    f.HScr.Change.Bind([&] { log.push_back(QStringLiteral("hscr %1").arg(f.HScr.Value())); });

    f.Chk0.SetValue(Checked);
    f.Chk0.SetValue(Checked);
    f.Opt1.SetValue(true);
    f.Opt0.SetValue(true);  // the other option of the container goes off without a Click
    f.Opt0.SetValue(true);
    for (const char* item : {"a", "b", "c"})
        f.Lst.AddItem(QString::fromLatin1(item));
    f.Lst.SetListIndex(2);
    f.Lst.SetListIndex(2);
    EXPECT_FALSE(f.Lst.SetListIndex(3));
    f.HScr.SetMax(99);
    f.HScr.SetValue(42);
    f.HScr.SetValue(420);  // held at Max
    f.HScr.SetValue(99);
    const std::vector<QString> expected = {
        QStringLiteral("chk0 1"), QStringLiteral("opt1"),    QStringLiteral("opt0"),
        QStringLiteral("lst 2"),  QStringLiteral("hscr 42"), QStringLiteral("hscr 99"),
    };
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(f.Opt1.Value());
}

TEST(ValuesFromCode, TwinCheckBoxesFollowEachOtherWithoutLooping)
{
    PanelForm f;
    int clicks = 0;
    f.Chk0.Click.Bind([&] {
        ++clicks;
        f.Chk1.SetValue(f.Chk0.Value());
    });
    f.Chk1.Click.Bind([&] {
        ++clicks;
        f.Chk0.SetValue(f.Chk1.Value());
    });
    f.Chk1.SetValue(Checked);
    EXPECT_EQ(f.Chk0.Value(), Checked);
    EXPECT_EQ(clicks, 2);
}

TEST(ListBoxes, IntegralHeightReadsBackWholeItems)
{
    PanelForm f;
    f.Lst.Move(0, 0, 2000, 1000);
    const double first = f.Lst.Height();
    EXPECT_LE(first, 1000);
    f.Lst.SetHeight(first + 15);  // one pixel more does not make room for another item
    EXPECT_DOUBLE_EQ(f.Lst.Height(), first);
    EXPECT_EQ(f.Lst.Widget()->height() * 15, int(first));
}

TEST(ListBoxes, SortedItemsAndItemData)
{
    PanelForm f;
    ListBox sorted(&f, QStringLiteral("LstSorted"), SelectOne, true);
    for (const char* item : {"beta", "Alpha", "gamma", "alpha"})
        sorted.AddItem(QString::fromLatin1(item));
    EXPECT_EQ(sorted.List(0), QStringLiteral("Alpha"));
    EXPECT_EQ(sorted.List(1), QStringLiteral("alpha"));
    EXPECT_EQ(sorted.NewIndex(), 1);
    EXPECT_EQ(sorted.List(3), QStringLiteral("gamma"));
    sorted.SetItemData(3, 77);
    EXPECT_EQ(sorted.ItemData(3), 77);
    sorted.SetListIndex(3);
    EXPECT_EQ(sorted.Text(), QStringLiteral("gamma"));
    sorted.RemoveItem(3);
    EXPECT_EQ(sorted.ListIndex(), -1);
}

TEST(ScrollBars, KeysStepAsTheKeyMessagesDid)
{
    PanelForm f;
    f.HScr.SetMin(1);
    f.HScr.SetMax(300);
    f.HScr.SetLargeChange(10);
    f.HScr.SetValue(5);
    int changes = 0;
    f.HScr.Change.Bind([&] { ++changes; });
    f.HScr.SendKeyDown(Vk::Down);
    EXPECT_EQ(f.HScr.Value(), 6);
    f.HScr.SendKeyDown(Vk::Up);
    f.HScr.SendKeyDown(Vk::Up);
    EXPECT_EQ(f.HScr.Value(), 4);
    f.HScr.SendKeyDown(Vk::Next);
    EXPECT_EQ(f.HScr.Value(), 14);
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    QCoreApplication::sendEvent(f.HScr.Widget(), &home);
    EXPECT_EQ(f.HScr.Value(), 1);
    EXPECT_EQ(changes, 5);
    // A bar whose Min is the larger bound runs the other way.
    f.HScr.SetMin(100);
    f.HScr.SetMax(0);
    f.HScr.SetValue(50);
    f.HScr.SendKeyDown(Vk::Down);
    EXPECT_EQ(f.HScr.Value(), 49);
}

TEST(Buttons, EnterAndEscPushTheDefaultAndCancelButtons)
{
    PanelForm f;
    std::vector<QString> log;
    f.CmdOK.SetDefault(true);
    f.CmdCancel.SetCancel(true);
    f.CmdOK.Click.Bind([&] { log.push_back(QStringLiteral("ok")); });
    f.CmdCancel.Click.Bind([&] { log.push_back(QStringLiteral("cancel")); });
    f.Txt.KeyPress.Bind([&](int16_t& a) { log.push_back(QStringLiteral("press %1").arg(a)); });
    for (int key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_A}) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier,
                    key == Qt::Key_A ? QStringLiteral("a") : QString());
        QCoreApplication::sendEvent(f.Txt.Widget(), &e);
    }
    f.CmdCancel.SetValue(true);
    const std::vector<QString> expected = {QStringLiteral("ok"), QStringLiteral("cancel"),
                                           QStringLiteral("press 97"), QStringLiteral("cancel")};
    EXPECT_EQ(log, expected);
}

TEST(Images, TakeThePictureSizeUnlessStretched)
{
    PanelForm f;
    f.Img.Move(0, 0, 1500, 1500);
    f.Img.SetPicture(Bitmap(32, 16));
    EXPECT_DOUBLE_EQ(f.Img.Width(), 480);
    EXPECT_DOUBLE_EQ(f.Img.Height(), 240);
    f.Img.SetStretch(true);
    f.Img.Move(0, 0, 1500, 1500);
    f.Img.SetPicture(Bitmap(8, 8));
    EXPECT_DOUBLE_EQ(f.Img.Width(), 1500);
    f.Img.SetPicture(Bitmap());
    EXPECT_TRUE(f.Img.Picture().IsNull());
}

// A picture source is made once, when the picture is first needed: when the control paints or
// the picture is read. A later picture replaces it unmade; without Stretch it is made at once,
// since the control takes the picture's size.
TEST(Images, APictureSourceIsMadeOnlyWhenThePictureIsNeeded)
{
    PanelForm f;
    f.Img.SetStretch(true);
    f.Img.Move(0, 0, 1500, 1500);
    int made = 0;
    auto source = [&made](ColorRef colour) {
        return [&made, colour] {
            ++made;
            return Bitmap(4, 4, colour);
        };
    };
    const uint64_t before = f.Img.PictureSerial();
    f.Img.SetPictureSource(source(RGB(1, 2, 3)));
    EXPECT_EQ(made, 0);
    EXPECT_NE(f.Img.PictureSerial(), before);
    const uint64_t given = f.Img.PictureSerial();
    EXPECT_EQ(f.Img.Picture().Image().pixel(0, 0) & 0xFFFFFF, 0x010203u);
    EXPECT_EQ(made, 1);
    f.Img.Picture();
    EXPECT_EQ(made, 1);
    // Making it is not a new picture.
    EXPECT_EQ(f.Img.PictureSerial(), given);

    // A source the control paints is made by the paint.
    f.Img.SetPictureSource(source(RGB(4, 5, 6)));
    f.Show();
    f.Widget()->grab();
    EXPECT_EQ(made, 2);

    // Replaced before it was needed: never made.
    f.Img.SetPictureSource(source(RGB(7, 8, 9)));
    f.Img.SetPicture(Bitmap(2, 2, RGB(10, 11, 12)));
    EXPECT_EQ(f.Img.Picture().Image().pixel(0, 0) & 0xFFFFFF, 0x0A0B0Cu);
    EXPECT_EQ(made, 2);

    // Without Stretch the control takes the picture's size, so it is made at once.
    f.Img.SetStretch(false);
    f.Img.SetPictureSource(source(RGB(13, 14, 15)));
    EXPECT_EQ(made, 3);
    EXPECT_DOUBLE_EQ(f.Img.Width(), 60);
}

TEST(Pointers, CustomPictureBecomesTheCursor)
{
    PanelForm f;
    Bitmap icon(8, 8, RGB(255, 255, 0));
    f.Img.SetMouseIcon(icon, RGB(255, 255, 0));
    f.Img.SetMousePointer(PointerCustom);
    EXPECT_FALSE(f.Img.Widget()->cursor().pixmap().isNull());
    f.Txt.SetMousePointer(PointerSizeWE);
    EXPECT_EQ(f.Txt.Widget()->cursor().shape(), Qt::SizeHorCursor);
    f.Txt.SetMousePointer(PointerDefault);
    EXPECT_FALSE(f.Txt.Widget()->testAttribute(Qt::WA_SetCursor));
}

TEST(Shapes, LinesAndShapesLetTheMouseThrough)
{
    PanelForm f;
    f.Line1.SetPoints(150, 150, 1500, 150);
    EXPECT_TRUE(f.Line1.Widget()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(f.Line1.Widget()->geometry().left(), 9);
    EXPECT_DOUBLE_EQ(f.Line1.X2(), 1500);
    f.Shape1.Move(0, 0, 600, 300);
    f.Shape1.SetKind(ShapeCircle);
    EXPECT_TRUE(f.Shape1.Widget()->testAttribute(Qt::WA_TransparentForMouseEvents));
}
