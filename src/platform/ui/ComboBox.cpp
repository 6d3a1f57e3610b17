#include "platform/ui/ComboBox.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>

#include "platform/runtime/CodePage.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiInternal.h"

namespace platform {

namespace detail {

// The edit part of an editable combo box: a letter typed with Ctrl is its own key, as in every
// edit box of the program (CtrlLetterOf), never the platform theme's (which on X11 deletes the
// line on Ctrl+U, the program's undo key, should its auto-repeat reach the box): Ctrl+A selects
// everything, Ctrl+C copies, Ctrl+X cuts, Ctrl+V pastes and Ctrl+Z undoes; any other does
// nothing here.
class ComboEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        const CtrlLetter key = CtrlLetterOf(*e);
        if (key.code == 0) {
            QLineEdit::keyPressEvent(e);
            return;
        }
        e->accept();
        if (key.shift)
            return;
        const bool editable = !isReadOnly();
        switch (key.code - Vk::KeyA + 'A') {
        case 'A': selectAll(); break;
        case 'C': copy(); break;
        case 'X': if (editable) cut(); break;
        case 'V': if (editable) paste(); break;
        case 'Z': if (editable) undo(); break;
        default: break;
        }
    }
};

class Combo : public QComboBox {
public:
    explicit Combo(ComboBox* box) : box_(box) {}
    void showPopup() override
    {
        box_->DropDown.Raise();
        if (!box_->Locked())
            QComboBox::showPopup();
    }

private:
    ComboBox* box_;
};

}  // namespace detail

ComboBox::ComboBox(Container* container, const QString& name, int16_t style)
    : Control(container, name, -1), style_(style == ComboDropDownList ? ComboDropDownList
                                                                       : ComboDropDown)
{
    backColor_ = ColorWindowBackground;
    foreColor_ = ColorWindowText;
    combo_ = new detail::Combo(this);
    const bool editable = style_ == ComboDropDown;
    if (editable)
        combo_->setLineEdit(new detail::ComboEdit(combo_));
    else
        combo_->setEditable(false);
    combo_->setInsertPolicy(QComboBox::NoInsert);
    combo_->setContextMenuPolicy(Qt::NoContextMenu);
    if (editable) {
        combo_->setCompleter(nullptr);
        combo_->lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
        QObject::connect(combo_->lineEdit(), &QLineEdit::textEdited, combo_, [this] { Typed(); });
        // Leaving the text part picks nothing: the widget would otherwise select the item that
        // equals the text when the focus goes away and report it as a pick (a second Click
        // while a Click handler moves the focus to another control).
        QObject::disconnect(combo_->lineEdit(), SIGNAL(editingFinished()), combo_, nullptr);
    }
    QObject::connect(combo_, &QComboBox::activated, combo_, [this](int i) { Picked(i); });
    AttachControlWidget(combo_);
    if (editable)
        WatchWidget(combo_->lineEdit());
}

ComboBox::~ComboBox() = default;

void ComboBox::ApplyGeometry()
{
    if (combo_) {
        // The font sets the height: one line of it inside the box's frame, as a combo box of
        // that font is tall on Windows. The style's size hint pads the line further, so that
        // combos stacked at the spacing of a small window would overlap and cut each other's
        // text.
        QStyleOptionComboBox option;
        option.initFrom(combo_);
        option.editable = combo_->isEditable();
        option.frame = combo_->hasFrame();
        const QSize hint = combo_->sizeHint();
        option.rect = QRect(QPoint(0, 0), hint);
        const QRect field =
            combo_->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo_);
        const int line = QFontMetrics(combo_->font()).height();
        const int pixels = std::min(hint.height(), line + hint.height() - field.height());
        const double height = PixelsToTwipsY(pixels);
        if (height != Height())
            SetStoredHeight(height);
    }
    Control::ApplyGeometry();
}

void ComboBox::ApplyFont()
{
    Control::ApplyFont();
    if (combo_)
        ApplyGeometry();
}

// ---------------------------------------------------------------------------------------------
// Items.

void ComboBox::AddItem(const QString& item, int32_t index)
{
    const int count = combo_->count();
    int pos = index < 0 || index > count ? count : index;
    if (sorted_)
        pos = detail::SortedInsertPosition(
            count, [this](int i) { return combo_->itemText(i); }, item);
    const int before = combo_->currentIndex();
    const QString text = Text();
    quiet_ = true;
    combo_->insertItem(pos, item);
    // Adding an item never selects it.
    if (before < 0 && combo_->currentIndex() >= 0) {
        combo_->setCurrentIndex(-1);
        if (style_ == ComboDropDown)
            combo_->lineEdit()->setText(text);
    }
    quiet_ = false;
    newIndex_ = pos;
}

bool ComboBox::RemoveItem(int32_t index)
{
    if (index < 0 || index >= combo_->count())
        return false;
    const bool wasCurrent = combo_->currentIndex() == index;
    const QString text = Text();
    quiet_ = true;
    combo_->removeItem(index);
    if (wasCurrent) {
        // The removed item was selected: nothing is selected now.
        combo_->setCurrentIndex(-1);
        if (style_ == ComboDropDown)
            combo_->lineEdit()->setText(text);
    }
    quiet_ = false;
    return true;
}

