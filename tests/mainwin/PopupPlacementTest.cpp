// Where popups and dialogs open (the window-relative and the face-relative rule), and the hint
// window: its font size, its size by the text, its place on the monitor and who may show or hide
// it.
#include <QCoreApplication>
#include <QFontMetrics>
#include <QWidget>
#include <cmath>
#include <gtest/gtest.h>

#include "common/WindowHelpers.h"
#include "common/WindowMetrics.h"
#include "common/services/FaceServices.h"
#include "common/services/WindowRegistry.h"
#include "editing/CompletionLists.h"
#include "editing/CompletionWindow.h"
#include "mainwin/EditorWindow.h"
#include "mainwin/HintWindow.h"
#include "mainwin/MainWindowFixture.h"
#include "mainwin/PopupPlacement.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/TextBox.h"

namespace {

// A plain form for the tests.
class PlainForm : public platform::Form {
public:
    explicit PlainForm(const QString& name) : Form(name) {}
};

constexpr double kT = 15;  // twips per pixel in the tests

class Placement : public ::testing::Test {
protected:
    void SetUp() override
    {
        TwipsPerPixelX = TwipsPerPixelY = 15;
        BarUp = BarLeft = 1;
        BarUpVsbl = BarLeftVsbl = BarRightVsbl = 1;
        FaceInput.NonClientHeight = 600;
        FaceInput.NonClientWidth = 120;
    }
};

struct BesideCase {
    const char* what;
    WorkAreaPixels area;
    int refTop, refLeft;  // pixels; the window is 300 x 400 pixels, the popup 200 x 100
    int top, left;        // expected, pixels
};

TEST_F(Placement, PopupGoesBelowTheWindowOrAboveItAndStaysInsideTheWorkArea)
{
    const BesideCase cases[] = {
        // 100 + 400 + 100 + 10 = 610 fits under 1000: 13 pixels below.
        {"below", {0, 0, 1600, 1000}, 100, 50, 513, 55},
        // The bottom edge plus popup plus 10 pixels ends exactly on the work area's bottom.
        {"exactly fits", {0, 0, 1600, 1000}, 490, 50, 903, 55},
        // One pixel more: 13 pixels above the window.
        {"one pixel more", {0, 0, 1600, 1000}, 491, 50, 378, 55},
        // Wider than the room right of the window's left edge: 5 pixels inside the right edge.
        {"right aligned", {0, 0, 1600, 1000}, 100, 1450, 513, 1395},
        // The window's left edge lies left of the work area: 5 pixels inside its left edge.
        {"left of the area", {200, 0, 1600, 1000}, 100, 150, 513, 205},
        // Near the top: placed above without any test against the top edge.
        {"no top test", {0, 0, 1600, 519}, 10, 50, -103, 55},
    };
    for (const BesideCase& c : cases) {
        double top = 0, left = 0;
        PopupBesideWindow(c.refTop * kT, c.refLeft * kT, 300 * kT, 400 * kT, 200 * kT, 100 * kT, c.area,
                          top, left);
        EXPECT_DOUBLE_EQ(top, c.top * kT) << c.what;
        EXPECT_DOUBLE_EQ(left, c.left * kT) << c.what;
    }
}

struct FaceCase {
    const char* what;
    int16_t barUp, barLeft, upVsbl, leftVsbl, rightVsbl;
    int16_t row;
    int32_t topOpen, topClosed, leftOpen, leftClosed, rowStep;
    double top, left;  // pixels from the window's client corner
};

TEST_F(Placement, FaceRelativeOffsetsFollowThePanelsAndTheirEdges)
{
    const FaceCase cases[] = {
        // QXClear of memory row 3.
        {"clear popup, panels open", 1, 1, 1, 1, 1, 3, 236, 52, 343, 231, 28, 236 + 84, 343},
        {"clear popup, panels closed", 0, 0, 1, 1, 1, 3, 236, 52, 343, 231, 28, 52 + 84, 231},
        // QXMenu with the upper panel closed: -2, not changed by a hidden upper edge.
        {"menu panel, upper closed", 0, 1, 0, 1, 1, 0, 183, -2, 531, 419, 0, -2, 531},
        {"hidden upper edge", 1, 1, 0, 1, 1, 0, 16, 16, 16, 16, 28, 8, 16},
        // A hidden left edge moves every placement 8 pixels left.
        {"hidden left edge", 1, 1, 1, 0, 1, 0, 16, 16, 16, 16, 28, 16, 8},
        // A hidden right edge moves only the placements with row step 0.
        {"hidden right edge, row step", 1, 1, 1, 1, 0, 0, 16, 16, 16, 16, 28, 16, 16},
        {"hidden right edge, no row step", 1, 1, 1, 0, 0, 0, 183, -2, 531, 419, 0, 183, 531 - 16},
    };
    for (const FaceCase& c : cases) {
        BarUp = c.barUp;
        BarLeft = c.barLeft;
        BarUpVsbl = c.upVsbl;
        BarLeftVsbl = c.leftVsbl;
        BarRightVsbl = c.rightVsbl;
        double top = 0, left = 0;
        PositionBesideFace(3000, 4500, c.row, c.topOpen, c.topClosed, c.leftOpen, c.leftClosed,
                           c.rowStep, top, left);
        EXPECT_DOUBLE_EQ(top, 3000 + 600 + c.top * kT) << c.what;
        EXPECT_DOUBLE_EQ(left, 4500 + 120 + c.left * kT) << c.what;
    }
}

TEST_F(Placement, SettingsButtonsTakeTheirCaptionFromTheTableWithinItsBounds)
{
    PlainForm form(QStringLiteral("Dialog"));
    platform::CommandButton button(&form, QStringLiteral("CmdValue"));
    QString table[71];
    for (int i = 0; i <= 70; ++i)
        table[i] = QString::number(i * 10);
    EXPECT_TRUE(SetButtonCaption(button, table, 70));
    EXPECT_EQ(button.Caption(), QStringLiteral("700"));
    EXPECT_FALSE(SetButtonCaption(button, table, 71));
    EXPECT_FALSE(SetButtonCaption(button, table, -1));
    EXPECT_EQ(button.Caption(), QStringLiteral("700"));
}

// A popup that counts its loads.
int g_popupLoads = 0;
class CountingPopup : public platform::Form {
public:
    CountingPopup() : Form(QStringLiteral("CountingPopup"))
    {
        Move(0, 0, 3000, 1500);
        Load.Bind(std::function<void()>([] { ++g_popupLoads; }));
    }
};
platform::FormRef<CountingPopup> g_popup;

class PlacementInWindow : public MainWindowFixture {};

TEST_F(PlacementInWindow, PopupIsCreatedAfreshAndShownNextToTheMainWindow)
{
    CalcWindow& w = Open();
    ::Top = 0;
    g_popupLoads = 0;
    CountingPopup& first = PlacePopup(w, g_popup);
    EXPECT_EQ(g_popupLoads, 1);
    EXPECT_TRUE(first.Visible());
    CountingPopup& second = PlacePopup(w, g_popup);
    EXPECT_EQ(g_popupLoads, 2) << "placing it again loads a new window from its design";
    EXPECT_TRUE(second.Visible());
    double top = 0, left = 0;
    PopupBesideWindow(w.Top(), w.Left(), w.Width(), w.Height(), second.Width(), second.Height(),
                      WorkAreaOf(w), top, left);
    EXPECT_DOUBLE_EQ(second.Top(), top);
    EXPECT_DOUBLE_EQ(second.Left(), left);
    platform::Unload(g_popup);
}

TEST_F(PlacementInWindow, DialogBesideTheFaceTakesTheHintDownAndIsShown)
{
    CalcWindow& w = Open();
    PlainForm dialog(QStringLiteral("Dialog"));
    dialog.Move(0, 0, 3000, 2000);
    HintOwner = 50;
    PlaceDialogBesideFace(w, 0, dialog, 16, 16, 16, 16, 28);
    EXPECT_EQ(HintOwner, -1);
    EXPECT_TRUE(dialog.Visible());
    double top = 0, left = 0;
    PositionBesideFace(w.Top(), w.Left(), 0, 16, 16, 16, 16, 28, top, left);
    EXPECT_DOUBLE_EQ(dialog.Top(), top);
    EXPECT_DOUBLE_EQ(dialog.Left(), left);

    // The completion lists are only moved; their caller shows them.
    PlainForm list(QStringLiteral("List"));
    PlaceFillList(0, list, 40, 40, 70, 70, 0);
    EXPECT_FALSE(list.Visible());
    PositionBesideFace(w.Top(), w.Left(), 0, 40, 40, 70, 70, 0, top, left);
    EXPECT_DOUBLE_EQ(list.Top(), top);
}

TEST_F(PlacementInWindow, TheLabelEditorOfTheFixedFaceIs251By24PixelsInside)
{
    CalcWindow& w = Open(QString(), true);
    PlainForm memo(QStringLiteral("Memo"));
    platform::TextBox textMemo(&memo, QStringLiteral("TextMemo"));
    memo.Move(0, 0, 5000, 2000);
    PlaceMemLabel(memo, textMemo);
    EXPECT_DOUBLE_EQ(textMemo.Width(), 251 * TwipsPerPixelX);
    EXPECT_DOUBLE_EQ(textMemo.Height(), 24 * TwipsPerPixelY);
    EXPECT_DOUBLE_EQ(memo.ScaleWidth(), textMemo.Width());
    EXPECT_DOUBLE_EQ(memo.ScaleHeight(), textMemo.Height());
    EXPECT_DOUBLE_EQ(textMemo.FontSize(), 12);
    EXPECT_TRUE(memo.Visible());
    (void)w;
}

// ---- The hint window ----

class HintInWindow : public MainWindowFixture {
protected:
    CalcWindow& OpenActive(const QString& environment = QString())
    {
        CalcWindow& w = Open(environment);
        MainActive = 1;
        BusyCursor = 0;
        ToolTipVisible = 1;
        BaseFontSize = 12;
        return w;
    }
    static Hint& TheHint() { return HintForm.Get(); }
    static void Show(const QString& text, double x = 20, double y = 20)
    {
        ShowHint(text, 0x101001, 0xFFFFFF, 0xFAF9BB, x, y, 0, 0, true);
    }
};

TEST_F(HintInWindow, FontSizeIsTheEditorSizeAndAFifthRoundedHalvesToEven)
{
    EXPECT_EQ(HintFontSize(12), 14);
    EXPECT_EQ(HintFontSize(13), 16);
    EXPECT_EQ(HintFontSize(10), 12);
    EXPECT_EQ(HintFontSize(15), 18);

    OpenActive();
    BaseFontSize = 13;
    Show(QStringLiteral("  1234  "));
    EXPECT_EQ(HintKey.FontSize, 16);
    EXPECT_EQ(HintKey.Caption, QStringLiteral("1234")) << "blanks at both ends go";
    EXPECT_EQ(HintKey.Align, 2);
    EXPECT_TRUE(TheHint().Visible());
    EXPECT_FALSE(TheHint().IsActive()) << "the hint never takes the focus";
}

TEST_F(HintInWindow, NothingShowsWhileTipsAreOffTheWindowIsInactiveOrAButtonIsHeld)
{
    OpenActive();
    Show(QStringLiteral("first"));
    ASSERT_TRUE(TheHint().Visible());

    ToolTipVisible = 0;
    Show(QStringLiteral("second"));
    EXPECT_EQ(HintKey.Caption, QStringLiteral("first")) << "not even hidden";
    EXPECT_TRUE(TheHint().Visible());
    ToolTipVisible = 1;

    MainActive = 0;
    Show(QStringLiteral("third"));
    EXPECT_EQ(HintKey.Caption, QStringLiteral("first"));
    MainActive = 1;

    MoveButton = 1;
    Show(QStringLiteral("fourth"));
    EXPECT_EQ(HintKey.Caption, QStringLiteral("first"));
    MoveButton = 0;

    // An empty text only hides the hint.
    Show(QString());
    EXPECT_FALSE(TheHint().Visible());
}

TEST_F(HintInWindow, AFullStopOrAnExclamationMarkAtTheEndMakesTheWindowNarrower)
{
    OpenActive();
    const int16_t fs = HintFontSize(BaseFontSize);
    Show(QStringLiteral("12,"));
    const double plain = TheHint().Width();
    Show(QStringLiteral("12."));
    // A window is sized in whole twips.
    EXPECT_DOUBLE_EQ(TheHint().Width(), std::nearbyint(plain - fs / 2.0 * TwipsPerPixelX));
    Show(QStringLiteral("12!"));
    EXPECT_DOUBLE_EQ(TheHint().Width(), std::nearbyint(plain - fs / 4.0 * TwipsPerPixelX));
    // The painted face keeps the full width and overlaps the window's edges by 3 pixels.
    EXPECT_DOUBLE_EQ(TheHint().ImgHint.Left(), -3.0 * TwipsPerPixelX);
    EXPECT_DOUBLE_EQ(TheHint().ImgHint.Top(), -3.0 * TwipsPerPixelY);
}

TEST_F(HintInWindow, StaysOnTheMonitorWiderTextsAreCutToTheWorkArea)
{
    CalcWindow& w = OpenActive();
    const WorkAreaPixels area = WorkAreaOf(w);
    // The point lies left of the work area: the hint moves onto it.
    w.Move(0, 0);
    Show(QStringLiteral("x"), -5000, 0);
    EXPECT_DOUBLE_EQ(TheHint().Left(), area.Left * TwipsPerPixelX);
    // Right of it: its right edge meets the work area's right edge.
    Show(QStringLiteral("x"), 100000, 0);
    EXPECT_DOUBLE_EQ(TheHint().Left() + TheHint().Width(), area.Right * TwipsPerPixelX);
    // Wider than the monitor: exactly 10 pixels narrower than the work area, its face 15 twips
    // narrower than the window.
    Show(QString(400, QLatin1Char('W')), -5000, 0);
    EXPECT_DOUBLE_EQ(TheHint().Width(), (area.Right - area.Left - 10) * TwipsPerPixelX);
    EXPECT_DOUBLE_EQ(TheHint().ImgHint.Width(), TheHint().Width() - 15);
    EXPECT_DOUBLE_EQ(TheHint().Left(), area.Left * TwipsPerPixelX);
}

TEST_F(HintInWindow, AWindowNearTheBottomShowsTheHintAboveThePoint)
{
    CalcWindow& w = OpenActive();
    const WorkAreaPixels area = WorkAreaOf(w);
    w.Move(0, 0);
    ShowHint(QStringLiteral("x"), 0, 0xFFFFFF, 255, 10, 40, 20, 50, true);
    EXPECT_DOUBLE_EQ(TheHint().Top(), w.Top() + FaceInput.NonClientHeight + 60 * TwipsPerPixelY);
    // The window's bottom edge plus the hint plus 15 pixels passes the work area's bottom.
    w.SetTop(area.Bottom * TwipsPerPixelY - w.Height());
    ShowHint(QStringLiteral("x"), 0, 0xFFFFFF, 255, 10, 40, 20, 50, true);
    EXPECT_DOUBLE_EQ(TheHint().Top(), w.Top() + FaceInput.NonClientHeight - 10 * TwipsPerPixelY);
}

TEST_F(HintInWindow, AMouseMoveOntoTheHintTakesItDownUnlessItIsTheQuickTip)
{
    OpenActive();
    HintOwner = 50;
    Show(QStringLiteral("memory"));
    TheHint().ImgHint.MouseMove.Raise(0, 0, 10, 10);
    EXPECT_FALSE(TheHint().Visible());
    EXPECT_EQ(HintOwner, -1);

    HintOwner = 7;
    Show(QStringLiteral("quick"));
    TheHint().LblHint.MouseMove.Raise(0, 0, 10, 10);
    TheHint().MouseMove.Raise(0, 0, 10, 10);
    EXPECT_TRUE(TheHint().Visible());
    EXPECT_EQ(HintOwner, 7);
}

TEST_F(PlacementInWindow, TheCompletionListOpensBelowTheLineOfTheCaret)
{
    CalcWindow& w = Open(QStringLiteral("ShowFill=1\r\nFunctionLevel=1\r\n"));
    for (const double size : {10.0, 20.0}) {
        w.TxtFormula.SetText(QString());
        w.TxtFormula.SetFontSize(size);
        Type(w.TxtFormula, QStringLiteral("1+si"));
        ASSERT_TRUE(FrmQXFillForm.IsLoaded() && FrmQXFillForm->Visible()) << size;
        // The bottom of the caret's line on the screen, and the top of the list's window.
        QWidget* box = w.TxtFormula.Widget();
        const int lineHeight = QFontMetrics(box->font()).height();
        int32_t cx = 0, cy = 0;
        BoxAccess(&w.TxtFormula)->CaretPos(cx, cy);
        const int lineBottom = box->mapToGlobal(QPoint(0, cy + lineHeight)).y();
        const int listTop = int(std::lround(FrmQXFillForm->Top() / TwipsPerPixelY));
        EXPECT_GE(listTop, lineBottom) << size << ": the list must not cover the typed word";
        EXPECT_LE(listTop, lineBottom + lineHeight) << size;
        HideCompletion();
    }
}

}  // namespace
