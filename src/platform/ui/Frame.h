#pragma once
// A frame: a container with a caption and a border. The held controls are placed from the
// frame's top-left corner. Setting Width or Height raises Resize at once, also while hidden.
#include <QString>
#include <cstdint>

#include "platform/ui/Control.h"

class QGroupBox;

namespace platform {

class Frame : public Control, public Container {
public:
    explicit Frame(Container* container, const QString& name = QString());
    ~Frame() override;

    QWidget* ClientArea() const override;
    Form* OwnerForm() const override { return ParentForm(); }

    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    // 0 none (no border, no caption), 1 a single border with the caption.
    int16_t BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int16_t style);

    Event<> Resize{this, "Resize"};

protected:
    bool Focusable() const override { return false; }
    bool ClickOnAnyButton() const override { return true; }
    void OnSizeChanged() override { Resize.Raise(); }

private:
    QGroupBox* box_ = nullptr;
    QString caption_;
    int16_t borderStyle_ = 1;
};

}  // namespace platform
