// The clipboard-format dialog " クリップボード設定": what it shows, initialise and cancel, what OK
// writes back, and the copies that follow the new format.
#include "common/CalcWindow.h"
#include "common/Settings.h"
#include "common/services/FaceServices.h"
#include "dialogs/DialogFixture.h"
#include "dialogs/QXClip.h"
#include "editing/CommandProcedures.h"
#include "keypad/Keypad.h"
#include "platform/shell/Clipboard.h"

namespace {

// Drives the clipboard-format dialog through its own controls and compares two sets of values: the
// working copy in EnvCopy, which the controls change, and the live globals such as ClipHead and
// ClipAddEnbl, which must wait for OK. Each test calls Start before it opens the dialog, then
// leaves by OK, cancel or an unload. After OK, Copy sends a value through CopyResult and reads the
// clipboard back, so a committed format is also judged by its effect on real text.
class ClipboardDialog : public DialogFixture {
protected:
    QXClip& OpenClip()
    {
        ShowClipDialog();
        QXClip* clip = QXClipForm.Loaded();
        EXPECT_NE(clip, nullptr);
        return *clip;
    }
    static void Ok(QXClip& clip)
    {
        clip.ImgOK.SetFocus();
        Enter(clip.ImgOK);
    }
    // CopyResult works on a local string, so the caller's value stays as it was whatever is done
    // to the text.
    static QString Copy(const QString& value)
    {
        QString text = value;
        CopyResult(1, text);
        return platform::shell::ClipboardText();
    }
};

TEST_F(ClipboardDialog, TheDefaultsShowTheYenPrefixNoSuffixAndNoFill)
{
    Start();
    QXClip& clip = OpenClip();
    EXPECT_EQ(clip.Caption(), QStringLiteral(" クリップボード設定"));
    EXPECT_EQ(clip.CboCliphead.ListCount(), 9);
    EXPECT_EQ(clip.CboClipFoot.ListCount(), 12);
    EXPECT_EQ(clip.CboClipSpace.ListCount(), 21);
    EXPECT_EQ(clip.CboCliphead.ListIndex(), 1);
    // The literal is one backslash, the character that Japanese fonts draw as a yen sign.
    EXPECT_EQ(clip.CboCliphead.Text(), QStringLiteral("\\"));
    EXPECT_EQ(clip.CboClipFoot.Text(), QString());
    EXPECT_EQ(clip.CboClipSpace.Text(), QStringLiteral("０桁"));
    EXPECT_EQ(clip.CboClipSpace.List(20), QStringLiteral("20桁"));
    EXPECT_EQ(clip.CmdClipAddEnbl.Caption(), QStringLiteral("しない"));
    EXPECT_EQ(clip.CmdClipSpcEnbl.Caption(), QStringLiteral("しない"));
    EXPECT_EQ(clip.CmdClipSpcMode.Caption(), QStringLiteral("左"));
    EXPECT_EQ(clip.OkButton.Key.FontSize, 14);
    // Sizes are in twips, 15 to the pixel: 6105 is 407 pixels, and the tolerance of 15 allows one
    // pixel either way.
    EXPECT_NEAR(clip.ScaleWidth(), 6105, 15);
    EXPECT_NEAR(clip.ScaleHeight(), 2160, 15);
}

TEST_F(ClipboardDialog, InitialiseRestoresTheSixValuesAndOnlyOkCommitsThem)
{
    // ClipForm and ClipSize start at 1 so that the reset can be seen to leave them alone.
    Start(QString(), false, QStringLiteral("[CLIPBOARD]\r\nClipForm=1\r\nClipSize=1\r\n"));
    QXClip& clip = OpenClip();
    ClickOn(clip.CmdClipSpcMode);
    ClickOn(clip.CmdClipSpcMode);
    EXPECT_EQ(clip.CmdClipSpcMode.Caption(), QStringLiteral("左")) << "two clicks give the first caption back";
    ClickOn(clip.CmdClipAddEnbl);
    clip.CboCliphead.SetFocus();
    clip.CboCliphead.SetListIndex(3);
    clip.CboClipSpace.SetFocus();
    clip.CboClipSpace.SetListIndex(10);
    ClickOn(clip.CmdFirst);
    // This points into the dialog's working copy, so the slots are read before CmdCancel unloads
    // the dialog.
    const int16_t* slot = clip.EnvCopy.Copy.EnvSlot;
    EXPECT_EQ(slot[Slot::ClipHead], 1);
    EXPECT_EQ(slot[Slot::ClipSpace], 0);
    EXPECT_EQ(slot[Slot::ClipAddEnbl], 0);
    EXPECT_EQ(clip.CboCliphead.Text(), QStringLiteral("\\"));
    EXPECT_EQ(slot[Slot::ClipForm], 1);
    EXPECT_EQ(slot[Slot::ClipSize], 1);
    ClickOn(clip.CmdCancel);
    EXPECT_FALSE(QXClipForm.IsLoaded());
    EXPECT_EQ(ClipHead, 1);
    EXPECT_EQ(ClipForm, 1);
}

TEST_F(ClipboardDialog, OkGivesTheNextCopyItsPrefixAndSuffixWhileTheFormatKeyIsOn)
{
    Start();
    ClipForm = 1;
    QXClip& clip = OpenClip();
    clip.CboCliphead.SetFocus();
    clip.CboCliphead.SetListIndex(3);  // 定価
    clip.CboClipFoot.SetFocus();
    clip.CboClipFoot.SetListIndex(1);  // 円
    ClickOn(clip.CmdClipAddEnbl);
    Ok(clip);
    EXPECT_FALSE(QXClipForm.IsLoaded());
    EXPECT_EQ(ClipHead, 3);
    EXPECT_EQ(ClipFoot, 1);
    EXPECT_EQ(ClipAddEnbl, 1);
    const QString copied = Copy(QStringLiteral("1500"));
    // Only the two ends are compared, which leaves room for digit grouping in between.
    EXPECT_TRUE(copied.startsWith(QStringLiteral("定価"))) << copied;
    EXPECT_TRUE(copied.endsWith(QStringLiteral("円"))) << copied;
    ClipForm = 0;
    EXPECT_EQ(Copy(QStringLiteral("1500")), QStringLiteral("1500"));
}

TEST_F(ClipboardDialog, AFilledCopyIsPaddedOnTheLeftToItsWidthInBytes)
{
    Start();
    ClipForm = 1;
    QXClip& clip = OpenClip();
    ClickOn(clip.CmdClipSpcEnbl);
    clip.CboClipSpace.SetFocus();
    clip.CboClipSpace.SetListIndex(10);
    // Entry 0 is the empty prefix, so the fill is measured alone: at width 10, the three digits of
    // 123 get 10 - 3 = 7 spaces.
    clip.CboCliphead.SetFocus();
    clip.CboCliphead.SetListIndex(0);
    Ok(clip);
    EXPECT_EQ(Copy(QStringLiteral("123")), QStringLiteral("       123"));
    const QString longer = Copy(QStringLiteral("12345678901"));
    EXPECT_FALSE(longer.startsWith(u' ')) << "a longer copy is not shortened";
    EXPECT_EQ(QString(longer).remove(u','), QStringLiteral("12345678901"));
}

TEST_F(ClipboardDialog, AFormatKeyPressedWhileTheDialogIsOpenSurvivesItsOk)
{
    Start();
    QXClip& clip = OpenClip();
    ClickOn(clip.CmdClipSpcEnbl);
    // The face's FORM key switches the format meanwhile.
    ToggleClipForm(1);
    // The dialog was opened before the toggle, so its copy holds the older format. If OK wrote
    // that copy back whole, the key press would be lost.
    const int16_t form = ClipForm;
    Ok(clip);
    EXPECT_EQ(ClipSpcEnbl, 1);
    EXPECT_EQ(ClipForm, form);
}

TEST_F(ClipboardDialog, APressOnTheFaceOrTheCloseBoxCommitsNothing)
{
    Start();
    QXClip& clip = OpenClip();
    ClickOn(clip.CmdClipAddEnbl);
    FaceHooks().UnloadSubForms();
    EXPECT_FALSE(QXClipForm.IsLoaded());
    EXPECT_EQ(ClipAddEnbl, 0);

    // The first instance is unloaded, so the close box is tried on a newly opened one.
    QXClip& again = OpenClip();
    ClickOn(again.CmdClipAddEnbl);
    platform::UnloadForm(again, platform::UnloadFromControlMenu);
    EXPECT_EQ(ClipAddEnbl, 0);
}

TEST_F(ClipboardDialog, EscDoesNotCloseIt)
{
    Start();
    QXClip& clip = OpenClip();
    Key(clip.CmdCancel, Qt::Key_Escape);
    EXPECT_TRUE(QXClipForm.IsLoaded());
}

TEST_F(ClipboardDialog, TheFixedFaceLayoutHasItsPixelSizes)
{
    Start(QStringLiteral("WindowStyle=0\r\n"), true);
    // Key command 115 opens the dialog here, which covers that route as well as the direct call.
    RunKeyCommand(115);
    QXClip* clip = QXClipForm.Loaded();
    ASSERT_NE(clip, nullptr);
    EXPECT_DOUBLE_EQ(clip->ScaleWidth(), 408 * 15);
    EXPECT_DOUBLE_EQ(clip->ScaleHeight(), 148 * 15);
    EXPECT_DOUBLE_EQ(clip->CboClipSpace.Left(), 285 * 15);
    EXPECT_DOUBLE_EQ(clip->LblBack.Top(), 104 * 15);
    EXPECT_EQ(clip->OkButton.Key.FontSize, 14);
}

}  // namespace