void ComboBox::Clear()
{
    const QString before = Text();
    quiet_ = true;
    combo_->clear();
    if (style_ == ComboDropDown)
        combo_->lineEdit()->clear();
    quiet_ = false;
    if (style_ == ComboDropDown && !before.isEmpty())
        Change.Raise();
}

int32_t ComboBox::ListCount() const { return combo_->count(); }

QString ComboBox::List(int32_t index) const
{
    if (index < 0 || index >= combo_->count())
        return QString();
    return combo_->itemText(index);
}

void ComboBox::SetList(int32_t index, const QString& text)
{
    if (index < 0 || index >= combo_->count())
        return;
    combo_->setItemText(index, text);
}

int32_t ComboBox::ListIndex() const { return combo_->currentIndex(); }

bool ComboBox::SetListIndex(int32_t index)
{
    if (index < -1 || index >= combo_->count())
        return false;
    if (index == combo_->currentIndex())
        return true;
    quiet_ = true;
    combo_->setCurrentIndex(index);
    if (index < 0 && style_ == ComboDropDown)
        combo_->lineEdit()->clear();
    quiet_ = false;
    Click.Raise();
    return true;
}

int32_t ComboBox::ItemData(int32_t index) const
{
    if (index < 0 || index >= combo_->count())
        return 0;
    return combo_->itemData(index).toInt();
}

void ComboBox::SetItemData(int32_t index, int32_t value)
{
    if (index >= 0 && index < combo_->count())
        combo_->setItemData(index, value);
}

void ComboBox::Picked(int) { Click.Raise(); }

void ComboBox::Typed()
{
    if (!quiet_)
        Change.Raise();
}

// ---------------------------------------------------------------------------------------------
// Text.

QString ComboBox::Text() const
{
    if (style_ == ComboDropDown)
        return combo_->lineEdit()->text();
    return combo_->currentIndex() < 0 ? QString() : combo_->currentText();
}

void ComboBox::SetText(const QString& text)
{
    if (style_ == ComboDropDownList) {
        const int found = combo_->findText(text, Qt::MatchExactly);
        if (found >= 0)
            SetListIndex(found);
        return;
    }
    if (text == combo_->lineEdit()->text())
        return;
    quiet_ = true;
    combo_->lineEdit()->setText(text);
    quiet_ = false;
    Change.Raise();
}

int32_t ComboBox::SelStart() const
{
    if (style_ != ComboDropDown)
        return 0;
    const QLineEdit* e = combo_->lineEdit();
    return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
}

void ComboBox::SetSelStart(int32_t start)
{
    if (style_ != ComboDropDown || start < 0)
        return;
    combo_->lineEdit()->setCursorPosition(start);
}

int32_t ComboBox::SelLength() const
{
    if (style_ != ComboDropDown)
        return 0;
    const QLineEdit* e = combo_->lineEdit();
    return e->hasSelectedText() ? e->selectionLength() : 0;
}

void ComboBox::SetSelLength(int32_t length)
{
    if (style_ != ComboDropDown || length < 0)
        return;
    QLineEdit* e = combo_->lineEdit();
    const int start = SelStart();
    const int end = std::min<int>(static_cast<int>(e->text().size()), start + length);
    e->setSelection(start, end - start);
}

QString ComboBox::SelText() const
{
    if (style_ != ComboDropDown)
        return QString();
    return combo_->lineEdit()->selectedText();
}

void ComboBox::SetSelText(const QString& text)
{
    if (style_ != ComboDropDown)
        return;
    QLineEdit* e = combo_->lineEdit();
    const QString before = e->text();
    quiet_ = true;
    e->insert(text);
    quiet_ = false;
    if (e->text() != before)
        Change.Raise();
}

void ComboBox::SetLocked(bool locked)
{
    locked_ = locked;
    if (style_ == ComboDropDown)
        combo_->lineEdit()->setReadOnly(locked);
}

bool ComboBox::RefusesEditingKey(int16_t, int16_t) const { return locked_; }

bool ComboBox::RefusesMouse(QObject* watched, QEvent* event) const
{
    if (!locked_)
        return false;
    if (event->type() == QEvent::Wheel)
        return true;
    // The edit text of a locked combo can still be selected with the mouse.
    return style_ != ComboDropDown || watched != combo_->lineEdit();
}

void ComboBox::DefaultCharAction(int16_t keyAscii)
{
    if (locked_ || style_ != ComboDropDown)
        return;
    QLineEdit* e = combo_->lineEdit();
    const QString before = e->text();
    quiet_ = true;
    if (keyAscii == 8)
        e->backspace();
    else if (keyAscii < 0 || keyAscii >= 32)
        e->insert(Chr(keyAscii));
    quiet_ = false;
    if (e->text() != before)
        Change.Raise();
}

}  // namespace platform
