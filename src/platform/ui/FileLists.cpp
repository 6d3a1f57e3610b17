/*
 * Fills three Qt list widgets from the file system and turns their signals into the controls'
 * events. The drive and folder lists keep the full paths in a string list beside the widget, row
 * for row, because the shown text carries labels or indentation; the two must be rebuilt together.
 * Paths are brought to one clean spelling first, so that plain string comparison can match them.
 * The drive and file lists set a quiet flag while they refill, since Qt reports rows coming and
 * going as selection changes.
 */
#include "platform/ui/FileLists.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QStorageInfo>
#include <QStyle>
#include <algorithm>

namespace platform {

namespace {

// Volumes of the system's own pseudo file systems are no drives a user picks files from.
bool IsUserVolume(const QStorageInfo& volume)
{
    if (!volume.isValid() || !volume.isReady())
        return false;
    const QString root = volume.rootPath();
    for (const char* hidden : {"/proc", "/sys", "/dev", "/run", "/snap"}) {
        const QString prefix = QString::fromLatin1(hidden);
        // Adding the slash before the prefix test limits the match to whole folder names:
        // "/dev/shm" is dropped, "/devices" stays.
        if (root == prefix || root.startsWith(prefix + u'/'))
            return false;
    }
    return true;
}

// Gives a path the one spelling that the comparisons below rely on: "/media//usb/" becomes
// "/media/usb" and "/home/x/../y" becomes "/home/y". An empty path stays empty, which the callers
// test for.
QString CleanFolder(const QString& path)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(path));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Drives.

DriveListBox::DriveListBox(Container* container, const QString& name)
    : Control(container, name, -1)
{
    backColor_ = ColorWindowBackground;
    foreColor_ = ColorWindowText;
    combo_ = new QComboBox;
    combo_->setEditable(false);
    // Qt sends this signal for a user's choice and for setCurrentIndex alike, so SetDrive needs no
    // raise of its own.
    QObject::connect(combo_, qOverload<int>(&QComboBox::currentIndexChanged), combo_, [this] {
        if (!quiet_)
            Change.Raise();
    });
    AttachControlWidget(combo_);
    RefreshDrives();
}

DriveListBox::~DriveListBox() = default;

void DriveListBox::RefreshDrives()
{
    // Read before the lists are cleared, as Drive() looks the folder up in roots_. In the
    // constructor roots_ is still empty and this gives "".
    const QString current = Drive();
    std::vector<QStorageInfo> volumes;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (IsUserVolume(volume))
            volumes.push_back(volume);
    }
    // Sorting by mount folder puts "/" first when it is listed, so the fallback to row 0 below
    // lands on the root volume.
    std::sort(volumes.begin(), volumes.end(),
              [](const QStorageInfo& a, const QStorageInfo& b) { return a.rootPath() < b.rootPath(); });
    quiet_ = true;
    combo_->clear();
    roots_.clear();
    for (const QStorageInfo& volume : volumes) {
        const QString root = volume.rootPath();
        // The same folder can be reported twice when one mount covers another. A repeat must skip
        // the combo entry too, or rows and roots_ would no longer match.
        if (roots_.contains(root))
            continue;
        roots_ << root;
        const QString label = volume.displayName();
        combo_->addItem(label.isEmpty() || label == root ? root : root + QStringLiteral(" [") + label + u']');
    }
    const int keep = int(roots_.indexOf(current));
    combo_->setCurrentIndex(keep >= 0 ? keep : (roots_.isEmpty() ? -1 : 0));
    quiet_ = false;
}

QString DriveListBox::Drive() const
{
    const int index = combo_ != nullptr ? combo_->currentIndex() : -1;
    return index >= 0 && index < roots_.size() ? roots_[index] : QString();
}

bool DriveListBox::SetDrive(const QString& path)
{
    const QString clean = CleanFolder(path);
    if (clean.isEmpty() || !QDir::isAbsolutePath(clean))
        return false;
    // The volume is the listed mount folder that holds the path and lies deepest.
    int best = -1;
    for (int i = 0; i < roots_.size(); ++i) {
        const QString& root = roots_[i];
        // The root needs its own test because adding a slash to it would give "//". With "/" and
        // "/home" listed, "/home/x" matches both and the longer "/home" wins, while "/homework"
        // matches only "/".
        const bool holds = root == u"/" || clean == root || clean.startsWith(root + u'/');
        if (holds && (best < 0 || root.size() > roots_[best].size()))
            best = i;
    }
    if (best < 0)
        return false;
    combo_->setCurrentIndex(best);
    return true;
}

int32_t DriveListBox::ListCount() const { return combo_->count(); }

QString DriveListBox::List(int32_t index) const { return combo_->itemText(index); }

// ---------------------------------------------------------------------------------------------
// Folders.

DirListBox::DirListBox(Container* container, const QString& name) : Control(container, name, -1)
{
    backColor_ = ColorWindowBackground;
    foreColor_ = ColorWindowText;
    list_ = new QListWidget;
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setContextMenuPolicy(Qt::NoContextMenu);
    QObject::connect(list_, &QListWidget::itemActivated, list_,
                     [this](QListWidgetItem* item) { Opened(list_->row(item)); });
    AttachControlWidget(list_);
    WatchWidget(list_->viewport());
    // Needs list_ in place, as Fill writes to it. No handler is bound to Change yet, so raising it
    // here does nothing.
    SetPath(QDir::currentPath());
}

DirListBox::~DirListBox() = default;

