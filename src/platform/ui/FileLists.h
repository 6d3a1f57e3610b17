#pragma once
// The three list controls that walk the file system: a drive list, a folder list and a file
// list. On this system a "drive" is a mounted volume, named by the folder it is mounted on
// ("/", "/home", "/media/usb"); paths use "/".
//
// - DriveListBox: a drop-down list of the mounted volumes. Drive is the mount folder of the
//   chosen one; Change is raised when the choice changes (by the user or by SetDrive).
// - DirListBox: the current folder (Path) with its parent folders above it and its subfolders
//   below it, each level indented. A double click on an entry opens that folder; Change is
//   raised whenever Path changes (by the user or by SetPath).
// - FileListBox: the files of a folder (Path) whose names match Pattern ("*.wav"; several
//   patterns separated by ";", letter case ignored), sorted by name; hidden files are left out.
//   FileName is the selected file's name. Click is raised when the selection changes, DblClick
//   on a double click.
#include <QString>
#include <QStringList>
#include <cstdint>

#include "platform/ui/Control.h"

class QComboBox;
class QListWidget;

namespace platform {

class DriveListBox : public Control {
public:
    explicit DriveListBox(Container* container, const QString& name = QString());
    ~DriveListBox() override;

    // The mount folder of the chosen volume.
    QString Drive() const;
    // Chooses the volume that holds the path (an absolute path). False, with nothing changed,
    // when the path is not absolute or lies on no listed volume (the drive is "not ready").
    bool SetDrive(const QString& path);
    int32_t ListCount() const;
    // The shown text of an entry: the mount folder, and the volume's name in brackets.
    QString List(int32_t index) const;
    // Reads the mounted volumes again.
    void RefreshDrives();

    Event<> Change{this, "Change"};

protected:
    bool ClickOnRelease() const override { return false; }

private:
    QComboBox* combo_ = nullptr;
    QStringList roots_;
    bool quiet_ = false;
};

class DirListBox : public Control {
public:
    explicit DirListBox(Container* container, const QString& name = QString());
    ~DirListBox() override;

    // The current folder, without a trailing "/" (except "/" itself).
    const QString& Path() const { return path_; }
    // Opens the folder; false, with nothing changed, when it is not an existing folder.
    bool SetPath(const QString& path);
    int32_t ListCount() const;
    QString List(int32_t index) const;
    // The full path of an entry (0-based, from the top of the list).
    QString EntryPath(int32_t index) const;

    Event<> Change{this, "Change"};

protected:
    bool ClickOnRelease() const override { return false; }

private:
    void Fill();
    void Opened(int row);

    QListWidget* list_ = nullptr;
    QString path_;
    QStringList entries_;
};

class FileListBox : public Control {
public:
    explicit FileListBox(Container* container, const QString& name = QString());
    ~FileListBox() override;

    const QString& Path() const { return path_; }
    // Shows the files of the folder; false, with nothing changed, when it is not a folder.
    bool SetPath(const QString& path);
    const QString& Pattern() const { return pattern_; }
    void SetPattern(const QString& pattern);
    // The selected file's name, "" when none is selected.
    QString FileName() const;
    int32_t ListCount() const;
    QString List(int32_t index) const;
    int32_t ListIndex() const;
    bool SetListIndex(int32_t index);
    // Reads the folder again.
    void RefreshFiles();

protected:
    QWidget* ClientWidget() const override;
    bool ClickOnRelease() const override { return false; }

private:
    QListWidget* list_ = nullptr;
    QString path_;
    QString pattern_ = QStringLiteral("*.*");
    bool quiet_ = false;
};

}  // namespace platform
