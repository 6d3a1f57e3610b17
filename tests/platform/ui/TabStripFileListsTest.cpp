// The tab strip and the drive, folder and file lists.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/ui/FileLists.h"
#include "platform/ui/Form.h"
#include "platform/ui/TabStrip.h"
#include "support/QStringPrinting.h"

using namespace platform;

namespace {

// Checks a tab strip and the drive, folder and file lists on a real form, both the state they
// report and the events they raise. The form binds its handlers in its constructor: one logs which
// tab each Click selected, the others only count. The tests then change a control and compare the
// log or count, so a repeated or refused call shows up as an event too many. The file test builds
// its own temporary folders, which fixes the file counts, while checks that depend on the
// machine's drives and root path stay loose.
class StripForm : public Form {
public:
    StripForm() : Form(QStringLiteral("StripForm"))
    {
        Move(0, 0, 6000, 6000);
        Strip.Move(0, 0, 3000, 3000);
        for (const char* caption : {"起動", "計算", "ｸﾘｯﾌﾟﾎﾞｰﾄﾞ", "ﾕｰｻﾞｰｲﾝﾀｰﾌｪｲｽ", "画面"})
            Strip.AddTab(QString::fromUtf8(caption));
        // Bound after the tabs are added, so nothing raised while adding them could reach the log.
        Strip.Click.Bind([this] { clicks << Strip.SelectedIndex(); });
        Dir.Change.Bind([this] { ++dirChanges; });
        Files.Click.Bind([this] { ++fileClicks; });
        Drive.Change.Bind([this] { ++driveChanges; });
    }
    TabStrip Strip{this, QStringLiteral("Strip")};
    DriveListBox Drive{this, QStringLiteral("Drive")};
    DirListBox Dir{this, QStringLiteral("Dir")};
    FileListBox Files{this, QStringLiteral("Files")};
    QList<int> clicks;
    int dirChanges = 0;
    int fileClicks = 0;
    int driveChanges = 0;
};

// Creates an empty file, closed when f goes out of scope. A failed ASSERT leaves only this
// function; the calling test runs on.
void Touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

}  // namespace

TEST(TabStrip, SelectionByCodeMouseAndKeys)
{
    StripForm form;
    LoadForm(form);
    form.Show();
    TabStrip& strip = form.Strip;
    EXPECT_EQ(strip.TabCount(), 5);
    EXPECT_EQ(strip.SelectedIndex(), 1);
    EXPECT_EQ(strip.TabCaption(4), QStringLiteral("ﾕｰｻﾞｰｲﾝﾀｰﾌｪｲｽ"));
    // Tabs count from 1, so 6 is past the last of the five and gives an empty caption.
    EXPECT_EQ(strip.TabCaption(6), QString());
    EXPECT_TRUE(strip.SetSelectedIndex(3));
    EXPECT_FALSE(strip.SetSelectedIndex(9));
    EXPECT_TRUE(strip.SetSelectedIndex(3));  // no change, no Click
    // The handler reads the index during Click and already gets 3: the selection moves before the
    // event.
    EXPECT_EQ(form.clicks, QList<int>({3}));
    // The arrow keys step round the tabs.
    QWidget* w = strip.Widget();
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &right);
    EXPECT_EQ(strip.SelectedIndex(), 4);
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    // Four steps from tab 4 go 3, 2, 1 and then wrap round to 5.
    for (int i = 0; i < 4; ++i)
        QCoreApplication::sendEvent(w, &left);
    EXPECT_EQ(strip.SelectedIndex(), 5);
    // A press on a tab selects it: the first tab of the top row is found by scanning.
    strip.SetSelectedIndex(1);
    // Tab widths depend on the font, so presses go across the row every 4 pixels. Those on tab 1
    // change nothing; the first on another tab ends the loop.
    for (int x = 4; x < w->width() && strip.SelectedIndex() == 1; x += 4) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(x, 6), w->mapToGlobal(QPointF(x, 6)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &press);
    }
    EXPECT_NE(strip.SelectedIndex(), 1);
    UnloadForm(form);
}

TEST(FileLists, FoldersAndPatternedFiles)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    QDir().mkpath(root + QStringLiteral("/sounds/deep"));
    QDir().mkpath(root + QStringLiteral("/other"));
    Touch(root + QStringLiteral("/sounds/b.wav"));
    Touch(root + QStringLiteral("/sounds/A.WAV"));
    Touch(root + QStringLiteral("/sounds/c.txt"));
    // Fits "*.wav" but is hidden, so it is missing from both the 2 files counted below and the 3
    // under "*.*".
    Touch(root + QStringLiteral("/sounds/.hidden.wav"));

    StripForm form;
    LoadForm(form);
    FileListBox& files = form.Files;
    EXPECT_TRUE(files.SetPath(root + QStringLiteral("/sounds")));
    files.SetPattern(QStringLiteral("*.wav"));
    // "A.WAV" counts too: the pattern ignores case.
    ASSERT_EQ(files.ListCount(), 2);
    EXPECT_EQ(files.List(0), QStringLiteral("A.WAV"));
    EXPECT_EQ(files.List(1), QStringLiteral("b.wav"));
    EXPECT_EQ(files.FileName(), QString());
    files.SetListIndex(1);
    EXPECT_EQ(files.FileName(), QStringLiteral("b.wav"));
    // Selecting by code raises Click just as the mouse would.
    EXPECT_EQ(form.fileClicks, 1);
    files.SetPattern(QStringLiteral("*.*"));
    EXPECT_EQ(files.ListCount(), 3);
    EXPECT_FALSE(files.SetPath(root + QStringLiteral("/missing")));
    EXPECT_EQ(files.Path(), root + QStringLiteral("/sounds"));

    DirListBox& folders = form.Dir;
    // Loading the form may already have raised Change, so only the difference is checked.
    const int before = form.dirChanges;
    EXPECT_TRUE(folders.SetPath(root + QStringLiteral("/sounds/")));
    EXPECT_EQ(folders.Path(), root + QStringLiteral("/sounds"));
    EXPECT_EQ(form.dirChanges, before + 1);
    // The parents down to the folder, then its subfolders.
    const int count = folders.ListCount();
    // At least the root, "sounds" and "deep"; the folders between depend on where the temporary
    // folder lies.
    ASSERT_GE(count, 3);
    EXPECT_EQ(folders.EntryPath(0), QStringLiteral("/"));
    EXPECT_EQ(folders.EntryPath(count - 1), root + QStringLiteral("/sounds/deep"));
    EXPECT_EQ(folders.EntryPath(count - 2), root + QStringLiteral("/sounds"));
    EXPECT_EQ(folders.List(count - 1).trimmed(), QStringLiteral("deep"));
    EXPECT_FALSE(folders.SetPath(root + QStringLiteral("/sounds/b.wav")));
    EXPECT_TRUE(folders.SetPath(root + QStringLiteral("/sounds")));  // no change, no event
    EXPECT_EQ(form.dirChanges, before + 1);

    DriveListBox& drives = form.Drive;
    ASSERT_GE(drives.ListCount(), 1);
    // A full path, even to a file, picks the drive that holds it; a relative or empty path names
    // none and is refused.
    EXPECT_TRUE(drives.SetDrive(root + QStringLiteral("/sounds/b.wav")));
    EXPECT_TRUE(root.startsWith(drives.Drive()));
    EXPECT_FALSE(drives.SetDrive(QStringLiteral("sounds/b.wav")));
    EXPECT_FALSE(drives.SetDrive(QString()));
    UnloadForm(form);
}
