#pragma once
// A label: a caption on a form or container. "&" in the caption marks an access key ("&&" shows
// one "&"). Labels take no focus; their Click follows a release of any mouse button.
#include <QString>
#include <cstdint>

#include "platform/ui/Control.h"

class QLabel;

namespace platform {

enum AlignmentValue : int16_t { AlignLeft = 0, AlignRight = 1, AlignCenter = 2 };

class Label : public Control {
public:
    explicit Label(Container* container, const QString& name = QString());
    ~Label() override;

    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    int16_t Alignment() const { return alignment_; }
    void SetAlignment(int16_t alignment);
    // The label takes the size of its caption.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool on);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool on);
    // 0 transparent, 1 opaque (filled with BackColor).
    int16_t BackStyle() const { return backStyle_; }
    void SetBackStyle(int16_t style);
    // 0 none, 1 a single line around the label.
    int16_t BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int16_t style);
    bool UseMnemonic() const { return useMnemonic_; }
    void SetUseMnemonic(bool on);

protected:
    bool Focusable() const override { return false; }
    bool ClickOnAnyButton() const override { return true; }
    void ApplyColors() override;
    void ApplyFont() override;

private:
    void UpdateText();
    void FitToCaption();

    QLabel* label_ = nullptr;
    QString caption_;
    int16_t alignment_ = AlignLeft;
    bool autoSize_ = false;
    bool wordWrap_ = false;
    int16_t backStyle_ = 1;
    int16_t borderStyle_ = 0;
    bool useMnemonic_ = true;
};

}  // namespace platform
