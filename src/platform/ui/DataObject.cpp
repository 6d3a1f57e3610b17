/*
 * Keeps the two payloads of a drag apart: text is optional, so a stored empty string still counts
 * as present, while an empty file list counts as absent.
 */
#include "platform/ui/DataObject.h"

namespace platform {

void DataObject::Clear()
{
    text_.reset();
    files_.clear();
}

void DataObject::SetData(const QString& text, int16_t format)
{
    if (format == CFText)
        text_ = text;
}

bool DataObject::GetFormat(int16_t format) const
{
    if (format == CFText)
        return text_.has_value();
    if (format == CFFiles)
        return !files_.isEmpty();
    return false;
}

QString DataObject::GetData(int16_t format) const
{
    if (format == CFText && text_)
        return *text_;
    return QString();
}

}  // namespace platform
