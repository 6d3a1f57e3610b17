#pragma once
// A toolbar: a row of push buttons, check buttons (pressed or released, their Value 1 or 0) and
// separators, each button reached by its key, with a picture from the toolbar's image list, a
// tool tip and a description. Aligned to the top or the bottom of its container it spans the
// container's width and follows it; its Height (twips) is then its own height.
//
// The user may rearrange the buttons in the customise dialog: buttons of the design set can be
// removed, added back, moved, and separators added or removed; Reset goes back to the design
// order. Customize() opens it (modally) from code; while AllowCustomize is on a double click on
// the toolbar opens it too. Change is raised when the dialog changed the buttons.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/gdi/Bitmap.h"
#include "platform/ui/Control.h"

class QToolBar;
class QAction;

namespace platform {

enum ToolbarButtonStyle : int16_t { tbrDefault = 0, tbrCheck = 1, tbrSeparator = 3 };
enum ControlAlign : int16_t { vbAlignNone = 0, vbAlignTop = 1, vbAlignBottom = 2 };

class Toolbar : public Control {
public:
    explicit Toolbar(Container* container, const QString& name = QString());
    ~Toolbar() override;

    // The image list: picture n is used by the buttons whose Image is n (counted from 1).
    // Pixels of the transparent colour are left out.
    void SetImageList(const std::vector<Bitmap>& pictures,
                      std::optional<ColorRef> transparent = std::nullopt);

    // Adds a button of the design set after the others; a separator has no key.
    void AddButton(const QString& key, int16_t style, int16_t image = 0, int16_t value = 0);
    // Buttons of the design set, shown or not.
    int ButtonCount() const { return int(buttons_.size()); }
    bool HasButton(const QString& key) const;

    // Value of a check button (1 pressed, 0 released); 0 for anything else.
    int16_t Value(const QString& key) const;
    void SetValue(const QString& key, int16_t value);
    QString ButtonToolTipText(const QString& key) const;
    void SetButtonToolTipText(const QString& key, const QString& text);
    QString Description(const QString& key) const;
    void SetDescription(const QString& key, const QString& text);

    // What the toolbar shows now, in order: button keys, "" for a separator.
    QStringList Arrangement() const;
    // Shows the buttons in this order (keys of the design set, "" for a separator; unknown keys
    // and second copies of a button are left out). Raises no event.
    void SetArrangement(const QStringList& keys);
    // The design order.
    QStringList DesignArrangement() const;

    int16_t Align() const { return align_; }
    void SetAlign(int16_t align);

    bool AllowCustomize() const { return allowCustomize_; }
    void SetAllowCustomize(bool on) { allowCustomize_ = on; }
    // The customise dialog; returns when it has closed.
    void Customize();

    // Clicks a button as the user does (a check button changes its Value first).
    void ClickButton(const QString& key);

    // The key of the button clicked.
    Event<const QString&> ButtonClick{this, "ButtonClick"};
    Event<> Change{this, "Change"};

    bool HandleQtEvent(QObject* watched, QEvent* event) override;

protected:
    bool Focusable() const override { return false; }
    void ApplyGeometry() override;

private:
    struct Button {
        QString Key;
        int16_t Style = tbrDefault;
        int16_t Image = 0;
        int16_t Value = 0;
        QString ToolTip;
        QString Description;
    };
    Button* Find(const QString& key);
    const Button* Find(const QString& key) const;
    void Rebuild();
    void FollowContainer();
    void Triggered(const QString& key);

    QToolBar* bar_ = nullptr;
    std::vector<Button> buttons_;
    QStringList shown_;
    std::vector<QAction*> actions_;
    std::vector<Bitmap> images_;
    std::optional<ColorRef> transparent_;
    int16_t align_ = vbAlignNone;
    bool allowCustomize_ = false;
    bool placing_ = false;
    QObject* containerWatch_ = nullptr;
};

// For tests and for running without a user: replaces the customise dialog. The function gets
// the toolbar and may rearrange it (SetArrangement); Change is raised when the arrangement
// differs afterwards.
void SetToolbarCustomizeHandler(std::function<void(Toolbar&)> handler);
// For tests: runs the real customise dialog also on the offscreen platform.
void RunToolbarDialogInTests(bool run);

}  // namespace platform
