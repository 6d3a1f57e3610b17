// Over every window style, landscape and portrait, every keypad base and window sizes from the
// smallest to 2560 x 1440 pixels: every visible key lies inside its frame, and no two visible
// keys of one panel overlap, but where the face lets them share a place.
#include <QCoreApplication>
#include <set>
#include <utility>
#include <vector>

#include "common/services/FaceServices.h"
#include "face/FaceWindowFixture.h"
#include "face/engine/FaceButton.h"

namespace {

struct Shape {
    int16_t style;
    bool portrait;
};

class FaceLayoutProperty : public FaceWindowFixture, public ::testing::WithParamInterface<Shape> {};

struct Box {
    double left, top, right, bottom;
};

Box BoxOf(const platform::Control& c)
{
    return {c.Left(), c.Top(), c.Left() + c.Width(), c.Top() + c.Height()};
}

// Whether a control shows: it and every frame around it are visible.
bool Shows(const platform::Control& c)
{
    for (const platform::Control* p = &c; p; p = dynamic_cast<const platform::Control*>(p->Parent()))
        if (!p->Visible())
            return false;
    return true;
}

// The keys of a panel that may share a place: {panel, key a, key b}; -1 stands for any key.
struct SharedPlace {
    int16_t panel;
    int a, b;
};
constexpr SharedPlace kSharedPlaces[] = {
    // The cells over the operator column of the display.
    {FacePanels::F0, 5, 1},
    {FacePanels::F0, 6, 1},
    // The band of the selected memory row and the three focus frames lie over the keys.
    {FacePanels::Memory, 22, -1},
    {FacePanels::Memory, 23, -1},
    {FacePanels::Memory, 24, -1},
    {FacePanels::Memory, 25, -1},
    // The tax keys and the shift keys take turns in one row.
    {FacePanels::F4Bottom, 9, 11},
    {FacePanels::F4Bottom, 9, 12},
    {FacePanels::F4Bottom, 10, 13},
    {FacePanels::F4Bottom, 10, 14},
    // In base 2 "＝" is seven pixels longer than its weights: on a small keypad it reaches into
    // the operators below it.
    {FacePanels::Bin, 13, 17},
    {FacePanels::Bin, 13, 14},
};

bool MayShare(int16_t panel, int a, int b)
{
    for (const SharedPlace& s : kSharedPlaces) {
        if (s.panel != panel)
            continue;
        if ((s.a == a && (s.b == b || s.b == -1)) || (s.a == b && (s.b == a || s.b == -1)))
            return true;
    }
    return false;
}

// Checks the visible keys of one panel; `slack` is how far the bar cells may reach over their
// neighbours and their frame (the one pixel of the window-style widths).
void CheckPanel(int16_t panel, const platform::Control& frame,
                const std::vector<std::pair<int, const platform::Control*>>& items, double slack,
                const std::string& where)
{
    if (!Shows(frame))
        return;
    const double eps = 1e-6;
    std::vector<std::pair<int, Box>> shown;
    for (const auto& [index, control] : items) {
        if (!control || !control->Visible())
            continue;
        const Box b = BoxOf(*control);
        EXPECT_GE(b.left, -eps) << where << " " << frame.Name().toStdString() << " key " << index;
        EXPECT_GE(b.top, -eps) << where << " " << frame.Name().toStdString() << " key " << index;
        EXPECT_LE(b.right, frame.Width() + slack + eps)
            << where << " " << frame.Name().toStdString() << " key " << index;
        EXPECT_LE(b.bottom, frame.Height() + eps) << where << " " << frame.Name().toStdString() << " key " << index;
        shown.emplace_back(index, b);
    }
    for (size_t i = 0; i < shown.size(); ++i) {
        for (size_t j = i + 1; j < shown.size(); ++j) {
            const auto& [a, p] = shown[i];
            const auto& [b, q] = shown[j];
            const double across = std::min(p.right, q.right) - std::max(p.left, q.left);
            const double down = std::min(p.bottom, q.bottom) - std::max(p.top, q.top);
            if (across > slack + eps && down > eps && !MayShare(panel, a, b))
                ADD_FAILURE() << where << " " << frame.Name().toStdString() << ": keys " << a << " and " << b
                              << " overlap";
        }
    }
}

std::vector<std::pair<int, const platform::Control*>> KeysOf(int16_t panel, int last)
{
    std::vector<std::pair<int, const platform::Control*>> items;
    for (int i = 0; i <= last; ++i)
        items.emplace_back(i, PanelKeys[panel][i].Control);
    return items;
}

TEST_P(FaceLayoutProperty, KeysLieInsideTheirFramesWithoutOverlapping)
{
    const Shape shape = GetParam();
    WriteSettings(QStringLiteral("WindowStyle=%1\r\nBarUp=1\r\nBarLeft=1\r\nBarRight=1\r\n").arg(shape.style));
    N_ZolveCalc& w = LoadSkinned();
    ASSERT_EQ(FaceReady, 1);
    const std::pair<int, int> landscape[] = {{350, 300}, {640, 400}, {1024, 640}, {1600, 1000}, {2560, 1440}};
    const double tx = TwipsPerPixelX, ty = TwipsPerPixelY;
    for (const auto& [longSide, shortSide] : landscape) {
        const int width = shape.portrait ? shortSide : longSide;
        const int height = shape.portrait ? longSide + 1 : shortSide;
        for (int16_t base = 0; base <= 4; ++base) {
            CalcMode = base;
            w.Move(0, 0, width * tx, height * ty);
            w.Frame_N_ZolveCalc.Move(0, 0, width * tx, height * ty);
            FaceHooks().LayoutAllPanels(0);
            FaceHooks().DrawFunctionCaptions(base);
            const std::string where = "style " + std::to_string(shape.style) + (shape.portrait ? " portrait " : " ") +
                                      std::to_string(width) + "x" + std::to_string(height) + " base " +
                                      std::to_string(base);
            ASSERT_EQ(shape.portrait, w.Height() > w.Width()) << where;

            using namespace FacePanels;
            CheckPanel(Bar, w.Frame_N_ZolveCalc, KeysOf(Bar, 28), tx, where);
            CheckPanel(F0, w.Frame0, KeysOf(F0, 6), 0, where);
            CheckPanel(Memory, w.Frame1_Memory, KeysOf(Memory, 25), 0, where);
            CheckPanel(F3Top, w.Frame3_Top, KeysOf(F3Top, 4), 0, where);
            CheckPanel(F3Middle, w.Frame3_Middle, KeysOf(F3Middle, 3), 0, where);
            CheckPanel(F3Bottom, w.Frame3_Bottom, KeysOf(F3Bottom, 14), 0, where);
            CheckPanel(F4Top, w.Frame4_Top, KeysOf(F4Top, 1), 0, where);
            CheckPanel(F4Middle, w.Frame4_Middle, KeysOf(F4Middle, 9), 0, where);
            auto bottom = KeysOf(F4Bottom, 14);
            bottom.emplace_back(100, &w.Frame4_Angle);
            CheckPanel(F4Bottom, w.Frame4_Bottom, bottom, 0, where);
            CheckPanel(F4Angle, w.Frame4_Angle, KeysOf(F4Angle, 5), 0, where);
            const int16_t keypad = KeypadOf(base);
            CheckPanel(keypad, w.Frame1_Calc, KeysOf(keypad, 28), 0, where);
            // The editing area: the editors share one place, the message line lies below them.
            std::vector<std::pair<int, const platform::Control*>> boxes = {{0, &w.TxtFormula}, {5, &w.TxtMessage}};
            CheckPanel(F2, w.Frame2, boxes, 0, where);
            if (HasFailure())
                return;
        }
    }
}

std::vector<Shape> AllShapes()
{
    std::vector<Shape> shapes;
    for (int16_t style = 1; style <= 7; ++style)
        for (bool portrait : {false, true})
            shapes.push_back({style, portrait});
    return shapes;
}

INSTANTIATE_TEST_SUITE_P(EveryStyle, FaceLayoutProperty, ::testing::ValuesIn(AllShapes()),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return "Style" + std::to_string(info.param.style) +
                                    (info.param.portrait ? "Portrait" : "Landscape");
                         });

}  // namespace
