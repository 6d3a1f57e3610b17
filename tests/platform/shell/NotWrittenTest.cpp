// Telling the user about files the program did not write.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include "ShellFixture.h"
#include "platform/shell/Dialogs.h"
#include "platform/shell/NotWritten.h"
#include "platform/shell/ProgramEnd.h"
#include "support/QStringPrinting.h"
#include "support/WaitLimit.h"

using namespace platform::shell;

class NotWrittenTest : public ShellTest {};

// What a settings dialog's OK could not write is told at once, in a box naming the files, titled
// as the program; nothing when every file was written.
TEST_F(NotWrittenTest, FilesAWriteCouldNotWriteAreNamedInABox)
{
    TellNotWritten({}, QStringLiteral("ゾルベ電卓"));
    EXPECT_TRUE(answers::Log().empty());
    TellNotWritten({QStringLiteral("/data/ZolveCal/Zolvecal.ini"), QStringLiteral("/prog/Zolvecal.ini")},
                   QStringLiteral("ゾルベ電卓"));
    ASSERT_EQ(answers::Log().size(), 1u);
    EXPECT_EQ(answers::Log()[0].text, QStringLiteral("ファイル[Zolvecal.ini][Zolvecal.ini]に書き込めませんでした。"));
    EXPECT_EQ(answers::Log()[0].title, QStringLiteral("ゾルベ電卓"));
    EXPECT_EQ(answers::Log()[0].style, vbExclamation | vbOKOnly);
}

// The files an end could not write: the user who quits gets one message naming them all; an end
// nobody attends says one line each on standard error, and shows nothing.
TEST_F(NotWrittenTest, UnsavedFilesAreToldInABoxOrOnStandardError)
{
    const QStringList paths{QStringLiteral("/data/ZolveCal/Zolvecal.ini"),
                            QStringLiteral("/data/ZolveCal/Qx_Memo.dat")};
    testing::internal::CaptureStderr();
    TellUnsavedFiles({}, QStringLiteral("ゾルベ電卓"));
    TellUnsavedFiles(paths, QStringLiteral("ゾルベ電卓"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(answers::Log().size(), 1u);
    EXPECT_EQ(answers::Log()[0].text,
              QStringLiteral("/data/ZolveCal/Zolvecal.ini\r\n/data/ZolveCal/Qx_Memo.dat\r\n"
                             "に書き込めなかったため、終了時の内容を保存できませんでした。"));
    EXPECT_EQ(answers::Log()[0].title, QStringLiteral("ゾルベ電卓"));
    answers::Clear();

    bool told = false;
    testing::internal::CaptureStderr();
    test_hooks::RequestEnd(EndCause::Signal, {.quit = [&] {
                                                  TellUnsavedFiles(paths, QStringLiteral("ゾルベ電卓"));
                                                  told = true;
                                              }});
    QElapsedTimer clock;
    clock.start();
    while (!told && clock.elapsed() < kWaitLimitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    ASSERT_TRUE(told);
    const QString name = QCoreApplication::applicationName();
    EXPECT_EQ(QString::fromLocal8Bit(testing::internal::GetCapturedStderr()),
              name + QStringLiteral(": /data/ZolveCal/Zolvecal.ini に書き込めなかったため、終了時の内容を保存できませんでした。\n") +
                  name + QStringLiteral(": /data/ZolveCal/Qx_Memo.dat に書き込めなかったため、終了時の内容を保存できませんでした。\n"));
    EXPECT_TRUE(answers::Log().empty());
}
