// A skin chosen in the extended settings repaints every panel in its colours; what the face shows
// of the calculator's state stays as it was: the lit base lamp and key, the angle lamps, the
// function captions of the base, the memory values and marks, the link marks and the editor tab.
#include "face/ExEnvWindowFixture.h"

#include "common/services/CalcState.h"
#include "common/services/FaceServices.h"
#include "common/services/KeypadServices.h"
#include "face/engine/FaceButton.h"

namespace {

class SkinChangeState : public ExEnvWindowFixture {
protected:
    static void Run(std::initializer_list<int16_t> codes)
    {
        for (int16_t code : codes)
            KeypadHooks().RunKeyCommand(code);
    }
    // What the face shows of the state, key by key: caption, latched, visible, face colour of
    // the lamps.
    static QStringList Shown()
    {
        using namespace FacePanels;
        QStringList out;
        auto key = [&](int16_t panel, int index) {
            const FaceButton& k = PanelKeys[panel][size_t(index)];
            const bool visible = k.Control && k.Control->Visible();
            out << QStringLiteral("%1/%2 '%3' pressed %4 visible %5").arg(panel).arg(index).arg(k.Caption).arg(k.Pressed).arg(visible);
        };
        auto lamp = [&](int16_t panel, int index) {
            out << QStringLiteral("%1/%2 lamp %3").arg(panel).arg(index).arg(PanelKeys[panel][size_t(index)].FaceColor, 0, 16);
        };
        for (int i = 0; i <= 6; ++i)
            key(F0, i);
        for (int i = 0; i <= 14; ++i)
            key(Memory, i);
        key(Memory, 22);
        for (int i = 0; i <= 4; ++i)
            key(F3Top, i);
        for (int i = 0; i <= 4; ++i)
            key(F3Bottom, i);
        for (int i = 0; i <= 4; ++i)
            key(F4Middle, i);
        for (int i = 5; i <= 9; ++i)
            lamp(F4Middle, i);
        for (int i = 0; i <= 14; ++i)
            key(F4Bottom, i);
        for (int i = 0; i <= 2; ++i)
            key(F4Angle, i);
        for (int i = 3; i <= 5; ++i)
            lamp(F4Angle, i);
        for (int i = 0; i <= 28; ++i)
            key(KeypadOf(CalcMode), i);
        return out;
    }
};

TEST_F(SkinChangeState, AnotherSkinKeepsTheLampsCaptionsAndMarksOfTheState)
{
    LoadShown(QStringLiteral("BarUp=1\r\nBarDown=1\r\nBarLeft=1\r\nBarRight=1\r\nCsr=1\r\n"
                             "[STATE]\r\nAngle=1\r\n"));
    // HEX; memory 1 holds FF, memory 3 its check mark, memory 2 an operator mark, memory 4 a
    // link mark; 12 is being entered.
    Run({101, 15, 15, 86});
    Run({57, 61, 68, 1, 2});
    ASSERT_EQ(CalcMode, 3);
    const CalcState& s = CalcStates[0];
    ASSERT_EQ(s.MemChk[2], 1);
    ASSERT_NE(s.MemOpr[1], 0);
    ASSERT_NE(s.Link[3], 0);
    const QStringList before = Shown();
    ASSERT_EQ(PanelKeys[FacePanels::F4Bottom][4].Caption, QStringLiteral("NOT"));

    for (int skin : {1, 2, 0}) {
        ShowExEnvDialog();
        FrmQXExEnv* window = FrmQXExEnvForm.Loaded();
        ASSERT_NE(window, nullptr);
        window->CboSkin.SetListIndex(skin);
        window->ApplyExEnv();
        QCoreApplication::processEvents();
        ASSERT_EQ(QxSkin, skin);
        const QStringList after = Shown();
        for (int i = 0; i < before.size(); ++i)
            EXPECT_EQ(after.value(i), before[i]) << "skin " << skin;
    }
}

TEST_F(SkinChangeState, TheLinkKeysShowTheirMarksFromTheFirstPaint)
{
    using namespace FacePanels;
    for (int16_t left : {1, 0}) {
        WriteSettings(QStringLiteral("BarLeft=%1\r\nBarLeftVsbl=1\r\n").arg(left),
                      QStringLiteral("[STATE]\r\nLink1=1\r\nLink3=2\r\n"));
        N_ZolveCalc& w = LoadSkinned();
        // Before the skin is applied nothing is painted from the keys' design names.
        for (int i = 0; i <= 4; ++i)
            EXPECT_FALSE(PanelKeys[F3Bottom][size_t(i)].Caption.startsWith(QStringLiteral("L-"))) << i;
        w.Show();
        QCoreApplication::processEvents();
        if (left == 0)
            FaceHooks().ToggleBarLeft();
        const QStringList marks = {QStringLiteral(" "), QStringLiteral("TOTAL"), QStringLiteral(" "),
                                   QStringLiteral("JOIN"), QStringLiteral(" ")};
        for (int i = 0; i <= 4; ++i)
            EXPECT_EQ(PanelKeys[F3Bottom][size_t(i)].Caption, marks[i]) << "row " << i << ", left " << left;
        platform::Unload(w);
        QCoreApplication::processEvents();
    }
}

}  // namespace
