/*
 * Shows a strip of tabs and keeps track of the selected one. The widget lays out, paints and turns
 * clicks and arrow keys into an index, but does not move the selection itself: it calls chosen,
 * and TabStrip stores the new index, has the widget lay out again and raises Click. The widget
 * counts tabs from 0 with -1 for none, while the public methods count from 1 with 0 for none.
 */
#include "platform/ui/TabStrip.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionTab>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <vector>

namespace platform {

namespace detail {

// Tabs in as many rows as the width needs, each row stretched to the full width, the row of
// the selected tab next to the body, as the system's tab strip lays them out.
class TabStripWidget : public QWidget {
public:
    TabStripWidget()
    {
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_Hover);
    }

    QStringList captions;
    int current = -1;
    std::function<void(int)> chosen;

    // Must follow a change to captions or current. The selection matters as well as the texts,
    // because it decides the order of the rows.
    void Changed()
    {
        rowsValid_ = false;
        update();
    }

protected:
    void resizeEvent(QResizeEvent*) override { rowsValid_ = false; }
    void changeEvent(QEvent* e) override
    {
        // Tab widths and heights are measured with the font, so the old rectangles no longer fit.
        if (e->type() == QEvent::FontChange)
            rowsValid_ = false;
        QWidget::changeEvent(e);
    }

    void paintEvent(QPaintEvent*) override
    {
        Layout();
        QPainter p(this);
        QStyleOptionTabWidgetFrame frame;
        frame.initFrom(this);
        frame.shape = QTabBar::RoundedNorth;
        const int overlap = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this);
        // The frame begins a little above the bottom of the tabs, by the overlap the style asks
        // for, so that the selected tab can join the body.
        frame.rect = QRect(0, tabsHeight_ - overlap, width(), height() - tabsHeight_ + overlap);
        frame.tabBarSize = QSize(width(), tabsHeight_);
        style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &p, this);
        // The selected tab is drawn last, so that it stands in front of its neighbours.
        int selected = -1;
        for (int i = 0; i < int(rects_.size()); ++i) {
            if (i == current)
                selected = i;
            else
                DrawTab(p, i);
        }
        if (selected >= 0)
            DrawTab(p, selected);
    }

    void mousePressEvent(QMouseEvent* e) override
    {
        // A click can arrive after a change and before the next paint, so the rectangles are
        // brought up to date here too.
        Layout();
        for (int i = 0; i < int(rects_.size()); ++i) {
            if (rects_[i].contains(e->position().toPoint())) {
                setFocus(Qt::MouseFocusReason);
                if (chosen)
                    chosen(i);
                return;
            }
        }
        QWidget::mousePressEvent(e);
    }

    void keyPressEvent(QKeyEvent* e) override
    {
        const int count = int(captions.size());
        if (count > 0 && chosen && (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right)) {
            const int step = e->key() == Qt::Key_Left ? -1 : 1;
            // Wraps at both ends. With 3 tabs and the first selected, Left gives (0 - 1 + 3) % 3 =
            // 2; adding count keeps the remainder from going negative.
            chosen((std::max(current, 0) + step + count) % count);
            return;
        }
        QWidget::keyPressEvent(e);
    }

