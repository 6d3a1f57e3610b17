#pragma once
// Command buttons, check boxes and option buttons.
//
// A command button raises Click when it is pushed (by the mouse, by Space, by Enter or Esc when
// it is the form's Default or Cancel button, or by Value set to true in code). A check box raises
// Click whenever its Value changes, also when code sets it; an option button raises Click when it
// becomes the selected one of its container, also when code selects it. Captions take "&"
// access keys.
#include <QString>
#include <cstdint>

#include "platform/ui/Control.h"

class QAbstractButton;

namespace platform {

class CommandButton : public Control {
public:
    // graphical: the button shows BackColor (the designer's graphical style).
    explicit CommandButton(Container* container, const QString& name = QString(),
                           bool graphical = false);
    ~CommandButton() override;

    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    // Enter anywhere on the form pushes the Default button, Esc the Cancel button.
    bool Default() const { return default_; }
    void SetDefault(bool on);
    bool Cancel() const { return cancel_; }
    void SetCancel(bool on) { cancel_ = on; }
    // Setting true pushes the button.
    void SetValue(bool pushed);

protected:
    bool ClickOnRelease() const override { return false; }
    void ApplyColors() override;

private:
    QAbstractButton* button_ = nullptr;
    QString caption_;
    bool graphical_;
    bool default_ = false;
    bool cancel_ = false;
};

// CheckBox Value values.
enum CheckValue : int16_t { Unchecked = 0, Checked = 1, Grayed = 2 };

class CheckBox : public Control {
public:
    // graphical: drawn as a push button that stays down while checked.
    explicit CheckBox(Container* container, const QString& name = QString(), bool graphical = false);
    ~CheckBox() override;

    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    int16_t Value() const { return value_; }
    void SetValue(int16_t value);

protected:
    bool ClickOnRelease() const override { return false; }
    void ApplyColors() override;

private:
    void StateChanged(int16_t value);

    QAbstractButton* button_ = nullptr;
    QString caption_;
    int16_t value_ = Unchecked;
    bool quiet_ = false;
};

class OptionButton : public Control {
public:
    explicit OptionButton(Container* container, const QString& name = QString());
    ~OptionButton() override;

    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    bool Value() const;
    void SetValue(bool selected);
    // 0 a round mark beside the caption; 1 graphical: a push button with the caption in its middle
    // that stays down while chosen, for options too small to show a mark and a caption.
    int16_t Style() const { return style_; }
    void SetStyle(int16_t style);

protected:
    bool ClickOnRelease() const override { return false; }
    void ApplyColors() override;

private:
    QAbstractButton* button_ = nullptr;
    QString caption_;
    int16_t style_ = 0;
};

}  // namespace platform
