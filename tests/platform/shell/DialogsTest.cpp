/*
 * Checks the message box, file, font and colour dialogs in two modes. In unattended mode a call
 * takes the next answer pushed for it, or a default or a cancel when none is left, and is noted in
 * the answers log. With that mode off the real Qt dialog opens and blocks the call, so each test
 * first sets a zero timer that acts as the user on the active modal widget. The mode, the queued
 * answers and the log are shared by all these calls.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "platform/shell/Dialogs.h"
#include "ShellFixture.h"

using namespace platform;
using namespace platform::shell;

// Empty types that give each group of tests its own suite name on top of one common fixture.
class MsgBoxTest : public ShellTest {};
class FileDialogTest : public ShellTest {};
class ChooserTest : public ShellTest {};

TEST_F(MsgBoxTest, ButtonSetsAndDefaultButtons)
{
    // A style is a sum of a button set, an icon and a default button: 563 is 3 + 48 + 512. The
    // icon part must not change the buttons or the default answer.
    const struct {
        int style;
        std::vector<int> buttons;
        int defaultAnswer;
    } cases[] = {
        {vbOKOnly, {vbOK}, vbOK},
        {vbOKCancel + vbDefaultButton2, {vbOK, vbCancel}, vbCancel},
        {vbAbortRetryIgnore + vbDefaultButton3, {vbAbort, vbRetry, vbIgnore}, vbIgnore},
        {563, {vbYes, vbNo, vbCancel}, vbCancel},  // Yes/No/Cancel, exclamation, third default
        {vbYesNo + vbQuestion, {vbYes, vbNo}, vbYes},
        {vbYesNo + vbDefaultButton3, {vbYes, vbNo}, vbYes},  // no third button: the first
        {vbRetryCancel + vbCritical + vbDefaultButton2, {vbRetry, vbCancel}, vbCancel},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MsgBoxButtons(c.style), c.buttons) << c.style;
        EXPECT_EQ(MsgBoxDefaultAnswer(c.style), c.defaultAnswer) << c.style;
    }
}

TEST_F(MsgBoxTest, AnswersGivenInAdvanceAreTakenInOrderThenTheDefaultButton)
{
    ASSERT_TRUE(answers::Unattended());
    answers::PushMsgBox(vbYes);
    answers::PushMsgBox(vbNo);
    // Two answers are waiting for four calls: the first two calls use them up, and the last two
    // fall back to the default button of their own style, Cancel for 563 and OK for the single
    // button.
    EXPECT_EQ(answers::Pending(), 2);
    EXPECT_EQ(MsgBox(QStringLiteral("２進数を有効にする"), 563, QStringLiteral("詳細設定")), vbYes);
    EXPECT_EQ(MsgBox("second", vbYesNoCancel), vbNo);
    EXPECT_EQ(MsgBox("third", 563), vbCancel);
    EXPECT_EQ(MsgBox("fourth", vbOKOnly + vbExclamation), vbOK);
    EXPECT_EQ(answers::Pending(), 0);

    const auto& log = answers::Log();
    // A call is logged whether its answer was queued or came from the default button.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].kind, answers::Kind::MessageBox);
    EXPECT_EQ(log[0].text, QStringLiteral("２進数を有効にする"));
    EXPECT_EQ(log[0].title, QStringLiteral("詳細設定"));
    EXPECT_EQ(log[0].style, 563);
    answers::Clear();
    EXPECT_TRUE(answers::Log().empty());
}

// With answers off, the real box is shown; a timer plays the user.
TEST_F(MsgBoxTest, RealBoxHasJapaneseButtonsTheDefaultButtonAndEscapeAsCancel)
{
    answers::SetUnattended(false);
    QString defaultText;
    QStringList texts;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    // The timer has to be set before MsgBox, which does not return until the box closes. It fires
    // inside the box's own event loop, when the box is the active modal widget, and the captured
    // locals are still alive then.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        icon = box->icon();
        for (QAbstractButton* b : box->buttons())
            texts << b->text();
        defaultText = box->defaultButton() ? box->defaultButton()->text() : QString();
        // Clicking closes the box, so the texts and the default button are read before this. The
        // button clicked is not the default one, which shows that the result follows the click.
        for (QAbstractButton* b : box->buttons())
            if (b->text() == QStringLiteral("いいえ(&N)"))
                b->click();
    });
    EXPECT_EQ(MsgBox("?", 563, QStringLiteral(" 保存")), vbNo);
    EXPECT_EQ(title, QStringLiteral(" 保存"));
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_TRUE(texts.contains(QStringLiteral("はい(&Y)")));
    EXPECT_TRUE(texts.contains(QStringLiteral("キャンセル")));
    EXPECT_EQ(defaultText, QStringLiteral("キャンセル"));

    // In a Qt dialog the Escape key ends in reject(), so calling it directly stands for that key.
    QTimer::singleShot(0, [] {
        if (QWidget* box = QApplication::activeModalWidget())
            qobject_cast<QDialog*>(box)->reject();
    });
    EXPECT_EQ(MsgBox("?", vbYesNoCancel), vbCancel);
}

TEST_F(FileDialogTest, AnswersGivenInAdvanceOrCancelled)
{
    FileDialogRequest request;
    request.title = QStringLiteral("ファイルを開く");
    request.filter = QStringLiteral("テキスト(*.txt)|*.txt|リッチテキスト(*.rtf)|*.rtf|すべて(*.*)|*.*");
    request.initialPath = "/tmp/memo.txt";
    request.flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    // Filter indexes count from 1 over the label and pattern pairs, so 2 is the *.rtf pair. An
    // empty optional, as pushed for the save dialog, stands for a cancelled dialog.
    answers::PushOpenFile(FileChoice{"/tmp/a.rtf", 2});
    answers::PushSaveFile(std::nullopt);
    const auto open = GetOpenFileName(request);
    ASSERT_TRUE(open.has_value());
    EXPECT_EQ(open->path, "/tmp/a.rtf");
    EXPECT_EQ(open->filterIndex, 2);
    EXPECT_FALSE(GetSaveFileName(request).has_value());
    EXPECT_FALSE(GetOpenFileName(request).has_value());  // nothing queued: cancelled
    ASSERT_EQ(answers::Log().size(), 3u);
    EXPECT_EQ(answers::Log()[0].kind, answers::Kind::OpenFile);
    // The log keeps the request's flags as the style: 4 + 2048 + 4096 = 6148.
    EXPECT_EQ(answers::Log()[0].style, 6148);
    EXPECT_EQ(answers::Log()[1].kind, answers::Kind::SaveFile);
    EXPECT_EQ(answers::Log()[0].text, "/tmp/memo.txt");
}

TEST_F(FileDialogTest, RealSaveDialogReportsTheChosenFilterIndex)
{
    answers::SetUnattended(false);
    FileDialogRequest request;
    request.filter = QStringLiteral("テキスト(*.txt)|*.txt|リッチテキスト(*.rtf)|*.rtf|すべて(*.*)|*.*");
    request.filterIndex = 2;
    request.initialPath = "/tmp/zolve-test-name.rtf";
    QStringList filters;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        filters = dialog->nameFilters();
        // QFileDialog declares accept() protected, so it is called through QDialog; being virtual,
        // it still runs the file dialog's own version.
        static_cast<QDialog*>(dialog)->accept();
    });
    const auto choice = GetSaveFileName(request);
    // Just the label of each label and pattern pair reaches the dialog as a name filter.
    EXPECT_EQ(filters, (QStringList{QStringLiteral("テキスト(*.txt)"), QStringLiteral("リッチテキスト(*.rtf)"),
                                    QStringLiteral("すべて(*.*)")}));
    ASSERT_TRUE(choice.has_value());
    // Nothing was changed in the dialog, so the filter and path set in the request must come back,
    // the index again counted from 1.
    EXPECT_EQ(choice->filterIndex, 2);
    EXPECT_EQ(choice->path, "/tmp/zolve-test-name.rtf");
}

TEST_F(ChooserTest, FontAndColourAnswersGivenInAdvance)
{
    answers::PushFont(Font{QStringLiteral("ＭＳ 明朝"), 14.25, true});
    answers::PushColor(RGB(255, 0, 0));
    answers::PushColor(std::nullopt);
    const auto font = ChooseFont(Font{"Liberation Serif", 9});
    ASSERT_TRUE(font.has_value());
    EXPECT_EQ(font->name, QStringLiteral("ＭＳ 明朝"));
    EXPECT_TRUE(font->bold);
    // The one queued font is used up, so this call counts as cancelled.
    EXPECT_FALSE(ChooseFont(Font{}).has_value());

    CustomColorTable custom{};
    custom[3] = RGB(1, 2, 3);
    EXPECT_EQ(ChooseColor(0, custom), std::optional<ColorRef>(RGB(255, 0, 0)));
    EXPECT_FALSE(ChooseColor(0, custom).has_value());
    // Answers given in advance leave the caller's custom colours alone.
    EXPECT_EQ(custom[3], RGB(1, 2, 3));
    // Two font and two colour calls, the cancelled ones included.
    EXPECT_EQ(answers::Log().size(), 4u);
}

TEST_F(ChooserTest, RealColourChooserKeepsTheCustomColours)
{
    answers::SetUnattended(false);
    CustomColorTable custom{};
    custom[0] = RGB(10, 20, 30);
    custom[15] = RGB(200, 100, 50);
    // Qt keeps the custom colours in one static table for the whole application. Slot 15 shows
    // that the caller's table was copied in before the dialog opened, and the colour put in slot 1
    // here must be copied back to custom[1] after it closes.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(QColorDialog::customColor(15), QColor(200, 100, 50));
        QColorDialog::setCustomColor(1, QColor(7, 8, 9));
        dialog->setCurrentColor(QColor(0, 0, 255));
        dialog->accept();
    });
    EXPECT_EQ(ChooseColor(0, custom), std::optional<ColorRef>(RGB(0, 0, 255)));
    EXPECT_EQ(custom[0], RGB(10, 20, 30));
    EXPECT_EQ(custom[1], RGB(7, 8, 9));

    QTimer::singleShot(0, [] { qobject_cast<QDialog*>(QApplication::activeModalWidget())->reject(); });
    // A rejected dialog gives no colour, not the initial one.
    EXPECT_FALSE(ChooseColor(0, custom).has_value());
}

TEST_F(ChooserTest, RealFontChooserOpensOnTheMappedFontAndGivesItBack)
{
    answers::SetUnattended(false);
    QString shownFamily;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shownFamily = dialog->currentFont().family();
        static_cast<QDialog*>(dialog)->accept();
    });
    // The dialog is accepted unchanged, so the result carries the mapped family it opened on, not
    // the name that was asked for. The size may differ by up to half a point.
    const auto font = ChooseFont(Font{QStringLiteral("ＭＳ ゴシック"), 12});
    EXPECT_EQ(shownFamily, "IPAGothic");
    ASSERT_TRUE(font.has_value());
    EXPECT_EQ(font->name, "IPAGothic");
    EXPECT_NEAR(font->size, 12, 0.5);
    EXPECT_FALSE(font->bold);
}