private:
    void DrawTab(QPainter& p, int i)
    {
        QStyleOptionTab opt;
        opt.initFrom(this);
        opt.shape = QTabBar::RoundedNorth;
        opt.rect = rects_[i];
        opt.text = captions[i];
        opt.position = QStyleOptionTab::Middle;
        // initFrom copies the state of the whole widget, so without this every tab would look
        // hovered or focused at once. Focus is given back to the selected tab only.
        opt.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
        if (i == current) {
            opt.state |= QStyle::State_Selected;
            if (hasFocus())
                opt.state |= QStyle::State_HasFocus;
        }
        style()->drawControl(QStyle::CE_TabBarTab, &opt, &p, this);
    }

    void Layout()
    {
        if (rowsValid_)
            return;
        rowsValid_ = true;
        const int count = int(captions.size());
        rects_.assign(count, QRect());
        const QFontMetrics fm = fontMetrics();
        const int tabHeight = fm.height() + 8;
        // Leaves 2 pixels free on each side; the rows start at x 2.
        const int available = std::max(1, width() - 4);
        std::vector<int> widths(count);
        for (int i = 0; i < count; ++i)
            widths[i] = fm.horizontalAdvance(captions[i]) + 16;
        // Rows in order, as many tabs to a row as fit.
        std::vector<std::vector<int>> rows;
        int used = 0;
        for (int i = 0; i < count; ++i) {
            // A tab wider than the strip still gets a row, alone. With 200 pixels available and
            // widths of 80, 90 and 70, the first two make 170 and the third would make 240, so it
            // starts a second row.
            if (rows.empty() || (used + widths[i] > available && !rows.back().empty())) {
                rows.emplace_back();
                used = 0;
            }
            rows.back().push_back(i);
            used += widths[i];
        }
        // The row of the selected tab goes next to the body.
        for (size_t r = 0; r + 1 < rows.size(); ++r) {
            if (std::find(rows[r].begin(), rows[r].end(), current) != rows[r].end()) {
                // Moves the selected row to the end and keeps the order of the others: with rows
                // A, B, C and the selection in A, the result is B, C, A. The loop leaves out the
                // last row, which is already in place.
                std::rotate(rows.begin() + long(r), rows.begin() + long(r) + 1, rows.end());
                break;
            }
        }
        const int rowCount = int(rows.size());
        for (int r = 0; r < rowCount; ++r) {
            const std::vector<int>& row = rows[r];
            int natural = 0;
            for (int i : row)
                natural += widths[i];
            // A full row is stretched to the whole width; the last one too when there are
            // several rows.
            const bool stretch = rowCount > 1;
            int x = 2;
            int extra = stretch ? std::max(0, available - natural) : 0;
            for (size_t k = 0; k < row.size(); ++k) {
                // Dividing what is left by the tabs still to come spends every pixel despite the
                // rounding: 31 extra pixels over 3 tabs are shared as 10, 10 and 11. A row wider
                // than the strip has nothing to share and keeps its natural widths.
                const int share = extra / int(row.size() - k);
                extra -= share;
                const int w = widths[row[k]] + share;
                rects_[row[k]] = QRect(x, 2 + r * tabHeight, w, tabHeight);
                x += w;
            }
        }
        tabsHeight_ = 2 + rowCount * tabHeight;
    }

    std::vector<QRect> rects_;
    int tabsHeight_ = 0;
    bool rowsValid_ = false;
};

}  // namespace detail

TabStrip::TabStrip(Container* container, const QString& name) : Control(container, name, -1)
{
    strip_ = new detail::TabStripWidget;
    // Mouse and keyboard choices take the same path as a selection made in code, so all of them
    // raise Click under the same conditions.
    strip_->chosen = [this](int index) { SetSelectedIndex(int16_t(index + 1)); };
    AttachControlWidget(strip_);
}

TabStrip::~TabStrip() = default;

void TabStrip::AddTab(const QString& caption)
{
    strip_->captions << caption;
    // The first tab added becomes the selected one, without a Click.
    if (strip_->current < 0)
        strip_->current = 0;
    strip_->Changed();
}

int16_t TabStrip::TabCount() const { return int16_t(strip_->captions.size()); }

QString TabStrip::TabCaption(int16_t index) const
{
    if (index < 1 || index > strip_->captions.size())
        return QString();
    return strip_->captions[index - 1];
}

int16_t TabStrip::SelectedIndex() const { return int16_t(strip_->current + 1); }

// Returns false and changes nothing for an index outside 1 to TabCount. Choosing the tab already
// selected returns true but raises no Click.
bool TabStrip::SetSelectedIndex(int16_t index)
{
    if (index < 1 || index > strip_->captions.size())
        return false;
    if (strip_->current == index - 1)
        return true;
    strip_->current = index - 1;
    strip_->Changed();
    // Raised after the index is stored, so a handler that reads SelectedIndex gets the new tab.
    Click.Raise();
    return true;
}

}  // namespace platform
