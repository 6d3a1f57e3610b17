// The main window's services to the editors' popups: the clip timer's watch of the window
// position while the completion list is shown, the side-bar width that places the list, and the
// slot dialog closed by a press on the face.
#include "face/FaceWindowFixture.h"

#include "common/services/EditKeyState.h"
#include "common/services/EditingServices.h"
#include "common/services/FaceServices.h"
#include "common/services/WindowRegistry.h"
#include "editing/TextSlotsDialog.h"
#include "common/StateStore.h"
#include "common/services/KeypadServices.h"

namespace {

using CompletionWatch = FaceWindowFixture;

bool ListShown()
{
    return EditingHooks().CompletionVisible() == 1;
}

// Types a word into the single-line formula box and lets the list fill for it.
void TypeWord(N_ZolveCalc& w, const QString& word)
{
    w.TxtFormula.SetText(word);
    w.TxtFormula.SetSelStart(int32_t(word.size()));
    TypedPrefix = word;
    PrefixStart = 0;
    EditingHooks().FillCompletion();
}

TEST_F(CompletionWatch, AListOpenedAfterTheWindowMovedStaysUntilTheWindowMovesAgain)
{
    N_ZolveCalc& w = LoadShown(QStringLiteral("BarUp=1\r\nBarUpVsbl=1\r\nFunctionLevel=1\r\n"));
    TextMode = 0;
    EditTarget = 0;
    // The window moves after its activation; the clip timer is off meanwhile and sees nothing.
    w.Move(w.Left() + 900, w.Top() + 600);
    TypeWord(w, QStringLiteral("si"));
    ASSERT_TRUE(ListShown());
    EXPECT_EQ(FillOwnerTop, int32_t(std::lround(w.Top())));
    EXPECT_EQ(FillOwnerLeft, int32_t(std::lround(w.Left())));
    w.TimerClip_Timer();
    EXPECT_TRUE(ListShown()) << "the first tick closed the list just opened";
    // Each direction of a move closes it, and the tick keeps the new place.
    for (const auto& [dx, dy] : {std::pair{300, 0}, std::pair{0, -300}}) {
        TypeWord(w, QStringLiteral("si"));
        ASSERT_TRUE(ListShown());
        w.Move(w.Left() + dx, w.Top() + dy);
        w.TimerClip_Timer();
        EXPECT_FALSE(ListShown()) << dx << "," << dy;
        EXPECT_EQ(FillOwnerTop, int32_t(std::lround(w.Top())));
        EXPECT_EQ(FillOwnerLeft, int32_t(std::lround(w.Left())));
    }
}

TEST_F(CompletionWatch, TheListIsPlacedPastTheSideBarsByTheBarKeysWidth)
{
    N_ZolveCalc& w = LoadShown(QStringLiteral("BarUp=1\r\nBarUpVsbl=1\r\n"));
    ASSERT_GT(w.ImgButton_Bar[13].Width(), 0);
    EXPECT_EQ(FaceHooks().BarButtonWidth(), w.ImgButton_Bar[13].Width());
}

TEST_F(CompletionWatch, APressOnTheFaceClosesTheActivatedSlotDialog)
{
    LoadShown();
    PopupArg = 0;
    ASSERT_NE(LoadNamedForm(QStringLiteral("SelectFile")), nullptr);
    SelectFileForm.Get().Form_Activate();
    FaceHooks().SetPressCursor();
    EXPECT_EQ(SelectFileForm.Loaded(), nullptr);
}

}  // namespace