bool DirListBox::SetPath(const QString& path)
{
    const QString clean = CleanFolder(path);
    const QFileInfo info(clean);
    if (clean.isEmpty() || !info.isDir())
        return false;
    // Cleaned a second time because making a relative path absolute can bring the dots back: ".."
    // seen from "/a/b" gives "/a/b/..", which must become "/a".
    const QString absolute = CleanFolder(info.absoluteFilePath());
    if (absolute == path_)
        return true;
    // Fill reads path_, and Change comes last so that its handler finds the new list. When Opened
    // calls this, path refers to an element of entries_, which Fill clears, so it must not be read
    // after Fill.
    path_ = absolute;
    Fill();
    Change.Raise();
    return true;
}

void DirListBox::Fill()
{
    // The parents from the root down to the current folder, then its subfolders.
    entries_.clear();
    QStringList parents;
    // Climbs until cdUp fails at the root; prepending turns the climb into root-first order.
    for (QDir dir(path_);;) {
        parents.prepend(dir.absolutePath());
        if (!dir.cdUp())
            break;
    }
    list_->clear();
    int depth = 0;
    for (const QString& folder : parents) {
        // The root has an empty fileName(), so it is shown by its path.
        const QString name = folder == u"/" ? folder : QFileInfo(folder).fileName();
        auto* item = new QListWidgetItem(QString(depth * 2, u' ') + name);
        item->setIcon(QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon));
        list_->addItem(item);
        entries_ << folder;
        ++depth;
    }
    // The last parent added is the current folder itself. For "/home/x" the parents fill rows 0 to
    // 2, so row 2 is selected, and depth is now 3, which indents the subfolders by six spaces.
    const int current = int(entries_.size()) - 1;
    const QDir dir(path_);
    const QStringList subfolders =
        dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& sub : subfolders) {
        auto* item = new QListWidgetItem(QString(depth * 2, u' ') + sub);
        item->setIcon(QApplication::style()->standardIcon(QStyle::SP_DirClosedIcon));
        list_->addItem(item);
        entries_ << dir.absoluteFilePath(sub);
    }
    list_->setCurrentRow(current);
}

void DirListBox::Opened(int row)
{
    if (row >= 0 && row < entries_.size())
        SetPath(entries_[row]);
}

int32_t DirListBox::ListCount() const { return list_->count(); }

QString DirListBox::List(int32_t index) const
{
    // The text includes the indentation, so it is no usable folder name; EntryPath gives the path.
    // Qt returns null for a row out of range.
    const QListWidgetItem* item = list_->item(index);
    return item != nullptr ? item->text() : QString();
}

QString DirListBox::EntryPath(int32_t index) const
{
    return index >= 0 && index < entries_.size() ? entries_[index] : QString();
}

// ---------------------------------------------------------------------------------------------
// Files.

FileListBox::FileListBox(Container* container, const QString& name)
    : Control(container, name, -1)
{
    backColor_ = ColorWindowBackground;
    foreColor_ = ColorWindowText;
    list_ = new QListWidget;
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setContextMenuPolicy(Qt::NoContextMenu);
    QObject::connect(list_, &QListWidget::currentRowChanged, list_, [this] {
        if (!quiet_)
            Click.Raise();
    });
    AttachControlWidget(list_);
    WatchWidget(list_->viewport());
    SetPath(QDir::currentPath());
}

FileListBox::~FileListBox() = default;

QWidget* FileListBox::ClientWidget() const { return list_->viewport(); }

bool FileListBox::SetPath(const QString& path)
{
    const QString clean = CleanFolder(path);
    const QFileInfo info(clean);
    if (clean.isEmpty() || !info.isDir())
        return false;
    path_ = CleanFolder(info.absoluteFilePath());
    // Reads the folder even when the path is unchanged, unlike the folder list, so setting the
    // same path again picks up new files.
    RefreshFiles();
    return true;
}

void FileListBox::SetPattern(const QString& pattern)
{
    pattern_ = pattern;
    RefreshFiles();
}

void FileListBox::RefreshFiles()
{
    QStringList filters;
    // "*.wav; *.mp3" becomes the two filters "*.wav" and "*.mp3"; the trim removes the space after
    // the separator, which would otherwise be part of the second filter.
    for (const QString& part : pattern_.split(u';', Qt::SkipEmptyParts)) {
        const QString p = part.trimmed();
        // "*.*" stands for every file, also those without a dot in their name.
        filters << (p == u"*.*" ? QStringLiteral("*") : p);
    }
    if (filters.isEmpty())
        filters << QStringLiteral("*");
    QStringList files;
    if (!path_.isEmpty()) {
        QDir dir(path_);
        dir.setNameFilters(filters);
        files = dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    }
    // Clearing the list takes the current row away, which would otherwise raise Click although
    // nobody chose a file.
    quiet_ = true;
    list_->clear();
    list_->addItems(files);
    quiet_ = false;
}

QString FileListBox::FileName() const
{
    const QListWidgetItem* item = list_->currentItem();
    return item != nullptr ? item->text() : QString();
}

int32_t FileListBox::ListCount() const { return list_->count(); }

QString FileListBox::List(int32_t index) const
{
    const QListWidgetItem* item = list_->item(index);
    return item != nullptr ? item->text() : QString();
}

int32_t FileListBox::ListIndex() const { return list_->currentRow(); }

bool FileListBox::SetListIndex(int32_t index)
{
    // -1 is accepted and clears the selection: with three files the valid range is -1 to 2.
    if (index < -1 || index >= list_->count())
        return false;
    if (index == list_->currentRow())
        return true;
    // Click is raised from here, through the row-change signal, before the call returns.
    list_->setCurrentRow(index);
    return true;
}

}  // namespace platform
