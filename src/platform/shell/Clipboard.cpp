/*
 * Each call looks the clipboard up afresh through one helper, which gives null unless the running
 * application is a GUI one; reads then yield an empty text or false, and writes do nothing.
 */
#include "platform/shell/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace platform::shell {

namespace {
QClipboard* SystemClipboard()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                        : nullptr;
}
}  // namespace

QString ClipboardText()
{
    QClipboard* clipboard = SystemClipboard();
    return clipboard ? clipboard->text() : QString();
}

bool ClipboardHasText()
{
    QClipboard* clipboard = SystemClipboard();
    // The mime data is Qt's and is only looked at here, never kept.
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    return data && data->hasText();
}

void SetClipboardText(const QString& text)
{
    if (QClipboard* clipboard = SystemClipboard())
        clipboard->setText(text);
}

void ClearClipboard()
{
    if (QClipboard* clipboard = SystemClipboard())
        clipboard->clear();
}

}  // namespace platform::shell
