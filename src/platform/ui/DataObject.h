#pragma once
// The data carried by an OLE drag: text (format 1) and a list of files (format 15), with the
// drop effects the drag handlers exchange.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace platform {

// Clipboard formats of GetFormat and GetData.
enum DataFormat : int16_t { CFText = 1, CFFiles = 15 };
// Drop effects.
enum DropEffect : int32_t { DropEffectNone = 0, DropEffectCopy = 1, DropEffectMove = 2 };
// State argument of OLEDragOver.
enum DragOverState : int16_t { DragEnter = 0, DragLeave = 1, DragOver = 2 };

class DataObject {
public:
    void Clear();
    // Stores text under format 1 (other formats are not carried).
    void SetData(const QString& text, int16_t format = CFText);
    // True when the data holds the format.
    bool GetFormat(int16_t format) const;
    // The text of format 1 ("" when there is none).
    QString GetData(int16_t format = CFText) const;
    // The files of format 15, in the order they were dragged.
    const QStringList& Files() const { return files_; }
    void SetFiles(const QStringList& files) { files_ = files; }

private:
    std::optional<QString> text_;
    QStringList files_;
};

}  // namespace platform
