/*
 * Wraps a QListWidget as a control and turns its signals into Click. Changes made by the user
 * reach RowChanged and raise Click there; methods that change the list from code set quiet_ around
 * the work, and those that select raise one Click themselves afterwards. A flag cleared at each
 * mouse press tells whether the release still has a Click to give. Heights are snapped to whole
 * rows before the base class applies them.
 */
#include "platform/ui/ListBox.h"

#include <QEvent>
#include <QListWidget>
#include <QScrollBar>

#include "platform/ui/Screen.h"
#include "platform/ui/UiInternal.h"

namespace platform {

ListBox::ListBox(Container* container, const QString& name, int16_t multiSelect, bool sorted,
                 bool integralHeight)
    : Control(container, name, -1), multiSelect_(multiSelect), sorted_(sorted),
      integralHeight_(integralHeight)
{
    backColor_ = ColorWindowBackground;
    foreColor_ = ColorWindowText;
    list_ = new QListWidget;
    list_->setSelectionMode(multiSelect == SelectSimple     ? QAbstractItemView::MultiSelection
                            : multiSelect == SelectExtended ? QAbstractItemView::ExtendedSelection
                                                            : QAbstractItemView::SingleSelection);
    // With no horizontal bar, nothing but the frame takes height from the rows, as the sum in
    // ApplyGeometry assumes.
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setContextMenuPolicy(Qt::NoContextMenu);
    list_->setUniformItemSizes(true);
    QObject::connect(list_, &QListWidget::currentRowChanged, list_, [this] { RowChanged(); });
    // With multiple selection an item can be switched on or off while the current row stays, which
    // currentRowChanged does not report.
    if (multiSelect != SelectOne)
        QObject::connect(list_, &QListWidget::itemSelectionChanged, list_, [this] { RowChanged(); });
    AttachControlWidget(list_);
    WatchWidget(list_->viewport());
}

ListBox::~ListBox() = default;

QWidget* ListBox::ClientWidget() const { return list_->viewport(); }

void ListBox::RowChanged()
{
    // Set even while quiet_: ClickOnRelease reads it, so a press that moves the row gives its
    // Click here and the release gives no second one.
    changedSincePress_ = true;
    if (!quiet_)
        Click.Raise();
}

bool ListBox::HandleQtEvent(QObject* watched, QEvent* event)
{
    // Must come before the list acts on the press, or the change that press makes would be wiped
    // out.
    if (event->type() == QEvent::MouseButtonPress)
        changedSincePress_ = false;
    return Control::HandleQtEvent(watched, event);
}

void ListBox::ApplyGeometry()
{
    if (integralHeight_ && list_) {
        // Whole items only: the height is rounded down to a whole number of items.
        const int item = std::max(1, list_->fontMetrics().height());
        const int frame = list_->frameWidth() * 2;
        const int pixels = TwipsToPixelsY(Height());
        const int rows = std::max(0, (pixels - frame) / item);
        // At least one row stays. With rows of 16 and a frame of 2 pixels in all, 100 pixels give
        // 6 rows and 98 pixels; 10 pixels give no row and are raised to 18.
        const int snapped = std::max(frame + item, rows * item + frame);
        if (snapped != pixels)
            SetStoredHeight(PixelsToTwipsY(snapped));
    }
    Control::ApplyGeometry();
}

void ListBox::ApplyFont()
{
    Control::ApplyFont();
    // The row height depends on the font, so the height is snapped again.
    if (list_)
        ApplyGeometry();
}

void ListBox::AddItem(const QString& item, int32_t index)
{
    const int count = list_->count();
    int pos = index < 0 || index > count ? count : index;
    // A sorted list ignores the index asked for; newIndex_ tells where the item went.
    if (sorted_)
        pos = detail::SortedInsertPosition(
            count, [this](int i) { return list_->item(i)->text(); }, item);
    quiet_ = true;
    list_->insertItem(pos, item);
    quiet_ = false;
    newIndex_ = pos;
}

bool ListBox::RemoveItem(int32_t index)
{
    if (index < 0 || index >= list_->count())
        return false;
    const bool wasCurrent = list_->currentRow() == index;
    quiet_ = true;
    // takeItem hands the item over to the caller, so it must be deleted here.
    delete list_->takeItem(index);
    // The widget makes a neighbour current when the current item goes; this leaves the list with
    // no current row instead.
    if (wasCurrent) {
        list_->setCurrentRow(-1);
        list_->clearSelection();
    }
    quiet_ = false;
    return true;
}

void ListBox::Clear()
{
    quiet_ = true;
    list_->clear();
    quiet_ = false;
}

int32_t ListBox::ListCount() const { return list_->count(); }

QString ListBox::List(int32_t index) const
{
    const QListWidgetItem* it = list_->item(index);
    return it ? it->text() : QString();
}

void ListBox::SetList(int32_t index, const QString& text)
{
    if (QListWidgetItem* it = list_->item(index))
        it->setText(text);
}

int32_t ListBox::ListIndex() const { return list_->currentRow(); }

bool ListBox::SetListIndex(int32_t index)
{
    if (index < -1 || index >= list_->count())
        return false;
    // Setting the row that is already current counts as success but raises no Click.
    if (index == list_->currentRow())
        return true;
    quiet_ = true;
    if (index < 0) {
        list_->setCurrentRow(-1);
        list_->clearSelection();
    } else {
        list_->setCurrentRow(index);
    }
    // Lifted before Click is raised, so that changes a handler causes are not muted.
    quiet_ = false;
    Click.Raise();
    return true;
}

int32_t ListBox::ItemData(int32_t index) const
{
    const QListWidgetItem* it = list_->item(index);
    return it ? it->data(Qt::UserRole).toInt() : 0;
}

void ListBox::SetItemData(int32_t index, int32_t value)
{
    if (QListWidgetItem* it = list_->item(index))
        it->setData(Qt::UserRole, value);
}

bool ListBox::Selected(int32_t index) const
{
    const QListWidgetItem* it = list_->item(index);
    return it && it->isSelected();
}

void ListBox::SetSelected(int32_t index, bool on)
{
    QListWidgetItem* it = list_->item(index);
    if (!it || it->isSelected() == on)
        return;
    quiet_ = true;
    // With single selection the current row moves along, so that ListIndex and Text follow the
    // selected item.
    if (multiSelect_ == SelectOne && on)
        list_->setCurrentRow(index);
    else
        it->setSelected(on);
    quiet_ = false;
    Click.Raise();
}

int32_t ListBox::SelCount() const { return static_cast<int32_t>(list_->selectedItems().size()); }

int32_t ListBox::TopIndex() const
{
    // A point just inside the viewport's corner hits the first visible row; an empty list has none
    // there and gives 0.
    const QModelIndex top = list_->indexAt(QPoint(1, 1));
    return top.isValid() ? top.row() : 0;
}

void ListBox::SetTopIndex(int32_t index)
{
    if (QListWidgetItem* it = list_->item(index))
        list_->scrollToItem(it, QAbstractItemView::PositionAtTop);
}

// With no current row the index is -1, for which List gives an empty string.
QString ListBox::Text() const { return List(list_->currentRow()); }

}  // namespace platform
